#pragma once
// The pause notice: a micro pause or a rest pause is due. It shows a note, a bar of the
// pause time passed and a bar of the pause time left, and lets the user postpone or skip
// the pause. It has no clock of its own: the break reminders create it when a pause
// begins, feed it each second and close it when the pause is over.
//
// Closed with "Diese Meldung zukünftig nicht mehr anzeigen" ticked, that kind of pause is
// announced by a tray balloon from then on. Its position is kept only when the user asks
// for it ("Fensterposition speichern"); otherwise it opens centred.

#include <QDialog>
#include <QPointer>
#include <functional>

#include "foundation/CommandMessage.h"
#include "foundation/DateTime.h"
#include "settings/BreakReminders.h"

class QCheckBox;
class QLabel;
class QPushButton;
class TPERCENT;
class TFormStorage;
class TSelectorEntry;

class PauseNoticeDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PauseNoticeDialog(QWidget *parent = nullptr);
    ~PauseNoticeDialog() override;

    // Caption id 1490 (micro pause) or 1492 (rest pause), the note, the pause left and the
    // caption of the bar of the pause passed.
    void SetNotice(int captionId, const QString &note, qint64 remainingMs, const QString &barText);
    void SetCaptionId(int captionId);
    // percent 0..100 of the pause passed with its caption; the pause left as "n:ss".
    void SetProgress(int percent, const QString &caption, qint64 remainingMs);
    int CaptionId() const;

    TCommandEvent OnSendCommand;
    // The options the buttons and the closing change; null: the buttons only close.
    PauseOptions *Options = nullptr;
    // "now" of the closing report.
    std::function<TDateTime()> Clock;

    QLabel *lblHinweistext = nullptr;
    TPERCENT *pctPausendauer = nullptr, *pctRestpause = nullptr;
    QWidget *panAbschaltung = nullptr;
    QCheckBox *cbxAbschalten = nullptr, *cbxFensterPosition = nullptr;
    QPushButton *btnRetry = nullptr, *btnAbort = nullptr;

    // Every way out (the buttons, Esc, the close button, the window manager) ends here.
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Esc skips the pause, as the Skip button does.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void ButtonClick(bool postpone);
    void closing();
    TFormStorage *m_storage;
    TSelectorEntry *m_selector;
    bool m_placed = false;
};

inline QPointer<PauseNoticeDialog> pauseNoticeDialog;

// The break reminders' view of the pause notice: pauseNoticeDialog, made on demand and gone when it
// closes; it gets the options and their command callback.
class PauseNoticeWindow : public PauseNotice
{
public:
    PauseNoticeWindow(PauseOptions *options, TCommandEvent onSendCommand)
        : m_options(options), m_onSendCommand(std::move(onSendCommand))
    {
    }
    bool exists() const override { return !pauseNoticeDialog.isNull(); }
    int titleId() const override;
    void close() override;
    void setNotice(int titleId, const QString &message, qint64 remainingMs,
                   const QString &barCaption) override;
    void setProgress(int percent, const QString &barCaption, qint64 remainingMs) override;
    void showInFront(bool flash) override;
    void hide() override;

private:
    PauseOptions *m_options;
    TCommandEvent m_onSendCommand;
};
