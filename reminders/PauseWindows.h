#pragma once
// The pause notice and the end-of-work prompt in their plain form: the pause notice shows
// the pause's message, how long the pause has run and how long is left, with the buttons
// "Überspringen" and "Aufschieben"; the end-of-work prompt counts down the wait time and
// then runs the end-of-work macro, unless the user cancels it or runs it at once.

#include <QDialog>
#include <QPointer>
#include <functional>

#include "settings/BreakReminders.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

class TfrmPause : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPause(QWidget *parent = nullptr);
    void SetNotice(int titleId, const QString &message, const QString &barCaption, const QString &remaining);
    void SetProgress(int percent, const QString &barCaption, const QString &remaining);
    int TitleId() const { return m_titleId; }

    std::function<void()> OnSkip, OnPostpone;
    QLabel *lblHinweistext = nullptr;
    QProgressBar *pctPausendauer = nullptr, *pctRestpause = nullptr;
    QPushButton *btnUeberspringen = nullptr, *btnAufschieben = nullptr;

private:
    int m_titleId = 0;
};

// The break reminders' view of the pause notice: one TfrmPause at a time, made on demand
// and gone when it closes.
class PauseNoticeWindow : public PauseNotice
{
public:
    bool exists() const override { return !m_window.isNull(); }
    int titleId() const override { return m_window ? m_window->TitleId() : 0; }
    void close() override;
    void setNotice(int titleId, const QString &message, const QString &barCaption, const QString &remaining,
                   std::function<void()> skip, std::function<void()> postpone) override;
    void setProgress(int percent, const QString &barCaption, const QString &remaining) override;
    void showInFront(bool flash) override;
    void hide() override;
    TfrmPause *window() const { return m_window; }

private:
    QPointer<TfrmPause> m_window;
};

class TfrmArbeitsende : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmArbeitsende(QWidget *parent = nullptr);
    // Shows the prompt with caption and counts waitTime ("mm:ss"; 2:30 when unreadable)
    // down; at zero runs the macro through OnRunMacro.
    void StartCountDown(const QString &caption, const QString &macroText, const QString &waitTime);
    // The per-second tick.
    void UpdateCountDown();
    int SecondsLeft() const { return m_left; }

    std::function<void(const QString &caption, const QString &macroText)> OnRunMacro;
    QLabel *lblMakro = nullptr, *lblCountDown = nullptr;
    QPushButton *btnJetzt = nullptr, *btnAbbrechen = nullptr;

private:
    void runMacro();
    void showLeft();
    QString m_caption, m_macro;
    int m_left = 0;
    QTimer *m_timer;
};

inline QPointer<TfrmArbeitsende> frmArbeitsende;
