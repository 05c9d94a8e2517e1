#include "reminders/NoticeDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/HeldKeyGuard.h"
#include "foundation/ProgramState.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "foundation/WindowFrame.h"
#include "reminders/NoticeWindows.h"
#include "tools/Switcher.h"
#include "tools/ThreadSendKeys.h"

namespace
{
constexpr int DesignWidth = 300, DesignHeight = 140;

QPixmap noticePicture(const QWidget *w, int kind)
{
    static const QStyle::StandardPixmap icons[NoticePictureKinds] = {
        QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxQuestion, QStyle::SP_MessageBoxInformation,
        QStyle::SP_MessageBoxWarning,     QStyle::SP_MessageBoxCritical, QStyle::SP_BrowserStop,
        QStyle::SP_DialogApplyButton};
    return w->style()->standardIcon(icons[kind], nullptr, w).pixmap(32, 32);
}
} // namespace

void BringWindowToFront(QWidget *w)
{
    if (!w)
        return;
    // While a text is typed out into another window, nothing of ours takes the focus from
    // it: the rest of a text block or a password would land here. The window comes up
    // once the typing is over.
    if (TThreadSendKeys::AnyRunning()) {
        if (!w->property("tymFrontPending").toBool()) {
            w->setProperty("tymFrontPending", true);
            TThreadSendKeys::WhenNoneRuns(w, [w] {
                w->setProperty("tymFrontPending", false);
                BringWindowToFront(w);
            });
        }
        return;
    }
    if (w->isHidden())
        w->show();
    if (w->isMinimized())
        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    w->raise();
    w->activateWindow();
    // The window manager decides about the focus; where it refuses, the urgency hint still
    // tells the user.
    if (!w->isActiveWindow())
        QApplication::alert(w, 0);
}

NoticeDialog::NoticeDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMeldung"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    setTag(this, 1416);
    // Centred on the screen at its first show: the window places itself.
    new TWindowFrame(this, QString(), QSize(DesignWidth, DesignHeight), TWindowFrame::Placement::ByWindow);

    auto *main = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    imgAnzeige = new QLabel(this);
    imgAnzeige->setObjectName(QStringLiteral("imgAnzeige"));
    imgAnzeige->setAlignment(Qt::AlignCenter);
    imgAnzeige->setFixedWidth(48);
    lblWarntext = new QLabel(this);
    lblWarntext->setObjectName(QStringLiteral("lblWarntext"));
    lblWarntext->setWordWrap(true);
    lblWarntext->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblWarntext->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(imgAnzeige);
    row->addWidget(lblWarntext, 1);
    main->addLayout(row, 1);

    panAbschaltung = new QWidget(this);
    panAbschaltung->setObjectName(QStringLiteral("panAbschaltung"));
    auto *pan = new QHBoxLayout(panAbschaltung);
    pan->setContentsMargins(0, 0, 0, 0);
    cbxAbschalten = new QCheckBox(panAbschaltung);
    cbxAbschalten->setObjectName(QStringLiteral("cbxAbschalten"));
    setTag(cbxAbschalten, 1411);
    pan->addWidget(cbxAbschalten);
    main->addWidget(panAbschaltung);
    panAbschaltung->hide();

    auto *buttons = new QHBoxLayout;
    btnOK = new QPushButton(this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    setTag(btnOK, 1101);
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QWidget::close);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addStretch();
    main->addLayout(buttons);

    TranslateForm(this);
    // It comes up by itself: a key held for another window answers nothing here.
    new THeldKeyGuard(this);
    MessageWindowShown = true;
}

NoticeDialog::~NoticeDialog()
{
    MessageWindowShown = false;
    if (selectorWindow)
        selectorWindow->UnregisterWindow(tagOf(this));
}

void NoticeDialog::ApplyFont(const QFont &f)
{
    if (f != font())
        setFont(f);
}

void NoticeDialog::SetCaptionId(int id)
{
    const int old = tagOf(this);
    setWindowTitle(::text(id));
    FitWidthToCaption(this);
    setTag(this, id);
    if (selectorWindow && isVisible() && old != id) {
        selectorWindow->UnregisterWindow(old);
        selectorWindow->RegisterWindow(id);
    }
}

void NoticeDialog::SetNotice(int captionId, const QString &text, int pictureKind, int noticeId)
{
    SetCaptionId(captionId);
    lblWarntext->setText(text);
    if (pictureKind >= 0 && pictureKind < NoticePictureKinds) {
        m_pictureKind = pictureKind;
        imgAnzeige->setPixmap(noticePicture(this, pictureKind));
    }
    m_noticeId = noticeId;
    panAbschaltung->setVisible(noticeId != 0);
    adjustSize();
}

void NoticeDialog::ShowInFront()
{
    if (PresentationMode)
        return;
    BringWindowToFront(this);
}

void NoticeDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_showStage <= 0 && !Terminating) {
        // The frame has scaled the design size by now: the design width stays the least
        // width, widened for a long caption; the height follows the notice and the
        // switch-off box.
        setMinimumWidth(width());
        adjustSize();
        CentreOnScreen(this);
        // The pointer goes to OK, so that the notice is answered with one click.
        QCursor::setPos(btnOK->mapToGlobal(btnOK->rect().center()));
    }
    m_showStage = 2;
    if (selectorWindow)
        selectorWindow->RegisterWindow(tagOf(this));
}

void NoticeDialog::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    m_showStage = 3;
    if (selectorWindow && !event->spontaneous()) // minimised: it stays listed
        selectorWindow->UnregisterWindow(tagOf(this));
}

void NoticeDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && selectorWindow)
        selectorWindow->MoveWindowToTop(tagOf(this));
}

// Esc closes a dialog through done() without a close event, and the close event of a shown
// dialog goes through done(): a shown notice closes in done(), a hidden one in closeEvent().
void NoticeDialog::done(int result)
{
    if (isVisible())
        closing();
    QDialog::done(result);
}

void NoticeDialog::closeEvent(QCloseEvent *event)
{
    if (!isVisible())
        closing();
    QDialog::closeEvent(event);
}

void NoticeDialog::closing()
{
    MessageWindowShown = false;
    if (!Terminating && cbxAbschalten->isChecked() && OnSendCommand) {
        const QDateTime now = Clock ? Clock() : QDateTime::currentDateTime();
        CommandMessage message{QStringLiteral("MELDER_CLOSED"),
                               FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss"), FromQDateTime(now))};
        if (m_noticeId >= 0 && m_noticeId <= 14)
            message << QString::number(m_noticeId);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        OnSendCommand(this, message);
        QApplication::restoreOverrideCursor();
    }
}
