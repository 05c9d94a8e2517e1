/*
 * Sets up, runs and closes the absence calendar window. The constructor builds the team calendar
 * first, then the model on it, the four tabs and the form storage, and ends with a new sheet and
 * the captions. The first show loads the import list and refreshes the team page; closing settles
 * unsaved changes before the settings are written. m_stage follows this life: 2 and 3 late in
 * construction, 9 once shown, 16 when closing, 20 in the destructor. The free functions at the end
 * keep one window and one refresher for the whole program.
 */
#include "protocol/AbsenceWindow.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "foundation/FileCopy.h"
#include "foundation/FormStorage.h"
#include "foundation/MyMd5.h"
#include "foundation/ProgramStart.h"
#include "foundation/ProgramState.h"
#include "foundation/ProgramStateCommon.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "foundation/WindowFrame.h"
#include "protocol/AbsencePages.h"
#include "protocol/AbsenceRefresh.h"
#include "settings/OptionsWindow.h"
#include "tools/SwitcherEntry.h"

namespace absencepages
{

QPushButton *button(QWidget *parent, const char *name, int tag, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // Tag 0 means the button gets no tag at all.
    if (tag)
        setTag(b, tag);
    return b;
}

void fetchFromPublishFolders()
{
    // Goes through the shared refresher, whose OnNewFiles hook leads back to
    // RefreshAbsenceWindowIfShown.
    AbsenceFileRefresh().RefreshAbsenceFiles(false);
}

} // namespace absencepages

// ---- the window ---------------------------------------------------------------------------

AbsenceWindow::AbsenceWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmAbwesenheiten"));
    setAttribute(Qt::WA_DeleteOnClose);
    new TWindowFrame(this, QStringLiteral("Abwesenheiten"), QSize(900, 560));
    setTag(this, 3500);
    new TSwitcherEntry(this);
    m_secrets = ImportSecrets(CharSum(userId()));
    m_import = EmptyImportList();
    // Anything but Yes counts as no, closing the box included.
    AskYesNo = [this](const QString &q) {
        return QMessageBox::question(this, windowTitle(), q, QMessageBox::Yes | QMessageBox::No) ==
               QMessageBox::Yes;
    };
    AskUnsaved = [this] { return AskUnsavedChanges(this, windowTitle(), ::text(3590)); };
    // A cancelled dialog yields an empty string.
    AskWorkbookName = [this] {
        return QFileDialog::getSaveFileName(this, ::text(3580), QString(), QStringLiteral("*.xlsx"));
    };
    OpenFile = [](const QString &file) { return RunProgram(file, {}, QString(), false); };

    QString dir = UserDir + QStringLiteral("Abwesenheit");
    EnsureDirectory(dir, false);
    // The model keeps a reference to m_team and the pages are built on both, so calendar and model
    // come before the tabs.
    m_team.Build(Today().year());
    m_model = new TeamGridModel(m_team, this);

    auto *v = new QVBoxLayout(this);
    pcntAbwesenheiten = new QTabWidget(this);
    pcntAbwesenheiten->setObjectName(QStringLiteral("pcntAbwesenheiten"));
    v->addWidget(pcntAbwesenheiten);
    // The tabs must be added in the order of enum Page: SelectPage, the page tests and the caption
    // numbers 3511 to 3514 all go by the tab index.
    pcntAbwesenheiten->addTab(buildTeamTab(), QString());
    pcntAbwesenheiten->addTab(buildImportTab(), QString());
    pcntAbwesenheiten->addTab(buildSheetTab(), QString());
    pcntAbwesenheiten->addTab(buildWorkbookTab(), QString());
    for (int i = 0; i < 4; ++i)
        setTag(pcntAbwesenheiten->widget(i), 3511 + i);
    // Connected after the tabs are added, because adding the first one already emits
    // currentChanged. Going back to the team page after a sheet was saved updates the grid once;
    // the flag is cleared first so that further page changes do not repeat it.
    connect(pcntAbwesenheiten, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == TeamPage && m_sheetSaved) {
            m_sheetSaved = false;
            btnUpdateClick();
        }
        if (page == SheetPage)
            refreshFileLists();
    });

    QStringList stored{QStringLiteral("cbxKalenderwoche.Checked"),    QStringLiteral("cbxTage.Checked"),
                       QStringLiteral("edtStartDatum.Value"),         QStringLiteral("edtEndDatum.Value"),
                       QStringLiteral("fnmNeueExcel.Text"),           QStringLiteral("edtNeueTabelle.Text"),
                       QStringLiteral("cbxNeueExcelAnzeigen.Checked")};
    // All eight columns get a holder, the reserved one too, so the number in the name is the
    // list's own column number: column 2 is kept as Col2Width.Value.
    for (int c = 0; c < 8; ++c) {
        m_colWidths[c] = new QObject(this);
        m_colWidths[c]->setObjectName(QStringLiteral("Col%1Width").arg(c));
        m_colWidths[c]->setProperty("Value", double(absencepages::ImportColumnDefaults[c]));
        stored << QStringLiteral("Col%1Width.Value").arg(c);
    }
    m_storage = new TFormStorage(this, QStringLiteral("FormStorageAbwesend"), QStringLiteral("Abwesenheiten"),
                                 stored);
    m_storage->StorePosition = false;
    // Restoring follows the default widths, so stored values replace them, and precedes
    // applyImportColumnWidths, which brings the result to the list.
    RestoreFormStorageFromIni(m_storage, QString());
    applyImportColumnWidths();
    m_stage = 2;
    // The sheet has to exist before ReloadTexts, which skips its labels and colours while
    // m_sheetYear is 0.
    NewSheet(m_team.FirstYear());
    ReloadTexts();
    m_stage = 3;
}

AbsenceWindow::~AbsenceWindow()
{
    m_stage = 20;
    // The grid's model and its corner label read the team calendar, which goes before the
    // window closes and its headers are laid out a last time.
    if (grdAbwesenheiten) {
        // With null receiver and slot, every connection of this signal is cut, the view's own
        // included.
        for (QHeaderView *h : {grdAbwesenheiten->verticalHeader(), grdAbwesenheiten->horizontalHeader()})
            QObject::disconnect(h, &QHeaderView::geometriesChanged, nullptr, nullptr);
        grdAbwesenheiten->setModel(nullptr);
    }
}

QString AbsenceWindow::userId() const
{
    return optionsWindow ? optionsWindow->GetUserId() : QString();
}

QString AbsenceWindow::publishPassword() const
{
    return optionsWindow ? optionsWindow->GetPublishPassword() : QString();
}

// Also run at the end of construction, so captions have a single source. It rebuilds the calendar
// for the same first year, because its texts depend on the language, and then resets the model
// that reads it.
void AbsenceWindow::ReloadTexts()
{
    TranslateForm(this);
    setWindowTitle(::text(3500));
    for (int i = 0; i < 4; ++i)
        pcntAbwesenheiten->setTabText(i, (i == ImportPage && m_importChanged) ||
                                                 (i == SheetPage && m_sheetChanged)
                                             ? QStringLiteral("* ") + ::text(3511 + i)
                                             : ::text(3511 + i));
    // A button without a hintId property reads as 0 and keeps its tooltip.
    for (QPushButton *b : findChildren<QPushButton *>())
        if (const int hint = b->property("hintId").toInt())
            b->setToolTip(::text(hint));
    // The reserved column is left out of the headings, yet the text numbers still count it, so
    // shown and stored column numbers differ behind it.
    QStringList headers;
    for (int c = 0; c < import::ColumnCount; ++c)
        if (c != import::Reserved)
            headers << ::text(3540 + c);
    lstImport->setHeaderLabels(headers);
    fitImportHeadings();
    LoadNameTables();
    const int y = m_team.FirstYear();
    const QString ys = QString::number(y), ns = QString::number(y + 1);
    // Puts the shortcut mark before the last digit: 2024 becomes 202&4, giving Alt+4, and the next
    // year 202&5 gives Alt+5.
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

void AbsenceWindow::ApplyDayKindColors()
{
    auto paint = [](QLineEdit *e, const QColor &c) {
        QPalette p = e->palette();
        // An invalid colour stands for a kind without one and is shown as white.
        p.setColor(QPalette::Base, c.isValid() ? c : QColor(Qt::white));
        e->setPalette(p);
    };
    // Legend fields with a kind take its team colour; those without one show the markings for
    // today or for the selected cell.
    for (QLineEdit *e : m_legend) {
        const QString k = e->property("kind").toString();
        if (!k.isEmpty())
            paint(e, TeamLetterColour(k));
        else
            paint(e, e->objectName() == QLatin1String("edtHeuteA") ? DayKindColors[3]
                                                                   : absencepages::SelectedCell);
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

void AbsenceWindow::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Runs on the first show only, so showing the window again reloads nothing. The import list
    // comes first because it says whose files the update shows.
    if (m_stage < 9) {
        m_stage = 9;
        LoadImportList();
        btnUpdateClick();
        btnHeuteClick();
    }
}

void AbsenceWindow::closeEvent(QCloseEvent *e)
{
    // No question is asked while the program terminates; unsaved changes are then dropped.
    if ((m_sheetChanged || m_importChanged) && !Terminating && AskUnsaved) {
        switch (AskUnsaved()) {
        case UnsavedAnswer::Cancel:
            e->ignore();
            return;
        // The import list goes first; if it fails, the sheet is not tried. If only the sheet
        // fails, the list stays saved.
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
    if (absenceImportDialog)
        absenceImportDialog->reject();
    // The current widths must reach their holders before the form storage writes them out.
    storeImportColumnWidths();
    SaveFormStorageToIni(m_storage, QString());
    QWidget::closeEvent(e);
}

void AbsenceWindow::keyPressEvent(QKeyEvent *e)
{
    // F5 to F8 have consecutive key codes, so the difference is the page: F7 gives 2, the sheet
    // page. With a modifier held the key is passed on.
    if (e->key() >= Qt::Key_F5 && e->key() <= Qt::Key_F8 && e->modifiers() == Qt::NoModifier) {
        SelectPage(e->key() - Qt::Key_F5);
        return;
    }
    QWidget::keyPressEvent(e);
}

void AbsenceWindow::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // Font changes during construction are ignored, as the list and grid may not exist yet;
    // ReloadTexts fits the headings at the end.
    if (e->type() == QEvent::FontChange && m_stage >= 3) {
        fitImportHeadings();
        placeCorner();
    }
    // The holiday window may have changed its year meanwhile, so the button is checked whenever
    // this window becomes active.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !Terminating)
        UpdateHolidayTakeOver();
}

void AbsenceWindow::SelectPage(int page)
{
    if (page >= 0 && page < pcntAbwesenheiten->count())
        pcntAbwesenheiten->setCurrentIndex(page);
}

int AbsenceWindow::CurrentPage() const
{
    return pcntAbwesenheiten->currentIndex();
}

// ---- creation from the outside -----------------------------------------------------------

AbsenceWindow *ShowAbsenceWindow(int page)
{
    // The pointer clears itself when the closed window is deleted, so the next call creates a
    // fresh one.
    if (!absenceWindow)
        absenceWindow = new AbsenceWindow;
    absenceWindow->SelectPage(page);
    absenceWindow->show();
    // Clears only the minimized bit, so a maximized window stays maximized.
    absenceWindow->setWindowState(absenceWindow->windowState() & ~Qt::WindowMinimized);
    absenceWindow->raise();
    absenceWindow->activateWindow();
    return absenceWindow;
}

void RefreshAbsenceWindowIfShown()
{
    if (!absenceWindow || !absenceWindow->isVisible())
        return;
    // The files are here already: the window reads them again without fetching anew.
    absenceWindow->ShowTeamFiles();
    if (absenceWindow->CurrentPage() == AbsenceWindow::ImportPage)
        absenceWindow->ListLocalAbsenceFiles();
}

TAbsenceRefresh &AbsenceFileRefresh()
{
    // Created on first use and never deleted. The user id is read at each call, so it follows the
    // options window and is empty without one.
    static TAbsenceRefresh *refresh = [] {
        auto *r = new TAbsenceRefresh;
        r->OwnUserId = [] { return optionsWindow ? optionsWindow->GetUserId() : QString(); };
        r->OnNewFiles = [] { RefreshAbsenceWindowIfShown(); };
        return r;
    }();
    return *refresh;
}
