// What the windows of a running clock say: the options' "work finished" box shares its
// Alt key with nothing and names the clock's button alike; after a language switch no
// text of the other language is left in any window; the running break takes the name of
// the new language.

#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

#include "StartedClock.h"
#include "activities/Aktivitaeten.h"
#include "clock/ActivityMenus.h"
#include "clock/LanguageSwitch.h"
#include "clock/Main_Werkuhr.h"
#include "foundation/Texts.h"
#include "foundation/Var_und_Const.h"
#include "foundation/WindowFrame.h"
#include "foundation/WindowTextCheck.h"
#include "protocol/Protokoll.h"
#include "protocol/Quotierung.h"
#include "settings/Optionen.h"

namespace
{

class WindowTexts : public ShownClock
{
protected:
    void SetUp() override
    {
        ShownClock::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(frmOptionen && frmProtokoll && frmAktivitaeten);
        for (QWidget *w : {static_cast<QWidget *>(frmOptionen), static_cast<QWidget *>(frmProtokoll),
                           static_cast<QWidget *>(frmAktivitaeten)})
            w->show();
        ShowHolidayWindow();
    }
    void TearDown() override
    {
        delete frmQuotierung.data();
        LanguageOffset = LanguageGerman;
        StartedClock::TearDown();
    }

    static void switchTo(int offset)
    {
        LanguageOffset = offset;
        frmUhr->SwitchLanguage();
    }

    // The program's windows (those made with the shared frame).
    static QList<QWidget *> windows()
    {
        QList<QWidget *> out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (TWindowFrame::of(w) && w->isVisible())
                out << w;
        return out;
    }
};

TEST_F(WindowTexts, TheWorkFinishedBoxSharesItsAltKeyWithNothingAndNamesTheClocksButton)
{
    for (const int offset : {LanguageGerman, LanguageEnglish}) {
        switchTo(offset);
        const QString box = text(7228);
        for (const QString &clash : windowtexts::MnemonicClashes(frmOptionen))
            EXPECT_FALSE(clash.contains(box)) << clash.toStdString();
        // The options call the clock's button by the clock's own name.
        EXPECT_TRUE(QString(box).remove(u'&').contains(QString(text(8916)).remove(u'&')))
            << box.toStdString();
    }
}

TEST_F(WindowTexts, AfterASwitchNoWindowShowsATextOfTheOtherLanguage)
{
    for (const int offset : {LanguageEnglish, LanguageGerman, LanguageEnglish}) {
        switchTo(offset);
        for (QWidget *w : windows())
            for (const QString &left : windowtexts::OtherLanguageTexts(w))
                ADD_FAILURE() << (offset ? "English: " : "German: ") << left.toStdString();
    }
}

TEST_F(WindowTexts, TheRunningBreakTakesTheNameOfTheNewLanguage)
{
    switchTo(LanguageEnglish);
    if (!ActivityRecording)
        frmUhr->ActivityMenus->mnuAktivitaetenErfassenClick();
    ASSERT_TRUE(ActivityRecording);
    frmUhr->ActivityMenus->SwitchActivity(text(305), QString()); // "Break"
    frmUhr->ActivityMenus->Housekeeping();
    ASSERT_EQ(frmUhr->ActivityMenus->CurrentActivity, QStringLiteral("Break"));

    switchTo(LanguageGerman);
    // The housekeeping reads the log's current activity again.
    frmUhr->ActivityMenus->Housekeeping();
    EXPECT_EQ(frmUhr->ActivityMenus->CurrentActivity, QStringLiteral("Pause"));
    EXPECT_TRUE(frmUhr->ActivityMenus->lblAktivitaet->text().startsWith(QStringLiteral("Pause")))
        << frmUhr->ActivityMenus->lblAktivitaet->text().toStdString();
    EXPECT_TRUE(frmUhr->ClientItemsWaiting().contains(QStringLiteral("1Pause\t") +
                                                      frmUhr->ActivityMenus->ActivityBeginText));
}

} // namespace
