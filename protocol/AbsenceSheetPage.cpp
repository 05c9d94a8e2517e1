// The team calendar window's own sheet: a year of the user's own absences, painted or
// dragged onto its days, the holidays taken over, saved and published.

#include "protocol/AbsenceWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QDrag>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "foundation/ButtonRow.h"
#include "foundation/DateTime.h"
#include "foundation/FileCopy.h"
#include "foundation/FlowLayout.h"
#include "foundation/Format.h"
#include "foundation/LeastSize.h"
#include "foundation/MessageSink.h"
#include "foundation/NamedWidget.h"
#include "foundation/ProgramState.h"
#include "foundation/ProgramStateCommon.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "protocol/AbsencePages.h"
#include "protocol/AbsencePublish.h"
#include "protocol/HolidayWindow.h"
#include "protocol/ProtocolWindow.h"
#include "protocol/YearMarking.h"
#include "protocol/YearOverviewPage.h"

// Builds and runs the page on which one year of the user's own absences is edited. m_sheetKinds
// holds the kind of each day by month column and day row, m_sheetGrid the texts, hints and colours
// drawn from it, and showSheet() copies the grid into the table. NewSheet() and OpenSheetFile()
// load both; painting, drops, the popup menu and the holidays change them and then call
// markSheetChanged(), which governs the buttons. SaveSheet() writes the year and may publish it.
// The page must be built first, since the other methods use its widgets without asking whether
// they exist.
QWidget *AbsenceWindow::buildSheetTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tabJahr"));
    auto *h = new QHBoxLayout(page);
    auto *left = new QVBoxLayout;
    // The name, the new sheets and the labels to show go on in further lines where the page
    // is narrower than they are (a large font on a small screen), each group whole.
    auto *top = new TFlowLayout;
    edtName = new QLineEdit(page);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->setMaxLength(32);
    // textEdited comes from typing alone, not from setText(), so the setText() calls in
    // SetSheetName() and OpenSheetFile() do not come back here.
    connect(edtName, &QLineEdit::textEdited, this, [this](const QString &t) { SetSheetName(t); });
    QLabel *ln = TaggedLabel(page, 3553);
    ln->setBuddy(edtName);
    auto *name = new QHBoxLayout;
    name->addWidget(ln);
    name->addWidget(edtName);
    top->addLayout(name);
    auto *sheets = new QHBoxLayout;
    sheets->addWidget(TaggedLabel(page, 3552));
    btnNewThisYear = absencepages::button(page, "btnNewThisYear", 0);
    btnNewNextYear = absencepages::button(page, "btnNewNextYear", 0);
    // The year is asked for at the click, not at build time, so the button follows whatever year
    // the team calendar starts with by then.
    connect(btnNewThisYear, &QPushButton::clicked, this, [this] { NewSheet(m_team.FirstYear()); });
    connect(btnNewNextYear, &QPushButton::clicked, this, [this] { NewSheet(m_team.FirstYear() + 1); });
    sheets->addWidget(btnNewThisYear);
    sheets->addWidget(btnNewNextYear);
    top->addLayout(sheets);
    auto *labels = new QHBoxLayout;
    labels->addWidget(TaggedLabel(page, 3554));
    cbxKalenderwoche = new QCheckBox(page);
    cbxKalenderwoche->setObjectName(QStringLiteral("cbxKalenderwoche"));
    setTag(cbxKalenderwoche, 3555);
    cbxTage = new QCheckBox(page);
    cbxTage->setObjectName(QStringLiteral("cbxTage"));
    setTag(cbxTage, 3556);
    cbxTage->setChecked(true);
    for (QCheckBox *c : {cbxKalenderwoche, cbxTage}) {
        connect(c, &QCheckBox::clicked, this, [this] {
            // Options 9 and 10 switch the two label kinds; the rest stay as AllKindsShown() gives
            // them. NewSheet() and OpenSheetFile() fill the same two from the check boxes.
            YearGridOptions o = AllKindsShown();
            o[9] = cbxKalenderwoche->isChecked();
            o[10] = cbxTage->isChecked();
            // Only the labels change: the kinds stay as they are.
            const DayKindYear kinds = m_sheetKinds;
            // The grid is kept as well: rebuilding it makes new cells, and the hints that came
            // with dropped or taken over days are copied back from here.
            YearGrid g = m_sheetGrid;
            BuildYearGrid(m_sheetGrid, m_sheetKinds, m_sheetYear, o, false, false);
            m_sheetKinds = kinds;
            for (int m = 1; m <= 12; ++m)
                for (int s = 1; s <= 37; ++s)
                    m_sheetGrid.at(m, s).hint = g.at(m, s).hint;
            // Colouring has to wait until m_sheetKinds is restored, as it reads the kinds; done
            // earlier it would show what BuildYearGrid() left in them.
            ColorYearGrid(m_sheetGrid, m_sheetKinds, AllKindsShown());
            showSheet();
        });
        labels->addWidget(c);
    }
    top->addLayout(labels);
    left->addLayout(top);

    // Row 0 and column 0 of the table are the headings, filled from the grid like the other cells,
    // which is why Qt's own headers are hidden.
    grdJahr = new QTableWidget(YearGrid::RowCount, YearGrid::ColCount, page);
    grdJahr->setObjectName(QStringLiteral("grdJahr"));
    grdJahr->horizontalHeader()->hide();
    grdJahr->verticalHeader()->hide();
    grdJahr->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdJahr->setSelectionMode(QAbstractItemView::NoSelection);
    grdJahr->horizontalHeader()->setDefaultSectionSize(
        fontMetrics().horizontalAdvance(QStringLiteral("KW00")) + 10);
    grdJahr->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 2);
    // The painting hangs on cellEntered, which Qt emits for plain moves when tracking is on;
    // m_painting then tells a pull with the button held from mere hovering.
    grdJahr->setMouseTracking(true);
    // Mouse and drop events of a table arrive at its viewport, so the filter and the drop
    // permission belong there and eventFilter() compares with the viewport, not with grdJahr.
    grdJahr->viewport()->installEventFilter(this);
    grdJahr->viewport()->setAcceptDrops(true);
    grdJahr->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grdJahr, &QWidget::customContextMenuRequested, this, &AbsenceWindow::sheetPopup);
    // The signal gives row before column while PaintDay() takes column before row. Pressing on a
    // 'U' day and pulling over the next three days gives those three 'U' as well.
    connect(grdJahr, &QTableWidget::cellEntered, this, [this](int row, int col) {
        if (m_painting && m_stage >= 9)
            PaintDay(col, row, m_paintKind);
    });
    left->addWidget(grdJahr, 1);

    // The counters, each name before its field, in as many lines as the page needs.
    auto *counts = new TFlowLayout;
    // The order of this table is a contract with updateCounts(), whose order[] says for each
    // position which count belongs there. Moving a row here means moving its entry there.
    static const struct {
        const char *name;
        char16_t kind;
        int tag;
    } fields[] = {{"edtFeiertag", u'H', 3564}, {"edtUrlaub", u'U', 3565}, {"edtFreierTag", u'F', 3566},
                  {"edtReise", u'R', 3567},    {"edtHeim", u'T', 3568},   {"edtSchulung", u'S', 3569},
                  {"edtKrank", u'K', 3570},    {"edtSonst", u'O', 3571},  {"edtNormalerTag", u'-', 3572}};
    for (int i = 0; i < 9; ++i) {
        auto *e = new QLineEdit(page);
        e->setObjectName(QLatin1String(fields[i].name));
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignCenter);
        SetWidthForText(e, QStringLiteral("0000"), 12, TextWidth::Fixed);
        // eventFilter() reads this letter when a drag starts and sends it as the dragged kind.
        e->setProperty("kind", QString(QChar(fields[i].kind)));
        e->setFocusPolicy(Qt::NoFocus);
        // A field dragged onto a day gives the day its kind.
        e->installEventFilter(this);
        m_counts[i] = e;
        auto *pair = new QHBoxLayout;
        pair->addWidget(TaggedLabel(page, fields[i].tag));
        pair->addWidget(e);
        counts->addLayout(pair);
    }
    left->addLayout(counts);

    // In two rows where one is wider than the page (a large font on a small screen).
    auto *buttons = new TButtonRow(page);
    auto *close = absencepages::button(page, "btnCloseJahr", 1108);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    btnPublishJahr = absencepages::button(page, "btnPublishJahr", 3573);
    btnSaveJahr = absencepages::button(page, "btnSaveJahr", 1106);
    btnResetJahr = absencepages::button(page, "btnResetJahr", 1109);
    connect(btnPublishJahr, &QPushButton::clicked, this, [this] { SaveSheet(true); });
    connect(btnSaveJahr, &QPushButton::clicked, this, [this] { SaveSheet(false); });
    connect(btnResetJahr, &QPushButton::clicked, this, [this] {
        // A sheet that was never stored has a name such as "*2025" and nothing to reload, so an
        // empty year is made. Both tests are needed: typing a name sets m_sheetNew for an opened
        // file too, and that one is still to be read again from disk.
        if (m_sheetNew && m_sheetFile.startsWith(u'*'))
            NewSheet(m_sheetYear);
        else
            OpenSheetFile(m_sheetFile);
    });
    btnFeiertage = absencepages::button(page, "btnFeiertage", 3562);
    btnFeiertageUebernehmen = absencepages::button(page, "btnFeiertageUebernehmen", 3563);
    // Stays off until UpdateHolidayTakeOver() finds the holiday window visible and on the sheet's
    // year.
    btnFeiertageUebernehmen->setEnabled(false);
    connect(btnFeiertage, &QPushButton::clicked, this, &AbsenceWindow::btnFeiertageClick);
    connect(btnFeiertageUebernehmen, &QPushButton::clicked, this,
            &AbsenceWindow::btnFeiertageUebernehmenClick);
    buttons->add(close);
    buttons->add(btnFeiertage);
    buttons->add(btnFeiertageUebernehmen);
    buttons->addGap();
    buttons->add(btnPublishJahr);
    buttons->add(btnSaveJahr);
    buttons->add(btnResetJahr);
    left->addWidget(buttons);
    h->addLayout(left, 3);

    auto *right = new QVBoxLayout;
    auto *rw = absencepages::button(page, "btnReadWrite", 3560);
    flbAbwDateien = new QListWidget(page);
    flbAbwDateien->setObjectName(QStringLiteral("flbAbwDateien"));
    edtDatei = new QLineEdit(page);
    edtDatei->setObjectName(QStringLiteral("edtDatei"));
    edtDatei->setReadOnly(true);
    auto *ro = absencepages::button(page, "btnReadOnly", 3561);
    flbAwhDateien = new QListWidget(page);
    flbAwhDateien->setObjectName(QStringLiteral("flbAwhDateien"));
    lblFileInfo = new QLabel(page);
    lblFileInfo->setObjectName(QStringLiteral("lblFileInfo"));
    lblFileInfo->setWordWrap(true);
    connect(rw, &QPushButton::clicked, this, [this] { refreshFileLists(); });
    connect(ro, &QPushButton::clicked, this, [this] { refreshFileLists(); });
    for (QListWidget *l : {flbAbwDateien, flbAwhDateien}) {
        connect(l, &QListWidget::itemClicked, this, [this](QListWidgetItem *it) {
            // A click on the file already open is ignored, as loading it again would throw away
            // changes not yet saved.
            if (it && it->text() != m_sheetFile)
                OpenSheetFile(it->text());
        });
        l->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(l, &QWidget::customContextMenuRequested, this, [this, l](const QPoint &p) {
            QListWidgetItem *it = l->itemAt(p);
            if (!it)
                return;
            QMenu menu(this);
            QAction *d = menu.addAction(::text(1115));
            // exec() gives null when the menu is closed without a choice. text() returns a copy,
            // so the name outlives the item, which goes when DeleteSheetFile() refills the lists.
            if (menu.exec(l->viewport()->mapToGlobal(p)) == d)
                DeleteSheetFile(it->text());
        });
    }
    right->addWidget(rw);
    right->addWidget(flbAbwDateien, 1);
    right->addWidget(edtDatei);
    right->addWidget(ro);
    right->addWidget(flbAwhDateien, 1);
    right->addWidget(lblFileInfo);
    h->addLayout(right, 1);
    return page;
}

// ---- own sheet --------------------------------------------------------------------------

void AbsenceWindow::markSheetChanged(bool on)
{
    // Keeps the flag, the three buttons and the tab's mark in step, so the flag should not be set
    // by itself. The answer for publishing depends on m_sheetYear, m_sheetFile, the name and the
    // list selection, which a caller has to set beforehand.
    m_sheetChanged = on;
    btnSaveJahr->setEnabled(on);
    btnResetJahr->setEnabled(on);
    const bool named = !edtName->text().trimmed().isEmpty();
    // The sheet counts as listed when a file is selected or when its name lacks the leading '*'
    // that NewSheet() gives.
    const bool listed = !flbAbwDateien->selectedItems().isEmpty() ||
                        !flbAwhDateien->selectedItems().isEmpty() || !m_sheetFile.startsWith(u'*');
    // Past years cannot be published. A named sheet "*2025" without changes and with nothing
    // selected stays off; after one painted day it goes on, provided 2025 is not over.
    btnPublishJahr->setEnabled(m_sheetYear >= Today().year() && named && (on || listed));
    pcntAbwesenheiten->setTabText(SheetPage, on ? QStringLiteral("* ") + ::text(3513) : ::text(3513));
}

QString AbsenceWindow::SheetFileName() const
{
    // The name the next save aims at. It can differ from m_sheetFile, the file last loaded or
    // saved, as soon as the name is edited.
    return edtDatei->text();
}

QColor AbsenceWindow::SheetFileColour() const
{
    return m_sheetFileColour;
}

void AbsenceWindow::refreshFileLists()
{
    // Reads the folder anew into both lists. The two masks differ in the ending alone, and the
    // four question marks stand for the year.
    const QDir dir(AbsenceDir());
    for (auto [list, mask] :
         {std::pair{flbAbwDateien, "*_????.abw"}, std::pair{flbAwhDateien, "*_????.awh"}}) {
        const QSignalBlocker block(list);
        list->clear();
        for (const QString &f : dir.entryList(QDir::Files, QDir::Name))
            if (MatchesMask(f, QLatin1String(mask)))
                list->addItem(f);
        // Refilling loses the selection, so the open file is marked again; markSheetChanged()
        // looks at it. The name of a new sheet, "*2025", matches no entry and leaves the lists
        // unselected.
        for (QListWidgetItem *it : list->findItems(m_sheetFile, Qt::MatchExactly))
            it->setSelected(true);
    }
}

QStringList AbsenceWindow::OwnFiles() const
{
    // Answers from the list, hence with the state of the last refreshFileLists(), not of the
    // folder at this moment.
    QStringList out;
    for (int i = 0; i < flbAbwDateien->count(); ++i)
        out << flbAbwDateien->item(i)->text();
    return out;
}

QStringList AbsenceWindow::PublishedFiles() const
{
    QStringList out;
    for (int i = 0; i < flbAwhDateien->count(); ++i)
        out << flbAwhDateien->item(i)->text();
    return out;
}

void AbsenceWindow::showSheet()
{
    // Writes the whole grid into the table. The items are made on the first pass and reused later,
    // so a call after each painted day creates nothing new.
    const QFont base = grdJahr->font();
    QFont bold = base;
    bold.setBold(true);
    for (int r = 0; r < YearGrid::RowCount; ++r)
        for (int c = 0; c < YearGrid::ColCount; ++c) {
            // The grid is addressed by column then row, the table by row then column.
            const YearGrid::Cell &cell = m_sheetGrid.at(c, r);
            QTableWidgetItem *it = grdJahr->item(r, c);
            if (!it) {
                it = new QTableWidgetItem;
                // Enabled but neither selectable nor editable; setItem() below hands the item over
                // to the table, which deletes it.
                it->setFlags(Qt::ItemIsEnabled);
                it->setTextAlignment(Qt::AlignCenter);
                grdJahr->setItem(r, c, it);
            }
            it->setText(cell.text);
            it->setToolTip(cell.hint);
            // An invalid colour means the cell has none of its own. White must be set expressly,
            // since a reused item would otherwise keep its former colour.
            it->setBackground(cell.background.isValid() ? cell.background : QColor(Qt::white));
            it->setFont(r == 0 || c == 0 || cell.bold ? bold : base);
        }
    updateCounts();
}

void AbsenceWindow::updateCounts()
{
    // The count takes the grid along and comes before the sum row is copied again below:
    // showSheet() had copied that row before this call.
    const DayKindCounts counts = CountDayKinds(&m_sheetGrid, m_sheetKinds);
    // CountDayKinds: holiday, working day, other, sick, training, home, trip, day off, vacation.
    static const int order[9] = {0, 8, 7, 6, 5, 4, 3, 2, 1}; // H U F R T S K O -
    // Field 1 (U) takes counts[8], the vacation; field 8 (-) takes counts[1], the working days.
    for (int i = 0; i < 9; ++i)
        m_counts[i]->setText(QString::number(counts[order[i]]));
    for (int c = 1; c <= 12; ++c)
        if (QTableWidgetItem *it = grdJahr->item(YearGrid::SumRow, c))
            it->setText(m_sheetGrid.text(c, YearGrid::SumRow));
}

void AbsenceWindow::NewSheet(int year)
{
    // The year goes first, because SetSheetName() further down builds the file name from it.
    m_sheetYear = year;
    YearGridOptions o = AllKindsShown();
    o[9] = cbxKalenderwoche->isChecked();
    o[10] = cbxTage->isChecked();
    // BuildYearGrid() is handed the kinds, so the plain year has to replace the old one before the
    // grid is built.
    FillPlainDayKinds(m_sheetKinds, year);
    BuildYearGrid(m_sheetGrid, m_sheetKinds, year, o, false, false);
    // The leading '*' marks a sheet without a file: the reset button and markSheetChanged() test
    // for it.
    m_sheetFile = QStringLiteral("*") + QString::number(year);
    m_sheetNew = true;
    // An invalid colour stands for "no file read"; the default palette takes away the green,
    // yellow or red of the sheet before.
    m_sheetFileColour = QColor();
    edtDatei->setPalette(QPalette());
    lblFileInfo->clear();
    // Works out the file name for the new year from the name already typed. With a name present
    // this marks the sheet as changed, so the call that clears the mark must follow it.
    SetSheetName(edtName->text());
    markSheetChanged(false);
    refreshFileLists();
    showSheet();
    UpdateHolidayTakeOver();
}

void AbsenceWindow::SetSheetName(const QString &name)
{
    // While OpenSheetFile() fills the page, the file name and m_sheetNew must stay those of the
    // file.
    if (m_loading)
        return;
    const QString trimmed = name.trimmed();
    // The comparison keeps the cursor in place during typing, as setText() would move it to the
    // end.
    if (edtName->text() != name)
        edtName->setText(name);
    // "Team A" in 2025 becomes "Team_A_2025.abw": blanks turn into underscores before the
    // characters a file name cannot hold are replaced.
    if (!trimmed.isEmpty())
        edtDatei->setText(ReplaceInvalidChars(QString(trimmed).replace(u' ', u'_'), u'_', true) + u'_' +
                          QString::number(m_sheetYear) + QStringLiteral(".abw"));
    else
        edtDatei->setText(QStringLiteral("*_") + QString::number(m_sheetYear) + QStringLiteral(".abw"));
    // The new name may be that of an existing file the sheet was not read from. m_sheetNew makes
    // SaveSheet() ask before overwriting it.
    m_sheetNew = true;
    if (m_stage >= 3)
        markSheetChanged(!trimmed.isEmpty());
}

bool AbsenceWindow::OpenSheetFile(const QString &fileName)
{
    // The year comes from the file name, and a year out of range is refused before anything on the
    // page has changed.
    const int year = AbsenceFileYear(fileName);
    if (year < AbsenceFirstYear || year > AbsenceLastYear) {
        ShowMessage(MessageKind::Information, Format(::text(121), {AbsenceFirstYear, AbsenceLastYear}));
        return false;
    }
    // Shuts SetSheetName() off until the flag is cleared near the end. A return added in between
    // would leave it shut off for good.
    m_loading = true;
    m_sheetYear = year;
    edtDatei->setText(fileName);
    m_sheetFile = fileName;
    YearGridOptions o = AllKindsShown();
    o[9] = cbxKalenderwoche->isChecked();
    o[10] = cbxTage->isChecked();
    FillPlainDayKinds(m_sheetKinds, year);
    BuildYearGrid(m_sheetGrid, m_sheetKinds, year, o, false, false);
    // Kept for the case that no password opens the file: whatever the failed attempts left in the
    // kinds is then replaced by this plain year.
    const DayKindYear plain = m_sheetKinds;
    // The first attempt uses the user's own id and password, the digest being made for the file's
    // year. Success is shown in green and makes the sheet one that SaveSheet() may overwrite
    // without asking.
    AbsenceReadResult r = ReadAbsenceFile(&m_sheetGrid, year, fileName, m_sheetKinds, userId(),
                                          AbsencePasswordDigest(publishPassword(), year), userId());
    QColor colour;
    if (r.ok()) {
        m_sheetNew = false;
        colour = Green;
    } else {
        m_sheetNew = true;
        colour = Red;
        // The year is replaced by '*' to find the colleague's import entry: "Team_A_2025.abw"
        // loses its last eight characters and becomes "Team_A_*.abw".
        const QString pattern = fileName.left(fileName.size() - 8) + u'*' + fileName.right(4);
        for (const ListViewItem &it : m_import.items) {
            if (it.caption != pattern)
                continue;
            // The entry's password is stored sealed and is opened for this attempt.
            const QString pw = m_secrets.Open(ImportSub(it, import::Password));
            r = ReadAbsenceFile(&m_sheetGrid, year, fileName, m_sheetKinds, ImportSub(it, import::UserId),
                                AbsencePasswordDigest(pw, year), userId());
            // Here it is enough that months were taken. The first entry that yields some ends the
            // search with yellow, and m_sheetNew stays set, so saving over the file asks first.
            if (r.monthsTaken) {
                colour = Yellow;
                break;
            }
        }
    }
    if (colour == Red)
        m_sheetKinds = plain;
    m_sheetFileColour = colour;
    QPalette p = edtDatei->palette();
    p.setColor(QPalette::Base, colour);
    edtDatei->setPalette(p);
    // The name falls back to the staff number and then to the file name without its last nine
    // characters: "Team_A_2025.abw" gives "Team A".
    QString name = r.person.name;
    if (name.isEmpty())
        name = r.person.staffNumber;
    if (name.isEmpty())
        name = fileName.left(fileName.size() - 9).replace(u'_', u' ');
    edtName->setText(name);
    lblFileInfo->setText(r.person.name + u'\n' + ::text(3558) + u' ' + r.person.staffNumber + u'\n' +
                         ::text(3557) + u' ' + r.person.stamp + QStringLiteral("\nUser: ") + r.person.pcUser +
                         QStringLiteral("\nID=") + r.person.userId);
    m_loading = false;
    // The loaded state is the unchanged one. The lists follow, because they select m_sheetFile,
    // and then the table with its counters.
    markSheetChanged(false);
    refreshFileLists();
    showSheet();
    UpdateHolidayTakeOver();
    // Yellow counts as opened too; false means that neither the user's own password nor an import
    // entry could read the file.
    return colour != Red;
}

// A day of the sheet's year: the kinds say so, not the colours (a kind may be shown in any
// colour the user chose, silver included).
bool AbsenceWindow::isSheetDay(int col, int row) const
{
    // The range is tested before the array is touched. Cells without a day carry a null kind, so
    // this one test keeps edits off them and off the headings.
    return col >= 1 && col <= 12 && row >= 1 && row <= 37 && !m_sheetKinds[col][row].isNull();
}

void AbsenceWindow::SetDayKind(int col, int row, QChar kind)
{
    // Changes kind and colour together, so the grid need not be coloured anew for one day. The
    // letter itself is not checked: PaintDay() and DropKind() test it first, and the popup menu
    // offers fixed letters.
    if (!isSheetDay(col, row))
        return;
    m_sheetKinds[col][row] = kind;
    m_sheetGrid.at(col, row).background = DayKindColor(kind);
    showSheet();
    markSheetChanged(true);
}

void AbsenceWindow::ClearDayKind(int col, int row)
{
    if (col < 1 || col > 12 || row < 1 || row > 37 || m_sheetKinds[col][row].isNull())
        return;
    // ResetDayKind() gets both the grid and the kinds, so no colour is set here as in
    // SetDayKind().
    ResetDayKind(m_sheetGrid, m_sheetKinds, col, row);
    showSheet();
    markSheetChanged(true);
}

void AbsenceWindow::PaintDay(int col, int row, QChar paintKind)
{
    // The paint kind is null when the button went down outside a day; pulling on from there
    // changes nothing.
    if (paintKind.isNull() || col < 1 || col > 12 || row < 1 || row > 37 || m_sheetKinds[col][row].isNull())
        return;
    // A kind without a flag index is not one to set, so pulling from such a day clears the days it
    // passes.
    if (KindFlagIndex(paintKind) > 0)
        SetDayKind(col, row, paintKind);
    else
        ClearDayKind(col, row);
}

bool AbsenceWindow::eventFilter(QObject *o, QEvent *e)
{
    for (QLineEdit *field : m_counts)
        if (field && o == field) {
            if (e->type() == QEvent::MouseButtonPress) {
                auto *me = static_cast<QMouseEvent *>(e);
                // A left press arms the drag and another button disarms it; the field is
                // remembered so that moves over a different field do not start it.
                m_dragField = me->button() == Qt::LeftButton ? field : nullptr;
                m_dragStart = me->position().toPoint();
            } else if (e->type() == QEvent::MouseMove && m_dragField == field) {
                auto *me = static_cast<QMouseEvent *>(e);
                // With a start distance of 10, a move of 6 right and 5 down (11) starts the drag,
                // while a small slip during a click does not.
                if ((me->buttons() & Qt::LeftButton) &&
                    (me->position().toPoint() - m_dragStart).manhattanLength() >=
                        QApplication::startDragDistance()) {
                    // Disarmed before exec(), which blocks in its own event loop until the drop;
                    // the field need not see the release that would otherwise disarm it.
                    m_dragField = nullptr;
                    const QString kind = field->property("kind").toString();
                    auto *drag = new QDrag(field);
                    auto *mime = new QMimeData;
                    // The own format carries the letter as a single byte, the form
                    // sheetDragEvent() insists on. The plain text serves other targets.
                    mime->setData(QLatin1String(DayKindMime), kind.toLatin1());
                    mime->setText(kind);
                    drag->setMimeData(mime);
                    drag->exec(Qt::CopyAction);
                    return true;
                }
            } else if (e->type() == QEvent::MouseButtonRelease) {
                m_dragField = nullptr;
            }
            return QWidget::eventFilter(o, e);
        }
    // Drag events go first and end here, so the table's own drop handling does not get to refuse
    // them.
    if (grdJahr && o == grdJahr->viewport() && sheetDragEvent(e))
        return true;
    if (grdJahr && o == grdJahr->viewport()) {
        if (e->type() == QEvent::MouseButtonPress) {
            auto *me = static_cast<QMouseEvent *>(e);
            const QModelIndex i = grdJahr->indexAt(me->pos());
            if (me->button() == Qt::LeftButton && i.isValid()) {
                m_painting = true;
                const int c = i.column(), r = i.row();
                // The pressed day lends its kind to the pull; a heading or an empty cell lends
                // null, which PaintDay() ignores.
                m_paintKind = c >= 1 && c <= 12 && r >= 1 && r <= 37 ? m_sheetKinds[c][r] : QChar();
            }
        } else if (e->type() == QEvent::MouseButtonRelease) {
            m_painting = false;
        }
    }
    return QWidget::eventFilter(o, e);
}

bool AbsenceWindow::DropKind(int col, int row, QChar kind)
{
    if (!isSheetDay(col, row))
        return false;
    // '-' is tested before the flag index because it means clearing the day, not an unknown
    // letter. The result tells whether the drop was taken.
    if (kind == u'-') {
        ClearDayKind(col, row);
        return true;
    }
    if (KindFlagIndex(kind) == 0)
        return false;
    SetDayKind(col, row, kind);
    return true;
}

void AbsenceWindow::DropOverview(int year, const DayKindYear &kinds, const YearGrid &grid)
{
    if (year != m_sheetYear) {
        // A first drop of another year only starts a sheet of that year; a second takes it.
        NewSheet(year);
        return;
    }
    for (int m = 1; m <= 12; ++m)
        for (int s = 1; s <= 37; ++s) {
            // A cell must be a day in the sheet and in the overview alike; a null on either side
            // leaves the sheet's cell as it is.
            if (m_sheetKinds[m][s].isNull() || kinds[m][s].isNull())
                continue;
            m_sheetKinds[m][s] = kinds[m][s];
            // The hint travels with the kind, otherwise the tooltip would still describe the day
            // as it was before the drop.
            m_sheetGrid.at(m, s).hint = grid.at(m, s).hint;
        }
    // The colours follow the kinds: the protocol may hide some kinds, the sheet shows all.
    ColorYearGrid(m_sheetGrid, m_sheetKinds, AllKindsShown());
    showSheet();
    markSheetChanged(true);
}

// Kind fields (of this sheet or of the protocol) and the protocol's year overview dropped
// on the sheet.
bool AbsenceWindow::sheetDragEvent(QEvent *e)
{
    if (e->type() != QEvent::DragEnter && e->type() != QEvent::DragMove && e->type() != QEvent::Drop)
        return false;
    // The enter and move events derive from QDropEvent, so one cast serves the three types let
    // through above.
    auto *d = static_cast<QDropEvent *>(e);
    const QMimeData *mime = d->mimeData();
    const QModelIndex i = grdJahr->indexAt(d->position().toPoint());
    // Off the grid both become -1, which isSheetDay() turns down.
    const int col = i.isValid() ? i.column() : -1, row = i.isValid() ? i.row() : -1;
    bool accept = false;
    if (mime && mime->hasFormat(QLatin1String(YearGridMime))) {
        // The drag carries just the year; the kinds are fetched from the protocol window. If that
        // window shows another year by now, or the text is no number and gives 0, the drop is
        // refused.
        const int year = QString::fromLatin1(mime->data(QLatin1String(YearGridMime))).toInt();
        const LoadedYearKinds overview =
            protocolWindow ? protocolWindow->OverviewYearKinds() : LoadedYearKinds{};
        accept = overview.kinds && overview.year == year && year > 0;
        if (accept && e->type() == QEvent::Drop)
            DropOverview(year, *overview.kinds, protocolWindow->Overview()->Grid);
    } else if (mime && mime->hasFormat(QLatin1String(DayKindMime))) {
        // Exactly one byte is expected. Anything longer or empty becomes a null character instead
        // of being cut down to a first letter.
        const QByteArray k = mime->data(QLatin1String(DayKindMime));
        const QChar kind = k.size() == 1 ? QChar(QLatin1Char(k.at(0))) : QChar();
        accept = (kind == u'-' || KindFlagIndex(kind) > 0) && isSheetDay(col, row);
        if (accept && e->type() == QEvent::Drop)
            DropKind(col, row, kind);
    }
    // A drag enters at the grid's edge, often not on a day: what it carries decides there.
    if (e->type() == QEvent::DragEnter && mime &&
        (mime->hasFormat(QLatin1String(DayKindMime)) || mime->hasFormat(QLatin1String(YearGridMime))))
        accept = true;
    if (accept)
        d->acceptProposedAction();
    else
        d->ignore();
    // Handled either way: the table must not see a refused drag either.
    return true;
}

void AbsenceWindow::btnFeiertageClick()
{
    HolidayWindow *h = ShowHolidayWindow();
    if (!h)
        return;
    h->SelectPage(h->tabFeiertage);
    // Outside the field's range setValue() would settle on the nearest limit and show a year that
    // is not the sheet's, so the holiday window then keeps its own.
    if (m_sheetYear >= h->spnYear->minimum() && m_sheetYear <= h->spnYear->maximum())
        h->spnYear->setValue(m_sheetYear);
    UpdateHolidayTakeOver();
}

void AbsenceWindow::UpdateHolidayTakeOver()
{
    // The button may not exist yet when this is called, hence the test. The sheet's year counts as
    // well as the window, so loading a sheet has to call this too.
    if (btnFeiertageUebernehmen)
        btnFeiertageUebernehmen->setEnabled(holidayWindow && holidayWindow->isVisible() &&
                                            holidayWindow->Year() == m_sheetYear);
}

bool AbsenceWindow::btnFeiertageUebernehmenClick()
{
    // Tested again at the click, since the holiday window may have been closed or turned to
    // another year after the button was enabled.
    if (!holidayWindow || !holidayWindow->isVisible() || holidayWindow->Year() != m_sheetYear) {
        btnFeiertageUebernehmen->setEnabled(false);
        QApplication::beep();
        return false;
    }
    // An adapter that lets the holiday window write into the sheet's grid; the kinds are passed
    // beside it so that both change in one go.
    YearGridHolidayCells cells(m_sheetGrid);
    holidayWindow->TakeHolidaysIntoGrid(&cells, m_sheetKinds, m_sheetYear);
    showSheet();
    markSheetChanged(true);
    return true;
}

void AbsenceWindow::sheetPopup(const QPoint &pos)
{
    const QModelIndex i = grdJahr->indexAt(pos);
    const int col = i.column(), row = i.row();
    if (!i.isValid() || col < 1 || col > 12 || row < 1 || row > 37 || m_sheetKinds[col][row].isNull())
        return;
    m_clickedCol = col;
    m_clickedRow = row;
    QMenu menu(this);
    // The order has to match the texts from 3501 on: k = 2 shows text 3503 and sets 'F'.
    static const char16_t kinds[8] = {u'H', u'U', u'F', u'R', u'T', u'S', u'K', u'O'};
    for (int k = 0; k < 8; ++k) {
        QAction *a = menu.addAction(::text(3501 + k));
        a->setCheckable(true);
        a->setChecked(m_sheetKinds[col][row] == QChar(kinds[k]));
        a->setData(QChar(kinds[k]));
    }
    QAction *chosen = menu.exec(grdJahr->viewport()->mapToGlobal(pos));
    if (!chosen)
        return;
    // Qt toggles a checkable entry before exec() returns. Choosing 'U' on a 'U' day therefore
    // arrives unchecked and clears the day, while choosing 'K' there arrives checked and sets it.
    if (!chosen->isChecked())
        ClearDayKind(col, row);
    else
        SetDayKind(col, row, chosen->data().toChar());
}

bool AbsenceWindow::SaveSheet(bool publish)
{
    if (edtName->text().trimmed().isEmpty()) {
        ShowMessage(MessageKind::Error, ::text(120));
        if (CurrentPage() == SheetPage)
            edtName->setFocus();
        return false;
    }
    QString target = edtDatei->text();
    const bool changed = m_sheetChanged;
    // An unchanged sheet keeps its file name, ending included, and is written with writeMode off.
    if (changed) {
        // Changes to a published file go into an own file. As the sheet was not read from that
        // one, m_sheetNew makes the question about overwriting appear.
        if (m_sheetFile.endsWith(QLatin1String(".awh")))
            m_sheetNew = true;
        // "Team_A_2025.awh" becomes "Team_A_2025.abw"; a name already ending in .abw stays the
        // same.
        target = target.left(target.size() - 4) + QStringLiteral(".abw");
        if (m_sheetNew && QFileInfo::exists(AbsenceDir() + target) &&
            !AskYesNo(Format(::text(109), {target})))
            return false;
    }
    const int year = m_sheetYear ? m_sheetYear : Today().year();
    if (year < AbsenceFirstYear || year > AbsenceLastYear) {
        ShowMessage(MessageKind::Information, Format(::text(106), {AbsenceFirstYear, AbsenceLastYear}));
        return false;
    }
    AbsenceWriteRequest r;
    r.fileName = target;
    r.year = year;
    r.password = publishPassword();
    r.person.userId = userId();
    r.person.pcUser = UserSection;
    r.person.name = edtName->text().trimmed();
    r.writeMode = changed;
    // A failed write returns before any state is touched, so the sheet remains marked as changed
    // and can be saved again.
    if (!WriteAbsenceFile(m_sheetGrid, m_sheetKinds, r, FromQDateTime(QDateTime::currentDateTime())))
        return false;
    if (publish) {
        const PublishFolders folders = PublishFoldersFromOptions();
        // A past year is saved but not sent out. The callback may come after the window is gone:
        // the guard is then null, and it is tested before any member is used.
        if (year >= Today().year())
            StartPublishing(target, folders, [this, guard = QPointer<AbsenceWindow>(this)](bool all) {
                if (guard && all)
                    markSheetChanged(false);
            });
    }
    // From here the page looks as if the saved file had just been opened with the user's own
    // password: green, not new, unchanged.
    m_sheetFile = target;
    m_sheetNew = false;
    m_sheetSaved = true;
    m_sheetFileColour = Green;
    QPalette p = edtDatei->palette();
    p.setColor(QPalette::Base, Green);
    edtDatei->setPalette(p);
    edtDatei->setText(target);
    markSheetChanged(false);
    refreshFileLists();
    ListAbsenceFiles();
    return true;
}

bool AbsenceWindow::DeleteSheetFile(const QString &fileName)
{
    // The name is appended to the absence folder, so one with a slash, or one that is no absence
    // file name, is turned away first.
    if (!IsAbsenceFileName(fileName) || fileName.contains(u'/'))
        return false;
    if (!DeleteToRecycleBin(AbsenceDir() + fileName)) {
        ShowMessage(MessageKind::Error, Format(::text(8206), {fileName}));
        return false;
    }
    refreshFileLists();
    // The page goes to an empty sheet of the calendar's first year, whichever sheet was open.
    NewSheet(m_team.FirstYear());
    const PublishFolders folders = PublishFoldersFromOptions();
    // A thread is worth starting when there is somewhere to delete: a folder in use, or FTP with
    // publishing on.
    if (!folders.inUse().isEmpty() || (folders.publishAbsence && folders.ftp)) {
        auto *t = new TDeletePublishedFiles(fileName, QStringLiteral("Abwesenheiten"), folders);
        // Captures nothing of the window, so it may run after the window has closed. The cast
        // holds because the callback is set on this very thread object.
        t->OnDone = [](TFileThread *th) {
            auto *done = static_cast<TDeletePublishedFiles *>(th);
            AbsenceDeleteDone(*done);
            // The copies on the FTP servers go once the folders are done.
            if (done->Folders.publishAbsence && done->Folders.ftp && AbsenceFtp.withdraw)
                AbsenceFtp.withdraw(done->FileName);
        };
        t->startWork(QThread::NormalPriority);
    }
    return true;
}
