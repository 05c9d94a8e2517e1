#pragma once
// The splash window of the start-up: program name and version, the current step, and a
// short count-down after the start-up before it rolls itself up.

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include "foundation/CommandMessage.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QFrame;

class TSplashScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr int DesignWidth = 350;
    static constexpr int DesignHeight = 185;
    static constexpr int PanelColor = 8806214; // Windows colour number (0x00BBGGRR)
    static constexpr int ProgressSteps = 10;

    explicit TSplashScreen(QWidget *parent = nullptr);
    ~TSplashScreen() override;

    void ShowInfo(const QString &text);
    void SetInfoText(const QString &text);
    void ShowExitMessage(const QString &text);
    void ShowMountProgress(int textId, double elapsedDays);
    void ShowProgressBar();
    void StartCountdown() { m_countdown = true; }
    void CountdownTick();
    void ApplyFont(const QFont &font);
    void SetCaptions();

    TNotifyEvent OnClosed;

    // Read-only views for the program and its tests.
    QString infoText() const;
    bool infoVisible() const;
    bool closeButtonVisible() const;
    QString title() const;
    int progress() const;
    quint16 countdownTicks() const { return m_counter; }

    // Where a drag to (x, y) may place a window of size in a screen of area:
    // clamped so the whole window stays on the screen.
    static QPoint clampToScreen(QPoint pos, QSize size, const QRect &area);

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void rollUp();
    void fitTitle();

    QFrame *m_panel = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_info = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_button = nullptr;
    bool m_countdown = false;
    quint16 m_counter = 0;
    bool m_dragging = false;
    QPoint m_dragStart;
};

inline QPointer<TSplashScreen> SplashScreen;
