// The shared part of the two year pages of the protocol window.

#include "protocol/YearGridView.h"

#include <QApplication>
#include <QDrag>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/ProgramState.h"
#include "foundation/Tag.h"
#include "protocol/FrozenCellsTable.h"
#include "protocol/KindFilterFlow.h"
#include "protocol/ProtocolPages.h"
#include "protocol/YearMarking.h"

// Builds the filter row, the day counters and the table of a year page, and turns mouse and drag
// events on them into calls to the page's hooks. The view reads the grid and kinds through
// references, so both must outlive it; a change becomes visible when Show copies the model into
// the table items. Both the counters and the table's viewport send their events through
// eventFilter, which hands them to DragKindCounter or gridMouse. A dragged counter and a drop on
// the grid meet in the one-byte DayKindMime data. Model and hooks take column before row, whereas
// the table takes row before column.
void AddKindFilterEnds(QWidget *page, QGridLayout *kinds, int col, QLineEdit *workingDays,
                       const QString &suffix, const std::function<void(bool on)> &setAll)
{
    auto *normal = new QLabel(page);
    normal->setObjectName(QStringLiteral("lblNormalerTag") + suffix);
    setTag(normal, 2653);
    normal->setAlignment(Qt::AlignCenter);
    kinds->addWidget(normal, 0, col);
    kinds->addWidget(workingDays, 1, col);
    const QString pageName = suffix.isEmpty()  ? QStringLiteral("AktJahr")
                             : suffix == u"VJ" ? QStringLiteral("Jahre")
                                               : QStringLiteral("AktMonat");
    // The first pass puts the button with tag 7601 in row 0, the second the one with 7602 in row
    // 1, both one column right of the counter.
    int row = 0;
    for (bool on : {true, false}) {
        auto *b = new QPushButton(page);
        b->setObjectName((on ? QStringLiteral("btnAlle") : QStringLiteral("btnKeine")) + pageName);
        setTag(b, on ? 7601 : 7602);
        kinds->addWidget(b, row++, col + 1);
        // setAll and on are captured by value because the clicks come long after this function and
        // its loop have ended; page as context ends the connection with the page.
        QObject::connect(b, &QPushButton::clicked, page, [setAll, on] { setAll(on); });
    }
    new KindFilterFlow(page, kinds);
}

bool DragKindCounter(QLineEdit *counter, QEvent *e, bool kindShown)
{
    if (e->type() != QEvent::MouseMove || !(static_cast<QMouseEvent *>(e)->buttons() & Qt::LeftButton))
        return false;
    if (!kindShown)
        return false;
    // The counter's tag holds the kind letter as its character code, set when the counter was
    // made.
    const QChar kind(ushort(tagOf(counter)));
    auto *drag = new QDrag(counter);
    auto *mime = new QMimeData;
    // Exactly one byte is sent, and the drop in gridMouse accepts no other length.
    mime->setData(QLatin1String(DayKindMime), QByteArray(1, char(kind.unicode())));
    mime->setText(QString(kind));
    drag->setMimeData(mime);
    // exec returns only after the drag has ended, so the true below reports a finished drag and
    // keeps the move event from the line edit.
    drag->exec(Qt::CopyAction);
    return true;
}

KindButton *MakeKindButton(QWidget *page, int index, const QString &suffix)
{
    auto *b = new KindButton(page);
    b->setObjectName(QLatin1String(KindButtonNames[index]) + suffix);
    // Index 0 to 7 gives the tags 1708 to 1715.
    setTag(b, 1708 + index);
    b->setCheckable(true);
    // Checked before the caller connects toggled, so this initial state does not reach a filter
    // hook.
    b->setChecked(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}

YearGridView::YearGridView(QWidget *page, QVBoxLayout *v, const QString &suffix, const char *tableName,
                           YearGrid &grid, DayKindYear &kinds, Hooks hooks,
                           const std::array<QToolButton *, 8> &made)
    : QObject(page), m_grid(grid), m_kinds(kinds), m_hooks(std::move(hooks))
{
    auto *filters = new QGridLayout;
    for (int i = 0; i < 8; ++i) {
        // A button passed in is used as it is and gets no connection here; filterToggled is called
        // just for buttons made in this loop.
        QToolButton *b = made[i];
        if (!b) {
            b = MakeKindButton(page, i, suffix);
            connect(b, &QToolButton::toggled, this, [this, i](bool on) { m_hooks.filterToggled(i, on); });
        }
        m_buttons[i] = b;
        filters->addWidget(b, 0, i);
    }
    for (int i = 0; i < 9; ++i) {
        auto *e = new QLineEdit(page);
        e->setObjectName(QLatin1String(YearCounterNames[i]) + suffix);
        // The tag is read back by eventFilter and DragKindCounter to learn which kind this counter
        // stands for.
        setTag(e, CounterKinds[i]);
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignCenter);
        e->setFocusPolicy(Qt::NoFocus);
        e->installEventFilter(this); // dragged onto a day
        m_counters[i] = e;
        // A counter goes into the column of the filter with the same letter. A kind without a
        // filter finds no match here; the working-day counter, index 1, is placed by
        // AddKindFilterEnds instead.
        for (int k = 0; k < 8; ++k)
            if (CounterKinds[i] == KindLetters[k])
                filters->addWidget(e, 1, k);
    }
    // setChecked emits toggled just for buttons whose state changes, so switching all of them on
    // with three already on reports five changes, one by one.
    AddKindFilterEnds(page, filters, 8, m_counters[1], suffix, [this](bool on) {
        for (QToolButton *k : m_buttons)
            k->setChecked(on);
    });
    v->addLayout(filters);

    // The month headings and the weekday labels stay in view while the year scrolls.
    m_table = new FrozenCellsTable(1, 1, page);
    m_table->setRowCount(YearGrid::RowCount);
    m_table->setColumnCount(YearGrid::ColCount);
    m_table->setObjectName(QLatin1String(tableName));
    m_table->horizontalHeader()->setVisible(false);
    m_table->verticalHeader()->setVisible(false);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With tracking on, move events also arrive while no button is held, which is why gridMouse
    // tests the left button before painting or dragging.
    m_table->setMouseTracking(true);
    // The whole year in view: the columns share the width, the rows are as low as the font.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The column of the weekdays under the year as wide as the year needs in the font it has:
    // an equal share of a narrow window cut it.
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Lifts the style's minimum height, which would otherwise keep the rows from becoming as low
    // as the font allows.
    m_table->verticalHeader()->setMinimumSectionSize(1);
    m_table->viewport()->installEventFilter(this);
    // Without this the viewport would get no drag or drop events for gridMouse to handle.
    m_table->viewport()->setAcceptDrops(true);
    // The signal delivers row before column; the hook wants the column first.
    connect(m_table, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int col) { m_hooks.doubleClicked(col, row); });
    v->addWidget(m_table, 1);
}

YearGridOptions ShownKinds(const std::array<QToolButton *, 8> &filters)
{
    YearGridOptions o{};
    // Filter i sets flag i + 1, so the first button controls flag 1 and the last flag 8. Flags 9
    // and 10, the week and day numbers, stay false here.
    for (int i = 0; i < 8; ++i)
        o[i + 1] = filters[i]->isChecked();
    return o;
}

YearGridOptions YearGridView::Options() const
{
    return ShownKinds(m_buttons);
}

void YearGridView::Show()
{
    // Counting also writes each month's absence days into the sum row, so it has to come before
    // the cells are copied below.
    const DayKindCounts counts = CountDayKinds(&m_grid, m_kinds);
    for (int i = 0; i < 9; ++i) {
        m_counters[i]->setText(QString::number(counts[i]));
        QPalette p = m_counters[i]->palette();
        // Flag 0 means that no filter exists for this kind; testing it first also keeps flag - 1
        // from indexing below the buttons.
        const int flag = KindFlagIndex(QChar(CounterKinds[i]));
        const QColor kindColour = DayKindColor(QChar(CounterKinds[i]));
        // A hidden kind's counter is shown plain: it cannot be dragged then.
        p.setColor(QPalette::Base, kindColour.isValid() && (flag == 0 || m_buttons[flag - 1]->isChecked())
                                       ? kindColour
                                       : QColor(Qt::white));
        m_counters[i]->setPalette(p);
    }
    // Without the hook this is (0, 0), which matches no day because row 0 and column 0 are handled
    // as labels first.
    const QPoint today = m_hooks.todayMark ? m_hooks.todayMark() : QPoint();
    // Only the weight: the rest is the grid's font, which the cells follow (a new font).
    QFont bold;
    bold.setBold(true);
    const QColor buttonFace = m_table->parentWidget()->palette().color(QPalette::Button);
    for (int r = 0; r < YearGrid::RowCount; ++r)
        for (int c = 0; c < YearGrid::ColCount; ++c) {
            QTableWidgetItem *it = m_table->item(r, c);
            // Items are created on the first call and reused later. Enabled as their sole flag
            // leaves them neither selectable nor editable.
            if (!it) {
                it = new QTableWidgetItem;
                it->setFlags(Qt::ItemIsEnabled);
                it->setTextAlignment(Qt::AlignCenter);
                m_table->setItem(r, c, it);
            }
            const YearGrid::Cell &cell = m_grid.at(c, r);
            if (it->text() != cell.text)
                it->setText(cell.text);
            // The hint is changed on a copy; the model keeps CR LF, by which the holiday name is
            // found in it.
            it->setToolTip(QString(cell.hint).replace(QLatin1String("\r\n"), QLatin1String("\n")));
            QColor back = cell.background;
            QColor fore = cell.fontColor;
            // Label cells take the page's button colour whatever background the model holds,
            // unless they carry the highlight, which is then shown with white text.
            if (r == 0 || c == 0) {
                if (back == HighlightColour)
                    fore = Qt::white;
                else
                    back = buttonFace;
            } else if (c == today.x() && r == today.y()) {
                back = DayKindColors[3];
            }
            // An empty brush clears a colour left from an earlier call and lets the table's
            // default show again.
            it->setBackground(back.isValid() ? QBrush(back) : QBrush());
            it->setForeground(fore.isValid() ? QBrush(fore) : QBrush());
            it->setFont(cell.bold || r == 0 || c == 0 ? bold : QFont());
        }
}

// Changes label cells in the model itself, not just their look, so RestoreLabels must run before
// the labels are saved or copied.
void YearGridView::Highlight(int col, int row)
{
    HighlightGridHeaders(m_grid, col, row, m_highlight);
    Show();
}

void YearGridView::RestoreLabels()
{
    ClearGridHighlight(m_grid, m_highlight);
    Show();
}

void YearGridView::Relabel()
{
    if (m_grid.at(0, 0).text.isEmpty())
        return; // not built yet: it is labelled when it is
    // The highlight goes first: it holds a row label in the old language, which would otherwise be
    // put back over the new one later.
    ClearGridHighlight(m_grid, m_highlight);
    LabelYearGrid(m_grid);
    Show();
}

bool YearGridView::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_table->viewport())
        return gridMouse(e);
    for (QLineEdit *counter : m_counters)
        if (watched == counter) {
            // A kind without a filter cannot be hidden, so its counter can be dragged at any time.
            const int flag = KindFlagIndex(QChar(ushort(tagOf(counter))));
            return DragKindCounter(counter, e, flag == 0 || m_buttons[flag - 1]->isChecked());
        }
    return false;
}

// The mouse on the grid: the right button opens the kind menu, the left one pressed on a
// day paints its kind over the days it moves across; pressed on a label cell, moving on
// drags the whole year away when the page allows it.
bool YearGridView::gridMouse(QEvent *e)
{
    const auto cellAt = [this](const QPoint &p) {
        // indexAt: the cell the user sees there, also a fixed heading or label.
        const QModelIndex at = m_table->indexAt(p);
        // (-1, -1) stands for a point outside the cells, and callers must expect it.
        return at.isValid() ? QPoint(at.column(), at.row()) : QPoint(-1, -1);
    };
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto *m = static_cast<QMouseEvent *>(e);
        const QPoint c = cellAt(m->position().toPoint());
        Highlight(c.x(), c.y());
        if (m->button() == Qt::RightButton) {
            m_hooks.kindMenu(c.x(), c.y(), m->globalPosition().toPoint() + QPoint(10, 0));
            return true;
        }
        if (m->button() == Qt::LeftButton) {
            // The kind is read only after IsYearDay has accepted the cell, so (-1, -1) never
            // indexes the kinds. A null kind means that moving on paints nothing.
            m_paintKind = IsYearDay(m_grid, m_kinds, c.x(), c.y()) ? m_kinds[c.x()][c.y()] : QChar();
            // The pressed cell counts as visited, so painting starts with the next cell entered.
            m_paintCell = c;
            // A year drag is only prepared here; it starts once the mouse has moved far enough, so
            // a plain click on a label just highlights.
            m_dragPending = (c.x() == 0 || c.y() == 0) && m_hooks.dragYear && m_hooks.dragYear() > 0;
            m_dragStart = m->position().toPoint();
        }
        return false;
    }
    case QEvent::MouseMove: {
        auto *m = static_cast<QMouseEvent *>(e);
        if (m_dragPending && (m->buttons() & Qt::LeftButton) &&
            (m->position().toPoint() - m_dragStart).manhattanLength() >= QApplication::startDragDistance()) {
            // Cleared before exec, which runs its own event loop until the drop, so that a later
            // move does not start a second drag.
            m_dragPending = false;
            auto *drag = new QDrag(m_table);
            auto *mime = new QMimeData;
            // The year travels as decimal digits, 2024 as "2024".
            mime->setData(QLatin1String(YearGridMime), QByteArray::number(m_hooks.dragYear()));
            drag->setMimeData(mime);
            drag->exec(Qt::CopyAction);
            return true;
        }
        if (m_paintKind.isNull() || !(m->buttons() & Qt::LeftButton))
            return false;
        const QPoint c = cellAt(m->position().toPoint());
        // Moves within one cell are ignored, so a day is marked at most once per entry and the
        // grid is not redrawn for every pixel.
        if (c != m_paintCell) {
            m_paintCell = c;
            Highlight(c.x(), c.y());
            // The bounds keep (-1, -1) inside the array by reading [0][0]. The hook still gets the
            // unbounded cell and itself refuses what is no day.
            if (m_kinds[qBound(0, c.x(), 12)][qBound(0, c.y(), 38)] != m_paintKind)
                m_hooks.mark(c.x(), c.y(), m_paintKind);
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_paintKind = QChar();
        m_dragPending = false;
        return false;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // A drag enter event derives from the drag move event, so one cast serves both cases.
        auto *d = static_cast<QDragMoveEvent *>(e);
        const QPoint c = cellAt(d->position().toPoint());
        if (d->mimeData()->hasFormat(QLatin1String(DayKindMime)) && IsYearDay(m_grid, m_kinds, c.x(), c.y()))
            d->acceptProposedAction();
        else
            d->ignore();
        // Consumed either way, so the table's own drag handling cannot change the answer; each
        // move decides again for the cell below the mouse.
        return true;
    }
    case QEvent::Drop: {
        auto *d = static_cast<QDropEvent *>(e);
        const QPoint c = cellAt(d->position().toPoint());
        const QByteArray kind = d->mimeData()->data(QLatin1String(DayKindMime));
        // Data without this format gives an empty array and fails the size test. The drop is
        // accepted only if the hook really marked a day.
        if (kind.size() == 1 && m_hooks.mark(c.x(), c.y(), QChar(kind.at(0))))
            d->acceptProposedAction();
        return true;
    }
    default:
        return false;
    }
}
