#pragma once
// A new child widget with its object name and, when given (non-zero), its Tag:
//     auto *ok = NewNamed<QPushButton>(this, "btnOK", 1101);

#include <QLabel>

#include "foundation/Tag.h"

template <class W, class Parent> W *NewNamed(Parent *parent, const char *name, int tag = 0)
{
    auto *w = new W(parent);
    w->setObjectName(QLatin1String(name));
    if (tag)
        setTag(w, tag);
    return w;
}

// A caption label by its text id (Tag), naming the field it belongs to, so its "&" letter
// moves the focus there.
inline QLabel *TaggedLabel(QWidget *parent, int tag, QWidget *buddy = nullptr)
{
    auto *l = new QLabel(parent);
    setTag(l, tag);
    if (buddy)
        l->setBuddy(buddy);
    return l;
}
