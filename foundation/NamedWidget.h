#pragma once
// A new child widget with its object name and, when given (non-zero), its Tag:
//     auto *ok = NewNamed<QPushButton>(this, "btnOK", 1101);

#include "foundation/Tag.h"

template <class W, class Parent> W *NewNamed(Parent *parent, const char *name, int tag = 0)
{
    auto *w = new W(parent);
    w->setObjectName(QLatin1String(name));
    if (tag)
        setTag(w, tag);
    return w;
}
