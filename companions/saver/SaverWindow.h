#pragma once
// The screen saver's window: black over every screen, with either a large dot-matrix clock
// and the date, or the running day's values of tymclock (time, time left or overtime, hours
// worked, closing time, timer). The shown block wanders slowly from edge to edge.
//
// The saver tells the main program over the link that it runs ("Bildschirmschoner aktiv"),
// and the main program sends it its times record once a second; three seconds without a
// record bring the matrix clock back. While it shows on its own (not inside a host's
// window) it holds the keyboard and the pointer, hides the pointer, and ends at a key, a
// click, or a pointer moved more than five pixels; every way out gives back the grabs and
// the pointer.
//
// Test hook (builds with the tests): TYM_TEST_EVENT_LOG gets "saver-shown" and
// "saver-hidden", "saver-panel" with "values" or "matrix" whenever the shown panel changes,
// "saver-values" with the value of the time-left row of each record shown, and
// "saver-layout" with the shown block's size and the window's ("388x180 in 1024x768")
// whenever the blocks are laid out.

#include <QDateTime>
#include <QFont>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

#include "companions/saver/SaverLogic.h"
#include "companions/saver/SaverSettingsDialog.h"
#include "platform/ScreenSaverState.h"

class QLabel;
class QThread;
class QTimer;
class TMatrix;
namespace tymlink
{
class LinkServer;
}

class SaverWindow : public QWidget
{
    Q_OBJECT
public:
    enum class Host {
        Own,     // a window of its own over the whole virtual screen, input grabbed
        Foreign, // inside a host's window: the host ends the show
    };
    SaverWindow(SaverSettingsDialog *cfg, Host host = Host::Own, QWidget *parent = nullptr);
    ~SaverWindow() override;

    // Listens for the main program's times records; false when another saver listens. The
    // window listens while it shows (a resident saver waiting for its time-out leaves the
    // records to a saver that shows) and, while another one holds them, tries again each
    // second.
    bool ListenForValues();
    // Handles a times record as it arrived from the link.
    void HandleValuesMessage(const QByteArray &record);
    // One 100-ms step (the timer runs it).
    void TimerStep();
    // Inside a host's window (Host::Foreign): takes the host's size now, and again whenever
    // it changes (looked at once a second); a host that is gone ends the show (hostGone).
    void FollowHost(quintptr window);
    // The factor the shown blocks are drawn at: 1, or less where the window is too small
    // for them (a small host's window), so that nothing of them is cut.
    double Scale() const { return m_scale; }

    // The clock the saver reads (tests pass their own).
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };
    // How a state reaches the main program (tests record them).
    std::function<void(SaverState)> SendSaverState;

    bool ValuesShown() const;
    bool MatrixShown() const;
    QWidget *CurrentPanel() const { return m_current; }
    const SaverTicks &Ticks() const { return m_ticks; }
    QString ValueText(SaverRow row) const;
    QString CaptionText(SaverRow row) const;
    QColor ValueColor() const { return m_valueColor; }
    // The matrix clock's characters: "hh:nn:ss dd.mm.yyyy".
    QString MatrixText() const;
    int ValuesPanelHeight() const;

    QWidget *panMainScreen, *panMatrixUhr, *panKVXUhr;
    std::array<QWidget *, SaverRowCount> rowPanels;
    QTimer *timAktuallisieren;

signals:
    // The show ended (input, close, or the program's end).
    void hidden();
    // The host's window (Host::Foreign) no longer exists.
    void hostGone();

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void setCurrent(QWidget *panel);
    void layOut();
    void applyScale(double scale);
    void releaseInput();

    SaverSettingsDialog *m_cfg;
    Host m_host;
    quintptr m_hostWindow = 0;
    SaverSettings m_settings;
    SaverTicks m_ticks;
    SaverWander m_wander;
    QString m_lastTime, m_lastDate;
    QPoint m_startCursor;
    bool m_showing = false;
    bool m_grabbed = false;
    QWidget *m_current = nullptr;
    QColor m_valueColor;
    std::array<TMatrix *, 8> m_timeCells{};
    std::array<TMatrix *, 10> m_dateCells{};
    std::array<QLabel *, SaverRowCount> m_captions{};
    std::array<QLabel *, SaverRowCount> m_values{};
    double m_scale = 1.0;
    // The blocks' pieces as they were made, at the factor 1.
    struct Designed {
        QWidget *widget = nullptr;
        QRect geometry;
        QFont font;
        int dotWidth = 0, border = 0; // of a matrix cell
    };
    std::vector<Designed> m_designed;
    platform::SuiteSaverMark m_shownMark; // held while the saver shows by itself
    tymlink::LinkServer *m_server = nullptr;
    QThread *m_sendThread = nullptr;
    QObject *m_sender = nullptr; // lives on m_sendThread
};
