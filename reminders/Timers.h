#pragma once
// EightTimersWindow, the eight timers: an overview of all eight with their LEDs, start and reset
// buttons, and a settings page per timer. The window has no clock of its own: the clock
// window calls TickAllTimers every 200 ms while the window exists, and the window only
// hides on close while a timer is in use, so a hidden timer still ends with its sound and
// reminder. The rules live in EightTimers; this window copies its controls into the slots
// and shows the slots again.

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>

#include "foundation/CommandMessage.h"
#include "reminders/EightTimers.h"

class QCheckBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QRadioButton;
class SoundOutput;
class TFormStorage;
class TMaskEdit;
class TRadioGroup;

class EightTimersWindow : public QWidget
{
    Q_OBJECT
public:
    explicit EightTimersWindow(QWidget *parent = nullptr);
    ~EightTimersWindow() override;

    // What the clock lends: "now" (the wall clock when unset), the program's sound output,
    // and the reminder module's entry for a kind-20 reminder (it makes the module when
    // missing and brings it up unless in presentation mode).
    std::function<TDateTime()> Clock;
    std::function<SoundOutput *()> Sound;
    std::function<void(const TimerReminder &reminder)> AddReminder;
    TCommandEvent OnSendCommand;

    void StartTimer(int n);
    void StopTimer(int n);
    void ResetTimer(int n);
    void ResetAllTimers();
    void btnAlleStartenClick();
    void btnAlleStoppenClick();
    void btnStartStopTimerClick(int n);
    void btnStartStopClick();
    void btnResetTimerClick(int n);
    void btnResetClick();
    void ShowTimerSettings(int n);
    void btnEinstellungenClick();
    void btnUebersichtClick();
    void btnTestSoundClick(int n);
    bool SettingsShowing() const;
    int ActivePage() const; // 1..8

    // Closes the window, also a hidden one: its settings are saved, and it is freed at the
    // program's end or when no timer is in use (else it stays hidden).
    void CloseWindow();

    void TickAllTimers();
    void UpdateTimer(int n);
    void ReloadTexts();
    void ApplyFont(const QFont &font);

    bool AnyTimerInUse() const { return m_anyInUse; }
    bool Ticking() const { return m_ticking; }
    const TTimerSlot &Slot(int n) const { return m_slots[size_t(n - 1)]; }

    struct Controls {
        QLineEdit *edtName = nullptr;
        TRadioGroup *grpTimer = nullptr;
        QRadioButton *rbtnWert = nullptr, *rbtnDatum = nullptr;
        QSpinBox *edtJahre = nullptr, *edtMonate = nullptr, *edtTage = nullptr, *edtStunden = nullptr,
                 *edtMinuten = nullptr, *edtSekunden = nullptr;
        QDateEdit *dtpDatum = nullptr;
        TMaskEdit *edtUhrzeit = nullptr;
        QCheckBox *cbxJetzt = nullptr;
        QCheckBox *cbxMeldung = nullptr;
        QLineEdit *edtMeldung = nullptr;
        QCheckBox *cbxSound = nullptr;
        QLineEdit *fnmSound = nullptr;
        QPushButton *btnSoundFile = nullptr, *btnTestSound = nullptr;
        QLineEdit *Reset = nullptr; // the snapshot, kept in the settings file
        // overview row and LED of the settings panel
        QFrame *panLedTimer = nullptr, *panTimer = nullptr;
        QLabel *panNameTimer = nullptr, *panTypTimer = nullptr, *panJMTTimer = nullptr,
               *panSMSTimer = nullptr;
        QPushButton *btnStartStopTimer = nullptr, *btnResetTimer = nullptr;
    };
    const Controls &C(int n) const { return m_c[size_t(n - 1)]; }

    QWidget *panUebersicht = nullptr, *panEinstellung = nullptr;
    QTabWidget *pcntEinstellung = nullptr;
    QPushButton *btnAlleStarten = nullptr, *btnAlleStoppen = nullptr, *btnEinstellungen = nullptr,
                *btnClose2 = nullptr;
    QPushButton *btnStartStop = nullptr, *btnReset = nullptr, *btnUebersicht = nullptr, *btnClose1 = nullptr;

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    QWidget *buildPage(int n);
    QWidget *buildOverview();
    TDateTime now() const;
    // Controls -> slot, slot -> controls.
    void readControls(int n);
    void showSlot(int n);
    void applyEnabling(int n);
    void updateLed(int n);
    void pcntEinstellungChange();
    void playTimerSound(int n, bool test);
    void raiseTimerReminder(int n);
    void valuesChanged(int n);
    void timeTextChanged(int n);

    std::array<TTimerSlot, EightTimerCount> m_slots;
    std::array<Controls, EightTimerCount> m_c;
    TFormStorage *m_storage = nullptr;
    bool m_anyInUse = false;
    bool m_ticking = false;
};

inline QPointer<EightTimersWindow> eightTimersWindow;

// The window, made when it does not exist (its stored settings restored); the caller shows
// it. The clock's commands are handed on with each reminder.
EightTimersWindow *OpenEightTimers(const TCommandEvent &commands);
