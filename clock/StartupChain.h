#pragma once
// The start-up chain of tymclock: creates the long-lived windows one after another,
// waits after each until it reports itself ready, plugs the clock window's handlers into
// the others' callback slots, and stops with a numbered exit message as soon as the
// program is asked to end.

#include <QString>
#include <functional>

class StartupChain
{
public:
    // The points after which the chain tests the end flags; each is followed by the test
    // whose failure gives exit message number (checkpoint + 1).
    enum Checkpoint {
        ClockCreated,    // -> "Exit #1"
        ClockReady,      // -> "Exit #2"
        IconsCreated,    // -> "Exit #3"
        SwitcherReady,   // -> "Exit #4"
        OptionsReady,    // -> "Exit #5"
        ProtocolReady,   // -> "Exit #6"
        ActivitiesReady, // -> "Exit #7"
    };

    // Called at each checkpoint, before the end flags are tested (tests stop the chain here).
    std::function<void(Checkpoint)> onCheckpoint;
    // The wait step between ready tests; processes events for ms milliseconds.
    std::function<void(int ms)> delay;

    StartupChain();

    // Runs the chain. Returns 0 when every window was created, else the number of the
    // exit message shown.
    int run();

    static QString exitText(int number);

private:
    bool stopRequested() const;
    bool stopAt(Checkpoint c);
    void waitUntil(const std::function<bool()> &ready);
    void info(const QString &text);
    void exitWith(int number);
};

// Destroys every window the chain created and clears their globals (program end, tests).
void DestroyStartupWindows();
