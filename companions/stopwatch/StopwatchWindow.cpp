/*
 * Shows a running stopwatch on nine matrix cells and keeps its place, colours and language in an
 * ini file shared by several stopwatches. The constructor builds the widgets, restores the state
 * stored under the id and then carries out the start switches. While the clock runs, a timer calls
 * ShowElapsed, which formats the clock's value and spreads its characters over the cells; stopping
 * takes one last reading. Language changes are saved at once, while position, colours and
 * stay-on-top are saved on closing. Every access to the settings file first passes SettingsUsable,
 * and write failures are reported through ReportWriteFailure.
 */
#include "companions/stopwatch/StopwatchWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDateTime>
#include <QDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>

#include "companions/CompanionAbout.h"
#include "companions/Matrix.h"
#include "companions/VersionText.h"
#include "exchange/AboutBoxDlg.h"
#include "foundation/ColorRef.h"
#include "foundation/FileCopy.h"
#include "foundation/Format.h"
#include "foundation/IniFile.h"
#include "foundation/MessageSink.h"
#include "foundation/ScreenFit.h"
#include "foundation/ProgramStateCommon.h"
#include "foundation/SaveLeftovers.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "foundation/WindowFrame.h"

namespace
{
constexpr int txtSettingsNotSaved = 1390;
constexpr int txtSettingsSetAside = 9152;
constexpr int txtSettingsUnusable = 9153;
// A settings file of a few stopwatches holds some hundred bytes; one far larger is damaged.
constexpr qint64 MaxSettingsBytes = 256 * 1024;

// Each cell starts out showing "0"; the constructor overwrites the two colons afterwards.
TMatrix *makeCell(QWidget *parent, const char *name, QSize size, int dotWidth, int border)
{
    auto *cell = new TMatrix(parent);
    cell->setObjectName(QLatin1String(name));
    cell->setFixedSize(size);
    cell->SetShape(TMatrix::stSquare);
    cell->SetBorder(border);
    cell->SetDotWidth(dotWidth);
    cell->SetMatrix(u'0');
    return cell;
}

QLabel *makeCaption(QWidget *parent, const char *name, int tag)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    setTag(label, tag);
    return label;
}

// The action gets no text here, just its tag; the constructor's call of ApplyTexts comes after all
// actions and captions exist.
QAction *makeAction(QObject *parent, const char *name, int tag)
{
    auto *action = new QAction(parent);
    action->setObjectName(QLatin1String(name));
    setTag(action, tag);
    return action;
}
} // namespace

// Speaks both languages in fixed strings, because it opens before a language has been chosen.
// English is checked from the start, so pressing OK at once selects it.
class StopwatchLanguageDialog : public QDialog
{
public:
    explicit StopwatchLanguageDialog(QWidget *parent) : QDialog(parent)
    {
        setObjectName(QStringLiteral("frmLanguage"));
        new TWindowFrame(this, QString(), QSize(), TWindowFrame::Placement::ByWindow);
        setWindowTitle(QStringLiteral("Language / Sprache"));
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QStringLiteral("Please select your language."), this));
        rbtnEnglish = new QRadioButton(QStringLiteral("English"), this);
        rbtnEnglish->setObjectName(QStringLiteral("rbtnEnglish"));
        rbtnEnglish->setChecked(true);
        layout->addWidget(rbtnEnglish);
        layout->addSpacing(8);
        layout->addWidget(new QLabel(QStringLiteral("Bitte wählen Sie ihre Sprache aus."), this));
        rbtnDeutsch = new QRadioButton(QStringLiteral("Deutsch"), this);
        rbtnDeutsch->setObjectName(QStringLiteral("rbtnDeutsch"));
        layout->addWidget(rbtnDeutsch);
        auto *btnOK = new QPushButton(QStringLiteral("OK"), this);
        btnOK->setObjectName(QStringLiteral("btnOK"));
        btnOK->setDefault(true);
        connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
        auto *row = new QHBoxLayout;
        row->addStretch();
        row->addWidget(btnOK);
        layout->addLayout(row);
    }
    QRadioButton *rbtnEnglish, *rbtnDeutsch;
};

int AskStopwatchLanguage(QWidget *over)
{
    StopwatchLanguageDialog dialog(over);
    // The size must be final before the dialog is centred, since its own centre is subtracted from
    // that of the window below.
    dialog.adjustSize();
    FitWidthToCaption(&dialog);
    if (over)
        dialog.move(over->frameGeometry().center() - dialog.rect().center());
    // The dialog still exists after exec returns, so its radio button can be read here. Escape
    // gives English even if German was checked, because the result is tested first.
    const bool ok = dialog.exec() == QDialog::Accepted;
    return ok && dialog.rbtnDeutsch->isChecked() ? LanguageGerman : LanguageEnglish;
}

// The order matters: widgets and actions come first, then the stored state that is applied to
// them, then the texts, and last the switches, which go through btnStartClick and need the cells,
// buttons and timer in place.
StopwatchWindow::StopwatchWindow(const StopwatchOptions &options, const QString &settingsFile,
                                 StopwatchClock::Source clock, std::function<qint64()> uptimeMs,
                                 QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_options(options), m_settingsFile(settingsFile), m_clock(std::move(clock))
{
    // Saves of the settings that were killed before their rename left their temporary
    // files; one of a save under way (another stopwatch's) is locked and stays.
    if (!settingsFile.isEmpty())
        RemoveSaveLeftovers(QFileInfo(settingsFile).absolutePath(), false);
    setObjectName(QStringLiteral("frmKVXStop"));
    setTag(this, 1300);
    // The stopwatch keeps its position per id in its own settings file.
    new TWindowFrame(this, QString(), QSize(), TWindowFrame::Placement::ByWindow);
    // Returns an invalid colour when the dialog is cancelled; both colour handlers rely on that to
    // leave the colours alone.
    ChooseColor = [this](const QColor &initial) { return QColorDialog::getColor(initial, this); };

    panZeit = new QWidget(this);
    panZeit->setObjectName(QStringLiteral("panZeit"));
    panZeit->setAutoFillBackground(true);
    auto *digits = new QHBoxLayout(panZeit);
    digits->setContentsMargins(0, 0, 0, 0);
    digits->setSpacing(0);
    const QSize big(42, 56);
    mtxStundenZehner = makeCell(panZeit, "mtxStundenZehner", big, 6, 4);
    mtxStundenEiner = makeCell(panZeit, "mtxStundenEiner", big, 6, 4);
    mtxDoppelpunkt1 = makeCell(panZeit, "mtxDoppelpunkt1", big, 6, 4);
    mtxMinutenZehner = makeCell(panZeit, "mtxMinutenZehner", big, 6, 4);
    mtxMinutenEiner = makeCell(panZeit, "mtxMinutenEiner", big, 6, 4);
    mtxDoppelpunkt2 = makeCell(panZeit, "mtxDoppelpunkt2", big, 6, 4);
    mtxSekundenZehner = makeCell(panZeit, "mtxSekundenZehner", big, 6, 4);
    mtxSekundenEiner = makeCell(panZeit, "mtxSekundenEiner", big, 6, 4);
    mtxDoppelpunkt1->SetMatrix(u':');
    mtxDoppelpunkt2->SetMatrix(u':');
    // The order is that of the display from left to right, with the tenths appended below.
    // DisplayedText joins the cells in this order and SetColors paints them all, so a cell left
    // out would be missing from both.
    m_cells = {mtxStundenZehner, mtxStundenEiner, mtxDoppelpunkt1,   mtxMinutenZehner,
               mtxMinutenEiner,  mtxDoppelpunkt2, mtxSekundenZehner, mtxSekundenEiner};
    for (TMatrix *cell : m_cells)
        digits->addWidget(cell);
    auto *panHunderstel = new QWidget(this);
    panHunderstel->setObjectName(QStringLiteral("panHunderstel"));
    auto *tenths = new QVBoxLayout(panHunderstel);
    tenths->setContentsMargins(4, 0, 0, 0);
    tenths->addStretch();
    mtxHuntertstel = makeCell(panHunderstel, "mtxHuntertstel", QSize(33, 45), 5, 2);
    tenths->addWidget(mtxHuntertstel);
    m_cells << mtxHuntertstel;

    // The captions stand under the pairs of digits, the colons between them.
    auto *captions = new QWidget(this);
    // Eight cells of 42 pixels make 336. Less two gaps of 42 that leaves 252, or 84 for each of
    // the three captions: exactly the width of two digits, with the gaps falling under the colons.
    captions->setFixedWidth(8 * big.width());
    auto *captionRow = new QHBoxLayout(captions);
    captionRow->setContentsMargins(0, 0, 0, 0);
    captionRow->setSpacing(big.width());
    captionRow->addWidget(makeCaption(captions, "lblStunden", 1301), 1);
    captionRow->addWidget(makeCaption(captions, "lblMinuten", 1302), 1);
    captionRow->addWidget(makeCaption(captions, "lblSekunden", 1303), 1);

    btnStart = new QPushButton(this);
    btnStart->setObjectName(QStringLiteral("btnStart"));
    setTag(btnStart, 1103);
    btnStart->setDefault(true);
    btnRst = new QPushButton(this);
    btnRst->setObjectName(QStringLiteral("btnRst"));
    setTag(btnRst, 1105);
    // There is nothing to reset until the clock has been stopped once.
    btnRst->setEnabled(false);
    btnExit = new QPushButton(this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    setTag(btnExit, 1106);
    connect(btnStart, &QPushButton::clicked, this, &StopwatchWindow::btnStartClick);
    connect(btnRst, &QPushButton::clicked, this, &StopwatchWindow::btnRstClick);
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);

    auto *top = new QHBoxLayout;
    top->setSpacing(0);
    top->addWidget(panZeit);
    top->addWidget(panHunderstel);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnStart);
    buttons->addWidget(btnRst);
    buttons->addStretch();
    buttons->addWidget(btnExit);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(top);
    layout->addWidget(captions, 0, Qt::AlignLeft);
    layout->addLayout(buttons);
    // Neither resizing nor maximising: the window is as large as its digits and buttons.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("popup"));
    StayonTop = makeAction(this, "StayonTop", 1001);
    StayonTop->setCheckable(true);
    HintergrundFarbe = makeAction(this, "HintergrundFarbe", 1002);
    VordergrundFarbe = makeAction(this, "VordergrundFarbe", 1003);
    auto *mnuLanguage = new QMenu(popup);
    mnuLanguage->setObjectName(QStringLiteral("mnuLanguage"));
    setTag(mnuLanguage, 1009);
    mnuDeutsch = makeAction(this, "mnuDeutsch", 1050);
    mnuEnglish = makeAction(this, "mnuEnglish", 1051);
    // The group is exclusive, so checking one language unchecks the other; the code that switches
    // the language only has to check the new one.
    auto *languages = new QActionGroup(this);
    for (QAction *a : {mnuDeutsch, mnuEnglish}) {
        a->setCheckable(true);
        languages->addAction(a);
        mnuLanguage->addAction(a);
    }
    mnuInfo = makeAction(this, "mnuInfo", 1010);
    popup->addAction(StayonTop);
    popup->addAction(HintergrundFarbe);
    popup->addAction(VordergrundFarbe);
    popup->addMenu(mnuLanguage);
    popup->addSeparator();
    popup->addAction(mnuInfo);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { popup->popup(mapToGlobal(at)); });
    // These handlers hang on triggered, which setChecked does not emit. Restoring the check marks
    // below therefore neither runs them nor writes the settings.
    connect(StayonTop, &QAction::triggered, this, &StopwatchWindow::StayonTopClick);
    connect(HintergrundFarbe, &QAction::triggered, this, &StopwatchWindow::HintergrundFarbeClick);
    connect(VordergrundFarbe, &QAction::triggered, this, &StopwatchWindow::VordergrundFarbeClick);
    connect(mnuDeutsch, &QAction::triggered, this, [this] { mnuSpracheClick(LanguageGerman); });
    connect(mnuEnglish, &QAction::triggered, this, [this] { mnuSpracheClick(LanguageEnglish); });
    connect(mnuInfo, &QAction::triggered, this, &StopwatchWindow::mnuInfoClick);

    tim = new QTimer(this);
    tim->setObjectName(QStringLiteral("tim"));
    // Four ticks fall into each tenth of a second, so a slightly late tick does not skip one. The
    // ticks only redraw: the time comes from the clock, and a lost tick costs no accuracy.
    tim->setInterval(25);
    connect(tim, &QTimer::timeout, this, &StopwatchWindow::timTimer);

    // The stored state of this id.
    const TMemIniFile ini(SettingsUsable() ? m_settingsFile : QString());
    const QString window = QStringLiteral("Window") + m_options.Id;
    const QString colors = QStringLiteral("Color") + m_options.Id;
    // The window needs its real size now, because both the centred default and the check against
    // the screens are computed from it.
    adjustSize();
    const QRect screen = QGuiApplication::primaryScreen()
                             ? QGuiApplication::primaryScreen()->availableGeometry()
                             : QRect(0, 0, 1024, 768);
    const QPoint centred = screen.center() - rect().center();
    // A place stored on a monitor that is gone, or off a smaller screen, comes onto a screen.
    move(FramePosOnScreen(QPoint(ini.ReadInteger(window, QStringLiteral("Left"), centred.x()),
                                 ini.ReadInteger(window, QStringLiteral("Top"), centred.y())),
                          size()));
    const bool onTop = ini.ReadBool(window, QStringLiteral("OnTop"), false);
    StayonTop->setChecked(onTop);
    // The window is not shown yet, so this only sets the flag and does not make it appear early.
    SetStayOnTop(onTop);
    SetColors(ColorRef::toQColor(ini.ReadInteger(colors, QStringLiteral("Back"), 0), palette()),
              ColorRef::toQColor(ini.ReadInteger(colors, QStringLiteral("Fore"), 255), palette()));
    const int stored = ini.ReadInteger(QStringLiteral("Window"), QStringLiteral("Language"), -1);
    // Any value other than the two known languages counts as no choice. The -1 makes
    // AskLanguageOnce open the dialog after the first show.
    m_language = stored == LanguageGerman || stored == LanguageEnglish ? stored : -1;
    if (m_language != -1)
        LanguageOffset = m_language;
    mnuEnglish->setChecked(m_language == LanguageEnglish);
    mnuDeutsch->setChecked(m_language == LanguageGerman);
    m_versionText = StagedVersionText(ProgramFileVersion());
    // Without a stored language the texts follow the current LanguageOffset for now;
    // AskLanguageOnce applies them again after the answer.
    ApplyTexts();

    if (m_options.System) {
        // The time since the system started, shown at once as a split time.
        m_clock.StartedAgo(uptimeMs ? std::max<qint64>(uptimeMs(), 0) : 0);
        // StartedAgo has ended the fresh state, so Start keeps the start point in the past. The
        // clock now runs, which makes btnStartClick take its stop branch: it shows the time and
        // enables Reset. An up-time of 7200000 ms appears as "02:00:00,0".
        m_clock.Start();
        tim->start();
        btnStartClick();
    }
    // With both switches given, the clock stands stopped at the up-time here, and this click lets
    // it run on from there.
    if (m_options.Start && !m_clock.Running())
        btnStartClick();
}

StopwatchWindow::~StopwatchWindow() = default;

void StopwatchWindow::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Show events come again, for instance when SetStayOnTop shows the window anew, but the
    // question is scheduled only for the first one.
    if (!m_asked) {
        m_asked = true;
        // Asked once the window is on the screen, so that the dialog opens centred over it.
        QTimer::singleShot(0, this, &StopwatchWindow::AskLanguageOnce);
    }
}

void StopwatchWindow::AskLanguageOnce()
{
    if (m_language != LanguageGerman && m_language != LanguageEnglish) {
        m_language = AskStopwatchLanguage(this);
        LanguageOffset = m_language;
        (m_language == LanguageGerman ? mnuDeutsch : mnuEnglish)->setChecked(true);
        // Saved right away, so that stopwatches started later find the answer without waiting for
        // this one to close.
        SaveLanguage();
    }
    ApplyTexts();
}

// Can be called at any time, also while the clock runs. The title and the Start button depend on
// the options and on the clock, so they are set after TranslateForm has gone over the window.
void StopwatchWindow::ApplyTexts()
{
    TranslateForm(this);
    setWindowTitle(text(1300) + m_options.TitleSuffix);
    btnStart->setText(text(m_clock.Running() ? 1104 : 1103));
    // The pointer is a QPointer and turns null when the box is destroyed. A box that still exists
    // is refilled, so it follows a change of language too.
    if (m_about) {
        FillCompanionAbout(*m_about, windowTitle(), m_versionText);
    }
}

// LanguageOffset has to change before ApplyTexts fetches the texts. Saving comes last, so a
// warning about a failed write already appears in the new language.
void StopwatchWindow::mnuSpracheClick(int language)
{
    m_language = language;
    LanguageOffset = language;
    (language == LanguageGerman ? mnuDeutsch : mnuEnglish)->setChecked(true);
    ApplyTexts();
    SaveLanguage();
}

void StopwatchWindow::mnuInfoClick()
{
    ShowCompanionAbout(m_about, this, windowTitle(), m_versionText);
}

// One button toggles between the two states, and the clock's running flag decides which branch
// applies. The timer runs exactly while the clock does, and Exit and Reset are enabled only while
// it is stopped.
void StopwatchWindow::btnStartClick()
{
    if (m_clock.Running()) {
        tim->stop();
        m_clock.Stop();
        mtxDoppelpunkt2->SetMatrix(u' ');
        // The clock's elapsed time goes on growing after Stop, so the split time is this single
        // reading; with the timer stopped nothing draws over it.
        ShowElapsed(); // the exact split time
        btnStart->setText(text(1103));
        btnExit->setEnabled(true);
        btnRst->setEnabled(true);
    } else {
        m_clock.Start();
        tim->start();
        btnStart->setText(text(1104));
        btnExit->setEnabled(false);
        btnRst->setEnabled(false);
    }
}

// The clock refuses a reset while it runs, and then the display stays as it is. Otherwise the
// zeros are written by hand, because the timer is stopped and will not redraw. The first colon
// never changes and is left out.
void StopwatchWindow::btnRstClick()
{
    if (!m_clock.Reset())
        return;
    for (TMatrix *cell : {mtxStundenZehner, mtxStundenEiner, mtxMinutenZehner, mtxMinutenEiner,
                          mtxSekundenZehner, mtxSekundenEiner, mtxHuntertstel})
        cell->SetMatrix(u'0');
    mtxDoppelpunkt2->SetMatrix(u':');
    btnRst->setEnabled(false);
}

void StopwatchWindow::timTimer()
{
    ShowElapsed();
}

// Takes the characters by their fixed places: in "01:02:03,4" the digits stand at 0, 1, 3, 4, 6, 7
// and 9. A change to the format of StopwatchDisplayText must be matched here. The second colon
// shows during tenths 0 to 5 and is blank during 6 to 9, so 600 ms on and 400 ms off.
void StopwatchWindow::ShowElapsed()
{
    const QString t = StopwatchDisplayText(m_clock.ElapsedMs()); // "hh:nn:ss,t"
    mtxStundenZehner->SetMatrix(t.at(0));
    mtxStundenEiner->SetMatrix(t.at(1));
    mtxMinutenZehner->SetMatrix(t.at(3));
    mtxMinutenEiner->SetMatrix(t.at(4));
    mtxSekundenZehner->SetMatrix(t.at(6));
    mtxSekundenEiner->SetMatrix(t.at(7));
    mtxHuntertstel->SetMatrix(t.at(9));
    // The colon before the seconds blinks once a second.
    mtxDoppelpunkt2->SetMatrix(t.at(9) < u'6' ? u':' : u' ');
}

QString StopwatchWindow::DisplayedText() const
{
    QString s;
    for (const TMatrix *cell : m_cells)
        s += cell->Matrix();
    // The first eight cells give "01:02:03" and the ninth the tenths, say "4"; the comma has no
    // cell of its own and goes in between at index 8.
    return s.insert(8, u',');
}

void StopwatchWindow::SetColors(const QColor &back, const QColor &fore)
{
    for (TMatrix *cell : m_cells) {
        cell->SetBackColor(back);
        // Unlit dots take the background colour and so disappear into it.
        cell->SetOffColor(back);
        cell->SetForeColor(fore);
    }
    QPalette p = panZeit->palette();
    p.setColor(QPalette::Window, back);
    panZeit->setPalette(p);
    // The panel behind the tenths is not kept as a member, so it is reached through its cell. Both
    // panels are filled with the background, or a strip in the window's own colour would remain
    // around the tenths.
    mtxHuntertstel->parentWidget()->setAutoFillBackground(true);
    mtxHuntertstel->parentWidget()->setPalette(p);
}

void StopwatchWindow::HintergrundFarbeClick()
{
    // SetColors gives every cell the same pair of colours, so one cell can stand for all of them.
    // The new colour reaches the file only when the window closes.
    const QColor c = ChooseColor(mtxMinutenZehner->BackColor());
    if (c.isValid())
        SetColors(c, mtxMinutenZehner->ForeColor());
}

void StopwatchWindow::VordergrundFarbeClick()
{
    const QColor c = ChooseColor(mtxMinutenZehner->ForeColor());
    if (c.isValid())
        SetColors(mtxMinutenZehner->BackColor(), c);
}

void StopwatchWindow::StayonTopClick()
{
    SetStayOnTop(StayonTop->isChecked());
}

void StopwatchWindow::SetStayOnTop(bool on)
{
    // Has to be read before the flag changes, because afterwards the window is hidden and would
    // always look as if it had never been shown.
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (shown)
        show(); // a change of the flags hides the window
}

// The size is put back from the event loop, after the current state change has been dealt with.
// Only the maximised bit is cleared; other states such as minimised remain.
void StopwatchWindow::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // The window manager may still maximise it: the stopwatch goes back to its size.
    if (e->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized))
        QTimer::singleShot(0, this, [this] { setWindowState(windowState() & ~Qt::WindowMaximized); });
}

void StopwatchWindow::closeEvent(QCloseEvent *e)
{
    // The result is not looked at: a failed save is reported but does not keep the window open.
    SaveSettings();
    if (m_about)
        m_about->Close();
    QWidget::closeEvent(e);
}

void StopwatchWindow::ReportWriteFailure(const QString &error)
{
    // Once per run: a settings folder that cannot be written stays so until the user acts.
    if (m_writeFailureShown)
        return;
    // Set before the message is shown. SaveLanguage and SaveSettings share this flag, so a
    // language change that could not be saved also silences the report on closing.
    m_writeFailureShown = true;
    // The system's reason is English whatever the stopwatch speaks: the text gives its own.
    if (!error.isEmpty())
        qWarning("tymwatch: %s", qPrintable(error));
    ShowMessage(MessageKind::Warning, Format(text(txtSettingsNotSaved), {m_settingsFile}), windowTitle());
}

// Called before each read and write, because the file may have changed since the start. It returns
// false only with m_settingsBlocked set, and that flag is never cleared, so the warning is not
// repeated.
bool StopwatchWindow::SettingsUsable()
{
    const QFileInfo fi(m_settingsFile);
    if (m_settingsBlocked)
        return false;
    // For a link whose target is missing, exists() is false as well. The second test keeps such a
    // link from passing as a missing file; it is then set aside like any other unusable entry.
    if (!fi.exists() && !fi.isSymLink())
        return true;
    if (fi.isFile() && fi.size() <= MaxSettingsBytes)
        return true;
    // A FIFO would block the start, a huge damaged file would be read and written back
    // whole: it is set aside, untouched, under a name of its own, and the defaults serve.
    const QString aside =
        m_settingsFile + QStringLiteral(".damaged-") +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    // rename(2) itself: a fallback that copies would open the FIFO.
    const bool moved =
        !QFileInfo::exists(aside) && ::rename(QFile::encodeName(m_settingsFile).constData(),
                                              QFile::encodeName(aside).constData()) == 0;
    // A name that is already taken also counts as a failed move, because rename would replace the
    // file that holds it.
    if (!moved)
        m_settingsBlocked = true; // never read nor replaced
    ShowMessage(MessageKind::Warning,
                moved ? Format(text(txtSettingsSetAside), {m_settingsFile, aside})
                      : Format(text(txtSettingsUnusable), {m_settingsFile}),
                text(1300) + m_options.TitleSuffix); // the window has no caption yet
    return moved;
}

// Opens the file afresh and changes a single key, so the sections of the other stopwatches and
// this window's last saved position stay as they are.
bool StopwatchWindow::SaveLanguage()
{
    if (!SettingsUsable() && m_settingsBlocked)
        return false;
    // The folder may not exist yet at the first start, so it is prepared before the ini file is
    // written.
    if (!MakeOwnerOnlyPath(QFileInfo(m_settingsFile).absolutePath())) {
        ReportWriteFailure(QString());
        return false;
    }
    TMemIniFile ini(m_settingsFile);
    ini.WriteInteger(QStringLiteral("Window"), QStringLiteral("Language"), m_language);
    if (!ini.UpdateFile()) {
        ReportWriteFailure(ini.errorString());
        return false;
    }
    return true;
}

// Writes the sections of this id and the common language. Top and Left are the position including
// the frame, which is what move expects when the constructor restores it.
bool StopwatchWindow::SaveSettings()
{
    if (!SettingsUsable() && m_settingsBlocked)
        return false;
    if (!MakeOwnerOnlyPath(QFileInfo(m_settingsFile).absolutePath())) {
        ReportWriteFailure(QString());
        return false;
    }
    TMemIniFile ini(m_settingsFile);
    const QString window = QStringLiteral("Window") + m_options.Id;
    const QString colors = QStringLiteral("Color") + m_options.Id;
    ini.WriteInteger(window, QStringLiteral("Top"), y());
    ini.WriteInteger(window, QStringLiteral("Left"), x());
    ini.WriteBool(window, QStringLiteral("OnTop"), StayonTop->isChecked());
    ini.WriteInteger(colors, QStringLiteral("Fore"), ColorRef::fromQColor(mtxStundenZehner->ForeColor()));
    ini.WriteInteger(colors, QStringLiteral("Back"), ColorRef::fromQColor(mtxStundenZehner->BackColor()));
    // If the language was never answered, this writes -1, which the next start reads as no choice
    // and asks again.
    ini.WriteInteger(QStringLiteral("Window"), QStringLiteral("Language"), m_language);
    if (!ini.UpdateFile()) {
        ReportWriteFailure(ini.errorString());
        return false;
    }
    return true;
}
