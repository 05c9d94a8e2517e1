/*
 * Builds a small count-down panel and the message window that follows its expiry, and applies the
 * result of every clock second to both. The panel holds no end time of its own: a start turns the
 * text of the time field into an end moment and hands it, with the message, to OnSendCommand,
 * while a stop hands over 0. The running state is kept in the tag of the start button, which
 * ShowRunning and ShowStopped change together with the fields. MiniTimerEverySecond then writes
 * the time left into the panel or, at the end, resets it and raises the message. Both windows are
 * reached through shared pointers that turn null on deletion, so they are tested before use.
 */
#include "reminders/Timer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "foundation/AppFont.h"
#include "foundation/FormatSettings.h"
#include "foundation/HeldKeyGuard.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramState.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "foundation/WindowFrame.h"
#include "reminders/MiniTimer.h"
#include "reminders/NoticeDialog.h"
#include "settings/MaskEdit.h"
#include "tools/SwitcherEntry.h"

namespace
{
TDateTime timerWallClock()
{
    return FromQDateTime(QDateTime::currentDateTime());
}

// Both time fields use this one mask, so the text of one can be copied into the other without
// conversion.
QString timeMask()
{
    return QStringLiteral("!90:00:00;1;_");
}

// Sets no caption. The tag carries a text number: ShowRunning, for example, uses 5002 both as the
// tag and as the number of the caption.
QPushButton *timerButton(QWidget *parent, const char *name, int tag)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    setTag(b, tag);
    return b;
}

// Runs the handler synchronously between setting and restoring the wait cursor. Qt stacks override
// cursors, so the two calls must stay paired.
void runUnderHourglass(const TCommandEvent &handler, QObject *sender, const CommandMessage &message)
{
    // Tested before the cursor changes, so a window without a handler sends nothing and shows no
    // hourglass.
    if (!handler)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    handler(sender, message);
    QApplication::restoreOverrideCursor();
}
} // namespace

// ---- MiniTimerWindow -----------------------------------------------------------------------

MiniTimerWindow::MiniTimerWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmTimer"));
    // Closing deletes the window and thereby clears miniTimerWindow; the next OpenMiniTimer builds
    // a new panel from the stored settings.
    setAttribute(Qt::WA_DeleteOnClose);
    new TWindowFrame(this, QStringLiteral("Mini-Timer"), QSize(190, 100));
    new TSwitcherEntry(this);
    setTag(this, 5000);

    // The literals below are written with colons and converted: with a full stop as separator,
    // 00:10:00 is set as 00.10.00.
    const QChar separator = FormatSettings.TimeSeparator;
    edtCountDown = new TMaskEdit(this);
    edtCountDown->setObjectName(QStringLiteral("edtCountDown"));
    edtCountDown->setEditMask(timeMask(), separator);
    edtCountDown->setHourLimit(99); // a count-down may run longer than a day
    edtCountDown->setMaskText(QStringLiteral("00:00:00").replace(u':', separator));
    // Never shown: this field holds the reset value. ShowRunning copies the started time into it,
    // and btnResetClick and the expiry copy it back.
    edtTimer = new TMaskEdit(this);
    edtTimer->setObjectName(QStringLiteral("edtTimer"));
    edtTimer->setEditMask(timeMask(), separator);
    edtTimer->setHourLimit(99);
    edtTimer->setMaskText(QStringLiteral("00:10:00").replace(u':', separator));
    edtTimer->hide();
    cbbMeldung = new QComboBox(this);
    cbbMeldung->setObjectName(QStringLiteral("cbbMeldung"));
    cbbMeldung->setEditable(true);
    // Without NoInsert, Qt would add the text to the list on Return. The list is meant to change
    // through TakeRecentMessage in btnStartStopClick.
    cbbMeldung->setInsertPolicy(QComboBox::NoInsert);
    // Qt's own completer is removed because cbbMeldungChange does the completing; two completers
    // would compete for the same text.
    cbbMeldung->setCompleter(nullptr);
    cbbMeldung->lineEdit()->setMaxLength(MiniTimerMessageLength);
    cbbMeldung->setMinimumContentsLength(16);
    lblCountDown = new QLabel(this);
    lblCountDown->setObjectName(QStringLiteral("lblCountDown"));
    setTag(lblCountDown, 5003);
    lblCountDown->setBuddy(edtCountDown);
    lblMeldung = new QLabel(this);
    lblMeldung->setObjectName(QStringLiteral("lblMeldung"));
    setTag(lblMeldung, 5004);
    lblMeldung->setBuddy(cbbMeldung);
    aniRun = new QLabel(this);
    aniRun->setObjectName(QStringLiteral("aniRun"));
    aniRun->setFixedSize(32, 32);
    hourglass = new QMovie(QStringLiteral(":/pictures/hourglass.gif"), QByteArray(), this);
    aniRun->setMovie(hourglass);
    aniRun->hide();
    btnStartStop = timerButton(this, "btnStartStop", 5001);
    btnStartStop->setDefault(true);
    btnReset = timerButton(this, "btnReset", 1109);
    btnClose = timerButton(this, "btnClose", 1108);

    auto *grid = new QGridLayout;
    grid->addWidget(lblCountDown, 0, 0);
    grid->addWidget(edtCountDown, 0, 1);
    grid->addWidget(aniRun, 0, 2, 2, 1, Qt::AlignCenter);
    grid->addWidget(lblMeldung, 1, 0);
    grid->addWidget(cbbMeldung, 1, 1);
    grid->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnStartStop);
    buttons->addWidget(btnReset);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto *main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addStretch();
    main->addLayout(buttons);

    connect(btnStartStop, &QPushButton::clicked, this, &MiniTimerWindow::btnStartStopClick);
    connect(btnReset, &QPushButton::clicked, this, &MiniTimerWindow::btnResetClick);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    // The panel is a plain QWidget, which lacks the default-button handling of a QDialog. Return
    // is therefore connected here for the time field and caught in eventFilter for the message.
    connect(edtCountDown, &QLineEdit::returnPressed, this, &MiniTimerWindow::btnStartStopClick);
    // textEdited reports typing but not setText, so neither the completion's own write nor
    // SetMessageText starts another completion.
    connect(cbbMeldung->lineEdit(), &QLineEdit::textEdited, this, &MiniTimerWindow::cbbMeldungChange);
    cbbMeldung->lineEdit()->installEventFilter(this);

    const TMemIniFile ini(UserIniFile);
    const MiniTimerStored stored = LoadMiniTimerStored(ini);
    edtTimer->setMaskText(stored.timer);
    cbbMeldung->addItems(stored.items);
    cbbMeldung->setEditText(stored.text);
    edtCountDown->setMaskText(edtTimer->maskText());
    TranslateForm(this);
    AutoComplete = true;
}

MiniTimerWindow::~MiniTimerWindow() = default;

void MiniTimerWindow::ApplyFont(const QFont &f)
{
    // Setting an equal font again would cost a needless pass of change events and layout.
    if (f != font())
        setFont(f);
}

bool MiniTimerWindow::Running() const
{
    // 5001 means stopped and 5002 running. There is no separate flag, so the tag must be changed
    // through ShowRunning and ShowStopped to keep the fields in step.
    return tagOf(btnStartStop) == 5002;
}

void MiniTimerWindow::ShowRunning()
{
    // Remembers the time as the reset value before the clock's seconds overwrite edtCountDown.
    // When OpenMiniTimer calls this on a new panel, both fields still hold the stored time and
    // nothing changes.
    edtTimer->setMaskText(edtCountDown->maskText());
    setTag(btnStartStop, 5002);
    btnStartStop->setText(text(5002));
    edtCountDown->setEnabled(false);
    cbbMeldung->setEnabled(false);
    // A reset during the run would overwrite the time left that the clock writes into the field.
    btnReset->setEnabled(false);
    aniRun->show();
    hourglass->start();
}

void MiniTimerWindow::ShowStopped()
{
    setTag(btnStartStop, 5001);
    btnStartStop->setText(text(5001));
    edtCountDown->setEnabled(true);
    cbbMeldung->setEnabled(true);
    btnReset->setEnabled(true);
    hourglass->stop();
    aniRun->hide();
}

void MiniTimerWindow::btnStartStopClick()
{
    if (!Running()) {
        const TDateTime now = Clock ? Clock() : timerWallClock();
        // The end is worked out before anything changes, so text that gives no end leaves the
        // panel stopped and the message list untouched.
        const auto end = MiniTimerEndOf(edtCountDown->maskText(), now);
        if (!end) {
            // A count-down that cannot be read never looks as if it ran.
            if (Beep)
                Beep();
            else
                QApplication::beep();
            return;
        }
        // Has to precede send, which reports Running() along with the end time; the stop branch
        // likewise calls ShowStopped first.
        ShowRunning();
        QStringList items;
        for (int i = 0; i < cbbMeldung->count(); ++i)
            items << cbbMeldung->itemText(i);
        const RecentMessages recent = TakeRecentMessage(items, cbbMeldung->currentText());
        // The list is rebuilt when its content or order has changed; otherwise the combo box is
        // left alone.
        if (recent.items != items) {
            cbbMeldung->clear();
            cbbMeldung->addItems(recent.items);
        }
        // Filling an emptied combo box selects its first item and replaces the edit text, so the
        // message is written back afterwards.
        cbbMeldung->setEditText(recent.text);
        send(*end, recent.text);
    } else {
        const QString message = cbbMeldung->currentText();
        ShowStopped();
        // An end of 0 stands for no count-down, which is why other places test MiniTimerEnd
        // against 0.
        send(0, message);
    }
}

void MiniTimerWindow::send(TDateTime end, const QString &message)
{
    runUnderHourglass(OnSendCommand, this, TimerRunMessage(end, message, Running()));
}

void MiniTimerWindow::btnResetClick()
{
    // Brings back the time of the last start and selects the message, so typing replaces it at
    // once.
    edtCountDown->setMaskText(edtTimer->maskText());
    cbbMeldung->lineEdit()->selectAll();
    AutoComplete = true;
    edtCountDown->setFocus();
}

void MiniTimerWindow::SetMessageText(const QString &message)
{
    // Cuts the text to the limit that also applies to typing.
    cbbMeldung->setEditText(message.left(MiniTimerMessageLength));
}

void MiniTimerWindow::SetCountDown(const QString &countDown)
{
    // Changes the display and nothing else: the end time and the running state stay as they are.
    edtCountDown->setMaskText(countDown);
}

void MiniTimerWindow::cbbMeldungChange(const QString &typed)
{
    // Completion needs some typed text, a list to search and the flag that eventFilter clears
    // after an editing key.
    if (!typed.isEmpty() && cbbMeldung->count() > 0 && AutoComplete) {
        QStringList items;
        for (int i = 0; i < cbbMeldung->count(); ++i)
            items << cbbMeldung->itemText(i);
        if (const auto c = CompleteMessage(items, typed)) {
            QLineEdit *edit = cbbMeldung->lineEdit();
            edit->setText(c->text);
            // The selection runs backwards from the end, which leaves the caret behind the typed
            // part. With the text "Tea ready" and a selection of 6, it starts at 9 and ends at 3,
            // so the next key replaces " ready".
            edit->setSelection(int(c->text.size()), -c->selection);
        }
    }
    // The suppression lasts for one edit; the next typed character completes again.
    AutoComplete = true;
}

bool MiniTimerWindow::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == cbbMeldung->lineEdit() && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // The keypad modifier is deliberately not among those tested, because the Enter key of the
        // number pad carries it.
        const bool plain = !(k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
        if (plain && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            // Returning true afterwards keeps the key from the line edit, so one press cannot act
            // twice.
            btnStartStopClick();
            return true;
        }
        // Keys that edit or move (Backspace, Delete, arrows, ...): a completed tail that is
        // selected is removed rather than completed again.
        static const int editing[] = {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Tab,      Qt::Key_Escape,
                                      Qt::Key_Space,     Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_End,
                                      Qt::Key_Home,      Qt::Key_Left,   Qt::Key_Up,       Qt::Key_Right,
                                      Qt::Key_Down,      Qt::Key_Insert};
        if (plain && std::find(std::begin(editing), std::end(editing), k->key()) != std::end(editing)) {
            const QLineEdit *edit = cbbMeldung->lineEdit();
            // The filter sees the key before the line edit does, so the flag is ready when
            // textEdited arrives. Backspace on "Tea ready" with " ready" selected compares
            // unequal, completion is off and "Tea" remains. With the whole text selected the flag
            // stays on, as no typed beginning is left to protect.
            AutoComplete = edit->selectedText() == edit->text();
        }
    }
    return QWidget::eventFilter(watched, e);
}

void MiniTimerWindow::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Without a running count-down the field falls back to the reset value whenever the panel is
    // shown. A time passed to SetCountDown beforehand is replaced here, so it has to be set after
    // showing.
    if (MiniTimerEnd <= 0 || edtCountDown->maskText() == QStringLiteral("00:00:00"))
        edtCountDown->setMaskText(edtTimer->maskText());
}

void MiniTimerWindow::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // Coming back to the window ends a suppression left over from an earlier editing key.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        AutoComplete = true;
}

void MiniTimerWindow::saveStored()
{
    if (UserIniFile.isEmpty())
        return;
    TMemIniFile ini(UserIniFile);
    // A settings file that could not be read is never written: its other sections would be
    // lost.
    if (!ini.errorString().isEmpty())
        return;
    MiniTimerStored s;
    // Saves the reset value, not the time left: closing at 00:03:12 of a ten-minute run still
    // stores 00:10:00.
    s.timer = edtTimer->maskText();
    s.text = cbbMeldung->currentText();
    for (int i = 0; i < cbbMeldung->count(); ++i)
        s.items << cbbMeldung->itemText(i);
    SaveMiniTimerStored(ini, s);
    ini.UpdateFile();
}

void MiniTimerWindow::closeEvent(QCloseEvent *e)
{
    // The fields are read while they still exist; deletion follows once the close has been
    // accepted.
    saveStored();
    QWidget::closeEvent(e);
}

// ---- RepeatTimerDialog ---------------------------------------------------------------------

RepeatTimerDialog::RepeatTimerDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNochmal"));
    // Deletion on close clears repeatTimerDialog, so a later expiry makes a new dialog.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    new TWindowFrame(this, QStringLiteral("Nochmal"), QSize(230, 113));
    new TSwitcherEntry(this);
    setTag(this, 5010);

    imgInfo = new QLabel(this);
    imgInfo->setObjectName(QStringLiteral("imgInfo"));
    imgInfo->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this).pixmap(32, 32));
    imgInfo->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    lblWarntext = new QLabel(this);
    lblWarntext->setObjectName(QStringLiteral("lblWarntext"));
    lblWarntext->setWordWrap(true);
    lblWarntext->setTextInteractionFlags(Qt::TextSelectableByMouse);
    btnTimer = timerButton(this, "btnTimer", 5011);
    btnTimer->setDefault(true);
    btnClose = timerButton(this, "btnClose", 1108);
    auto *row = new QHBoxLayout;
    row->addWidget(imgInfo);
    row->addWidget(lblWarntext, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnTimer);
    buttons->addWidget(btnClose);
    auto *main = new QVBoxLayout(this);
    main->addLayout(row, 1);
    main->addLayout(buttons);
    // Room for the caption beside the window manager's buttons.
    QFont bold = font();
    bold.setBold(true);
    // A caption 100 pixels wide gives 100 * 6 / 5 + 110 = 230 pixels. Multiplying before dividing
    // keeps the integer result from losing the added fifth.
    setMinimumWidth(QFontMetrics(bold).horizontalAdvance(text(5010)) * 6 / 5 + 110);
    connect(btnTimer, &QPushButton::clicked, this, &RepeatTimerDialog::btnTimerClick);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    TranslateForm(this);
    // It comes up by itself when the timer runs out: a key held for another window answers
    // nothing here.
    new THeldKeyGuard(this);
}

RepeatTimerDialog::~RepeatTimerDialog() = default;

void RepeatTimerDialog::ApplyFont(const QFont &f)
{
    if (f != font())
        setFont(f);
}

void RepeatTimerDialog::SetMessage(const QString &message)
{
    lblWarntext->setText(message);
}

void RepeatTimerDialog::btnTimerClick()
{
    // The command goes out while the dialog is still open and can serve as sender; close then lets
    // it be deleted.
    runUnderHourglass(OnSendCommand, this, {QStringLiteral("RETIMER")});
    close();
}

void RepeatTimerDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Moves the pointer onto the repeat button at the first showing. m_shown keeps later showings
    // from moving it again, and nothing moves while the program is ending.
    if (!m_shown && !Terminating)
        QCursor::setPos(btnTimer->mapToGlobal(btnTimer->rect().center()));
    m_shown = true;
}

// ---- the clock's side ----------------------------------------------------------------

MiniTimerWindow *OpenMiniTimer(const TCommandEvent &commands)
{
    // A panel that already exists is returned unchanged and keeps the handler it was given when it
    // was made.
    if (!miniTimerWindow) {
        miniTimerWindow = new MiniTimerWindow;
        miniTimerWindow->OnSendCommand = commands;
        // A count-down outlives a closed panel. ShowRunning sends no command, so the new panel
        // joins the count-down without restarting it.
        if (MiniTimerEnd > 0)
            miniTimerWindow->ShowRunning();
    }
    return miniTimerWindow;
}

bool MiniTimerEverySecond(TDateTime end, TDateTime now, bool splashShowing, const QString &lastMessage,
                          const MiniTimerExpiry &expiry)
{
    const MiniTimerSecond s = MiniTimerTick(end, now, splashShowing, PresentationMode, lastMessage);
    const bool panel = miniTimerWindow && miniTimerWindow->isVisible();
    switch (s.action) {
    case MiniTimerSecond::Nothing:
        return false;
    case MiniTimerSecond::Remaining:
        // Time is running again, so a message from the previous expiry no longer applies.
        if (repeatTimerDialog && repeatTimerDialog->isVisible())
            repeatTimerDialog->close();
        if (panel)
            miniTimerWindow->SetCountDown(s.remaining);
        return false;
    case MiniTimerSecond::Expired:
        break;
    }
    if (panel) {
        // edtTimer still holds the time of the last start, so the panel is ready to repeat it.
        miniTimerWindow->SetCountDown(miniTimerWindow->edtTimer->maskText());
        miniTimerWindow->ShowStopped();
    } else if (miniTimerWindow) {
        // A hidden panel just leaves its running state; its showEvent fills in the reset value
        // later.
        miniTimerWindow->ShowStopped();
    }
    if (expiry.asWindow) {
        if (!repeatTimerDialog)
            repeatTimerDialog = new RepeatTimerDialog;
        // Assigned on every expiry because the dialog may be left over from an earlier one.
        repeatTimerDialog->OnSendCommand = expiry.commands;
        repeatTimerDialog->SetMessage(s.message);
        BringWindowToFront(repeatTimerDialog);
        // A duration of 0 keeps the alert going until the window is activated.
        QApplication::alert(repeatTimerDialog, 0);
    } else if (expiry.addReminder) {
        expiry.addReminder(s.message);
    }
    return true;
}
