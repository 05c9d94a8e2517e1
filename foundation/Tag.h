#pragma once
// A component's Tag: the dynamic property "tag" (int). A Tag above 1000 is the text id
// of the component's caption.

#include <QObject>
#include <QVariant>

inline constexpr int FirstTextTag = 1001;

inline int tagOf(const QObject *o)
{
    return o ? o->property("tag").toInt() : 0;
}

inline void setTag(QObject *o, int tag)
{
    o->setProperty("tag", tag);
}

inline bool hasTextTag(const QObject *o)
{
    return tagOf(o) >= FirstTextTag;
}
