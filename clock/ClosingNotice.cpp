/*
 * Counts down to a deadline in a stay-on-top dialog with a bar. SetDeadline starts a 200 ms timer,
 * and each tick reads the clock function, then either moves the bar or closes the window. Closing
 * stops the timer and, through WA_DeleteOnClose, deletes the dialog, so a pointer kept to it has
 * to be a guarded one.
 */
#include "clock/ClosingNotice.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "foundation/Tag.h"
#include "foundation/Translate.h"
#include "foundation/WindowFrame.h"
#include "tools/SwitcherEntry.h"

#include <QDateTime>

ClosingNotice::ClosingNotice(QWidget *parent, std::function<TDateTime()> now)
    : QDialog(parent), m_now(std::move(now))
{
    if (!m_now)
        m_now = [] { return FromQDateTime(QDateTime::currentDateTime()); };
    setObjectName(QStringLiteral("frmBeenden"));
    setTag(this, 5120);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_DeleteOnClose);
    // Centred on the screen at its first show: the window places itself.
    new TWindowFrame(this, QString(), QSize(240, 110), TWindowFrame::Placement::ByWindow);
    new TSwitcherEntry(this);

    auto *layout = new QVBoxLayout(this);
    lblBeenden = new QLabel(this);
    lblBeenden->setObjectName(QStringLiteral("lblBeenden"));
    setTag(lblBeenden, 5121);
    lblBeenden->setAlignment(Qt::AlignCenter);
    lblBeenden->setWordWrap(true);
    FollowWindowFont(lblBeenden, 4);
    layout->addWidget(lblBeenden);

    pbrActive = new QProgressBar(this);
    pbrActive->setObjectName(QStringLiteral("pbrActive"));
    pbrActive->setRange(0, 1500);
    pbrActive->setValue(0);
    pbrActive->setTextVisible(false);
    layout->addWidget(pbrActive);

    timUpdate = new QTimer(this);
    timUpdate->setInterval(200);
    connect(timUpdate, &QTimer::timeout, this, &ClosingNotice::timUpdateTimer);

    TranslateForm(this);
}

void ClosingNotice::showEvent(QShowEvent *e)
{
    // The frame has scaled the design size by now. The label wraps at the width it was
    // designed for, the window grows to hold it and is centred at that size.
    if (!m_centred) {
        m_centred = true;
        // The width is given for 96 dpi: at 144 dpi, 440 becomes 660 pixels.
        lblBeenden->setMinimumWidth(qMax(440 * logicalDpiX() / 96, lblBeenden->minimumWidth()));
        adjustSize();
        if (const QScreen *s = screen())
            move(s->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(e);
}

int ClosingNotice::BarPosition(qint64 secondsLeft)
{
    // The bar gains 5 units a second: 300 or more seconds left give 0, 60 give 1200, none give
    // 1500.
    return int(qBound(qint64(0), 1500 - 5 * secondsLeft, qint64(1500)));
}

void ClosingNotice::SetDeadline(TDateTime deadline)
{
    m_deadline = deadline;
    // The first update comes at once, so the bar is right before the first tick.
    timUpdateTimer();
    timUpdate->start();
}

void ClosingNotice::timUpdateTimer()
{
    const TDateTime now = m_now();
    if (now > m_deadline) {
        close();
        return;
    }
    // The difference is in days, hence the 86400. The small addend keeps a rounding error from
    // costing a second: 59.9999999 counts as 60.
    pbrActive->setValue(BarPosition(qint64(std::floor((m_deadline - now) * 86400.0 + 1e-6))));
    pbrActive->repaint();
}

int ClosingNotice::position() const
{
    return pbrActive->value();
}

void ClosingNotice::closeEvent(QCloseEvent *e)
{
    timUpdate->stop();
    QDialog::closeEvent(e);
}
