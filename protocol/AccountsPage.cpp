// The lists page of the protocol window. The figures come from protocol/OvertimeAccount and
// VacationAccount; the page only shows them and takes the user's corrections.

#include "protocol/AccountsPage.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "foundation/CellTimes.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/FieldHint.h"
#include "foundation/FileCopy.h"
#include "foundation/FlowLayout.h"
#include "foundation/Format.h"
#include "foundation/FormatSettings.h"
#include "foundation/LeastSize.h"
#include "foundation/ProgramState.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/TypedFields.h"
#include "platform/DesktopOpen.h"
#include "protocol/HtmlPage.h"
#include "protocol/ProtocolPages.h"

namespace
{

// Builds an empty grid with one row. Both headers are hidden, so the headings are ordinary cells
// in row 0, which fillGrid writes, and data row n of an account sits at list index n - 1.
QTableWidget *listGrid(QWidget *page, const char *name, int columns)
{
    auto *g = new QTableWidget(1, columns, page);
    g->setObjectName(QLatin1String(name));
    g->horizontalHeader()->setVisible(false);
    g->verticalHeader()->setVisible(false);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    // These triggers open an editor by double click, by the edit key or by typing. Whether a given
    // cell takes one still depends on the editable flag set in fillGrid and on the grid's
    // delegate. The week grid switches the triggers off again.
    g->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                       QAbstractItemView::AnyKeyPressed);
    // The header still lays out the columns while hidden, so the last one takes the remaining
    // width. That is why the width loops further down leave it out.
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// The order of the members matters: the show methods fill cells as {text, red, editable}, and
// whatever is left out stays false.
struct ListCell {
    QString text;
    bool red = false;
    bool editable = false;
};

// Rows into a list grid: row 0 the headings, the last row bold on the button face when
// boldLast; red texts red.
void fillGrid(QTableWidget *g, const QList<QList<ListCell>> &rows, bool boldLast)
{
    // Stops the grid's own signals, such as those for changed cells, while it is filled. The view
    // still repaints, because the model reports to it separately.
    const QSignalBlocker block(g);
    g->setRowCount(int(rows.size()));
    // Only the weight: the rest is the grid's font, which the cells follow (a new font).
    QFont bold;
    bold.setBold(true);
    const QColor face = g->palette().color(QPalette::Button);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < g->columnCount(); ++c) {
            // Items are kept from one filling to the next and created just where a cell has none.
            // So each property has to be set on every pass, also back to its default: when a month
            // is added, the former sum row becomes a month row and would otherwise stay bold and
            // grey.
            QTableWidgetItem *it = g->item(r, c);
            if (!it) {
                it = new QTableWidgetItem;
                g->setItem(r, c, it);
            }
            // value() gives an empty, uneditable cell where a row has fewer entries than the grid
            // has columns, so a short row clears the rest of its line.
            const ListCell cell = rows[r].value(c);
            it->setText(cell.text);
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            if (cell.editable)
                flags |= Qt::ItemIsEditable;
            it->setFlags(flags);
            const bool heading = r == 0, sum = boldLast && r == rows.size() - 1;
            it->setFont(heading || sum ? bold : QFont());
            it->setBackground(heading || sum ? QBrush(face) : QBrush());
            it->setForeground(cell.red ? QBrush(Qt::red) : QBrush());
            it->setTextAlignment(heading ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        }
}

// The heading texts of a list have consecutive numbers: headings(2631, 6) gives texts 2631 to
// 2636, one for each column of the overtime grid. A new column needs its text at the end of that
// run.
QList<ListCell> headings(int firstId, int count)
{
    QList<ListCell> row;
    for (int i = 0; i < count; ++i)
        row.append({text(firstId + i)});
    return row;
}

// The whole grid as TAB-separated lines, as the Copy buttons put it on the clipboard.
void copyGrid(const QTableWidget *g)
{
    CopyGridText(g->rowCount(), g->columnCount(),
                 [g](int r, int c) { return g->item(r, c) ? g->item(r, c)->text() : QString(); });
}

// The grid as a web page below UserDir + "HTML/".
QString writeGridHtml(const QTableWidget *g, const QString &title, const QString &fileName, bool boldLast)
{
    // Texts and text colours are read back from the grid's items, so the page shows what the user
    // sees, unsaved corrections included. A cell without a foreground brush passes an invalid
    // colour, meaning none was set. The callers open the returned path unless it is empty.
    QList<HtmlRow> rows;
    for (int r = 0; r < g->rowCount(); ++r) {
        HtmlRow row;
        for (int c = 0; c < g->columnCount(); ++c) {
            const QTableWidgetItem *it = g->item(r, c);
            const bool sum = boldLast && r == g->rowCount() - 1;
            const QColor fore =
                it && it->foreground().style() != Qt::NoBrush ? it->foreground().color() : QColor();
            row.append({it ? it->text() : QString(), r == 0 || sum ? ButtonFaceColor : QColor(), fore, r == 0,
                        false, sum});
        }
        rows.append(row);
    }
    return WriteHtmlFile(fileName, HtmlPageHead(title) + HtmlTable(rows) + HtmlPageFoot());
}

// A caption and its field, side by side in a line of the row.
QLabel *buddyLabel(QWidget *page, TFlowLayout *row, int tag, QWidget *buddy)
{
    // The label is created without a text and just carries its tag. The field must already exist,
    // since it is both the buddy and the second half of the pair.
    auto *l = new QLabel(page);
    setTag(l, tag);
    l->setBuddy(buddy);
    auto *pair = new QHBoxLayout;
    pair->addWidget(l);
    pair->addWidget(buddy);
    row->addLayout(pair);
    return l;
}

// The time of the figures and the button that computes them anew, at the right end of the row.
void addAsOf(TFlowLayout *row, QLabel *asOf, QPushButton *refresh)
{
    row->addStretch();
    auto *pair = new QHBoxLayout;
    pair->addWidget(asOf);
    pair->addWidget(refresh);
    row->addLayout(pair);
}

QString standText()
{
    // Before the clock's first tick the window's own clock tells the time of computing.
    const TDateTime now = TickNow > 0 ? ProtocolNow() : FromQDateTime(QDateTime::currentDateTime());
    return FormatDateTime(DateFormat + u' ' + FormatSettings.LongTimeFormat, now);
}

} // namespace

// The store and the stage are held by reference and must outlive the page. The closeWindow hook
// has to be set, because the close handlers call it directly; the other hooks are tested before
// each call and may be left empty.
AccountsPage::AccountsPage(MonthStore &store, const FormStage &stage, Hooks hooks, QWidget *parent)
    : QWidget(parent), m_store(store), m_stage(stage), m_hooks(std::move(hooks))
{
    // The widgets come first, so that a signal from the store finds the grids and lists its
    // handlers use. The hooks are already in place here, which build needs: filling the year lists
    // asks for the first recorded year.
    build();
    // A new month: the month that ended is a previous month now; the lists offer it, and
    // the overtime account gives it its stored figure and today's month a row.
    connect(&m_store, &MonthStore::newMonthStarted, this, &AccountsPage::monthStarted);
    connect(&m_store, &MonthStore::monthChanged, this, &AccountsPage::monthChanged);
}

int AccountsPage::firstRecordedYear() const
{
    // A missing hook and a year of 0 both count as recording having begun this year. The year
    // lists then start with last year, whose December can be the start month.
    const int year = m_hooks.firstRecordedYear ? m_hooks.firstRecordedYear() : 0;
    return year > 0 ? year : TodayYear;
}

void AccountsPage::build()
{
    auto *outer = new QVBoxLayout(this);
    pcntListen = new QTabWidget(this);
    pcntListen->setObjectName(QStringLiteral("pcntListen"));
    outer->addWidget(pcntListen);
    // A tab is added without a title. The page's tag is the number of its text, from which
    // markListChanged later makes the title of the two account tabs.
    const auto page = [this](const char *name, int tag) {
        auto *w = new QWidget;
        w->setObjectName(QLatin1String(name));
        setTag(w, tag);
        pcntListen->addTab(w, QString());
        return w;
    };
    tabUeberzeit = page("tabUeberzeit", 2615);
    tabWeekly = page("tabWeekly", 2616);
    tabUrlaub = page("tabUrlaub", 2617);

    // Overtime.
    {
        auto *v = new QVBoxLayout(tabUeberzeit);
        // In further lines where the page is narrower than the fields (a large font).
        auto *top = new TFlowLayout;
        cbbJahrUeberzeit = new QComboBox(tabUeberzeit);
        cbbJahrUeberzeit->setObjectName(QStringLiteral("cbbJahrUeberzeit"));
        cbbMonatUeberzeit = new QComboBox(tabUeberzeit);
        cbbMonatUeberzeit->setObjectName(QStringLiteral("cbbMonatUeberzeit"));
        cbbMonatUeberzeit->setMinimumContentsLength(10);
        edtStartwertUeberzeit = new QLineEdit(QStringLiteral("   0:00"), tabUeberzeit);
        edtStartwertUeberzeit->setObjectName(QStringLiteral("edtStartwertUeberzeit"));
        // Read whole when the edit ends (takeStartValue), whichever way the text came in.
        edtStartwertUeberzeit->setMaxLength(16);
        // The filter notes the field's text when it gets the focus; takeStartValue puts that text
        // back if the new one is refused.
        edtStartwertUeberzeit->installEventFilter(this);
        SetWidthForText(edtStartwertUeberzeit, QStringLiteral("-00000:000"), 0);
        buddyLabel(tabUeberzeit, top, 7604, cbbJahrUeberzeit);
        buddyLabel(tabUeberzeit, top, 2625, cbbMonatUeberzeit);
        buddyLabel(tabUeberzeit, top, 2626, edtStartwertUeberzeit);
        lblStandUeberzeit = new QLabel(tabUeberzeit);
        lblStandUeberzeit->setObjectName(QStringLiteral("lblStandUeberzeit"));
        auto *refresh = new QPushButton(tabUeberzeit);
        refresh->setObjectName(QStringLiteral("btnAktualisierenUeberzeit"));
        setTag(refresh, 1128);
        addAsOf(top, lblStandUeberzeit, refresh);
        v->addLayout(top);
        grdUeberzeit = listGrid(tabUeberzeit, "grdUeberzeit", 6);
        // The first function says which cells get an editor, the second receives the finished
        // text. Rows 1 to months.size() are the months, so the headings and the sum row are never
        // edited. Columns 2 to 4 are named again in OvertimeCellEdited, eventFilter and
        // showOvertime; a change of the columns has to be made in all of them.
        grdUeberzeit->setItemDelegate(new CellEditDelegate(
            this,
            [this](int row, int col) {
                if (row < 1 || row > Overtime.months.size())
                    return CellEditor{};
                // Plain text: a correction is read whole when the edit ends.
                return col >= 2 && col <= 4 ? CellEditor{true, QString(), false} : CellEditor{};
            },
            [this](int row, int col, const QString &t) { OvertimeCellTyped(row, col, t); }));
        connect(grdUeberzeit, &QTableWidget::cellDoubleClicked, this,
                [this](int row, int col) { OpenOvertimeMonth(row, col); });
        grdUeberzeit->installEventFilter(this);
        v->addWidget(grdUeberzeit, 1);
        const PageButtons b = addPageButtons(tabUeberzeit, v, QStringLiteral("Ueberzeit"), [this] {
            // From the first day after the chosen start month up to yesterday.
            bool ok = false;
            int year = cbbJahrUeberzeit->currentText().toInt(&ok);
            if (!ok || year < 1 || year > 9999)
                year = TodayYear;
            // The month is found by its shown name and not by its index, because in the year
            // before the first recorded one December stands alone at index 0. With no match it
            // stays January.
            int month = 1;
            for (int m = 1; m <= 12; ++m)
                if (cbbMonatUeberzeit->currentText() == MonthNames[m])
                    month = m;
            // December has to carry over into the next year: December 2023 gives 1 January 2024,
            // while March 2024 gives 1 April 2024.
            const TDateTime from = month == 12 ? EncodeDate(year + 1, 1, 1) : EncodeDate(year, month + 1, 1);
            if (m_hooks.showOvertimeExport)
                m_hooks.showOvertimeExport(from, DateOf(ProtocolNow()) - 1);
        });
        btnSaveUeberzeit = b.save;
        btnSaveCloseUeberzeit = b.saveClose;
        btnResetUeberzeit = b.reset;
        connect(refresh, &QPushButton::clicked, this, [this] { BuildOvertimeAccount(false); });
        connectPageButtons(
            b, this, [this] { return SaveOvertimeAccount(); }, [this] { ResetOvertimeAccount(); },
            [this] { m_hooks.closeWindow(); });
        connect(b.html, &QPushButton::clicked, this, [this] {
            const QString path = writeGridHtml(grdUeberzeit, Format(text(2654), {lblStandUeberzeit->text()}),
                                               OvertimeHtmlFileName(Overtime), true);
            if (!path.isEmpty())
                platform::desktopOpener().open(path, QString());
        });
        connect(b.copy, &QPushButton::clicked, this, [this] { copyGrid(grdUeberzeit); });
        connect(cbbJahrUeberzeit, &QComboBox::currentIndexChanged, this, [this] {
            if (Filling)
                return;
            // The year decides which months are offered, so the month list is renewed before the
            // account reads it. That renewal blocks the list's signals, and the account is built
            // once instead of twice.
            RebuildOvertimeMonthList();
            BuildOvertimeAccount(true);
        });
        connect(cbbMonatUeberzeit, &QComboBox::currentIndexChanged, this, [this](int index) {
            if (Filling)
                return;
            // The tag keeps the chosen position, from which RebuildOvertimeMonthList restores the
            // choice after clearing the list. A position, unlike a name, survives a change of
            // language.
            setTag(cbbMonatUeberzeit, index);
            BuildOvertimeAccount(true);
        });
        // textEdited comes from typing alone, not from setText. Code that sets this field itself
        // therefore has to refresh the account on its own, as takeStartValue does.
        connect(edtStartwertUeberzeit, &QLineEdit::textEdited, this, [this] { RefreshOvertimeAccount(); });
        connect(edtStartwertUeberzeit, &QLineEdit::editingFinished, this, [this] { takeStartValue(); });
    }

    // Calendar weeks.
    {
        auto *v = new QVBoxLayout(tabWeekly);
        grdWeekly = listGrid(tabWeekly, "grdWeekly", 5);
        grdWeekly->setEditTriggers(QAbstractItemView::NoEditTriggers);
        v->addWidget(grdWeekly, 1);
        auto *row = new QHBoxLayout;
        auto *refresh = new QPushButton(tabWeekly);
        refresh->setObjectName(QStringLiteral("btnAktualisierenWeekly"));
        setTag(refresh, 1128);
        row->addWidget(refresh);
        row->addStretch();
        auto *close = new QPushButton(tabWeekly);
        close->setObjectName(QStringLiteral("btnCloseWeekly"));
        setTag(close, 1108);
        row->addWidget(close);
        auto *copy = new QPushButton(tabWeekly);
        copy->setObjectName(QStringLiteral("btnCopyWeekly"));
        setTag(copy, 1111);
        row->addWidget(copy);
        v->addLayout(row);
        // The weeks belong to the overtime account and have no figures of their own to compute:
        // showOvertime fills both grids from the same result.
        connect(refresh, &QPushButton::clicked, this, [this] { BuildOvertimeAccount(false); });
        connect(close, &QPushButton::clicked, this, [this] { m_hooks.closeWindow(); });
        connect(copy, &QPushButton::clicked, this, [this] { copyGrid(grdWeekly); });
    }

    // Vacation.
    {
        auto *v = new QVBoxLayout(tabUrlaub);
        auto *top = new TFlowLayout;
        cbbJahrUrlaub = new QComboBox(tabUrlaub);
        cbbJahrUrlaub->setObjectName(QStringLiteral("cbbJahrUrlaub"));
        const auto days = [this](const char *name, const QString &initial) {
            auto *e = new QLineEdit(initial, tabUrlaub);
            e->setObjectName(QLatin1String(name));
            e->setValidator(new QIntValidator(-9999, 9999, e));
            SetWidthForText(e, QStringLiteral("-00000"), 12);
            return e;
        };
        edtStartwertUrlaub = days("edtStartwertUrlaub", QStringLiteral("0"));
        edtUrlaubProJahr = days("edtUrlaubProJahr", QStringLiteral("30"));
        // Replaces the range set by the helper above: the yearly allowance cannot be negative,
        // whereas the days carried over can.
        edtUrlaubProJahr->setValidator(new QIntValidator(0, 99, edtUrlaubProJahr));
        buddyLabel(tabUrlaub, top, 7604, cbbJahrUrlaub);
        buddyLabel(tabUrlaub, top, 2626, edtStartwertUrlaub);
        buddyLabel(tabUrlaub, top, 7605, edtUrlaubProJahr);
        lblStandUrlaub = new QLabel(tabUrlaub);
        lblStandUrlaub->setObjectName(QStringLiteral("lblStandUrlaub"));
        auto *refresh = new QPushButton(tabUrlaub);
        refresh->setObjectName(QStringLiteral("btnAktualisierenUrlaub"));
        setTag(refresh, 1128);
        addAsOf(top, lblStandUrlaub, refresh);
        v->addLayout(top);
        grdUrlaub = listGrid(tabUrlaub, "grdUrlaub", 8);
        grdUrlaub->setItemDelegate(new CellEditDelegate(
            this,
            [this](int row, int col) {
                // Rows 1 to rows.size() are the years, and the user's own columns are 2
                // (correction) and 7 (note). VacationCellEdited and eventFilter test the same two
                // columns.
                if (row < 1 || row > Vacation.rows.size())
                    return CellEditor{};
                return col == 2   ? CellEditor{true, QString(), true}
                       : col == 7 ? CellEditor{true, QString(), false}
                                  : CellEditor{};
            },
            [this](int row, int col, const QString &t) { VacationCellEdited(row, col, t); }));
        grdUrlaub->installEventFilter(this);
        v->addWidget(grdUrlaub, 1);
        const PageButtons b = addPageButtons(tabUrlaub, v, QStringLiteral("Urlaub"));
        btnSaveUrlaub = b.save;
        btnSaveCloseUrlaub = b.saveClose;
        btnResetUrlaub = b.reset;
        connect(refresh, &QPushButton::clicked, this, [this] { RefreshVacationAccount(); });
        connectPageButtons(
            b, this, [this] { return SaveVacationAccount(); }, [this] { ResetVacationAccount(); },
            [this] { m_hooks.closeWindow(); });
        connect(b.html, &QPushButton::clicked, this, [this] {
            const QString path = writeGridHtml(grdUrlaub, Format(text(2658), {lblStandUrlaub->text()}),
                                               VacationHtmlFileName(Vacation), false);
            if (!path.isEmpty())
                platform::desktopOpener().open(path, QString());
        });
        connect(b.copy, &QPushButton::clicked, this, [this] { copyGrid(grdUrlaub); });
        connect(cbbJahrUrlaub, &QComboBox::currentIndexChanged, this, [this] {
            if (!Filling && m_stage.value() >= 3)
                BuildVacationAccount(true);
        });
        for (QLineEdit *e : {edtStartwertUrlaub, edtUrlaubProJahr})
            connect(e, &QLineEdit::textEdited, this, [this] { RefreshVacationAccount(); });
    }
    // Nothing is changed yet. The enabled state of the save button also serves as the record of
    // unsaved edits, so this sets that state as well as the look.
    for (QPushButton *b : {btnSaveUeberzeit, btnSaveCloseUeberzeit, btnResetUeberzeit, btnSaveUrlaub,
                           btnSaveCloseUrlaub, btnResetUrlaub})
        b->setEnabled(false);

    Filling = true;
    FillAccountYearCombo(cbbJahrUeberzeit);
    FillAccountYearCombo(cbbJahrUrlaub);
    Filling = false;
    // Connected last, because adding the first tab already reports a change of the current one,
    // and BuildShownList would then run on a page that is half built.
    connect(pcntListen, &QTabWidget::currentChanged, this, [this] { BuildShownList(); });
}

// Both corrections files are read before an account is built, since the input structures copy the
// rows read here. The vacation account is built at once; the overtime account waits until its list
// is opened or one of its choices changes.
void AccountsPage::Start()
{
    RebuildOvertimeMonthList();
    OvertimeCorrectionRows = ::LoadOvertimeCorrections(OvertimeCorrectionsPath());
    VacationCorrectionRows = ::LoadVacationCorrections(VacationCorrectionsPath());
    BuildVacationAccount(true);
}

// The overtime and week tabs share one account, so everything except the vacation tab leads to it.
// Passing false refreshes existing rows and keeps what the user typed but has not saved.
void AccountsPage::BuildShownList()
{
    if (m_stage.value() < 3)
        return;
    // The account on view is built as it is opened; the user's corrections stay.
    if (pcntListen->currentWidget() == tabUrlaub)
        BuildVacationAccount(false);
    else
        BuildOvertimeAccount(Overtime.months.isEmpty());
}

void AccountsPage::monthStarted()
{
    // The lists are refilled one after the other, and the account must not be built from a new
    // year with an old month list. After that a single refresh follows, and only if the account
    // had been built before.
    Filling = true;
    FillAccountYearCombo(cbbJahrUeberzeit);
    FillAccountYearCombo(cbbJahrUrlaub);
    RebuildOvertimeMonthList();
    Filling = false;
    if (!Overtime.months.isEmpty())
        BuildOvertimeAccount(false);
}

void AccountsPage::monthChanged()
{
    // The clock wrote the running day into today's month: the account on view shows the
    // month's new sum. Out of view it is brought up to date when it is opened; a correction
    // being typed is not overwritten (it is taken when the cell is left).
    if (Overtime.months.isEmpty() || !isVisible() || pcntListen->currentWidget() == tabUrlaub ||
        grdUeberzeit->indexWidget(grdUeberzeit->currentIndex()))
        return;
    // The week tab is not excluded above, because this call renews its grid too. A refresh is
    // enough: the rows stay and their typed corrections with them.
    RefreshOvertimeAccount();
}

// Marking each list with the state it already has rewrites the tab title in the new language and
// keeps the star of unsaved edits. The month list is restored by position, so the same month stays
// chosen under its new name.
void AccountsPage::ReloadTexts()
{
    markListChanged(tabUeberzeit, OvertimeHasUnsavedEdits());
    markListChanged(tabUrlaub, VacationHasUnsavedEdits());
    RebuildOvertimeMonthList();
    if (!Overtime.months.isEmpty())
        BuildOvertimeAccount(false);
    // The vacation figures do not depend on the language, so they are shown again without being
    // computed.
    showVacation();
}

bool AccountsPage::OvertimeHasUnsavedEdits() const
{
    return btnSaveUeberzeit->isEnabled();
}

bool AccountsPage::VacationHasUnsavedEdits() const
{
    return btnSaveUrlaub->isEnabled();
}

// Offers the years in which a start month can lie, from the year before the first recorded one to
// the last year with a completed month. With records from 2020, March 2024 gives 2019 to 2024, but
// January 2024 ends at 2023. The list goes back 30 years at most.
void AccountsPage::FillAccountYearCombo(QComboBox *combo)
{
    const QSignalBlocker block(combo);
    const QString selected = combo->currentText();
    const int first = firstRecordedYear() - 1;
    const int last = TodayMonth == 1 ? TodayYear - 1 : TodayYear;
    combo->clear();
    for (int y = qMax(first, TodayYear - 30); y <= last; ++y)
        combo->addItem(QString::number(y));
    // The range is empty if the first recorded year lies too far ahead, for example next year when
    // today is in January. One entry is then added, so that the list has a year to read.
    if (combo->count() == 0)
        combo->addItem(QString::number(last));
    // The former choice is looked up by its text, because its position moves when the range
    // changes. If it is gone, the earliest year is taken.
    const int i = combo->findText(selected);
    combo->setCurrentIndex(i >= 0 ? i : 0);
}

// Offers the months that can start the account in the chosen year and restores the choice from the
// list's tag. In March 2024 the year 2024 offers January and February, an earlier year all twelve,
// and the year before the first recorded one just December.
void AccountsPage::RebuildOvertimeMonthList()
{
    const QSignalBlocker block(cbbMonatUeberzeit);
    bool ok = false;
    const int year = cbbJahrUeberzeit->currentText().toInt(&ok);
    int index = tagOf(cbbMonatUeberzeit);
    cbbMonatUeberzeit->clear();
    if (!ok)
        return;
    if (year == firstRecordedYear() - 1) {
        cbbMonatUeberzeit->addItem(MonthNames[12]);
    } else {
        const int last = year == TodayYear ? TodayMonth - 1 : 12;
        for (int m = 1; m <= last; ++m)
            cbbMonatUeberzeit->addItem(MonthNames[m]);
    }
    // A position beyond the shorter list moves to its last month: November (10) becomes February
    // (1) if two months are offered. The tag then takes the new position, so going back to a full
    // year shows February and not November.
    index = qBound(0, index, qMin(11, int(cbbMonatUeberzeit->count()) - 1));
    cbbMonatUeberzeit->setCurrentIndex(cbbMonatUeberzeit->count() ? index : -1);
    setTag(cbbMonatUeberzeit, qMax(index, 0));
}

// Collects everything the account is computed from, read anew at each call so that a changed field
// or date counts at once. The current month is passed as a pointer into the store, not as a copy,
// while the corrections are the rows last loaded or saved, without what is being typed in the
// grid.
OvertimeAccountInput AccountsPage::overtimeInput() const
{
    OvertimeAccountInput in;
    bool ok = false;
    in.startYear = cbbJahrUeberzeit->currentText().toInt(&ok);
    // Normally the month is the index plus one. A list with one entry is ambiguous: in February
    // the current year offers January alone, which has to give 1, while a lone December has to
    // give 12. So the entry's name is compared as well as the count.
    const int index = cbbMonatUeberzeit->currentIndex();
    if (!ok || index < 0)
        in.startYear = 0;
    // The year before the first recording year offers December alone.
    in.startMonth =
        cbbMonatUeberzeit->count() == 1 && cbbMonatUeberzeit->itemText(0) == MonthNames[12] ? 12 : index + 1;
    in.recordingStartYear = firstRecordedYear();
    in.todayYear = TodayYear;
    in.todayMonth = TodayMonth;
    in.todayDay = TodayDay;
    in.startValue = edtStartwertUeberzeit->text();
    in.currentMonth = &m_store.CurrentMonth;
    in.decimalHours = m_store.Options.decimalHours;
    in.corrections = OvertimeCorrectionRows;
    return in;
}

// Building anew takes the corrections from OvertimeCorrectionRows and replaces the rows, while a
// refresh recomputes the rows that exist and keeps the values typed into them. The member and the
// free function share a name; without the leading :: the call would mean this method.
void AccountsPage::BuildOvertimeAccount(bool Rebuild)
{
    if (m_stage.value() < 2)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (Rebuild || Overtime.months.isEmpty()) {
        Overtime = ::BuildOvertimeAccount(overtimeInput());
    } else {
        ::RefreshOvertimeAccount(Overtime, overtimeInput());
    }
    // A file with month keys of the older form is written back once. The flag is cleared before
    // the attempt, so that a failed write shows its message once and not at every later build.
    if (OvertimeCorrectionRows.needsRewrite && OvertimeCorrectionRows.status == CorrectionsStatus::Read) {
        OvertimeCorrectionRows.needsRewrite = false;
        ::SaveOvertimeCorrections(OvertimeCorrectionsPath(), OvertimeCorrectionRows);
    }
    showOvertime();
    QApplication::restoreOverrideCursor();
}

void AccountsPage::RefreshOvertimeAccount()
{
    ::RefreshOvertimeAccount(Overtime, overtimeInput());
    showOvertime();
}

void AccountsPage::showOvertime()
{
    // The order of the cells fixes the column numbers used elsewhere: 0 month, 1 overtime, 2 plus,
    // 3 minus, 4 note, 5 balance. Columns 2 to 4 are the user's, 1 and 5 open the month.
    QList<QList<ListCell>> rows{headings(2631, 6)};
    for (const OvertimeMonthRow &m : Overtime.months)
        rows.append({{m.label},
                     {m.overtime, m.overtimeRed},
                     {m.plus, false, true},
                     {m.minus, false, true},
                     {m.note, false, true},
                     {m.balance, m.balanceRed}});
    rows.append({{text(2628)},
                 {Overtime.sumOvertime, Overtime.sumOvertime.startsWith(u'-')},
                 {Overtime.sumPlus},
                 {Overtime.sumMinus},
                 {Overtime.totalCorrection},
                 {Overtime.balance, Overtime.balanceRed}});
    fillGrid(grdUeberzeit, rows, true);

    QList<QList<ListCell>> weeks{headings(2671, 5)};
    weeks.append(
        {{Overtime.carryLabel}, {}, {}, {}, {Overtime.carryBalance, Overtime.carryBalance.startsWith(u'-')}});
    for (const OvertimeWeekRow &w : Overtime.weeks)
        weeks.append(
            {{w.label}, {w.worked}, {w.planned}, {w.overtime, w.overtimeRed}, {w.balance, w.balanceRed}});
    fillGrid(grdWeekly, weeks, false);
    const QString stand = standText();
    lblStandUeberzeit->setText(stand);
    for (QTableWidget *g : {grdUeberzeit, grdWeekly}) {
        // The widths follow the new texts first and are then widened, with room for at least
        // "000:00". Otherwise columns with short or empty cells would shrink too far for a
        // correction to be typed.
        g->resizeColumnsToContents();
        for (int c = 0; c < g->columnCount() - 1; ++c)
            g->setColumnWidth(c, qMax(g->columnWidth(c) + 8,
                                      fontMetrics().horizontalAdvance(QStringLiteral("000:00")) + 16));
    }
}

void AccountsPage::OvertimeCellTyped(int row, int col, const QString &typed)
{
    // A note is free text and goes on unread; only the two correction columns are taken as times.
    if (col != 2 && col != 3) {
        OvertimeCellEdited(row, col, typed);
        return;
    }
    // Hours and minutes as people write them, up to the 999:59 a correction's three hour
    // places hold; a text that means no such span is refused and the cell keeps its value.
    const CellTimeReading r = ReadCellTime(typed, CellTimeKind::Duration, 999 * 3600 + 59 * 60);
    // Nothing has been stored at this point, so leaving here is enough to keep the old value; the
    // hint is placed at the cell that was typed into.
    if (r.refused) {
        ShowCellRefusal(grdUeberzeit, grdUeberzeit->model()->index(row, col), r.reason);
        return;
    }
    // Written as the file has always held corrections: the hours in three places.
    const qint64 minutes = r.seconds / 60;
    // Seconds are dropped by the whole division above. A span of 25500 seconds is 425 minutes and
    // becomes "  7:05", with the hours padded to three places and the separator from the settings.
    // An emptied cell is passed on as empty, not as zero hours.
    OvertimeCellEdited(row, col,
                       r.empty ? QString()
                               : QStringLiteral("%1%2%3")
                                     .arg(minutes / 60, 3)
                                     .arg(FormatSettings.TimeSeparator)
                                     .arg(minutes % 60, 2, 10, QChar(u'0')));
}

// Takes a value that is already in its final form, from OvertimeCellTyped or, when a cell is
// cleared, from the Delete key. It stores the value in the account's row and not yet in
// OvertimeCorrectionRows, which SaveOvertimeAccount fills.
void AccountsPage::OvertimeCellEdited(int row, int col, const QString &value)
{
    if (row < 1 || row > Overtime.months.size() || col < 2 || col > 4)
        return;
    OvertimeMonthRow &m = Overtime.months[row - 1];
    QString &cell = col == 2 ? m.plus : col == 3 ? m.minus : m.note;
    // Leaving an editor without a change must not mark the list as changed. Times are compared in
    // their written form, so retyping the same span in another way does not count either.
    if (cell == value)
        return;
    cell = value;
    RefreshOvertimeAccount();
    markListChanged(tabUeberzeit, true);
}

bool AccountsPage::SaveOvertimeAccount()
{
    // Moves the typed values into the rows of the file, one month at a time. Months before the
    // chosen start are not in the account and keep their rows, so saving a shortened list does not
    // lose older corrections. A month with nothing left loses its row.
    for (const OvertimeMonthRow &m : Overtime.months)
        OvertimeCorrectionRows.set(m.year, m.month, m.plus, m.minus, m.note);
    QString dir = UserDir;
    // On failure the star and the buttons stay on, so the user can try again; the values are still
    // in the grid. A file that could not be read is refused here too, and its contents stay as
    // they are.
    if (!EnsureDirectory(dir, true) ||
        !::SaveOvertimeCorrections(OvertimeCorrectionsPath(), OvertimeCorrectionRows))
        return false;
    markListChanged(tabUeberzeit, false);
    if (m_hooks.saveSettings)
        m_hooks.saveSettings();
    RefreshOvertimeAccount();
    return true;
}

void AccountsPage::ResetOvertimeAccount()
{
    // Reading the file again drops whatever a failed save had already moved into these rows. The
    // build below must then be a full one, since a refresh would keep the typed values that are to
    // be discarded.
    OvertimeCorrectionRows = ::LoadOvertimeCorrections(OvertimeCorrectionsPath());
    markListChanged(tabUeberzeit, false);
    BuildOvertimeAccount(true);
}

// Reached by double click and by the Enter key. The month's overtime (1) and its balance (5) open
// the month; the last argument is true for the last month listed, so with three months for row 3.
void AccountsPage::OpenOvertimeMonth(int row, int col)
{
    if ((col != 1 && col != 5) || row < 1 || row > Overtime.months.size())
        return;
    const OvertimeMonthRow &m = Overtime.months[row - 1];
    if (m_hooks.openMonthSum)
        m_hooks.openMonthSum(m.year, m.month, row == Overtime.months.size());
}

VacationAccountInput AccountsPage::vacationInput() const
{
    VacationAccountInput in;
    bool ok = false;
    in.startYear = cbbJahrUrlaub->currentText().toInt(&ok);
    if (!ok)
        in.startYear = 0;
    in.todayYear = TodayYear;
    in.allowance = edtUrlaubProJahr->text();
    in.carried = edtStartwertUrlaub->text();
    in.corrections = VacationCorrectionRows;
    // The days of the current year, and of the year the overview has open if there is one, are
    // handed over from memory. They are pointers to data owned elsewhere, so the input is made
    // anew for each call and not kept.
    in.loaded = {{TodayYear, &m_store.CurrentYearKinds}};
    if (const LoadedYearKinds overview = m_hooks.overviewYear ? m_hooks.overviewYear() : LoadedYearKinds{};
        overview.year > 0 && overview.kinds)
        in.loaded.append(overview);
    return in;
}

void AccountsPage::BuildVacationAccount(bool Rebuild)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A full build starts from the corrections as loaded or saved. Otherwise each row's planned
    // days are counted again first, so that the refresh after it works with the new numbers and
    // the typed corrections stay.
    if (Rebuild || Vacation.rows.isEmpty()) {
        Vacation = ::BuildVacationAccount(vacationInput());
    } else {
        // The planned days of years on file again, the user's corrections kept.
        for (VacationRow &r : Vacation.rows)
            r.planned = QString::number(PlannedVacationDays(r.year, vacationInput().loaded));
        ::RefreshVacationAccount(Vacation, vacationInput());
    }
    showVacation();
    QApplication::restoreOverrideCursor();
}

void AccountsPage::RefreshVacationAccount()
{
    ::RefreshVacationAccount(Vacation, vacationInput());
    showVacation();
}

void AccountsPage::showVacation()
{
    // The fields are written just where the account holds another text, because setText moves the
    // cursor and would disturb someone typing. Without rows there is no result yet, and the
    // starting values 30 and 0 must stay. Setting the text does not report an edit, so this does
    // not start another refresh.
    if (edtUrlaubProJahr->text() != Vacation.allowance && !Vacation.rows.isEmpty())
        edtUrlaubProJahr->setText(Vacation.allowance);
    if (edtStartwertUrlaub->text() != Vacation.carried && !Vacation.rows.isEmpty())
        edtStartwertUrlaub->setText(Vacation.carried);
    // Here too the order of the cells fixes the column numbers: the correction is 2 and the note
    // 7, and both are editable. The rest is computed.
    QList<QList<ListCell>> rows{headings(2661, 8)};
    for (const VacationRow &r : Vacation.rows)
        rows.append({{QString::number(r.year)},
                     {r.carried, r.carriedRed},
                     {r.correction, r.correctionRed, true},
                     {r.allowance},
                     {r.credit, r.creditRed},
                     {r.planned},
                     {r.remainder, r.remainderRed},
                     {r.note, false, true}});
    fillGrid(grdUrlaub, rows, false);
    grdUrlaub->resizeColumnsToContents();
    for (int c = 0; c < grdUrlaub->columnCount() - 1; ++c)
        grdUrlaub->setColumnWidth(c, grdUrlaub->columnWidth(c) + 12);
    lblStandUrlaub->setText(standText());
    // Building, refreshing and a change of language all end in this method, so a listener hears of
    // each new display of the figures.
    emit vacationShown();
}

// The plain caption, or with a known remainder for the year the caption followed by " * " and that
// remainder, so a remainder of 12 ends it in " * 12".
QString AccountsPage::VacationCaption(int year) const
{
    QString remainder;
    return Vacation.remainderOf(year, remainder) ? text(1709) + QStringLiteral(" * ") + remainder
                                                 : text(1709);
}

void AccountsPage::VacationCellEdited(int row, int col, const QString &value)
{
    if (row < 1 || row > Vacation.rows.size() || (col != 2 && col != 7))
        return;
    VacationRow &r = Vacation.rows[row - 1];
    QString &cell = col == 2 ? r.correction : r.note;
    if (cell == value)
        return;
    // Stored before the refresh, which computes the balances from the rows. The reference is not
    // used again after that call.
    cell = value;
    RefreshVacationAccount();
    markListChanged(tabUrlaub, true);
}

void AccountsPage::takeStartValue()
{
    // Hours and minutes as people write them, up to the 9999:59 of the field's four hour
    // places, with a sign where the balance carried was negative. Anything else is refused
    // and the field gets back what it held when the edit began.
    QString typed = edtStartwertUeberzeit->text().trimmed();
    // The sign is taken off before the reading and put back in front of the result. A zero loses
    // it, so "-0:00" is shown as "   0:00".
    const bool negative = typed.startsWith(u'-');
    if (negative)
        typed = typed.mid(1).trimmed();
    const TimeFieldKind kind = TimeKindOf(4, 9999, false, FormatSettings.TimeSeparator);
    const WholeTime t = ReadWholeTime(typed, kind);
    if (!t.valid) {
        // The reason is read from the whole text as it stands in the field, so that the hint fits
        // what the user typed, sign included. This has to happen before the next line replaces
        // that text.
        const QString reason = ReadWholeTime(edtStartwertUeberzeit->text(), kind).reason;
        // The account has followed each keystroke, so after the old text is back it must be
        // computed again or it would still show figures from the refused one.
        edtStartwertUeberzeit->setText(m_startValueHeld);
        RefreshOvertimeAccount();
        ShowFieldHint(edtStartwertUeberzeit, reason);
        return;
    }
    // In the form the field has always shown: four hour places, the sign in front.
    const QString value = QStringLiteral("%1%2:%3")
                              .arg(negative && (t.hours || t.minutes) ? QStringLiteral("-") : QString())
                              .arg(t.hours)
                              .arg(t.minutes, 2, 10, QChar(u'0'))
                              .rightJustified(7, u' ');
    // Pressing Enter ends the edit but leaves the focus in the field, so no new FocusIn would note
    // this value. Storing it here makes a later refusal return to the last accepted time and not
    // to an older one. The value is padded to seven places, as in " -12:05".
    m_startValueHeld = value;
    if (edtStartwertUeberzeit->text() != value) {
        edtStartwertUeberzeit->setText(value);
        RefreshOvertimeAccount();
    }
}

// Watches the start value field for its focus and both account grids for their keys. Noting the
// start value does not consume the event; it goes on to the base class as usual.
bool AccountsPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtStartwertUeberzeit && event->type() == QEvent::FocusIn)
        m_startValueHeld = edtStartwertUeberzeit->text();
    // An open editor has the keys itself.
    if ((watched != grdUrlaub && watched != grdUeberzeit) || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *grid = static_cast<QTableWidget *>(watched);
    const auto *key = static_cast<QKeyEvent *>(event);
    const QModelIndex cell = grid->currentIndex();
    // The number pad's Enter arrives with the keypad modifier and has to pass this test. With
    // Shift, Ctrl or Alt the key is left to the grid.
    if (key->modifiers() & ~Qt::KeypadModifier || !cell.isValid())
        return QWidget::eventFilter(watched, event);
    const bool vacation = grid == grdUrlaub;
    const int months = int(Overtime.months.size());
    const bool input =
        vacation ? cell.row() >= 1 && cell.row() <= Vacation.rows.size() &&
                       (cell.column() == 2 || cell.column() == 7)
                 : cell.row() >= 1 && cell.row() <= months && cell.column() >= 2 && cell.column() <= 4;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // As a double click: a cell of the user's input opens its editor; on the overtime
        // account a month's figure opens that month, as its double click does.
        if (input)
            grid->edit(cell);
        else if (!vacation)
            OpenOvertimeMonth(cell.row(), cell.column());
        // The key is consumed even where the cell has nothing to open, so it goes no further than
        // this filter. The same holds for Delete on a computed cell.
        return true;
    case Qt::Key_Delete:
        // A computed cell keeps its value.
        if (input && vacation)
            VacationCellEdited(cell.row(), cell.column(), QString());
        else if (input)
            OvertimeCellEdited(cell.row(), cell.column(), QString());
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

bool AccountsPage::SaveVacationAccount()
{
    // As with overtime, only the years in the account are replaced, and corrections of years
    // before the chosen start stay in the file. A year with neither correction nor note is
    // removed.
    for (const VacationRow &r : Vacation.rows)
        VacationCorrectionRows.set(r.year, r.correction, r.note);
    QString dir = UserDir;
    if (!EnsureDirectory(dir, true) ||
        !::SaveVacationCorrections(VacationCorrectionsPath(), VacationCorrectionRows))
        return false;
    markListChanged(tabUrlaub, false);
    if (m_hooks.saveSettings)
        m_hooks.saveSettings();
    return true;
}

void AccountsPage::ResetVacationAccount()
{
    // The file is read first because the build takes its corrections from these rows. A full build
    // is needed to drop the typed values.
    VacationCorrectionRows = ::LoadVacationCorrections(VacationCorrectionsPath());
    markListChanged(tabUrlaub, false);
    BuildVacationAccount(true);
}

// The one place that sets the star in the tab title and the three buttons together. The questions
// about unsaved edits read the save button, so enabling it elsewhere would change their answer.
void AccountsPage::markListChanged(QWidget *page, bool on)
{
    const int i = pcntListen->indexOf(page);
    if (i >= 0)
        pcntListen->setTabText(i, (on ? QStringLiteral("* ") : QString()) + text(tagOf(page)));
    // Any page other than the overtime one is taken for the vacation page. The week tab has no
    // buttons of this kind and must not be passed.
    const bool overtime = page == tabUeberzeit;
    const std::array<QPushButton *, 3> buttons =
        overtime ? std::array<QPushButton *, 3>{btnSaveUeberzeit, btnSaveCloseUeberzeit, btnResetUeberzeit}
                 : std::array<QPushButton *, 3>{btnSaveUrlaub, btnSaveCloseUrlaub, btnResetUrlaub};
    for (QPushButton *b : buttons)
        b->setEnabled(on);
}
