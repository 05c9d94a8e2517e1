// How the companion programs show their version.

#include <gtest/gtest.h>

#include "companions/VersionText.h"

namespace
{

TEST(VersionText, ReleaseStageFromTheFourthNumber)
{
    // The rows sit on the borders of the stages: 200 is still Alpha200 and 201 is Beta1 (less
    // 200), 400 is still Beta200 and 401 is RC1 (less 400). A fourth part that is missing,
    // negative or no number shows as Test.
    const struct {
        const char *version, *shown;
    } cases[] = {
        {"17.2.2.0", "17.2.2"},
        {"17.2.2.405", "17.2.2 RC5"},
        {"17.2.2.401", "17.2.2 RC1"},
        {"17.2.2.400", "17.2.2 Beta200"},
        {"17.2.2.250", "17.2.2 Beta50"},
        {"17.2.2.201", "17.2.2 Beta1"},
        {"17.2.2.200", "17.2.2 Alpha200"},
        {"17.2.2.150", "17.2.2 Alpha150"},
        {"17.2.2.x", "17.2.2 Test"},
        {"17.2.2", "17.2.2 Test"},
        {"17.2.2.-5", "17.2.2 Test"},
        {"", ""},
        // Cut to 16 characters first: the fourth number loses its last digit.
        {"1000.2000.3000.455", "1000.2000.3000 Alpha4"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StagedVersionText(QString::fromLatin1(c.version)), QString::fromLatin1(c.shown))
            << c.version;
}

TEST(VersionText, TrimmedOnlyDropsATrailingZero)
{
    EXPECT_EQ(TrimmedVersionText("0.1.0.0"), "0.1.0");
    EXPECT_EQ(TrimmedVersionText("17.2.2.405"), "17.2.2.405");
    // Three dots mean four numbers; StagedVersionText shows a version with fewer as Test.
    EXPECT_EQ(ProgramFileVersion().count(u'.'), 3);
}

} // namespace
