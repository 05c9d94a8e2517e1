#include "clock/StartGate.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>

#include "clock/LanguageSwitch.h"
#include "foundation/IniFile.h"
#include "foundation/Locations.h"
#include "foundation/MessageSink.h"
#include "foundation/ProgramStateCommon.h"
#include "foundation/Registry.h"
#include "foundation/RemoteInbox.h"
#include "foundation/SaveLeftovers.h"
#include "foundation/SingleInstanceGuard.h"
#include "foundation/TestHooks.h"
#include "foundation/TestRecord.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "settings/RestoreBackup.h"

namespace
{

QPointer<SingleInstanceGuard> guard;

void showMessage(const QString &message)
{
    qWarning("%s", qPrintable(message));
    if (!TestHookVariable("TYM_TEST_MESSAGE_LOG").isEmpty())
        AppendTestRecord("TYM_TEST_MESSAGE_LOG", QStringLiteral("message"), message);
    else
        QMessageBox::warning(nullptr, text(1300), message);
}

// A restore that was cut off left the data part old, part restored; before anything of it
// is read, the user may take the state before it back.
void offerUndoOfUnfinishedRestore()
{
    const auto ask = [](const QString &question) {
        if (!TestHookVariable("TYM_TEST_MESSAGE_LOG").isEmpty()) {
            AppendTestRecord("TYM_TEST_MESSAGE_LOG", QStringLiteral("question"), question);
            return false;
        }
        InstallStandardButtonTexts(); // "Ja" and "Nein" in German
        return QMessageBox::question(nullptr, text(1300), question, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::Yes) == QMessageBox::Yes;
    };
    // Asked before the clock window reads the language: in the user's language all the same.
    if (restorebackup::UnfinishedRestore(UserDir))
        LanguageOffset = StoredLanguage(OpenMainIni(), UserSection);
    QStringList errors;
    restorebackup::OfferUndoOfUnfinishedRestore({QString(), UserDir, UserIniFile}, ask, &errors);
    if (!errors.isEmpty())
        showMessage(errors.join(QStringLiteral("\n\n")));
}

} // namespace

bool MountsDataVolumeAtStart(const QString &settingsFile)
{
    if (settingsFile.isEmpty() || !QFileInfo(settingsFile).isFile())
        return false;
    const TMemIniFile ini(settingsFile);
    return ini.ReadString(QStringLiteral("Optionen"), QStringLiteral("cbxTCDataMount_Checked"), QString())
               .compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

SingleInstanceGuard *InstanceGuard()
{
    return guard;
}

int RunStartGate(const QStringList &parameters)
{
    // Whole-program tests read the program's messages from their log instead of boxes.
    if (!TestHookVariable("TYM_TEST_MESSAGE_LOG").isEmpty())
        SetMessageSink([](MessageKind, const QString &message) {
            AppendTestRecord("TYM_TEST_MESSAGE_LOG", QStringLiteral("message"), message);
        });
    auto *g = new SingleInstanceGuard(text(0), text(1300), qApp);
    g->onMessage = showMessage;
    QObject::connect(g, &SingleInstanceGuard::guarding, g,
                     [] { AppendTestRecord("TYM_TEST_RECEIVED_LOG", QStringLiteral("guarding")); });
    QObject::connect(g, &SingleInstanceGuard::commandLineReceived, g, [](const QString &handedOver) {
        AppendTestRecord("TYM_TEST_RECEIVED_LOG", QStringLiteral("received"), handedOver);
        RemoteCommands().accept(handedOver);
    });
    const SingleInstanceGuard::Outcome outcome = g->start(parameters);
    if (!SingleInstanceGuard::runs(outcome)) {
        delete g;
        return 1;
    }
    guard = g;

    Locations locations(SessionLocationEnvironment(parameters));
    // A data folder on a volume that is mounted at the start is made only once the clock
    // has mounted it: made now, it would be an empty folder in place of the user's data.
    locations.prepareFolders = [](const LocationState &state) {
        return !MountsDataVolumeAtStart(state.UserIniFile);
    };
    locations.Decide();
    locations.publish();
    // Saves that were killed before their rename left their temporary files behind; this
    // start is the only instance, so no save of its own is under way.
    // The settings store's own files (the user's registry, the main parameter file) are
    // saved the same way; a save of another program of the suite under way there holds its
    // temporary file locked and is left alone.
    RemoveSaveLeftovers(UserDir, true);
    QList<QDir> cleared{QDir(UserDir)};
    for (const QString &file :
         {UserIniFile, MainIniFile, Registry::instance().fileOf(RegistryHive::CurrentUser)}) {
        const QDir folder(QFileInfo(file).absolutePath());
        if (file.isEmpty() || cleared.contains(folder))
            continue;
        cleared << folder;
        RemoveSaveLeftovers(folder.path(), false);
    }
    // A data folder that cannot be made is the clock's to ask about (in the user's language,
    // with the choice of another folder): not reported here as well.
    QStringList messages = locations.messages();
    if (const QFileInfo data(UserDir); !UserDir.isEmpty() && !(data.isDir() && data.isWritable())) {
        const QString dataDir = QDir::toNativeSeparators(UserDir);
        messages.removeIf([&dataDir](const QString &m) { return m.contains(dataDir); });
    }
    if (!messages.isEmpty())
        showMessage(messages.join(QStringLiteral("\n\n")));
    offerUndoOfUnfinishedRestore();
    return -1;
}
