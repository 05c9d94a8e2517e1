#pragma once
// The notice window: a small stay-on-top dialog with a picture, a message, an OK button
// and, for notices the user may switch off, the box "Diese Meldung zukünftig nicht mehr
// anzeigen". Closed with the box ticked, it reports the notice's id upwards
// ("MELDER_CLOSED", the time, the id), and the clock window switches that notice off.

#include <QDateTime>
#include <QDialog>
#include <QPointer>

#include "foundation/CommandMessage.h"

class QCheckBox;
class QLabel;
class QPushButton;

// Notice pictures: 0 closing time, 1 question, 2 information, 3 warning, 4 error, 5 stop,
// 6 done.
inline constexpr int NoticePictureKinds = 7;

class NoticeDialog : public QDialog
{
    Q_OBJECT
public:
    explicit NoticeDialog(QWidget *parent = nullptr);
    ~NoticeDialog() override;

    // The caption is text id (which is also the window's id in the window selector).
    void SetCaptionId(int id);
    // Fills the window. A notice id above 0 shows the switch-off box; 0 hides it. A picture
    // kind outside 0..6 keeps the picture.
    void SetNotice(int captionId, const QString &text, int pictureKind, int noticeId);
    // Brings the notice up where the desktop allows it (nothing in presentation mode); where
    // the window manager refuses the focus it marks the window urgent.
    void ShowInFront();
    void ApplyFont(const QFont &font);

    int NoticeId() const { return m_noticeId; }
    int PictureKind() const { return m_pictureKind; }
    TCommandEvent OnSendCommand;
    // "now" of the closing report; the clock in the program, a fixed time in tests.
    std::function<QDateTime()> Clock;

    QLabel *imgAnzeige = nullptr;
    QLabel *lblWarntext = nullptr;
    QWidget *panAbschaltung = nullptr;
    QCheckBox *cbxAbschalten = nullptr;
    QPushButton *btnOK = nullptr;

    // Every way out (OK, Esc, the close button, the window manager) ends here.
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void closing();
    int m_noticeId = 0;
    int m_pictureKind = -1;
    int m_showStage = 0;
};

inline QPointer<NoticeDialog> noticeDialog;

// Shows w when hidden, restores it when minimized, raises and activates it; where the
// window manager keeps the focus elsewhere the window is marked urgent (its caption
// flashes).
void BringWindowToFront(QWidget *w);
