#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "activities/Aktivitaeten.h"
#include "foundation/DateTime.h"
#include "foundation/Var_und_Const.h"

namespace
{

class AktivitaetenWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LanguageOffset = LanguageGerman;
        UserDir = dir.path() + u'/';
        ActivityMenusDirty = false;
    }
    void TearDown() override
    {
        delete frmAktivitaeten.data();
        UserDir.clear();
        ActivityRecording = false;
    }
    QTemporaryDir dir;
};

TEST_F(AktivitaetenWindow, SampleDefinitionsAreWrittenOnceShownSortedAndRebuildTheMenus)
{
    frmAktivitaeten = new TfrmAktivitaeten();
    ASSERT_TRUE(frmAktivitaeten->CreateDefaultDefinitions());
    EXPECT_TRUE(ActivityMenusDirty);
    QTreeWidget *tree = frmAktivitaeten->tvwAktivitaeten;
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "1. Projekt");
    EXPECT_EQ(tree->topLevelItem(0)->child(2)->text(0), "Präsentation erstellen");
    EXPECT_EQ(tree->topLevelItem(1)->text(0), "Verwaltung");
    EXPECT_FALSE(frmAktivitaeten->CreateDefaultDefinitions());
}

TEST_F(AktivitaetenWindow, SwitchesLandInTheLogOfTheUserDataFolder)
{
    ActivityRecording = true;
    frmAktivitaeten = new TfrmAktivitaeten();
    frmAktivitaeten->Clock = [] { return EncodeDate(2024, 3, 5) + EncodeTime(9, 0, 20); };
    EXPECT_EQ(frmAktivitaeten->SwitchActivity("Verwaltung", "Post"), 1);
    EXPECT_EQ(frmAktivitaeten->GetCurrentActivity(), "Verwaltung");
    EXPECT_EQ(frmAktivitaeten->GetActivityStartText(), "05.03.2024 09:00:00");
    QFile f(UserDir + "Aktivitäten.log");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("Aktivit\xe4t\tDatum\tStart\tEnde\tDauer\tNotiz\r\n"
                                      "Verwaltung\t05.03.2024\t09:00\t\t\tPost\r\n"));
}

} // namespace
