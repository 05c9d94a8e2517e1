/*
 * Shows the current week as a grid of days and totals, with one marked row and column, and offers
 * it as copied text or as an HTML page. Each repaint takes the figures afresh, has
 * WeekOverviewTable turn them into cells, adds the marks from SelCol and SelRow and writes the
 * result into the existing grid items. Mouse and keyboard both change the selection through
 * grdWocheSelectCell. Column widths live in hidden spin boxes between the position file and the
 * grid: the constructor reads them and closeEvent writes them back. OpenWeekOverview keeps a
 * single window and connects it to the month store.
 */
#include "reminders/WeekOverviewWindow.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QSize>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "foundation/FormStorage.h"
#include "foundation/IniFile.h"
#include "foundation/LeastSize.h"
#include "foundation/ProgramState.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "foundation/WindowFrame.h"
#include "platform/DesktopOpen.h"
#include "protocol/HtmlPage.h"
#include "protocol/ProtocolPages.h"
#include "protocol/ProtocolWindow.h"
#include "reminders/NoticeDialog.h"
#include "tools/SwitcherEntry.h"

namespace
{
// Column widths are kept as pixels at 96 dpi. DefaultWidth applies when nothing is stored,
// UnreadableWidth when the stored value is no number or lies outside 10 to 100.
constexpr int DefaultWidth = 68, UnreadableWidth = 61, DayColumnWidth = 28;
const QString WeekSection = QStringLiteral("Woche");

QPushButton *weekButton(QWidget *parent, const char *name, int tag)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    setTag(b, tag);
    return b;
}

// A hidden spin box that only carries a column width. Its object name also makes the key in the
// position file, such as Col0Width_Value, so renaming it loses the stored width.
QSpinBox *widthHolder(QWidget *parent, const char *name)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(10, 100);
    s->setValue(DefaultWidth);
    s->hide();
    return s;
}

// Turns a 96 dpi length into one for this screen: 68 becomes 102 at 144 dpi. Below 96 dpi nothing
// shrinks. closeEvent does the reverse sum, so the two must stay in step.
int scaled(const QWidget *w, int length)
{
    return length * qMax(96, w->logicalDpiX()) / 96;
}
} // namespace

// The order matters here: the grid items, the width holders and the selection must exist before
// ReloadTexts paints and measures the table.
WeekOverviewWindow::WeekOverviewWindow(std::function<const WeekFigures *()> figures,
                                       std::function<TDateTime()> clock, QWidget *parent)
    : QWidget(parent, Qt::Window), m_figures(std::move(figures)), m_now(std::move(clock))
{
    setObjectName(QStringLiteral("frmWoche"));
    // Closing frees the window, which clears the weekOverviewWindow pointer, so the next
    // OpenWeekOverview builds a new one and reads the stored widths again.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::Tool);
    new TWindowFrame(this, WeekSection, QSize(310, 220));
    new TSwitcherEntry(this);
    setTag(this, 5125);
    SetLeastSize(this, QSize(250, 180));

    grdWoche = new QTableWidget(WeekRows, WeekColumns, this);
    grdWoche->setObjectName(QStringLiteral("grdWoche"));
    grdWoche->horizontalHeader()->hide();
    grdWoche->verticalHeader()->hide();
    grdWoche->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdWoche->setSelectionMode(QAbstractItemView::NoSelection);
    grdWoche->setFocusPolicy(Qt::StrongFocus);
    grdWoche->setStyleSheet(QStringLiteral("QTableWidget { background: white; }"));
    grdWoche->horizontalHeader()->setMinimumSectionSize(10);
    // Mouse presses in an item view arrive at its viewport, not at the table itself, so the filter
    // has to sit there.
    grdWoche->viewport()->installEventFilter(this);
    // Every cell needs its item now: paintTable uses the result of item() unchecked, and that is
    // null for a cell without one.
    for (int c = 0; c < WeekColumns; ++c)
        for (int r = 0; r < WeekRows; ++r)
            grdWoche->setItem(r, c, new QTableWidgetItem);
    Col0Width = widthHolder(this, "Col0Width");
    Col1Width = widthHolder(this, "Col1Width");
    Col2Width = widthHolder(this, "Col2Width");

    btnHtml = weekButton(this, "btnHtml", 1110);
    btnCopy = weekButton(this, "btnCopy", 1111);
    btnTimekeeper = weekButton(this, "btnTimekeeper", 5126);
    btnTimekeeper->setDefault(true);
    btnClose = weekButton(this, "btnClose", 1108);
    // A plain QWidget does not close on Escape by itself as a QDialog does.
    btnClose->setShortcut(Qt::Key_Escape);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btnHtml, btnCopy, btnTimekeeper, btnClose})
        buttons->addWidget(b);
    auto *main = new QVBoxLayout(this);
    main->addWidget(grdWoche, 1);
    main->addLayout(buttons);
    connect(btnHtml, &QPushButton::clicked, this, [this] { btnHtmlClick(); });
    connect(btnCopy, &QPushButton::clicked, this, &WeekOverviewWindow::btnCopyClick);
    connect(btnTimekeeper, &QPushButton::clicked, this, &WeekOverviewWindow::btnTimekeeperClick);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    // Serves moves of the current cell by keyboard, as eventFilter keeps presses on cells from the
    // table. The signal gives row before column, the method takes column before row.
    connect(grdWoche, &QTableWidget::currentCellChanged, this,
            [this](int row, int col) { grdWocheSelectCell(col, row); });

    // The ISO weekday, Monday 1 to Sunday 7, is also the table row, because row 0 holds the
    // headings. So today starts out marked.
    SelRow = DayOfWeekIso(now());
    SelCol = 2;
    // The widths of columns 2 to 4, kept in the position file.
    const TMemIniFile pos(FormPosFileName(UserDir));
    // A stored 72 is taken as it is, 150 or a word gives 61, and a missing key leaves the 68 set
    // by widthHolder.
    for (QSpinBox *holder : {Col0Width, Col1Width, Col2Width}) {
        const QString key = holder->objectName() + QStringLiteral("_Value");
        if (!pos.ValueExists(WeekSection, key))
            continue;
        bool ok = false;
        const int v = pos.ReadString(WeekSection, key, QString()).trimmed().toInt(&ok);
        holder->setValue(ok && v >= 10 && v <= 100 ? v : UnreadableWidth);
    }
    TranslateForm(this);
    ReloadTexts();
    // The stored widths, but never narrower than the texts.
    const QSpinBox *holders[] = {nullptr, nullptr, Col0Width, Col1Width, Col2Width};
    // These widths replace the ones ReloadTexts has just fitted, hence the second fitToTexts
    // below. The holders are indexed by column; the two null entries are never read, since column
    // 0 is left out and column 1 has a fixed width.
    for (int c = 1; c < WeekColumns; ++c)
        grdWoche->setColumnWidth(c, scaled(this, c == 1 ? DayColumnWidth : holders[c]->value()));
    // The whole week without scrolling.
    grdWoche->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without scroll bars the grid must never be smaller than its contents; the minimum size set
    // in fitToTexts sees to that.
    grdWoche->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fitToTexts();
}

void WeekOverviewWindow::fitToTexts()
{
    for (int c = 0; c < WeekColumns; ++c) {
        // The width is read before resizeColumnToContents, which may also shrink a column. With 68
        // before, a text needing 55 leaves 68 and one needing 80 gives 80. Column 0 counts as 0
        // and so follows its text both ways.
        const int had = c == 0 ? 0 : grdWoche->columnWidth(c);
        grdWoche->resizeColumnToContents(c);
        grdWoche->setColumnWidth(c, qMax(had, grdWoche->columnWidth(c)));
    }
    // Rows come after the columns, because the height of a wrapped text depends on the column
    // width.
    grdWoche->resizeRowsToContents();
    int w = 2 * grdWoche->frameWidth(), h = 2 * grdWoche->frameWidth();
    for (int c = 0; c < WeekColumns; ++c)
        w += grdWoche->columnWidth(c);
    for (int r = 0; r < WeekRows; ++r)
        h += grdWoche->rowHeight(r);
    grdWoche->setMinimumSize(w, h);
    // Only grows the window, so a larger size chosen by the user stays. A window not yet visible
    // gets the same step in showEvent.
    if (isVisible())
        resize(size().expandedTo(minimumSizeHint()));
}

WeekOverviewWindow::~WeekOverviewWindow() = default;

// A function given to the constructor decides alone: when it returns null the result is empty
// figures, not those of the month store.
WeekFigures WeekOverviewWindow::figures() const
{
    if (m_figures) {
        if (const WeekFigures *f = m_figures())
            return *f;
    } else if (monthStore) {
        return monthStore->Week();
    }
    return {};
}

TDateTime WeekOverviewWindow::now() const
{
    return m_now ? m_now() : FromQDateTime(QDateTime::currentDateTime());
}

void WeekOverviewWindow::ApplyFont(const QFont &f)
{
    if (f != font())
        setFont(f);
}

// Rebuilds all cells instead of moving the marks, so the colours of the former selection vanish
// without being tracked.
void WeekOverviewWindow::paintTable()
{
    WeekTable table = WeekOverviewTable(figures(), DateFormat);
    MarkWeekSelection(table, SelCol, SelRow);
    QFont bold = grdWoche->font();
    bold.setBold(true);
    for (int c = 0; c < WeekColumns; ++c)
        for (int r = 0; r < WeekRows; ++r) {
            const WeekCell &cell = table.at(c, r);
            QTableWidgetItem *item = grdWoche->item(r, c);
            item->setText(cell.text);
            // An invalid colour must still be written, as an empty brush: it takes away the colour
            // left by an earlier paint and lets the grid's own show.
            item->setBackground(cell.background.isValid() ? QBrush(cell.background) : QBrush());
            item->setForeground(cell.font.isValid() ? QBrush(cell.font) : QBrush());
            item->setTextAlignment(cell.right ? Qt::AlignRight | Qt::AlignVCenter
                                              : Qt::AlignLeft | Qt::AlignVCenter);
            item->setFont(cell.bold ? bold : grdWoche->font());
        }
}

// Renews texts, colours and marks only; the column widths stay as they are.
void WeekOverviewWindow::FillWeekGrid()
{
    paintTable();
}

// The headings are item texts from the table, so they must be painted in the new language before
// fitToTexts can measure them.
void WeekOverviewWindow::ReloadTexts()
{
    TranslateForm(this);
    paintTable();
    // The other language's headings may be wider: a column grows, none shrinks.
    fitToTexts();
}

// Row and column are judged separately: column 0 in row 3 moves the row mark to 3 and leaves the
// column mark. The totals in row 8 do not move the row mark either.
void WeekOverviewWindow::grdWocheSelectCell(int col, int row)
{
    // A fixed row or column keeps the selection it had.
    if (row >= 1 && row <= 7)
        SelRow = row;
    if (col >= 2)
        SelCol = col;
    paintTable();
}

bool WeekOverviewWindow::eventFilter(QObject *watched, QEvent *e)
{
    // A right click or a click on a heading moves only the column mark, a left click on the two
    // fixed columns only the row mark, any other left click both. The part that should stay is
    // passed as its present value.
    if (watched == grdWoche->viewport() && e->type() == QEvent::MouseButtonPress) {
        const auto *m = static_cast<QMouseEvent *>(e);
        const QModelIndex index = grdWoche->indexAt(m->position().toPoint());
        if (index.isValid()) {
            const int col = index.column(), row = index.row();
            if (m->button() == Qt::RightButton || (row == 0 && col > 1))
                grdWocheSelectCell(col, SelRow);
            else if (col <= 1)
                grdWocheSelectCell(SelCol, row);
            else
                grdWocheSelectCell(col, row);
            // The table must not see the press, or it would change its current cell and
            // currentCellChanged would select the clicked row and column after all.
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void WeekOverviewWindow::btnCopyClick()
{
    // A fresh table without MarkWeekSelection; only the texts are copied.
    const WeekTable table = WeekOverviewTable(figures(), DateFormat);
    CopyGridText(WeekRows, WeekColumns, [&table](int row, int col) { return table.at(col, row).text; });
}

QString WeekOverviewWindow::btnHtmlClick()
{
    // The figures are fetched once, so that the table, the title and the file name speak of the
    // same week.
    const WeekFigures f = figures();
    const QString html = WeekPageHtml(WeekOverviewTable(f, DateFormat), f, now());
    const QString file = WriteHtmlFile(WeekPageFileName(f), html);
    if (!file.isEmpty())
        platform::desktopOpener().open(file, QFileInfo(file).absolutePath());
    return file;
}

void WeekOverviewWindow::btnTimekeeperClick()
{
    if (!protocolWindow)
        return;
    BringWindowToFront(protocolWindow);
}

void WeekOverviewWindow::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // A stored or scaled size never hides a part of the week or a button.
    resize(size().expandedTo(minimumSizeHint()));
}

void WeekOverviewWindow::closeEvent(QCloseEvent *e)
{
    QSpinBox *holders[] = {Col0Width, Col1Width, Col2Width};
    // Back to 96 dpi, 102 at 144 dpi giving 68 again. The bounds match those of the constructor,
    // so a wide column is stored as 100 and not later rejected as unreadable.
    for (int c = 2; c < WeekColumns; ++c)
        holders[c - 2]->setValue(qBound(10, grdWoche->columnWidth(c) * 96 / qMax(96, logicalDpiX()), 100));
    const QString posFile = FormPosFileName(UserDir);
    // Without a user directory, or when the position file reports an error, the widths are not
    // stored and the window closes all the same.
    if (!UserDir.isEmpty() && FileExistsOrCreate(posFile)) {
        TMemIniFile pos(posFile);
        if (pos.errorString().isEmpty()) {
            for (QSpinBox *holder : holders)
                pos.WriteInteger(WeekSection, holder->objectName() + QStringLiteral("_Value"), holder->value());
            pos.UpdateFile();
        }
    }
    QWidget::closeEvent(e);
}

WeekOverviewWindow *OpenWeekOverview()
{
    if (!weekOverviewWindow) {
        weekOverviewWindow = new WeekOverviewWindow;
        if (monthStore) {
            // The window is the context object, so the connection ends when the window is freed. A
            // hidden window skips the refresh.
            QObject::connect(monthStore, &MonthStore::weekFiguresChanged, weekOverviewWindow, [] {
                if (weekOverviewWindow && weekOverviewWindow->isVisible())
                    weekOverviewWindow->FillWeekGrid();
            });
            monthStore->ComputeWeekFigures(true);
        }
    }
    // Also runs for a window that already existed, which brings one up to date that missed
    // refreshes while hidden.
    weekOverviewWindow->FillWeekGrid();
    return weekOverviewWindow;
}
