#pragma once
// The end-of-work prompt: the day's working time is used up, and the user's end-of-work
// macro runs when the count-down reaches zero, unless the user runs it at once, cancels it
// and works on, or has the prompt come back later. The unchanged-activity notice tells
// the user that the current activity has not changed for a set time.

#include <QDialog>
#include <QPointer>
#include <functional>

#include "foundation/DateTime.h"
#include "foundation/HeldKeyGuard.h"
#include "reminders/WorkEndCountDown.h"
#include "settings/OptionsWindow.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class SoundOutput;
class TMaskEdit;

class WorkEndPrompt : public QDialog
{
    Q_OBJECT
public:
    explicit WorkEndPrompt(QWidget *parent = nullptr);
    ~WorkEndPrompt() override;

    // Shows the prompt with the macro and starts the count-down of lengthText ("mm:ss").
    void StartCountDown(const QString &macroName, const QString &macroText, const QString &lengthText);
    // The clock's tick (about every 100 ms).
    void UpdateCountDown();
    void btnMakroAusfuehrenClick();
    void btnWeiterArbeitenClick();
    void btnFragenClick();
    void ApplyFont(const QFont &font);

    OptionsWindow::TRunMacroEvent OnRunMacro;
    // The program's sound output (ticks and the opening sound); null: silent.
    SoundOutput *Sound = nullptr;
    // "now"; the wall clock when unset.
    std::function<TDateTime()> Clock;
    const TWorkEndCountDown &CountDown() const { return m_count; }
    QString MacroName() const { return m_macroName; }
    // A key has been released in the window since it showed or since the last Enter that
    // acted: the next Enter acts.
    bool KeyArmed() const { return m_keys->Armed(); }

    QLabel *panTop = nullptr, *lblInfo = nullptr, *lblCountDown = nullptr;
    QPlainTextEdit *memMakro = nullptr;
    QPushButton *btnMakroAusfuehren = nullptr, *btnWeiterArbeiten = nullptr, *btnFragen = nullptr;
    TMaskEdit *edtFragen = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    TDateTime now() const;
    void fitFonts();
    TWorkEndCountDown m_count;
    QString m_macroName;
    bool m_centred = false;
    THeldKeyGuard *m_keys = nullptr;
};

inline QPointer<WorkEndPrompt> workEndPrompt;

class UnchangedDayNotice : public QDialog
{
    Q_OBJECT
public:
    explicit UnchangedDayNotice(QWidget *parent = nullptr);
    void SetText(const QString &text);
    // OK: the window closes.
    void btnOKClick();
    // Every way out (OK, Esc, the close button, the window manager) answers the reminder.
    void done(int result) override;

    QLabel *imgInfo = nullptr, *lblWarntext = nullptr;
    QPushButton *btnOK = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_centred = false;
};

inline QPointer<UnchangedDayNotice> unchangedDayNotice;

// The unchanged-activity notice with text (made when needed), raised unless the screen
// saver runs; the window manager's refusal of the focus marks it urgent.
void ShowUnchangedActivity(const QString &text, bool saverRunning);
// The condition has passed: the open notice is answered.
void ConfirmUnchangedActivity();
