#pragma once
// The small widget makers the export window's files share.

#include <QFont>
#include <QLabel>
#include <QString>
#include <QWidget>

#include "foundation/Tag.h"

namespace exportwidgets
{

template <class T> T *named(QWidget *parent, const QString &name)
{
    auto *w = new T(parent);
    w->setObjectName(name);
    return w;
}

inline QLabel *label(QWidget *parent, int tag, QWidget *buddy = nullptr)
{
    auto *l = new QLabel(parent);
    setTag(l, tag);
    // The underlined mnemonic letter is drawn apart from its neighbour, so a kerned pair
    // ("To") would be measured narrower than it is drawn and lose its last letter.
    QFont f = l->font();
    f.setKerning(false);
    l->setFont(f);
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

} // namespace exportwidgets
