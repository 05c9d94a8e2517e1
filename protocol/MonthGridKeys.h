#pragma once
// The keys and the mouse the two month grids (current month, previous months) share:
// Delete empties the current cell; Ctrl+C, Ctrl+X and Ctrl+V copy, cut and paste it;
// holding Ctrl switches to duplicating, where a left press takes the value under the mouse
// and any release ends it. Each grid gets one, with the actions on its own month:
//
//     MonthGridKeys::Install(grdVormonate, {.deleteCell = [this] { ...; return true; }, ...});

#include <QObject>
#include <functional>

class QTableWidget;
class QWidget;

class MonthGridKeys : public QObject
{
    Q_OBJECT
public:
    struct Actions {
        std::function<bool()> deleteCell; // false: the key goes on to the grid
        std::function<void()> copy, cut, paste;
        std::function<bool()> duplicating;
        std::function<void(bool)> setDuplicating;
        std::function<void(int row, int col)> duplicateFrom;
        std::function<void()> endDuplicate;
    };
    static MonthGridKeys *Install(QTableWidget *grid, Actions actions);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    MonthGridKeys(QTableWidget *grid, Actions actions);
    QTableWidget *m_grid;
    QWidget *m_viewport;
    Actions m_actions;
};
