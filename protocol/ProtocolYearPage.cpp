// The current-year page of the protocol window: its kind filters and counters, the year
// grid with its highlight, marking days by mouse, menu or a dropped counter, and saving
// or resetting the year.

#include <QApplication>
#include <QDrag>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/DateTime.h"
#include "foundation/FormStorage.h"
#include "foundation/ProgramState.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "platform/DesktopOpen.h"
#include "protocol/AccountsPage.h"
#include "protocol/KindFilterFlow.h"
#include "protocol/PreviousMonthsPage.h"
#include "protocol/ProtocolPages.h"
#include "protocol/ProtocolWindow.h"
#include "protocol/YearMarking.h"

// ---------------------------------------------------------------------------------------
// Current-year page

// The end of a page's kind filters: the working-day counter under its label in column
// col, then "Alle" and "Keine", which set every filter down or up.
void ProtocolWindow::addKindFilterEnds(QWidget *page, QGridLayout *kinds, int col, QLineEdit *workingDays,
                                       const QString &suffix)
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
    const bool overview = suffix == u"VJ";
    int row = 0;
    for (bool on : {true, false}) {
        auto *b = new QPushButton(page);
        b->setObjectName((on ? QStringLiteral("btnAlle") : QStringLiteral("btnKeine")) + pageName);
        setTag(b, on ? 7601 : 7602);
        kinds->addWidget(b, row++, col + 1);
        connect(b, &QPushButton::clicked, this, [this, on, overview] {
            for (QToolButton *k : overview ? m_kindButtonsOverview : m_kindButtonsYear)
                k->setChecked(on);
        });
    }
    new KindFilterFlow(page, kinds);
}

// The kind filters and counters of a year page (suffix "" or "VJ") above its grid.
void ProtocolWindow::buildYearFilters(QWidget *page, QVBoxLayout *v, bool overview)
{
    const QString suffix = overview ? QStringLiteral("VJ") : QString();
    auto &buttons = overview ? m_kindButtonsOverview : m_kindButtonsYear;
    auto &counters = overview ? m_overviewCounters : m_yearCounters;
    auto *kinds = new QGridLayout;
    for (int i = 0; i < 8; ++i) {
        auto *b = new KindButton(page);
        b->setObjectName(QLatin1String(KindButtonNames[i]) + suffix);
        setTag(b, 1708 + i);
        b->setCheckable(true);
        b->setChecked(true);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttons[i] = b;
        connect(b, &QToolButton::toggled, this, [this, i, overview](bool on) {
            if (overview) {
                ColorYearGrid(OverviewYearGrid, OverviewYearKinds, yearOptions(true));
                showYear(true);
                return;
            }
            // The month page's twin follows; its own signal would come back here.
            if (QToolButton *twin = m_kindButtonsMonth[i]) {
                const QSignalBlocker block(twin);
                twin->setChecked(on);
            }
            kindButtonToggled();
        });
        kinds->addWidget(b, 0, i);
    }
    for (int i = 0; i < 9; ++i) {
        auto *e = new QLineEdit(page);
        e->setObjectName(QLatin1String(YearCounterNames[i]) + suffix);
        setTag(e, CounterKinds[i]);
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignCenter);
        e->setFocusPolicy(Qt::NoFocus);
        e->installEventFilter(this); // dragged onto a day
        counters[i] = e;
        for (int k = 0; k < 8; ++k)
            if (CounterKinds[i] == KindLetters[k])
                kinds->addWidget(e, 1, k);
    }
    addKindFilterEnds(page, kinds, 8, counters[1], suffix);
    v->addLayout(kinds);
}

QTableWidget *ProtocolWindow::newYearTable(QWidget *page, const char *name, bool overview)
{
    auto *t = new QTableWidget(YearGrid::RowCount, YearGrid::ColCount, page);
    t->setObjectName(QLatin1String(name));
    t->horizontalHeader()->setVisible(false);
    t->verticalHeader()->setVisible(false);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setMouseTracking(true);
    // The whole year in view: the columns share the width, the rows are as low as the font.
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    t->verticalHeader()->setMinimumSectionSize(1);
    t->viewport()->installEventFilter(this);
    t->viewport()->setAcceptDrops(true);
    t->installEventFilter(this);
    connect(t, &QTableWidget::cellDoubleClicked, this, [this, overview](int row, int col) {
        if (!overview) {
            OpenYearDay(col, row);
        } else if (OverviewYear < TodayYear && col >= 1 && row >= 1 &&
                   IsDayCell(OverviewYearGrid, col, row)) {
            const int day = row - DaySlot(OverviewYear, col, 0);
            openPreviousMonthAt(OverviewYear, col, row == YearGrid::SumRow ? 0 : day, MonthGrid::colWorked);
        }
    });
    return t;
}

QWidget *ProtocolWindow::buildCurrentYearPage()
{
    auto *v = new QVBoxLayout(tabAktJahr);
    buildYearFilters(tabAktJahr, v, false);
    grdAktJahr = newYearTable(tabAktJahr, "grdAktJahr", false);
    v->addWidget(grdAktJahr, 1);

    const PageButtons b = addPageButtons(tabAktJahr, v, QStringLiteral("AktJahr"), [this] {
        ShowExport(ExportAbsences, EncodeDate(TodayYear, 1, 1), EncodeDate(TodayYear, 12, 31));
    });
    btnSaveAktJahr = b.save;
    btnSaveCloseAktJahr = b.saveClose;
    btnCloseAktJahr = b.close;
    btnResetAktJahr = b.reset;
    btnHtmlAktJahr = b.html;
    btnCopyAktJahr = b.copy;
    connect(btnSaveAktJahr, &QPushButton::clicked, this, [this] { SaveCurrentYear(); });
    connect(btnSaveCloseAktJahr, &QPushButton::clicked, this, [this] {
        if (SaveCurrentYear())
            hide();
    });
    connect(btnCloseAktJahr, &QPushButton::clicked, this, [this] { CloseWindow(); });
    connect(btnResetAktJahr, &QPushButton::clicked, this, [this] { ResetCurrentYear(); });
    connect(btnHtmlAktJahr, &QPushButton::clicked, this, [this] {
        const QString path = WriteYearHtml(CurrentYearGrid, CountDayKinds(nullptr, CurrentYearKinds),
                                           TodayMonth, DaySlot(TodayYear, TodayMonth, TodayDay));
        if (!path.isEmpty())
            platform::desktopOpener().open(path, QString());
    });
    connect(btnCopyAktJahr, &QPushButton::clicked, this, [this] {
        CopyGridText(YearGrid::RowCount, YearGrid::ColCount,
                     [this](int r, int c) { return CurrentYearGrid.text(c, r); });
    });
    for (QPushButton *b : {btnSaveAktJahr, btnSaveCloseAktJahr, btnResetAktJahr})
        b->setEnabled(false);
    return tabAktJahr;
}

// The model into the table: texts, colours, hints; today's day keeps the today colour.
void ProtocolWindow::showYear(bool overview)
{
    QTableWidget *table = yearTable(overview);
    if (!table)
        return;
    const YearGrid &grid = yearGrid(overview);
    const auto &counters = overview ? m_overviewCounters : m_yearCounters;
    const auto &buttons = overview ? m_kindButtonsOverview : m_kindButtonsYear;
    const DayKindCounts counts = CountDayKinds(&yearGrid(overview), yearKinds(overview));
    for (int i = 0; i < 9; ++i) {
        counters[i]->setText(QString::number(counts[i]));
        QPalette p = counters[i]->palette();
        const int flag = KindFlagIndex(QChar(CounterKinds[i]));
        const QColor kindColour = DayKindColor(QChar(CounterKinds[i]));
        // A hidden kind's counter is shown plain: it cannot be dragged then.
        p.setColor(QPalette::Base, kindColour.isValid() && (flag == 0 || buttons[flag - 1]->isChecked())
                                       ? kindColour
                                       : QColor(Qt::white));
        counters[i]->setPalette(p);
    }
    const QPoint today = overview ? QPoint() : m_todayMark;
    QFont bold = table->font();
    bold.setBold(true);
    const QColor buttonFace = palette().color(QPalette::Button);
    for (int r = 0; r < YearGrid::RowCount; ++r)
        for (int c = 0; c < YearGrid::ColCount; ++c) {
            QTableWidgetItem *it = table->item(r, c);
            if (!it) {
                it = new QTableWidgetItem;
                it->setFlags(Qt::ItemIsEnabled);
                it->setTextAlignment(Qt::AlignCenter);
                table->setItem(r, c, it);
            }
            const YearGrid::Cell &cell = grid.at(c, r);
            if (it->text() != cell.text)
                it->setText(cell.text);
            it->setToolTip(QString(cell.hint).replace(QLatin1String("\r\n"), QLatin1String("\n")));
            QColor back = cell.background;
            QColor fore = cell.fontColor;
            if (r == 0 || c == 0) {
                if (back == HighlightColour)
                    fore = Qt::white;
                else
                    back = buttonFace;
            } else if (!overview && c == today.x() && r == today.y()) {
                back = DayKindColors[3];
            }
            it->setBackground(back.isValid() ? QBrush(back) : QBrush());
            it->setForeground(fore.isValid() ? QBrush(fore) : QBrush());
            it->setFont(cell.bold || r == 0 || c == 0 ? bold : table->font());
        }
}

void ProtocolWindow::HighlightYearCell(bool overview, int col, int row)
{
    HighlightGridHeaders(yearGrid(overview), col, row, m_highlight[overview ? 1 : 0]);
    showYear(overview);
}

void ProtocolWindow::restoreYearLabels(bool overview)
{
    ClearGridHighlight(yearGrid(overview), m_highlight[overview ? 1 : 0]);
    showYear(overview);
}

bool ProtocolWindow::SetYearDayKind(int col, int row, QChar kind)
{
    if (!MarkYearDay(CurrentYearGrid, CurrentYearKinds, col, row, kind))
        return false;
    yearDayChanged(col);
    return true;
}

void ProtocolWindow::yearDayChanged(int month)
{
    ColorYearGrid(CurrentYearGrid, CurrentYearKinds, yearOptions());
    m_store.MonthKindsChanged[qBound(0, month, 12)] = true;
    MarkYearChanged(TodayYear, month);
    showYear();
    if (month == TodayMonth)
        m_store.RefreshTodayRow(false, TodayYear, TodayMonth, TodayDay);
    if (m_previous)
        m_previous->KindsChanged(TodayYear, month);
    // Unsaved vacation marks count in the vacation account at once.
    if (m_accounts)
        m_accounts->RefreshVacationAccount();
}

void ProtocolWindow::yearPopupAt(int col, int row, const QPoint &globalPos, bool overview)
{
    const KindMenuState state = KindMenuFor(yearKinds(overview), col, row, yearOptions(overview));
    if (!state.isDay || !IsDayCell(yearGrid(overview), col, row))
        return;
    m_popupOverview = overview;
    m_popupDay = 0;
    m_popupCol = col;
    m_popupRow = row;
    const auto actions = popupProtokoll->actions();
    for (int i = 0; i < 8 && i < actions.size(); ++i) {
        actions[i]->setChecked(state.checked[i]);
        actions[i]->setEnabled(state.enabled[i]);
    }
    popupProtokoll->popup(globalPos);
}

void ProtocolWindow::OpenYearDay(int col, int row)
{
    if (col < 1 || col > TodayMonth || row < 1 || row > YearGrid::SumRow ||
        !IsDayCell(CurrentYearGrid, col, row))
        return; // later months have no days to open yet
    const int day = row - DaySlot(TodayYear, col, 0);
    if (col == TodayMonth) {
        SelectPage(tabAktMonat);
        grdAktMonat->setCurrentCell(row == YearGrid::SumRow ? CurrentMonth.sumRow() : day,
                                    MonthGrid::colWorked);
    } else {
        openPreviousMonthAt(TodayYear, col, row == YearGrid::SumRow ? 0 : day, MonthGrid::colWorked);
    }
}

bool ProtocolWindow::SaveCurrentYear()
{
    if (!SaveYearGrid(CurrentYearGrid, TodayYear, CurrentYearKinds, ProtocolNow()))
        return false;
    // The month on the previous-months page is written as shown, edits and all.
    if (m_previous && !m_previous->WriteShown(TodayYear))
        return false;
    const bool monthsWritten = m_store.WriteChangedPastMonths(TodayYear, TodayMonth);
    // The current month's file carries today's kinds; later months have no file yet.
    const bool monthWritten = !(m_store.MonthKindsChanged[TodayMonth] || MonthHasUnsavedEdits()) ||
                              WriteMonthFile(CurrentMonth, TodayYear, TodayMonth, true, CurrentYearKinds);
    if (monthWritten) {
        m_store.ClearMonthCause(CauseMonth);
        m_store.MonthKindsChanged[TodayMonth] = false;
    }
    if (!monthsWritten || !monthWritten)
        return false;
    m_store.MonthKindsChanged.fill(false);
    ClearYearChanged();
    if (m_storage && !UserIniFile.isEmpty())
        SaveFormStorageToIni(m_storage.get(), UserIniFile);
    return true;
}

void ProtocolWindow::ResetCurrentYear()
{
    const bool monthChanged = m_store.MonthKindsChanged[TodayMonth];
    fillCurrentYear();
    if (monthChanged)
        m_store.LoadCurrentMonth();
    ClearYearChanged();
    showYear();
    m_store.RefreshTodayRow(false, TodayYear, TodayMonth, TodayDay);
    if (m_previous && ProtocolViewYear == TodayYear)
        m_previous->Load();
}

// The mouse on the year grid: the right button opens the kind menu, the left one pressed
// on a day paints its kind over the days it moves across.
bool ProtocolWindow::yearGridMouse(QEvent *e, bool overview)
{
    QTableWidget *table = yearTable(overview);
    YearGrid &grid = yearGrid(overview);
    DayKindYear &kinds = yearKinds(overview);
    const auto mark = [this, overview](int col, int row, QChar kind) {
        return overview ? SetOverviewDayKind(col, row, kind) : SetYearDayKind(col, row, kind);
    };
    const auto cellAt = [table](const QPoint &p) {
        return QPoint(table->columnAt(p.x()), table->rowAt(p.y()));
    };
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto *m = static_cast<QMouseEvent *>(e);
        const QPoint c = cellAt(m->position().toPoint());
        HighlightYearCell(overview, c.x(), c.y());
        if (m->button() == Qt::RightButton) {
            yearPopupAt(c.x(), c.y(), m->globalPosition().toPoint() + QPoint(10, 0), overview);
            return true;
        }
        if (m->button() == Qt::LeftButton) {
            m_paintKind = IsYearDay(grid, kinds, c.x(), c.y()) ? kinds[c.x()][c.y()] : QChar();
            m_paintOverview = overview;
            m_paintCell = c;
            m_overviewDragPending = overview && (c.x() == 0 || c.y() == 0) && OverviewYear > 0;
            m_overviewDragStart = m->position().toPoint();
        }
        return false;
    }
    case QEvent::MouseMove: {
        auto *m = static_cast<QMouseEvent *>(e);
        if (m_overviewDragPending && overview && (m->buttons() & Qt::LeftButton) &&
            (m->position().toPoint() - m_overviewDragStart).manhattanLength() >=
                QApplication::startDragDistance()) {
            m_overviewDragPending = false;
            auto *drag = new QDrag(table);
            auto *mime = new QMimeData;
            mime->setData(QLatin1String(YearGridMime), QByteArray::number(OverviewYear));
            drag->setMimeData(mime);
            drag->exec(Qt::CopyAction);
            return true;
        }
        if (m_paintKind.isNull() || m_paintOverview != overview || !(m->buttons() & Qt::LeftButton))
            return false;
        const QPoint c = cellAt(m->position().toPoint());
        if (c != m_paintCell) {
            m_paintCell = c;
            HighlightYearCell(overview, c.x(), c.y());
            if (kinds[qBound(0, c.x(), 12)][qBound(0, c.y(), 38)] != m_paintKind)
                mark(c.x(), c.y(), m_paintKind);
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_paintKind = QChar();
        m_overviewDragPending = false;
        return false;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *d = static_cast<QDragMoveEvent *>(e);
        const QPoint c = cellAt(d->position().toPoint());
        if (d->mimeData()->hasFormat(QLatin1String(DayKindMime)) && IsYearDay(grid, kinds, c.x(), c.y()))
            d->acceptProposedAction();
        else
            d->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto *d = static_cast<QDropEvent *>(e);
        const QPoint c = cellAt(d->position().toPoint());
        const QByteArray kind = d->mimeData()->data(QLatin1String(DayKindMime));
        if (kind.size() == 1 && mark(c.x(), c.y(), QChar(kind.at(0))))
            d->acceptProposedAction();
        return true;
    }
    default:
        return false;
    }
}

// A counter dragged away carries its kind; a hidden kind's counter does not drag.
bool ProtocolWindow::kindCounterMouse(QLineEdit *counter, QEvent *e)
{
    if (e->type() != QEvent::MouseMove || !(static_cast<QMouseEvent *>(e)->buttons() & Qt::LeftButton))
        return false;
    const QChar kind(ushort(tagOf(counter)));
    const int flag = KindFlagIndex(kind);
    const bool overview =
        std::find(m_overviewCounters.begin(), m_overviewCounters.end(), counter) != m_overviewCounters.end();
    if (flag > 0 && !(overview ? m_kindButtonsOverview : m_kindButtonsYear)[flag - 1]->isChecked())
        return false;
    auto *drag = new QDrag(counter);
    auto *mime = new QMimeData;
    mime->setData(QLatin1String(DayKindMime), QByteArray(1, char(kind.unicode())));
    mime->setText(QString(kind));
    drag->setMimeData(mime);
    drag->exec(Qt::CopyAction);
    return true;
}

// ---------------------------------------------------------------------------------------
// Year model

YearGridOptions ProtocolWindow::yearOptions(bool overview) const
{
    YearGridOptions o{};
    const auto &buttons = overview ? m_kindButtonsOverview : m_kindButtonsYear;
    for (int i = 0; i < 8; ++i)
        o[i + 1] = buttons[i] && buttons[i]->isChecked();
    return o;
}

void ProtocolWindow::fillCurrentYear()
{
    m_store.KindColouring = yearOptions();
    m_store.LoadCurrentYear();
}

void ProtocolWindow::currentYearLoaded()
{
    m_todayMark = QPoint(TodayMonth, DaySlot(TodayYear, TodayMonth, TodayDay));
    showYear();
}

void ProtocolWindow::MarkTodayInYearGrid(int Year, int Month, int Day)
{
    if (Year != TodayYear || Month < 1 || Month > 12 || Day < 1 || Day > DaysInAMonth(Year, Month))
        return;
    // The cell marked before shows its own colour again: the table takes the colours of
    // the model, where only the marker paints today.
    m_todayMark = QPoint(Month, DaySlot(Year, Month, Day));
    showYear();
    if (grdAktMonat && Month == TodayMonth) {
        colourCurrentMonth();
        countMonthKinds();
    }
}
