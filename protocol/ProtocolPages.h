#pragma once
// What the pages of the protocol window share.

#include <QColor>
#include <QString>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <functional>

#include "foundation/DateTime.h"
#include "protocol/MonthStore.h"

class MonthGrid;
class QPushButton;
class QTableWidget;
class QVBoxLayout;
class QWidget;

// The row of page buttons: Save, Save and Close, Close, Reset, then HTML, Copy and, with
// onExport, Export on the right; named "btnSave" + suffix and so on.
struct PageButtons {
    QPushButton *save, *saveClose, *close, *reset, *html, *copy, *exportButton;
};
PageButtons addPageButtons(QWidget *page, QVBoxLayout *v, const QString &suffix,
                           const std::function<void()> &onExport = {});
// Save, Save and Close, Close and Reset of a page: Save and Close closes the window only after
// a save that succeeded, so an edit that could not be written stays on screen.
void connectPageButtons(const PageButtons &b, QWidget *page, const std::function<bool()> &save,
                        const std::function<void()> &reset, const std::function<void()> &closeWindow);

// A kind filter button; its pressed state is stored as "Down".
class KindButton : public QToolButton
{
    Q_OBJECT
    Q_PROPERTY(bool Down READ isChecked WRITE setChecked)
public:
    using QToolButton::QToolButton;
};

// The filter buttons' names in the order of KindLetters; the overview's add "VJ".
inline constexpr const char *KindButtonNames[8] = {"btnFeiertag", "btnUrlaub",   "btnFreierTag", "btnReise",
                                                   "btnHeim",     "btnSchulung", "btnKrank",     "btnSonst"};
// The counters in the order of DayKindCounts (holiday, working day, other, sick, training,
// home, trip, day off, vacation), named as on the year page, and their kinds.
inline constexpr const char *YearCounterNames[9] = {"edtFeiertag", "edtNormalerTag", "edtSonst",
                                                    "edtKrank",    "edtSchulung",    "edtHeim",
                                                    "edtReise",    "edtFreierTag",   "edtUrlaub"};
inline constexpr char16_t CounterKinds[9] = {u'H', u'-', u'O', u'K', u'S', u'T', u'R', u'F', u'U'};

// A month grid as a web page "Arbeitszeit_202403.html"; the path, or "" (message shown).
QString WriteMonthGridHtml(const MonthGrid &grid, int year, int month);

// The in-place editor of a grid cell: not editable, a masked edit ("!990:00;1;_", ":"
// standing for the time separator), a whole number, or free text in the files' code page.
struct CellEditor {
    bool editable = false;
    QString mask;
    bool integer = false;
};
class CellEditDelegate : public QStyledItemDelegate
{
public:
    CellEditDelegate(QObject *parent, std::function<CellEditor(int row, int col)> editor,
                     std::function<void(int row, int col, const QString &)> edited)
        : QStyledItemDelegate(parent), m_editor(std::move(editor)), m_edited(std::move(edited))
    {
    }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override;

private:
    std::function<CellEditor(int, int)> m_editor;
    std::function<void(int, int, const QString &)> m_edited;
};

// A grid's cells as TAB-separated lines on the clipboard (the Copy buttons).
void CopyGridText(int rows, int columns, const std::function<QString(int row, int col)> &cell);
