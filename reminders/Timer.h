#pragma once
// The mini-timer's control panel MiniTimerWindow and its expiry message RepeatTimerDialog.
//
// The running count-down belongs to the clock window (MiniTimerEnd): the panel starts and
// stops it and reports both through OnSendCommand ("TIMER_RUN"); the clock counts it down
// each second (MiniTimerEverySecond below) and may close the panel meanwhile.

#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "foundation/CommandMessage.h"
#include "foundation/DateTime.h"

class QComboBox;
class QLabel;
class QMovie;
class QPushButton;
class TMaskEdit;

class MiniTimerWindow : public QWidget
{
    Q_OBJECT
public:
    explicit MiniTimerWindow(QWidget *parent = nullptr);
    ~MiniTimerWindow() override;

    void btnStartStopClick();
    void btnResetClick();
    void ShowRunning();
    void ShowStopped();
    bool Running() const;
    void ApplyFont(const QFont &font);

    // The remote commands "MINI-TIMER=" (TEXT:, TIME()).
    void SetMessageText(const QString &text);
    void SetCountDown(const QString &text);

    TCommandEvent OnSendCommand;
    // "now" of a start; the wall clock in the program, a fixed time in tests.
    std::function<TDateTime()> Clock;
    // The desktop's beep for a count-down that cannot be read.
    std::function<void()> Beep;

    TMaskEdit *edtCountDown = nullptr;
    TMaskEdit *edtTimer = nullptr;
    QComboBox *cbbMeldung = nullptr;
    QPushButton *btnStartStop = nullptr, *btnReset = nullptr, *btnClose = nullptr;
    QLabel *aniRun = nullptr;
    QLabel *lblCountDown = nullptr, *lblMeldung = nullptr;
    QMovie *hourglass = nullptr;
    bool AutoComplete = true;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void cbbMeldungChange(const QString &typed);
    void send(TDateTime end, const QString &message);
    void saveStored();
};

class RepeatTimerDialog : public QDialog
{
    Q_OBJECT
public:
    explicit RepeatTimerDialog(QWidget *parent = nullptr);
    ~RepeatTimerDialog() override;

    void SetMessage(const QString &message);
    void btnTimerClick();
    void ApplyFont(const QFont &font);

    TCommandEvent OnSendCommand;
    QLabel *lblWarntext = nullptr;
    QLabel *imgInfo = nullptr;
    QPushButton *btnTimer = nullptr, *btnClose = nullptr;

protected:
    void showEvent(QShowEvent *e) override;

private:
    bool m_shown = false;
};

inline QPointer<MiniTimerWindow> miniTimerWindow;
inline QPointer<RepeatTimerDialog> repeatTimerDialog;

// The mini-timer's panel, made when it does not exist, with the clock's command handler;
// put into its running state while a count-down runs. The caller shows it.
MiniTimerWindow *OpenMiniTimer(const TCommandEvent &commands);

// One second of the clock window while a count-down runs: the panel shows the time left
// and an open expiry message closes; at the end the panel goes back to its reset value
// and the message appears, in RepeatTimerDialog (notices as a window) or as a reminder of kind
// 12. True when the count-down ended (the clock sets MiniTimerEnd to 0).
struct MiniTimerExpiry {
    bool asWindow = false;                                   // the option rbtnMeldefenster
    TCommandEvent commands;                                  // the clock's handler, for RepeatTimerDialog
    std::function<void(const QString &message)> addReminder; // kind 12, brought to the front
};
bool MiniTimerEverySecond(TDateTime end, TDateTime now, bool splashShowing, const QString &lastMessage,
                          const MiniTimerExpiry &expiry);
