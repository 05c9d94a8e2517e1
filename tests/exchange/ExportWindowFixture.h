/*
 * Swaps program-wide state for the length of one test: SetUp keeps the old user folder and ini
 * path, points both into a temporary folder and hooks in the recording opener, and TearDown puts
 * them back. Between the two, open() makes and shows a window whose idea of today is fixed. The
 * window is kept in the global exportWindow, through which TearDown deletes it.
 */
#pragma once
// The export window in a private user folder, with the year file 2024, "today" 5 March
// 2024 and a desktop opener that only records what it would open.

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "YearFileFixture.h"
#include "exchange/ExportWindow.h"
#include "foundation/ProgramState.h"
#include "foundation/ProgramStateCommon.h"
#include "platform/DesktopOpen.h"
#include "tests/common/RecordingOpener.h"

class ExportWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        oldUserDir = UserDir;
        oldIni = UserIniFile;
        UserDir = dir.path() + u'/';
        UserIniFile = UserDir + QStringLiteral("tymclock.ini");
        LanguageOffset = LanguageGerman;
        LoadNameTables();
        DateFormat = QStringLiteral("DD.MM.YYYY");
        platform::setDesktopOpener(&opener);
        WriteYearFile2024();
    }
    void TearDown() override
    {
        // The window goes first, while the user folder and the opener it may still use are the
        // test's own. Deleting null does nothing, so a test without a window ends well too.
        delete exportWindow.data();
        // The opener is a member and dies with the fixture, so the program must not keep a pointer
        // to it.
        platform::setDesktopOpener(nullptr);
        LanguageOffset = LanguageGerman;
        UserDir = oldUserDir;
        UserIniFile = oldIni;
    }
    ExportWindow *open()
    {
        auto *w = new ExportWindow;
        // Set before show(), so that nothing done on showing sees the real date.
        w->Today = [] { return QDate(2024, 3, 5); };
        exportWindow = w;
        w->show();
        return w;
    }
    QTemporaryDir dir;
    QString oldUserDir, oldIni;
    RecordingOpener opener;
};
