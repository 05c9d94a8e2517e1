/*
 * Builds a ReminderManager for tests whose host callbacks append to lists instead of playing,
 * speaking or starting anything. SetUp has to run first because it fills userDir; the first call
 * to manager() then constructs and creates the manager, and later calls return that one.
 * captions() reads rows through the same manager. The window base also points the global user
 * folder and ini path at the temporary folder and puts the saved values back afterwards.
 */
#pragma once
// A reminder manager on a temporary user folder with a host that records what it is asked.

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "TestDates.h"
#include "foundation/ProgramState.h"
#include "reminders/ReminderManager.h"
#include "settings/SettingsStore.h"

struct HostCalls {
    QStringList sounds, speech, repeats, programs, wavs, notices;
    int inFront = 0;
};

class ManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        userDir = dir.path() + u'/';
        LoadNameTables();
        PresentationMode = false;
        Terminating = false;
    }

    ReminderManager::Host host()
    {
        ReminderManager::Host h;
        h.playNewReminderSound = [this](const QString &t) { calls.sounds << t; };
        h.speakText = [this](const QString &t) { calls.speech << t; };
        h.playRepeatSound = [this](const QString &t) { calls.repeats << t; };
        h.playSoundFile = [this](const QString &f, int) { calls.wavs << f; };
        // Path and parameters are joined with a bar, so "a" with "x" and "y" is recorded as
        // "a|x|y", and a program without parameters ends in a bar. The third argument is not
        // recorded.
        h.startProgram = [this](const QString &f, const QStringList &p, const QString &) {
            calls.programs << (f + u'|' + p.join(u'|'));
        };
        h.showInFront = [this] { ++calls.inFront; };
        h.currentActivity = [this] { return currentActivity; };
        h.showActivityEndNotice = [this](const QString &a) { calls.notices << a; };
        h.reportError = [this](const QString &m) { errors << m; };
        return h;
    }

    // The time counts only on the call that creates the manager. captions() can be that call and
    // then uses the default of 08:00.
    ReminderManager &manager(TDateTime now = dt(2026, 5, 4, 8, 0))
    {
        if (!m_manager) {
            m_manager = std::make_unique<ReminderManager>(userDir, &settings, host());
            m_manager->Create(now, userDir + QStringLiteral("tymclock.ini"));
        }
        return *m_manager;
    }

    QStringList captions(ReminderManager::List which)
    {
        QStringList out;
        for (const ListViewItem &row : manager().list(which).items)
            out << row.caption;
        return out;
    }

    QTemporaryDir dir;
    QString userDir;
    SettingsStore settings{dt(2026, 5, 4)};
    HostCalls calls;
    QStringList errors;
    QString currentActivity;
    // Declared last so that it is destroyed first: its callbacks write to calls and errors, and it
    // was given a pointer to settings.
    std::unique_ptr<ReminderManager> m_manager;
};

// A window test: the manager's folder is also the program's user folder and its settings
// file, so windows keep their positions and stored settings there.
class ReminderWindowTestBase : public ManagerTest
{
protected:
    void SetUp() override
    {
        ManagerTest::SetUp();
        LanguageOffset = 0;
        savedIni = UserIniFile;
        savedDir = UserDir;
        UserDir = userDir;
        UserIniFile = userDir + QStringLiteral("tymclock.ini");
    }
    void TearDown() override
    {
        LanguageOffset = 0;
        UserIniFile = savedIni;
        UserDir = savedDir;
    }

    QString savedIni, savedDir;
};
