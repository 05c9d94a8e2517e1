#pragma once
// Small parts the reminder window's tabs share: a button found by its name and captioned by
// its Tag, the column captions of a list from a run of text ids, and "now" from a clock
// that tests can set.

#include <QDateTime>
#include <QPushButton>
#include <QStringList>
#include <functional>

#include "foundation/DateTime.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"

inline QPushButton *TaggedButton(QWidget *parent, const char *name, int tag)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    setTag(b, tag);
    return b;
}

inline QStringList TextRun(int first, int last)
{
    QStringList texts;
    for (int id = first; id <= last; ++id)
        texts << text(id);
    return texts;
}

// The clock's time, the wall clock when no clock is set.
inline TDateTime NowBy(const std::function<TDateTime()> &clock)
{
    return clock ? clock() : FromQDateTime(QDateTime::currentDateTime());
}
