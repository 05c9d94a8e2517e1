/*
 * Shows a running pause in a small window that stays on top, and brings its ways of closing
 * together in closing(). PauseNoticeWindow passes the calls of the break reminders on to the one
 * dialog held in pauseNoticeDialog: setNotice() creates it when there is none, the other calls
 * then do nothing. The buttons first change Options through ButtonClick() and then close, so
 * closing() still sees the check boxes and can save the position, switch the notice off and send
 * its report. The stored tick of cbxFensterPosition is read in the constructor and decides in
 * showEvent() between the saved place and the centre.
 */
#include "reminders/PauseNoticeDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/DateTimeFormat.h"
#include "foundation/FormStorage.h"
#include "foundation/HeldKeyGuard.h"
#include "foundation/PercentBar.h"
#include "foundation/ProgramState.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "foundation/WindowFrame.h"
#include "reminders/NoticeDialog.h"
#include "reminders/NoticeWindows.h"

namespace
{
TPERCENT *bar(QWidget *parent, const char *name)
{
    auto *b = new TPERCENT(parent);
    b->setObjectName(QLatin1String(name));
    // The percent figure is switched off because the bar carries a caption of its own, a time set
    // by SetProgress().
    b->setShowPercent(false);
    b->setMinimumHeight(18);
    return b;
}

// FormatDateTime() takes a time as a fraction of a day, hence the division: 90000 ms become 90000
// / 86400000 of a day and show as 1:30. A pause that has overrun gives a negative rest, which
// counts as 0 and shows 0:00.
QString minutesSeconds(qint64 ms)
{
    return FormatDateTime(QStringLiteral("n:ss"), double(qMax<qint64>(0, ms)) / MSecsPerDay);
}
} // namespace

PauseNoticeDialog::PauseNoticeDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPause"));
    // The dialog deletes itself after closing, which sets the QPointer pauseNoticeDialog to null.
    // Code that needs the dialog has to go through that pointer and test it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    // The position is the window's own matter: stored only when the user asks for it.
    auto *frame =
        new TWindowFrame(this, QStringLiteral("Pause"), QSize(280, 178), TWindowFrame::Placement::ByWindow);
    frame->placement()->IniSection = QStringLiteral("Pause");
    m_selector = new TSelectorEntry(this);

    auto *main = new QVBoxLayout(this);
    lblHinweistext = new QLabel(this);
    lblHinweistext->setObjectName(QStringLiteral("lblHinweistext"));
    lblHinweistext->setWordWrap(true);
    // Plain text keeps characters such as < and & in a note from being read as markup.
    lblHinweistext->setTextFormat(Qt::PlainText);
    main->addWidget(lblHinweistext, 1);

    auto *bars = new QGridLayout;
    auto *lblPausendauer = new QLabel(this);
    lblPausendauer->setObjectName(QStringLiteral("lblPausendauer"));
    setTag(lblPausendauer, 1496);
    auto *lblRestpause = new QLabel(this);
    lblRestpause->setObjectName(QStringLiteral("lblRestpause"));
    setTag(lblRestpause, 1497);
    pctPausendauer = bar(this, "pctPausendauer");
    pctPausendauer->setPercentColor(QColor(0, 255, 0)); // lime
    // Caption and shading start as SetProgress() would set them for a pause that has just begun:
    // nothing passed, 100 percent left.
    pctPausendauer->setCaption(QStringLiteral("0:00"));
    pctRestpause = bar(this, "pctRestpause");
    pctRestpause->setPercentShaded(100);
    bars->addWidget(lblPausendauer, 0, 0);
    bars->addWidget(pctPausendauer, 0, 1);
    bars->addWidget(lblRestpause, 1, 0);
    bars->addWidget(pctRestpause, 1, 1);
    bars->setColumnStretch(1, 1);
    main->addLayout(bars);

    panAbschaltung = new QWidget(this);
    panAbschaltung->setObjectName(QStringLiteral("panAbschaltung"));
    auto *pan = new QVBoxLayout(panAbschaltung);
    pan->setContentsMargins(0, 0, 0, 0);
    pan->setSpacing(2);
    cbxAbschalten = new QCheckBox(panAbschaltung);
    cbxAbschalten->setObjectName(QStringLiteral("cbxAbschalten"));
    setTag(cbxAbschalten, 1411);
    cbxFensterPosition = new QCheckBox(panAbschaltung);
    // The storage below refers to this check box as cbxFensterPosition.Checked, so the object name
    // and that entry have to change together.
    cbxFensterPosition->setObjectName(QStringLiteral("cbxFensterPosition"));
    setTag(cbxFensterPosition, 1412);
    pan->addWidget(cbxAbschalten);
    pan->addWidget(cbxFensterPosition);
    main->addWidget(panAbschaltung);

    auto *row = new QHBoxLayout;
    btnRetry = new QPushButton(this);
    btnRetry->setObjectName(QStringLiteral("btnRetry"));
    setTag(btnRetry, 1494);
    // Enter therefore postpones the pause, while Esc skips it in keyPressEvent().
    btnRetry->setDefault(true);
    btnAbort = new QPushButton(this);
    btnAbort->setObjectName(QStringLiteral("btnAbort"));
    setTag(btnAbort, 1495);
    row->addStretch(1);
    row->addWidget(btnRetry);
    row->addWidget(btnAbort);
    main->addLayout(row);
    connect(btnRetry, &QPushButton::clicked, this, [this] { ButtonClick(true); });
    connect(btnAbort, &QPushButton::clicked, this, [this] { ButtonClick(false); });

    // Only whether the position is kept is a setting of the window's own.
    m_storage = new TFormStorage(this, QStringLiteral("FormStoragePause"), QStringLiteral("Pause"),
                                 {QStringLiteral("cbxFensterPosition.Checked")});
    // Set before the restore, so that the storage leaves the position alone: that is handled
    // through the window frame in showEvent() and closing().
    m_storage->StorePosition = false;
    RestoreFormStorageFromIni(m_storage, QString());
    // Comes after the widgets have been created and tagged, because their captions are found
    // through their Tags.
    TranslateForm(this);
    // It comes up by itself: a key held for another window answers nothing here.
    new THeldKeyGuard(this);
}

// The child widgets are destroyed after this body has run, so the storage can still read the check
// box here.
PauseNoticeDialog::~PauseNoticeDialog()
{
    SaveFormStorageToIni(m_storage, QString());
}

// The id is read back from the window's Tag, under which the selector entry is registered too, so
// no second copy has to be kept in step.
int PauseNoticeDialog::CaptionId() const
{
    return tagOf(this);
}

void PauseNoticeDialog::SetCaptionId(int captionId)
{
    setWindowTitle(::text(captionId));
    m_selector->Retag(captionId);
}

void PauseNoticeDialog::SetNotice(int captionId, const QString &note, qint64 remainingMs,
                                  const QString &barText)
{
    SetCaptionId(captionId);
    lblHinweistext->setText(note);
    SetProgress(0, barText, remainingMs);
}

// The percentage is limited before it is used twice, so the two bars add up to 100: 30 gives 30
// and 70, 130 gives 100 and 0. The time left comes from remainingMs and does not depend on the
// percentage.
void PauseNoticeDialog::SetProgress(int percent, const QString &caption, qint64 remainingMs)
{
    percent = qBound(0, percent, 100);
    pctPausendauer->setPercentShaded(percent);
    pctPausendauer->setCaption(caption);
    pctRestpause->setPercentShaded(100 - percent);
    pctRestpause->setCaption(minutesSeconds(remainingMs));
}

// The caption id tells PauseNoticeButton() which kind of pause was answered. The options are
// changed before close(), and closing() then still applies the switch-off tick, whichever button
// was pressed.
void PauseNoticeDialog::ButtonClick(bool postpone)
{
    if (Options)
        PauseNoticeButton(*Options, CaptionId(), postpone);
    close();
}

// Places the window on its first show and leaves it alone afterwards, so a notice that was hidden
// and shown again stays where the user moved it. An unticked box, a missing frame or a failed
// restore leads to the centre.
void PauseNoticeDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_placed)
        return;
    m_placed = true;
    TWindowFrame *frame = TWindowFrame::of(this);
    if (cbxFensterPosition->isChecked() && frame && RestoreFormPlacementFromPosFile(frame->placement()))
        return;
    CentreOnScreen(this);
}

void PauseNoticeDialog::keyPressEvent(QKeyEvent *event)
{
    // Plain Esc is caught before QDialog sees it, since the dialog's own handling would close the
    // window without telling the options that the pause was skipped.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        ButtonClick(false);
        return;
    }
    QDialog::keyPressEvent(event);
}

// Esc closes a dialog through done() without a close event, and the close event of a shown
// dialog goes through done(): a shown notice closes in done(), a hidden one in closeEvent().
void PauseNoticeDialog::done(int result)
{
    if (isVisible())
        closing();
    QDialog::done(result);
}

void PauseNoticeDialog::closeEvent(QCloseEvent *event)
{
    if (!isVisible())
        closing();
    QDialog::closeEvent(event);
}

void PauseNoticeDialog::closing()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (cbxFensterPosition->isChecked())
        if (TWindowFrame *frame = TWindowFrame::of(this))
            frame->savePosition();
    if (Options && cbxAbschalten->isChecked())
        PauseNoticeSwitchedOff(*Options, CaptionId());
    // No report goes out while the program is ending. Without a Clock the report carries the wall
    // clock's time.
    if (!Terminating && OnSendCommand) {
        const TDateTime now = Clock ? Clock() : FromQDateTime(QDateTime::currentDateTime());
        OnSendCommand(this, CommandMessage{QStringLiteral("MELDER_CLOSED"),
                                           FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss"), now)});
    }
    // Qt keeps override cursors on a stack, so an early return added above would leave the wait
    // cursor in place.
    QApplication::restoreOverrideCursor();
}

// ---------------------------------------------------------------------------------------

int PauseNoticeWindow::titleId() const
{
    return pauseNoticeDialog ? pauseNoticeDialog->CaptionId() : 0;
}

void PauseNoticeWindow::close()
{
    if (pauseNoticeDialog)
        pauseNoticeDialog->close();
}

// Fills the notice without showing it; showInFront() does that. Options and callback are handed
// over each time, so a dialog that is still open gets them as well.
void PauseNoticeWindow::setNotice(int titleId, const QString &message, qint64 remainingMs,
                                  const QString &barCaption)
{
    if (!pauseNoticeDialog)
        pauseNoticeDialog = new PauseNoticeDialog;
    pauseNoticeDialog->Options = m_options;
    pauseNoticeDialog->OnSendCommand = m_onSendCommand;
    pauseNoticeDialog->SetNotice(titleId, message, remainingMs, barCaption);
}

void PauseNoticeWindow::setProgress(int percent, const QString &barCaption, qint64 remainingMs)
{
    if (pauseNoticeDialog)
        pauseNoticeDialog->SetProgress(percent, barCaption, remainingMs);
}

void PauseNoticeWindow::showInFront(bool flash)
{
    if (!pauseNoticeDialog)
        return;
    BringWindowToFront(pauseNoticeDialog);
    if (flash)
        QApplication::alert(pauseNoticeDialog, 1000);
}

// Hiding is not closing: the dialog stays alive, exists() stays true and closing() does not run,
// so nothing is reported.
void PauseNoticeWindow::hide()
{
    if (pauseNoticeDialog)
        pauseNoticeDialog->hide();
}
