// The signal, break, gong and colour controls of the options window as the user works
// them: test buttons, the gong and the ship's bell never on together, the end-of-work
// action once a day with its memory in the settings file, the colour schemes and choosers
// written as Windows colour numbers, and the day-kind colours reaching the other windows.

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "../common/FakeSound.h"
#include "../common/QtPrinters.h"
#include "foundation/ColorRef.h"
#include "foundation/IniFile.h"
#include "foundation/QueuedMessages.h"
#include "foundation/Texts.h"
#include "settings/OptionsWindow.h"

namespace
{

TDateTime pageTimeAt(int h, int m, int s = 0)
{
    return EncodeDate(2026, 3, 10) + EncodeTime(h, m, s);
}

class SignalAndColourPagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UserDir = dir.path() + QStringLiteral("/");
        UserIniFile = dir.filePath(QStringLiteral("tymclock.ini"));
        LanguageOffset = LanguageGerman;
        PresentationMode = false;
        previous = QueuedMessages::SetPresenter(
            [this](const QString &t, const QString &, unsigned) { messages << t; });
        OptionsWindow::ShowInfoHook = [this](const QString &t) { messages << t; };
        f = std::make_unique<OptionsWindow>();
        f->LoadAtStart();
        f->FormShow();
        f->FormActivate();
        f->SetSignalOutputs(&sound, [this](const QString &t, bool) { spoken << t; });
        f->OnSendCommand = [this](QObject *, const CommandMessage &m) { commands << m.join('|'); };
        f->ShowWorkEndPrompt = [this](const QString &title, const QString &macro, const QString &wait) {
            prompts << title + '|' + macro + '|' + wait;
        };
    }
    void TearDown() override
    {
        f.reset();
        QueuedMessages::SetPresenter(previous);
        OptionsWindow::ShowInfoHook = nullptr;
        OptionsWindow::ChooseColourHook = nullptr;
        UserIniFile.clear();
        UserDir.clear();
    }
    void click(const char *name)
    {
        auto *b = f->findChild<QAbstractButton *>(QLatin1String(name));
        ASSERT_NE(b, nullptr) << name;
        b->click();
    }
    QString fileValue(const QString &key) const
    {
        return TMemIniFile(UserIniFile).ReadString(QStringLiteral("Optionen"), key, QStringLiteral("<none>"));
    }

    QTemporaryDir dir;
    QueuedMessages::TPresenter previous;
    FakeSound sound;
    QStringList spoken, commands, prompts, messages;
    std::unique_ptr<OptionsWindow> f;
};

TEST_F(SignalAndColourPagesTest, TestButtonsPlayWithPriorityZeroAndSendNoticeTests)
{
    for (const char *b : {"btnTestGehNachHause", "btnTestMikropauseEnde", "btnTestViertelVor"})
        click(b);
    EXPECT_EQ(sound.played, QStringList({"WAVE_ALARM@0", "WAVE_MIKRO_ENDE@0", "WAVE_VIERTEL_VOR@0"}));
    click("btnTestMaxArbeitDesk");
    click("btnTestWocheText");
    click("btnTestNormalDesk");
    EXPECT_EQ(commands, QStringList({"SHOW_MAXARBEIT|4", "SHOW_WEEKWARN|1", "SHOW_NORMAL|4"}));
    PresentationMode = true;
    click("btnTestFeierabend");
    PresentationMode = false;
    EXPECT_EQ(sound.played.size(), 3);
}

TEST_F(SignalAndColourPagesTest, GongAndShipsBellAreNeverOnTogether)
{
    SettingsStore &s = f->Settings();
    s.setBool("rbtnGlasenOn", true);
    EXPECT_TRUE(s.boolValue("rbtnStundengongOff"));
    s.setBool("rbtnStundengongEspeak", true);
    EXPECT_TRUE(s.boolValue("rbtnGlasenOff"));
    // The gong strikes only at the quarters whose boxes are ticked.
    s.setBool("rbtnStundengongOn", true);
    s.setBool("cbxHalbeStunde", true);
    for (const char *m : {"00", "15", "30", "45", "07"})
        f->PlayQuarterHourGong(QLatin1String(m), pageTimeAt(10, QString(m).toInt()));
    EXPECT_EQ(sound.played, QStringList({"WAVE_VOLLE_STUNDE@0", "WAVE_HALBE_STUNDE@0"}));
    // Gong off, bell on: the bell strikes at the full and the half hour.
    sound.played.clear();
    s.setBool("rbtnGlasenOn", true);
    f->PlayQuarterHourGong("15", pageTimeAt(10, 15));
    EXPECT_TRUE(sound.played.isEmpty());
    f->PlayQuarterHourGong("30", pageTimeAt(10, 30));
    EXPECT_EQ(sound.played, QStringList({"WAVE_GLASEN_DOPPELSCHLAG@0", "WAVE_GLASEN_DOPPELSCHLAG@0",
                                         "WAVE_GLASEN_SCHLAG@0"}));
}

TEST_F(SignalAndColourPagesTest, TheEndOfWorkActionRunsOnceADayAndIsRememberedAtOnce)
{
    SettingsStore &s = f->Settings();
    s.setBool("cbxHoechstArbeitszeit", true);
    s.setText("edtHoechstArbeitszeit", "10:30");
    s.setText("edtNieArbeitMakro", "Macro(<Ctrl+S>)");
    s.setText("edtNieArbeitMakroAnzeige", "<Ctrl+S>");
    f->CheckWorkEndLimits(pageTimeAt(19, 0), EncodeTime(10, 30, 0));
    EXPECT_TRUE(prompts.isEmpty());
    f->CheckWorkEndLimits(pageTimeAt(19, 1), EncodeTime(10, 31, 0));
    ASSERT_EQ(prompts.size(), 1);
    // The default asks and waits: the prompt with its title, the macro and the wait time.
    EXPECT_EQ(prompts[0], "Arbeitszeiten - Nie Arbeiten - Makro definieren|<Ctrl+S>|02:30");
    EXPECT_EQ(fileValue("lblLetzteErinnerungArbeitszeitende_Caption"), "2026-03-10");
    f->CheckWorkEndLimits(pageTimeAt(19, 2), EncodeTime(10, 32, 0));
    EXPECT_EQ(prompts.size(), 1);
    // A restart the same day reads the memory and does not run it again.
    f = std::make_unique<OptionsWindow>();
    f->LoadAtStart();
    f->BuildPages();
    f->ShowWorkEndPrompt = [this](const QString &t, const QString &, const QString &) { prompts << t; };
    f->Settings().setBool("cbxHoechstArbeitszeit", true);
    f->CheckWorkEndLimits(pageTimeAt(19, 3), EncodeTime(10, 33, 0));
    EXPECT_EQ(prompts.size(), 1);
    // "Direkt ausführen" runs the macro without a prompt.
    QStringList macros;
    f->OnRunMacro = [&](QObject *, const QString &, const QString &macro, bool) { macros << macro; };
    f->Settings().setText("edtNieArbeitMakroAnzeige", "<Ctrl+S>");
    f->Settings().setBool("rbtnNieArbeitAusfuehren", true);
    click("btnTestNieArbeitMakro");
    EXPECT_EQ(macros, QStringList{"<Ctrl+S>"});
}

TEST_F(SignalAndColourPagesTest, AnUnreadableStoredLimitIsNamedOnceAndCountsAsOff)
{
    // A settings file written by hand or by another program.
    TMemIniFile ini;
    ini.setText("[Optionen]\r\ncbxNieArbeitNach_Checked=True\r\nedtNieArbeitNach_Text=2x:00\r\n");
    ini.Rename(UserIniFile, false);
    ASSERT_TRUE(ini.UpdateFile());
    f = std::make_unique<OptionsWindow>();
    f->LoadAtStart();
    f->ShowWorkEndPrompt = [this](const QString &t, const QString &, const QString &) { prompts << t; };
    for (int m = 0; m < 3; ++m)
        f->CheckWorkEndLimits(pageTimeAt(23, m), 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(messages.size(), 1) << f->Settings().textValue("edtNieArbeitNach").toStdString();
    EXPECT_TRUE(messages[0].contains("2x:00")) << messages[0].toStdString();
    EXPECT_TRUE(prompts.isEmpty());
}

TEST_F(SignalAndColourPagesTest, SchemesAndChoosersAreStoredAsWindowsColourNumbers)
{
    click("btnSchema3");
    f->btnAnwendenClick();
    EXPECT_EQ(fileValue("lblNormalBackFarbe_Caption"), "0");
    EXPECT_EQ(fileValue("lblFeierabendBackFarbe_Caption"), "0");
    EXPECT_EQ(fileValue("lblAlarmBackFarbe_Caption"), "0");
    EXPECT_EQ(fileValue("lblNormalTextFarbe_Caption"), "49152");
    // The clock asks for its colours every second: what it was given before a change must
    // not outlive the change of a setting or of the desktop's palette.
    EXPECT_EQ(f->ClockColours(false), std::pair(QColor(Qt::black), QColor(0, 192, 0)));
    const QColor alarmBefore = f->AlarmColours().second;
    // Scheme 1 keeps its system colours as system colours.
    click("btnSchema1");
    f->btnAnwendenClick();
    EXPECT_EQ(fileValue("lblNormalBackFarbe_Caption"), QString::number(ColorRef::clActiveCaption));
    EXPECT_EQ(f->ClockColours(false).first, f->palette().color(QPalette::Highlight));
    QPalette desktop = f->palette();
    desktop.setColor(QPalette::Highlight, QColor(0x12, 0x34, 0x56));
    f->setPalette(desktop);
    EXPECT_EQ(f->ClockColours(false).first, QColor(0x12, 0x34, 0x56));
    // The chooser of the alarm text colour.
    QString title;
    OptionsWindow::ChooseColourHook = [&](const QString &t, const QColor &, QColor &chosen) {
        title = t;
        chosen = QColor(0x11, 0x22, 0x33);
        return true;
    };
    f->ChooseClockColour(3, false);
    EXPECT_EQ(title, "Schriftfarbe Alarm");
    EXPECT_EQ(f->Settings().textValue("lblAlarmTextFarbe"), QString::number(0x332211));
    EXPECT_NE(alarmBefore, QColor(0x11, 0x22, 0x33));
    EXPECT_EQ(f->AlarmColours().second, QColor(0x11, 0x22, 0x33));
}

TEST_F(SignalAndColourPagesTest, ADayKindColourInUseIsRefusedAndAppliedColoursReachTheOtherWindows)
{
    int repaints = 0;
    f->OnDayKindColorsApplied = [&](QObject *) { ++repaints; };
    QColor offer;
    OptionsWindow::ChooseColourHook = [&](const QString &, const QColor &, QColor &chosen) {
        chosen = offer;
        return true;
    };
    offer = ColorRef::toQColor(0x25B0C1, f->palette()); // the colour of "Krank"
    f->ChooseFieldColour("panUrlaub");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("\"Krank\"")) << messages[0].toStdString();
    EXPECT_EQ(f->Settings().intValue("panUrlaub"), 0xB9F840);
    // Its own colour again is no conflict; a status field may repeat a day-kind colour.
    offer = ColorRef::toQColor(0xB9F840, f->palette());
    f->ChooseFieldColour("panUrlaub");
    offer = ColorRef::toQColor(0x25B0C1, f->palette());
    f->ChooseFieldColour("panStatus2");
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(f->Settings().intValue("panStatus2"), 0x25B0C1);
    offer = QColor(1, 2, 3);
    f->ChooseFieldColour("panUrlaub");
    f->btnAnwendenClick();
    EXPECT_EQ(fileValue("panUrlaub_Color"), QString::number(0x030201));
    EXPECT_EQ(DayKindColors[5], QColor(1, 2, 3));
    EXPECT_EQ(repaints, 1);
    click("btnDefaultColors");
    f->btnAnwendenClick();
    EXPECT_EQ(DayKindColors[5], ColorRef::toQColor(0xB9F840, f->palette()));
}

TEST_F(SignalAndColourPagesTest, TheFieldUnderTheMouseStandsOutRaisedAndTheOthersLieLowered)
{
    auto field = [&](const char *name) { return f->findChild<QLabel *>(QLatin1String(name)); };
    QLabel *urlaub = field("panUrlaub"), *krank = field("panKrank"), *status = field("panStatus1");
    ASSERT_TRUE(urlaub && krank && status);
    auto enter = [](QWidget *w) {
        QEvent e(QEvent::Enter);
        QCoreApplication::sendEvent(w, &e);
    };
    enter(urlaub);
    EXPECT_EQ(urlaub->frameShadow(), QFrame::Raised);
    EXPECT_EQ(krank->frameShadow(), QFrame::Sunken);
    enter(krank);
    EXPECT_EQ(urlaub->frameShadow(), QFrame::Sunken);
    EXPECT_EQ(krank->frameShadow(), QFrame::Raised);
    // A field of another page keeps its look.
    EXPECT_EQ(status->frameShadow(), QFrame::Sunken);
    enter(status);
    EXPECT_EQ(status->frameShadow(), QFrame::Raised);
    if (urlaub->parentWidget() != status->parentWidget())
        EXPECT_EQ(krank->frameShadow(), QFrame::Raised);
}

TEST_F(SignalAndColourPagesTest, TheBreakPagesShowTheCountDown)
{
    SettingsStore &s = f->Settings();
    s.setBool("cbxMikropause", true);
    auto *bar = f->findChild<QProgressBar *>("pctNaechsteMikropause");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->format(), "10:00");
    f->TickBreaks(QString(), false, pageTimeAt(8, 0));
    f->TickBreaks(QString(), false, pageTimeAt(8, 5));
    EXPECT_EQ(bar->value(), 50);
    EXPECT_EQ(bar->format(), "5:00");
    // Not while the current activity is a pause.
    f->TickBreaks(text(305), false, pageTimeAt(8, 8));
    EXPECT_EQ(bar->format(), "5:00");
}

} // namespace

namespace
{

// The rows of a sound or notice page line up: the file and text fields begin at one place,
// and the Test buttons of the file rows end at one place, whatever the length of the check
// box before them.
TEST_F(SignalAndColourPagesTest, TheFieldsAndTestButtonsOfAPageLineUp)
{
    const QList<QStringList> pages = {
        {"ProgrammStart", "Feierabend", "GehNachHause", "Erinnerung"},
        {"VolleStunde", "ViertelNach", "HalbeStunde", "ViertelVor"},
        {"AnkuendigungText", "AnkuendigungProg", "AnkuendigungDesk"},
        {"WarnungText", "WarnungProg", "WarnungDesk"},
    };
    for (const int offset : {LanguageGerman, LanguageEnglish}) {
        LanguageOffset = offset;
        f->ReloadTexts();
        for (const QStringList &rows : pages) {
            QList<int> fieldLefts, buttonRights;
            for (const QString &row : rows) {
                QWidget *field = f->findChild<QWidget *>(QStringLiteral("fnm") + row);
                const bool file = field;
                if (!field)
                    field = f->findChild<QWidget *>(QStringLiteral("edt") + row);
                QWidget *test = f->findChild<QWidget *>(QStringLiteral("btnTest") + row);
                ASSERT_TRUE(field && test) << row.toStdString();
                // The page's content, laid out at the width the window gives it.
                QWidget *content = field->parentWidget();
                while (content->parentWidget() && !content->parentWidget()->inherits("QScrollArea") &&
                       content->parentWidget()->objectName() != u"qt_scrollarea_viewport")
                    content = content->parentWidget();
                content->resize(QSize(760, content->minimumSizeHint().height()));
                content->layout()->activate();
                fieldLefts << field->mapTo(content, QPoint()).x();
                if (file)
                    buttonRights << test->mapTo(content, QPoint(test->width(), 0)).x();
            }
            for (int i = 1; i < fieldLefts.size(); ++i)
                EXPECT_EQ(fieldLefts[i], fieldLefts[0]) << rows[i].toStdString() << " / " << offset;
            for (int i = 1; i < buttonRights.size(); ++i)
                EXPECT_EQ(buttonRights[i], buttonRights[0]) << rows.join(u' ').toStdString() << " / " << offset;
        }
    }
    LanguageOffset = LanguageGerman;
}

} // namespace
