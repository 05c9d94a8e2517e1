/*
 * Builds the export window and keeps its column choosers, buttons, texts and stored settings in
 * step. The constructor creates the pages, lists the control properties to be stored and sets the
 * callbacks that read the activities and protocol windows. The first showEvent then fills in
 * defaults, lays the stored settings over them, takes the analysis settings last and sets m_shown;
 * closing writes the settings back. Until m_shown is set, changes in the activities window are
 * ignored and nothing is saved. Columns are recognised by their displayed names, so a change of
 * language has to rename the lists and columnNames together.
 */
#include "exchange/ExportWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "activities/ActivitiesWindow.h"
#include "activities/AnalysisModel.h"
#include "exchange/ExportNaming.h"
#include "exchange/ExportWidgets.h"
#include "foundation/AppFont.h"
#include "foundation/FormStorage.h"
#include "foundation/ProgramState.h"
#include "foundation/ProgramStateCommon.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "foundation/WindowFrame.h"
#include "protocol/AccountsPage.h"
#include "protocol/HolidayWindow.h"
#include "protocol/ProtocolWindow.h"
#include "tools/Switcher.h"

using namespace exportwidgets;

namespace
{

// Serves both as the text number of the window title and as the number under which selectorWindow
// lists the window.
constexpr int WindowTag = 3700;

} // namespace

// ---- TColumnList ------------------------------------------------------------------------

QStringList TColumnList::names() const
{
    QStringList n;
    for (int i = 0; i < count(); ++i)
        n << item(i)->text();
    return n;
}

QString TColumnList::items() const
{
    // A column name must not contain the separator itself, since setItems would split it into two
    // entries.
    return names().join(u'|');
}

void TColumnList::setItems(const QString &joined)
{
    clear();
    // Splitting an empty string gives one empty entry, which would show up as a blank row in a
    // list that was stored empty.
    if (!joined.isEmpty())
        addItems(joined.split(u'|'));
}

// ---- TExportPage ------------------------------------------------------------------------

QList<int> TExportPage::selectedColumns() const
{
    QList<int> cols;
    // The result follows the order the user gave the list, not the order of the table. A name at
    // index 2 of columnNames gives 3, and an unknown name gives -1 + 1 = 0.
    for (const QString &n : lbxAuswahl->names())
        cols << int(columnNames.indexOf(n)) + 1; // 0: a name in no table
    return cols;
}

FlatFileOptions TExportPage::options() const
{
    FlatFileOptions o;
    // Only the first character typed counts, so ";," separates by ";". An empty edit gives an
    // empty string.
    o.separator = rbtnTab->isChecked() ? QStringLiteral("\t") : edtTrenn->text().left(1);
    o.qualifier = rbtnKeine->isChecked() ? QString() : edtGrenze->text().left(1);
    o.header = cbxTitle->isChecked();
    return o;
}

// ---- the window ---------------------------------------------------------------------------

ExportWindow::ExportWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmExport"));
    new TWindowFrame(this, QStringLiteral("Export"), QSize(640, 397));
    setTag(this, WindowTag);
    // Closing destroys the window. The exportWindow pointer then becomes null, and
    // ShowExportWindow creates a new one at the next call.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(QApplication::windowIcon());

    auto *root = new QVBoxLayout(this);
    pcntExport = named<QTabWidget>(this, QStringLiteral("pcntExport"));
    root->addWidget(pcntExport);

    // The numbers are the tab's tag, the base of the column texts and the column count: eight
    // columns named by texts 3801 to 3808, of which 2, 7 and 8 are chosen at first use.
    tabAbwesenheiten =
        buildPage(Absences, QStringLiteral("Abwesend"), 3710, 3800, 8, {2, 7, 8}, buildAbsenceExtra());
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
    tabExporteinstellungen =
        buildPage(Activities, QStringLiteral("Aktivitaet"), 3714, 3830, 9, {2, 7, 8}, buildActivityExtra());
    tabTransformation = buildTransformPage();
    pcntAktivitaeten->addTab(tabExporteinstellungen, QString());
    pcntAktivitaeten->addTab(tabTransformation, QString());
    tabUeberzeiten =
        buildPage(Overtime, QStringLiteral("Ueberzeit"), 3713, 3840, 9, {2, 5, 6, 7, 9}, nullptr);
    // Captions stay empty here because ReloadTexts fills them from each tab's tag, both now and
    // after a change of language.
    pcntExport->addTab(tabAbwesenheiten, QString());
    pcntExport->addTab(tabArbeitszeiten, QString());
    pcntExport->addTab(tabAktivitaeten, QString());
    pcntExport->addTab(tabUeberzeiten, QString());

    QStringList props;
    // Each entry has the form "object name.property", so renaming a control or changing a page
    // prefix also changes the key under which its value is stored.
    for (const TExportPage &pg : m_pages) {
        const QString &x = pg.prefix;
        // The activity page's period is not stored. It starts from the first-use defaults and may
        // then be replaced by the period of the activities window.
        if (pg.prefix != u"Aktivitaet")
            props << QStringLiteral("dtp%1Von.Date").arg(x) << QStringLiteral("dtp%1Bis.Date").arg(x);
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
    props << QStringLiteral("grpAbwesenheit.ItemIndex") << QStringLiteral("cbxMitArbeitszeit.Checked")
          << QStringLiteral("cbxZeilenBeginnEnde.Checked") << QStringLiteral("cbxArbeitszeitSumme.Checked")
          << QStringLiteral("fnmTransform.Text") << QStringLiteral("pcntExport.Tag");
    for (QCheckBox *c : absenceKinds)
        props << c->objectName() + QStringLiteral(".Checked");
    m_storage = new TFormStorage(this, QStringLiteral("FormStorageExport"), QStringLiteral("Export"), props);
    m_storage->StorePosition = false;

    CalendarOwner = qEnvironmentVariable("USER");
    // The activity page reads the activities window's analysis and follows its settings.
    EnsureAnalysis = [](const AnalysisRequest &r) -> const analysis::Table * {
        // The window is looked up at each call and not captured, because it may have been opened
        // or closed since this one was built.
        if (!activitiesWindow)
            return nullptr;
        activitiesWindow->EnsureAnalysis(r.clock, r.decimal, FromQDate(r.from), FromQDate(r.to), r.decimals);
        return &activitiesWindow->AnalysisModel->Table();
    };
    CurrentAnalysis = []() -> std::optional<AnalysisRequest> {
        if (!activitiesWindow)
            return std::nullopt;
        const ActivitiesWindow *a = activitiesWindow;
        // The braces leave both dates invalid, which stands for no period given. They are filled
        // in below only once an analysis has run.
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
    if (activitiesWindow) {
        // Each setting the user changes there is changed here too.
        ActivitiesWindow *a = activitiesWindow;
        // A change of format or decimals passes invalid dates, so it does not hand over a period
        // the user left untouched. Changes before the first show can be skipped, as showEvent then
        // fetches the current settings itself. The raw pointer is used only by signals of that
        // window's own controls, which end with it.
        const auto follow = [this, a](bool dates) {
            if (m_shown)
                TakeAnalysisSettings(dates ? a->dtpVon->date() : QDate(), dates ? a->dtpBis->date() : QDate(),
                                     a->rbtnIndustrie->isChecked(), a->edtNachkomma->value());
        };
        connect(a->dtpVon, &QDateEdit::dateChanged, this, [follow] { follow(true); });
        connect(a->dtpBis, &QDateEdit::dateChanged, this, [follow] { follow(true); });
        connect(a->rbtnIndustrie, &QRadioButton::toggled, this, [follow] { follow(false); });
        connect(a->edtNachkomma, &QSpinBox::valueChanged, this, [follow] { follow(false); });
    }
    OvertimeRows = [] {
        if (!protocolWindow || !protocolWindow->IsCreated())
            return QList<OvertimeMonthRow>();
        AccountsPage *accounts = protocolWindow->Accounts();
        // The account is built only when it has no months yet. Without a created protocol window
        // the result is an empty list.
        if (accounts->Overtime.months.isEmpty())
            accounts->BuildOvertimeAccount(true);
        return accounts->Overtime.months;
    };
    TranslateForm(this);
    // Needs the pages, both tab widgets and the transformation list in place, so it comes after
    // all building.
    ReloadTexts();
    pcntExport->setCurrentWidget(tabAbwesenheiten);
    pcntAktivitaeten->setCurrentWidget(tabExporteinstellungen);
}

ExportWindow::~ExportWindow() = default;

// ---- pages ------------------------------------------------------------------------------

void ExportWindow::applyFirstUseDefaults(Page p)
{
    TExportPage &pg = m_pages[p];
    // A nonzero tag on the Export button means that the user has already arranged this page's
    // columns, and the defaults must not replace that.
    if (tagOf(pg.btnExport) != 0)
        return;
    const QDate today = Today();
    // Absences start with the whole calendar year, the other pages with the current month. On 10
    // February 2024 that is 1 January to 31 December, against 1 to 29 February.
    if (p == Absences) {
        pg.dtpVon->setDate(QDate(today.year(), 1, 1));
        pg.dtpBis->setDate(QDate(today.year(), 12, 31));
    } else {
        pg.dtpVon->setDate(QDate(today.year(), today.month(), 1));
        pg.dtpBis->setDate(QDate(today.year(), today.month(), today.daysInMonth()));
    }
    pg.lbxAuswahl->clear();
    pg.lbxVerfuegbar->clear();
    // Column numbers start at 1 and list indexes at 0. The selection {2, 7, 8} of eight columns
    // takes entries 1, 6 and 7, and columns 1, 3, 4, 5 and 6 go to the available list.
    for (int k : pg.firstSelection)
        pg.lbxAuswahl->addItem(pg.columnNames.value(k - 1));
    for (int k = 1; k <= pg.columnNames.size(); ++k)
        if (!pg.firstSelection.contains(k))
            pg.lbxVerfuegbar->addItem(pg.columnNames[k - 1]);
    setTag(pg.btnExport, 0);
}

void ExportWindow::markUsed(Page p)
{
    // The tag is among the stored properties, so the mark is written to the settings file together
    // with the column choice.
    setTag(m_pages[p].btnExport, 1);
    m_pages[p].lblFertig->hide();
}

void ExportWindow::moveItems(Page p, bool toSelection, bool all)
{
    TExportPage &pg = m_pages[p];
    TColumnList *from = toSelection ? pg.lbxVerfuegbar : pg.lbxAuswahl;
    TColumnList *to = toSelection ? pg.lbxAuswahl : pg.lbxVerfuegbar;
    int first = -1;
    // The index moves on only past an item that stays, because taking one out shifts the rest
    // down. Moving all of three items takes index 0 three times.
    for (int i = 0; i < from->count();) {
        if (all || from->item(i)->isSelected()) {
            if (first < 0)
                first = i;
            to->addItem(from->takeItem(i)); // the list takes the item over
        } else {
            ++i;
        }
    }
    // The current row stays where the first item was taken out, or goes to the new last row: after
    // row 4 of five has left, qMin(4, 3) gives row 3.
    if (first >= 0 && from->count() > 0)
        from->setCurrentRow(qMin(first, from->count() - 1));
    markUsed(p);
    UpdateButtons(p);
}

void ExportWindow::moveSelected(Page p, int delta)
{
    TColumnList *l = m_pages[p].lbxAuswahl;
    const int i = l->currentRow(), j = i + delta;
    if (i < 0 || j < 0 || j >= l->count())
        return;
    // The item is taken out before the insertion, so j counts in the shortened list and needs no
    // correction for either direction. In A, B, C, moving B down leaves A, C, and inserting at 2
    // gives A, C, B; moving it up inserts at 0 and gives B, A, C.
    l->insertItem(j, l->takeItem(i));
    l->setCurrentRow(j);
    markUsed(p);
    UpdateButtons(p);
}

void ExportWindow::UpdateButtons(Page p)
{
    TExportPage &pg = m_pages[p];
    // Columns matter only to a flat file. The other three pages always write one, the absence page
    // only when that format is chosen; otherwise its whole chooser is disabled.
    const bool flatOnly = p != Absences || absenceFormat() == AbsenceFormat::FlatFile;
    const bool avail = pg.lbxVerfuegbar->count() > 0, sel = pg.lbxAuswahl->count() > 0;
    pg.btnAdd->setEnabled(flatOnly && avail && !pg.lbxVerfuegbar->selectedItems().isEmpty());
    pg.btnAddAll->setEnabled(flatOnly && avail);
    pg.btnRemove->setEnabled(flatOnly && sel && !pg.lbxAuswahl->selectedItems().isEmpty());
    pg.btnRemoveAll->setEnabled(flatOnly && sel);
    // Up and Down are not disabled at the ends of the list. moveSelected itself ignores a step
    // beyond them.
    const bool movable = flatOnly && pg.lbxAuswahl->count() >= 2 && pg.lbxAuswahl->currentRow() >= 0;
    pg.btnUp->setEnabled(movable);
    pg.btnDown->setEnabled(movable);
    pg.lbxVerfuegbar->setEnabled(flatOnly);
    pg.lbxAuswahl->setEnabled(flatOnly);
    // Equal dates are a valid period of one day. An end before the start disables both export
    // buttons.
    const bool period = pg.dtpBis->date() >= pg.dtpVon->date();
    pg.btnExport->setEnabled(period);
    pg.btnExportOpen->setEnabled(period);
}

AbsenceFormat ExportWindow::absenceFormat() const
{
    // The index must fit one of the four formats before the cast. A group with nothing chosen
    // reports -1 and counts as the first format. The order of the texts set in ReloadTexts has to
    // match the enum.
    return AbsenceFormat(qBound(0, grpAbwesenheit->itemIndex(), 3));
}

void ExportWindow::absenceFormatChanged()
{
    TExportPage &pg = m_pages[Absences];
    const AbsenceFormat f = absenceFormat();
    const bool flat = f == AbsenceFormat::FlatFile;
    pg.flatGroup->setEnabled(flat);
    pg.fileGroup->setEnabled(f != AbsenceFormat::MailProgram);
    // A blank file name is left alone, otherwise the edit would end up holding nothing but an
    // extension.
    if (f != AbsenceFormat::MailProgram && !Unquoted(pg.fnm->text()).trimmed().isEmpty())
        pg.fnm->setText(WithDefaultExtension(pg.fnm->text(), f));
    UpdateButtons(Absences);
}

void ExportWindow::reconcileColumnLists(Page p)
{
    TExportPage &pg = m_pages[p];
    // The settings may have been stored while the program ran in the other language. A stored name
    // is therefore compared with the column's name in both languages and rewritten in the current
    // one, since selectedColumns finds columns only by their current name.
    const int foreignOffset = LanguageOffset == LanguageGerman ? LanguageEnglish : LanguageGerman;
    for (int k = 1; k <= pg.columnNames.size(); ++k) {
        const QString current = pg.columnNames[k - 1];
        const QString foreign = Texts().at(pg.firstTextId + k + foreignOffset);
        for (int i = 0; i < pg.lbxAuswahl->count(); ++i) {
            QListWidgetItem *it = pg.lbxAuswahl->item(i);
            if (it->text() == current || it->text() == foreign) {
                it->setText(current);
                break;
            }
        }
    }
    const QStringList chosen = pg.lbxAuswahl->names();
    // Runs backwards so that a removal does not shift rows still to be visited. takeItem gives up
    // ownership, so the item has to be deleted here.
    for (int i = pg.lbxVerfuegbar->count() - 1; i >= 0; --i)
        if (chosen.contains(pg.lbxVerfuegbar->item(i)->text()))
            delete pg.lbxVerfuegbar->takeItem(i);
}

void ExportWindow::translateColumnLists(Page p)
{
    TExportPage &pg = m_pages[p];
    for (int k = 1; k <= pg.columnNames.size(); ++k) {
        const QString old = pg.columnNames[k - 1];
        const QString now = text(pg.firstTextId + k);
        // columnNames changes in the same step as the list entries. If one of them lagged behind,
        // selectedColumns would no longer find the names and would return 0 for them. Only the
        // item texts are replaced, so the user's order and choice survive.
        pg.columnNames[k - 1] = now;
        for (TColumnList *l : {pg.lbxAuswahl, pg.lbxVerfuegbar})
            for (int i = 0; i < l->count(); ++i)
                if (l->item(i)->text() == old) {
                    l->item(i)->setText(now);
                    break;
                }
    }
}

void ExportWindow::ReloadTexts()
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
        // A label that is on show keeps its present text; only a hidden one is given the standard
        // text in the new language.
        if (!pg.lblFertig->isVisible())
            pg.lblFertig->setText(text(7415));
    }
    lstTransform->setHeaderLabels({text(3799), text(3800)});
    for (int i = 0; i < pcntExport->count(); ++i)
        pcntExport->setTabText(i, text(tagOf(pcntExport->widget(i))));
    for (int i = 0; i < pcntAktivitaeten->count(); ++i)
        pcntAktivitaeten->setTabText(i, text(tagOf(pcntAktivitaeten->widget(i))));
    setWindowTitle(text(WindowTag));
    // Brings the groups, the file extension and the buttons into line with the chosen format. When
    // called from restoreSettings, this is what applies the restored format.
    absenceFormatChanged();
}

void ExportWindow::restoreSettings()
{
    // The order matters: stored values come first, then the column names are matched to the
    // current language, and only edits still empty after that get a default file name.
    RestoreFormStorageFromIni(m_storage, UserIniFile);
    for (TExportPage &pg : m_pages)
        pg.fnm->setText(QuotedIfBlank(pg.fnm->text()));
    for (Page p : {Absences, WorkTimes, Activities, Overtime})
        reconcileColumnLists(p);
    const QString exportDir = UserDir + QStringLiteral("Export/");
    auto defaultName = [&](QLineEdit *e, const QString &name) {
        if (e->text().trimmed().isEmpty())
            e->setText(u'"' + name + u'"');
    };
    defaultName(fnmTransform, UserDir + QStringLiteral("Transform.tra"));
    defaultName(m_pages[Absences].fnm, exportDir + text(3819) + QStringLiteral(".txt"));
    defaultName(m_pages[WorkTimes].fnm, exportDir + text(1505) + QStringLiteral(".txt"));
    defaultName(m_pages[Activities].fnm, exportDir + text(1518) + QStringLiteral(".txt"));
    defaultName(m_pages[Overtime].fnm, exportDir + text(2632) + QStringLiteral(".txt"));
    // Loads the rows once the file name is settled, whether or not setting it made the edit report
    // a change.
    TransReset();
    ReloadTexts();
}

void ExportWindow::ApplyFont(const QFont &font)
{
    if (font == this->font())
        return;
    setFont(font);
    for (TExportPage &pg : m_pages) {
        // The label carries a bold font of its own, so it has to be renewed from each new window
        // font.
        QFont bold = font;
        bold.setBold(true);
        pg.lblFertig->setFont(bold);
    }
}

void ExportWindow::SelectExportTab(QWidget *tab)
{
    if (pcntExport->currentWidget() != tab)
        pcntExport->setCurrentWidget(tab);
}

void ExportWindow::SelectActivityTab(QWidget *tab)
{
    // The activity tabs sit inside a page of the outer tab widget, so that page has to come
    // forward first.
    SelectExportTab(tabAktivitaeten);
    if (pcntAktivitaeten->currentWidget() != tab)
        pcntAktivitaeten->setCurrentWidget(tab);
}

void ExportWindow::btnCloseClick()
{
    close();
}

// ---- life cycle ---------------------------------------------------------------------------

void ExportWindow::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (!m_shown) {
        // The first-use defaults, which the stored settings then replace.
        for (Page p : {Absences, WorkTimes, Activities, Overtime})
            applyFirstUseDefaults(p);
        restoreSettings();
        // Comes after the stored settings so that the values of an open activities window win over
        // them.
        if (const std::optional<AnalysisRequest> a = CurrentAnalysis ? CurrentAnalysis() : std::nullopt)
            TakeAnalysisSettings(a->from, a->to, a->decimal, a->decimals);
        // Set last, so that the ticks and dates changed while loading do not count as the user's
        // changes.
        m_shown = true;
    }
    for (Page p : {Absences, WorkTimes, Activities, Overtime})
        UpdateButtons(p);
    if (selectorWindow)
        selectorWindow->RegisterWindow(WindowTag);
}

void ExportWindow::hideEvent(QHideEvent *e)
{
    if (selectorWindow && !e->spontaneous()) // minimised: it stays listed
        selectorWindow->UnregisterWindow(WindowTag);
    QWidget::hideEvent(e);
}

void ExportWindow::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // Only becoming the active window gets past this test. Qt sends ActivationChange on losing
    // activation too, hence the check of isActiveWindow.
    if (e->type() == QEvent::LanguageChange || e->type() != QEvent::ActivationChange || !isActiveWindow() ||
        Terminating)
        return;
    for (Page p : {Absences, WorkTimes, Activities, Overtime})
        UpdateButtons(p);
    if (selectorWindow)
        selectorWindow->MoveWindowToTop(WindowTag);
}

void ExportWindow::closeEvent(QCloseEvent *e)
{
    // A window that was never shown has not read the stored settings, and saving it would
    // overwrite them with its initial values.
    if (m_shown && !UserIniFile.isEmpty())
        SaveFormStorageToIni(m_storage, UserIniFile);
    QWidget::closeEvent(e);
}

void ExportWindow::keyPressEvent(QKeyEvent *e)
{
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
    // Keys without a page go on to the base class, which keeps Qt's usual handling for them.
    default:
        QWidget::keyPressEvent(e);
    }
}

ExportWindow *ShowExportWindow()
{
    if (!exportWindow)
        exportWindow = new ExportWindow;
    // show() alone leaves a minimised window minimised.
    if (exportWindow->isMinimized())
        exportWindow->showNormal();
    exportWindow->show();
    exportWindow->raise();
    exportWindow->activateWindow();
    return exportWindow;
}

ExportWindow *ShowExportWindowAt(int kind, QDate from, QDate to)
{
    // The window has to be shown before the dates are set. Its first show fills in defaults and
    // restores the stored period, which would overwrite dates set earlier.
    ExportWindow *w = ShowExportWindow();
    const ExportWindow::Page page = kind == 1   ? ExportWindow::Absences
                                    : kind == 2 ? ExportWindow::WorkTimes
                                    : kind == 4 ? ExportWindow::Overtime
                                                : ExportWindow::Activities;
    // Kinds other than 1, 2 and 4 end up here, for example 3 or 0. The window then stays on its
    // current tab and from and to are not used.
    if (page == ExportWindow::Activities)
        return w;
    w->SelectExportTab(w->page(page).tab);
    w->page(page).dtpVon->setDate(from);
    w->page(page).dtpBis->setDate(to);
    return w;
}
