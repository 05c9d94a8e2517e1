/*
 * Shows and edits absence calendars in one window with four pages: a team grid over two years, the
 * list of files that feeds it, a year sheet edited day by day, and an export to a workbook. The
 * checked entries of the import list decide which people the grid has; their files are read from
 * the absence folder into the team calendar, from which the grid's model paints directly. The
 * sheet keeps one kind per day beside a drawn grid, and colours and counts follow from the kinds.
 * Flags for unsaved changes drive the save buttons, the star on a tab and the question on closing.
 * Newer files are fetched in the background by one shared refresh object, which calls back into
 * the window when they arrive.
 */
#include "protocol/Abwesenheiten.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QDrag>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/FileCopy.h"
#include "foundation/FormStorage.h"
#include "foundation/Format.h"
#include "foundation/MessageSink.h"
#include "foundation/MyMd5.h"
#include "foundation/NamedWidget.h"
#include "foundation/ProgramStart.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "foundation/Var_und_Const.h"
#include "foundation/Var_und_Const_Common.h"
#include "foundation/WindowFrame.h"
#include "protocol/AbsencePublish.h"
#include "protocol/AbsenceRefresh.h"
#include "protocol/HtmlPage.h"
#include "protocol/MonthStore.h"
#include "protocol/Protokoll.h"
#include "protocol/Quotierung.h"
#include "protocol/TeamWorkbook.h"
#include "protocol/YearMarking.h"
#include "settings/Optionen.h"
#include "tools/SwitcherEntry.h"

namespace
{

// The notes behind these two values have blue first: $0888FF reads as blue 08, green 88, red FF.
const QColor SelectedHeading = QColor::fromRgb(0xFF, 0x88, 0x08); // $0888FF
const QColor SelectedCell = QColor::fromRgb(0x80, 0x00, 0x80);    // $800080
// The import list's column widths when none are stored, in data column order (the
// reserved column included).
constexpr int ImportColumnDefaults[8] = {130, 80, 70, 100, 60, 120, 100, 60};

// The tag is the number of the button's text, taken up by TranslateForm. A tag of 0 is for buttons
// whose caption is fixed, like "FTP", or set by hand, like the two year buttons in ReloadTexts.
QPushButton *button(QWidget *parent, const char *name, int tag, const QString &caption = QString())
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    if (tag)
        setTag(b, tag);
    return b;
}

// Returns an invalid colour for a working day, so callers test isValid() and fall through to their
// next choice. Qt counts Monday as 1, which makes 6 Saturday and 7 Sunday; an invalid date gives 0
// and so no colour.
QColor weekendColour(const QDate &d)
{
    if (d.dayOfWeek() == 6)
        return DayKindColors[1];
    if (d.dayOfWeek() == 7)
        return DayKindColors[2];
    return QColor();
}

// Newer colleague files from the publish folders that are in use, fetched by the refresh
// chain's worker: a slow or unreachable network folder never holds up the window, which
// shows what it has and fills in when files arrive.
void fetchFromPublishFolders()
{
    AbsenceFileRefresh().RefreshAbsenceFiles(false);
}

} // namespace

// ---- team grid model -------------------------------------------------------------------

int TeamGridModel::rowCount(const QModelIndex &parent) const
{
    // The calendar's rows before OwnRow are headings and appear in the horizontal header, so model
    // row 0 is the calendar's OwnRow. A valid parent has no rows because a table cell has no
    // children.
    return parent.isValid() ? 0 : m_team.RowCount() - TeamCalendar::OwnRow;
}

int TeamGridModel::columnCount(const QModelIndex &parent) const
{
    // Calendar column 0 holds the row labels, which the vertical header shows. Model column 0 is
    // therefore calendar column 1, and that offset of one returns wherever view and calendar meet.
    return parent.isValid() ? 0 : m_team.ColumnCount() - 1;
}

// Letter and colours are worked out from the calendar at each call and nothing is cached. After a
// change to the calendar or the selection it is enough to call changed(), or reset() when rows
// come or go.
QVariant TeamGridModel::data(const QModelIndex &index, int role) const
{
    const int col = index.column() + 1, row = index.row() + TeamCalendar::OwnRow;
    const QString letter = m_team.Letter(col, row);
    switch (role) {
    case Qt::DisplayRole:
        return letter;
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    // The first match wins: selection, the letter's own colour, today, weekend, white. A vacation
    // in today's column thus shows the vacation colour, while a selected row crossing today's
    // column keeps today's colour, so today stays visible inside the selection.
    case Qt::BackgroundRole: {
        if (col == selectedCol || row == selectedRow)
            return col == todayCol ? DayKindColors[3] : SelectedCell;
        if (const QColor c = TeamLetterColour(letter); c.isValid())
            return c;
        if (col == todayCol)
            return DayKindColors[3];
        if (const QColor c = weekendColour(m_team.DateOf(col)); c.isValid())
            return c;
        return QColor(Qt::white);
    }
    case Qt::ForegroundRole:
        // White text belongs to the dark selection colour. Today's column is left out because its
        // background is not the selection colour even where it is selected.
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
        const int row = section + TeamCalendar::OwnRow;
        if (role == Qt::DisplayRole)
            return m_team.Label(row);
        if (role == Qt::BackgroundRole && row == selectedRow)
            return SelectedHeading;
        return QVariant();
    }
    // A column heading joins the calendar's heading rows with line breaks into one header section,
    // and the corner label of buildTeamTab does the same with their names, so both must use the
    // same rows in the same order.
    const int col = section + 1;
    if (role == Qt::DisplayRole) {
        QStringList lines;
        for (int r = 0; r < TeamCalendar::HeadingRows; ++r)
            lines << m_team.Text(col, r);
        return lines.join(u'\n');
    }
    if (role == Qt::ToolTipRole)
        return FormatDateTime(DateFormat, FromQDate(m_team.DateOf(col)));
    if (role == Qt::BackgroundRole) {
        if (col == selectedCol)
            return SelectedHeading;
        if (col == todayCol)
            return DayKindColors[3];
        if (const QColor c = weekendColour(m_team.DateOf(col)); c.isValid())
            return c;
    }
    return QVariant();
}

// Nothing changes between the two calls, since callers alter the calendar themselves. The reset
// makes the view read the row and column counts anew and, through modelReset, places the corner
// label again.
void TeamGridModel::reset()
{
    beginResetModel();
    endResetModel();
}

// For new contents in an unchanged shape, such as a moved selection or other letters. The headers
// are announced too because their colours depend on the selection and on today's column.
void TeamGridModel::changed()
{
    // Without rows or columns the last index would be invalid, so the cell signal is left out
    // then.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    emit headerDataChanged(Qt::Vertical, 0, std::max(0, rowCount() - 1));
}

// ---- naming dialog ------------------------------------------------------------------------

TfrmImportAwh::TfrmImportAwh(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmImportAwh"));
    // Holds for a dialog that is simply closed; EditImportEntry switches it off because it reads
    // the fields after exec() has returned.
    setAttribute(Qt::WA_DeleteOnClose);
    new TWindowFrame(this, QStringLiteral("ImportAwh"), QSize(410, 290));
    setTag(this, 3670);
    new TSwitcherEntry(this);
    auto *form = new QGridLayout(this);
    auto edit = [this](const char *name, int maxLength, bool readOnly) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(readOnly);
        if (maxLength)
            e->setMaxLength(maxLength);
        return e;
    };
    edtDateien = edit("edtDateien", 0, true);
    edtPcUser = edit("edtPcUser", 0, true);
    edtName = edit("edtName", 0, true);
    edtPnr = edit("edtPnr", 0, true);
    // The limit of 32 is the same as the left(32) wherever a text is copied into this field, so a
    // long file name is cut rather than refused.
    edtAnzeige = edit("edtAnzeige", 32, false);
    edtPcId = edit("edtPcId", 36, false);
    edtPasswort = edit("edtPasswort", 32, false);
    edtPasswort->setEchoMode(QLineEdit::Password);
    // A hidden check box serves as the "something was changed" flag. EditImportEntry takes the
    // fields over only if it is ticked, so OK without a change leaves the entry as it was.
    cbxChange = new QCheckBox(this);
    cbxChange->setObjectName(QStringLiteral("cbxChange"));
    cbxChange->hide();
    int row = 0;
    auto add = [&](int tag, QLineEdit *e, QWidget *extra = nullptr) {
        QLabel *l = TaggedLabel(this, tag);
        l->setBuddy(e);
        form->addWidget(l, row, 0);
        form->addWidget(e, row, 1);
        if (extra)
            form->addWidget(extra, row, 2);
        ++row;
    };
    add(3671, edtDateien);
    // Sources, tags and buttons run in parallel. For i = 1 the button is btnUebernehmen2 with text
    // 3682; it stands beside edtName, whose label is 3673, and copies that field into the display
    // name.
    QLineEdit *sources[3] = {edtPcUser, edtName, edtPnr};
    const int tags[3] = {3672, 3673, 3674};
    for (int i = 0; i < 3; ++i) {
        btnUebernehmen[i] = button(this,
                                   i == 0   ? "btnUebernehmen1"
                                   : i == 1 ? "btnUebernehmen2"
                                            : "btnUebernehmen3",
                                   3681 + i);
        QLineEdit *src = sources[i];
        connect(btnUebernehmen[i], &QPushButton::clicked, this, [this, src] {
            // An empty source is ignored, otherwise the click would wipe a display name already
            // typed.
            if (!src->text().isEmpty())
                edtAnzeige->setText(src->text().left(32));
        });
        add(tags[i], src, btnUebernehmen[i]);
    }
    add(3676, edtAnzeige);
    add(3677, edtPcId);
    add(3678, edtPasswort);
    auto *buttons = new QHBoxLayout;
    auto *ok = button(this, "btnOK", 1101);
    auto *cancel = btnAbbrechen = button(this, "btnAbbrechen", 1102);
    ok->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    form->addLayout(buttons, row, 0, 1, 3);
    // The default name is filled in before accept(), so an empty display name cannot leave the
    // dialog while one of the other fields has a text.
    connect(ok, &QPushButton::clicked, this, [this] {
        FillDefaultName();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // textChanged also fires for texts set by code, hence the m_tracking test: what is filled in
    // before StartTracking() must not count as a change by the user.
    for (QLineEdit *e : {edtDateien, edtPcUser, edtName, edtPnr, edtAnzeige, edtPcId, edtPasswort})
        connect(e, &QLineEdit::textChanged, this, [this] {
            if (m_tracking)
                cbxChange->setChecked(true);
        });
    edtAnzeige->installEventFilter(this);
    edtPcId->installEventFilter(this);
    TranslateForm(this);
}

// Takes the first text that is not empty, in the order name, staff number, PC user, file. With no
// name and the staff number 4711 the display name becomes "4711". Once tracking is on, filling it
// counts as a change like typing does.
void TfrmImportAwh::FillDefaultName()
{
    if (!edtAnzeige->text().isEmpty())
        return;
    for (QLineEdit *e : {edtName, edtPnr, edtPcUser, edtDateien})
        if (!e->text().isEmpty()) {
            edtAnzeige->setText(e->text().left(32));
            return;
        }
}

// To be called after the fields have been loaded. It clears the tick and from then on lets any
// change of text set it.
void TfrmImportAwh::StartTracking()
{
    cbxChange->setChecked(false);
    m_tracking = true;
}

void TfrmImportAwh::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Allows the pointer to be placed once for this showing. The buttons are set here and not in
    // the constructor because their source fields are filled between the two.
    m_pointerPlaced = false;
    for (int i = 0; i < 3; ++i) {
        QLineEdit *src = i == 0 ? edtPcUser : i == 1 ? edtName : edtPnr;
        btnUebernehmen[i]->setEnabled(!src->text().isEmpty());
    }
    // Giving the field the focus runs the event filter, which suggests a name if there is none and
    // selects it.
    edtAnzeige->setFocus();
}

void TfrmImportAwh::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    // The pointer rests on "Abbrechen", so a hasty click changes nothing.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !Terminating && !m_pointerPlaced) {
        // Remembered so that coming back from another window does not pull the pointer away a
        // second time.
        m_pointerPlaced = true;
        QCursor::setPos(btnAbbrechen->mapToGlobal(btnAbbrechen->rect().center()));
    }
}

// Watches the display name and the PC ID: entering or leaving either one fills an empty display
// name. Selecting the text on entry lets typing replace the suggestion. The event itself goes on
// to the field as usual.
bool TfrmImportAwh::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
        FillDefaultName();
        if (o == edtAnzeige && e->type() == QEvent::FocusIn)
            edtAnzeige->selectAll();
    }
    return QDialog::eventFilter(o, e);
}

// ---- the window ---------------------------------------------------------------------------

TfrmAbwesenheiten::TfrmAbwesenheiten(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmAbwesenheiten"));
    setAttribute(Qt::WA_DeleteOnClose);
    new TWindowFrame(this, QStringLiteral("Abwesenheiten"), QSize(900, 560));
    setTag(this, 3500);
    new TSwitcherEntry(this);
    // Passwords in the import list are kept sealed. This object, set up from the user ID, opens
    // them when a file is read and seals them again after editing.
    m_secrets = ImportSecrets(CharSum(userId()));
    m_import = EmptyImportList();
    // The handlers ask and open files through these function members instead of calling the
    // dialogs themselves. closeEvent skips its question if AskUnsaved is empty; the others are
    // called without a test and must be set.
    AskYesNo = [this](const QString &q) {
        return QMessageBox::question(this, windowTitle(), q, QMessageBox::Yes | QMessageBox::No) ==
               QMessageBox::Yes;
    };
    AskUnsaved = [this] { return AskUnsavedChanges(this, windowTitle(), ::text(3590)); };
    AskWorkbookName = [this] {
        return QFileDialog::getSaveFileName(this, ::text(3580), QString(), QStringLiteral("*.xlsx"));
    };
    OpenFile = [](const QString &file) { return RunProgram(file, {}, QString(), false); };

    QString dir = UserDir + QStringLiteral("Abwesenheit");
    EnsureDirectory(dir, false);
    // The calendar comes before the model and the pages, since the model, the corner label and the
    // period label read its years, rows and columns.
    m_team.Build(Today().year());
    m_model = new TeamGridModel(m_team, this);

    auto *v = new QVBoxLayout(this);
    pcntAbwesenheiten = new QTabWidget(this);
    pcntAbwesenheiten->setObjectName(QStringLiteral("pcntAbwesenheiten"));
    v->addWidget(pcntAbwesenheiten);
    // The order of the pages is fixed: TeamPage, ImportPage and SheetPage are used as tab indexes,
    // F5 to F8 count through them, and the tab texts are 3511 plus the index.
    pcntAbwesenheiten->addTab(buildTeamTab(), QString());
    pcntAbwesenheiten->addTab(buildImportTab(), QString());
    pcntAbwesenheiten->addTab(buildSheetTab(), QString());
    pcntAbwesenheiten->addTab(buildWorkbookTab(), QString());
    for (int i = 0; i < 4; ++i)
        setTag(pcntAbwesenheiten->widget(i), 3511 + i);
    // A saved sheet may have changed what the team grid shows, so the grid is read again on the
    // next visit to its page. The flag is cleared first to do that once per save. The sheet page
    // lists its folder anew on each visit because files may have arrived meanwhile.
    connect(pcntAbwesenheiten, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == TeamPage && m_sheetSaved) {
            m_sheetSaved = false;
            btnUpdateClick();
        }
        if (page == SheetPage)
            refreshFileLists();
    });

    // Each entry names an object and one of its properties, "object.property", for the form
    // storage to save and restore. Renaming a widget in the builders without changing it here
    // would lose its stored value.
    QStringList stored{QStringLiteral("cbxKalenderwoche.Checked"),    QStringLiteral("cbxTage.Checked"),
                       QStringLiteral("edtStartDatum.Value"),         QStringLiteral("edtEndDatum.Value"),
                       QStringLiteral("fnmNeueExcel.Text"),           QStringLiteral("edtNeueTabelle.Text"),
                       QStringLiteral("cbxNeueExcelAnzeigen.Checked")};
    // The widths of a tree's columns are no properties of their own, so small helper objects carry
    // them in "Value". Column 0 is stored as Col0Width.Value. The reserved column has one as well,
    // which keeps the numbering equal to the data columns.
    for (int c = 0; c < 8; ++c) {
        m_colWidths[c] = new QObject(this);
        m_colWidths[c]->setObjectName(QStringLiteral("Col%1Width").arg(c));
        m_colWidths[c]->setProperty("Value", double(ImportColumnDefaults[c]));
        stored << QStringLiteral("Col%1Width.Value").arg(c);
    }
    m_storage = new TFormStorage(this, QStringLiteral("FormStorageAbwesend"), QStringLiteral("Abwesenheiten"),
                                 stored);
    m_storage->StorePosition = false;
    // Restoring comes before NewSheet, which reads the two label check boxes, and before the
    // column widths are applied from the helper objects.
    RestoreFormStorageFromIni(m_storage, QString());
    applyImportColumnWidths();
    // m_stage follows the window's life: 2 pages built, 3 ready, 9 shown once, 16 closing, 20
    // being destroyed. SetSheetName reports changes from 3 on, the import list's check boxes act
    // from 4 and painting with the mouse from 9, so setting up does not look like the user's work.
    m_stage = 2;
    NewSheet(m_team.FirstYear());
    ReloadTexts();
    m_stage = 3;
}

TfrmAbwesenheiten::~TfrmAbwesenheiten()
{
    m_stage = 20;
    // The grid's model and its corner label read the team calendar, which goes before the
    // window closes and its headers are laid out a last time.
    if (grdAbwesenheiten) {
        // The signals are cut first because taking the model away can lay out the headers again
        // and would then call placeCorner on a calendar that is going.
        for (QHeaderView *h : {grdAbwesenheiten->verticalHeader(), grdAbwesenheiten->horizontalHeader()})
            QObject::disconnect(h, &QHeaderView::geometriesChanged, nullptr, nullptr);
        grdAbwesenheiten->setModel(nullptr);
    }
}

// Empty while there is no options window, and the same goes for the publish password below. Both
// are asked for anew at each use, so a change in the options counts from the next read or save.
QString TfrmAbwesenheiten::userId() const
{
    return frmOptionen ? frmOptionen->GetUserId() : QString();
}

QString TfrmAbwesenheiten::publishPassword() const
{
    return frmOptionen ? frmOptionen->GetPublishPassword() : QString();
}

QWidget *TfrmAbwesenheiten::buildTeamTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tabAbwesenheiten"));
    auto *v = new QVBoxLayout(page);
    auto *nav = new QHBoxLayout;
    // One row per navigation button. A null caption means a translated one, and hint is the text
    // number of the tooltip, 0 for none. The steps may lead outside the calendar, as SelectColumn
    // limits the result.
    struct Nav {
        const char *name;
        const char *caption;
        int hint;
        std::function<void()> run;
    };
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
        // Just btnHeute lacks a fixed caption and gets text 3520; the arrow buttons pass tag 0 and
        // keep their arrows.
        QPushButton *b =
            button(page, n.name, n.caption ? 0 : 3520, n.caption ? QLatin1String(n.caption) : QString());
        // Only the number is stored here. ReloadTexts turns it into a tooltip, so the tooltip
        // follows a change of language.
        if (n.hint)
            b->setProperty("hintId", n.hint);
        connect(b, &QPushButton::clicked, this, n.run);
        nav->addWidget(b);
    }
    btnUpdate = button(page, "btnUpdate", 1128);
    connect(btnUpdate, &QPushButton::clicked, this, &TfrmAbwesenheiten::btnUpdateClick);
    nav->addWidget(btnUpdate);
    btnFtp = button(page, "btnFtp", 0, QStringLiteral("FTP"));
    // The FTP part hooks itself in through AbsenceFtp.show; as long as that is empty a click does
    // nothing.
    connect(btnFtp, &QPushButton::clicked, this, [] {
        if (AbsenceFtp.show)
            AbsenceFtp.show();
    });
    nav->addWidget(btnFtp);
    lblStand = new QLabel(page);
    lblStand->setObjectName(QStringLiteral("lblStand"));
    nav->addWidget(lblStand);
    nav->addStretch();
    v->addLayout(nav);

    auto *legend = new QHBoxLayout;
    // The letter is stored in the "kind" property, from which ApplyDayKindColors finds the field's
    // colour. The last two entries have no letter and are told apart there by their object name.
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
        e->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("MM")) + 12);
        e->setProperty("kind", QLatin1String(it.letter));
        m_legend << e;
        legend->addWidget(e);
        legend->addWidget(TaggedLabel(page, it.tag));
    }
    legend->addStretch();
    v->addLayout(legend);

    grdAbwesenheiten = new QTableView(page);
    grdAbwesenheiten->setObjectName(QStringLiteral("grdAbwesenheiten"));
    grdAbwesenheiten->setModel(m_model);
    grdAbwesenheiten->setSelectionMode(QAbstractItemView::NoSelection);
    grdAbwesenheiten->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdAbwesenheiten->horizontalHeader()->setDefaultSectionSize(
        fontMetrics().horizontalAdvance(QStringLiteral("MMM")));
    grdAbwesenheiten->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdAbwesenheiten->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    grdAbwesenheiten->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The labels of the five heading rows stand in the corner above the row labels.
    grdAbwesenheiten->setCornerButtonEnabled(false);
    auto *corner = new QLabel(grdAbwesenheiten);
    corner->setObjectName(QStringLiteral("lblKopfzeilen"));
    corner->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = corner->font();
    bold.setBold(true);
    corner->setFont(bold);
    corner->setAutoFillBackground(true);
    // Writes the names of the heading rows into the corner and fits the label to both headers,
    // moved in by the table's frame. It runs at any change of header size and after a model reset,
    // because either can alter the corner's size or texts. raise() keeps the label above the
    // headers.
    auto placeCorner = [this, corner] {
        QStringList labels;
        for (int r = 0; r < TeamCalendar::HeadingRows; ++r)
            labels << m_team.Label(r);
        corner->setText(labels.join(u'\n'));
        const int w = grdAbwesenheiten->verticalHeader()->width();
        const int h = grdAbwesenheiten->horizontalHeader()->height();
        const int f = grdAbwesenheiten->frameWidth();
        corner->setGeometry(f, f, w, h);
        corner->raise();
    };
    connect(grdAbwesenheiten->verticalHeader(), &QHeaderView::geometriesChanged, corner, placeCorner);
    connect(grdAbwesenheiten->horizontalHeader(), &QHeaderView::geometriesChanged, corner, placeCorner);
    connect(m_model, &QAbstractItemModel::modelReset, corner, placeCorner);
    // A press selects row and column together, while a press on a header selects one of them.
    // Model indexes become calendar indexes here: rows plus OwnRow, columns plus 1.
    connect(grdAbwesenheiten, &QTableView::pressed, this, [this](const QModelIndex &i) {
        SelectRow(i.row() + TeamCalendar::OwnRow);
        SelectColumn(i.column() + 1);
    });
    connect(grdAbwesenheiten->horizontalHeader(), &QHeaderView::sectionPressed, this,
            [this](int s) { SelectColumn(s + 1); });
    connect(grdAbwesenheiten->verticalHeader(), &QHeaderView::sectionPressed, this,
            [this](int s) { SelectRow(s + TeamCalendar::OwnRow); });
    v->addWidget(grdAbwesenheiten, 1);

    auto *bottom = new QHBoxLayout;
    auto *close = button(page, "btnCloseAbwesenheiten", 1108);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto *html = button(page, "btnHtml", 1110);
    connect(html, &QPushButton::clicked, this, [this] { btnHtmlClick(); });
    auto *copy = button(page, "btnCopy", 1111);
    connect(copy, &QPushButton::clicked, this, [this] { btnCopyClick(); });
    // Both fields count months from the current one, so -1 and 1 run from last month to next
    // month. The ranges set here are the widest possible; updatePeriodLabel narrows them to what
    // the calendar holds.
    edtStartDatum = new QSpinBox(page);
    edtStartDatum->setObjectName(QStringLiteral("edtStartDatum"));
    edtStartDatum->setRange(-11, 0);
    edtStartDatum->setValue(-1);
    edtEndDatum = new QSpinBox(page);
    edtEndDatum->setObjectName(QStringLiteral("edtEndDatum"));
    edtEndDatum->setRange(0, 23);
    edtEndDatum->setValue(1);
    for (QSpinBox *s : {edtStartDatum, edtEndDatum})
        connect(s, &QSpinBox::valueChanged, this, [this] { updatePeriodLabel(); });
    lblKopieren = new QLabel(page);
    lblKopieren->setObjectName(QStringLiteral("lblKopieren"));
    bottom->addWidget(close);
    bottom->addStretch();
    QLabel *l1 = TaggedLabel(page, 3522);
    l1->setBuddy(edtStartDatum);
    QLabel *l2 = TaggedLabel(page, 3523);
    l2->setBuddy(edtEndDatum);
    bottom->addWidget(l1);
    bottom->addWidget(edtStartDatum);
    bottom->addWidget(l2);
    bottom->addWidget(edtEndDatum);
    bottom->addWidget(TaggedLabel(page, 3524));
    bottom->addWidget(lblKopieren);
    bottom->addWidget(copy);
    bottom->addWidget(html);
    v->addLayout(bottom);
    return page;
}

QWidget *TfrmAbwesenheiten::buildImportTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tabImport"));
    auto *v = new QVBoxLayout(page);
    auto *top = new QHBoxLayout;
    auto *change = button(page, "btnImportAendern", 1114);
    auto *del = button(page, "btnImportLoeschen", 1115);
    auto *list = button(page, "btnAuflisten", 3537);
    auto *up = button(page, "btnAuf", 3538);
    auto *down = button(page, "btnAb", 3539);
    for (QPushButton *b : {change, del, list, up, down})
        top->addWidget(b);
    top->addStretch();
    v->addLayout(top);
    lstImport = new QTreeWidget(page);
    lstImport->setObjectName(QStringLiteral("lstImport"));
    lstImport->setRootIsDecorated(false);
    // Seven columns for eight data columns, as the reserved one is not shown. Loops over the data
    // columns keep a second counter for the visible ones.
    lstImport->setColumnCount(7);
    lstImport->header()->setSectionsClickable(true);
    lstImport->header()->setStretchLastSection(false);
    lstImport->setContextMenuPolicy(Qt::CustomContextMenu);
    v->addWidget(lstImport, 1);
    // Gives the index of the selected row, or -1 when none or several are selected. Editing,
    // deleting and moving take -1 as nothing to do, so the buttons need no state of their own.
    auto current = [this] {
        return lstImport->selectedItems().size() == 1
                   ? lstImport->indexOfTopLevelItem(lstImport->selectedItems()[0])
                   : -1;
    };
    connect(change, &QPushButton::clicked, this, [this, current] { EditImportEntry(current()); });
    connect(lstImport, &QTreeWidget::itemDoubleClicked, this,
            [this, current] { EditImportEntry(current()); });
    connect(del, &QPushButton::clicked, this, [this, current] { DeleteImportEntry(current()); });
    connect(list, &QPushButton::clicked, this, [this] { ListAbsenceFiles(); });
    connect(up, &QPushButton::clicked, this, [this, current] { MoveImportEntry(current(), true); });
    connect(down, &QPushButton::clicked, this, [this, current] { MoveImportEntry(current(), false); });
    connect(lstImport->header(), &QHeaderView::sectionClicked, this, [this](int s) {
        SortImport(s >= import::Reserved ? s + 1 : s); // the reserved column is never shown
    });
    // The signal also comes while showImportList fills the rows, which m_importBusy filters out.
    // The check box sits in column 0, so changes elsewhere do not concern it.
    connect(lstImport, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        if (column != 0 || m_importBusy || m_stage < 4 || Terminating)
            return;
        SetImportChecked(lstImport->indexOfTopLevelItem(item), item->checkState(0) == Qt::Checked);
    });
    connect(lstImport, &QWidget::customContextMenuRequested, this, [this, current](const QPoint &p) {
        QMenu menu(this);
        QAction *a = menu.addAction(::text(1114));
        QAction *d = menu.addAction(::text(1115));
        a->setEnabled(current() >= 0);
        d->setEnabled(current() >= 0);
        QAction *chosen = menu.exec(lstImport->viewport()->mapToGlobal(p));
        if (chosen == a)
            EditImportEntry(current());
        else if (chosen == d)
            DeleteImportEntry(current());
    });

    auto *bottom = new QHBoxLayout;
    auto *close = button(page, "btnCloseImport", 1108);
    btnSaveCloseImport = button(page, "btnSaveCloseImport", 1107);
    btnSaveImport = button(page, "btnSaveImport", 1106);
    btnResetImport = button(page, "btnResetImport", 1109);
    auto *dirs = button(page, "btnPubDirs", 3550);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // If saving fails the list stays marked as changed, and close() then asks about it instead of
    // dropping the edits.
    connect(btnSaveCloseImport, &QPushButton::clicked, this, [this] {
        SaveImportList();
        this->close();
    });
    connect(btnSaveImport, &QPushButton::clicked, this, [this] { SaveImportList(); });
    connect(btnResetImport, &QPushButton::clicked, this, [this] { LoadImportList(); });
    connect(dirs, &QPushButton::clicked, this, [] {
        if (!frmOptionen)
            return;
        // The publish page, at the folders.
        frmOptionen->SelectCategoryOf("tabPublish");
        frmOptionen->SelectSubPage(1);
        frmOptionen->show();
        frmOptionen->raise();
    });
    bottom->addWidget(close);
    bottom->addWidget(dirs);
    bottom->addStretch();
    bottom->addWidget(btnSaveCloseImport);
    bottom->addWidget(btnSaveImport);
    bottom->addWidget(btnResetImport);
    v->addLayout(bottom);
    // The save and reset buttons start disabled. The page is not in the tab widget yet, so setting
    // the tab's text has no effect at this point.
    markImportChanged(false);
    return page;
}

QWidget *TfrmAbwesenheiten::buildSheetTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tabJahr"));
    auto *h = new QHBoxLayout(page);
    auto *left = new QVBoxLayout;
    auto *top = new QHBoxLayout;
    edtName = new QLineEdit(page);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->setMaxLength(32);
    // textEdited comes from typing but not from setText, so opening a file can fill the name
    // without being taken for a renaming.
    connect(edtName, &QLineEdit::textEdited, this, [this](const QString &t) { SetSheetName(t); });
    QLabel *ln = TaggedLabel(page, 3553);
    ln->setBuddy(edtName);
    top->addWidget(ln);
    top->addWidget(edtName, 1);
    top->addWidget(TaggedLabel(page, 3552));
    btnNewThisYear = button(page, "btnNewThisYear", 0);
    btnNewNextYear = button(page, "btnNewNextYear", 0);
    connect(btnNewThisYear, &QPushButton::clicked, this, [this] { NewSheet(m_team.FirstYear()); });
    connect(btnNewNextYear, &QPushButton::clicked, this, [this] { NewSheet(m_team.FirstYear() + 1); });
    top->addWidget(btnNewThisYear);
    top->addWidget(btnNewNextYear);
    top->addWidget(TaggedLabel(page, 3554));
    cbxKalenderwoche = new QCheckBox(page);
    cbxKalenderwoche->setObjectName(QStringLiteral("cbxKalenderwoche"));
    setTag(cbxKalenderwoche, 3555);
    cbxTage = new QCheckBox(page);
    cbxTage->setObjectName(QStringLiteral("cbxTage"));
    setTag(cbxTage, 3556);
    cbxTage->setChecked(true);
    for (QCheckBox *c : {cbxKalenderwoche, cbxTage}) {
        // BuildYearGrid writes grid and kinds afresh, so the kinds and the hints of the days are
        // kept aside, put back afterwards, and the colours are derived from the kinds again. The
        // clicked signal does not fire when the form storage sets the boxes; NewSheet picks up
        // those restored values.
        connect(c, &QCheckBox::clicked, this, [this] {
            YearGridOptions o = AllKindsShown();
            // Entries 9 and 10 of the options carry the two label check boxes; the rest comes from
            // AllKindsShown, so no kind is hidden on the sheet. NewSheet and OpenSheetFile set the
            // same two.
            o[9] = cbxKalenderwoche->isChecked();
            o[10] = cbxTage->isChecked();
            // Only the labels change: the kinds stay as they are.
            const DayKindYear kinds = m_sheetKinds;
            YearGrid g = m_sheetGrid;
            BuildYearGrid(m_sheetGrid, m_sheetKinds, m_sheetYear, o, false, false);
            m_sheetKinds = kinds;
            for (int m = 1; m <= 12; ++m)
                for (int s = 1; s <= 37; ++s)
                    m_sheetGrid.at(m, s).hint = g.at(m, s).hint;
            ColorYearGrid(m_sheetGrid, m_sheetKinds, AllKindsShown());
            showSheet();
        });
        top->addWidget(c);
    }
    left->addLayout(top);

    grdJahr = new QTableWidget(YearGrid::RowCount, YearGrid::ColCount, page);
    grdJahr->setObjectName(QStringLiteral("grdJahr"));
    grdJahr->horizontalHeader()->hide();
    grdJahr->verticalHeader()->hide();
    grdJahr->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdJahr->setSelectionMode(QAbstractItemView::NoSelection);
    grdJahr->horizontalHeader()->setDefaultSectionSize(
        fontMetrics().horizontalAdvance(QStringLiteral("KW00")) + 10);
    grdJahr->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 2);
    grdJahr->setMouseTracking(true);
    // Mouse and drop events of a table reach its viewport, not the table, so the filter sits
    // there.
    grdJahr->viewport()->installEventFilter(this);
    grdJahr->viewport()->setAcceptDrops(true);
    grdJahr->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grdJahr, &QWidget::customContextMenuRequested, this, &TfrmAbwesenheiten::sheetPopup);
    // With the button held, each cell entered gets the kind picked up at the press; mouse tracking
    // is switched on for this signal. Qt passes row before column, while the sheet's own methods
    // take column (month) before row.
    connect(grdJahr, &QTableWidget::cellEntered, this, [this](int row, int col) {
        if (m_painting && m_stage >= 9)
            PaintDay(col, row, m_paintKind);
    });
    left->addWidget(grdJahr, 1);

    auto *counts = new QHBoxLayout;
    // The order H U F R T S K O - is relied on by updateCounts, whose order table maps these nine
    // places to the results of CountDayKinds. Both have to change together.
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
        e->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
        e->setProperty("kind", QString(QChar(fields[i].kind)));
        e->setFocusPolicy(Qt::NoFocus);
        // A field dragged onto a day gives the day its kind.
        e->installEventFilter(this);
        m_counts[i] = e;
        counts->addWidget(TaggedLabel(page, fields[i].tag));
        counts->addWidget(e);
    }
    counts->addStretch();
    left->addLayout(counts);

    auto *buttons = new QHBoxLayout;
    auto *close = button(page, "btnCloseJahr", 1108);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    btnPublishJahr = button(page, "btnPublishJahr", 3573);
    btnSaveJahr = button(page, "btnSaveJahr", 1106);
    btnResetJahr = button(page, "btnResetJahr", 1109);
    connect(btnPublishJahr, &QPushButton::clicked, this, [this] { SaveSheet(true); });
    connect(btnSaveJahr, &QPushButton::clicked, this, [this] { SaveSheet(false); });
    // A sheet without a file has a name starting with a star, and resetting it means building it
    // empty. If an opened sheet was merely renamed, m_sheetNew is set but m_sheetFile still names
    // the real file, which is read again.
    connect(btnResetJahr, &QPushButton::clicked, this, [this] {
        if (m_sheetNew && m_sheetFile.startsWith(u'*'))
            NewSheet(m_sheetYear);
        else
            OpenSheetFile(m_sheetFile);
    });
    btnFeiertage = button(page, "btnFeiertage", 3562);
    btnFeiertageUebernehmen = button(page, "btnFeiertageUebernehmen", 3563);
    // Enabled by UpdateHolidayTakeOver when the holiday window is visible and shows the sheet's
    // year.
    btnFeiertageUebernehmen->setEnabled(false);
    connect(btnFeiertage, &QPushButton::clicked, this, &TfrmAbwesenheiten::btnFeiertageClick);
    connect(btnFeiertageUebernehmen, &QPushButton::clicked, this,
            &TfrmAbwesenheiten::btnFeiertageUebernehmenClick);
    buttons->addWidget(close);
    buttons->addWidget(btnFeiertage);
    buttons->addWidget(btnFeiertageUebernehmen);
    buttons->addStretch();
    buttons->addWidget(btnPublishJahr);
    buttons->addWidget(btnSaveJahr);
    buttons->addWidget(btnResetJahr);
    left->addLayout(buttons);
    h->addLayout(left, 3);

    auto *right = new QVBoxLayout;
    auto *rw = button(page, "btnReadWrite", 3560);
    flbAbwDateien = new QListWidget(page);
    flbAbwDateien->setObjectName(QStringLiteral("flbAbwDateien"));
    edtDatei = new QLineEdit(page);
    edtDatei->setObjectName(QStringLiteral("edtDatei"));
    edtDatei->setReadOnly(true);
    auto *ro = button(page, "btnReadOnly", 3561);
    flbAwhDateien = new QListWidget(page);
    flbAwhDateien->setObjectName(QStringLiteral("flbAwhDateien"));
    lblFileInfo = new QLabel(page);
    lblFileInfo->setObjectName(QStringLiteral("lblFileInfo"));
    lblFileInfo->setWordWrap(true);
    connect(rw, &QPushButton::clicked, this, [this] { refreshFileLists(); });
    connect(ro, &QPushButton::clicked, this, [this] { refreshFileLists(); });
    for (QListWidget *l : {flbAbwDateien, flbAwhDateien}) {
        // A click on the file that is already open does nothing, so it cannot throw away edits by
        // reloading.
        connect(l, &QListWidget::itemClicked, this, [this](QListWidgetItem *it) {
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

QWidget *TfrmAbwesenheiten::buildWorkbookTab()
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
    auto *browse = button(group, "btnNeueExcelWaehlen", 0, QStringLiteral("..."));
    // A cancelled dialog gives an empty name and leaves the field as it was.
    connect(browse, &QPushButton::clicked, this, [this] {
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
    auto *create = button(group, "btnExcelCreate", 3578);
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
    auto *close = button(page, "btnCloseOle", 1108);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    bottom->addWidget(close);
    bottom->addStretch();
    v->addLayout(bottom);
    return page;
}

// Sets the texts that need more than a tag: stars on the tabs, tooltips, column headings, years
// and the labels inside both grids. It runs at the end of construction and can run again after a
// change of language without touching the sheet's entries.
void TfrmAbwesenheiten::ReloadTexts()
{
    TranslateForm(this);
    setWindowTitle(::text(3500));
    for (int i = 0; i < 4; ++i)
        pcntAbwesenheiten->setTabText(i, (i == ImportPage && m_importChanged) ||
                                                 (i == SheetPage && m_sheetChanged)
                                             ? QStringLiteral("* ") + ::text(3511 + i)
                                             : ::text(3511 + i));
    for (QPushButton *b : findChildren<QPushButton *>())
        if (const int hint = b->property("hintId").toInt())
            b->setToolTip(::text(hint));
    // Text numbers go by data column, 3540 + c, so the number belonging to the reserved column is
    // skipped and the headings after it still match.
    QStringList headers;
    for (int c = 0; c < import::ColumnCount; ++c)
        if (c != import::Reserved)
            headers << ::text(3540 + c);
    lstImport->setHeaderLabels(headers);
    // The name tables come before the calendar and the sheet are labelled, since those labels are
    // made from them.
    LoadNameTables();
    const int y = m_team.FirstYear();
    const QString ys = QString::number(y), ns = QString::number(y + 1);
    // The & goes before the last digit, the one that differs: 2025 and 2026 become "202&5" and
    // "202&6", so Alt+5 and Alt+6 press the two buttons.
    btnNewThisYear->setText(ys.left(3) + u'&' + ys.right(1));
    btnNewNextYear->setText(ns.left(3) + u'&' + ns.right(1));
    m_team.Build(y);
    m_model->reset();
    updatePeriodLabel();
    // The sheet's month and weekday labels; its entries stay.
    if (m_sheetYear)
        LabelYearGrid(m_sheetGrid);
    ApplyDayKindColors();
}

// Recolours whatever shows day kinds: legend, count fields, team grid and sheet. The grid's model
// looks its colours up while painting and needs just a signal; the sheet stores its colours per
// cell and has to be coloured again.
void TfrmAbwesenheiten::ApplyDayKindColors()
{
    auto paint = [](QLineEdit *e, const QColor &c) {
        QPalette p = e->palette();
        p.setColor(QPalette::Base, c.isValid() ? c : QColor(Qt::white));
        e->setPalette(p);
    };
    // Fields without a letter stand for today or for the selection; a kind with no valid colour is
    // painted white.
    for (QLineEdit *e : m_legend) {
        const QString k = e->property("kind").toString();
        if (!k.isEmpty())
            paint(e, TeamLetterColour(k));
        else
            paint(e, e->objectName() == QLatin1String("edtHeuteA") ? DayKindColors[3] : SelectedCell);
    }
    for (QLineEdit *e : m_counts)
        if (e)
            paint(e, TeamLetterColour(e->property("kind").toString()));
    m_model->changed();
    if (m_sheetYear) {
        ColorYearGrid(m_sheetGrid, m_sheetKinds, AllKindsShown());
        showSheet();
    }
}

void TfrmAbwesenheiten::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // The first showing loads the data, later ones keep what is there. The import list comes first
    // because the team rows are made from it, and the jump to today comes last because centring
    // needs the finished columns and the width of the viewport.
    if (m_stage < 9) {
        m_stage = 9;
        LoadImportList();
        btnUpdateClick();
        btnHeuteClick();
    }
}

// Asks if the sheet or the import list has unsaved changes, except while the program is ending.
// The stage moves to 16 only after the answer allows closing, so a cancelled close leaves a
// working window.
void TfrmAbwesenheiten::closeEvent(QCloseEvent *e)
{
    if ((m_sheetChanged || m_importChanged) && !Terminating && AskUnsaved) {
        switch (AskUnsaved()) {
        case UnsavedAnswer::Cancel:
            e->ignore();
            return;
        case UnsavedAnswer::Save:
            // What could not be saved keeps the window open.
            if ((m_importChanged && !SaveImportList()) || (m_sheetChanged && !SaveSheet(false))) {
                e->ignore();
                return;
            }
            break;
        case UnsavedAnswer::Discard:
            break;
        }
    }
    m_stage = 16;
    // The naming dialog runs its own event loop inside EditImportEntry; rejecting it lets that
    // call return without taking over its fields.
    if (frmImportAwh)
        frmImportAwh->reject();
    // The current widths go into the helper objects first, because the form storage saves their
    // "Value" and not the tree's columns.
    storeImportColumnWidths();
    SaveFormStorageToIni(m_storage, QString());
    QWidget::closeEvent(e);
}

void TfrmAbwesenheiten::keyPressEvent(QKeyEvent *e)
{
    // F5 to F8 have consecutive key codes, so the difference is the page: F7 gives 2, the sheet.
    // With a modifier held the key is passed on.
    if (e->key() >= Qt::Key_F5 && e->key() <= Qt::Key_F8 && e->modifiers() == Qt::NoModifier) {
        SelectPage(e->key() - Qt::Key_F5);
        return;
    }
    QWidget::keyPressEvent(e);
}

void TfrmAbwesenheiten::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // While another window was active, the holiday window may have been closed or set to another
    // year, so the take-over button is checked again on return.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !Terminating)
        UpdateHolidayTakeOver();
}

void TfrmAbwesenheiten::SelectPage(int page)
{
    if (page >= 0 && page < pcntAbwesenheiten->count())
        pcntAbwesenheiten->setCurrentIndex(page);
}

int TfrmAbwesenheiten::CurrentPage() const
{
    return pcntAbwesenheiten->currentIndex();
}

// ---- team tab ---------------------------------------------------------------------------

void TfrmAbwesenheiten::btnUpdateClick()
{
    // Local files are shown at once and newer ones are fetched afterwards. When some arrive,
    // RefreshAbsenceWindowIfShown calls ShowTeamFiles and not this method, which would start
    // another fetch.
    ShowTeamFiles();
    fetchFromPublishFolders();
}

// Reads the own row and the colleagues' rows from local sources, fits the row labels to the names
// that may have changed, and notes the time of reading. The button is disabled meanwhile.
void TfrmAbwesenheiten::ShowTeamFiles()
{
    btnUpdate->setEnabled(false);
    ReadOwnAbsences();
    FillTeamRows();
    grdAbwesenheiten->verticalHeader()->resizeSections(QHeaderView::ResizeToContents);
    lblStand->setText(FormatDateTime(DateFormat + QStringLiteral(" hh:nn:ss"),
                                     FromQDateTime(QDateTime::currentDateTime())));
    btnUpdate->setEnabled(true);
}

void TfrmAbwesenheiten::ReadOwnAbsences()
{
    // For each of the two years the freshest source wins: the loaded month store for the current
    // year, then the protocol's overview if it shows that year, then the stored year. The plain
    // kinds filled in before are the starting point for the stored one.
    const int current = Today().year();
    for (int year : {m_team.FirstYear(), m_team.FirstYear() + 1}) {
        DayKindYear kinds{};
        FillPlainDayKinds(kinds, year);
        // The kinds come from the year model itself: two kinds may share a colour.
        if (monthStore && monthStore->IsLoaded() && year == current)
            kinds = monthStore->CurrentYearKinds;
        else if (frmProtokoll && frmProtokoll->OverviewYear == year)
            kinds = frmProtokoll->OverviewYearKinds;
        else
            LoadYearKinds(year, kinds);
        m_team.SetOwnYear(year, kinds);
    }
    m_model->changed();
}

// Brings the person rows into line with the checked entries: missing rows are appended, files read
// for both years, and rows whose name is no longer shown are removed at the end. Rows are found by
// display name, so entries with the same name share a row.
void TfrmAbwesenheiten::FillTeamRows()
{
    const QString dir = AbsenceDir();
    QStringList shown;
    m_model->reset();
    for (const ListViewItem &it : m_import.items) {
        if (!it.checked)
            continue;
        const QString name = ImportSub(it, import::Display);
        shown << name;
        int row = m_team.FindPersonRow(name);
        if (row < 0)
            row = m_team.AppendPerson(name);
        const QString password = m_secrets.Open(ImportSub(it, import::Password));
        for (int year : {m_team.FirstYear(), m_team.FirstYear() + 1}) {
            QStringList letters;
            // Read replaces the year's letters and Cleared empties them. Unchanged leaves the row
            // alone, which is why existing rows are reused and not built again at each refresh.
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
    // Runs from the bottom up because a removal moves the rows below it. If row 8 goes, the old
    // row 9 becomes row 8, but it has been checked already.
    for (int r = m_team.RowCount() - 1; r >= TeamCalendar::FirstPersonRow; --r)
        if (!shown.contains(m_team.Label(r)))
            m_team.RemovePersonRow(r);
    // Rows may have come or gone, which a plain changed() would not tell the view.
    m_model->reset();
}

// Limits the column to the days, 1 to the last one, as column 0 holds the labels. Callers can pass
// the result of any date step without checking it.
void TfrmAbwesenheiten::SelectColumn(int col)
{
    m_model->selectedCol = std::clamp(col, 1, m_team.ColumnCount() - 1);
    m_model->changed();
    centerSelectedColumn();
}

void TfrmAbwesenheiten::SelectRow(int teamRow)
{
    m_model->selectedRow = teamRow;
    m_model->changed();
}

// Scrolls so that the selected day stands about a third from the left. With 30 columns visible,
// column 100 gives left = 90; in a calendar of 731 columns left stops at 701, so no empty space
// follows the last day.
void TfrmAbwesenheiten::centerSelectedColumn()
{
    const int width = grdAbwesenheiten->horizontalHeader()->defaultSectionSize();
    const int visible = std::max(1, grdAbwesenheiten->viewport()->width() / std::max(1, width));
    const int left =
        std::max(1, std::min(m_model->selectedCol - visible / 3, m_team.ColumnCount() - visible));
    // The scroll bar counts model columns from 0, hence the 1 taken off.
    grdAbwesenheiten->horizontalScrollBar()->setValue(left - 1);
}

// Also determines which column is painted as today, so after midnight the marking moves with the
// next click. If today is not in the calendar the first day is selected.
void TfrmAbwesenheiten::btnHeuteClick()
{
    m_model->todayCol = m_team.ColumnOf(Today());
    SelectColumn(m_model->todayCol > 0 ? m_model->todayCol : 1);
}

void TfrmAbwesenheiten::btnMonatMinusClick()
{
    SelectColumn(m_team.MonthBack(SelectedColumn()));
}

void TfrmAbwesenheiten::btnMonatPlusClick()
{
    SelectColumn(m_team.MonthForward(SelectedColumn()));
}

TeamPeriod TfrmAbwesenheiten::Period() const
{
    return CopyPeriod(Today(), edtStartDatum->value(), edtEndDatum->value());
}

// Keeps the copied period inside the calendar. In March the start may go back to -2, January, and
// the end forward to 9, December; with 12 more for the second year it reaches 21 as long as the
// calendar starts in the current year.
void TfrmAbwesenheiten::updatePeriodLabel()
{
    const QDate today = Today();
    edtStartDatum->setMinimum(1 - today.month());
    edtEndDatum->setMaximum(12 - today.month() + (m_team.FirstYear() == today.year() ? 12 : 0));
    // Read after both limits are set, since a narrower range can change a value. That change calls
    // this method again through valueChanged, and the second run finds nothing left to adjust.
    const TeamPeriod p = Period();
    lblKopieren->setText(FormatDateTime(DateFormat, FromQDate(p.start)) + QStringLiteral(" - ") +
                         FormatDateTime(DateFormat, FromQDate(p.end)));
}

QString TeamHtmlPage(const TeamCalendar &team, int todayCol)
{
    // Copies the calendar cell by cell, heading rows and label column included. Colours rank as in
    // the grid, letter before today before weekend, but the selection is not carried over.
    QList<HtmlRow> rows;
    for (int r = 0; r < team.RowCount(); ++r) {
        HtmlRow row;
        for (int c = 0; c < team.ColumnCount(); ++c) {
            HtmlCell cell;
            cell.text = team.Text(c, r);
            cell.heading = c == 0 || r < TeamCalendar::HeadingRows;
            cell.bold = c == 0;
            if (c > 0) {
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

QString TfrmAbwesenheiten::btnHtmlClick()
{
    const QString name = Format(QStringLiteral("%s_%d-%d.html"),
                                {::text(3581).remove(u' '), m_team.FirstYear(), m_team.FirstYear() + 1});
    // WriteHtmlFile returns the path written; an empty one opens nothing and is handed back as it
    // is.
    const QString path = WriteHtmlFile(name, TeamHtmlPage(m_team, m_model->todayCol));
    if (!path.isEmpty())
        OpenFile(path);
    return path;
}

QString TfrmAbwesenheiten::btnCopyClick()
{
    const TeamPeriod p = Period();
    // There is one column per day, so the end is the start plus the days between. If 1 February is
    // column 32, a period up to 31 March adds 58 days in a common year and ends at column 90. Both
    // ends are kept within the day columns.
    const int first = std::max(1, m_team.ColumnOf(p.start));
    const int last = std::min(m_team.ColumnCount() - 1, first + int(p.start.daysTo(p.end)));
    const QString t = m_team.GridToText(QStringLiteral("\t"), first, 0, last, -1);
    QApplication::clipboard()->setText(t);
    return t;
}

// ---- import tab -------------------------------------------------------------------------

void TfrmAbwesenheiten::markImportChanged(bool on)
{
    // Sets the flag together with the three buttons and the star on the tab, so these agree.
    // Changes to the list should go through here and not to m_importChanged directly.
    m_importChanged = on;
    for (QPushButton *b : {btnSaveImport, btnSaveCloseImport, btnResetImport})
        if (b)
            b->setEnabled(on);
    if (pcntAbwesenheiten)
        pcntAbwesenheiten->setTabText(ImportPage, on ? QStringLiteral("* ") + ::text(3512) : ::text(3512));
}

// Rebuilds the tree from m_import, which is the real list; the tree just displays it. m_importBusy
// keeps the itemChanged signals of the filling from being taken for clicks, and the selection is
// restored by its position.
void TfrmAbwesenheiten::showImportList()
{
    m_importBusy = true;
    const int selected = lstImport->selectedItems().size() == 1
                             ? lstImport->indexOfTopLevelItem(lstImport->selectedItems()[0])
                             : -1;
    lstImport->clear();
    static const QString icons[4] = {QString(), QString(), QStringLiteral("*"), QStringLiteral("+")};
    for (const ListViewItem &it : m_import.items) {
        auto *item = new QTreeWidgetItem(lstImport);
        for (int c = 0, view = 0; c < import::ColumnCount; ++c) {
            if (c == import::Reserved)
                continue;
            QString t = ImportSub(it, import::Column(c));
            // The mask has six stars whatever the length of the password; the sealed text stays in
            // m_import.
            if (c == import::Password && !t.isEmpty())
                t = QStringLiteral("******");
            item->setText(view++, t);
        }
        item->setCheckState(0, it.checked ? Qt::Checked : Qt::Unchecked);
        if (it.imageIndex >= 2 && it.imageIndex <= 3)
            item->setToolTip(0, icons[it.imageIndex]);
    }
    if (selected >= 0 && selected < lstImport->topLevelItemCount())
        lstImport->topLevelItem(selected)->setSelected(true);
    m_importBusy = false;
}

void TfrmAbwesenheiten::ListAbsenceFiles()
{
    // The fetch runs in the background and the listing shows what is on disk now. Files that come
    // later are listed through RefreshAbsenceWindowIfShown, which uses the local half alone.
    fetchFromPublishFolders();
    ListLocalAbsenceFiles();
}

void TfrmAbwesenheiten::ListLocalAbsenceFiles()
{
    // The leading :: picks the free function and not the method of the same name. A result above 0
    // means the list differs from its file, so it is marked for saving.
    if (::ListAbsenceFiles(m_import, AbsenceDir(), userId(), publishPassword(), m_secrets) > 0)
        markImportChanged(true);
    showImportList();
}

// After a failure the list keeps its changed mark and closeEvent, told false, keeps the window
// open. After success the team grid is read again, as checks and display names decide its rows.
bool TfrmAbwesenheiten::SaveImportList()
{
    const ListFileResult r = ::SaveImportList(m_import, ImportListPath());
    if (!r.ok()) {
        ShowMessage(MessageKind::Error, r.message);
        return false;
    }
    markImportChanged(false);
    showImportList();
    btnUpdateClick();
    return true;
}

// Also serves the reset button: the list is replaced by what the file holds and unsaved edits are
// gone.
void TfrmAbwesenheiten::LoadImportList()
{
    const ListFileResult r = ::LoadImportList(m_import, ImportListPath());
    (void)r; // an unreadable list starts empty; the file stays for the user to mend
    markImportChanged(false);
    showImportList();
}

// Edits one entry in the naming dialog and returns whether it was changed. A second dialog is
// refused while one is open. fill runs after tracking has started, so what it sets counts as the
// user's change.
bool TfrmAbwesenheiten::EditImportEntry(int index, const std::function<void(TfrmImportAwh &)> &fill)
{
    if (index < 0 || index >= m_import.items.size() || frmImportAwh)
        return false;
    m_importBusy = true;
    ListViewItem &it = m_import.items[index];
    // The dialog is a child of this window and could be destroyed while exec() runs; the QPointer
    // then turns null and the fields are not read.
    QPointer<TfrmImportAwh> dlg = new TfrmImportAwh(this);
    dlg->setAttribute(Qt::WA_DeleteOnClose, false); // read after exec, freed below
    frmImportAwh = dlg;
    dlg->edtDateien->setText(it.caption);
    dlg->edtPcUser->setText(ImportSub(it, import::PcUser));
    dlg->edtName->setText(ImportSub(it, import::Person));
    dlg->edtPnr->setText(ImportSub(it, import::StaffNumber));
    // The first two characters are the prefix that tells published files from own sheets. They are
    // left out for editing and put back below according to the file's ending.
    dlg->edtAnzeige->setText(ImportSub(it, import::Display).mid(2).left(32));
    dlg->edtPcId->setText(ImportSub(it, import::UserId));
    dlg->edtPasswort->setText(m_secrets.Open(ImportSub(it, import::Password)));
    dlg->StartTracking();
    if (fill)
        fill(*dlg);
    bool changed = false;
    const bool accepted = dlg->exec() == QDialog::Accepted;
    if (dlg && accepted && dlg->cbxChange->isChecked()) {
        const QString prefix = it.caption.endsWith(QLatin1String(".awh")) ? PublishedPrefix : OwnSheetPrefix;
        SetImportSub(it, import::Display, prefix + dlg->edtAnzeige->text().trimmed());
        SetImportSub(it, import::UserId, dlg->edtPcId->text());
        SetImportSub(it, import::Password, m_secrets.Seal(dlg->edtPasswort->text()));
        // An edited entry is also checked, so the person shows up in the team grid at its next
        // reading, which saving the list starts.
        it.checked = true;
        it.imageIndex = import::Changed;
        changed = true;
    }
    delete dlg.data();
    m_importBusy = false;
    if (changed) {
        markImportChanged(true);
        showImportList();
    }
    return changed;
}

void TfrmAbwesenheiten::DeleteImportEntry(int index)
{
    if (index < 0 || index >= m_import.items.size())
        return;
    m_import.items.removeAt(index);
    markImportChanged(true);
    showImportList();
    // The entry that moved up into the gap is selected, or the last one: after deleting index 4 of
    // five entries, index 3 is selected. Repeated clicks thus work through the list.
    if (!m_import.items.isEmpty())
        lstImport->topLevelItem(std::min<int>(index, m_import.items.size() - 1))->setSelected(true);
}

void TfrmAbwesenheiten::MoveImportEntry(int index, bool up)
{
    if (index < 0 || index >= m_import.items.size())
        return;
    // The move functions go by the selected flag in the list's data, not by the tree's selection,
    // so exactly one entry is flagged first. They return false if the entry cannot move, and
    // nothing is marked as changed then.
    for (ListViewItem &it : m_import.items)
        it.selected = false;
    m_import.items[index].selected = true;
    if (up ? MoveSelectedItemUp(m_import) : MoveSelectedItemDown(m_import)) {
        markImportChanged(true);
        showImportList();
        lstImport->clearSelection();
        lstImport->topLevelItem(index + (up ? -1 : 1))->setSelected(true);
    }
}

void TfrmAbwesenheiten::SortImport(int column)
{
    // A second click on the same column turns the order round, and another column starts
    // ascending. The order is part of the saved list, so sorting counts as a change.
    m_sortAscending = column == m_sortColumn ? !m_sortAscending : true;
    m_sortColumn = column;
    SortImportList(m_import, column, m_sortAscending);
    markImportChanged(true);
    showImportList();
}

// itemChanged also reports other changes in column 0, so an unchanged check state returns early
// and does not mark the list.
void TfrmAbwesenheiten::SetImportChecked(int index, bool checked)
{
    if (index < 0 || index >= m_import.items.size() || m_import.items[index].checked == checked)
        return;
    m_import.items[index].checked = checked;
    m_import.items[index].imageIndex = import::Changed;
    markImportChanged(true);
}

// ---- own sheet --------------------------------------------------------------------------

void TfrmAbwesenheiten::markSheetChanged(bool on)
{
    m_sheetChanged = on;
    btnSaveJahr->setEnabled(on);
    btnResetJahr->setEnabled(on);
    // Publishing needs a year that is not past, a name, and something to publish, that is, unsaved
    // edits or an existing file. Year, name and file must therefore be set before this method is
    // called, as the button's state is worked out from them.
    const bool named = !edtName->text().trimmed().isEmpty();
    const bool listed = !flbAbwDateien->selectedItems().isEmpty() ||
                        !flbAwhDateien->selectedItems().isEmpty() || !m_sheetFile.startsWith(u'*');
    btnPublishJahr->setEnabled(m_sheetYear >= Today().year() && named && (on || listed));
    pcntAbwesenheiten->setTabText(SheetPage, on ? QStringLiteral("* ") + ::text(3513) : ::text(3513));
}

QString TfrmAbwesenheiten::SheetFileName() const
{
    return edtDatei->text();
}

QColor TfrmAbwesenheiten::SheetFileColour() const
{
    return m_sheetFileColour;
}

// Fills both lists from the absence folder with names that end in an underscore, four characters
// and the extension, and selects the open file again. Signals are blocked so that clearing and
// selecting cause no reaction.
void TfrmAbwesenheiten::refreshFileLists()
{
    const QDir dir(AbsenceDir());
    for (auto [list, mask] :
         {std::pair{flbAbwDateien, "*_????.abw"}, std::pair{flbAwhDateien, "*_????.awh"}}) {
        const QSignalBlocker block(list);
        list->clear();
        for (const QString &f : dir.entryList(QDir::Files, QDir::Name))
            if (MatchesMask(f, QLatin1String(mask)))
                list->addItem(f);
        for (QListWidgetItem *it : list->findItems(m_sheetFile, Qt::MatchExactly))
            it->setSelected(true);
    }
}

QStringList TfrmAbwesenheiten::OwnFiles() const
{
    QStringList out;
    for (int i = 0; i < flbAbwDateien->count(); ++i)
        out << flbAbwDateien->item(i)->text();
    return out;
}

QStringList TfrmAbwesenheiten::PublishedFiles() const
{
    QStringList out;
    for (int i = 0; i < flbAwhDateien->count(); ++i)
        out << flbAwhDateien->item(i)->text();
    return out;
}

// Transfers the whole grid to the table. Items are created at the first run and reused later. They
// are enabled but neither editable nor selectable, since days change by painting, menu or drop.
// The grid is addressed by column and row, the table by row and column.
void TfrmAbwesenheiten::showSheet()
{
    const QFont base = grdJahr->font();
    QFont bold = base;
    bold.setBold(true);
    for (int r = 0; r < YearGrid::RowCount; ++r)
        for (int c = 0; c < YearGrid::ColCount; ++c) {
            const YearGrid::Cell &cell = m_sheetGrid.at(c, r);
            QTableWidgetItem *it = grdJahr->item(r, c);
            if (!it) {
                it = new QTableWidgetItem;
                it->setFlags(Qt::ItemIsEnabled);
                it->setTextAlignment(Qt::AlignCenter);
                grdJahr->setItem(r, c, it);
            }
            it->setText(cell.text);
            it->setToolTip(cell.hint);
            it->setBackground(cell.background.isValid() ? cell.background : QColor(Qt::white));
            it->setFont(r == 0 || c == 0 || cell.bold ? bold : base);
        }
    updateCounts();
}

void TfrmAbwesenheiten::updateCounts()
{
    const DayKindCounts counts = CountDayKinds(&m_sheetGrid, m_sheetKinds);
    // CountDayKinds: holiday, working day, other, sick, training, home, trip, day off, vacation.
    static const int order[9] = {0, 8, 7, 6, 5, 4, 3, 2, 1}; // H U F R T S K O -
    for (int i = 0; i < 9; ++i)
        m_counts[i]->setText(QString::number(counts[order[i]]));
    // CountDayKinds was given the grid as well, so the texts of the sum row are copied to the
    // table once more after it.
    for (int c = 1; c <= 12; ++c)
        if (QTableWidgetItem *it = grdJahr->item(YearGrid::SumRow, c))
            it->setText(m_sheetGrid.text(c, YearGrid::SumRow));
}

// Starts an empty sheet for the year with its plain kinds and keeps the name already entered. It
// replaces the sheet shown and ends in the unchanged state.
void TfrmAbwesenheiten::NewSheet(int year)
{
    m_sheetYear = year;
    YearGridOptions o = AllKindsShown();
    o[9] = cbxKalenderwoche->isChecked();
    o[10] = cbxTage->isChecked();
    FillPlainDayKinds(m_sheetKinds, year);
    BuildYearGrid(m_sheetGrid, m_sheetKinds, year, o, false, false);
    // A star at the start, as in "*2025", means the sheet has no file yet. The reset button and
    // the publish button test for it.
    m_sheetFile = QStringLiteral("*") + QString::number(year);
    m_sheetNew = true;
    m_sheetFileColour = QColor();
    edtDatei->setPalette(QPalette());
    lblFileInfo->clear();
    // SetSheetName composes the file name from the name and the new year, but marks the sheet as
    // changed if there is a name. The call after it takes that back.
    SetSheetName(edtName->text());
    markSheetChanged(false);
    refreshFileLists();
    showSheet();
    UpdateHolidayTakeOver();
}

// Derives the file name from the person's name: "A B" in 2025 becomes "A_B_2025.abw", and without
// a name it is the placeholder "*_2025.abw". The field is written only when it differs, so the
// cursor stays put while typing.
void TfrmAbwesenheiten::SetSheetName(const QString &name)
{
    if (m_loading)
        return;
    const QString trimmed = name.trimmed();
    if (edtName->text() != name)
        edtName->setText(name);
    if (!trimmed.isEmpty())
        edtDatei->setText(ReplaceInvalidChars(QString(trimmed).replace(u' ', u'_'), u'_', true) + u'_' +
                          QString::number(m_sheetYear) + QStringLiteral(".abw"));
    else
        edtDatei->setText(QStringLiteral("*_") + QString::number(m_sheetYear) + QStringLiteral(".abw"));
    // Under a new name the sheet counts as new, and SaveSheet then asks before replacing a file
    // that exists.
    m_sheetNew = true;
    if (m_stage >= 3)
        markSheetChanged(!trimmed.isEmpty());
}

// Reads a file into the sheet, first with the own user ID and password, then with those of
// matching import entries. The colour tells the outcome: green for the own access, yellow for an
// import entry, red if neither worked, in which case false is returned.
bool TfrmAbwesenheiten::OpenSheetFile(const QString &fileName)
{
    const int year = AbsenceFileYear(fileName);
    if (year < AbsenceFirstYear || year > AbsenceLastYear) {
        ShowMessage(MessageKind::Information, Format(::text(121), {AbsenceFirstYear, AbsenceLastYear}));
        return false;
    }
    m_loading = true;
    m_sheetYear = year;
    edtDatei->setText(fileName);
    m_sheetFile = fileName;
    YearGridOptions o = AllKindsShown();
    o[9] = cbxKalenderwoche->isChecked();
    o[10] = cbxTage->isChecked();
    FillPlainDayKinds(m_sheetKinds, year);
    BuildYearGrid(m_sheetGrid, m_sheetKinds, year, o, false, false);
    // Kept to undo what a failed attempt may have left in the kinds; it is put back when the
    // result is red.
    const DayKindYear plain = m_sheetKinds;
    AbsenceReadResult r = ReadAbsenceFile(&m_sheetGrid, year, fileName, m_sheetKinds, userId(),
                                          AbsencePasswordDigest(publishPassword(), year), userId());
    QColor colour;
    if (r.ok()) {
        m_sheetNew = false;
        colour = Green;
    } else {
        m_sheetNew = true;
        colour = Red;
        // Import entries stand for a person's files of any year, with a star in place of the year.
        // Cutting the 8 characters "2025.awh" from "X_2025.awh" and adding the star and the ending
        // gives "X_*.awh".
        const QString pattern = fileName.left(fileName.size() - 8) + u'*' + fileName.right(4);
        for (const ListViewItem &it : m_import.items) {
            if (it.caption != pattern)
                continue;
            const QString pw = m_secrets.Open(ImportSub(it, import::Password));
            r = ReadAbsenceFile(&m_sheetGrid, year, fileName, m_sheetKinds, ImportSub(it, import::UserId),
                                AbsencePasswordDigest(pw, year), userId());
            // The first entry whose data yields months ends the search. m_sheetNew stays true, so
            // saving asks before it replaces an existing file.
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
    // Falls back from the name in the file to the staff number and then to the file name:
    // "A_B_2025.awh" without its last 9 characters is "A_B", shown as "A B".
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
    markSheetChanged(false);
    refreshFileLists();
    showSheet();
    UpdateHolidayTakeOver();
    return colour != Red;
}

// A day of the sheet's year: the kinds say so, not the colours (a kind may be shown in any
// colour the user chose, silver included).
bool TfrmAbwesenheiten::isSheetDay(int col, int row) const
{
    // Columns 1 to 12 are the months. 37 rows hold 31 days shifted by up to 6 places to meet their
    // weekday. Cells outside a month have a null kind, and that is what marks them as no day.
    return col >= 1 && col <= 12 && row >= 1 && row <= 37 && !m_sheetKinds[col][row].isNull();
}

// Kind and colour are set together, and showSheet then brings the table and the counts into line.
// Cells that are no day are ignored.
void TfrmAbwesenheiten::SetDayKind(int col, int row, QChar kind)
{
    if (!isSheetDay(col, row))
        return;
    m_sheetKinds[col][row] = kind;
    m_sheetGrid.at(col, row).background = DayKindColor(kind);
    showSheet();
    markSheetChanged(true);
}

void TfrmAbwesenheiten::ClearDayKind(int col, int row)
{
    if (col < 1 || col > 12 || row < 1 || row > 37 || m_sheetKinds[col][row].isNull())
        return;
    // The day goes back to the kind it has without an entry, rather than to an empty one, which
    // would make it look like no day at all.
    ResetDayKind(m_sheetGrid, m_sheetKinds, col, row);
    showSheet();
    markSheetChanged(true);
}

void TfrmAbwesenheiten::PaintDay(int col, int row, QChar paintKind)
{
    if (paintKind.isNull() || col < 1 || col > 12 || row < 1 || row > 37 || m_sheetKinds[col][row].isNull())
        return;
    // Absence kinds are painted on, others wipe. Starting on a U day turns the days passed over
    // into U; starting on a day whose kind has no flag index clears them.
    if (KindFlagIndex(paintKind) > 0)
        SetDayKind(col, row, paintKind);
    else
        ClearDayKind(col, row);
}

// Serves two kinds of widget: the count fields, from which a kind can be dragged, and the sheet's
// viewport, which accepts drops and starts painting. Watching the press and release here leaves
// the table's own handling in place.
bool TfrmAbwesenheiten::eventFilter(QObject *o, QEvent *e)
{
    for (QLineEdit *field : m_counts)
        if (field && o == field) {
            if (e->type() == QEvent::MouseButtonPress) {
                auto *me = static_cast<QMouseEvent *>(e);
                m_dragField = me->button() == Qt::LeftButton ? field : nullptr;
                m_dragStart = me->position().toPoint();
            } else if (e->type() == QEvent::MouseMove && m_dragField == field) {
                auto *me = static_cast<QMouseEvent *>(e);
                // A drag begins after the pointer has moved the system's drag distance, so a shaky
                // click does not start one. The field is forgotten before exec(), which does not
                // return until the drop.
                if ((me->buttons() & Qt::LeftButton) &&
                    (me->position().toPoint() - m_dragStart).manhattanLength() >=
                        QApplication::startDragDistance()) {
                    m_dragField = nullptr;
                    const QString kind = field->property("kind").toString();
                    auto *drag = new QDrag(field);
                    auto *mime = new QMimeData;
                    // The kind travels as a single Latin-1 byte, the form sheetDragEvent asks for.
                    // The plain text beside it lets other drop targets take the letter.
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
    if (grdJahr && o == grdJahr->viewport() && sheetDragEvent(e))
        return true;
    if (grdJahr && o == grdJahr->viewport()) {
        if (e->type() == QEvent::MouseButtonPress) {
            auto *me = static_cast<QMouseEvent *>(e);
            const QModelIndex i = grdJahr->indexAt(me->pos());
            if (me->button() == Qt::LeftButton && i.isValid()) {
                // The pressed day supplies the kind for painting and stays as it is. On a heading
                // or an empty cell the kind is null, and PaintDay then does nothing until the
                // button is released.
                m_painting = true;
                const int c = i.column(), r = i.row();
                m_paintKind = c >= 1 && c <= 12 && r >= 1 && r <= 37 ? m_sheetKinds[c][r] : QChar();
            }
        } else if (e->type() == QEvent::MouseButtonRelease) {
            m_painting = false;
        }
    }
    return QWidget::eventFilter(o, e);
}

// A dropped "-" clears the day. An unknown kind or a cell that is no day returns false and changes
// nothing.
bool TfrmAbwesenheiten::DropKind(int col, int row, QChar kind)
{
    if (!isSheetDay(col, row))
        return false;
    if (kind == u'-') {
        ClearDayKind(col, row);
        return true;
    }
    if (KindFlagIndex(kind) == 0)
        return false;
    SetDayKind(col, row, kind);
    return true;
}

void TfrmAbwesenheiten::DropOverview(int year, const DayKindYear &kinds, const YearGrid &grid)
{
    if (year != m_sheetYear) {
        // A first drop of another year only starts a sheet of that year; a second takes it.
        NewSheet(year);
        return;
    }
    for (int m = 1; m <= 12; ++m)
        for (int s = 1; s <= 37; ++s) {
            // Cells without a day in either calendar are skipped, so a null kind cannot get into
            // the sheet's days.
            if (m_sheetKinds[m][s].isNull() || kinds[m][s].isNull())
                continue;
            m_sheetKinds[m][s] = kinds[m][s];
            m_sheetGrid.at(m, s).hint = grid.at(m, s).hint;
        }
    // The colours follow the kinds: the protocol may hide some kinds, the sheet shows all.
    ColorYearGrid(m_sheetGrid, m_sheetKinds, AllKindsShown());
    showSheet();
    markSheetChanged(true);
}

// Kind fields (of this sheet or of the protocol) and the protocol's year overview dropped
// on the sheet.
bool TfrmAbwesenheiten::sheetDragEvent(QEvent *e)
{
    if (e->type() != QEvent::DragEnter && e->type() != QEvent::DragMove && e->type() != QEvent::Drop)
        return false;
    // Enter and move events derive from QDropEvent in Qt, so one cast serves the three types.
    auto *d = static_cast<QDropEvent *>(e);
    const QMimeData *mime = d->mimeData();
    const QModelIndex i = grdJahr->indexAt(d->position().toPoint());
    const int col = i.isValid() ? i.column() : -1, row = i.isValid() ? i.row() : -1;
    bool accept = false;
    if (mime && mime->hasFormat(QLatin1String(YearGridMime))) {
        // The dragged data holds just the year. The kinds are read from the protocol's overview,
        // which must still show that same year, otherwise the drop is refused.
        const int year = QString::fromLatin1(mime->data(QLatin1String(YearGridMime))).toInt();
        accept = frmProtokoll && frmProtokoll->OverviewYear == year && year > 0;
        if (accept && e->type() == QEvent::Drop)
            DropOverview(year, frmProtokoll->OverviewYearKinds, frmProtokoll->OverviewYearGrid);
    } else if (mime && mime->hasFormat(QLatin1String(DayKindMime))) {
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
    // Reports the event as handled even when it was refused, so the table's own drag code does not
    // answer it again.
    return true;
}

void TfrmAbwesenheiten::btnFeiertageClick()
{
    TfrmQuotierung *h = ShowHolidayWindow();
    if (!h)
        return;
    h->SelectPage(h->tabFeiertage);
    // The holiday window is moved to the sheet's year if its range allows; for a year outside it
    // the take-over button stays disabled.
    if (m_sheetYear >= h->spnYear->minimum() && m_sheetYear <= h->spnYear->maximum())
        h->spnYear->setValue(m_sheetYear);
    UpdateHolidayTakeOver();
}

void TfrmAbwesenheiten::UpdateHolidayTakeOver()
{
    if (btnFeiertageUebernehmen)
        btnFeiertageUebernehmen->setEnabled(frmQuotierung && frmQuotierung->isVisible() &&
                                            frmQuotierung->Year() == m_sheetYear);
}

bool TfrmAbwesenheiten::btnFeiertageUebernehmenClick()
{
    // Checked again at the click, because the holiday window may have been closed or turned to
    // another year since the button was enabled.
    if (!frmQuotierung || !frmQuotierung->isVisible() || frmQuotierung->Year() != m_sheetYear) {
        btnFeiertageUebernehmen->setEnabled(false);
        QApplication::beep();
        return false;
    }
    // An adapter through which the holiday window writes into this sheet's cells; the kinds are
    // passed beside it so both stay in step.
    YearGridHolidayCells cells(m_sheetGrid);
    frmQuotierung->TakeHolidaysIntoGrid(&cells, m_sheetKinds, m_sheetYear);
    showSheet();
    markSheetChanged(true);
    return true;
}

// The default is written back into the helper object, so a useless stored width is replaced at the
// next save. A stored 0 for column 0 becomes 130.
void TfrmAbwesenheiten::applyImportColumnWidths()
{
    for (int c = 0, view = 0; c < 8; ++c) {
        bool ok = false;
        const int w = qRound(m_colWidths[c]->property("Value").toDouble(&ok));
        // A width that cannot be read, or would hide the column, takes the default.
        const int width = ok && w > 0 ? w : ImportColumnDefaults[c];
        m_colWidths[c]->setProperty("Value", double(width));
        if (c != import::Reserved)
            lstImport->setColumnWidth(view++, width);
    }
}

// The reserved column has no place in the tree; its helper object keeps the value it had.
void TfrmAbwesenheiten::storeImportColumnWidths()
{
    for (int c = 0, view = 0; c < 8; ++c)
        if (c != import::Reserved)
            m_colWidths[c]->setProperty("Value", double(lstImport->columnWidth(view++)));
}

void TfrmAbwesenheiten::sheetPopup(const QPoint &pos)
{
    const QModelIndex i = grdJahr->indexAt(pos);
    const int col = i.column(), row = i.row();
    if (!i.isValid() || col < 1 || col > 12 || row < 1 || row > 37 || m_sheetKinds[col][row].isNull())
        return;
    m_clickedCol = col;
    m_clickedRow = row;
    QMenu menu(this);
    // The order must match the texts 3501 to 3508, because entry k of the menu takes its caption
    // from 3501 + k and its kind from here.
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
    // Choosing a checkable entry toggles it before exec() returns. An entry that is now unchecked
    // was the day's kind until then, so choosing it again removes the kind.
    if (!chosen->isChecked())
        ClearDayKind(col, row);
    else
        SetDayKind(col, row, chosen->data().toChar());
}

// Writes the sheet to the absence folder and, if asked, publishes it. False means nothing was
// saved and the changes stay marked, which closeEvent relies on.
bool TfrmAbwesenheiten::SaveSheet(bool publish)
{
    if (edtName->text().trimmed().isEmpty()) {
        ShowMessage(MessageKind::Error, ::text(120));
        if (CurrentPage() == SheetPage)
            edtName->setFocus();
        return false;
    }
    QString target = edtDatei->text();
    const bool changed = m_sheetChanged;
    // An edited sheet is written as an own .abw file even if it came from a published .awh file.
    // It then counts as new, so an .abw file of the same name is replaced only after a question.
    if (changed) {
        if (m_sheetFile.endsWith(QLatin1String(".awh")))
            m_sheetNew = true;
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
    if (!WriteAbsenceFile(m_sheetGrid, m_sheetKinds, r, FromQDateTime(QDateTime::currentDateTime())))
        return false;
    if (publish) {
        const PublishFolders folders = PublishFoldersFromOptions();
        // Past years are saved but not published. Publishing reports back later, maybe after the
        // window is gone, so the guard is tested before the window is touched.
        if (year >= Today().year())
            StartPublishing(target, folders, [this, guard = QPointer<TfrmAbwesenheiten>(this)](bool all) {
                if (guard && all)
                    markSheetChanged(false);
            });
    }
    m_sheetFile = target;
    m_sheetNew = false;
    // Makes the team page read its files again when it is next opened.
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

bool TfrmAbwesenheiten::DeleteSheetFile(const QString &fileName)
{
    // Takes plain names of absence files; one with a slash would lead out of the folder and is
    // refused.
    if (!IsAbsenceFileName(fileName) || fileName.contains(u'/'))
        return false;
    if (!DeleteToRecycleBin(AbsenceDir() + fileName)) {
        ShowMessage(MessageKind::Error, Format(::text(8206), {fileName}));
        return false;
    }
    refreshFileLists();
    // The deleted file may be the one shown, so the sheet starts empty and does not keep pointing
    // at it.
    NewSheet(m_team.FirstYear());
    const PublishFolders folders = PublishFoldersFromOptions();
    // Published copies are withdrawn by a worker, started only if a folder is in use or absences
    // go out by FTP. The callback uses nothing of this window, which may be closed by then.
    if (!folders.inUse().isEmpty() || (folders.publishAbsence && folders.ftp)) {
        auto *t = new TDeletePublishedFiles(fileName, QStringLiteral("Abwesenheiten"), folders);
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

// ---- workbook tab -----------------------------------------------------------------------

bool TfrmAbwesenheiten::btnExcelCreateClick()
{
    // A path pasted with quotes round it is accepted. If nothing is left the user is asked, and a
    // cancelled question ends the export with false.
    QString file = fnmNeueExcel->text().remove(u'"').trimmed();
    if (file.isEmpty()) {
        file = AskWorkbookName();
        if (file.isEmpty())
            return false;
        fnmNeueExcel->setText(file);
    }
    // The file must end in .xlsx: "team" becomes "team.xlsx", "team.xls" loses its last three
    // letters and becomes "team.xlsx", and "team.XLSX" stays as typed.
    if (!file.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        file = QFileInfo(file).suffix().isEmpty()
                   ? file + QStringLiteral(".xlsx")
                   : file.left(file.size() - QFileInfo(file).suffix().size()) + QStringLiteral("xlsx");
    QString error;
    if (!WriteTeamWorkbook(m_team, edtNeueTabelle->text().trimmed(), file, &error)) {
        ShowMessage(MessageKind::Error, Format(::text(107), {file}));
        return false;
    }
    if (cbxNeueExcelAnzeigen->isChecked())
        OpenFile(file);
    return true;
}

// ---- creation from the outside -----------------------------------------------------------

TfrmAbwesenheiten *ShowAbsenceWindow(int page)
{
    // An existing window is reused with its unsaved work, and a new one is made otherwise. The
    // page is chosen before show().
    if (!frmAbwesenheiten)
        frmAbwesenheiten = new TfrmAbwesenheiten;
    frmAbwesenheiten->SelectPage(page);
    frmAbwesenheiten->show();
    // Takes away the minimised state alone, so a maximised window comes back maximised.
    frmAbwesenheiten->setWindowState(frmAbwesenheiten->windowState() & ~Qt::WindowMinimized);
    frmAbwesenheiten->raise();
    frmAbwesenheiten->activateWindow();
    return frmAbwesenheiten;
}

void RefreshAbsenceWindowIfShown()
{
    // A hidden or missing window needs nothing, as it reads its files when it is first shown or
    // next updated.
    if (!frmAbwesenheiten || !frmAbwesenheiten->isVisible())
        return;
    // The files are here already: the window reads them again without fetching anew.
    frmAbwesenheiten->ShowTeamFiles();
    // The import list is brought up to date only while its page is open; new entries found would
    // mark it as changed.
    if (frmAbwesenheiten->CurrentPage() == TfrmAbwesenheiten::ImportPage)
        frmAbwesenheiten->ListLocalAbsenceFiles();
}

TAbsenceRefresh &AbsenceFileRefresh()
{
    // Created at the first call and kept until the program ends, so all callers share one refresh.
    // Its callbacks look up the options and the window when they run and hold no pointer to a
    // window that may have closed.
    static TAbsenceRefresh *refresh = [] {
        auto *r = new TAbsenceRefresh;
        r->OwnUserId = [] { return frmOptionen ? frmOptionen->GetUserId() : QString(); };
        r->OnNewFiles = [] { RefreshAbsenceWindowIfShown(); };
        return r;
    }();
    return *refresh;
}
