// The clock window's start: the user and the settings file found, the volumes mounted, the
// start dialog asked, and at the first show the day state read and the start's commands
// queued. Also where the settings file moves to when the options name another one.

#include "clock/ClockWindow.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSysInfo>
#include <QTimer>

#include "activities/ActivitiesWindow.h"
#include "activities/ActivityNames.h"
#include "clock/ActivityMenus.h"
#include "clock/ClockLifecycle.h"
#include "clock/ClockOptions.h"
#include "clock/ClockPlacement.h"
#include "clock/ClockWindowParts.h"
#include "clock/LanguageSwitch.h"
#include "clock/RemoteCommands.h"
#include "clock/SetupWizard.h"
#include "clock/SplashScreen.h"
#include "clock/StartDialog.h"
#include "clock/StartupChecks.h"
#include "exchange/DebugInfo.h"
#include "foundation/Codec1252.h"
#include "foundation/DamagedFile.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Durations.h"
#include "foundation/EndNotices.h"
#include "foundation/FileCopy.h"
#include "foundation/FormStorage.h"
#include "foundation/Format.h"
#include "foundation/FormatSettings.h"
#include "foundation/IniFile.h"
#include "foundation/ListViewTools.h"
#include "foundation/Locations.h"
#include "foundation/MessageSink.h"
#include "foundation/MyMd5.h"
#include "foundation/ProgramState.h"
#include "foundation/RemoteInbox.h"
#include "foundation/SafeFile.h"
#include "foundation/SpeechTexts.h"
#include "foundation/StoredDates.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "platform/RegularFile.h"
#include "platform/Session.h"
#include "platform/SystemFacts.h"
#include "reminders/ReminderManager.h"
#include "reminders/ReminderModule.h"
#include "reminders/SpeechQueue.h"
#include "settings/KeyFiles.h"
#include "settings/OptionsWindow.h"
#include "settings/SettingsStore.h"
#include "settings/Volumes.h"

#ifndef TYM_VERSION
#define TYM_VERSION "0.0.0"
#endif

using namespace clockwindow;

namespace
{

QString driveSerialFrom(const QString &machineId)
{
    const QString hex = (machineId + QStringLiteral("00000000")).left(8).toUpper();
    return hex.left(4) + QLatin1Char('-') + hex.mid(4);
}

// The program's date format from the system's short date format.
QString systemDateFormat()
{
    QString f = FormatSettings.ShortDateFormat.toUpper();
    f.replace(u'/', FormatSettings.DateSeparator);
    return f.left(16);
}

// Counts keystrokes and mouse presses in any of the program's windows as user input. It is a
// filter of its own: the clock window filters its panel and edits, and an application-wide
// filter on the same object would see each of their events a second time.
class UserInputWatch : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        const bool input = e->type() == QEvent::KeyPress || e->type() == QEvent::MouseButtonPress;
        if (input)
            LastUserInput = Now();
        // The 200 ms housekeeping sleeps while nothing happens; input and a window coming up
        // wake it (it follows the current activity and blinks what blinks).
        if ((input || (e->type() == QEvent::Show && watched->isWidgetType() &&
                       static_cast<QWidget *>(watched)->isWindow())) &&
            clockWindow && clockWindow->tim200ms() && !clockWindow->tim200ms()->isActive())
            clockWindow->tim200ms()->start();
        return QObject::eventFilter(watched, e);
    }
};

} // namespace

bool ClockWindow::formCreate()
{
    move(200, 0);
    ComputerName = QSysInfo::machineHostName();
    WindowsDir.clear();
    DriveSerialNumber = driveSerialFrom(GetWindowsProductId());

    // User identity and language, from the main parameter file.
    {
        MainParameterFile main = OpenMainIni();
        bool ok = false;
        UserIdSource =
            main.ReadString(UserSection, QStringLiteral("UserId-Source"), Portable ? "5" : "3").toInt(&ok);
        if (!ok)
            UserIdSource = Portable ? 5 : 3;
        UserId = UserIdFor(UserIdSource, UserSection, GetWindowsProductId(), GetFirstMacAddress(),
                           DriveSerialNumber, ComputerName,
                           main.ReadString(UserSection, QStringLiteral("PC-ID"), QString()));
        LanguageOffset = StoredLanguage(main, UserSection);
    }
    if (QAction *a = findChild<QAction *>(LanguageOffset ? QStringLiteral("mnuEnglish")
                                                         : QStringLiteral("mnuDeutsch")))
        a->setChecked(true);
    ScrambleKey = DeriveScrambleKey(UserId);
    LoadNameTables();

    TranslateForm(this);
    ProgramTitle = windowTitle();
    QApplication::setApplicationName(ProgramTitle);
    ProgramVersion = ProgramVersionText(QStringLiteral(TYM_VERSION ".0"));
    if (SplashScreen) {
        TranslateForm(SplashScreen);
        SplashScreen->SetCaptions();
        if (!SplashScreen->isVisible())
            SplashScreen->show();
        SplashScreen->repaint();
    }
    // A main parameter file that cannot be read gives the defaults (the language too) and is
    // kept as it is: the user is told which file it is, under the program's name in the
    // language just taken.
    OpenMainIni().ReportIfDamaged();

    const TDateTime now = Now();
    TenHours = EncodeTime(10, 0, 0);
    FifteenMinutes = EncodeTime(0, 15, 0);
    ThirtySeconds = EncodeTime(0, 0, 30);
    OneSecond = EncodeTime(0, 0, 1);
    NextAbsenceSync = RoundToMinute(now + EncodeTime(0, 7, 33));
    LastUserInput = now;
    WorkDayRunning = true;
    ActivityMenusDirty = true;
    FirstStartToday = StandstillWasWork = StandstillWasAbsence = SkipDataSave = PresentationMode = false;
    ActivityReminderShown = false;
    ProgramPasswordKey = 0;
    AwayTotal = AwayNow = WorkEndedAt = 0;
    DateFormat = systemDateFormat();
    DayMonthFormat = DateFormat.left(6);
    DayFormat = DateFormat.left(3);
    int y, m, d;
    DecodeDate(now, y, m, d);
    TodayYear = quint16(y);
    TodayMonth = quint16(m);
    TodayDay = quint16(d);
    for (const QString &p : QApplication::arguments().mid(1)) {
        if (p.toUpper().startsWith(QLatin1String("GOON")))
            GoOnStart = true;
        if (p.toUpper() == QLatin1String("/D"))
            CmdLineD = true;
    }

    if (!mountVolumesAtStart())
        return false;
    if (!ensureDataFolder())
        return false;
    if (!ensureSettingsFile())
        return false;
    setAsideDamagedSettings();
    platform::raiseProcessPriority();

    // A settings file that exists but cannot be read (another user's, say) is never written
    // over: the program runs on the default values and saves nothing into it.
    TMemIniFile ini(UserIniFile);
    if (!m_settingsUnreadable && !ini.errorString().isEmpty()) {
        m_settingsUnreadable = true;
        ShowMessage(MessageKind::Warning, Format(text(7501), {UserIniFile}));
    }

    // Does the settings file belong to this PC?
    const SettingsFileCheck check =
        CheckSettingsFile(ini, UserId, ScrambleKey, DateOf(now), StoredDateFormat, false);
    FirstStartToday = check.firstStartToday;
    m_passwordSet = check.passwordSet;
    if (check.wiped && !m_settingsUnreadable) {
        ini.UpdateFile();
        // A file cut off before its check values says nothing of another PC: the key-file
        // lists beside it stay.
        const QString dir = QFileInfo(UserIniFile).absolutePath() + u'/';
        for (const char *list : {"DataKeyFiles.lst", "BackupKeyFiles.lst"})
            if (!m_settingsDamaged && QFileInfo::exists(dir + QLatin1String(list)))
                SaveListView(ListViewData(), dir + QLatin1String(list), false);
        if (check.warnTampered)
            ShowMessage(MessageKind::Warning, text(33));
    }
    if (!check.firstStartDone)
        m_firstRunPending = true;

    // The proposed begin of work and the start questions.
    const StartOptions opts = ReadStartOptions(ini);
    const qint64 up = platform::uptimeMs();
    const TDateTime systemStart = up >= 0 ? now - up / 86400000.0 : now;
    const WorkStartProposal proposal = ProposeWorkStart(now, systemStart, opts);
    m_day.setWorkStart(proposal.proposed);
    if (FirstStartToday) {
        if (opts.askAtFirstStart) {
            if (!runStartDialog(0, QString(), proposal.system, proposal.program))
                return false;
        } else if (m_passwordSet && !runStartDialog(2, QString(), 0, 0)) {
            return false;
        }
    } else {
        QString since;
        const TDateTime fileTime = GetFileDateTime(UserIniFile);
        if (AskAtRestart(
                opts,
                ini.ReadString(QStringLiteral("Hauptfenster"), QStringLiteral("lblProgEnde_Caption"), {}),
                fileTime, now, since)) {
            if (!runStartDialog(1, since, 0, 0))
                return false;
        } else if (m_passwordSet && !runStartDialog(2, QString(), 0, 0)) {
            return false;
        }
    }
    bookStandstill(ini, now);

    // Keystrokes and mouse input of the program's own windows count as user input.
    qApp->installEventFilter(new UserInputWatch(this));

    // The link with the client and the screen saver.
    startLink();

    m_placement = std::make_unique<ClockPlacement>(this, QStringLiteral("Hauptfenster"));
    return true;
}

bool ClockWindow::mountVolumesAtStart()
{
    if (!QFileInfo(UserIniFile).isFile())
        return true;
    SettingsStore crypt(Now());
    crypt.restore(TMemIniFile(UserIniFile), Catalogue::Group::Crypt);
    const bool data = crypt.boolValue(QStringLiteral("cbxTCDataMount"));
    const bool backup = crypt.boolValue(QStringLiteral("cbxTCBackupMount"));
    if (!data && !backup)
        return true;
    TVolumes volumes(crypt);
    // The key files as a manual mount takes them; a list that cannot be read is reported
    // when the options load it.
    for (const TVolumes::Volume v : {TVolumes::Data, TVolumes::Backup})
        volumes.KeyFiles[v - 1] = keyfiles::Load(keyfiles::ListFileName(UserIniFile, v));
    for (const auto &[on, volume, splashText] :
         {std::tuple{data, TVolumes::Data, 1285}, std::tuple{backup, TVolumes::Backup, 1286}}) {
        if (!on)
            continue;
        if (SplashScreen)
            SplashScreen->SetInfoText(Format(text(splashText), {QStringLiteral("0:00")}));
        volumes.MountAndWait(volume, false);
    }
    const QString mountPoint = volumes.specOf(TVolumes::Data).mountPoint;
    const QString dataDir = QDir::cleanPath(UserDir);
    if (data && TVolumes::Holds(mountPoint, dataDir) && !volumes.isMounted(mountPoint)) {
        // Never an empty data folder in place of the user's: the program does not start.
        StopProgram(Format(text(7804), {dataDir}));
        return false;
    }
    // The data folder waited for the mount (the start gate left it alone).
    if (data) {
        Locations places(SessionLocationEnvironment(QApplication::arguments().mid(1)),
                         Locations::stateFromGlobals());
        places.CreateFolders();
        for (const QString &m : places.messages())
            ShowMessage(MessageKind::Error, m);
    }
    return true;
}

bool ClockWindow::ensureDataFolder()
{
    // The folder is made (with its missing parents) where it can be; one that still is not
    // there lies on a share that is not mounted or a drive that is gone.
    const auto usable = [](const QString &dir) {
        Locations places(SessionLocationEnvironment({}), Locations::stateFromGlobals());
        places.state().UserDir = dir;
        return places.CreateUserDir();
    };
    if (usable(UserDir))
        return true;
    const QString goneDir = UserDir;
    ShowMessage(MessageKind::Warning, text(99));
    QString chosen = QFileDialog::getExistingDirectory(DialogOwner(), text(1589), UserDir);
    if (!chosen.isEmpty() && !chosen.endsWith(u'/'))
        chosen += u'/';
    if (!chosen.isEmpty() && usable(chosen)) {
        UserDir = chosen;
    } else {
        QString documents = SessionLocationEnvironment({}).documentsDir;
        if (!documents.endsWith(u'/'))
            documents += u'/';
        const QString fallback = documents + QStringLiteral("QORB/");
        if (!usable(fallback)) {
            StopProgram(Format(text(100), {QDir::toNativeSeparators(fallback)}));
            return false;
        }
        UserDir = fallback;
        ShowMessage(MessageKind::Information, Format(text(98), {QDir::toNativeSeparators(UserDir)}));
    }
    // A settings file kept in the folder that is gone goes with the data; one kept elsewhere
    // stays where it is.
    if (UserIniFile.startsWith(goneDir)) {
        UserIniFile = UserDir + UserIniFile.mid(goneDir.size());
        // A place of its own in the main parameter file follows it (else it is found
        // beside the data anyway).
        const bool onStick = UsbMode && IniOnUsb;
        if (!OpenMainIni()
                 .ReadString(onStick ? QStringLiteral("USB") : UserSection, QStringLiteral("IniPlace"), {})
                 .isEmpty())
            WriteIniPlace(onStick);
    }
    // The next start finds the data here (a "/U=" of the command line still wins then).
    WriteUserPath(UsbMode && UserDirOnUsb);
    return true;
}

bool ClockWindow::ensureSettingsFile()
{
    // A first start: an empty settings file is made where the locations put it.
    if (!QFileInfo::exists(UserIniFile)) {
        QDir().mkpath(QFileInfo(UserIniFile).absolutePath());
        m_settingsMadeNow = WriteFileSafely(UserIniFile, QByteArray());
    }
    for (int attempt = 0; !QFileInfo(UserIniFile).isFile(); ++attempt) {
        if (attempt >= 3) {
            ShowMessage(MessageKind::Error, Format(text(131), {UserIniFile}));
            StopProgram();
            return false;
        }
        ShowMessage(MessageKind::Warning, text(132));
        const QString chosen = QFileDialog::getSaveFileName(DialogOwner(), text(1594), UserIniFile, text(200),
                                                            nullptr, QFileDialog::DontConfirmOverwrite);
        if (chosen.isEmpty())
            continue;
        if (!QFileInfo::exists(chosen))
            m_settingsMadeNow = WriteFileSafely(chosen, QByteArray());
        UserIniFile = chosen;
        WriteIniPlace(false);
    }
    QFile::setPermissions(UserIniFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

void ClockWindow::setAsideDamagedSettings()
{
    QByteArray bytes;
    const platform::RegularFileRead read =
        platform::readRegularFile(UserIniFile, TMemIniFile::MaxFileBytes, bytes);
    if (read == platform::RegularFileRead::TooLarge) {
        // Read, it would be kept and written back larger still: it is set aside whole, by a
        // rename, and the program begins on a fresh file.
        m_settingsDamaged = true;
        const QString aside = DamagedFileName(UserIniFile, QDateTime::currentDateTime());
        if (!QFile::rename(UserIniFile, aside) || !WriteFileSafely(UserIniFile, QByteArray())) {
            m_settingsUnreadable = true;
            ShowMessage(MessageKind::Warning, Format(text(7501), {UserIniFile}));
            return;
        }
        ShowMessage(MessageKind::Warning, Format(text(7503), {UserIniFile, aside}));
        return;
    }
    if (read != platform::RegularFileRead::Read)
        return;
    // A file cut on a line end, before a section or to nothing ends like a whole one, but
    // lacks what every saved one holds. Without month files beside it, such a file is a new
    // user's (made by this start, or left by a first start that did not reach the window):
    // the wizard is theirs.
    const bool cutOff = TMemIniFile::isCutOff(bytes);
    if (!cutOff && (m_settingsMadeNow || !SettingsLackSavedParts(cp1252::decode(bytes)) ||
                    !DataFolderHoldsMonthFiles(UserDir)))
        return;
    // Cut off: what it holds is read, and its bytes are kept aside before any save writes the
    // file anew. Without that copy nothing is written into it.
    m_settingsDamaged = true;
    const KeptCopy kept = KeepDamagedCopy(UserIniFile, bytes);
    if (kept.path.isEmpty()) {
        m_settingsUnreadable = true;
        ShowMessage(MessageKind::Warning, Format(text(7501), {UserIniFile}));
        return;
    }
    if (kept.fresh)
        ShowMessage(MessageKind::Warning, Format(text(cutOff ? 7502 : 7504), {UserIniFile, kept.path}));
}

bool ClockWindow::runStartDialog(int mode, const QString &since, TDateTime systemProposal,
                                 TDateTime programProposal)
{
    if (!startDialog)
        startDialog = new StartDialog();
    if (mode < 2) {
        if (m_passwordSet)
            startDialog->ShowPassword();
        else
            startDialog->HidePassword();
    }
    const QString hhnn = QStringLiteral("hh:nn");
    if (mode == 0)
        startDialog->ShowFirstStart(FormatDateTime(hhnn, m_day.workStart()),
                                    FormatDateTime(hhnn, systemProposal),
                                    FormatDateTime(hhnn, programProposal));
    else if (mode == 1)
        startDialog->ShowRestart(since);
    else
        startDialog->ShowPasswordOnly();
    const bool ok = startDialog->exec() == QDialog::Accepted;
    const QString password = startDialog->password();
    const QString begin = startDialog->workStartText();
    const bool standstillIsWork = startDialog->standstillIsWork();
    delete startDialog.data();
    if (!ok) {
        StopProgram();
        return false;
    }
    if (m_passwordSet) {
        TMemIniFile ini(UserIniFile);
        const QString stored =
            ini.ReadString(QStringLiteral("Hauptfenster"), QStringLiteral("DO_NOT_DELETE"), {});
        const progpassword::Match match = progpassword::Verify(password, stored, ScrambleKey);
        if (match == progpassword::Match::No) {
            // A wrong password ends the program, and says so.
            StopProgram(text(8915));
            return false;
        }
        if (match == progpassword::Match::YesOldForm) {
            // The unsalted check value of older files is replaced at its first use.
            const QString verifier = progpassword::MakeVerifier(password, ScrambleKey);
            if (!verifier.isEmpty() &&
                ini.WriteString(QStringLiteral("Hauptfenster"), QStringLiteral("DO_NOT_DELETE"), verifier))
                ini.UpdateFile();
        }
    }
    // Only whether a password is set: the password list derives its own key from the text.
    ProgramPasswordKey = password.isEmpty() ? 0 : 1;
    if (m_passwordSet)
        m_listPassword = password;
    if (TDateTime t = 0; mode == 0 && ReadTimeInForm(begin, QStringLiteral("hh:nn"), t))
        m_day.setWorkStart(t);
    if (mode == 1) {
        StandstillWasWork = standstillIsWork;
        StandstillWasAbsence = !standstillIsWork;
    }
    return true;
}

void ClockWindow::StopProgram(const QString &message)
{
    m_placement.reset();
    Terminating = true;
    if (SplashScreen)
        SplashScreen->close();
    if (!message.isEmpty())
        ShowMessage(MessageKind::Error, message);
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void ClockWindow::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (Terminating)
        return;
    Stage.raise(6);
    if (Stage.value() < 7)
        firstShow();
    if (!timUhrzeit->isActive())
        armClock();
    HideTaskbarButtonWhenDue();
    UpdateActivationStatus(3);
}

void ClockWindow::firstShow()
{
    m_showingFirst = true;
    // The day state, read at the first show, on top of today's month.
    Stage.raise(4);
    updateProtocolOptions();
    m_store.LoadCurrentMonth();
    {
        TMemIniFile ini(UserIniFile);
        daystate::Load(ini, m_day.v);
    }
    if (m_firstRunPending)
        m_day.v.FirstStartDone_Checked = true;
    const bool newDay = m_day.restore(Now(), StoredDateFormat);
    if (m_life)
        m_life->ConvertOldBackupFolders();
    if (m_placement)
        RestoreFormPlacementFromPosFile(m_placement.get());
    Stage.raise(5);
    m_store.OpenDayWrites();

    firstShowShell();
    const bool showTimes = m_day.v.mnuZeiten_Checked, showPresence = m_day.v.mnuAbwesenheit_Checked;
    if (showTimes)
        toggleInfos(mnuZeiten, panZeiten);
    if (showPresence)
        toggleInfos(mnuAbwesenheit, panSwitch);
    ActivityMenus->CurrentActivity = m_day.v.lblAktuelleAktivitaet_Caption;
    ActivityMenus->ActivityBeginText = m_day.v.lblAktBeginn_Caption;
    ActivityMenus->EnsureSampleDefinitions();
    // The start's first records (the program run, the activity going on) are written at the
    // clock's first tick, once it shows: with years of records the whole log took long to
    // write and held the window back.
    if (activitiesWindow)
        activitiesWindow->Log.HoldSaves(true);
    m_day.startupSwitch(StoredDateFormat);
    // A new day, or work that went on without a chosen activity or from an absence (also
    // the absence just booked for the standstill), asks for the activity; any other one
    // goes on.
    const QString current = m_day.v.lblAktuelleAktivitaet_Caption;
    AskActivityPending = ActivityRecording && (newDay || IsActivityTextEither(current, txtAway) ||
                                               IsActivityTextEither(current, txtNotAvailable));
    if (AskActivityPending)
        ActivityMenus->Housekeeping();
    else
        ActivityMenus->ResumeCurrentActivity();
    syncEditsFromDay();
    timUhrzeitTimer();
    if (activitiesWindow)
        activitiesWindow->Log.HoldSaves(false);
    // What the last end could not save: its texts, and the day it could not write (which
    // the day state names too when it could still be saved), told once.
    QStringList untold = TakeKeptFromLastEnd(UserDir);
    if (!m_day.v.lblNichtGeschrieben_Caption.isEmpty()) {
        const QString day = Format(text(7649), {m_day.v.lblNichtGeschrieben_Caption});
        if (untold.isEmpty())
            ShowMessage(MessageKind::Warning, day);
        else if (!untold.contains(day))
            untold.prepend(day);
        m_day.v.lblNichtGeschrieben_Caption.clear();
    }
    if (!untold.isEmpty())
        ShowMessage(MessageKind::Warning, Format(text(9595), {untold.join(QStringLiteral("\n\n"))}));
    SaveDayState();
    Stage.raise(7);
    linkRunning();
    ensureReminders();
    playStartSignal();
    writeDay(m_day.today());

    // The very first start leads the user through the settings; the splash makes way. A
    // user whose settings file was damaged is no new user: the message sent to the options.
    if (m_firstRunPending && m_settingsDamaged)
        m_firstRunPending = false;
    if (m_firstRunPending && !Terminating) {
        m_firstRunPending = false;
        OpenWizard(true);
        if (SplashScreen)
            SplashScreen->close();
    }

    // Commands: the "SHOW=" ones of the command line now, the others once the splash has
    // closed (so the windows they address exist by then), but none of them while the
    // wizard of the first start leads the user; a later start's at once.
    if (!Terminating) {
        const QStringList args = QApplication::arguments().mid(1);
        QueueRemoteCommands(remote::ShowParameters(args), false);
        if (!SplashScreen && !setupWizard)
            queueLaterParams();
        connect(&RemoteCommands(), &RemoteInbox::commandsQueued, this,
                [this] { QueueRemoteCommands(RemoteCommands().takeAll(), false); });
        QueueRemoteCommands(RemoteCommands().takeAll(), false);
    }
    // The start-up's reading of the data files is over; its freed buffers go back.
    QTimer::singleShot(0, this, [] { platform::ReleaseFreeMemory(); });
    m_showingFirst = false;
    if (m_endPending)
        EndProgram();
}

void ClockWindow::queueLaterParams()
{
    if (m_laterParamsQueued || Terminating)
        return;
    m_laterParamsQueued = true;
    QueueRemoteCommands(remote::LaterParameters(QApplication::arguments().mid(1)), false);
}

void ClockWindow::bookStandstill(TMemIniFile &ini, TDateTime now)
{
    if (!StandstillWasWork && !StandstillWasAbsence)
        return;
    const StandstillBooking b = BookStandstill(
        ini, StandstillWasWork, StandstillWasAbsence, GetFileDateTime(UserIniFile), DateOf(now),
        StoredDateFormat, TActivityLog::LastRecordInFile(ActivitiesWindow::LogFileName()));
    if (b.activity.isEmpty() || m_settingsUnreadable)
        return;
    ini.UpdateFile();
    // A log that cannot be read is left alone; the activities window says so.
    TActivityLog::AppendLineToFile(ActivitiesWindow::LogFileName(), b.logLine);
}

void ClockWindow::ApplySettingsFileLocation(QObject *)
{
    if (m_settingsFileBusy || !optionsWindow)
        return;
    m_settingsFileBusy = true;
    optionsWindow->GetUserIniFile(UserIniFile);
    const QString positions = FormPosFileName(UserDir);
    // The windows' stored settings come from the new file; the running day stays as it is
    // and goes into the new file at its next save. Storages kept elsewhere (the position
    // file) stay where they are. Every window that keeps settings follows, so that none of
    // them writes what it shows from the old file into the new one.
    for (QWidget *w : windowsByName())
        for (TFormStorage *storage : w->findChildren<TFormStorage *>())
            if (storage->Form() == w && storage->IniFileName != positions)
                RepointFormStorage(w, storage);
    // The diagnostics name the settings file in use.
    if (debugInfoWindow)
        debugInfoWindow->FillInfo();
    const SettingsStore &s = optionsWindow->Settings();
    WriteIniPlace((s.boolValue(QStringLiteral("cbxUSBstick")) && s.boolValue(QStringLiteral("cbxUsbIni"))) ||
                  (UsbMode && IniOnUsb));
    // As at the start: the display the options choose for it, and the reminders, which keep
    // the dates of the year files in the settings file, on the new one.
    ChooseDisplayMode(startDisplayMode());
    ensureReminders();
    if (Reminders) {
        Reminders->Manager().UseIniFile(UserIniFile);
        Reminders->RequestAutoShow();
    }
    // The client runs on the new settings file from now on.
    mnuClientStartenClick();
    m_settingsFileBusy = false;
}

void ClockWindow::RepointFormStorage(QWidget *form, TFormPlacement *storage)
{
    if (!optionsWindow || !form || !storage)
        return;
    if (!form->isVisible()) {
        RestoreFormStorageFromIni(storage, QString());
        return;
    }
    // A visible window keeps being normal, minimised or maximised as it was.
    const Qt::WindowStates state = form->windowState();
    RestoreFormStorageFromIni(storage, QString());
    if (form->windowState() != state)
        form->setWindowState(state);
}

void ClockWindow::playStartSignal()
{
    if (!optionsWindow || !optionsWindow->Signals() ||
        !clockoptions::boolValue(QStringLiteral("cbxSoundProgrammstart")))
        return;
    // The start's signal (its wave, or the welcome where speech is chosen), then in speech
    // the begin of work.
    if (!clockoptions::boolValue(QStringLiteral("rbtnSoundOff")))
        optionsWindow->Signals()->PlayEvent(
            SignalPlayers::Event::ProgramStart,
            text(SignalPlayers::EventTextId(SignalPlayers::Event::ProgramStart)), false);
    if (clockoptions::boolValue(QStringLiteral("rbtnSoundEspeak")) && Reminders)
        Reminders->Speech().SpeakText({}, text(1212) + TimeToSpeechText(m_day.workStart()), true, QString(),
                                      Now());
}

void ClockWindow::SplashClosed(QObject *)
{
    // The idle detection waits for the clock to run free of the splash.
    ApplyIdleDetection(nullptr);
    if (Stage.value() > 6 && !setupWizard)
        queueLaterParams();
}
