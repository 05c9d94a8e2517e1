#pragma once
// Small parts the reminder window's tabs share: a button found by its name and captioned by
// its Tag, the column captions of a list from a run of text ids, "now" from a clock that
// tests can set, and the columns that fit their texts until someone sizes them.

#include <QDateTime>
#include <QHeaderView>
#include <QPushButton>
#include <QSet>
#include <QStringList>
#include <QTreeWidget>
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

// The first columns of a list fit their texts each time the list is filled, until someone
// sizes one: the user by dragging its border, or the widths stored with the window. Such a
// column keeps its width from then on, so a refill (every minute check) does not undo it.
class ColumnFit : public QObject
{
public:
    ColumnFit(QTreeWidget *list, int columns) : QObject(list), m_list(list), m_columns(columns)
    {
        connect(list->header(), &QHeaderView::sectionResized, this, [this](int column, int, int) {
            if (!m_fitting)
                m_sized.insert(column);
        });
    }
    void Fit()
    {
        m_fitting = true;
        for (int c = 0; c < m_columns; ++c)
            if (!m_sized.contains(c))
                m_list->resizeColumnToContents(c);
        m_fitting = false;
    }

private:
    QTreeWidget *m_list;
    int m_columns;
    QSet<int> m_sized;
    bool m_fitting = false;
};
