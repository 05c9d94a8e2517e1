#pragma once
// The clock window's side of the remote-control language: the real effects of the commands
// on the program's windows, the activity log, speech, sound, programs and the desktop. The
// language itself lives in RemoteCommands; this class only carries its decisions out. A
// command for a window the program does not have (yet) does nothing.

#include <QObject>

#include "clock/RemoteCommands.h"

class ClockWindow;
class QWidget;

// Presses the button name of window when it is there and enabled; false when it was not.
bool PressEnabledButton(QWidget *window, const char *name);

class TClockRemote : public QObject, public remote::RemoteEffects
{
public:
    explicit TClockRemote(ClockWindow &uhr);

    remote::RemoteCommandRunner &Runner() { return m_runner; }

    void beep() override;
    bool miniTimerExists() const override;
    bool miniTimerRunning() const override;
    void miniTimerStartStop() override;
    void miniTimerMessage(const QString &text) override;
    bool miniTimerCountdown(const QString &hhmmss) override;
    void miniTimerReset() override;
    bool eightTimersExist() const override;
    void eightTimersTab(int n) override;
    void eightTimersOverview() override;
    void eightTimersSettings() override;
    void eightTimers(remote::TimerAction action, int n) override;
    void protocolPage(int n) override;
    void activitiesPage(int n) override;
    TDateTime analysisDate(remote::DatePicker picker) const override;
    void setAnalysisDate(remote::DatePicker picker, TDateTime date) override;
    void pressAnalysis(remote::AnalysisButton button) override;
    int recordActionCount() const override;
    void runRecordAction(int n) override;
    void pressRecords(remote::RecordsButton button) override;
    bool recordingOn() const override;
    QString lastActivity(int which) const override;
    QStringList activityNames() const override;
    void switchActivity(const QString &name, const QString &remark) override;
    void powerEvent(remote::PowerEvent event) override;
    bool hibernateTicked() const override;
    void minimize() override;
    void restoreFromTray() override;
    bool clockVisible() const override;
    void presentation() override;
    bool presentationMode() const override;
    void openWindow(remote::Window w) override;
    void closeWindow(remote::Window w) override;
    void closeApplication() override;
    void showApplication() override;
    void bringToFront() override;
    void selectDisplayMode(int mode) override;
    bool workDayRunning() const override;
    void setWorkEnded(bool ended) override;
    void speechClear() override;
    void speechStop() override;
    void speechButton(remote::SpeechButton button) override;
    void speakText(const QString &text, const QString &voice) override;
    void speakFile(const QString &file, const QString &voice) override;
    QString macroText(const QString &name) const override;
    void runMacro(const QString &name, const QString &text) override;
    void typeTextBlock(const QString &name) override;
    bool starterEntry(const QString &name, QString &program, QString &parameters) const override;
    bool optionsExist() const override;
    void optionsCategory(int index) override;
    void optionsSubPage(int index) override;
    void optionsReload() override;
    void volumesReevaluate() override {}
    void volume(bool mount, bool data) override;
    void backupNow() override;
    void updateNow() override;
    void pressUpdate(remote::UpdateButton button) override;
    void downloadPage(int site) override;
    void startProgram(const QString &file, const QStringList &arguments, const QString &dir) override;
    void playWave(const QString &file, int priority) override;
    void startClient() override;
    void screenSaverOn() override;
    void monitorOff() override;
    void lockWorkstation() override;

private:
    ClockWindow &m_uhr;
    remote::RemoteCommandRunner m_runner;
};
