/*
 * Builds a small stay-on-top window that starts tymclock from a given folder, either at a button
 * click or when the system wakes up. The constructor makes the widgets, sets the language and
 * texts, and starts listening for sleep and wake-up last of these, so that a signal finds a
 * finished form. Button and wake-up share one start routine, which closes the window only after a
 * successful start.
 */
#include "companions/starter/StarterWindow.h"

#include <QCheckBox>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "companions/CompanionAbout.h"
#include "companions/VersionText.h"
#include "exchange/AboutBoxDlg.h"
#include "foundation/Format.h"
#include "foundation/Locations.h"
#include "foundation/PlaceParameters.h"
#include "foundation/MessageSink.h"
#include "foundation/ProgramStart.h"
#include "foundation/ProgramStateCommon.h"
#include "foundation/Tag.h"
#include "foundation/TestRecord.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "foundation/WindowFrame.h"
#include "platform/PowerWatcher.h"

namespace
{
constexpr int txtMainProgramNotStarted = 1390;
}

StarterWindow::StarterWindow(const QString &exeDir, const QStringList &parameters,
                             const QDBusConnection &systemBus, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint),
      m_exeDir(exeDir), m_placeParameters(PlaceParameters(parameters, QDir::currentPath()))
{
    // Precondition: with an empty folder, QDir would look for tymclock in the current directory.
    Q_ASSERT_X(!exeDir.isEmpty(), "starter window", "The application has no path.");
    setObjectName(QStringLiteral("frmQorbStarter"));
    setTag(this, 1300);
    // Centred on the screen each time: no stored position.
    new TWindowFrame(this, QString(), QSize(290, 120), TWindowFrame::Placement::ByWindow);
    // Closing only hides the window; the object stays with its owner.
    setAttribute(Qt::WA_DeleteOnClose, false);

    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    setTag(lblInfo, 1382);
    lblInfo->setWordWrap(true);
    cbxAutostart = new QCheckBox(this);
    cbxAutostart->setObjectName(QStringLiteral("cbxAutostart"));
    setTag(cbxAutostart, 1301);
    btnStart = new QPushButton(this);
    btnStart->setObjectName(QStringLiteral("btnStart"));
    setTag(btnStart, 1104);
    btnStart->setDefault(true);
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    setTag(btnCancel, 1102);
    btnInfo = new QPushButton(this);
    btnInfo->setObjectName(QStringLiteral("btnInfo"));
    setTag(btnInfo, 1105);
    connect(btnStart, &QPushButton::clicked, this, &StarterWindow::btnStartClick);
    connect(btnCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(btnInfo, &QPushButton::clicked, this, &StarterWindow::btnInfoClick);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnStart);
    buttons->addWidget(btnCancel);
    buttons->addStretch();
    buttons->addWidget(btnInfo);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblInfo, 1);
    layout->addWidget(cbxAutostart);
    layout->addLayout(buttons);

    m_versionText = TrimmedVersionText(ProgramFileVersion());
    // Gives OpenMainIni a defined language to run under; ReadLanguage sets the offset again in
    // either case.
    LanguageOffset = LanguageEnglish;
    ReadLanguage();

    // Matches the start of a parameter in any case: "autostart" and "AutoStart=1" tick the box,
    // "/AUTOSTART" does not.
    for (const QString &p : parameters)
        if (p.toUpper().startsWith(QLatin1String("AUTOSTART"))) {
            cbxAutostart->setChecked(true);
            break;
        }

    m_power = new platform::PowerWatcher(systemBus, this);
    connect(m_power, &platform::PowerWatcher::aboutToSleep, this, [this] { PrepareForSleep(true); });
    connect(m_power, &platform::PowerWatcher::resumed, this, [this] { PrepareForSleep(false); });
    // Connected before listening, so that no early signal is lost. On false the buttons still
    // work.
    m_listening = m_power->listen();
    if (m_listening)
        AppendTestRecord("TYM_TEST_EVENT_LOG", QStringLiteral("starter-listening"));

    // Needs the translated captions, because the size hint follows them: a hint of 340x100 becomes
    // 340x120.
    resize(sizeHint().expandedTo(QSize(290, 120)));
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

StarterWindow::~StarterWindow() = default;

void StarterWindow::ReadLanguage()
{
    bool ok = false;
    // A missing key gives the default; text that is no number, such as "de", leaves ok false and
    // so ends in English, as does any number but LanguageGerman.
    const int language = OpenMainIni()
                             .ReadString(UserSection, QStringLiteral("Language"), QStringLiteral("10000"))
                             .trimmed()
                             .toInt(&ok);
    LanguageOffset = ok && language == LanguageGerman ? LanguageGerman : LanguageEnglish;
    ApplyTexts();
}

void StarterWindow::ApplyTexts()
{
    // Translation comes first: the fitted widths and the title passed on below depend on the new
    // texts.
    TranslateForm(this);
    FitWidthToCaption(this);
    if (m_about)
        FillCompanionAbout(*m_about, windowTitle(), m_versionText);
}

// The box is read at the wake-up, so the user can still change it until then.
void StarterWindow::PrepareForSleep(bool starting)
{
    // Going to sleep changes nothing; the wake-up starts the clock when so asked.
    if (!starting && cbxAutostart->isChecked())
        btnStartClick();
}

void StarterWindow::btnStartClick()
{
    const QString program = QDir(m_exeDir).filePath(QStringLiteral("tymclock"));
    // Only the program itself: a document of that name is not handed to the desktop.
    // The data folder and settings file the clock ran with, so that it does not come back
    // as a new user's first start on the default folders.
    if (IsProgramFile(program) && ShellStart(program, m_placeParameters, QString())) {
        close();
        return;
    }
    // Reached both when the file is no program and when its start fails; the window stays open for
    // another try.
    ShowMessage(MessageKind::Error, Format(text(txtMainProgramNotStarted), {program}), windowTitle());
}

void StarterWindow::btnInfoClick()
{
    // m_about is used below only after success.
    if (!ShowCompanionAbout(m_about, this, windowTitle(), m_versionText))
        return;
    // Beside the starter, not over it.
    m_about->SetLeft(frameGeometry().right() + 1);
    // The frame includes title bar and borders. right() is its last inner column, hence the + 1: a
    // frame at x 815, 290 wide, ends at 1104, and the box starts at 1105.
    m_about->SetTop(frameGeometry().top());
}
