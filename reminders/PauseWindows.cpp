/*
 * Provides two dialogs that stay on top and leave the real work to callbacks. TfrmPause displays
 * what it is given and calls OnSkip or OnPostpone before it closes; PauseNoticeWindow creates it
 * when a notice is set and holds it in a QPointer, so calls after its end do nothing.
 * TfrmArbeitsende runs by itself once StartCountDown() has read the wait time and started the
 * timer: the ticks count m_left down, and either zero or the button btnJetzt leads to runMacro().
 * Both dialogs delete themselves on closing.
 */
#include "reminders/PauseWindows.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "foundation/Durations.h"
#include "foundation/Format.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "foundation/Var_und_Const.h"
#include "foundation/WindowFrame.h"
#include "reminders/Meldung.h"

namespace
{
QProgressBar *captionedBar(QWidget *parent, const char *name)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(QLatin1String(name));
    bar->setRange(0, 100);
    bar->setAlignment(Qt::AlignCenter);
    return bar;
}

// The pointer to a pointer lets buttonRow() store the new button in the dialog's member. The
// entries appear from left to right in the order given.
struct RowButton {
    QPushButton **button;
    const char *name;
    int tag;
};

// The window's buttons at the right of its last row.
void buttonRow(QWidget *window, QVBoxLayout *main, std::initializer_list<RowButton> buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    for (const RowButton &b : buttons) {
        *b.button = new QPushButton(window);
        (*b.button)->setObjectName(QLatin1String(b.name));
        setTag(*b.button, b.tag);
        row->addWidget(*b.button);
    }
    main->addLayout(row);
}

// The caption takes the place of the bar's percent text. Qt replaces %p, %v and %m in such a
// format, so a caption without these shows as given.
void fill(QProgressBar *bar, int percent, const QString &caption)
{
    bar->setValue(qBound(0, percent, 100));
    bar->setFormat(caption);
}
} // namespace

TfrmPause::TfrmPause(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPause"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    new TWindowFrame(this, QString(), QSize(360, 170));
    auto *main = new QVBoxLayout(this);
    lblHinweistext = new QLabel(this);
    lblHinweistext->setObjectName(QStringLiteral("lblHinweistext"));
    lblHinweistext->setWordWrap(true);
    main->addWidget(lblHinweistext, 1);
    auto *bars = new QGridLayout;
    auto *l1 = new QLabel(this);
    setTag(l1, 1496);
    auto *l2 = new QLabel(this);
    setTag(l2, 1497);
    pctPausendauer = captionedBar(this, "pctPausendauer");
    pctRestpause = captionedBar(this, "pctRestpause");
    bars->addWidget(l1, 0, 0);
    bars->addWidget(pctPausendauer, 0, 1);
    bars->addWidget(l2, 1, 0);
    bars->addWidget(pctRestpause, 1, 1);
    main->addLayout(bars);
    buttonRow(this, main,
              {{&btnUeberspringen, "btnUeberspringen", 1495}, {&btnAufschieben, "btnAufschieben", 1494}});
    // The callback runs before close(), while the window is certain to exist, and it may be unset.
    // Closing by the title bar calls neither callback.
    connect(btnUeberspringen, &QPushButton::clicked, this, [this] {
        if (OnSkip)
            OnSkip();
        close();
    });
    connect(btnAufschieben, &QPushButton::clicked, this, [this] {
        if (OnPostpone)
            OnPostpone();
        close();
    });
    TranslateForm(this);
}

void TfrmPause::SetNotice(int titleId, const QString &message, const QString &barCaption,
                          const QString &remaining)
{
    // Kept so that the break reminders can ask through titleId() which notice is showing.
    m_titleId = titleId;
    setWindowTitle(text(titleId));
    lblHinweistext->setText(message);
    SetProgress(0, barCaption, remaining);
}

// fill() limits both values, so 120 percent passed shows as 100 and the resulting -20 left as 0.
void TfrmPause::SetProgress(int percent, const QString &barCaption, const QString &remaining)
{
    fill(pctPausendauer, percent, barCaption);
    fill(pctRestpause, 100 - percent, remaining);
}

void PauseNoticeWindow::close()
{
    if (m_window)
        m_window->close();
}

void PauseNoticeWindow::setNotice(int titleId, const QString &message, const QString &barCaption,
                                  const QString &remaining, std::function<void()> skip,
                                  std::function<void()> postpone)
{
    if (!m_window)
        m_window = new TfrmPause;
    // Replaced with each notice, so the buttons of a window that is still open answer for the
    // pause announced last.
    m_window->OnSkip = std::move(skip);
    m_window->OnPostpone = std::move(postpone);
    m_window->SetNotice(titleId, message, barCaption, remaining);
}

void PauseNoticeWindow::setProgress(int percent, const QString &barCaption, const QString &remaining)
{
    if (m_window)
        m_window->SetProgress(percent, barCaption, remaining);
}

void PauseNoticeWindow::showInFront(bool flash)
{
    if (!m_window)
        return;
    BringWindowToFront(m_window);
    if (flash)
        QApplication::alert(m_window, 1000);
}

void PauseNoticeWindow::hide()
{
    if (m_window)
        m_window->hide();
}

// ---------------------------------------------------------------------------------------

TfrmArbeitsende::TfrmArbeitsende(QWidget *parent) : QDialog(parent), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("frmArbeitsende"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
    new TWindowFrame(this, QString(), QSize(420, 150));
    auto *main = new QVBoxLayout(this);
    lblMakro = new QLabel(this);
    lblMakro->setObjectName(QStringLiteral("lblMakro"));
    lblMakro->setWordWrap(true);
    // Plain text shows a macro as it is written, even where it contains < or &.
    lblMakro->setTextFormat(Qt::PlainText);
    lblCountDown = new QLabel(this);
    lblCountDown->setObjectName(QStringLiteral("lblCountDown"));
    QFont f = lblCountDown->font();
    f.setBold(true);
    lblCountDown->setFont(f);
    main->addWidget(lblMakro, 1);
    main->addWidget(lblCountDown);
    buttonRow(this, main, {{&btnJetzt, "btnJetzt", 7778}, {&btnAbbrechen, "btnAbbrechen", 1102}});
    connect(btnJetzt, &QPushButton::clicked, this, [this] { runMacro(); });
    connect(btnAbbrechen, &QPushButton::clicked, this, &QWidget::close);
    // The timer is only prepared here; StartCountDown() starts it once the time left is known.
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &TfrmArbeitsende::UpdateCountDown);
    TranslateForm(this);
}

void TfrmArbeitsende::StartCountDown(const QString &caption, const QString &macroText,
                                     const QString &waitTime)
{
    m_caption = caption;
    m_macro = macroText;
    // "mm:ss" has the shape of "hh:nn": its minutes read as hours give the seconds.
    TDateTime wait = 0;
    // "02:30" is read as 2 hours 30 minutes, which is 150 minutes of a day and so 150 seconds. The
    // rounding removes the error of the day fraction. An unreadable time gives 150 as well.
    m_left = ReadTimeInForm(waitTime, QStringLiteral("hh:nn"), wait) ? int(Round(wait * MinsPerDay)) : 150;
    setWindowTitle(caption);
    lblMakro->setText(macroText);
    // The full time shows at once; the first tick takes a second off it.
    showLeft();
    m_timer->start();
    BringWindowToFront(this);
}

// A wait of "00:00" still runs the macro on the first tick, one second after the start, because
// m_left is held at 0 and tested after the step.
void TfrmArbeitsende::UpdateCountDown()
{
    m_left = qMax(0, m_left - 1);
    showLeft();
    if (m_left == 0)
        runMacro();
}

// Both numbers are padded to two digits: 150 seconds give 02:30, 65 give 01:05.
void TfrmArbeitsende::showLeft()
{
    lblCountDown->setText(
        Format(text(7777), {Format(QStringLiteral("%2.2d:%2.2d"), {m_left / 60, m_left % 60})}));
}

// The timer stops first, so no tick can start the macro again while the callback is still at work.
// A blank macro runs nothing, but the prompt closes all the same.
void TfrmArbeitsende::runMacro()
{
    m_timer->stop();
    if (OnRunMacro && !m_macro.trimmed().isEmpty())
        OnRunMacro(m_caption, m_macro);
    close();
}
