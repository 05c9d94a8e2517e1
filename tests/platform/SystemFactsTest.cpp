/*
 * Checks how the system's name is put together from the os-release text and the kernel release,
 * which files report a version, and what the idle time query leaves behind without a display.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "platform/LastError.h"
#include "platform/SystemFacts.h"

namespace
{

TEST(SystemFacts, TheSystemsNameComesFromOsReleaseAndTheKernel)
{
    // PRETTY_NAME is taken over NAME, and of the kernel release only the first two numbers stay:
    // 6.1.0-28-amd64 gives 6.1.
    EXPECT_EQ(
        platform::SystemNameFrom(
            "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n", "6.1.0-28-amd64"),
        "Debian GNU/Linux 12 (bookworm) 6.1");
    EXPECT_EQ(platform::SystemNameFrom("PRETTY_NAME=Alpine\n", "5.15"), "Alpine 5.15");
    EXPECT_EQ(platform::SystemNameFrom("", ""), "Linux");
    EXPECT_FALSE(platform::GetWindowsName().isEmpty());
}

TEST(SystemFacts, OnlyThisProgramHasAVersion)
{
    EXPECT_EQ(platform::GetFileVersionString("", "5.2.1.0"), "5.2.1.0");
    EXPECT_EQ(platform::GetFileVersionString(QCoreApplication::applicationFilePath(), "5.2.1.0"), "5.2.1.0");
    EXPECT_EQ(platform::GetFileVersionString("/bin/sh", "5.2.1.0"), "");
    EXPECT_FALSE(platform::IsWow64());
}

TEST(SystemFacts, WithoutADisplayTheIdleTimeIsNotKnown)
{
    // The tests run offscreen: no X11 display.
    double idle = -1;
    platform::SetLastError(0);
    EXPECT_FALSE(platform::GetIdleTime(idle));
    // The error was set to 0 before the call, so 120 can only come from GetIdleTime.
    EXPECT_EQ(platform::GetLastError(), 120);
}

} // namespace
