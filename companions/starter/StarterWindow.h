#pragma once
// The starter after a resume: a small window that stays on top while the computer sleeps
// and starts tymclock from its own folder when the computer wakes up and the automatic
// restart is ticked (tymclock starts it with "AUTOSTART" before it ends for a sleep). Start
// does the same at once, Cancel ends it. A tymclock that is missing or does not start is
// reported, and the starter stays open, so that the user is not left without the clock.
// The clock is started with the "/U=" and "/I=" parameters the starter got from it.
//
// Test hook (builds with the tests): TYM_TEST_EVENT_LOG gets "starter-listening" once the
// starter listens for the system's sleep and wake-up.

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QDBusConnection;
class QLabel;
class QPushButton;
class TAboutBoxDlg;
namespace platform
{
class PowerWatcher;
}

class StarterWindow : public QWidget
{
    Q_OBJECT
public:
    // exeDir: the folder the starter and tymclock live in.
    StarterWindow(const QString &exeDir, const QStringList &parameters, const QDBusConnection &systemBus,
                  QWidget *parent = nullptr);
    ~StarterWindow() override;

    void ReadLanguage();
    void ApplyTexts();
    void btnStartClick();
    void btnInfoClick();
    // The system goes to sleep (true) or wakes up (false).
    void PrepareForSleep(bool starting);
    // Whether the starter hears the system's sleep and wake-up.
    bool Listening() const { return m_listening; }

    QLabel *lblInfo;
    QCheckBox *cbxAutostart;
    QPushButton *btnStart, *btnCancel, *btnInfo;

private:
    QString m_exeDir;
    QStringList m_placeParameters; // "/U=", "/I=" of the starter's command line, absolute
    QString m_versionText;
    bool m_listening = false;
    platform::PowerWatcher *m_power;
    QPointer<TAboutBoxDlg> m_about;
};
