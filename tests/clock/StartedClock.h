#pragma once
// A clock started through the real start-up chain in a private user folder, with messages
// collected instead of shown; every window of the start is freed afterwards.

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "clock/ClockWindow.h"
#include "clock/StartupChain.h"
#include "foundation/MessageSink.h"
#include "foundation/ProgramState.h"

class StartedClock : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    MessageSinkFn oldSink;

    void SetUp() override
    {
        UserDir = dir.path() + u'/';
        UserIniFile = UserDir + QStringLiteral("tymclock.ini");
        MainIniFile = UserDir + QStringLiteral("qor_main.ini");
        oldSink = SetMessageSink([](MessageKind, const QString &) {});
        StartupChain chain;
        chain.delay = [](int) {};
        ASSERT_EQ(chain.run(), 0);
    }

    void TearDown() override
    {
        DestroyStartupWindows();
        Terminating = false;
        WindowsShuttingDown = false;
        ActivityRecording = false;
        SetMessageSink(oldSink);
    }
};

// The started clock on screen, past the stage at which its windows are wired.
class ShownClock : public StartedClock
{
protected:
    void SetUp() override
    {
        StartedClock::SetUp();
        if (HasFatalFailure())
            return;
        clockWindow->show();
        ASSERT_GE(clockWindow->Stage.value(), 7);
    }
};
