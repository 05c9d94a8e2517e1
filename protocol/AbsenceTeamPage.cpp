// The team calendar window's team page (everybody's absences side by side, its navigation,
// the web page and the copy) and its workbook page.

#include "protocol/AbsenceWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <utility>

#include "foundation/ButtonRow.h"
#include "foundation/CommonTools.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/FlowLayout.h"
#include "foundation/Format.h"
#include "foundation/LeastSize.h"
#include "foundation/MessageSink.h"
#include "foundation/NamedWidget.h"
#include "foundation/ProgramState.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "protocol/AbsencePages.h"
#include "protocol/AbsencePublish.h"
#include "protocol/HtmlPage.h"
#include "protocol/MonthStore.h"
#include "protocol/ProtocolWindow.h"
#include "protocol/TeamWorkbook.h"

namespace
{

// A button as wide as its short text (an arrow, a name) rather than the style's least width.
void narrow(QPushButton *b)
{
    // The text width plus two font heights: with text 20 wide and a font height of 16 the least
    // width is 20 + 32 = 52. Taking it from the font lets it grow with a larger one.
    b->setSizePolicy(QSizePolicy::Preferred, b->sizePolicy().verticalPolicy());
    b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 2 * b->fontMetrics().height());
}

const QColor SelectedHeading = QColor::fromRgb(0xFF, 0x88, 0x08); // $0888FF

QColor weekendColour(const QDate &d)
{
    // Qt counts Monday as 1, so 6 is Saturday and 7 Sunday. The invalid colour for other days
    // tells the callers to go on to their next choice.
    if (d.dayOfWeek() == 6)
        return DayKindColors[1];
    if (d.dayOfWeek() == 7)
        return DayKindColors[2];
    return QColor();
}

} // namespace

// ---- team grid model -------------------------------------------------------------------

int TeamGridModel::rowCount(const QModelIndex &parent) const
{
    // The rows above OwnRow are shown in the horizontal header instead, so model row 0 is calendar
    // row OwnRow. Cells have no children, hence 0 below a valid parent.
    return parent.isValid() ? 0 : m_team.RowCount() - TeamCalendar::OwnRow;
}

int TeamGridModel::columnCount(const QModelIndex &parent) const
{
    // Calendar column 0 holds the labels, which the vertical header shows; model column 0 is
    // calendar column 1.
    return parent.isValid() ? 0 : m_team.ColumnCount() - 1;
}

QVariant TeamGridModel::data(const QModelIndex &index, int role) const
{
    // Turns model into calendar coordinates. The selection and today's column are kept in calendar
    // numbers, so this has to happen before they are compared.
    const int col = index.column() + 1, row = index.row() + TeamCalendar::OwnRow;
    const QString letter = m_team.Letter(col, row);
    switch (role) {
    case Qt::DisplayRole:
        return letter;
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::BackgroundRole: {
        // The first match wins: selection, then the absence letter, then today, then the weekend,
        // then white. Where the selection crosses today's column, today's colour shows through, so
        // the column can still be found.
        if (col == selectedCol || row == selectedRow)
            return col == todayCol ? DayKindColors[3] : absencepages::SelectedCell;
        if (const QColor c = TeamLetterColour(letter); c.isValid())
            return c;
        if (col == todayCol)
            return DayKindColors[3];
        if (const QColor c = weekendColour(m_team.DateOf(col)); c.isValid())
            return c;
        return QColor(Qt::white);
    }
    case Qt::ForegroundRole:
        // The same condition as for the selected background, less today's column, which keeps its
        // own colour and thus the normal text colour.
        if ((col == selectedCol || row == selectedRow) && col != todayCol)
            return QColor(Qt::white);
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant TeamGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        // The row labels are numbered from OwnRow like the cells; the plain heading background is
        // left to the view by the empty value below.
        const int row = section + TeamCalendar::OwnRow;
        if (role == Qt::DisplayRole)
            return m_team.Label(row);
        if (role == Qt::BackgroundRole && row == selectedRow)
            return SelectedHeading;
        return QVariant();
    }
    const int col = section + 1;
    if (role == Qt::DisplayRole) {
        // The heading rows of the calendar become one header text of several lines. placeCorner()
        // joins their labels in the same way, so both must run over the same rows.
        QStringList lines;
        for (int r = 0; r < TeamCalendar::HeadingRows; ++r)
            lines << m_team.Text(col, r);
        return lines.join(u'\n');
    }
    if (role == Qt::ToolTipRole)
        return FormatDateTime(DateFormat, FromQDate(m_team.DateOf(col)));
    if (role == Qt::BackgroundRole) {
        // The order is that of the cells without their letters, except that a selected column
        // hides today's colour here.
        if (col == selectedCol)
            return SelectedHeading;
        if (col == todayCol)
            return DayKindColors[3];
        if (const QColor c = weekendColour(m_team.DateOf(col)); c.isValid())
            return c;
    }
    return QVariant();
}

void TeamGridModel::reset()
{
    // Nothing stands between the two calls because the calendar has already been altered by the
    // caller. Needed when rows come or go; it also triggers placeCorner() through modelReset.
    beginResetModel();
    endResetModel();
}

void TeamGridModel::changed()
{
    // For new letters or another selection in a grid of the same size; unlike reset() it leaves
    // the view's scroll position alone. Without rows or columns the last index would be invalid,
    // so the signal is left out.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    emit headerDataChanged(Qt::Vertical, 0, std::max(0, rowCount() - 1));
}

// The corner names the five heading rows beside their headings, line by line: it takes the
// grid's font (in bold), and the heading row the height of those lines, whatever font the
// window has now (a font chosen later reaches the corner through the grid, not at build time).
void AbsenceWindow::placeCorner()
{
    QFont bold = grdAbwesenheiten->font();
    bold.setBold(true);
    // Set only when different, since this runs on each geometry change of the headers and a
    // needless font change would cause more work of that sort.
    if (m_corner->font() != bold)
        m_corner->setFont(bold);
    QStringList labels;
    for (int r = 0; r < TeamCalendar::HeadingRows; ++r)
        labels << m_team.Label(r);
    m_corner->setText(labels.join(u'\n'));
    QHeaderView *heading = grdAbwesenheiten->horizontalHeader();
    // Five lines of 16, no frame and a header margin of 4 give 5 * 16 + 2 * 4 = 88.
    const int lines = TeamCalendar::HeadingRows * QFontMetrics(bold).lineSpacing() +
                      2 * m_corner->frameWidth() +
                      2 * heading->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, heading);
    // A new minimum height changes the header's geometry and so brings this method up again. On
    // that second call the height already matches, which ends the round.
    if (heading->minimumHeight() != lines)
        heading->setMinimumHeight(lines);
    const int f = grdAbwesenheiten->frameWidth();
    // The label lies over the table without a layout, so it is put by hand inside the frame: as
    // wide as the row labels and as high as the column headings.
    m_corner->setGeometry(f, f, grdAbwesenheiten->verticalHeader()->width(), heading->height());
    m_corner->raise();
}

QWidget *AbsenceWindow::buildTeamTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tabAbwesenheiten"));
    auto *v = new QVBoxLayout(page);
    // The rows of this page go on in further lines where the page is narrower than they are
    // (a large font on a small screen), each caption beside its field.
    auto *nav = new TFlowLayout;
    // One navigation button: no caption means the text with tag 3520, and a hint of 0 means no
    // hint.
    struct Nav {
        const char *name;
        const char *caption;
        int hint;
        std::function<void()> run;
    };
    // The week and day arrows go through DayStep() and SelectColumn(), which holds the result
    // within the calendar, so the steps themselves need no check at its ends.
    const Nav navs[] = {
        {"btnMonatMinus", "<<<", 3531, [this] { btnMonatMinusClick(); }},
        {"btnWocheMinus", "<<", 3532, [this] { SelectColumn(m_team.DayStep(SelectedColumn(), -7)); }},
        {"btnTagMinus", "<", 3533, [this] { SelectColumn(m_team.DayStep(SelectedColumn(), -1)); }},
        {"btnHeute", nullptr, 0, [this] { btnHeuteClick(); }},
        {"btnTagPlus", ">", 3534, [this] { SelectColumn(m_team.DayStep(SelectedColumn(), 1)); }},
        {"btnWochePlus", ">>", 3535, [this] { SelectColumn(m_team.DayStep(SelectedColumn(), 7)); }},
        {"btnMonatPlus", ">>>", 3536, [this] { btnMonatPlusClick(); }},
    };
    for (const Nav &n : navs) {
        QPushButton *b = absencepages::button(page, n.name, n.caption ? 0 : 3520,
                                              n.caption ? QLatin1String(n.caption) : QString());
        if (n.hint)
            b->setProperty("hintId", n.hint);
        // The arrows need no more room than their text: the row keeps to a small screen.
        if (n.caption)
            narrow(b);
        // connect() keeps its own copy of the function, so it is no matter that the table ends
        // with this method.
        connect(b, &QPushButton::clicked, this, n.run);
        nav->addWidget(b);
    }
    btnUpdate = absencepages::button(page, "btnUpdate", 1128);
    connect(btnUpdate, &QPushButton::clicked, this, &AbsenceWindow::btnUpdateClick);
    nav->addWidget(btnUpdate);
    btnFtp = absencepages::button(page, "btnFtp", 0, QStringLiteral("FTP"));
    // The function is looked up at the click and may be unset, in which case the button does
    // nothing.
    connect(btnFtp, &QPushButton::clicked, this, [] {
        if (AbsenceFtp.show)
            AbsenceFtp.show();
    });
    narrow(btnFtp);
    nav->addWidget(btnFtp);
    lblStand = new QLabel(page);
    lblStand->setObjectName(QStringLiteral("lblStand"));
    nav->addWidget(lblStand);
    v->addLayout(nav);

    // The legend, each field beside its kind's name.
    auto *legend = new TFlowLayout;
    // One field for each kind letter, then two without a letter: today and the selection marking.
    static const struct {
        const char *name;
        const char *letter;
        int tag;
    } items[] = {{"edtFeiertagA", "H", 1708}, {"edtUrlaubA", "U", 1709}, {"edtFreierTagA", "F", 1710},
                 {"edtReiseA", "R", 1711},    {"edtHeimA", "T", 1712},   {"edtSchulungA", "S", 1713},
                 {"edtKrankA", "K", 1714},    {"edtSonstA", "O", 1715},  {"edtHeuteA", "", 1706},
                 {"edtMarkierungA", "", 3521}};
    for (const auto &it : items) {
        auto *e = new QLineEdit(QLatin1String(it.letter), page);
        e->setObjectName(QLatin1String(it.name));
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignCenter);
        SetWidthForText(e, QStringLiteral("MM"), 12, TextWidth::Fixed);
        e->setProperty("kind", QLatin1String(it.letter));
        m_legend << e;
        auto *item = new QHBoxLayout;
        item->addWidget(e);
        item->addWidget(TaggedLabel(page, it.tag));
        legend->addLayout(item);
    }
    v->addLayout(legend);

    grdAbwesenheiten = new QTableView(page);
    grdAbwesenheiten->setObjectName(QStringLiteral("grdAbwesenheiten"));
    // The model has to exist before the page is built: the view and the connections below take it
    // as it is.
    grdAbwesenheiten->setModel(m_model);
    grdAbwesenheiten->setSelectionMode(QAbstractItemView::NoSelection);
    grdAbwesenheiten->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdAbwesenheiten->horizontalHeader()->setDefaultSectionSize(
        fontMetrics().horizontalAdvance(QStringLiteral("MMM")));
    // Fixed sections hold the columns at the default width, which centerSelectedColumn() relies on
    // when it works out how many fit.
    grdAbwesenheiten->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdAbwesenheiten->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    grdAbwesenheiten->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The labels of the five heading rows stand in the corner above the row labels.
    grdAbwesenheiten->setCornerButtonEnabled(false);
    // A child of the table, not part of a layout. It is also the context of the three connections
    // below, so they end with it.
    m_corner = new QLabel(grdAbwesenheiten);
    m_corner->setObjectName(QStringLiteral("lblKopfzeilen"));
    m_corner->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_corner->setAutoFillBackground(true);
    connect(grdAbwesenheiten->verticalHeader(), &QHeaderView::geometriesChanged, m_corner,
            [this] { placeCorner(); });
    connect(grdAbwesenheiten->horizontalHeader(), &QHeaderView::geometriesChanged, m_corner,
            [this] { placeCorner(); });
    connect(m_model, &QAbstractItemModel::modelReset, m_corner, [this] { placeCorner(); });
    // The position comes in model numbers and is moved to calendar numbers, as in the two header
    // connections. The column goes last because it also scrolls.
    connect(grdAbwesenheiten, &QTableView::pressed, this, [this](const QModelIndex &i) {
        SelectRow(i.row() + TeamCalendar::OwnRow);
        SelectColumn(i.column() + 1);
    });
    connect(grdAbwesenheiten->horizontalHeader(), &QHeaderView::sectionPressed, this,
            [this](int s) { SelectColumn(s + 1); });
    connect(grdAbwesenheiten->verticalHeader(), &QHeaderView::sectionPressed, this,
            [this](int s) { SelectRow(s + TeamCalendar::OwnRow); });
    v->addWidget(grdAbwesenheiten, 1);

    // In two rows where one is wider than the page (a large font on a small screen).
    auto *bottom = new TButtonRow(page);
    auto *close = absencepages::button(page, "btnCloseAbwesenheiten", 1108);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto *html = absencepages::button(page, "btnHtml", 1110);
    connect(html, &QPushButton::clicked, this, [this] { btnHtmlClick(); });
    auto *copy = absencepages::button(page, "btnCopy", 1111);
    connect(copy, &QPushButton::clicked, this, [this] { btnCopyClick(); });
    edtStartDatum = new QSpinBox(page);
    edtStartDatum->setObjectName(QStringLiteral("edtStartDatum"));
    // The widest limits, in months around the present one; updatePeriodLabel() narrows them to the
    // months the calendar covers.
    edtStartDatum->setRange(-11, 0);
    edtStartDatum->setValue(-1);
    edtEndDatum = new QSpinBox(page);
    edtEndDatum->setObjectName(QStringLiteral("edtEndDatum"));
    edtEndDatum->setRange(0, 23);
    edtEndDatum->setValue(1);
    // Connected after the start values are set: a change before this point would call
    // updatePeriodLabel() while lblKopieren does not exist.
    for (QSpinBox *s : {edtStartDatum, edtEndDatum})
        connect(s, &QSpinBox::valueChanged, this, [this] { updatePeriodLabel(); });
    lblKopieren = new QLabel(page);
    lblKopieren->setObjectName(QStringLiteral("lblKopieren"));
    // The period to copy and its dates on a line of their own, above the buttons.
    auto *period = new TFlowLayout;
    bottom->add(close);
    bottom->addGap();
    QLabel *l1 = TaggedLabel(page, 3522);
    l1->setBuddy(edtStartDatum);
    QLabel *l2 = TaggedLabel(page, 3523);
    l2->setBuddy(edtEndDatum);
    period->addStretch();
    // The first pair spells out its type so that labels and spin boxes meet in one list of plain
    // widgets. Each pair gets its own layout, so a line break cannot part caption and field.
    for (const auto &[caption, field] : {std::pair<QWidget *, QWidget *>{l1, edtStartDatum},
                                         {l2, edtEndDatum},
                                         {TaggedLabel(page, 3524), lblKopieren}}) {
        auto *pair = new QHBoxLayout;
        pair->addWidget(caption);
        pair->addWidget(field);
        period->addLayout(pair);
    }
    bottom->add(copy);
    bottom->add(html);
    v->addLayout(period);
    v->addWidget(bottom);
    return page;
}

QWidget *AbsenceWindow::buildWorkbookTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tabOle"));
    auto *v = new QVBoxLayout(page);
    QLabel *explain = TaggedLabel(page, 8202);
    explain->setWordWrap(true);
    v->addWidget(explain);
    auto *group = new QGroupBox(page);
    setTag(group, 3575);
    auto *g = new QGridLayout(group);
    fnmNeueExcel = new QLineEdit(group);
    fnmNeueExcel->setObjectName(QStringLiteral("fnmNeueExcel"));
    auto *browse = absencepages::button(group, "btnNeueExcelWaehlen", 0, QStringLiteral("..."));
    connect(browse, &QPushButton::clicked, this, [this] {
        // An empty answer means no name was chosen; the one already in the field is then kept.
        const QString f = AskWorkbookName();
        if (!f.isEmpty())
            fnmNeueExcel->setText(f);
    });
    edtNeueTabelle = new QLineEdit(group);
    edtNeueTabelle->setObjectName(QStringLiteral("edtNeueTabelle"));
    edtNeueTabelle->setMaxLength(24);
    cbxNeueExcelAnzeigen = new QCheckBox(group);
    cbxNeueExcelAnzeigen->setObjectName(QStringLiteral("cbxNeueExcelAnzeigen"));
    setTag(cbxNeueExcelAnzeigen, 3579);
    cbxNeueExcelAnzeigen->setChecked(true);
    auto *create = absencepages::button(group, "btnExcelCreate", 3578);
    connect(create, &QPushButton::clicked, this, [this] { btnExcelCreateClick(); });
    g->addWidget(TaggedLabel(group, 3576), 0, 0);
    g->addWidget(fnmNeueExcel, 0, 1);
    g->addWidget(browse, 0, 2);
    g->addWidget(TaggedLabel(group, 3577), 1, 0);
    g->addWidget(edtNeueTabelle, 1, 1);
    g->addWidget(cbxNeueExcelAnzeigen, 2, 1);
    g->addWidget(create, 3, 1);
    v->addWidget(group);
    v->addStretch();
    auto *bottom = new QHBoxLayout;
    auto *close = absencepages::button(page, "btnCloseOle", 1108);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    bottom->addWidget(close);
    bottom->addStretch();
    v->addLayout(bottom);
    return page;
}

// ---- team tab ---------------------------------------------------------------------------

void AbsenceWindow::btnUpdateClick()
{
    // What lies on disk is shown at once; the fetch comes second because network folders may take
    // their time.
    ShowTeamFiles();
    absencepages::fetchFromPublishFolders();
}

void AbsenceWindow::ShowTeamFiles()
{
    // Off while the files are read, so that the reading is not started a second time. The time
    // shown is that of this reading, not that of the files.
    btnUpdate->setEnabled(false);
    ReadOwnAbsences();
    FillTeamRows();
    grdAbwesenheiten->verticalHeader()->resizeSections(QHeaderView::ResizeToContents);
    lblStand->setText(FormatDateTime(DateFormat + QStringLiteral(" hh:nn:ss"),
                                     FromQDateTime(QDateTime::currentDateTime())));
    btnUpdate->setEnabled(true);
}

void AbsenceWindow::ReadOwnAbsences()
{
    const int current = Today().year();
    // The calendar covers two years, and each looks for its own best source: the loaded month
    // store for the current year, else the protocol's overview if it shows that year, else the
    // stored files.
    for (int year : {m_team.FirstYear(), m_team.FirstYear() + 1}) {
        DayKindYear kinds{};
        // A plain year underneath, so that the days are there even if LoadYearKinds() finds
        // nothing to add.
        FillPlainDayKinds(kinds, year);
        // The kinds come from the year model itself: two kinds may share a colour.
        if (monthStore && monthStore->IsLoaded() && year == current)
            kinds = monthStore->CurrentYearKinds;
        else if (protocolWindow && protocolWindow->OverviewYearKinds().kinds &&
                 protocolWindow->OverviewYearKinds().year == year)
            kinds = *protocolWindow->OverviewYearKinds().kinds;
        else
            LoadYearKinds(year, kinds);
        m_team.SetOwnYear(year, kinds);
    }
    // The user's own row is there from the start, so the grid's size stays the same and no reset
    // is needed.
    m_model->changed();
}

void AbsenceWindow::FillTeamRows()
{
    const QString dir = AbsenceDir();
    // Collects the names that belong in the calendar; rows whose label is not among them are
    // removed at the end.
    QStringList shown;
    m_model->reset();
    for (const ListViewItem &it : m_import.items) {
        if (!it.checked)
            continue;
        const QString name = ImportSub(it, import::Display);
        shown << name;
        // A person already shown keeps the row, and with it the letters of a year that turns out
        // unchanged; a negative answer means a new row.
        int row = m_team.FindPersonRow(name);
        if (row < 0)
            row = m_team.AppendPerson(name);
        // Opened once for each person and used for both years.
        const QString password = m_secrets.Open(ImportSub(it, import::Password));
        for (int year : {m_team.FirstYear(), m_team.FirstYear() + 1}) {
            QStringList letters;
            // Three outcomes: Read replaces the year's letters, Cleared empties them, and
            // Unchanged leaves those from the last filling. A person may get a new first year
            // while the second stays as it was.
            switch (ReadTeamYear(dir, it.caption, year, ImportSub(it, import::UserId), password, letters)) {
            case TeamYearResult::Read:
                m_team.SetYearLetters(row, year, letters);
                break;
            case TeamYearResult::Cleared:
                m_team.SetYearLetters(row, year, {});
                break;
            case TeamYearResult::Unchanged:
                break;
            }
        }
    }
    // From the bottom up, because removing a row moves those below it. With rows 7 and 8 both to
    // go, counting upwards would remove 7, find the old 8 in its place and step past it.
    for (int r = m_team.RowCount() - 1; r >= TeamCalendar::FirstPersonRow; --r)
        if (!shown.contains(m_team.Label(r)))
            m_team.RemovePersonRow(r);
    // The number of rows may have changed, which changed() does not tell the view.
    m_model->reset();
}

void AbsenceWindow::SelectColumn(int col)
{
    // Column 0 holds the labels, so the range starts at 1. A step past either end stops at the
    // first or last day.
    m_model->selectedCol = std::clamp(col, 1, m_team.ColumnCount() - 1);
    m_model->changed();
    centerSelectedColumn();
}

void AbsenceWindow::SelectRow(int teamRow)
{
    // Takes a calendar row, so callers coming from the view add OwnRow first. Unlike
    // SelectColumn() it does not scroll.
    m_model->selectedRow = teamRow;
    m_model->changed();
}

void AbsenceWindow::centerSelectedColumn()
{
    const int width = grdAbwesenheiten->horizontalHeader()->defaultSectionSize();
    // The two lower limits of 1 avoid a division by zero and a count of no columns before the
    // table has a size.
    const int visible = std::max(1, grdAbwesenheiten->viewport()->width() / std::max(1, width));
    // Puts the selected day a third into the view. With 30 columns visible, day column 100 gives
    // 100 - 10 = 90 as the left one. Near the end the second limit holds: of 731 columns, 731 - 30
    // = 701 is the furthest.
    const int left =
        std::max(1, std::min(m_model->selectedCol - visible / 3, m_team.ColumnCount() - visible));
    // The scroll bar counts from 0 and calendar columns from 1, so left column 90 is value 89.
    grdAbwesenheiten->horizontalScrollBar()->setValue(left - 1);
}

void AbsenceWindow::btnHeuteClick()
{
    // Worked out afresh at each click, as the date may have changed while the window was open. If
    // today lies outside the calendar, the first day is selected instead.
    m_model->todayCol = m_team.ColumnOf(Today());
    SelectColumn(m_model->todayCol > 0 ? m_model->todayCol : 1);
}

void AbsenceWindow::btnMonatMinusClick()
{
    SelectColumn(m_team.MonthBack(SelectedColumn()));
}

void AbsenceWindow::btnMonatPlusClick()
{
    SelectColumn(m_team.MonthForward(SelectedColumn()));
}

TeamPeriod AbsenceWindow::Period() const
{
    // The two fields are months relative to the present one; CopyPeriod() makes dates of them.
    return CopyPeriod(Today(), edtStartDatum->value(), edtEndDatum->value());
}

void AbsenceWindow::updatePeriodLabel()
{
    const QDate today = Today();
    // In March the start can go back 1 - 3 = -2 months, to January. The end can go 12 - 3 = 9
    // months on, to December, and 12 more if the calendar's first year is this one, as it then
    // also holds the next.
    edtStartDatum->setMinimum(1 - today.month());
    edtEndDatum->setMaximum(12 - today.month() + (m_team.FirstYear() == today.year() ? 12 : 0));
    // Read after the limits are set, since they can move a value: in January a start of -1 becomes
    // 0. That move emits valueChanged and runs this method once more inside, which does no harm to
    // the result.
    const TeamPeriod p = Period();
    lblKopieren->setText(FormatDateTime(DateFormat, FromQDate(p.start)) + QStringLiteral(" - ") +
                         FormatDateTime(DateFormat, FromQDate(p.end)));
}

QString TeamHtmlPage(const TeamCalendar &team, int todayCol)
{
    // Works on calendar coordinates throughout, without the model's shift, so the heading rows and
    // the label column become ordinary cells of the page.
    QList<HtmlRow> rows;
    for (int r = 0; r < team.RowCount(); ++r) {
        HtmlRow row;
        for (int c = 0; c < team.ColumnCount(); ++c) {
            HtmlCell cell;
            cell.text = team.Text(c, r);
            cell.heading = c == 0 || r < TeamCalendar::HeadingRows;
            cell.bold = c == 0;
            // The label column has no date and so gets no colour.
            if (c > 0) {
                // Today goes before the weekend, and a letter's colour then replaces either, which
                // is the grid's order without its selection.
                cell.background = c == todayCol ? DayKindColors[3] : weekendColour(team.DateOf(c));
                if (const QColor k = TeamLetterColour(team.Letter(c, r)); k.isValid())
                    cell.background = k;
            }
            row << cell;
        }
        rows << row;
    }
    const QString title = ::text(3581) + QString::number(team.FirstYear()) + QStringLiteral(" - ") +
                          QString::number(team.FirstYear() + 1);
    return HtmlPageHead(title) + HtmlTable(rows) + HtmlPageFoot();
}

QString AbsenceWindow::btnHtmlClick()
{
    // For the years 2025 and 2026 the name ends in "_2025-2026.html"; blanks are taken out of the
    // title before it.
    const QString name = Format(QStringLiteral("%s_%d-%d.html"),
                                {::text(3581).remove(u' '), m_team.FirstYear(), m_team.FirstYear() + 1});
    const QString path = WriteHtmlFile(name, TeamHtmlPage(m_team, m_model->todayCol));
    // An empty path means no page was written; it is passed on to the caller and nothing is
    // opened.
    if (!path.isEmpty())
        OpenFile(path);
    return path;
}

QString AbsenceWindow::btnCopyClick()
{
    const TeamPeriod p = Period();
    // If the period starts outside the calendar, the copy begins with the first day.
    const int first = std::max(1, m_team.ColumnOf(p.start));
    // Both ends are included: 1 to 31 January are 30 days apart, so first + 30 covers 31 columns.
    // A period reaching past the calendar is cut at its last day.
    const int last = std::min(m_team.ColumnCount() - 1, first + int(p.start.daysTo(p.end)));
    // Tabs between the cells let a spreadsheet spread the pasted text over its columns.
    const QString t = m_team.GridToText(QStringLiteral("\t"), first, 0, last, -1);
    QApplication::clipboard()->setText(t);
    return t;
}

// ---- workbook tab -----------------------------------------------------------------------

bool AbsenceWindow::btnExcelCreateClick()
{
    // A path pasted with quotation marks around it is accepted; what is left after trimming
    // decides whether a name has to be asked for.
    QString file = WithoutEnclosingQuotes(fnmNeueExcel->text()).trimmed();
    if (file.isEmpty()) {
        file = AskWorkbookName();
        if (file.isEmpty())
            return false;
        // Written back so that the next click uses the same file without asking.
        fnmNeueExcel->setText(file);
    }
    // Brings the name to the ending .xlsx: "plan" gets it appended, "plan.xls" loses its last
    // three characters and becomes "plan.xlsx", and "plan.XLSX" is left alone.
    if (!file.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        file = QFileInfo(file).suffix().isEmpty()
                   ? file + QStringLiteral(".xlsx")
                   : file.left(file.size() - QFileInfo(file).suffix().size()) + QStringLiteral("xlsx");
    QString error;
    // On failure the message names the file, and the return comes before the check box is looked
    // at, so a workbook that was not written is not opened.
    if (!WriteTeamWorkbook(m_team, edtNeueTabelle->text().trimmed(), file, &error)) {
        ShowMessage(MessageKind::Error, Format(::text(107), {file}));
        return false;
    }
    if (cbxNeueExcelAnzeigen->isChecked())
        OpenFile(file);
    return true;
}
