/*
 * Implements the frameless picker window that serves several roles, from switching windows to
 * choosing macros, text blocks, passwords or recent files. One constructor builds the widgets, and
 * a table and a few role tests adapt them. Keys, digit buttons, double clicks and push buttons end
 * in ClickOK, ClickCancel or extraButtonClicked, which store m_modalResult and close the window;
 * closeEvent then turns that result into one of the owner's callbacks. showEvent resets the result
 * and notes which window to return to, so each use begins there. AdjustHeight and selectionChanged
 * do nothing until Stage is ready.
 */
#include "tools/Switcher.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

#include "foundation/Delay.h"
#include "foundation/ProgramStateCommon.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "foundation/WindowFrame.h"
#include "platform/X11Session.h"
#include "tools/SwitcherItems.h"
#include "tools/UserList.h"

namespace
{
// Width at 96 dpi; it is scaled by the logical resolution where it is used, so 144 dpi gives 420
// pixels.
constexpr int DesignWidth = 280;

// What sets one role apart in looks. The title is a text number: it is stored as the window's tag
// and looked up again by TranslateTexts.
struct RoleSetup {
    const char *name;
    int title;
    QColor listColor;
    QColor mark; // colour of the drawn status picture
    QChar letter;
};

// The table is indexed by the value of the role, so its rows must stay in the order of the enum,
// and a new role needs a row at its own position. The first and the last row share a name, so
// RestoreState looks for the same keys for both.
RoleSetup setupOf(SelectorWindow::Role role)
{
    static const RoleSetup roles[] = {
        {"frmSwitcher", 1370, QColor(0xFF, 0xFF, 0xE3), QColor(0x30, 0x60, 0xC0), u'F'},
        {"frmProgStarter", 1371, Qt::white, QColor(0x20, 0x90, 0x40), u'P'},
        {"frmMakroStarter", 1372, Qt::white, QColor(0xA0, 0x50, 0x10), u'M'},
        {"frmTextbausteine", 1373, Qt::white, QColor(0x60, 0x40, 0xA0), u'D'},
        {"frmClipboard", 1374, Qt::white, QColor(0x40, 0x80, 0x90), u'Z'},
        {"frmPasswort", 1375, Qt::white, QColor(0xB0, 0x20, 0x20), u'*'},
        {"frmRecent", 1376, Qt::white, QColor(0x50, 0x50, 0x50), u'R'},
        {"frmSwitcher", 1370, QColor(0xFF, 0xFF, 0xE3), QColor(0x30, 0x60, 0xC0), u'F'},
    };
    return roles[int(role)];
}

// The status picture of a role: a small coloured square with its letter.
QPixmap statusPicture(const QColor &colour, QChar letter)
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(colour.darker(140));
    // The half pixel offset puts the one pixel wide outline on pixel centres, from 0.5 to 15.5, so
    // it fills whole pixels inside the 16 by 16 picture.
    painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    QFont f = painter.font();
    f.setBold(true);
    f.setPixelSize(11);
    painter.setFont(f);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString(letter));
    return p;
}

// Works on its own copy and drops each "&", so that a button caption like "&Open" reads "Open" in
// a plain label.
QString withoutAccel(QString s)
{
    return s.remove(u'&');
}
} // namespace

SelectorWindow::SelectorWindow(Role role, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_role(role)
{
    const RoleSetup setup = setupOf(role);
    setObjectName(QLatin1String(setup.name));
    setTag(this, setup.title);
    // The picker centres itself on the screen it is used on; it keeps no stored position.
    new TWindowFrame(this, QString(), QSize(DesignWidth, 130), TWindowFrame::Placement::ByWindow);

    panContent = new QFrame(this);
    panContent->setObjectName(QStringLiteral("panContent"));
    panContent->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panContent->setLineWidth(2);
    (new QVBoxLayout(this))->addWidget(panContent);
    layout()->setContentsMargins(0, 0, 0, 0);

    // ---- info row ----
    panInfo = new QFrame(panContent);
    panInfo->setObjectName(QStringLiteral("panInfo"));
    imgStatus = new QLabel(panInfo);
    imgStatus->setObjectName(QStringLiteral("imgStatus"));
    imgStatus->setPixmap(statusPicture(setup.mark, setup.letter));
    lblInfo = new QLabel(panInfo);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    QFont bold = lblInfo->font();
    bold.setBold(true);
    lblInfo->setFont(bold);
    btnOptionen = new QPushButton(panInfo);
    btnOptionen->setObjectName(QStringLiteral("btnOptionen"));
    setTag(btnOptionen, 1378);
    btnOptionen->hide();
    btnOptionen->setFocusPolicy(Qt::NoFocus);
    lblDebug1 = new QLabel(panInfo);
    lblDebug1->setObjectName(QStringLiteral("lblDebug1"));
    lblDebug2 = new QLabel(panInfo);
    lblDebug2->setObjectName(QStringLiteral("lblDebug2"));
    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->addWidget(imgStatus);
    titleRow->addWidget(lblInfo, 1);
    titleRow->addWidget(btnOptionen);
    auto *infoLayout = new QVBoxLayout(panInfo);
    infoLayout->setContentsMargins(2, 2, 2, 2);
    infoLayout->setSpacing(1);
    infoLayout->addLayout(titleRow);
    infoLayout->addWidget(lblDebug1);
    infoLayout->addWidget(lblDebug2);
    // Recent shows the target and the program of the selected entry in these two labels; other
    // roles use them only for the debug output switched on by CmdLineD.
    const bool tallInfo = CmdLineD || role == Recent;
    lblDebug1->setVisible(tallInfo);
    lblDebug2->setVisible(tallInfo);

    // ---- lists and digit column ----
    panInhalt = new QFrame(panContent);
    panInhalt->setObjectName(QStringLiteral("panInhalt"));
    panShortcut = new QFrame(panInhalt);
    panShortcut->setObjectName(QStringLiteral("panShortcut"));
    auto *digits = new QVBoxLayout(panShortcut);
    digits->setContentsMargins(0, 0, 0, 0);
    digits->setSpacing(0);
    // k is the list row and is kept as the button's tag; the caption is the key to press. Row 0
    // gets "1", row 8 gets "9" and row 9 gets (9 + 1) % 10 = "0".
    for (int k = 0; k < 10; ++k) {
        auto *b = new QPushButton(QString::number((k + 1) % 10), panShortcut);
        b->setObjectName(QStringLiteral("btnShortcut%1").arg((k + 1) % 10));
        setTag(b, k);
        // Without a focus of its own the button leaves the keyboard with the list when it is
        // clicked.
        b->setFocusPolicy(Qt::NoFocus);
        b->setFlat(true);
        digits->addWidget(b);
        btnShortcut << b;
        // A digit selects and confirms in one step. Where the role has no OK button, the current
        // one of the three extra buttons is clicked in its place.
        connect(b, &QPushButton::clicked, this, [this, k] {
            SelectItem(ActiveList(), k);
            if (btnOK->isVisible())
                ClickOK();
            else if (QPushButton *d = defaultExtraButton())
                d->click();
        });
    }
    digits->addStretch();
    panShortcut->hide();
    auto *content = new QHBoxLayout(panInhalt);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    content->addWidget(panShortcut);
    lstEins = makeList("lstEins");
    content->addWidget(lstEins, 1);
    // Only this role has three lists. Loops over the list pointers elsewhere therefore test for
    // null before they use one.
    if (role == Textbausteine) {
        lstDrei = makeList("lstDrei");
        lstZwei = makeList("lstZwei");
        content->addWidget(lstZwei, 1);
        content->addWidget(lstDrei, 1);
        lstZwei->hide();
        lstDrei->hide();
    }

    // ---- button row of the full mode ----
    panUnten = new QFrame(panContent);
    panUnten->setObjectName(QStringLiteral("panUnten"));
    lblAuswahl = new QLabel(panUnten);
    lblAuswahl->setObjectName(QStringLiteral("lblAuswahl"));
    cbxShortcut = new QCheckBox(panUnten);
    cbxShortcut->setObjectName(QStringLiteral("cbxShortcut"));
    setTag(cbxShortcut, 1377);
    panButton = new QFrame(panUnten);
    panButton->setObjectName(QStringLiteral("panButton"));
    auto button = [this](const char *name, int tag) {
        auto *b = new QPushButton(panButton);
        b->setObjectName(QLatin1String(name));
        setTag(b, tag);
        return b;
    };
    btnOK = button("btnOK", 1101);
    btnCancel = button("btnCancel", 1102);
    btnMacro = button("btnMacro", 1147);
    btnUser = button("btnUser", 1145);
    btnPw = button("btnPw", 1146);
    btnOK->setDefault(true);
    // Hidden and disabled until the role set-up below turns them on. makeCurrent and
    // defaultExtraButton rely on this state to pass over the buttons in roles that do not use
    // them.
    for (QPushButton *b : {btnMacro, btnUser, btnPw}) {
        b->hide();
        b->setEnabled(false);
    }
    // One row: choice, shortcut box and OK / Cancel. The three-button roles take two rows: the
    // choice and its three buttons above, the shortcut box with OK / Cancel below.
    auto *bottom = new QGridLayout(panUnten);
    bottom->setContentsMargins(2, 2, 2, 2);
    bottom->setHorizontalSpacing(2);
    bottom->setVerticalSpacing(1);
    auto *panExtra = new QFrame(panUnten);
    panExtra->setObjectName(QStringLiteral("panExtra"));
    auto *extra = new QHBoxLayout(panExtra);
    extra->setContentsMargins(0, 0, 0, 0);
    extra->setSpacing(2);
    for (QPushButton *b : {btnMacro, btnUser, btnPw}) {
        b->setParent(panExtra);
        extra->addWidget(b);
    }
    auto *buttons = new QHBoxLayout(panButton);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(2);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    if (threeButtonRole()) {
        bottom->addWidget(lblAuswahl, 0, 0);
        bottom->addWidget(panExtra, 0, 1, Qt::AlignRight);
        bottom->addWidget(cbxShortcut, 1, 0);
        bottom->addWidget(panButton, 1, 1, Qt::AlignRight);
    } else {
        panExtra->hide();
        bottom->addWidget(cbxShortcut, 0, 0);
        bottom->addWidget(panButton, 0, 1, Qt::AlignRight);
        lblAuswahl->hide();
    }
    bottom->setColumnStretch(0, 1);
    panUnten->hide();

    auto *contentLayout = new QVBoxLayout(panContent);
    contentLayout->setContentsMargins(2, 2, 2, 2);
    contentLayout->setSpacing(1);
    contentLayout->addWidget(panInfo);
    contentLayout->addWidget(panInhalt, 1);
    contentLayout->addWidget(panUnten);

    // ---- role set-up ----
    for (QListWidget *l : {lstEins, lstZwei, lstDrei}) {
        if (!l)
            continue;
        // Base and text colour are set together: with the light base alone, a dark desktop theme
        // could put light text on it.
        QPalette p = l->palette();
        p.setColor(QPalette::Base, setup.listColor);
        p.setColor(QPalette::Text, Qt::black);
        l->setPalette(p);
    }
    if (threeButtonRole()) {
        for (QPushButton *b : {btnMacro, btnUser, btnPw}) {
            b->show();
            b->setEnabled(true);
        }
        QFont red = lblAuswahl->font();
        red.setBold(true);
        lblAuswahl->setFont(red);
        QPalette p = lblAuswahl->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        lblAuswahl->setPalette(p);
    }
    // The three buttons are created with the password captions; these roles replace the text
    // numbers, which has to happen before the captions are translated below.
    if (role == Textbausteine) {
        setTag(btnMacro, 1153);
        setTag(btnUser, 1152);
        setTag(btnPw, 1154);
    } else if (role == Recent) {
        setTag(btnMacro, 1156);
        setTag(btnUser, 1157);
        setTag(btnPw, 1158);
    }
    // These roles have no plain OK: the three buttons are the ways to confirm, and ClickOK passes
    // Enter or a double click on to the current one.
    if (role == Passwort || role == Recent) {
        btnOK->hide();
        btnOK->setEnabled(false);
        btnOK->setDefault(false);
    }

    connect(btnOK, &QPushButton::clicked, this, [this] { ClickOK(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { ClickCancel(); });
    for (QPushButton *b : {btnMacro, btnUser, btnPw})
        connect(b, &QPushButton::clicked, this, [this, b] { extraButtonClicked(b); });
    connect(btnOptionen, &QPushButton::clicked, this, [this] {
        if (OnOptionsClick)
            OnOptionsClick(this);
    });
    // Runs for a click and for setChecked from code alike, so restoring a stored state also
    // reaches OnShortcutToggle if the box changes. The focus goes back to the list because the
    // click may have taken it.
    connect(cbxShortcut, &QCheckBox::toggled, this, [this](bool on) {
        panShortcut->setVisible(on && IsFullMode());
        AdjustHeight();
        ActiveList()->setFocus();
        if (OnShortcutToggle)
            OnShortcutToggle(this, on);
    });

    // Shared by the digit buttons and the height calculation. It must be set before the first
    // AdjustHeight, which uses it as the step when a tall window is shrunk.
    m_rowHeight = qMax(lstEins->fontMetrics().height() + 2, 14);
    TranslateForm(this);
    TranslateTexts();
    // For Textbausteine the null pointer makes this call do nothing; chooseTextList marks the
    // current button there, by bold type.
    if (threeButtonRole())
        makeCurrent(m_role == Textbausteine ? nullptr : btnMacro);
    if (m_role == Textbausteine)
        chooseTextList(0);
    resize(DesignWidth * logicalDpiX() / 96, height());
    Stage.raise(3);
    AdjustHeight();
}

SelectorWindow::~SelectorWindow()
{
    Stage.raise(20);
}

QListWidget *SelectorWindow::makeList(const char *name)
{
    auto *l = new QListWidget(panInhalt);
    l->setObjectName(QLatin1String(name));
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setUniformItemSizes(true);
    l->setFrameShape(QFrame::NoFrame);
    l->setIconSize(QSize(16, 16));
    // A double click may raise both of these signals. m_closing lets only the first close of a
    // showing report the choice.
    connect(l, &QListWidget::itemDoubleClicked, this, [this] { ClickOK(); });
    connect(l, &QListWidget::itemActivated, this, [this] { ClickOK(); });
    connect(l, &QListWidget::currentRowChanged, this, [this, l] { selectionChanged(l); });
    return l;
}

// ---- life and modes ----

void SelectorWindow::TranslateTexts()
{
    const QString title = text(tagOf(this));
    lblInfo->setText(title);
    setWindowTitle(title);
    if (windowSelector())
        for (int i = 0; i < lstEins->count(); ++i) {
            QListWidgetItem *item = lstEins->item(i);
            // Entries of the picker's own carry a text number above 999 as their id and no window
            // handle, so they can be translated anew. Titles of foreign windows are left alone.
            const int id = item->data(IdRole).toInt();
            if (id > 999 && item->data(WindowRole).value<quintptr>() == 0)
                item->setText(text(id));
        }
    TranslateForm(this);
    // Must follow TranslateForm, since the label copies the caption that the button has after
    // translation.
    if (QPushButton *d = defaultExtraButton())
        lblAuswahl->setText(withoutAccel(d->text()));
}

void SelectorWindow::Discard()
{
    for (QListWidget *l : {lstEins, lstZwei, lstDrei})
        if (l)
            l->clearSelection();
    // With this result closeEvent reports neither a choice nor a cancel.
    m_modalResult = mrAbort;
    m_reportSelection = false;
    close();
}

void SelectorWindow::SetFullMode(bool on)
{
    if (on == IsFullMode())
        return;
    panUnten->setVisible(on);
    // The check box keeps its state while the full mode is off, so the digit column comes back on
    // return if it was ticked.
    panShortcut->setVisible(on && cbxShortcut->isChecked());
    AdjustHeight();
    btnOptionen->setVisible(on && bool(OnOptionsClick));
}

// Through the check box the change is remembered and reported by the toggled handler, but a box
// already ticked emits nothing. The direct way moves only the column, leaves the box as it is and
// shows nothing outside the full mode.
void SelectorWindow::ShowShortcutButtons(bool viaCheckBox)
{
    if (viaCheckBox)
        cbxShortcut->setChecked(true);
    else {
        panShortcut->setVisible(IsFullMode());
        AdjustHeight();
    }
}

void SelectorWindow::HideShortcutButtons(bool viaCheckBox)
{
    if (viaCheckBox)
        cbxShortcut->setChecked(false);
    else {
        panShortcut->hide();
        AdjustHeight();
    }
}

void SelectorWindow::SetShortcutsVisible(bool visible)
{
    cbxShortcut->setChecked(visible);
}

// Shows a button only if its row exists: with 4 rows the tags 0 to 3 pass, which are the digits 1
// to 4. Size and font follow the row height, so 18 pixels give a 12 pixel font, and 6 is the
// smallest.
void SelectorWindow::updateDigitButtons()
{
    const int rows = ActiveList()->count();
    for (QPushButton *b : std::as_const(btnShortcut)) {
        b->setFixedSize(m_rowHeight, m_rowHeight);
        QFont f = b->font();
        f.setPixelSize(qMax(6, m_rowHeight * 2 / 3));
        b->setFont(f);
        b->setVisible(tagOf(b) < rows);
    }
}

// Computes the whole window size from the list, the info row and, in full mode, the button row.
// The size is fixed at the end, so it does not follow by itself: code that changes the rows or
// shows and hides a panel has to call this again.
void SelectorWindow::AdjustHeight()
{
    if (!Stage.ready())
        return;
    QListWidget *l = ActiveList();
    // Room for seven rows is kept even when the list is shorter or empty.
    const int rows = qMax(7, l->count());
    // Panel border and layout margin on both sides plus 2 to spare: with a border of 2 this is 2 *
    // (2 + 2) + 2 = 10.
    const int frame = 2 * (panContent->frameWidth() + 2) + 2;
    int h = rows * m_rowHeight + 4 + panInfo->sizeHint().height() + frame;
    if (IsFullMode())
        h += panUnten->sizeHint().height();
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect area = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
    // Whole rows are taken off until the window fits the screen; the second test ends the loop on
    // a very low screen.
    while (h > area.height() && h > m_rowHeight)
        h -= m_rowHeight; // the list scrolls then
    int w = (DesignWidth + (panShortcut->isVisible() ? m_rowHeight : 0)) * logicalDpiX() / 96;
    // Wide enough for the button captions of the interface language.
    if (IsFullMode())
        w = qMax(w, panUnten->sizeHint().width() + frame);
    w = qMax(w, panInfo->sizeHint().width() + frame);
    setFixedSize(w, h);
    updateDigitButtons();
}

void SelectorWindow::Show()
{
    if (m_role == Selector)
        RefreshOtherWindows();
    show();
    raise();
    activateWindow();
    takeKeyboard();
}

// The picker is opened by a global hotkey from any program's window, or by a chord on the
// clock: the keys typed next are meant for it. A window manager that guards the focus
// against programs (openbox) leaves it with the window that has it when a program asks for
// a tool window of its own; asked as a pager asks, on the user's behalf, it gives it. The
// request counts only for a window the manager has taken over, so it waits until the
// window is on the screen.
void SelectorWindow::takeKeyboard()
{
    QWindow *handle = windowHandle();
    if (!handle)
        return;
    if (handle->isExposed()) {
        m_takeKeyboardWhenExposed = false;
        platform::x11::activateWindow(quintptr(winId()));
        return;
    }
    // The flag also tells that the filter is already installed, so a second Show before the
    // exposure does not install it again.
    if (!m_takeKeyboardWhenExposed)
        handle->installEventFilter(this);
    m_takeKeyboardWhenExposed = true;
}

bool SelectorWindow::eventFilter(QObject *watched, QEvent *e)
{
    // Expose events also arrive when a window gets covered or hidden, hence the isExposed test.
    // The filter removes itself at the first real exposure, so one Show leads to one request.
    if (m_takeKeyboardWhenExposed && e->type() == QEvent::Expose && watched == windowHandle() &&
        windowHandle()->isExposed()) {
        watched->removeEventFilter(this);
        m_takeKeyboardWhenExposed = false;
        // After the window's own handling of the exposure: the manager has mapped it then.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The call is queued, and the picker may have been hidden again by the time it
                // runs.
                if (isVisible())
                    platform::x11::activateWindow(quintptr(winId()));
            },
            Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, e);
}

void SelectorWindow::showEvent(QShowEvent *e)
{
    Stage.raise(6);
    // Clears what the last use left behind. Without this a picker shown again would keep its old
    // result, and closeEvent would take its early exit and report nothing.
    m_modalResult = mrNone;
    m_closing = false;
    // Read now, while the window the user came from can still be the active one.
    m_switchBack = platform::x11::activeWindow();
    // Shown from another picker, the way back leads to where that one was opened from.
    for (SelectorWindow *other :
         {passwordPicker.data(), clipboardPicker.data(), textBlockPicker.data(), macroPicker.data(),
          programPicker.data(), selectorWindow.data(), recentPicker.data()})
        if (other && other != this && other->isVisible() && m_switchBack &&
            other->testAttribute(Qt::WA_WState_Created) && quintptr(other->winId()) == m_switchBack) {
            // For example, a macro picker opened from an editor and then a text block picker
            // opened from it: both lead back to the editor. The WA_WState_Created test above keeps
            // winId() from creating a native window for a picker that was never shown.
            m_switchBack = other->GetSwitchBackWindow();
            break;
        }
    if (CmdLineD && m_role != Recent) {
        lblDebug1->setText(QStringLiteral("Wnd.Handle = %1").arg(m_switchBack));
        lblDebug2->setText(m_switchBack > 0 ? QStringLiteral("Wnd.Text = ")
                                            : QStringLiteral("no SwitchBackWindow"));
    }
    if (m_role == Textbausteine) {
        btnUser->setEnabled(lstZwei != nullptr);
        btnPw->setEnabled(lstDrei != nullptr);
    }
    // The window selector starts on its second row; if there is only one row, SelectItem ignores
    // the index and the list stays as it is. Other roles keep an earlier selection and fall back
    // to the first row.
    QListWidget *l = ActiveList();
    if (windowSelector())
        SelectItem(l, 1);
    else if (l->selectedItems().isEmpty())
        SelectItem(l, 0);
    l->setFocus();
    btnOptionen->setVisible(bool(OnOptionsClick) && IsFullMode());
    AdjustHeight();
    // Centred on the screen under the mouse, where the user works.
    if (QScreen *s = QGuiApplication::screenAt(QCursor::pos())) {
        // Needs the size that AdjustHeight has just set. A 300 by 200 picker on a 1920 by 1080
        // area has its centre at 959, 539 and so goes to 809, 439.
        const QRect area = s->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    QWidget::showEvent(e);
    if (OnShown)
        OnShown(this);
    // Reporting comes back on here after hideEvent switched it off, so refilling a hidden list
    // does not reach OnSelectionChange.
    m_reportSelection = true;
    Stage.raise(7);
}

void SelectorWindow::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    m_reportSelection = false;
    Stage.raise(11);
}

void SelectorWindow::SelectNext()
{
    QListWidget *l = ActiveList();
    if (l->count() == 0)
        return;
    // Wraps around: with 5 rows, row 4 leads to (4 + 1) % 5 = 0. With no current row, -1 counts as
    // 0 and the second row is next.
    const int next = (qMax(0, l->currentRow()) + 1) % l->count();
    SelectItem(l, next);
    raise();
    activateWindow();
}

// An index past the end is ignored and leaves the selection alone, while a negative one means the
// first row. A change of row also runs selectionChanged through the list's signal, and the list
// takes the focus.
void SelectorWindow::SelectItem(QListWidget *list, int index)
{
    if (!list || list->count() == 0 || index >= list->count())
        return;
    index = qMax(0, index);
    list->setCurrentRow(index);
    list->scrollToItem(list->item(index));
    list->setFocus();
}

// ---- buttons and closing ----

void SelectorWindow::finish(int result, bool switchBack)
{
    // The result has to stand before anything else happens: activating another window deactivates
    // this one, and event() would close it as undecided if no result were set. Hiding before
    // close() means the owner's callbacks run with the picker off the screen.
    m_modalResult = result;
    if (switchBack && m_switchBack)
        platform::x11::activateWindow(m_switchBack);
    hide();
    Delay(10);
    close();
}

void SelectorWindow::ClickOK()
{
    // isHidden asks whether the button itself was hidden for its role. In compact mode only its
    // panel is hidden, so this is false there and Enter still confirms; isVisible would not do.
    if (btnOK->isHidden()) {
        if (QPushButton *d = defaultExtraButton(); d && d->isEnabled())
            d->click();
        return;
    }
    // A window of another program is brought up here; the owner only hears of the choice.
    if (windowSelector() && HasSelection()) {
        const quintptr other = ActiveList()->selectedItems().first()->data(WindowRole).value<quintptr>();
        if (other) {
            // finish is bypassed because the chosen window is to be in front, not the one the
            // picker was opened from. closeEvent still calls OnSelected.
            m_modalResult = mrOk;
            platform::x11::activateWindow(other);
            hide();
            close();
            return;
        }
    }
    // For the window selector's own entries and for macros the earlier window is not activated
    // here; its handle goes to the callback as "back", and the owner decides.
    finish(mrOk, !windowSelector() && m_role != MakroStarter);
}

void SelectorWindow::ClickCancel()
{
    finish(mrCancel, true);
}

// Finds the current extra button, or null if there is none. Textbausteine marks it by bold type,
// because OK stays the default button there; other roles use the default flag itself.
QPushButton *SelectorWindow::defaultExtraButton() const
{
    if (m_role == Textbausteine) {
        for (QPushButton *b : {btnMacro, btnUser, btnPw})
            if (b->font().bold())
                return b;
        return nullptr;
    }
    for (QPushButton *b : {btnMacro, btnUser, btnPw})
        if (b->isDefault() && !b->isHidden())
            return b;
    return nullptr;
}

void SelectorWindow::makeCurrent(QPushButton *b)
{
    // A disabled or hidden button is refused and the old choice stays, so callers must enable a
    // button before making it current.
    if (!b || !b->isEnabled() || b->isHidden())
        return;
    for (QPushButton *o : {btnMacro, btnUser, btnPw})
        o->setDefault(o == b);
    lblAuswahl->setText(withoutAccel(b->text()));
}

// Switches between the three text lists; listNo runs from 0 to 2 and indexes buttons, lists and
// letters alike. Only for Textbausteine, since the second and third list exist in no other role.
void SelectorWindow::chooseTextList(int listNo)
{
    QPushButton *buttons[] = {btnMacro, btnUser, btnPw};
    QListWidget *lists[] = {lstEins, lstZwei, lstDrei};
    for (int i = 0; i < 3; ++i) {
        lists[i]->setVisible(i == listNo);
        QFont f = buttons[i]->font();
        f.setBold(i == listNo);
        buttons[i]->setFont(f);
    }
    // The number of the list on show is kept in this tag, and closeEvent hands it to OnClosed.
    setTag(panContent, listNo);
    btnOK->setDefault(true);
    lblAuswahl->setText(withoutAccel(buttons[listNo]->text()));
    const QChar letters[] = {u'D', u'P', u'S'};
    imgStatus->setPixmap(statusPicture(setupOf(m_role).mark, letters[listNo]));
    // Each list keeps its own selection while another is shown; only a list without one starts at
    // the top.
    if (lists[listNo]->selectedItems().isEmpty())
        SelectItem(lists[listNo], 0);
    lists[listNo]->setFocus();
    AdjustHeight();
}

void SelectorWindow::extraButtonClicked(QPushButton *b)
{
    if (m_role == Textbausteine) {
        chooseTextList(b == btnMacro ? 0 : b == btnUser ? 1 : 2);
        return;
    }
    const int result = b == btnMacro ? mrMacro : b == btnUser ? mrUser : mrPassword;
    if (m_role == Passwort) {
        // The next use offers the following step.
        if (b == btnMacro)
            makeCurrent(btnUser->isEnabled() ? btnUser : btnPw);
        else if (b == btnUser)
            makeCurrent(btnPw);
    }
    // After btnMacro the earlier window is not activated, except in Recent; btnUser and btnPw go
    // back to it first.
    finish(result, b != btnMacro || m_role == Recent);
}

void SelectorWindow::closeEvent(QCloseEvent *e)
{
    // A callback, or the loss of focus while closing, can bring a second close. It passes through
    // here without calling the owner again, until showEvent clears the flag.
    if (m_closing) {
        QWidget::closeEvent(e);
        return;
    }
    m_closing = true;
    Stage.raise(16);
    // Taken before any callback runs, since an owner may change the list while it handles the
    // choice.
    const int selectedId = GetSelectedId();
    const bool has = HasSelection();
    const quintptr back = m_switchBack;
    switch (m_modalResult) {
    case mrOk:
        if (OnSelected)
            OnSelected(this, back, selectedId, has);
        break;
    case mrCancel:
        if (OnHidden)
            OnHidden(this, back);
        break;
    case mrUser:
    case mrMacro:
        // OnSelected goes first; OnSelectedMode is called only when it is not set, and tells the
        // button by its last argument: 0 for macro and 1 for user. The password branch below does
        // the same with 2.
        if (OnSelected)
            OnSelected(this, back, selectedId, has);
        else if (OnSelectedMode)
            OnSelectedMode(this, back, selectedId, has, m_modalResult == mrUser ? 1 : 0);
        break;
    case mrPassword:
        if (OnSelected)
            OnSelected(this, back, selectedId, has);
        else if (OnSelectedPassword)
            OnSelectedPassword(this, back, selectedId, has, 2);
        break;
    default:
        break;
    }
    if (OnClosed)
        OnClosed(this, tagOf(panContent));
    // Deletion is deferred because this object's own functions are still on the call stack.
    if (m_modalResult == mrAbort) {
        m_reportSelection = false;
        deleteLater();
    }
    Stage.raise(17);
    QWidget::closeEvent(e);
}

bool SelectorWindow::event(QEvent *e)
{
    if (e->type() == QEvent::WindowDeactivate && m_closeOnDeactivate && isVisible()) {
        // Losing the focus closes the picker only while nothing has been decided. With one of
        // these results set, finish or ClickOK is already closing it and will do the rest.
        const int r = m_modalResult;
        if (r != mrOk && r != mrCancel && r != mrUser && r != mrMacro && r != mrPassword)
            close();
    }
    return QWidget::event(e);
}

void SelectorWindow::keyPressEvent(QKeyEvent *e)
{
    // The extra buttons are hidden in the other roles, so Left and Right are taken only where
    // there is something to choose between.
    const bool arrows = !btnUser->isHidden() && !btnPw->isHidden();
    if (arrows && (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right)) {
        QPushButton *order[] = {btnMacro, btnUser, btnPw};
        QPushButton *current = defaultExtraButton();
        int at = 0;
        for (int i = 0; i < 3; ++i)
            if (order[i] == current)
                at = i;
        const int step = e->key() == Qt::Key_Right ? 1 : -1;
        // Tries the two other buttons in the direction of the key and takes the first that is
        // usable. Adding 3 keeps the index from going negative: Left from 0 gives (0 - 1 + 3) % 3
        // = 2, then (0 - 2 + 3) % 3 = 1.
        for (int n = 1; n < 3; ++n) {
            QPushButton *b = order[(at + step * n + 3) % 3];
            if (b->isEnabled() && !b->isHidden()) {
                if (m_role == Textbausteine)
                    chooseTextList((at + step * n + 3) % 3);
                else
                    makeCurrent(b);
                break;
            }
        }
        return;
    }
    QListWidget *l = ActiveList();
    // The second argument of OnItemKey tells the action: 0 for Delete, and 1 to 3 for Ctrl+C in
    // Recent, depending on which extra button is current.
    if (OnItemKey && l->hasFocus() && !l->selectedItems().isEmpty()) {
        if (e->key() == Qt::Key_Delete) {
            OnItemKey(this, 0);
            return;
        }
        if (m_role == Recent && e->key() == Qt::Key_C && e->modifiers() == Qt::ControlModifier) {
            QPushButton *d = defaultExtraButton();
            if (d)
                OnItemKey(this, d == btnMacro ? 1 : d == btnUser ? 2 : 3);
            return;
        }
    }
    if (!panShortcut->isHidden() && e->text().size() == 1 && e->text()[0].isDigit()) {
        const int digit = e->text()[0].digitValue();
        // Key "3" means row 2 and "0" means the tenth row, 9. A digit whose button is hidden is
        // swallowed without effect.
        const int row = digit == 0 ? 9 : digit - 1;
        if (row < btnShortcut.size() && !btnShortcut[row]->isHidden())
            btnShortcut[row]->click();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        ClickCancel();
        return;
    }
    QWidget::keyPressEvent(e);
}

void SelectorWindow::selectionChanged(QListWidget *list)
{
    if (!Stage.ready())
        return;
    const int index = list->currentRow();
    QListWidgetItem *item = index >= 0 ? list->item(index) : nullptr;
    if (item && m_role == Passwort) {
        bool chosen = false;
        // Offers only the steps the entry supports and makes the first of them current, in the
        // order macro, user, password. With flag A off and B on, btnMacro is disabled and btnUser
        // becomes current; with both off, btnPw does.
        if (item->data(FlagARole).toBool()) {
            btnMacro->setEnabled(true);
            if (!btnMacro->isDefault())
                makeCurrent(btnMacro);
            chosen = true;
        } else {
            // The choice moves on before the button is disabled. btnUser may still be disabled
            // from the previous row; then btnPw takes over for a moment and the next block
            // corrects it.
            if (btnMacro->isDefault())
                makeCurrent(btnUser->isEnabled() && item->data(FlagBRole).toBool() ? btnUser : btnPw);
            btnMacro->setEnabled(false);
        }
        if (item->data(FlagBRole).toBool()) {
            btnUser->setEnabled(true);
            if (!chosen && !btnUser->isDefault())
                makeCurrent(btnUser);
            chosen = chosen || btnUser->isDefault();
        } else {
            if (btnUser->isDefault())
                makeCurrent(btnPw);
            btnUser->setEnabled(false);
        }
        if (!chosen && !btnPw->isDefault())
            makeCurrent(btnPw);
    } else if (item && m_role == Recent) {
        // A button that the new row disables gives up being current: btnPw passes it to btnUser if
        // that is usable, otherwise to btnMacro, which stays available for any row.
        btnUser->setEnabled(item->data(FlagARole).toBool());
        btnPw->setEnabled(item->data(FlagBRole).toBool());
        if (btnPw->isDefault() && !btnPw->isEnabled())
            makeCurrent(btnUser->isEnabled() ? btnUser : btnMacro);
        if (btnUser->isDefault() && !btnUser->isEnabled())
            makeCurrent(btnMacro);
        if (!btnUser->isEnabled() && !btnPw->isEnabled())
            makeCurrent(btnMacro);
        const QString target = item->data(TextARole).toString();
        const QString program = item->data(TextBRole).toString();
        // The labels show what each button would work on; a disabled one keeps just its caption
        // and a colon.
        lblDebug1->setText(withoutAccel(btnUser->text()) +
                           (btnUser->isEnabled() ? QStringLiteral(": ") + target : QStringLiteral(":")));
        lblDebug2->setText(withoutAccel(btnPw->text()) +
                           (btnPw->isEnabled() ? QStringLiteral(": ") + program : QStringLiteral(":")));
    }
    if (m_reportSelection && OnSelectionChange && item && m_modalResult != mrAbort)
        OnSelectionChange(this, list, index);
}

// Applies stored "name=value" lines, where the first matching line counts and a missing one
// changes nothing. The lists must be filled beforehand, since SelectItem ignores a row that does
// not exist. An example is "frmTextbausteine_lstZwei=4", which selects the fifth row of that list.
void SelectorWindow::RestoreState(const QStringList &strings)
{
    auto value = [&](const QString &key) -> std::optional<QString> {
        for (const QString &line : strings)
            if (line.startsWith(key + u'='))
                return line.mid(key.size() + 1);
        return std::nullopt;
    };
    if (const auto v = value(objectName() + QStringLiteral("_Shortcut")))
        SetShortcutsVisible(v->trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
                            v->trimmed() == QLatin1String("1") || v->trimmed() == QLatin1String("-1"));
    for (QListWidget *l : {lstEins, lstDrei, lstZwei}) {
        if (!l)
            continue;
        if (const auto v = value(objectName() + u'_' + l->objectName())) {
            bool ok = false;
            const int index = v->trimmed().toInt(&ok);
            SelectItem(l, ok ? index : 0);
            // Called directly as well, because the list sends no signal when the row is already
            // current, and the buttons would then not match it.
            selectionChanged(l);
        }
    }
    m_reportSelection = true;
    // Comes last because SelectItem above moves the focus from list to list; chooseTextList puts
    // it on the one shown. Text that is no number reads as 0 and gives the first list.
    if (m_role == Textbausteine)
        if (const auto v = value(objectName() + QStringLiteral("_Active"))) {
            const int n = v->trimmed().toInt();
            if (n >= 0 && n <= 2)
                chooseTextList(n);
        }
}

void FillPickerFromList(SelectorWindow *picker, const TUserList &list)
{
    if (!picker)
        return;
    // Where ListFor answers with the first list for another number too, that list is not cleared
    // again.
    for (int n = 0; n < 3; ++n)
        if (picker->ListFor(n) != picker->lstEins || n == 0)
            picker->Clear(n);
    for (int i = 0; i < list.Count(); ++i) {
        if (!list.IsChecked(i))
            continue;
        const QString name = list.GetName(i);
        if (picker->role() == SelectorWindow::Textbausteine) {
            // The letters name the lists an entry goes to: "DP" puts it in the first and the
            // second, an empty parameter in the first, and letters other than D, P and E in none.
            const QString kinds = list.GetParameter(i).toUpper();
            if (kinds.isEmpty() || kinds.contains(u'D'))
                picker->AddOrUpdateItem(0, i, -1, name, false, false, false);
            if (kinds.contains(u'P'))
                picker->AddOrUpdateItem(1, i, -1, name, false, false, false);
            if (kinds.contains(u'E'))
                picker->AddOrUpdateItem(2, i, -1, name, false, false, false);
        } else if (picker->role() == SelectorWindow::Passwort) {
            // The two flags tell whether the entry has a parameter and a content. As in the other
            // branches, i is the position in the user list, which differs from the row once an
            // unchecked entry has been skipped.
            picker->AddOrUpdateItem(0, i, list.GetIcon(i), name, !list.GetParameter(i).isEmpty(),
                                    !list.GetContent(i).isEmpty(), false);
        } else {
            picker->AddOrUpdateItem(0, i, -1, name, false, false, false);
        }
    }
}
