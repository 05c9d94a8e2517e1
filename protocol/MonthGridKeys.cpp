#include "protocol/MonthGridKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableWidget>

MonthGridKeys::MonthGridKeys(QTableWidget *grid, Actions actions)
    : QObject(grid), m_grid(grid), m_actions(std::move(actions))
{
    m_viewport = grid->viewport();
    grid->installEventFilter(this);
    m_viewport->installEventFilter(this);
}

MonthGridKeys *MonthGridKeys::Install(QTableWidget *grid, Actions actions)
{
    return new MonthGridKeys(grid, std::move(actions));
}

bool MonthGridKeys::eventFilter(QObject *watched, QEvent *e)
{
    // Keys that a cell's open editor did not take come on to the grid: its Ctrl belongs to
    // the editor's Ctrl+A and Ctrl+V, and must not switch duplicating on behind it.
    const bool keyOfEditor = (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) &&
                             QApplication::focusWidget() != m_grid &&
                             m_grid->isAncestorOf(QApplication::focusWidget());
    if (watched == m_grid && keyOfEditor) {
        return QObject::eventFilter(watched, e);
    } else if (watched == m_grid && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        const bool ctrlOnly = (k->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
        if (k->key() == Qt::Key_Delete)
            return m_actions.deleteCell();
        const std::pair<int, const std::function<void()> *> clipboard[] = {
            {Qt::Key_C, &m_actions.copy}, {Qt::Key_X, &m_actions.cut}, {Qt::Key_V, &m_actions.paste}};
        for (const auto &[key, action] : clipboard)
            if (ctrlOnly && k->key() == key) {
                (*action)();
                return true;
            }
        if (k->key() == Qt::Key_Control && !k->isAutoRepeat()) {
            m_actions.setDuplicating(true);
            return true;
        }
    } else if (watched == m_grid && e->type() == QEvent::KeyRelease) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Control && !k->isAutoRepeat())
            m_actions.setDuplicating(false);
    } else if (watched == m_viewport) {
        // m_viewport, not m_grid->viewport(): while the grid is destroyed its base classes
        // are gone and its viewport may still have events.
        if (e->type() == QEvent::MouseButtonPress && m_actions.duplicating()) {
            auto *m = static_cast<QMouseEvent *>(e);
            const QPoint p = m->position().toPoint();
            // indexAt: the cell the user sees there, also a fixed heading or date that stays
            // in place while the grid scrolls.
            const QModelIndex at = m_grid->indexAt(p);
            if (m->button() == Qt::LeftButton && at.isValid())
                m_actions.duplicateFrom(at.row(), at.column());
        } else if (e->type() == QEvent::MouseButtonRelease) {
            m_actions.endDuplicate();
        }
    }
    return QObject::eventFilter(watched, e);
}
