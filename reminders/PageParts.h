#pragma once
// Small parts the reminder window's tabs share: a button found by its name and captioned by
// its Tag, the column captions of a list from a run of text ids, "now" from a clock that
// tests can set, and the columns that fit their texts until someone sizes them.

#include <QAbstractItemModel>
#include <QDateTime>
#include <QEvent>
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

// The first columns of a list fit their texts each time the list is filled, and their
// headings whenever these or the list's font change (an empty list shows its headings whole
// too), until the user sizes one by dragging its border: such a column keeps its width from
// then on, so a refill (every minute check) does not undo it. A width set otherwise (the widths stored with
// the window, written by an earlier session that may have seen shorter texts, a smaller font or another
// language) is kept only where it is wide enough: the column still grows to its texts.
class ColumnFit : public QObject
{
public:
    ColumnFit(QTreeWidget *list, int columns) : QObject(list), m_list(list), m_columns(columns)
    {
        connect(list->header(), &QHeaderView::sectionResized, this, [this](int column, int, int) {
            if (m_fitting)
                return;
            if (m_pressed)
                m_sized.insert(column);
            else
                m_given.insert(column);
        });
        list->header()->viewport()->installEventFilter(this);
        list->installEventFilter(this);
        connect(list->model(), &QAbstractItemModel::headerDataChanged, this, [this] { Fit(); });
    }
    void Fit()
    {
        m_fitting = true;
        for (int c = 0; c < m_columns; ++c) {
            if (m_sized.contains(c))
                continue;
            const int had = m_list->columnWidth(c);
            m_list->resizeColumnToContents(c);
            if (m_given.contains(c) && m_list->columnWidth(c) < had)
                m_list->setColumnWidth(c, had);
        }
        m_fitting = false;
    }

protected:
    // A width changes by the user's hand while a mouse button is down on the headings.
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (watched == m_list) {
            if (e->type() == QEvent::FontChange)
                Fit();
            return QObject::eventFilter(watched, e);
        }
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)
            m_pressed = true;
        else if (e->type() == QEvent::MouseButtonRelease)
            m_pressed = false;
        return QObject::eventFilter(watched, e);
    }

private:
    QTreeWidget *m_list;
    int m_columns;
    bool m_pressed = false;
    QSet<int> m_sized, m_given;
    bool m_fitting = false;
};
