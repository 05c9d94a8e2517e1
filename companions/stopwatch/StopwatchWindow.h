#pragma once
// The stopwatch window: hours, minutes, seconds and tenths on dot-matrix cells. Stop shows a
// split time while the clock underneath keeps running from the same start point; Start
// continues the display, Reset arms a fresh start. Several stopwatches run side by side,
// each with its id's position, colours and stay-on-top choice in the settings file; the
// language is asked at the first start and kept for all of them.

#include <QPointer>
#include <QWidget>
#include <functional>

#include "companions/stopwatch/StopwatchLogic.h"

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;
class TAboutBoxDlg;
class TMatrix;

class StopwatchWindow : public QWidget
{
    Q_OBJECT
public:
    // settingsFile: the stopwatch's ini file; clock: the monotonic milliseconds it measures
    // with (tests pass their own); uptimeMs: how long the system has been up (for /SYSTEM).
    StopwatchWindow(const StopwatchOptions &options, const QString &settingsFile,
                    StopwatchClock::Source clock = MonotonicMs, std::function<qint64()> uptimeMs = {},
                    QWidget *parent = nullptr);
    ~StopwatchWindow() override;

    void btnStartClick();
    void btnRstClick();
    void timTimer();
    void StayonTopClick();
    void HintergrundFarbeClick();
    void VordergrundFarbeClick();
    void mnuSpracheClick(int language);
    void mnuInfoClick();
    void ApplyTexts();
    bool SaveLanguage();

    // What the display shows now, as "hh:nn:ss,t" (the second colon blank while it blinks off).
    QString DisplayedText() const;
    int Language() const { return m_language; }
    const StopwatchClock &Clock() const { return m_clock; }

    // The colour dialog (tests answer it themselves).
    std::function<QColor(const QColor &initial)> ChooseColor;

    QPushButton *btnStart, *btnRst, *btnExit;
    QTimer *tim;
    QMenu *popup;
    QAction *StayonTop, *HintergrundFarbe, *VordergrundFarbe, *mnuDeutsch, *mnuEnglish, *mnuInfo;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void AskLanguageOnce();
    void ShowElapsed();
    void SetColors(const QColor &back, const QColor &fore);
    void SetStayOnTop(bool on);
    bool SaveSettings();
    // Whether the settings file may be read and replaced: missing, or a regular file of a
    // sane size. Anything else is set aside (or, when it cannot be, left alone and never
    // written) and told once.
    bool SettingsUsable();
    void ReportWriteFailure(const QString &error);

    StopwatchOptions m_options;
    QString m_settingsFile;
    StopwatchClock m_clock;
    QString m_versionText;
    int m_language = -1;
    bool m_asked = false;
    bool m_writeFailureShown = false;
    bool m_settingsBlocked = false;
    QList<TMatrix *> m_cells; // hours, colon, minutes, colon, seconds, tenths: all nine
    TMatrix *mtxStundenZehner, *mtxStundenEiner, *mtxDoppelpunkt1, *mtxMinutenZehner, *mtxMinutenEiner,
        *mtxDoppelpunkt2, *mtxSekundenZehner, *mtxSekundenEiner, *mtxHuntertstel;
    QWidget *panZeit;
    QPointer<TAboutBoxDlg> m_about;
};

// The language dialog of the first start: OK with German chosen gives 0, every other way
// out English (10000).
class StopwatchLanguageDialog;
int AskStopwatchLanguage(QWidget *over);
