/*
 * Checks the mailto address built for a problem report and the build time behind the version line.
 * Texts come in the language the global LanguageOffset selects, so both tests set it before asking
 * for one.
 */
#include <gtest/gtest.h>

#include "clock/ProblemReport.h"
#include "foundation/DateTime.h"
#include "foundation/ProgramState.h"
#include "foundation/Texts.h"

namespace
{

TEST(ProblemReport, TheSubjectIsEncodedAndTheBodysEscapesStay)
{
    LanguageOffset = LanguageGerman;
    const QString address = ProblemReportAddress(
        QStringLiteral("help@example.org"), QStringLiteral("Problembericht: Größe & Zeit #2"), text(1225));
    EXPECT_TRUE(address.startsWith(QStringLiteral(
        "mailto:help@example.org?subject=Problembericht%3A%20Gr%C3%B6%C3%9Fe%20%26%20Zeit%20%232&body=")))
        << address.toStdString();
    // The body's line breaks are escapes already; its blanks are encoded.
    EXPECT_TRUE(address.contains(QStringLiteral("&body=%0D%0A%0D%0ABitte%20beschreiben%20Sie")));
    // One ampersand and no hash: those of the subject went over as %26 and %23, so they cannot
    // split the address.
    EXPECT_EQ(address.count(u'&'), 1);
    EXPECT_EQ(address.count(u'#'), 0);
    // None of these percent signs has two hex digits behind it, so each is plain text and becomes
    // %25.
    EXPECT_EQ(PercentEncodeKeepingEscapes(QStringLiteral("100% %zz %4")),
              QStringLiteral("100%25%20%25zz%20%254"));
}

TEST(ProblemReport, TheVersionLineCarriesTheBuildTime)
{
    // The compiler's date pads a one-digit day with a blank, hence the two blanks.
    EXPECT_EQ(ProgramBuildTime("Dec  4 2026", "09:05:07"), EncodeDate(2026, 12, 4) + EncodeTime(9, 5, 7, 0));
    EXPECT_EQ(ProgramBuildTime("Feb 28 2017", "16:58:47"),
              EncodeDate(2017, 2, 28) + EncodeTime(16, 58, 47, 0));
    EXPECT_EQ(ProgramBuildTime("nonsense", "16:58:47"), 0);
    // The program's own build time is today or earlier, never the old fixed date.
    EXPECT_GT(ProgramBuildTime(), EncodeDate(2026, 1, 1));
    LanguageOffset = LanguageEnglish;
    EXPECT_TRUE(AboutVersionLine(QStringLiteral("1.2.3.0"), EncodeDate(2026, 12, 4) + EncodeTime(9, 5, 7, 0))
                    .startsWith(QStringLiteral("Version 1.2.3.0, created on ")));
    LanguageOffset = LanguageGerman;
}

} // namespace
