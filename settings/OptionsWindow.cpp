/*
 * Runs the options dialog from its construction to its end and links its controls with the
 * settings store. The constructor makes the frame, the empty page sheets and the services; the
 * controls follow once, in BuildPages, at the first show or the first jump to a setting.
 * ReloadTexts can run before and after that, so it looks its controls up by name and mostly passes
 * over those not found. Show, activation and hide events lead to FormShow, FormActivate and
 * FormHide, and hiding ends in applying or resetting the changes. The results of the update search
 * skip that path and go straight to the ini file.
 */
#include "settings/OptionsWindow.h"

#include <QDateTime>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/DateTimeFormat.h"
#include "foundation/IniFile.h"
#include "foundation/MyMd5.h"
#include "foundation/SunTime.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "foundation/WindowFrame.h"
#include "settings/KeyFiles.h"
#include "settings/ListPages.h"
#include "settings/MenuTrees.h"
#include "settings/OptionsInternal.h"
#include "settings/UpdateBookkeeping.h"
#include "tools/SwitcherEntry.h"

using Catalogue::Setting;
using options_internal::captionOf;
using options_internal::nameOf;

namespace
{

constexpr int OptionsCaptionId = 7090;

} // namespace

// The flexible ranges read and write their texts through m_store, by way of the two functions
// given here, so both work on the same values.
OptionsWindow::OptionsWindow(QWidget *parent)
    : QDialog(parent), m_store(now()),
      m_ranges(
          {[this](FlexibleRanges::Field f) { return m_store.textValue(FlexibleRanges::componentName(f)); },
           [this](FlexibleRanges::Field f, const QString &t) {
               m_store.setText(FlexibleRanges::componentName(f), t);
           }})
{
    setObjectName(QStringLiteral("frmOptionen"));
    setTag(this, OptionsCaptionId);
    // The section keeps the name the position files have always used for this window.
    new TWindowFrame(this, QStringLiteral("TfrmOptionen"), QSize(900, 660));
    new TSwitcherEntry(this);
    setupUserLists();
    // The user lists are set up even now, but no widgets are. The tab widget is then missing,
    // which is why BuildPages, SelectCategory and showSection test for it first.
    if (Terminating)
        return;
    buildWindow();
    setupBackupService();
    setupSignalService();
    setupColourMenu();
    setupSunService();
    setupPowerReactions();
    setupUserIdValues();
    showFontInUse();
    // Connected after the setup steps, so values set in them do not reach storeChanged; the two
    // identity values below do.
    connect(&m_store, &SettingsStore::valueChanged, this, &OptionsWindow::storeChanged);

    // The identity of this user and PC, as the user-id page shows it.
    m_store.setText(QStringLiteral("edtUserId"), UserId);
    m_store.setText(QStringLiteral("edtPcId"), UserId);
    NextBackupTime = 3948200.0; // far beyond any real date: no backup planned

    // buildSheets adds its tabs without names, and the category list gets its first rows here,
    // through fillCategoryList.
    ReloadTexts();
    move(200, 150);
}

OptionsWindow::~OptionsWindow()
{
    // The lists are withdrawn only while they are still this window's own; a set installed by
    // someone else in the meantime stays in use.
    Stage.raise(20);
    // The desktop tools no longer reach lists that go with this window.
    if (&UserLists() == m_userLists.get())
        SetUserLists(nullptr);
}

void OptionsWindow::setVisible(bool visible)
{
    // Made before the dialog's first show, so that its scaling and placement see them.
    if (visible)
        BuildPages();
    QDialog::setVisible(visible);
}

// Makes the controls of all pages, once. The order matters: buildPageContents creates the widgets,
// the setup steps complete them, and only then are they bound to the store, filled, given texts
// and enabled or disabled. Later calls return at once, so every entry that needs a control can
// call this first.
void OptionsWindow::BuildPages()
{
    if (m_pagesBuilt || Terminating || !m_pcntOptionen)
        return;
    // Set before the work starts, so a call that comes back here from one of the steps does not
    // build the pages twice.
    m_pagesBuilt = true;
    // A counter rather than a flag, so that nested loading steps can each add and take back their
    // own one. The matching decrement is the last line of this method.
    ++m_loading;
    buildPageContents();
    setupListPages();
    setupTimeEdits();
    setupBreakPage();
    setupBackupPages();
    setupSpeechPage();
    setupSignalPages();
    setupColourPages();
    setupPasswordPage();
    setupRestorePage();
    setupDataFolderPage();
    setupUserIdPage();
    setupFontPage();
    setupSunPage();
    setupPowerPages();
    // The menu and time trees: a check mark the user changes marks the tree as changed,
    // and the clock window follows it when the settings are applied.
    for (const char *name : {"tvwMenu", "tvwZeiten"})
        if (auto *tree = findChild<QTreeWidget *>(QLatin1String(name))) {
            // The tree is filled before itemChanged is connected; otherwise each item set up here
            // would count as a mark changed by the user.
            if (tree->objectName() == QLatin1String("tvwMenu"))
                menutrees::FillMenuTree(tree);
            else
                menutrees::FillTimesTree(tree);
            tree->expandAll();
            connect(tree, &QTreeWidget::itemChanged, this, [this, tree](QTreeWidgetItem *, int column) {
                // The marks are read from the tree again only for a change in the first column.
                if (column != 0)
                    return;
                if (tree->objectName() == QLatin1String("tvwMenu")) {
                    menutrees::TakeMenuMarks(m_treeMarks, tree);
                    m_treeMarks.menuChanged = true;
                } else {
                    menutrees::TakeTimesMarks(m_treeMarks, tree);
                    m_treeMarks.timesChanged = true;
                }
                OptionHasChanged(tree);
            });
        }
    // A button that does not exist is passed over without an error, so a misspelt name shows only
    // as a button that does nothing.
    const auto onClick = [this](const char *button, auto action) {
        if (auto *b = findChild<QAbstractButton *>(QLatin1String(button)))
            connect(b, &QAbstractButton::clicked, this, action);
    };
    // Looks the tree up when the button is clicked. The actions below hold a copy of this
    // function, because the local one is gone by then.
    const auto tree = [this](const char *name) { return findChild<QTreeWidget *>(QLatin1String(name)); };
    onClick("btnShowMenu", [tree] { tree("tvwMenu")->expandAll(); });
    onClick("btnHideMenu", [tree] { tree("tvwMenu")->collapseAll(); });
    onClick("btnMarkMenuAll", [tree] { menutrees::MarkAll(tree("tvwMenu"), true); });
    onClick("btnMarkMenuNone", [tree] { menutrees::MarkAll(tree("tvwMenu"), false); });
    onClick("btnMarkZeitenAll", [tree] { menutrees::MarkAll(tree("tvwZeiten"), true); });
    onClick("btnMarkZeitenNone", [tree] { menutrees::MarkAll(tree("tvwZeiten"), false); });
    onClick("btnUserPathReset", [this] { btnUserPathResetClick(); });
    onClick("btnIniPlaceReset", [this] { btnIniPlaceResetClick(); });
    onClick("btnTestAktRemind", [this] {
        if (OnTestActivityReminder)
            OnTestActivityReminder(this);
    });
    bindControls();
    syncControls();
    connectHotKeyEdits();
    // The call in the constructor came before these controls existed. This one gives them their
    // captions, list entries and picker titles.
    ReloadTexts();
    showControlStates();
    --m_loading;
}

// Brings everything that depends on a value in line with the values just loaded: what is enabled,
// what is shown and what is derived. It needs the finished pages, so it stands at the end of
// BuildPages, still inside the loading phase.
void OptionsWindow::showControlStates()
{
    showTreeMarks();
    showCryptProgramControls();
    TrueCryptChange();
    enablePublishButton();
    enableServiceButtons();
    // Passing the window's own state back in is meant for the controls: a backup may have been
    // running before they were made.
    SetBackupRunning(m_backupRunning);
    cbxUSBstickClick();
    cbxUserIdSourceClick();
    dirUserPathChange();
    fnmIniPlaceChange();
    // Comes after the steps for the USB stick, the user ID source and the two paths, so that the
    // lock has the last word over what they enabled.
    lockPortablePlaces();
    if (auto *client = findChild<QWidget *>(QStringLiteral("cbxClientStart")))
        client->setEnabled(m_clientPresent);
    fnmEspeakChange();
    enableIdleDetectionButtons();
    showBreakState();
    enableZoneEdits();
    loadClockColours();
    LoadCityList();
    enableCityButtons();
    updateStandbyControls();
    options_internal::enableBatteryLog(this, now());
    for (const char *box : {"cbxAkkuEntladenMelden", "cbxAkkuLadenMelden"})
        noticeBoxChanged(QLatin1String(box));
    edtNieArbeitMakroAnzeigeChange();
    RecentHasChange();
}

// A portable installation keeps its data and settings beside the program.
void OptionsWindow::lockPortablePlaces()
{
    if (!Portable)
        return;
    for (const char *name :
         {"dirUserPath", "btnUserPathReset", "fnmIniPlace", "btnIniPlaceReset", "rbtnProduktId",
          "rbtnMacAdresse", "rbtnFestplattennummer", "rbtnMaschinenName", "cbxUsbIni", "cbxUsbUserDir"}) {
        // Only disables and never enables again; names without a control are skipped.
        if (QWidget *w = findChild<QWidget *>(QString::fromLatin1(name)))
            w->setEnabled(false);
    }
}

TDateTime OptionsWindow::now()
{
    // A hook, where one is set, replaces the system clock for everything here that asks for the
    // time, including the store made in the constructor.
    if (NowHook)
        return NowHook();
    const QDateTime t = QDateTime::currentDateTime();
    // Whole days since DayZeroDate, with the time of day as a fraction. At 18:00, 64800000 ms of
    // 86400000 give 0.75, so day 45000 becomes 45000.75.
    return double(DayZeroDate.daysTo(t.date())) + t.time().msecsSinceStartOfDay() / 86400000.0;
}

// ---------------------------------------------------------------------------------------
// The window's frame

namespace
{
// The list of pages is as wide as its longest name in the font it has now (a larger font, the
// other language), and no narrower than it was designed.
class CategoryList : public QListWidget
{
public:
    using QListWidget::QListWidget;
    QSize sizeHint() const override
    {
        int widest = 0;
        for (int i = 0; i < count(); ++i)
            widest = std::max(widest, fontMetrics().horizontalAdvance(item(i)->text()));
        // Room for the frame on both sides, one character of air and the scroll bar, which is
        // counted even while it is hidden so that its appearance cuts off no name. With a frame of
        // 1, a bar of 16 and a character of 7 this is 25: a longest name of 180 gives a width of
        // 205, one of 100 the least width of 170.
        const int chrome = 2 * frameWidth() + verticalScrollBar()->sizeHint().width() +
                           fontMetrics().averageCharWidth();
        return {std::max(170, widest + chrome), QListWidget::sizeHint().height()};
    }
    // The width may not fall below the hint, or names would be cut; the height may shrink as in a
    // plain list.
    QSize minimumSizeHint() const override { return {sizeHint().width(), QListWidget::minimumSizeHint().height()}; }
};
} // namespace

// Sets up the fixed parts: the category list on the left, the section header above the pages on
// the right, and the buttons below. The pages are still empty sheets afterwards.
void OptionsWindow::buildWindow()
{
    auto *outer = new QVBoxLayout(this);
    auto *middle = new QHBoxLayout;
    outer->addLayout(middle, 1);

    m_lstKategorie = new CategoryList(this);
    m_lstKategorie->setObjectName(QStringLiteral("lstKategorie"));
    m_lstKategorie->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    middle->addWidget(m_lstKategorie);
    // Passes on the rows the user picks. Rows set by the code itself come with m_syncing on and
    // must not select the page a second time.
    connect(m_lstKategorie, &QListWidget::currentRowChanged, this, [this](int) {
        if (!m_syncing)
            SelectCategory(m_lstKategorie->currentRow());
    });

    auto *right = new QVBoxLayout;
    middle->addLayout(right, 1);
    m_panSection = new QLabel(this);
    m_panSection->setObjectName(QStringLiteral("panSection"));
    m_panSection->setMargin(6);
    QFont f = m_panSection->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    m_panSection->setFont(f);
    m_panSection->setFrameShape(QFrame::StyledPanel);
    m_panSection->setAutoFillBackground(true);
    m_panSection->setBackgroundRole(QPalette::Base);
    right->addWidget(m_panSection);

    m_pcntOptionen = new QTabWidget(this);
    m_pcntOptionen->setObjectName(QStringLiteral("pcntOptionen"));
    // The list does the paging in place of the tab bar. The tab texts are still needed, as the
    // list and the header take their names from them.
    m_pcntOptionen->tabBar()->hide();
    m_pcntOptionen->setDocumentMode(true);
    right->addWidget(m_pcntOptionen, 1);
    buildSheets();

    auto *buttons = new QHBoxLayout;
    outer->addLayout(buttons);
    // The buttons stand in the order of these calls; the stretch after the first one keeps Reset
    // at the left edge and the other three at the right.
    auto button = [this, buttons](const char *name, int tag) {
        auto *b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        setTag(b, tag);
        buttons->addWidget(b);
        return b;
    };
    m_btnReset = button("btnReset", 1109);
    buttons->addStretch(1);
    QPushButton *ok = button("btnOK", 1101);
    QPushButton *cancel = button("btnAbbrechen", 1102);
    m_btnAnwenden = button("btnAnwenden", 1103);
    ok->setDefault(true);
    // Nothing has been changed yet, so there is nothing to apply or to reset.
    m_btnAnwenden->setEnabled(false);
    m_btnReset->setEnabled(false);
    connect(ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(cancel, &QPushButton::clicked, this, [this] { btnAbbrechenClick(); });
    connect(m_btnAnwenden, &QPushButton::clicked, this, [this] { btnAnwendenClick(); });
    connect(m_btnReset, &QPushButton::clicked, this, [this] { btnResetClick(); });
}

// ---------------------------------------------------------------------------------------
// Texts

void OptionsWindow::ReloadTexts()
{
    TranslateForm(this);
    translateListColumns();
    // Captions whose text id is too low to be a Tag (the day names).
    for (const Setting &s : Catalogue::settings()) {
        // Zero means no caption, and ids from FirstTextTag on are carried as tags, so only the low
        // ones between are set by hand. The label beside a control is tried first, then the
        // control itself if it is a button.
        if (s.caption <= 0 || s.caption >= FirstTextTag)
            continue;
        const QString name = nameOf(s);
        if (auto *l = findChild<QLabel *>(s.label ? QString::fromLatin1(s.label) : captionOf(name)))
            l->setText(::text(s.caption));
        else if (auto *b = findChild<QAbstractButton *>(name))
            b->setText(::text(s.caption));
    }
    showVolumeProgramName();
    {
        auto *menu = findChild<QTreeWidget *>(QStringLiteral("tvwMenu"));
        auto *times = findChild<QTreeWidget *>(QStringLiteral("tvwZeiten"));
        // Setting an item's text raises itemChanged just as a check mark does, so without the
        // blockers a change of language would mark both trees as changed. Before the pages are
        // built the pointers are null, which QSignalBlocker accepts.
        const QSignalBlocker blockMenu(menu), blockTimes(times); // texts are no user change
        menutrees::ReloadTreeTexts(menu, times);
    }
    // Open dialogs of the volume page.
    if (keyFilesDialog)
        keyFilesDialog->ReloadTexts();
    if (veraCryptDialog)
        veraCryptDialog->ReloadTexts();
    fillItems();
    // Reads the tab texts, so it has to come after TranslateForm.
    fillCategoryList();
    showBreakRule();
    // The day length is worded by the language ("Std." / "hr.").
    ShowSunTimes();
}

// The captions and pickers that name the volume program follow the choice of TrueCrypt or
// VeraCrypt.
void OptionsWindow::showVolumeProgramName()
{
    // The captions are made from the text table each time and not from what is shown, because the
    // "%s" is gone from the shown caption after the first replacement and a switch to the other
    // program would find nothing to replace.
    const QString program = m_store.boolValue(QStringLiteral("rbnVeraCrypt")) ? QStringLiteral("VeraCrypt")
                                                                              : QStringLiteral("TrueCrypt");
    for (const char *name : {"cbxUsbTrueCryptData", "cbxUsbTrueCryptBackup"}) {
        if (auto *b = findChild<QAbstractButton *>(QString::fromLatin1(name)))
            b->setText(::text(tagOf(b)).replace(QLatin1String("%s"), program));
    }
    if (auto *b = findChild<QAbstractButton *>(QStringLiteral("cbxUsbTrueCrypt")))
        b->setText(QLatin1Char('&') + program);
    if (auto *g = findChild<QGroupBox *>(QStringLiteral("grpBackupVolume")))
        g->setTitle(::text(tagOf(g)).replace(QLatin1String("%s"), program));
    reloadPickerTexts(program);
}

// The file pickers' dialog titles, filters and hints. Programs have no extension here, so
// the program pickers offer every file.
void OptionsWindow::reloadPickerTexts(const QString &program)
{
    // Text ids for each picker. A filter of 0 gives an empty filter and a hint of 0 an empty
    // tooltip, which also clears an earlier one.
    static const struct {
        const char *name;
        int title, filter, hint;
    } pickers[] = {
        {"fnmIniPlace", 1594, 200, 0},
        {"fnmNormalDesk", 1605, 201, 1606},
        {"fnmProgrammStart", 1638, 202, 1639},
        {"fnmFeierabend", 1641, 202, 1639},
        {"fnmGehNachHause", 1643, 202, 1639},
        {"fnmErinnerung", 1645, 202, 1639},
        {"fnmNeueErinnerung", 1645, 202, 1639},
        {"fnmRepeat", 1645, 202, 1639},
        {"fnmVolleStunde", 1648, 202, 1639},
        {"fnmViertelNach", 1650, 202, 1639},
        {"fnmHalbeStunde", 1652, 202, 1639},
        {"fnmViertelVor", 1654, 202, 1639},
        {"fnmAnkuendigungProg", 1662, 209, 0},
        {"fnmFeierabendProg", 1664, 209, 0},
        {"fnmVorwarnungProg", 1667, 209, 0},
        {"fnmWarnungProg", 1669, 209, 0},
        {"fnmMaxArbeitProg", 1671, 209, 0},
        {"fnmAnkuendigungDesk", 1662, 201, 1606},
        {"fnmFeierabendDesk", 1664, 201, 1606},
        {"fnmVorwarnungDesk", 1667, 201, 1606},
        {"fnmWarnungDesk", 1669, 201, 1606},
        {"fnmMaxArbeitDesk", 1671, 201, 1606},
        {"fnmEspeak", 1792, 0, 0},
        {"fnmCryptProgram", 1803, 0, 0},
        {"fnmTCDataVolume", 1804, 206, 0},
        {"fnmTCBackupVolume", 1839, 206, 0},
        {"fnmSunrise", 1939, 209, 0},
        // The folder pickers.
        {"dirUserPath", 1589, 0, 0},
        {"dirBackup", 37, 0, 0},
        {"dirUpdate", 39, 0, 0},
        {"dirPublish1", 40, 0, 0},
        {"dirPublish2", 40, 0, 0},
        {"dirPublish3", 40, 0, 0},
    };
    for (const auto &p : pickers) {
        QWidget *e = findChild<QLineEdit *>(QLatin1String(p.name));
        if (!e)
            continue;
        // Kept as properties of the field: the "..." button reads them when it is clicked, so a
        // new language or volume program needs no new connection. Titles without "%s" pass through
        // unchanged.
        e->setProperty("pickTitle", QString(text(p.title)).replace(QLatin1String("%s"), program));
        e->setProperty("pickFilter", p.filter ? text(p.filter) : QString());
        e->setToolTip(p.hint ? text(p.hint) : QString());
    }
    for (QToolButton *b : findChildren<QToolButton *>())
        if (b->objectName().endsWith(QLatin1String("Open")))
            b->setToolTip(text(8357));
}

// ---------------------------------------------------------------------------------------
// Passwords

QString OptionsWindow::GetProxyPassword() const
{
    // The store holds the scrambled form; the readable password is made anew for each caller and
    // is not kept in the window.
    return UnscrambleFromBase64(m_store.textValue(QStringLiteral("edtProxyPw")), ScrambleKey);
}

QString OptionsWindow::GetPublishPassword() const
{
    return UnscrambleFromBase64(m_store.textValue(QStringLiteral("edtPubPw")), ScrambleKey);
}

// ---------------------------------------------------------------------------------------
// Window events

void OptionsWindow::FormShow()
{
    // Does nothing when setVisible has already built the pages.
    BuildPages();
    Stage.raise(6);
    Stage.raise(7);
    // Evaluated at each show, since these states may have changed while the window was hidden.
    enableServiceButtons();
    updateStandbyControls();
    for (const char *name : {"cbxBackup", "dtpBackup", "lblUm", "edtBackup"}) {
        if (QWidget *w = findChild<QWidget *>(QString::fromLatin1(name)))
            w->setVisible(true);
    }
    for (const char *name : {"cbxBackup", "cbxShowStatus"}) {
        if (QWidget *w = findChild<QWidget *>(QString::fromLatin1(name)))
            w->setEnabled(true);
    }
}

// Runs each time the window becomes the active one, not just after a show, because the user may
// have changed folders and files in another program.
void OptionsWindow::FormActivate()
{
    if (Terminating)
        return;
    Stage.raise(8);
    Stage.raise(9);
    edtProgPasswortChange();
    dirUserPathChange();
    fnmIniPlaceChange();
    // The undo is offered only while its copy is there.
    const QString undo = restorebackup::UndoFolder(m_store.textValue(QStringLiteral("dirBackup")));
    if (!QFileInfo::exists(undo + QLatin1String(restorebackup::IniInBackup)))
        setUndoFlag("cbxUndoIniDatei", false);
    if (!QFileInfo(undo).isDir())
        setUndoFlag("cbxUndoDaten", false);
    // Both follow the undo flags, so that they work with the corrected state.
    cbxRestoreClick();
    cbxUndoClick();
}

void OptionsWindow::FormHide()
{
    CloseScalePreviews();
    // closeEvent raises 16 before the dialog hides, which tells the two ways apart: closing goes
    // on with 18 and 19, a plain hide takes 10 and 11.
    Stage.raise(Stage.value() >= 16 ? 18 : 10);
    ++m_loading;
    // The typed passwords do not outlive the dialog. They are cleared before the apply or reset
    // below, and inside a loading phase, since this is not an entry by the user.
    for (const char *name : {"edtProgAltesPasswort", "edtProgPasswort", "edtProgWiederholung"})
        m_store.setText(QString::fromLatin1(name), QString());
    --m_loading;
    // The wish to apply holds for one hide only and is cleared before it is carried out. Without
    // it, unapplied changes are reset, except while the program is ending.
    if (ApplyOnHide) {
        ApplyOnHide = false;
        if (ApplyEnabled())
            btnAnwendenClick();
    } else if (!Terminating) {
        btnResetClick();
    }
    Stage.raise(Stage.value() >= 18 ? 19 : 11);
}

void OptionsWindow::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Spontaneous events come from the window system, for instance when a minimized window is
    // restored, and are no new opening of the dialog.
    if (!e->spontaneous())
        FormShow();
}

void OptionsWindow::hideEvent(QHideEvent *e)
{
    QDialog::hideEvent(e);
    // Without this test, minimizing the window could run FormHide and throw away changes not yet
    // applied.
    if (!e->spontaneous())
        FormHide();
}

void OptionsWindow::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    // The event comes for gaining and for losing the activation; only the gain counts.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void OptionsWindow::closeEvent(QCloseEvent *e)
{
    // Raised before the base class, whose closeEvent hides the dialog and so runs FormHide while
    // this stage is in force.
    Stage.raise(16);
    QDialog::closeEvent(e);
    Stage.raise(17);
}

void OptionsWindow::showError(const QString &message)
{
    const QString title = windowTitle();
    // The hook takes the place of the message box, which would hold the caller until the user
    // answers it.
    if (ShowErrorHook)
        ShowErrorHook(title, message);
    else
        QMessageBox::critical(this, title, message);
}

// ---------------------------------------------------------------------------------------
// Update bookkeeping

QString OptionsWindow::shownLabelText(const QString &name) const
{
    const QString value = m_store.textValue(name);
    // The last search is kept in ISO 8601 and shown in the date form of the day.
    if (TDateTime t = 0; name == QLatin1String("lblLetzteSuche") && updatebook::ReadSearchTime(value, t))
        return FormatDateTime(QStringLiteral("c"), t).toLower();
    // A search time that cannot be read also ends here and is shown as stored.
    return value;
}

// Puts the value into the store and into the user's ini file. On false the file could not be read
// or written, but the store already holds the new value, so the window and the file may differ.
bool OptionsWindow::writeUpdateLabel(const QString &name, const QString &value)
{
    m_store.setText(name, value);
    // Written at once: the web update runs outside the dialog's Apply.
    TMemIniFile ini(UserIniFile);
    if (ini.isUnreadable())
        return false;
    // The key is the label's name with "_Caption" added, such as "lblLetzteSuche_Caption". The
    // file is saved only if the value was accepted.
    return ini.WriteString(SettingsStore::optionsSection(), name + QStringLiteral("_Caption"), value) &&
           ini.UpdateFile();
}

bool OptionsWindow::SaveLastUpdateSearch(TDateTime when)
{
    // Stored in the fixed form that shownLabelText reads back, not in the one shown to the user,
    // so it does not depend on the date format in use.
    return writeUpdateLabel(QStringLiteral("lblLetzteSuche"), updatebook::StoredSearchTime(when));
}

bool OptionsWindow::SaveFoundUpdate(const QString &version)
{
    return writeUpdateLabel(QStringLiteral("lblGefundenesUpdate"), version);
}

bool OptionsWindow::SaveRejectedVersion(const QString &version)
{
    return writeUpdateLabel(QStringLiteral("lblAbgelehnteVersion"), version);
}
