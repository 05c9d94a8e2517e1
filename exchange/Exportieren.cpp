/*
 * Builds and runs the export window, which writes absences, working times, activity times and
 * overtime to files. Each kind has a TExportPage in m_pages, built by buildPage and addressed by
 * the same Page value in the handlers. The first show sets defaults, lays the stored settings over
 * them and then takes the activities window's settings, and closing saves them again. An export
 * marks its page used, settles the file name, collects the data, writes it and shows the result.
 * Callbacks set in the constructor supply the analysis and the overtime rows, and Transformations,
 * edited on its own tab, feeds the activity export.
 */
#include "exchange/Exportieren.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "activities/Aktivitaeten.h"
#include "activities/AnalysisModel.h"
#include "exchange/ExportNaming.h"
#include "exchange/FlatFile.h"
#include "exchange/Trans.h"
#include "foundation/AppFont.h"
#include "foundation/FormStorage.h"
#include "foundation/Format.h"
#include "foundation/ProgramState.h"
#include "foundation/ProgramStateCommon.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "foundation/WindowFrame.h"
#include "platform/DesktopOpen.h"
#include "protocol/Protokoll.h"
#include "protocol/Quotierung.h"
#include "tools/Switcher.h"

namespace
{

// Serves both as the number of the title text and as the key under which the selector window lists
// this window.
constexpr int WindowTag = 3700;

// The object name is more than a label: the constructor's list of stored properties addresses
// widgets by it, as in edtArbeitName.Text. Renaming a widget on one side only cuts it off from its
// stored value. The parent owns the new widget.
template <class T> T *named(QWidget *parent, const QString &name)
{
    auto *w = new T(parent);
    w->setObjectName(name);
    return w;
}

// Creates the label without a caption and records its text number as the tag. With a buddy, the
// caption's mnemonic moves the focus to that field.
QLabel *label(QWidget *parent, int tag, QWidget *buddy = nullptr)
{
    auto *l = new QLabel(parent);
    setTag(l, tag);
    // The underlined mnemonic letter is drawn apart from its neighbour, so a kerned pair
    // ("To") would be measured narrower than it is drawn and lose its last letter.
    QFont f = l->font();
    f.setKerning(false);
    l->setFont(f);
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

// Gives 20241231 for the last day of 2024. It is used for the two dates in the name of the
// appointments file.
QString day8(QDate d)
{
    return d.toString(QStringLiteral("yyyyMMdd"));
}

} // namespace

// ---- TColumnList ------------------------------------------------------------------------

QStringList TColumnList::names() const
{
    QStringList n;
    for (int i = 0; i < count(); ++i)
        n << item(i)->text();
    return n;
}

// The list as one string, which is how the chosen columns are stored. A column name must not
// contain the bar, or setItems would split it in two.
QString TColumnList::items() const
{
    return names().join(u'|');
}

void TColumnList::setItems(const QString &joined)
{
    clear();
    // Splitting an empty string gives one empty entry, so without this test an empty list would
    // come back with a blank column.
    if (!joined.isEmpty())
        addItems(joined.split(u'|'));
}

// ---- TExportPage ------------------------------------------------------------------------

QList<int> TExportPage::selectedColumns() const
{
    // Gives the chosen columns as numbers from 1, in the user's order. A name at index 6 of
    // columnNames becomes 7, and a name not found has index -1 and becomes 0. Names are compared
    // as text, so the list and columnNames must be in the same language.
    QList<int> cols;
    for (const QString &n : lbxAuswahl->names())
        cols << int(columnNames.indexOf(n)) + 1; // 0: a name in no table
    return cols;
}

FlatFileOptions TExportPage::options() const
{
    FlatFileOptions o;
    // left(1) yields an empty separator when the field is empty. The edit field also limits its
    // length to one character.
    o.separator = rbtnTab->isChecked() ? QStringLiteral("\t") : edtTrenn->text().left(1);
    // An empty qualifier means that none was chosen, or that its field is empty.
    o.qualifier = rbtnKeine->isChecked() ? QString() : edtGrenze->text().left(1);
    o.header = cbxTitle->isChecked();
    return o;
}

// ---- the window ---------------------------------------------------------------------------

TfrmExport::TfrmExport(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmExport"));
    new TWindowFrame(this, QStringLiteral("Export"), QSize(640, 397));
    setTag(this, WindowTag);
    // The window is destroyed when it closes, so nothing in it outlasts a close except what
    // closeEvent has saved.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(QApplication::windowIcon());

    auto *root = new QVBoxLayout(this);
    pcntExport = named<QTabWidget>(this, QStringLiteral("pcntExport"));
    root->addWidget(pcntExport);

    // The two numbers are the tab's text and the base of the column texts: base 3800 with 8
    // columns reads texts 3801 to 3808. The braces list the columns chosen at first use. The extra
    // box is built before the page, and UpdateButtons on this page needs its format group.
    tabAbwesenheiten =
        buildPage(Absences, QStringLiteral("Abwesend"), 3710, 3800, 8, {2, 7, 8}, buildAbsenceExtra());
    // Created without a parent. buildPage puts it into the tab's grid, which makes the tab its
    // owner.
    auto *daysGroup = new QGroupBox;
    daysGroup->setObjectName(QStringLiteral("grpExportTage"));
    setTag(daysGroup, 3760);
    cbxMitArbeitszeit = named<QCheckBox>(daysGroup, QStringLiteral("cbxMitArbeitszeit"));
    setTag(cbxMitArbeitszeit, 3761);
    cbxMitArbeitszeit->setChecked(true);
    (new QVBoxLayout(daysGroup))->addWidget(cbxMitArbeitszeit);
    tabArbeitszeiten = buildPage(WorkTimes, QStringLiteral("Arbeit"), 3711, 3810, 16, {2, 7, 10}, daysGroup);
    tabAktivitaeten = new QWidget;
    tabAktivitaeten->setObjectName(QStringLiteral("tabAktivitaeten"));
    setTag(tabAktivitaeten, 3712);
    pcntAktivitaeten = named<QTabWidget>(tabAktivitaeten, QStringLiteral("pcntAktivitaeten"));
    (new QVBoxLayout(tabAktivitaeten))->addWidget(pcntAktivitaeten);
    // The activity export is a page like the others but sits one level deeper, next to the
    // transformation tab, inside tabAktivitaeten.
    tabExporteinstellungen =
        buildPage(Activities, QStringLiteral("Aktivitaet"), 3714, 3830, 9, {2, 7, 8}, buildActivityExtra());
    tabTransformation = buildTransformPage();
    pcntAktivitaeten->addTab(tabExporteinstellungen, QString());
    pcntAktivitaeten->addTab(tabTransformation, QString());
    tabUeberzeiten =
        buildPage(Overtime, QStringLiteral("Ueberzeit"), 3713, 3840, 9, {2, 5, 6, 7, 9}, nullptr);
    pcntExport->addTab(tabAbwesenheiten, QString());
    pcntExport->addTab(tabArbeitszeiten, QString());
    pcntExport->addTab(tabAktivitaeten, QString());
    pcntExport->addTab(tabUeberzeiten, QString());

    // Names each property to be stored as object name and property. An entry has to match the
    // object name given in buildPage exactly.
    QStringList props;
    for (const TExportPage &pg : m_pages) {
        const QString &x = pg.prefix;
        // The activity page's dates are not stored. They start from the current month or follow
        // the activities window, so an old period does not return.
        if (pg.prefix != u"Aktivitaet")
            props << QStringLiteral("dtp%1Von.Date").arg(x) << QStringLiteral("dtp%1Bis.Date").arg(x);
        // The activity page's qualifier button has a name outside the pattern. buildPage makes the
        // same exception, and the two must agree.
        const QString qualifierChoice = pg.prefix == u"Aktivitaet" ? QStringLiteral("rbtnAktivitaetAndere")
                                                                   : QStringLiteral("rbtn%1Grenze").arg(x);
        props << QStringLiteral("lbx%1Auswahl.Items").arg(x) << QStringLiteral("fnm%1.Text").arg(x)
              << QStringLiteral("edt%1Prefix.Text").arg(x) << QStringLiteral("cbx%1PreDatum.Checked").arg(x)
              << QStringLiteral("cbx%1PreZeitraum.Checked").arg(x)
              << QStringLiteral("edt%1Postfix.Text").arg(x) << QStringLiteral("cbx%1PostDatum.Checked").arg(x)
              << QStringLiteral("cbx%1PostZeitraum.Checked").arg(x)
              << QStringLiteral("rbtn%1Tab.Checked").arg(x) << QStringLiteral("rbtn%1Trenn.Checked").arg(x)
              << QStringLiteral("edt%1Trenn.Text").arg(x) << QStringLiteral("rbtn%1Keine.Checked").arg(x)
              << qualifierChoice + QStringLiteral(".Checked") << QStringLiteral("edt%1Grenze.Text").arg(x)
              << QStringLiteral("cbx%1Title.Checked").arg(x) << QStringLiteral("edt%1Name.Text").arg(x)
              << QStringLiteral("btnExport%1.Tag").arg(x);
    }
    // Settings that exist once in the window and not on each page, followed by the check boxes of
    // the absence kinds.
    props << QStringLiteral("grpAbwesenheit.ItemIndex") << QStringLiteral("cbxMitArbeitszeit.Checked")
          << QStringLiteral("cbxZeilenBeginnEnde.Checked") << QStringLiteral("cbxArbeitszeitSumme.Checked")
          << QStringLiteral("fnmTransform.Text") << QStringLiteral("pcntExport.Tag");
    for (QCheckBox *c : absenceKinds)
        props << c->objectName() + QStringLiteral(".Checked");
    m_storage = new TFormStorage(this, QStringLiteral("FormStorageExport"), QStringLiteral("Export"), props);
    m_storage->StorePosition = false;

    // Passed to the iCalendar writer with the texts. It stays empty if the environment has no such
    // variable.
    CalendarOwner = qEnvironmentVariable("USER");
    // The activity page reads the activities window's analysis and follows its settings.
    EnsureAnalysis = [](const AnalysisRequest &r) -> const analysis::Table * {
        if (!frmAktivitaeten)
            return nullptr;
        frmAktivitaeten->EnsureAnalysis(r.clock, r.decimal, FromQDate(r.from), FromQDate(r.to), r.decimals);
        return &frmAktivitaeten->AnalysisModel->Table();
    };
    // Reports the other window's format and, after a first run, its period. Invalid dates tell
    // TakeAnalysisSettings to leave the period alone.
    CurrentAnalysis = []() -> std::optional<AnalysisRequest> {
        if (!frmAktivitaeten)
            return std::nullopt;
        const TfrmAktivitaeten *a = frmAktivitaeten;
        AnalysisRequest r{
            a->rbtnUhrzeit->isChecked(), a->rbtnIndustrie->isChecked(), {}, {}, a->edtNachkomma->value()};
        // Before its first run the window's period is no choice of the user's: the page
        // keeps its own.
        if (a->AnalysisFrom > 0) {
            r.from = a->dtpVon->date();
            r.to = a->dtpBis->date();
        }
        return r;
    };
    if (frmAktivitaeten) {
        // Each setting the user changes there is changed here too.
        TfrmAktivitaeten *a = frmAktivitaeten;
        // Before the first show nothing is taken over, since showEvent reads the complete state
        // itself at that point. A change of date passes both dates, while a change of format
        // passes invalid ones and so leaves the period untouched.
        const auto follow = [this, a](bool dates) {
            if (m_shown)
                TakeAnalysisSettings(dates ? a->dtpVon->date() : QDate(), dates ? a->dtpBis->date() : QDate(),
                                     a->rbtnIndustrie->isChecked(), a->edtNachkomma->value());
        };
        // Using this window as context drops the connections when it is destroyed, so the lambdas
        // cannot run on a dead window.
        connect(a->dtpVon, &QDateEdit::dateChanged, this, [follow] { follow(true); });
        connect(a->dtpBis, &QDateEdit::dateChanged, this, [follow] { follow(true); });
        connect(a->rbtnIndustrie, &QRadioButton::toggled, this, [follow] { follow(false); });
        connect(a->edtNachkomma, &QSpinBox::valueChanged, this, [follow] { follow(false); });
    }
    // The account is built on demand when the protocol window holds no months yet, and otherwise
    // used as it stands. Without a created protocol window the list is empty, and the overtime
    // export then writes no records.
    OvertimeRows = [] {
        if (!frmProtokoll || !frmProtokoll->IsCreated())
            return QList<OvertimeMonthRow>();
        if (frmProtokoll->Overtime.months.isEmpty())
            frmProtokoll->BuildOvertimeAccount(true);
        return frmProtokoll->Overtime.months;
    };
    TranslateForm(this);
    // Sets what is composed in code, such as tab titles, radio items and column names. It needs
    // the pages, lists and tabs made above.
    ReloadTexts();
    pcntExport->setCurrentWidget(tabAbwesenheiten);
    pcntAktivitaeten->setCurrentWidget(tabExporteinstellungen);
}

TfrmExport::~TfrmExport() = default;

// Builds one page and stores its widgets in m_pages[p], where the other methods find them. x goes
// into the object names and so into the stored settings, which makes it a fixed key and not a
// caption. Handlers that touch the export button or result label are connected before those exist,
// so no value that fires them may be set in between.
QWidget *TfrmExport::buildPage(Page p, const QString &x, int tabTag, int firstTextId, int count,
                               QList<int> selection, QWidget *extra)
{
    TExportPage &pg = m_pages[p];
    pg.prefix = x;
    pg.firstTextId = firstTextId;
    pg.firstSelection = selection;
    // Columns count from 1 and the base number itself is no column: with base 3840, column 2 is
    // text 3842 and sits at index 1.
    for (int k = 1; k <= count; ++k)
        pg.columnNames << text(firstTextId + k);

    auto *tab = new QWidget;
    pg.tab = tab;
    tab->setObjectName(QStringLiteral("tab%1").arg(x == u"Abwesend" ? QStringLiteral("Abwesenheiten")
                                                   : x == u"Arbeit" ? QStringLiteral("Arbeitszeiten")
                                                   : x == u"Ueberzeit"
                                                       ? QStringLiteral("Ueberzeiten")
                                                       : QStringLiteral("Exporteinstellungen")));
    setTag(tab, tabTag);
    auto *grid = new QGridLayout(tab);

    // Period.
    auto *period = new QHBoxLayout;
    pg.dtpVon = named<QDateEdit>(tab, QStringLiteral("dtp%1Von").arg(x));
    pg.dtpBis = named<QDateEdit>(tab, QStringLiteral("dtp%1Bis").arg(x));
    for (QDateEdit *d : {pg.dtpVon, pg.dtpBis}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        d->setMinimumDate(QDate(1900, 1, 1));
        connect(d, &QDateEdit::dateChanged, this, [this, p, d](QDate date) {
            // The overtime page exports whole months: From is the first day of its month,
            // To the last.
            if (p == Overtime) {
                // 17 February 2024 becomes 1 February in the From field and 29 February in the To
                // field.
                const bool isFrom = d == m_pages[p].dtpVon;
                const QDate whole = isFrom ? QDate(date.year(), date.month(), 1)
                                           : QDate(date.year(), date.month(), date.daysInMonth());
                if (whole != date) {
                    // The nested call finds the date already whole, so the recursion ends there,
                    // and it does the marking and updating that this call skips by returning.
                    d->setDate(whole); // comes back here with the whole month
                    return;
                }
            }
            markUsed(p);
            UpdateButtons(p);
        });
    }
    period->addWidget(label(tab, 3720, pg.dtpVon));
    period->addWidget(pg.dtpVon);
    period->addSpacing(12);
    period->addWidget(label(tab, 3721, pg.dtpBis));
    period->addWidget(pg.dtpBis);
    period->addStretch();
    grid->addLayout(period, 0, 0, 1, 3);

    // Column chooser.
    pg.lbxVerfuegbar = named<TColumnList>(tab, QStringLiteral("lbx%1Verfuegbar").arg(x));
    pg.lbxAuswahl = named<TColumnList>(tab, QStringLiteral("lbx%1Auswahl").arg(x));
    auto *lists = new QGridLayout;
    lists->addWidget(label(tab, 3722, pg.lbxVerfuegbar), 0, 0);
    lists->addWidget(label(tab, 3723, pg.lbxAuswahl), 0, 2);
    lists->addWidget(pg.lbxVerfuegbar, 1, 0);
    lists->addWidget(pg.lbxAuswahl, 1, 2);
    auto *moves = new QVBoxLayout;
    // Takes the pointer by reference, so each call fills a field of the page. The calls also fix
    // the order of the buttons from top to bottom.
    auto tool = [&](QToolButton *&b, const QString &name, const QString &caption) {
        b = named<QToolButton>(tab, name.arg(x));
        b->setText(caption);
        b->setMinimumWidth(32);
        moves->addWidget(b);
    };
    tool(pg.btnAdd, QStringLiteral("btn%1Add"), QStringLiteral(">"));
    tool(pg.btnAddAll, QStringLiteral("btn%1AddAll"), QStringLiteral(">>"));
    tool(pg.btnRemoveAll, QStringLiteral("btn%1RemoveAll"), QStringLiteral("<<"));
    tool(pg.btnRemove, QStringLiteral("btn%1Remove"), QStringLiteral("<"));
    tool(pg.btnUp, QStringLiteral("btn%1Up"), QStringLiteral("▲"));
    tool(pg.btnDown, QStringLiteral("btn%1Down"), QStringLiteral("▼"));
    moves->addStretch();
    lists->addLayout(moves, 1, 1);
    for (TColumnList *l : {pg.lbxVerfuegbar, pg.lbxAuswahl}) {
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        l->setMinimumWidth(150);
        // Whether the add and remove buttons are enabled depends on the selection, so each change
        // of it is followed up.
        connect(l, &QListWidget::itemSelectionChanged, this, [this, p] { UpdateButtons(p); });
    }
    connect(pg.btnAdd, &QToolButton::clicked, this, [this, p] { moveItems(p, true, false); });
    connect(pg.btnAddAll, &QToolButton::clicked, this, [this, p] { moveItems(p, true, true); });
    connect(pg.btnRemove, &QToolButton::clicked, this, [this, p] { moveItems(p, false, false); });
    connect(pg.btnRemoveAll, &QToolButton::clicked, this, [this, p] { moveItems(p, false, true); });
    connect(pg.lbxVerfuegbar, &QListWidget::itemDoubleClicked, this,
            [this, p] { moveItems(p, true, false); });
    connect(pg.lbxAuswahl, &QListWidget::itemDoubleClicked, this, [this, p] { moveItems(p, false, false); });
    connect(pg.btnUp, &QToolButton::clicked, this, [this, p] { moveSelected(p, -1); });
    connect(pg.btnDown, &QToolButton::clicked, this, [this, p] { moveSelected(p, +1); });
    grid->addLayout(lists, 1, 0, 2, 1);

    // Flat-file settings.
    auto *flat = new QGroupBox(tab);
    flat->setObjectName(QStringLiteral("grp%1Flat").arg(x));
    // Kept because absenceFormatChanged switches the whole box and ReloadTexts sets its title.
    pg.flatGroup = flat;
    auto *fg = new QGridLayout(flat);
    pg.edtName = named<QLineEdit>(flat, QStringLiteral("edt%1Name").arg(x));
    fg->addWidget(label(flat, 3724, pg.edtName), 0, 0);
    fg->addWidget(pg.edtName, 0, 1, 1, 3);
    // A row of two choices, the second with a one-character edit (separator, qualifier).
    auto choiceRow = [&](int row, int labelTag, QRadioButton *&first, const QString &firstName, int firstTag,
                         QRadioButton *&second, const QString &secondName, QLineEdit *&edit,
                         const QString &editName, const QString &editText) {
        first = named<QRadioButton>(flat, firstName);
        setTag(first, firstTag);
        second = named<QRadioButton>(flat, secondName);
        setTag(second, firstTag + 1);
        edit = named<QLineEdit>(flat, editName);
        edit->setMaxLength(1);
        edit->setText(editText);
        edit->setMaximumWidth(40);
        // The layout moves the radio buttons into this widget. Radio buttons exclude each other
        // within one parent, so without it the separator and qualifier choices would form a single
        // group and clear each other.
        auto *group = new QWidget(flat);
        auto *l = new QHBoxLayout(group);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(first);
        l->addWidget(second);
        l->addWidget(edit);
        l->addStretch();
        first->setChecked(true);
        fg->addWidget(label(flat, labelTag), row, 0);
        fg->addWidget(group, row, 1, 1, 3);
    };
    // The second button's tag follows from the first: 3733 for tab, 3734 for the free character.
    // The text numbers therefore have to be neighbours.
    choiceRow(1, 3732, pg.rbtnTab, QStringLiteral("rbtn%1Tab").arg(x), 3733, pg.rbtnTrenn,
              QStringLiteral("rbtn%1Trenn").arg(x), pg.edtTrenn, QStringLiteral("edt%1Trenn").arg(x),
              QStringLiteral(";"));
    choiceRow(2, 3735, pg.rbtnKeine, QStringLiteral("rbtn%1Keine").arg(x), 3736, pg.rbtnGrenze,
              x == u"Aktivitaet" ? QStringLiteral("rbtnAktivitaetAndere")
                                 : QStringLiteral("rbtn%1Grenze").arg(x),
              pg.edtGrenze, QStringLiteral("edt%1Grenze").arg(x), QStringLiteral("\""));
    pg.cbxTitle = named<QCheckBox>(flat, QStringLiteral("cbx%1Title").arg(x));
    setTag(pg.cbxTitle, 3738);
    pg.cbxTitle->setChecked(true);
    fg->addWidget(pg.cbxTitle, 3, 0, 1, 4);
    fg->setRowStretch(4, 1);
    grid->addWidget(flat, 1, 1, 1, 2);

    // File name.
    auto *file = new QGroupBox(tab);
    file->setObjectName(QStringLiteral("grp%1Datei").arg(x));
    pg.fileGroup = file;
    auto *fl = new QGridLayout(file);
    pg.fnm = named<QLineEdit>(file, QStringLiteral("fnm%1").arg(x));
    pg.btnFolder = named<QToolButton>(file, QStringLiteral("btn%1Folder").arg(x));
    pg.btnFolder->setText(QStringLiteral("..."));
    // Shows the file's folder on the desktop. It does not pick a folder, and the name field stays
    // as it is.
    connect(pg.btnFolder, &QToolButton::clicked, this, [this, p] {
        const QString folder = QFileInfo(Unquoted(m_pages[p].fnm->text())).absolutePath();
        platform::desktopOpener().open(folder, QString());
    });
    connect(pg.fnm, &QLineEdit::textChanged, this, [this, p] { UpdateButtons(p); });
    fl->addWidget(label(file, 3725, pg.fnm), 0, 0);
    fl->addWidget(pg.fnm, 0, 1, 1, 3);
    fl->addWidget(pg.btnFolder, 0, 4);
    pg.edtPrefix = named<QLineEdit>(file, QStringLiteral("edt%1Prefix").arg(x));
    pg.cbxPreDatum = named<QCheckBox>(file, QStringLiteral("cbx%1PreDatum").arg(x));
    setTag(pg.cbxPreDatum, 3742);
    pg.cbxPreZeitraum = named<QCheckBox>(file, QStringLiteral("cbx%1PreZeitraum").arg(x));
    setTag(pg.cbxPreZeitraum, 3743);
    fl->addWidget(label(file, 7412, pg.edtPrefix), 1, 0);
    fl->addWidget(pg.edtPrefix, 1, 1);
    fl->addWidget(pg.cbxPreDatum, 1, 2);
    fl->addWidget(pg.cbxPreZeitraum, 1, 3, 1, 2);
    pg.edtPostfix = named<QLineEdit>(file, QStringLiteral("edt%1Postfix").arg(x));
    pg.cbxPostDatum = named<QCheckBox>(file, QStringLiteral("cbx%1PostDatum").arg(x));
    setTag(pg.cbxPostDatum, 3746);
    pg.cbxPostZeitraum = named<QCheckBox>(file, QStringLiteral("cbx%1PostZeitraum").arg(x));
    setTag(pg.cbxPostZeitraum, 3747);
    // Until stored settings say otherwise, the period is added to the file name.
    pg.cbxPostZeitraum->setChecked(true);
    fl->addWidget(label(file, 7413, pg.edtPostfix), 2, 0);
    fl->addWidget(pg.edtPostfix, 2, 1);
    fl->addWidget(pg.cbxPostDatum, 2, 2);
    fl->addWidget(pg.cbxPostZeitraum, 2, 3, 1, 2);
    grid->addWidget(file, 2, 1, 1, 2);
    // The overtime page passes no extra box, and its row 3 stays empty.
    if (extra)
        grid->addWidget(extra, 3, 0, 1, 3);

    // Result and buttons.
    auto *bottom = new QHBoxLayout;
    pg.lblFertig = named<QLabel>(tab, QStringLiteral("lbl%1Fertig").arg(x));
    QFont bold = pg.lblFertig->font();
    bold.setBold(true);
    pg.lblFertig->setFont(bold);
    // The work-time result can have a second line naming months that could not be read, so the
    // label must be able to grow.
    pg.lblFertig->setWordWrap(true);
    pg.lblFertig->hide();
    bottom->addWidget(pg.lblFertig, 1);
    pg.btnExport = named<QPushButton>(tab, QStringLiteral("btnExport%1").arg(x));
    pg.btnExportOpen = named<QPushButton>(tab, QStringLiteral("btnExportOpen%1").arg(x));
    pg.btnClose = named<QPushButton>(tab, QStringLiteral("btnClose%1").arg(x));
    setTag(pg.btnExport, 0); // the page's used-marker
    setTag(pg.btnClose, 1108);
    bottom->addWidget(pg.btnExport);
    bottom->addWidget(pg.btnExportOpen);
    bottom->addWidget(pg.btnClose);
    grid->addLayout(bottom, 4, 0, 1, 3);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(0, 1);
    connect(pg.btnClose, &QPushButton::clicked, this, &TfrmExport::btnCloseClick);
    // Binds the page to its export. The two buttons differ only in the argument that asks for the
    // file to be opened, and the returned count is not used here.
    std::function<void(bool)> run;
    if (p == Absences)
        run = [this](bool open) { ExportAbsences(open); };
    else if (p == WorkTimes)
        run = [this](bool open) { ExportWorkTimes(open); };
    else if (p == Overtime)
        run = [this](bool open) { ExportOvertime(open); };
    else
        run = [this](bool open) { ExportActivities(open); };
    if (run) {
        connect(pg.btnExport, &QPushButton::clicked, this, [run] { run(false); });
        connect(pg.btnExportOpen, &QPushButton::clicked, this, [run] { run(true); });
    }
    return tab;
}

QWidget *TfrmExport::buildAbsenceExtra()
{
    auto *box = new QWidget;
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    // The four items are placeholders that ReloadTexts fills. Their order must follow the values
    // of AbsenceFormat, because absenceFormat converts the index straight into that type.
    grpAbwesenheit = new TRadioGroup(box, QStringLiteral("grpAbwesenheit"),
                                     {QString(), QString(), QString(), QString()}, 4);
    h->addWidget(grpAbwesenheit);
    auto *kinds = new QGroupBox(box);
    kinds->setObjectName(QStringLiteral("grpTage"));
    setTag(kinds, 3750);
    auto *kl = new QGridLayout(kinds);
    // The order is tied to the letters HUFRTSKO in ExportAbsences: index 4, cbxHeimarbeit, stands
    // for T and index 6, cbxKrank, for K. The tags below follow this order too, which is why they
    // are not ascending.
    const char *names[8] = {"cbxFeiertage",  "cbxUrlaub",   "cbxFreierTag", "cbxReise",
                            "cbxHeimarbeit", "cbxSchulung", "cbxKrank",     "cbxSonst"};
    const int tags[8] = {3751, 3752, 3753, 3754, 3755, 3757, 3758, 3756};
    for (int i = 0; i < 8; ++i) {
        absenceKinds[i] = named<QCheckBox>(kinds, QLatin1String(names[i]));
        setTag(absenceKinds[i], tags[i]);
        absenceKinds[i]->setChecked(i != 6); // sick days only when asked for
        // Two rows of four: box 5 goes to row 1, column 1.
        kl->addWidget(absenceKinds[i], i / 4, i % 4);
    }
    h->addWidget(kinds, 1);
    // Set before the connection below, so choosing the initial format does not mark the page as
    // used.
    grpAbwesenheit->setItemIndex(int(AbsenceFormat::FlatFile));
    connect(grpAbwesenheit, &TRadioGroup::itemClicked, this, [this] {
        markUsed(Absences);
        absenceFormatChanged();
    });
    return box;
}

QWidget *TfrmExport::buildActivityExtra()
{
    auto *box = new QWidget;
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    auto *format = new QGroupBox(box);
    format->setObjectName(QStringLiteral("grpZeitformat"));
    setTag(format, 3762);
    auto *fl = new QHBoxLayout(format);
    rbtnUhrzeit = named<QRadioButton>(format, QStringLiteral("rbtnUhrzeit"));
    setTag(rbtnUhrzeit, 3763);
    rbtnIndustrie = named<QRadioButton>(format, QStringLiteral("rbtnIndustrie"));
    setTag(rbtnIndustrie, 3764);
    rbtnUhrzeit->setChecked(true);
    edtNachkomma = named<QSpinBox>(format, QStringLiteral("edtNachkomma"));
    edtNachkomma->setRange(0, 8);
    edtNachkomma->setValue(5);
    fl->addWidget(rbtnUhrzeit);
    fl->addWidget(rbtnIndustrie);
    fl->addSpacing(12);
    fl->addWidget(label(format, 3765, edtNachkomma));
    fl->addWidget(edtNachkomma);
    h->addWidget(format);
    auto *rows = new QWidget(box);
    auto *rl = new QVBoxLayout(rows);
    rl->setContentsMargins(0, 0, 0, 0);
    cbxZeilenBeginnEnde = named<QCheckBox>(rows, QStringLiteral("cbxZeilenBeginnEnde"));
    setTag(cbxZeilenBeginnEnde, 8051);
    cbxArbeitszeitSumme = named<QCheckBox>(rows, QStringLiteral("cbxArbeitszeitSumme"));
    setTag(cbxArbeitszeitSumme, 8052);
    rl->addWidget(cbxZeilenBeginnEnde);
    rl->addWidget(cbxArbeitszeitSumme);
    h->addWidget(rows, 1);
    // Connected after the initial values are set, because markUsed touches the page's button and
    // label, which buildPage has not created yet.
    const auto used = [this] { markUsed(Activities); };
    // One button of the pair is enough: toggled fires when it is switched on and also when the
    // other one switches it off.
    connect(rbtnIndustrie, &QRadioButton::toggled, this, used);
    connect(edtNachkomma, &QSpinBox::valueChanged, this, used);
    connect(cbxZeilenBeginnEnde, &QCheckBox::toggled, this, used);
    connect(cbxArbeitszeitSumme, &QCheckBox::toggled, this, used);
    return box;
}

// Carries the activities window's period and format over to the activity page. Each date is
// checked by itself, and an invalid one leaves its field unchanged.
void TfrmExport::TakeAnalysisSettings(QDate from, QDate to, bool decimal, int decimals)
{
    TExportPage &pg = m_pages[Activities];
    // The setters below fire signals that end in markUsed, which sets the tag to 1. The old state
    // is therefore read first and put back afterwards.
    const bool usedBefore = tagOf(pg.btnExport) != 0;
    if (from.isValid())
        pg.dtpVon->setDate(from);
    if (to.isValid())
        pg.dtpBis->setDate(to);
    (decimal ? rbtnIndustrie : rbtnUhrzeit)->setChecked(true);
    edtNachkomma->setValue(decimals);
    // Taken over, not chosen here: the page keeps its first-use state.
    setTag(pg.btnExport, usedBefore ? 1 : 0);
    UpdateButtons(Activities);
}

QWidget *TfrmExport::buildTransformPage()
{
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("tabTransformation"));
    setTag(tab, 3715);
    auto *v = new QVBoxLayout(tab);
    auto *fileRow = new QHBoxLayout;
    fnmTransform = named<QLineEdit>(tab, QStringLiteral("fnmTransform"));
    auto *folder = named<QToolButton>(tab, QStringLiteral("btnTransformFolder"));
    folder->setText(QStringLiteral("..."));
    connect(folder, &QToolButton::clicked, this, [this] {
        platform::desktopOpener().open(QFileInfo(Unquoted(fnmTransform->text())).absolutePath(), QString());
    });
    fileRow->addWidget(label(tab, 3725, fnmTransform));
    fileRow->addWidget(fnmTransform, 1);
    fileRow->addWidget(folder);
    v->addLayout(fileRow);
    auto *h = new QHBoxLayout;
    lstTransform = named<QTreeWidget>(tab, QStringLiteral("lstTransform"));
    lstTransform->setColumnCount(2);
    lstTransform->setRootIsDecorated(false);
    lstTransform->setAllColumnsShowFocus(true);
    // The tree must not sort by itself: its row i stands for Transformations.rows[i], and the
    // handlers rely on that.
    lstTransform->setSortingEnabled(false);
    lstTransform->header()->setSectionsClickable(true);
    // Sorts the rows themselves and rebuilds the list, which keeps both in step. The first click
    // on a column sorts ascending, a second on the same column descending, a third ascending
    // again.
    connect(lstTransform->header(), &QHeaderView::sectionClicked, this, [this](int col) {
        // Static, so the last column and direction outlive the window and apply to the next one
        // opened.
        static int lastCol = -1;
        static Qt::SortOrder order = Qt::AscendingOrder;
        order = col == lastCol && order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        lastCol = col;
        // Ignores case and keeps equal names in their previous order. Descending is made by
        // reversing the result, which also turns round the order of equal names.
        std::stable_sort(Transformations.rows.begin(), Transformations.rows.end(),
                         [col](const TransformRow &a, const TransformRow &b) {
                             const QString &x = col == 0 ? a.activity : a.exportName;
                             const QString &y = col == 0 ? b.activity : b.exportName;
                             return x.compare(y, Qt::CaseInsensitive) < 0;
                         });
        if (order == Qt::DescendingOrder)
            std::reverse(Transformations.rows.begin(), Transformations.rows.end());
        fillTransformList();
    });
    connect(lstTransform, &QTreeWidget::itemChanged, this, [this] { transformCheckChanged(); });
    connect(lstTransform, &QTreeWidget::itemDoubleClicked, this, [this] { TransChange(); });
    h->addWidget(lstTransform, 1);
    auto *buttons = new QVBoxLayout;
    auto button = [&](QPushButton *&b, const char *name, int tag, void (TfrmExport::*slot)()) {
        b = named<QPushButton>(tab, QLatin1String(name));
        setTag(b, tag);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    };
    button(btnTransNeu, "btnTransNeu", 1113, &TfrmExport::TransNew);
    button(btnTransAendern, "btnTransAendern", 1114, &TfrmExport::TransChange);
    button(btnTransLoeschen, "btnTransLoeschen", 1115, &TfrmExport::TransDelete);
    button(btnAuf, "btnAuf", 3538, nullptr);
    button(btnAb, "btnAb", 3539, nullptr);
    button(btnTransSpeichern, "btnTransSpeichern", 1106, nullptr);
    button(btnTransReset, "btnTransReset", 1109, &TfrmExport::TransReset);
    button(btnUebernehmen, "btnUebernehmen", 1132, &TfrmExport::TransTakeOver);
    connect(btnTransSpeichern, &QPushButton::clicked, this, [this] { TransSave(); });
    // Swaps neighbours in the rows, rebuilds the list and makes the moved row current again, as
    // the rebuild loses it. Without a current item i is -1 and nothing happens.
    auto move = [this](int delta) {
        const int i = lstTransform->indexOfTopLevelItem(lstTransform->currentItem());
        const int j = i + delta;
        if (i < 0 || j < 0 || j >= Transformations.rows.size())
            return;
        Transformations.rows.swapItemsAt(i, j);
        fillTransformList();
        lstTransform->setCurrentItem(lstTransform->topLevelItem(j));
    };
    connect(btnAuf, &QPushButton::clicked, this, [move] { move(-1); });
    connect(btnAb, &QPushButton::clicked, this, [move] { move(+1); });
    buttons->addStretch();
    h->addLayout(buttons);
    v->addLayout(h, 1);
    // Each change of the name reads the table from the newly named file, so edits not yet saved
    // are replaced. Code that changes the name and must keep the rows has to block this signal, as
    // TransSave does.
    connect(fnmTransform, &QLineEdit::textChanged, this, [this] { TransReset(); });
    return tab;
}

// ---- pages ------------------------------------------------------------------------------

void TfrmExport::applyFirstUseDefaults(Page p)
{
    // Fills period and column lists for a page whose used-marker is still 0. Absences get the
    // whole current year, the other pages the current month.
    TExportPage &pg = m_pages[p];
    if (tagOf(pg.btnExport) != 0)
        return;
    const QDate today = Today();
    if (p == Absences) {
        pg.dtpVon->setDate(QDate(today.year(), 1, 1));
        pg.dtpBis->setDate(QDate(today.year(), 12, 31));
    } else {
        pg.dtpVon->setDate(QDate(today.year(), today.month(), 1));
        pg.dtpBis->setDate(QDate(today.year(), today.month(), today.daysInMonth()));
    }
    pg.lbxAuswahl->clear();
    pg.lbxVerfuegbar->clear();
    // With 8 columns and a first selection of 2, 7 and 8, the chosen list gets those three in that
    // order and the available list gets 1, 3, 4, 5 and 6.
    for (int k : pg.firstSelection)
        pg.lbxAuswahl->addItem(pg.columnNames.value(k - 1));
    for (int k = 1; k <= pg.columnNames.size(); ++k)
        if (!pg.firstSelection.contains(k))
            pg.lbxVerfuegbar->addItem(pg.columnNames[k - 1]);
    // Setting the dates has run markUsed through their signals. Without this reset the defaults
    // would count as the user's own choice.
    setTag(pg.btnExport, 0);
}

// Called on a user's change and at the start of each export. Hiding the result keeps an old
// message from standing beside new settings.
void TfrmExport::markUsed(Page p)
{
    setTag(m_pages[p].btnExport, 1);
    m_pages[p].lblFertig->hide();
}

void TfrmExport::moveItems(Page p, bool toSelection, bool all)
{
    TExportPage &pg = m_pages[p];
    TColumnList *from = toSelection ? pg.lbxVerfuegbar : pg.lbxAuswahl;
    TColumnList *to = toSelection ? pg.lbxAuswahl : pg.lbxVerfuegbar;
    int first = -1;
    // The index advances only when an item stays. After a take the next item slides into the same
    // position and would be skipped by a step.
    for (int i = 0; i < from->count();) {
        if (all || from->item(i)->isSelected()) {
            if (first < 0)
                first = i;
            to->addItem(from->takeItem(i)); // the list takes the item over
        } else {
            ++i;
        }
    }
    // The item now at the place of the first one taken becomes current. With rows 1 and 3 taken
    // from five, that is row 1; if the tail was taken, it is the last row left.
    if (first >= 0 && from->count() > 0)
        from->setCurrentRow(qMin(first, from->count() - 1));
    markUsed(p);
    UpdateButtons(p);
}

// Moves the current item one place, even when several are selected. A step past either end does
// nothing.
void TfrmExport::moveSelected(Page p, int delta)
{
    TColumnList *l = m_pages[p].lbxAuswahl;
    const int i = l->currentRow(), j = i + delta;
    if (i < 0 || j < 0 || j >= l->count())
        return;
    // The item is taken out before it is put back, so j is its final position in both directions:
    // row 2 moved by +1 is inserted at 3 and ends up there.
    l->insertItem(j, l->takeItem(i));
    l->setCurrentRow(j);
    markUsed(p);
    UpdateButtons(p);
}

// Derives what can be used on a page from its present state and changes no settings, so it may be
// called at any time once the page is built.
void TfrmExport::UpdateButtons(Page p)
{
    TExportPage &pg = m_pages[p];
    // Columns mean something only in a flat file. On the absence page the calendar and mail
    // formats therefore switch the whole chooser off.
    const bool flatOnly = p != Absences || absenceFormat() == AbsenceFormat::FlatFile;
    const bool avail = pg.lbxVerfuegbar->count() > 0, sel = pg.lbxAuswahl->count() > 0;
    pg.btnAdd->setEnabled(flatOnly && avail && !pg.lbxVerfuegbar->selectedItems().isEmpty());
    pg.btnAddAll->setEnabled(flatOnly && avail);
    pg.btnRemove->setEnabled(flatOnly && sel && !pg.lbxAuswahl->selectedItems().isEmpty());
    pg.btnRemoveAll->setEnabled(flatOnly && sel);
    const bool movable = flatOnly && pg.lbxAuswahl->count() >= 2 && pg.lbxAuswahl->currentRow() >= 0;
    pg.btnUp->setEnabled(movable);
    pg.btnDown->setEnabled(movable);
    pg.lbxVerfuegbar->setEnabled(flatOnly);
    pg.lbxAuswahl->setEnabled(flatOnly);
    // Equal dates are a valid period of one day. A reversed period disables both export buttons.
    const bool period = pg.dtpBis->date() >= pg.dtpVon->date();
    pg.btnExport->setEnabled(period);
    pg.btnExportOpen->setEnabled(period);
}

AbsenceFormat TfrmExport::absenceFormat() const
{
    // An index outside 0 to 3 is pulled to the nearer end, so the cast gives a value that the
    // switch in ExportAbsences handles.
    return AbsenceFormat(qBound(0, grpAbwesenheit->itemIndex(), 3));
}

// Adapts the absence page to its format. The mail format needs no name from the user, since
// WriteMailAppointments makes its own, so the file box is off for it.
void TfrmExport::absenceFormatChanged()
{
    TExportPage &pg = m_pages[Absences];
    const AbsenceFormat f = absenceFormat();
    const bool flat = f == AbsenceFormat::FlatFile;
    pg.flatGroup->setEnabled(flat);
    pg.fileGroup->setEnabled(f != AbsenceFormat::MailProgram);
    // An empty name stays empty: the constructor comes through here before any name is set, and
    // restoreSettings puts its default only into an empty field.
    if (f != AbsenceFormat::MailProgram && !Unquoted(pg.fnm->text()).trimmed().isEmpty())
        pg.fnm->setText(WithDefaultExtension(pg.fnm->text(), f));
    UpdateButtons(Absences);
}

void TfrmExport::reconcileColumnLists(Page p)
{
    // Brings the restored column lists into line with the current language. Stored names are plain
    // text and may come from a session in the other language.
    TExportPage &pg = m_pages[p];
    const int foreignOffset = LanguageOffset == LanguageGerman ? LanguageEnglish : LanguageGerman;
    for (int k = 1; k <= pg.columnNames.size(); ++k) {
        const QString current = pg.columnNames[k - 1];
        const QString foreign = Texts().at(pg.firstTextId + k + foreignOffset);
        for (int i = 0; i < pg.lbxAuswahl->count(); ++i) {
            QListWidgetItem *it = pg.lbxAuswahl->item(i);
            // Matches either language and writes the current one. A name matching neither stays as
            // it is, and selectedColumns then reports it as 0.
            if (it->text() == current || it->text() == foreign) {
                it->setText(current);
                break;
            }
        }
    }
    const QStringList chosen = pg.lbxAuswahl->names();
    // Restoring replaces the chosen list but not the available one, so a column could stand in
    // both. Running backwards keeps the remaining indexes right, and takeItem hands over the item,
    // which must then be deleted.
    for (int i = pg.lbxVerfuegbar->count() - 1; i >= 0; --i)
        if (chosen.contains(pg.lbxVerfuegbar->item(i)->text()))
            delete pg.lbxVerfuegbar->takeItem(i);
}

// Renames columns after a change of language. Items are found by the old name held in columnNames,
// so that list must still match what the lists show when this runs, and both are updated together.
void TfrmExport::translateColumnLists(Page p)
{
    TExportPage &pg = m_pages[p];
    for (int k = 1; k <= pg.columnNames.size(); ++k) {
        const QString old = pg.columnNames[k - 1];
        const QString now = text(pg.firstTextId + k);
        pg.columnNames[k - 1] = now;
        for (TColumnList *l : {pg.lbxAuswahl, pg.lbxVerfuegbar})
            for (int i = 0; i < l->count(); ++i)
                if (l->item(i)->text() == old) {
                    l->item(i)->setText(now);
                    break;
                }
    }
}

void TfrmExport::ReloadTexts()
{
    grpAbwesenheit->setTitle(text(3726));
    grpAbwesenheit->setItems({text(3727), text(3728), text(3729), text(7416)});
    for (Page p : {Absences, WorkTimes, Activities, Overtime}) {
        translateColumnLists(p);
        TExportPage &pg = m_pages[p];
        pg.btnExport->setText(text(1130));
        pg.btnExportOpen->setText(text(1131));
        pg.flatGroup->setTitle(text(3886));
        pg.fileGroup->setTitle(text(7414));
        // A result on display is left alone. A hidden label gets the neutral text, ready for
        // later.
        if (!pg.lblFertig->isVisible())
            pg.lblFertig->setText(text(7415));
    }
    lstTransform->setHeaderLabels({text(3799), text(3800)});
    // The tabs are added without titles, and each takes its text number from the tag of its own
    // widget.
    for (int i = 0; i < pcntExport->count(); ++i)
        pcntExport->setTabText(i, text(tagOf(pcntExport->widget(i))));
    for (int i = 0; i < pcntAktivitaeten->count(); ++i)
        pcntAktivitaeten->setTabText(i, text(tagOf(pcntAktivitaeten->widget(i))));
    setWindowTitle(text(WindowTag));
    absenceFormatChanged();
}

// Runs once, from the first show and after applyFirstUseDefaults. The columns are reconciled
// before ReloadTexts, because translateColumnLists recognises names by columnNames alone.
void TfrmExport::restoreSettings()
{
    RestoreFormStorageFromIni(m_storage, UserIniFile);
    for (TExportPage &pg : m_pages)
        pg.fnm->setText(QuotedIfBlank(pg.fnm->text()));
    for (Page p : {Absences, WorkTimes, Activities, Overtime})
        reconcileColumnLists(p);
    const QString exportDir = UserDir + QStringLiteral("Export/");
    // Fills a name only where nothing was stored, and adds the quotes itself, so a path with
    // blanks holds together.
    auto defaultName = [&](QLineEdit *e, const QString &name) {
        if (e->text().trimmed().isEmpty())
            e->setText(u'"' + name + u'"');
    };
    defaultName(fnmTransform, UserDir + QStringLiteral("Transform.tra"));
    defaultName(m_pages[Absences].fnm, exportDir + text(3819) + QStringLiteral(".txt"));
    defaultName(m_pages[WorkTimes].fnm, exportDir + text(1505) + QStringLiteral(".txt"));
    defaultName(m_pages[Activities].fnm, exportDir + text(1518) + QStringLiteral(".txt"));
    defaultName(m_pages[Overtime].fnm, exportDir + text(2632) + QStringLiteral(".txt"));
    // Loads the table for the name now in force, whether or not setting it has fired textChanged.
    TransReset();
    ReloadTexts();
}

void TfrmExport::ApplyFont(const QFont &font)
{
    if (font == this->font())
        return;
    setFont(font);
    for (TExportPage &pg : m_pages) {
        // The result label has a bold font of its own, so it is rebuilt from the new font.
        QFont bold = font;
        bold.setBold(true);
        pg.lblFertig->setFont(bold);
    }
}

void TfrmExport::SelectExportTab(QWidget *tab)
{
    if (pcntExport->currentWidget() != tab)
        pcntExport->setCurrentWidget(tab);
}

void TfrmExport::SelectActivityTab(QWidget *tab)
{
    // The outer tab has to be switched as well, or the inner page would be selected out of sight.
    SelectExportTab(tabAktivitaeten);
    if (pcntAktivitaeten->currentWidget() != tab)
        pcntAktivitaeten->setCurrentWidget(tab);
}

void TfrmExport::btnCloseClick()
{
    close();
}

// ---- the absence export ---------------------------------------------------------------------

QString TfrmExport::prepareFileName(Page p, const QString &name, bool &go)
{
    // Called before any data is collected, so a refusal costs nothing. An empty return with go
    // false covers both a declined overwrite and a folder that cannot be made, and only the second
    // shows a message.
    TExportPage &pg = m_pages[p];
    go = false;
    // Tidies the visible field for later. The present run uses the name parameter, which the
    // caller took from the field beforehand.
    pg.fnm->setText(QuotedIfBlank(pg.fnm->text()));
    ExportAffixes a{pg.edtPrefix->text(),  pg.cbxPreDatum->isChecked(),  pg.cbxPreZeitraum->isChecked(),
                    pg.edtPostfix->text(), pg.cbxPostDatum->isChecked(), pg.cbxPostZeitraum->isChecked()};
    QString file = ExportFileName(name, a, Today(), pg.dtpVon->date(), pg.dtpBis->date(), p == Overtime);
    if (QFileInfo(file).isRelative())
        file = UserDir + QStringLiteral("Export/") + file;
    if (QFileInfo::exists(file) &&
        QMessageBox::question(this, windowTitle(), Format(text(109), {QFileInfo(file).fileName()}),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return QString();
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
        showResult(p, text(110));
        return QString();
    }
    go = true;
    return file;
}

void TfrmExport::showResult(Page p, const QString &t)
{
    m_pages[p].lblFertig->setText(t);
    m_pages[p].lblFertig->show();
}

// The period and format are read once at the start. After the switch, a count of 0 or more shows
// text 3880 with count and period, while -1 shows text 111.
int TfrmExport::ExportAbsences(bool open)
{
    TExportPage &pg = m_pages[Absences];
    markUsed(Absences);
    const AbsenceFormat format = absenceFormat();
    const QDate from = pg.dtpVon->date(), to = pg.dtpBis->date();
    QString file;
    if (format != AbsenceFormat::MailProgram) {
        bool go = false;
        // The extension is fitted to the format for this run's file. The field itself keeps what
        // the user typed.
        file = prepareFileName(Absences, WithFormatExtension(Unquoted(pg.fnm->text()), format), go);
        if (!go)
            return -1;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    AbsenceKindFilter kinds{QString()};
    for (int i = 0; i < 8; ++i)
        if (absenceKinds[i]->isChecked())
            kinds.letters += QStringLiteral("HUFRTSKO").at(i);
    m_days = CollectAbsences(from, to, kinds);
    int written = -1;
    switch (format) {
    case AbsenceFormat::VCalendar:
        written = WriteCalendarFile(1, file);
        break;
    case AbsenceFormat::ICalendar:
        written = WriteCalendarFile(2, file);
        break;
    case AbsenceFormat::FlatFile:
        written = WriteAbsenceFlatFile(file);
        break;
    case AbsenceFormat::MailProgram:
        written = WriteMailAppointments(open);
        break;
    }
    const QString period = QString::number(from.daysTo(to) + 1);
    if (written >= 0) {
        showResult(Absences, Format(text(3880), {QString::number(written), period}));
        // The outcome of opening is not looked at here: the file is written and the count stands
        // either way. The mail format is left out because it has already handed over its file.
        if (open && written > 0 && format != AbsenceFormat::MailProgram)
            platform::desktopOpener().open(file, QString());
    } else {
        showResult(Absences, text(111));
    }
    // The days serve this one run. Emptying them keeps a later call of a Write method from
    // repeating old ones.
    m_days.clear();
    QApplication::restoreOverrideCursor();
    return written;
}

// Reads the kind names afresh on each run. The current time goes into the iCalendar form but not
// into vCalendar.
int TfrmExport::WriteCalendarFile(int kind, const QString &fileName)
{
    const AbsenceKindNameTable names = LoadAbsenceKindNames();
    const QByteArray bytes = kind == 1 ? VCalendarBytes(m_days, names)
                                       : ICalendarBytes(m_days, names, {text(1300), text(2), CalendarOwner},
                                                        QDateTime::currentDateTime());
    return WriteExportFile(fileName, bytes) ? int(m_days.size()) : -1;
}

// Returns the days in m_days, or -1 if the file could not be written. The page's name field goes
// into every record.
int TfrmExport::WriteAbsenceFlatFile(const QString &fileName)
{
    const TExportPage &pg = m_pages[Absences];
    const AbsenceKindNameTable names = LoadAbsenceKindNames();
    const QList<int> cols = pg.selectedColumns();
    QList<QStringList> records;
    for (const AbsenceDay &d : m_days)
        records << AbsenceRecord(d, cols, pg.edtName->text(), names);
    return ExportFlatFile(fileName, flatHeader(Absences), records, pg.options()) ? int(m_days.size()) : -1;
}

// Takes the titles from the chosen list as displayed, hence in the current language and the user's
// order. Whether they are written is decided by the header option passed along with them.
QStringList TfrmExport::flatHeader(Page p) const
{
    const TExportPage &pg = m_pages[p];
    const QList<int> cols = pg.selectedColumns();
    QStringList header;
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i] > 0)
            header << pg.lbxAuswahl->item(i)->text();
    return header;
}

void TfrmExport::finishExport(Page p, bool written, bool open, const QString &file, const QString &result)
{
    showResult(p, written ? result : text(111));
    if (written && open)
        platform::desktopOpener().open(file, QString());
}

// ---- the work-time and overtime exports ------------------------------------------------------

int TfrmExport::ExportWorkTimes(bool open)
{
    TExportPage &pg = m_pages[WorkTimes];
    markUsed(WorkTimes);
    const QDate from = pg.dtpVon->date(), to = pg.dtpBis->date();
    bool go = false;
    const QString file = prepareFileName(WorkTimes, Unquoted(pg.fnm->text()), go);
    if (!go)
        return -1;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The check box beside the page's columns is handed to the collection and so decides which
    // days come back.
    const WorkTimeCollection collected = CollectWorkTimes(from, to, cbxMitArbeitszeit->isChecked());
    const AbsenceKindNameTable names = LoadAbsenceKindNames();
    const QList<int> cols = pg.selectedColumns();
    QList<QStringList> records;
    for (const MonthDayLine &d : collected.days)
        records << WorkTimeRecord(d, cols, pg.edtName->text(), names);
    const bool written = ExportFlatFile(file, flatHeader(WorkTimes), records, pg.options());
    // Three lines for March read as 3 records in 31 days. Unreadable months are added on a second
    // line and do not make the export fail.
    QString result =
        Format(text(3880), {QString::number(records.size()), QString::number(from.daysTo(to) + 1)});
    // A month that could not be read is no month without days: the user learns which.
    if (!collected.unreadable.isEmpty())
        result += u'\n' + Format(text(8050), {collected.unreadable.join(QStringLiteral(", "))});
    finishExport(WorkTimes, written, open, file, result);
    QApplication::restoreOverrideCursor();
    return written ? int(records.size()) : -1;
}

int TfrmExport::ExportActivities(bool open)
{
    TExportPage &pg = m_pages[Activities];
    markUsed(Activities);
    const QDate from = pg.dtpVon->date(), to = pg.dtpBis->date();
    bool go = false;
    const QString file = prepareFileName(Activities, Unquoted(pg.fnm->text()), go);
    if (!go)
        return -1;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const AnalysisRequest request{rbtnUhrzeit->isChecked(), rbtnIndustrie->isChecked(), from, to,
                                  edtNachkomma->value()};
    // EnsureAnalysis may run the analysis in the activities window, so that window can change its
    // display as a result. A reversed period never reaches it.
    const analysis::Table *table = from <= to && EnsureAnalysis ? EnsureAnalysis(request) : nullptr;
    ActivityExportOptions o;
    o.columns = pg.selectedColumns();
    o.nameColumn = pg.edtName->text();
    o.beginEndRows = cbxZeilenBeginnEnde->isChecked();
    o.workTimeRow = cbxArbeitszeitSumme->isChecked();
    // The look follows the request, so the file shows times in the same format and with the same
    // decimals as the analysis was asked for.
    o.look = {request.decimal ? analysis::Display::Decimal : analysis::Display::Clock, request.decimals};
    // The transformations are applied as they stand in the list, including edits that have not
    // been saved.
    const ActivityExportRecords collected =
        table ? CollectActivityRecords(*table, Transformations, o) : ActivityExportRecords();
    const bool written = ExportFlatFile(file, flatHeader(Activities), collected.records, pg.options());
    finishExport(Activities, written, open && collected.days > 0, file,
                 Format(text(3880), {QString::number(collected.days), QString::number(from.daysTo(to) + 1)}));
    QApplication::restoreOverrideCursor();
    return written ? collected.days : -1;
}

// Both dates are whole months here, because the page's date fields snap to the first and last day.
int TfrmExport::ExportOvertime(bool open)
{
    TExportPage &pg = m_pages[Overtime];
    markUsed(Overtime);
    const QDate from = pg.dtpVon->date(), to = pg.dtpBis->date();
    bool go = false;
    const QString file = prepareFileName(Overtime, Unquoted(pg.fnm->text()), go);
    if (!go)
        return -1;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QList<OvertimeMonthRow> months =
        CollectOvertimeMonths(OvertimeRows ? OvertimeRows() : QList<OvertimeMonthRow>(), from, to);
    const QList<int> cols = pg.selectedColumns();
    QList<QStringList> records;
    for (const OvertimeMonthRow &m : months)
        records << OvertimeRecord(m, cols, pg.edtName->text());
    const bool written = ExportFlatFile(file, flatHeader(Overtime), records, pg.options());
    finishExport(Overtime, written, open, file,
                 Format(text(3891), {int(records.size()), PeriodInMonths(from, to)}));
    QApplication::restoreOverrideCursor();
    return written ? int(records.size()) : -1;
}

// The open argument has no name and no effect: handing the file to the desktop is the point of
// this format, so it happens for either button.
int TfrmExport::WriteMailAppointments(bool)
{
    // No mail program here takes appointments by automation: the days go into an
    // iCalendar file that the desktop hands to its calendar program, which imports them.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    const QDate from = m_pages[Absences].dtpVon->date(), to = m_pages[Absences].dtpBis->date();
    if (!QDir().mkpath(folder))
        return -1;
    // The name is made from the period, since the page's file box is disabled for this format.
    const QString file = folder + QStringLiteral("/appointments_%1-%2.ics").arg(day8(from), day8(to));
    if (WriteCalendarFile(2, file) < 0)
        return -1;
    if (m_days.isEmpty())
        return 0;
    // Reports -1 when the desktop does not take the file, even though it exists, and
    // ExportAbsences then shows the failure text.
    return platform::desktopOpener().open(file, QString()) ? int(m_days.size()) : -1;
}

// ---- the transformation -------------------------------------------------------------------

void TfrmExport::fillTransformList()
{
    // Setting check states and icons fires itemChanged. The flag keeps transformCheckChanged from
    // treating this rebuild as ticks by the user.
    m_bulk = true;
    lstTransform->clear();
    const QStyle *s = style();
    const QIcon images[4] = {QIcon(), s->standardIcon(QStyle::SP_FileDialogNewFolder),
                             s->standardIcon(QStyle::SP_MessageBoxWarning),
                             s->standardIcon(QStyle::SP_ArrowRight)};
    for (const TransformRow &r : Transformations.rows) {
        auto *it = new QTreeWidgetItem(lstTransform, {r.activity, r.exportName});
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(0, r.checked ? Qt::Checked : Qt::Unchecked);
        // The row's image number picks the icon: 0 is none, 3 the arrow, and a number outside the
        // array is pulled to its nearer end.
        it->setIcon(0, images[qBound(0, r.image, 3)]);
    }
    m_bulk = false;
}

// The connection passes no item on, so list and rows are compared one by one and the rows that
// differ are updated. Other changes to an item find no difference and have no effect.
void TfrmExport::transformCheckChanged()
{
    if (m_bulk || !m_shown)
        return;
    for (int i = 0; i < lstTransform->topLevelItemCount() && i < Transformations.rows.size(); ++i) {
        const bool checked = lstTransform->topLevelItem(i)->checkState(0) == Qt::Checked;
        TransformRow &r = Transformations.rows[i];
        if (checked != r.checked) {
            r.checked = checked;
            r.image = TransformRow::Changed;
            // The new icon would fire itemChanged again and re-enter this method in the middle of
            // its loop.
            m_bulk = true;
            lstTransform->topLevelItem(i)->setIcon(0, style()->standardIcon(QStyle::SP_MessageBoxWarning));
            m_bulk = false;
        }
    }
}

void TfrmExport::TransNew()
{
    // The limit is tested before the dialog opens, so the user does not fill in a row that cannot
    // be added.
    if (Transformations.rows.size() >= TransformList::MaxRows) {
        QMessageBox::information(this, text(3889), text(3888));
        return;
    }
    TfrmTrans dlg(this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    Transformations.rows.append({dlg.activity(), true, dlg.exportName(), TransformRow::New});
    fillTransformList();
    // Rebuilding has dropped the current item. The new row was appended, so it is the last.
    lstTransform->setCurrentItem(lstTransform->topLevelItem(lstTransform->topLevelItemCount() - 1));
}

void TfrmExport::TransChange()
{
    const int i = lstTransform->indexOfTopLevelItem(lstTransform->currentItem());
    if (i < 0 || i >= Transformations.rows.size())
        return;
    TransformRow &r = Transformations.rows[i];
    TfrmTrans dlg(this);
    dlg.setValues(r.activity, r.exportName);
    // Confirming without a change leaves the row alone, so it keeps its image and tick.
    if (dlg.exec() != QDialog::Accepted || !dlg.changed())
        return;
    // An edit also ticks the row, even if it was unticked before.
    r = {dlg.activity(), true, dlg.exportName(), TransformRow::Changed};
    fillTransformList();
    lstTransform->setCurrentItem(lstTransform->topLevelItem(i));
}

void TfrmExport::TransDelete()
{
    const int i = lstTransform->indexOfTopLevelItem(lstTransform->currentItem());
    if (i < 0 || i >= Transformations.rows.size())
        return;
    Transformations.rows.removeAt(i);
    fillTransformList();
    if (lstTransform->topLevelItemCount() > 0)
        lstTransform->setCurrentItem(
            lstTransform->topLevelItem(qMin(i, lstTransform->topLevelItemCount() - 1)));
}

bool TfrmExport::TransSave()
{
    // Adding quotes fires textChanged, which would run TransReset and load the old file over the
    // rows about to be saved.
    fnmTransform->blockSignals(true);
    fnmTransform->setText(QuotedIfBlank(fnmTransform->text()));
    fnmTransform->blockSignals(false);
    const bool ok = Transformations.Save(Unquoted(fnmTransform->text()));
    // Rebuilt after a failed save too, so the list always shows the rows as they are now.
    fillTransformList();
    return ok;
}

// Reads the file named in the field again and shows the result. Edits made since the last save do
// not survive it.
void TfrmExport::TransReset()
{
    Transformations.Load(Unquoted(fnmTransform->text()));
    fillTransformList();
}

void TfrmExport::TransTakeOver()
{
    const QList<int> added =
        Transformations.TakeOver(TransformCandidates(DefinitionNames ? DefinitionNames() : ActivityNames));
    // TakeOver returns positions in the rows. The list must be rebuilt before they are used, or
    // the new rows would have no item yet.
    fillTransformList();
    for (int i : added)
        lstTransform->topLevelItem(i)->setSelected(true);
}

// ---- life cycle ---------------------------------------------------------------------------

void TfrmExport::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Runs on the first show only, so hiding and showing again keeps what the user has set. The
    // activities window's settings come last and win over the stored ones.
    if (!m_shown) {
        // The first-use defaults, which the stored settings then replace.
        for (Page p : {Absences, WorkTimes, Activities, Overtime})
            applyFirstUseDefaults(p);
        restoreSettings();
        if (const std::optional<AnalysisRequest> a = CurrentAnalysis ? CurrentAnalysis() : std::nullopt)
            TakeAnalysisSettings(a->from, a->to, a->decimal, a->decimals);
        // Set at the end: from now on changes in the activities window are followed, ticks are
        // recorded and closing saves the settings.
        m_shown = true;
    }
    for (Page p : {Absences, WorkTimes, Activities, Overtime})
        UpdateButtons(p);
    if (selectorWindow)
        selectorWindow->RegisterWindow(WindowTag);
}

void TfrmExport::hideEvent(QHideEvent *e)
{
    if (selectorWindow && !e->spontaneous()) // minimised: it stays listed
        selectorWindow->UnregisterWindow(WindowTag);
    QWidget::hideEvent(e);
}

void TfrmExport::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // Acts only when this window has just become active. Losing activation, other changes and the
    // program's shutdown pass without effect.
    if (e->type() == QEvent::LanguageChange || e->type() != QEvent::ActivationChange || !isActiveWindow() ||
        Terminating)
        return;
    for (Page p : {Absences, WorkTimes, Activities, Overtime})
        UpdateButtons(p);
    if (selectorWindow)
        selectorWindow->MoveWindowToTop(WindowTag);
}

void TfrmExport::closeEvent(QCloseEvent *e)
{
    // A window never shown has not loaded its settings, and saving it would overwrite the stored
    // ones with blanks. This has to happen before the close is accepted, as the window is
    // destroyed afterwards.
    if (m_shown && !UserIniFile.isEmpty())
        SaveFormStorageToIni(m_storage, UserIniFile);
    QWidget::closeEvent(e);
}

void TfrmExport::keyPressEvent(QKeyEvent *e)
{
    // F5 to F9 select the tabs directly, F7 and F8 the two inside the activity tab. Handled keys
    // stop here and other keys go on to QWidget.
    switch (e->key()) {
    case Qt::Key_F5:
        SelectExportTab(tabAbwesenheiten);
        return;
    case Qt::Key_F6:
        SelectExportTab(tabArbeitszeiten);
        return;
    case Qt::Key_F7:
        SelectActivityTab(tabExporteinstellungen);
        return;
    case Qt::Key_F8:
        SelectActivityTab(tabTransformation);
        return;
    case Qt::Key_F9:
        SelectExportTab(tabUeberzeiten);
        return;
    default:
        QWidget::keyPressEvent(e);
    }
}

// Keeps to one window: it is created only when frmExport is null, and otherwise brought back from
// the taskbar and to the front.
TfrmExport *ShowExportWindow()
{
    if (!frmExport)
        frmExport = new TfrmExport;
    if (frmExport->isMinimized())
        frmExport->showNormal();
    frmExport->show();
    frmExport->raise();
    frmExport->activateWindow();
    return frmExport;
}

TfrmExport *ShowExportWindowAt(int kind, QDate from, QDate to)
{
    // The window is shown before anything is set. Its first show loads defaults and stored
    // settings, which would otherwise replace the dates given here.
    TfrmExport *w = ShowExportWindow();
    const TfrmExport::Page page = kind == 1   ? TfrmExport::Absences
                                  : kind == 2 ? TfrmExport::WorkTimes
                                  : kind == 4 ? TfrmExport::Overtime
                                              : TfrmExport::Activities;
    // The activity page takes its period from the activities window, so the dates passed in are
    // not applied, and the current tab stays.
    if (page == TfrmExport::Activities)
        return w;
    w->SelectExportTab(w->page(page).tab);
    // For overtime the fields widen the dates to whole months: 10 March to 5 April becomes 1 March
    // to 30 April.
    w->page(page).dtpVon->setDate(from);
    w->page(page).dtpBis->setDate(to);
    return w;
}
