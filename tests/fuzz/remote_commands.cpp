// The remote-control language from any command line a later start hands over (commands
// separated by TABs) and any macro text: every command runs against effects that check
// what the interpreter asks of them, and no command may escape with an error.
// Input: the commands, then NUL, then a macro text for MACRO=.

#include "FuzzSupport.h"
#include "clock/RemoteCommands.h"
#include "foundation/Calendar.h"

namespace
{

using namespace remote;

// A whole day number, so its time part is midnight. Being fixed, it keeps a replayed input from
// depending on the day of the run.
const TDateTime Today = 45402; // 20.04.2024

// Stands in for the clock: actions do nothing, questions get fixed answers, and the checks hold
// the interpreter to the argument ranges. Because no action changes an answer, a command meets the
// same state wherever it stands in the queue.
class CheckingEffects : public RemoteEffects
{
public:
    // Handed out by macroText() whatever name is asked for, so a macro text that runs a macro by
    // name is given itself again.
    QString macro;
    // Both the count reported by recordActionCount() and the upper limit in runRecordAction(); the
    // two must agree, or a number the interpreter rightly accepts would fail the check.
    int actions = 3;
    void beep() override {}
    bool miniTimerExists() const override { return true; }
    bool miniTimerRunning() const override { return false; }
    void miniTimerStartStop() override {}
    void miniTimerMessage(const QString &t) override { FUZZ_CHECK(t.size() <= 50); }
    bool miniTimerCountdown(const QString &t) override
    {
        // The length is tested first, so a shorter text fails the check before t[2] or t[5] is
        // reached. "00:05:00" passes with eight characters and colons at 2 and 5; the digits
        // themselves are not looked at.
        FUZZ_CHECK(t.size() == 8 && t[2] == u':' && t[5] == u':');
        return true;
    }
    void miniTimerReset() override {}
    bool eightTimersExist() const override { return true; }
    void eightTimersTab(int n) override { FUZZ_CHECK(n >= 1 && n <= 8); }
    void eightTimersOverview() override {}
    void eightTimersSettings() override {}
    // Zero is accepted here, unlike in eightTimersTab(), where the numbers start at 1.
    void eightTimers(TimerAction, int n) override { FUZZ_CHECK(n >= 0 && n <= 8); }
    void protocolPage(int n) override { FUZZ_CHECK(n >= 1 && n <= 7); }
    void activitiesPage(int n) override { FUZZ_CHECK(n >= 1 && n <= 5); }
    // Three days before Today, 45399, so a result worked out from the picker's date differs from
    // one worked out from the current day.
    TDateTime analysisDate(DatePicker) const override { return Today - 3; }
    void setAnalysisDate(DatePicker, TDateTime d) override
    {
        FUZZ_CHECK(d >= AddYears(-101, Today) && d <= AddYears(101, Today));
    }
    void pressAnalysis(AnalysisButton) override {}
    int recordActionCount() const override { return actions; }
    void runRecordAction(int n) override { FUZZ_CHECK(n >= 1 && n <= actions); }
    void pressRecords(RecordsButton) override {}
    bool recordingOn() const override { return true; }
    QString lastActivity(int which) const override
    {
        FUZZ_CHECK(which == 1 || which == 2);
        return QStringLiteral("Last");
    }
    QStringList activityNames() const override { return {"A", "B"}; }
    void switchActivity(const QString &name, const QString &remark) override
    {
        FUZZ_CHECK(name.size() <= 32 && remark.size() <= 120);
    }
    void powerEvent(PowerEvent) override {}
    bool hibernateTicked() const override { return false; }
    void minimize() override {}
    void restoreFromTray() override {}
    bool clockVisible() const override { return true; }
    void presentation() override {}
    bool presentationMode() const override { return false; }
    // The value is compared as a number because an enum can hold one that names no window;
    // WindowCount itself is already out of range.
    void openWindow(Window w) override { FUZZ_CHECK(int(w) >= 0 && int(w) < WindowCount); }
    void closeWindow(Window w) override { FUZZ_CHECK(int(w) >= 0 && int(w) < WindowCount); }
    void closeApplication() override {}
    void showApplication() override {}
    void bringToFront() override {}
    void selectDisplayMode(int mode) override { FUZZ_CHECK(mode >= 0 && mode <= 8); }
    bool workDayRunning() const override { return true; }
    void setWorkEnded(bool) override {}
    void speechClear() override {}
    void speechStop() override {}
    void speechButton(SpeechButton) override {}
    void speakText(const QString &, const QString &voice) override
    {
        // An empty voice passes too, for a command that names none.
        FUZZ_CHECK(voice.isEmpty() || voice == "de" || voice == "en");
    }
    void speakFile(const QString &, const QString &) override {}
    QString macroText(const QString &) const override { return macro; }
    void runMacro(const QString &, const QString &) override {}
    void typeTextBlock(const QString &) override {}
    // With false returned, the output strings stay as the caller passed them.
    bool starterEntry(const QString &, QString &, QString &) const override { return false; }
    bool optionsExist() const override { return true; }
    void optionsCategory(int) override {}
    void optionsSubPage(int) override {}
    void optionsReload() override {}
    void volumesReevaluate() override {}
    void volume(bool, bool) override {}
    void backupNow() override {}
    void updateNow() override {}
    void pressUpdate(UpdateButton) override {}
    void downloadPage(int site) override { FUZZ_CHECK(site >= 1 && site <= 4); }
    void startProgram(const QString &file, const QStringList &, const QString &) override
    {
        FUZZ_CHECK(file.size() <= 512);
    }
    void playWave(const QString &, int) override {}
    void startClient() override {}
    void screenSaverOn() override {}
    void monitorOff() override {}
    void lockWorkstation() override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::init();
    const QList<QString> in = fuzz::parts(data, size, 2);
    CheckingEffects fx;
    fx.macro = in[1];
    RemoteInterpreter interpreter(fx);
    // Empty pieces are kept: "A", two TABs and "B" queue three commands, the middle one empty, and
    // an empty input still queues one.
    interpreter.append(in[0].split(u'\t'));
    // A macro may queue itself again: the number of steps is bounded, not the queue.
    for (int steps = 0; steps < 200; ++steps) {
        // The returned wait is checked but not slept through, so the next step follows at once
        // with the same Today. Zero carries on; a negative value ends the loop.
        const int wait = interpreter.runNext(Today);
        FUZZ_CHECK(wait >= -1 && wait <= 86400000);
        if (wait < 0)
            break;
    }
    TDateTime d = 0;
    // Here the whole first part, TABs included, is tried as one date expression. The range is
    // checked only when it reads as a date, and matches the one in setAnalysisDate().
    if (DateFromExpression(in[0].toUpper(), Today, Today, d))
        FUZZ_CHECK(d >= AddYears(-101, Today) && d <= AddYears(101, Today));
    // The results of these two calls are dropped: they need only return without failing. The
    // command text doubles as the variables for the macro.
    MiniTimerTimeText(in[0]);
    MacroCommandsWithVariables(in[1], in[0]);
    return 0;
}
