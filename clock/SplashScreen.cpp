/*
 * Draws the start-up window: a title above a strip where an info line and a progress bar take
 * turns, and a button for an exit message. The program feeds it texts, then calls StartCountdown
 * and drives the count with CountdownTick, which fills the bar and at last rolls the window up.
 * Closing deletes the window, and its destructor reports that through OnClosed. A drag with the
 * left button moves it within the screen.
 */
#include "clock/SplashScreen.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "foundation/AppFont.h"
#include "foundation/ColorRef.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Format.h"
#include "foundation/ProgramState.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/WindowFrame.h"
#include "platform/Desktop.h"

namespace
{
constexpr int Margin = 12;

} // namespace

TSplashScreen::TSplashScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SplashScreen"));
    platform::makeToolWindowOnTop(this);
    // close() deletes the window, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    // Always centred at its show: no stored position.
    new TWindowFrame(this, QString(), QSize(DesignWidth, DesignHeight), TWindowFrame::Placement::ByWindow);
    TWindowFrame::KeepOwnSize(this);

    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("panSplash"));
    m_panel->setFrameShape(QFrame::Panel);
    m_panel->setFrameShadow(QFrame::Raised);
    m_panel->setLineWidth(2);
    m_panel->setAutoFillBackground(true);
    QPalette pal = m_panel->palette();
    pal.setColor(QPalette::Window, ColorRef::toQColor(PanelColor, palette()));
    pal.setColor(QPalette::WindowText, Qt::white);
    m_panel->setPalette(pal);

    m_title = new QLabel(m_panel);
    m_title->setObjectName(QStringLiteral("lblProgramm"));
    setTag(m_title, 1300);
    m_title->setAlignment(Qt::AlignCenter);
    FollowWindowFont(m_title, 7);

    m_info = new QLabel(m_panel);
    m_info->setObjectName(QStringLiteral("lblInfo"));
    m_info->setAlignment(Qt::AlignCenter);
    m_info->hide();

    m_progress = new QProgressBar(m_panel);
    m_progress->setObjectName(QStringLiteral("pbrSplash"));
    m_progress->setRange(0, ProgressSteps);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);

    m_button = new QPushButton(m_panel);
    m_button->setObjectName(QStringLiteral("btnSplash"));
    m_button->hide();
    // A click has an effect only once ShowExitMessage has given the button its tag.
    connect(m_button, &QPushButton::clicked, this, [this] {
        if (tagOf(m_button) == 1108)
            rollUp();
    });

    // The button accepts its own presses and they do not reach the panel, so they start no drag.
    for (QWidget *w :
         {static_cast<QWidget *>(m_panel), static_cast<QWidget *>(m_title), static_cast<QWidget *>(m_info)})
        w->installEventFilter(this);
}

TSplashScreen::~TSplashScreen()
{
    if (OnClosed)
        OnClosed(this);
}

void TSplashScreen::ShowInfo(const QString &text)
{
    if (m_progress->isVisible())
        m_progress->hide();
    if (m_info->isHidden())
        m_info->show();
    if (!text.isEmpty())
        SetInfoText(text);
}

void TSplashScreen::SetInfoText(const QString &text)
{
    m_info->setText(text);
    // Draws at once instead of at the next turn of the event loop, which may not run while the
    // program is busy.
    repaint();
}

// An empty text only brings the info line forward; the button comes with a message.
void TSplashScreen::ShowExitMessage(const QString &text)
{
    ShowInfo(text);
    if (text.isEmpty())
        return;
    setTag(m_button, 1108);
    m_button->setText(::text(1108));
    m_button->show();
}

// The time is a fraction of a day: 90 seconds read 1:30, and a negative span counts as zero. Only
// the words change, so the info line must already be showing.
void TSplashScreen::ShowMountProgress(int textId, double elapsedDays)
{
    const QString elapsed = FormatDateTime(QStringLiteral("n:ss"), qMax(0.0, elapsedDays));
    SetInfoText(Format(::text(textId), {elapsed}));
}

void TSplashScreen::ShowProgressBar()
{
    m_info->hide();
    m_progress->show();
    repaint();
}

// Tick 1 sets the bar to 1 and tick 10 fills it; tick 11 exceeds the maximum and starts the
// roll-up, so the full bar stands for one tick. Before StartCountdown ticks do nothing.
void TSplashScreen::CountdownTick()
{
    if (!m_countdown)
        return;
    ++m_counter;
    if (m_progress->value() < m_progress->maximum())
        m_progress->setValue(m_progress->value() + 1);
    if (m_counter > m_progress->maximum())
        rollUp();
}

void TSplashScreen::ApplyFont(const QFont &f)
{
    if (f != font())
        setFont(f);
}

void TSplashScreen::SetCaptions()
{
    m_title->setText(::text(1300) + QLatin1Char(' ') + ProgramVersion);
    fitTitle();
    repaint();
}

void TSplashScreen::fitTitle()
{
    // Before its first show the window has not its scaled size yet: the show fits it.
    if (!isVisible())
        return;
    const QString name = m_title->text();
    const auto needed = [&name](const QFont &f) {
        return QFontMetrics(f).horizontalAdvance(name) + 2 * Margin + 2;
    };
    // The name takes the room it needs, as far as the screen goes: a larger font or a longer
    // translation widens the window rather than cutting the name at both ends.
    const QRect area = platform::screenArea(this);
    const int wanted = area.isEmpty() ? needed(m_title->font()) : qMin(needed(m_title->font()), area.width());
    // The window only widens here. Half of the growth goes to the left to keep its middle: from
    // 350 to 420 pixels x drops by 35, unless the screen edge stops it.
    if (wanted > width()) {
        const int left = x() - (wanted - width()) / 2;
        resize(wanted, height());
        if (!area.isEmpty())
            move(clampToScreen(QPoint(left, y()), size(), area));
    }
    // A screen narrower still: the name in a smaller font, down to the window's own.
    QFont f = m_title->font();
    // With a title of 17 points and a window font of 10 it tries 16, 15 and so on, and stops at
    // the first that fits or at 10.
    while (f.pointSizeF() > font().pointSizeF() && needed(f) > width())
        f.setPointSizeF(f.pointSizeF() - 1);
    if (f != m_title->font())
        m_title->setFont(f);
}

QString TSplashScreen::infoText() const
{
    return m_info->text();
}
bool TSplashScreen::infoVisible() const
{
    return !m_info->isHidden();
}
bool TSplashScreen::closeButtonVisible() const
{
    return !m_button->isHidden();
}
QString TSplashScreen::title() const
{
    return m_title->text();
}
int TSplashScreen::progress() const
{
    return m_progress->value();
}

QPoint TSplashScreen::clampToScreen(QPoint pos, QSize size, const QRect &area)
{
    // right() and bottom() are the last pixels inside, hence the + 1: a 350 x 185 window on a 1920
    // x 1080 screen at 0,0 gets at most x 1570, y 895. A window larger than the screen is pinned
    // to the left or top edge, which also keeps qBound's limits in order.
    const int maxX = qMax(area.left(), area.right() + 1 - size.width());
    const int maxY = qMax(area.top(), area.bottom() + 1 - size.height());
    return {qBound(area.left(), pos.x(), maxX), qBound(area.top(), pos.y(), maxY)};
}

void TSplashScreen::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Comes first because it may widen the window, and the centring below uses that width.
    fitTitle();
    const QRect area = platform::screenArea(this);
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 4);
}

void TSplashScreen::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // The title has followed the window's font by now (its font filter runs first).
    if (e->type() == QEvent::FontChange)
        fitTitle();
}

// Places the children by hand. At a height of 185 with a bevel of 2 the info line covers 94 to 123
// and the bar starts at 115, so the two are not meant to show together.
void TSplashScreen::resizeEvent(QResizeEvent *e)
{
    m_panel->setGeometry(rect());
    const int bevel = m_panel->frameWidth();
    const int w = width() - 2 * Margin;
    const int h = height();
    m_title->setGeometry(Margin, bevel + h / 8, w, h / 3);
    m_info->setGeometry(Margin, bevel + h / 2, w, h / 6);
    m_progress->setGeometry(Margin, h / 2 + h / 8, w, qMax(12, h / 12));
    const int bh = m_button->sizeHint().height();
    m_button->setGeometry(Margin + w / 3, h - bh - Margin, w / 3, bh);
    QWidget::resizeEvent(e);
}

bool TSplashScreen::eventFilter(QObject *watched, QEvent *e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto *me = static_cast<QMouseEvent *>(e);
        // A label passes a press it does not handle on to the panel, so the filter can see the
        // same press twice; the flag keeps the first.
        if (me->button() == Qt::LeftButton && !m_dragging) {
            m_dragging = true;
            // The cursor's offset in the window: pressed at (130, 110) with the window at (100,
            // 100) it is (30, 10), and a cursor at (200, 150) then puts the window at (170, 140).
            m_dragStart = me->globalPosition().toPoint() - pos();
        }
        break;
    }
    case QEvent::MouseMove:
        if (m_dragging) {
            auto *me = static_cast<QMouseEvent *>(e);
            move(clampToScreen(me->globalPosition().toPoint() - m_dragStart, size(),
                               platform::screenArea(this)));
        }
        break;
    case QEvent::MouseButtonRelease:
        m_dragging = false;
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, e);
}

void TSplashScreen::rollUp()
{
    // Keeps further ticks from starting a second roll-up.
    m_countdown = false;
    if (!platform::rollUpAndHide(this, 500)) {
        close();
        return;
    }
    // Close (and so free) the window once the roll-up has hidden it.
    QTimer::singleShot(600, this, &QWidget::close);
}
