/*
 * Shows the saver: a matrix clock or the main program's values, wandering over a black window.
 * showEvent takes the settings, opens the link server, reports the state and starts a 100 ms
 * timer; hideEvent undoes this. In between TimerStep drives everything: it counts the silence
 * since the last record, switches between the two blocks, writes the time and moves the current
 * block. Records come in through HandleValuesMessage, which fills the labels and restarts the
 * count. States go out through a second thread. In the window's own mode an application-wide event
 * filter ends the show on input.
 */
#include "companions/saver/SaverWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

#include "companions/Matrix.h"
#include "foundation/ColorRef.h"
#include "foundation/Tag.h"
#include "foundation/TestRecord.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "foundation/WindowFrame.h"
#include "link/LinkTransport.h"
#include "platform/X11Session.h"

namespace
{
// Height of one value row at the factor 1; layOut scales it in the same way as the rows
// themselves.
constexpr int RowHeight = 44;
// The blocks' sizes at the factor 1.
constexpr int MatrixWidth = 388, MatrixHeight = 180, ValuesWidth = 660;
const char *const RowPanelNames[SaverRowCount] = {"panUhrzeit", "panRestzeit", "panArbeitszeit",
                                                  "panFeierabend", "panTimer"};
const char *const CaptionNames[SaverRowCount] = {"lblUhrzeitText", "lblRestzeitText", "lblArbeitszeitText",
                                                 "lblFeierabendText", "lblTimerText"};
const char *const ValueNames[SaverRowCount] = {"lblUhrzeit", "lblRestzeit", "lblArbeitszeit", "lblFeierabend",
                                               "lblTimer"};
// The first four are also the text numbers SaverValuesOf falls back to, so the captions before the
// first record agree with those of a plain record.
const int CaptionTags[SaverRowCount] = {1306, 1307, 1309, 1310, 1312};

void setTextColor(QWidget *w, const QColor &c)
{
    // The palette is copied, changed in one role and set again, so the widget's other colours
    // stay.
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

void setBlack(QWidget *w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Qt::black);
    w->setPalette(p);
    // Without this a child widget does not paint its own background, and the palette colour would
    // have no effect.
    w->setAutoFillBackground(true);
}

TMatrix *makeCell(QWidget *parent, const QString &name, QRect geometry, int dotWidth, int border)
{
    auto *cell = new TMatrix(parent);
    cell->setObjectName(name);
    cell->setGeometry(geometry);
    cell->SetShape(TMatrix::stRectangle);
    cell->SetBorder(border);
    cell->SetDotWidth(dotWidth);
    cell->SetBackColor(Qt::black);
    // Unlit dots have the colour of the background and so cannot be seen.
    cell->SetOffColor(Qt::black);
    return cell;
}

QLabel *makeLabel(QWidget *parent, const char *name, int tag, QRect geometry, Qt::Alignment align)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    setTag(label, tag);
    label->setGeometry(geometry);
    label->setAlignment(align);
    setTextColor(label, Qt::white);
    return label;
}
} // namespace

SaverWindow::SaverWindow(SaverSettingsDialog *cfg, Host host, QWidget *parent)
    : QWidget(parent, host == Host::Own ? Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                              Qt::X11BypassWindowManagerHint
                                        : Qt::Window | Qt::FramelessWindowHint),
      m_cfg(cfg), m_host(host), m_wander([](int n) { return int(QRandomGenerator::global()->bounded(n)); })
{
    // In its own mode the window bypasses the window manager, which then neither frames nor places
    // it but gives it no keyboard focus either; TimerStep therefore grabs the input. The random
    // source handed to m_wander is called with a positive n only, as SaverWander answers smaller
    // ones itself.
    setObjectName(QStringLiteral("frmScrn"));
    setTag(this, 1300);
    new TWindowFrame(this, QString(), QSize(), TWindowFrame::Placement::ByWindow);
    setBlack(this);
    auto *layout = new QVBoxLayout(this);
    // No margins, so that panMainScreen covers the window to its edges.
    layout->setContentsMargins(0, 0, 0, 0);
    panMainScreen = new QWidget(this);
    panMainScreen->setObjectName(QStringLiteral("panMainScreen"));
    setBlack(panMainScreen);
    layout->addWidget(panMainScreen);

    // The matrix clock: the time in large cells, the date below in smaller ones.
    panMatrixUhr = new QWidget(panMainScreen);
    panMatrixUhr->setObjectName(QStringLiteral("panMatrixUhr"));
    panMatrixUhr->resize(MatrixWidth, MatrixHeight);
    setBlack(panMatrixUhr);
    const char *timeNames[8] = {"mtxStundeZehner", "mtxStundeEiner",  "mtxDoppelpunkt1",  "mtxMinuteZehner",
                                "mtxMinuteEiner",  "mtxDoppelpunkt2", "mtxSekundeZehner", "mtxSekundeEiner"};
    // Eight cells of 45 pixels from x = 14 end at 374, which leaves 14 pixels on the right of the
    // 388 wide block as well.
    for (int i = 0; i < 8; ++i)
        m_timeCells[i] =
            makeCell(panMatrixUhr, QLatin1String(timeNames[i]), QRect(14 + i * 45, 4, 45, 61), 7, 3);
    // Cells 2 and 5 are written once here; TimerStep leaves them out.
    m_timeCells[2]->SetMatrix(u':');
    m_timeCells[5]->SetMatrix(u':');
    const char *dateNames[10] = {"mtxTagZehner",  "mtxTagEiner", "mtxPunkt1",        "mtxMonatZehner",
                                 "mtxMonatEiner", "mtxPunkt2",   "mtxJahrTausender", "mtxJahrHunderter",
                                 "mtxJahrZehner", "mtxJahrEiner"};
    // Ten cells of 38 pixels from x = 4 end at 384, again with equal space on both sides.
    for (int i = 0; i < 10; ++i)
        m_dateCells[i] =
            makeCell(panMatrixUhr, QLatin1String(dateNames[i]), QRect(4 + i * 38, 92, 38, 52), 6, 2);
    m_dateCells[2]->SetMatrix(u'.');
    m_dateCells[5]->SetMatrix(u'.');
    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignTop;
    // Each label spans the cells it names: minutes start at cell 3 (14 + 3 * 45 = 149) and are two
    // cells wide, the year starts at date cell 6 (4 + 6 * 38 = 232) and is four cells wide (152).
    makeLabel(panMatrixUhr, "lblStunden", 1320, QRect(14, 66, 90, 20), centred);
    makeLabel(panMatrixUhr, "lblMinuten", 1321, QRect(149, 66, 90, 20), centred);
    makeLabel(panMatrixUhr, "lblSekunden", 1322, QRect(284, 66, 90, 20), centred);
    makeLabel(panMatrixUhr, "lblTag", 1323, QRect(4, 145, 76, 20), centred);
    makeLabel(panMatrixUhr, "lblMonat", 1324, QRect(118, 145, 76, 20), centred);
    makeLabel(panMatrixUhr, "lblJahr", 1325, QRect(232, 145, 152, 20), centred);

    // The values: five rows of a caption, a colon and the value.
    panKVXUhr = new QWidget(panMainScreen);
    panKVXUhr->setObjectName(QStringLiteral("panKVXUhr"));
    setBlack(panKVXUhr);
    QFont big = font();
    big.setPixelSize(32);
    big.setBold(true);
    // Caption, colon and value share the row's width: 370 + 24 + 266 = 660.
    for (int i = 0; i < SaverRowCount; ++i) {
        auto *row = new QWidget(panKVXUhr);
        row->setObjectName(QLatin1String(RowPanelNames[i]));
        row->setGeometry(0, i * RowHeight, ValuesWidth, RowHeight);
        m_captions[i] = makeLabel(row, CaptionNames[i], CaptionTags[i], QRect(0, 0, 370, RowHeight),
                                  Qt::AlignRight | Qt::AlignVCenter);
        auto *colon = makeLabel(row, "lblDoppelpunkt", 0, QRect(370, 0, 24, RowHeight), Qt::AlignCenter);
        colon->setText(QStringLiteral(":"));
        m_values[i] =
            makeLabel(row, ValueNames[i], 0, QRect(394, 0, 266, RowHeight), Qt::AlignLeft | Qt::AlignVCenter);
        for (QLabel *l : {m_captions[i], colon, m_values[i]})
            l->setFont(big);
        setTextColor(m_captions[i], QColor(0xC0, 0xC0, 0xC0));
        setTextColor(colon, QColor(0xC0, 0xC0, 0xC0));
        m_values[i]->setText(QStringLiteral("00:00:00"));
        rowPanels[i] = row;
    }
    panKVXUhr->resize(ValuesWidth, SaverRowCount * RowHeight);
    m_valueColor = QColor(0, 0x80, 0);
    for (QLabel *v : m_values)
        setTextColor(v, m_valueColor);
    panKVXUhr->hide();
    // From here on m_current is never null; showEvent decides which block really comes first.
    m_current = panMatrixUhr;

    timAktuallisieren = new QTimer(this);
    timAktuallisieren->setObjectName(QStringLiteral("timAktuallisieren"));
    // The timer is only prepared here; it runs from showEvent to hideEvent.
    timAktuallisieren->setInterval(100);
    connect(timAktuallisieren, &QTimer::timeout, this, &SaverWindow::TimerStep);

    // States go to the main program from a thread of their own, in order, so that a main
    // program that hangs never holds the saver's window.
    m_sendThread = new QThread(this);
    // Has no parent, because Qt does not move an object with a parent to another thread. The
    // destructor therefore deletes it by hand.
    m_sender = new QObject;
    m_sender->moveToThread(m_sendThread);
    m_sendThread->start();
    SendSaverState = [this](SaverState state) {
        // The record is encoded in the calling thread and the queued call holds its own copy, so
        // the sending thread touches nothing of this window.
        const QByteArray record = tymlink::TRequestRecord{0, SaverStateText(state)}.encode();
        QMetaObject::invokeMethod(
            m_sender,
            [record] {
                tymlink::SendLinkMessage(QLatin1String(tymlink::ClockClass), tymlink::WM_REQUEST, record,
                                         2000);
            },
            Qt::QueuedConnection);
    };
    TranslateForm(this);
    // A pointer moved without a button pressed reaches only widgets that track it.
    setMouseTracking(true);
    for (QWidget *w : findChildren<QWidget *>())
        w->setMouseTracking(true);
    // Notes place, font and dot sizes of everything inside the two blocks at the factor 1.
    // applyScale works from these notes, so repeated scaling adds up no rounding errors. It must
    // run after all children exist; one added later would not be scaled.
    for (QWidget *block : {panMatrixUhr, panKVXUhr})
        for (QWidget *w : block->findChildren<QWidget *>()) {
            Designed d;
            d.widget = w;
            d.geometry = w->geometry();
            d.font = w->font();
            if (auto *cell = qobject_cast<TMatrix *>(w)) {
                d.dotWidth = cell->DotWidth();
                d.border = cell->Border();
            }
            m_designed.push_back(d);
        }
}

SaverWindow::~SaverWindow()
{
    releaseInput();
    // The states sent so far (the last "aus" among them) reach the main program first.
    QMetaObject::invokeMethod(
        m_sender, [] {}, Qt::BlockingQueuedConnection);
    // The order matters: quit ends the thread's event loop, wait lets the thread finish, and only
    // then can m_sender be deleted from here.
    m_sendThread->quit();
    m_sendThread->wait();
    delete m_sender;
}

// Can be called again and again: the server is made and connected once, and listen is tried only
// while it is not listening. False means that the name could not be taken this time; TimerStep
// tries again.
bool SaverWindow::ListenForValues()
{
    if (!m_server) {
        m_server = new tymlink::LinkServer(this);
        connect(m_server, &tymlink::LinkServer::received, this,
                [this](int message, const QByteArray &record) {
                    // Messages of other kinds are ignored.
                    if (message == tymlink::WM_TIMESRECORD)
                        HandleValuesMessage(record);
                });
    }
    return m_server->isListening() || m_server->listen(QLatin1String(tymlink::SaverClass));
}

bool SaverWindow::ValuesShown() const
{
    // isHidden asks for the panel's own state, so the answer does not depend on whether the window
    // itself is on the screen.
    return m_current == panKVXUhr && !panKVXUhr->isHidden();
}

bool SaverWindow::MatrixShown() const
{
    return m_current == panMatrixUhr && !panMatrixUhr->isHidden();
}

QString SaverWindow::ValueText(SaverRow row) const
{
    return m_values[row]->text();
}

QString SaverWindow::CaptionText(SaverRow row) const
{
    return m_captions[row]->text();
}

// Reads back what the cells hold, separators included, as "hh:mm:ss dd.MM.yyyy".
QString SaverWindow::MatrixText() const
{
    QString s;
    for (const TMatrix *c : m_timeCells)
        s += c->Matrix();
    s += u' ';
    for (const TMatrix *c : m_dateCells)
        s += c->Matrix();
    return s;
}

int SaverWindow::ValuesPanelHeight() const
{
    return panKVXUhr->height();
}

void SaverWindow::FollowHost(quintptr window)
{
    m_hostWindow = window;
    const std::optional<QRect> host = platform::x11::foreignWindowGeometry(window);
    if (!host) {
        // Nothing is left to show in: the host's program ended without ending the saver.
        m_hostWindow = 0;
        emit hostGone();
        return;
    }
    // An empty size is skipped, and an unchanged one must not start the wandering anew each
    // second.
    if (host->size().isEmpty() || host->size() == size())
        return;
    setGeometry(0, 0, host->width(), host->height());
    panMainScreen->resize(size());
    if (m_showing && m_current) {
        // layOut centres the block and may change its size, so the old target no longer fits and a
        // new one is chosen.
        layOut();
        m_wander.Begin(panMainScreen->rect(), m_current->size());
    }
}

void SaverWindow::setCurrent(QWidget *panel)
{
    QWidget *other = panel == panKVXUhr ? panMatrixUhr : panKVXUhr;
    other->hide();
    panel->show();
    // Compares with the old block, so m_current may be set only after this.
    if (m_current != panel || !m_showing)
        AppendTestRecord("TYM_TEST_EVENT_LOG", QStringLiteral("saver-panel"),
                         panel == panKVXUhr ? QStringLiteral("values") : QStringLiteral("matrix"));
    m_current = panel;
}

void SaverWindow::applyScale(double scale)
{
    // Saves going through all the widgets when the factor has stayed the same.
    if (qFuzzyCompare(scale, m_scale))
        return;
    m_scale = scale;
    // Lengths never fall below one pixel, so nothing vanishes: at 0.5 a dot width of 7 becomes 4,
    // at 0.05 it is still 1.
    const auto scaled = [scale](int length) { return qMax(1, qRound(length * scale)); };
    for (const Designed &d : m_designed) {
        d.widget->setGeometry(qRound(d.geometry.x() * scale), qRound(d.geometry.y() * scale),
                              scaled(d.geometry.width()), scaled(d.geometry.height()));
        QFont font = d.font;
        // A font set in points reports a pixel size of -1 and is scaled by its point size instead.
        if (font.pixelSize() > 0)
            font.setPixelSize(scaled(font.pixelSize()));
        else
            font.setPointSizeF(qMax(1.0, font.pointSizeF() * scale));
        d.widget->setFont(font);
        if (auto *cell = qobject_cast<TMatrix *>(d.widget)) {
            cell->SetDotWidth(scaled(d.dotWidth));
            cell->SetBorder(qRound(d.border * scale));
        }
    }
    // The values block is left to layOut, because its height depends on which rows are visible.
    panMatrixUhr->resize(scaled(MatrixWidth), scaled(MatrixHeight));
}

void SaverWindow::layOut()
{
    // The lit dots in the LED colour.
    const QColor led = ColorRef::toQColor(m_settings.Color, palette());
    for (TMatrix *c : m_timeCells)
        c->SetForeColor(led);
    for (TMatrix *c : m_dateCells)
        c->SetForeColor(led);
    // Both blocks whole in the window: drawn smaller where it is too small for them.
    const QRect main = panMainScreen->rect();
    // The leading :: chooses the free function; the member of the same name gives the height the
    // panel has now.
    const int valuesHeight = ::ValuesPanelHeight(m_settings.Rows, RowHeight);
    // The smallest ratio wins and 1.0 is the upper limit. With all rows and a space of 330 x 400
    // the width gives 330 / 660 = 0.5 and the height 400 / 220 = 1.8, so the factor is 0.5. An
    // empty space would give 0 and keeps the former factor.
    if (!main.isEmpty())
        applyScale(std::min({1.0, main.width() / double(std::max(MatrixWidth, ValuesWidth)),
                             main.height() / double(std::max(MatrixHeight, valuesHeight))}));
    // Rounded exactly as applyScale rounds the rows, so they stack without gaps or overlap.
    const int rowHeight = qMax(1, qRound(RowHeight * m_scale));
    // The chosen rows, stacked from the top.
    int top = 0;
    for (int i = 0; i < SaverRowCount; ++i) {
        rowPanels[i]->setVisible(m_settings.Rows[i]);
        // A row left out takes no space: without the second row the third moves up to 44 at full
        // size.
        if (m_settings.Rows[i]) {
            rowPanels[i]->move(0, top);
            top += rowHeight;
        }
    }
    panKVXUhr->resize(qMax(1, qRound(ValuesWidth * m_scale)),
                      ::ValuesPanelHeight(m_settings.Rows, rowHeight));
    AppendTestRecord("TYM_TEST_EVENT_LOG", QStringLiteral("saver-layout"),
                     QStringLiteral("%1x%2 in %3x%4")
                         .arg(m_current->width())
                         .arg(m_current->height())
                         .arg(main.width())
                         .arg(main.height()));
    // Both blocks are centred, so that the hidden one has a place too when TimerStep switches to
    // it.
    for (QWidget *panel : {panMatrixUhr, panKVXUhr})
        panel->move(main.center() - panel->rect().center());
}

void SaverWindow::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Show events can come again during a show, for example after the window was minimized; the
    // start must run once.
    if (m_showing)
        return;
    m_showing = true;
    // Takes what the controls show, so a preview also shows changes not yet saved. Without a
    // dialog the defaults apply.
    m_settings = m_cfg ? m_cfg->ControlSettings() : SaverSettings{};
    TranslateForm(this);
    // Emptied so that the TimerStep below finds a new time and date and writes every cell.
    m_lastTime.clear();
    m_lastDate.clear();
    m_ticks.Start(m_settings.Uhr == 1);
    // Listening starts before the state is reported, since the main program may answer at once. A
    // failure does not stop the show.
    if (!ListenForValues())
        qWarning("tymsaver: another screen saver receives the main program's values; trying again");
    SendSaverState(SaverState::Active);
    if (m_settings.Uhr == 1) {
        setCurrent(panKVXUhr);
    } else {
        setCurrent(panMatrixUhr);
        // The matrix clock needs no values, which the main program learns right after the start.
        SendSaverState(SaverState::WithoutTime);
    }
    if (m_host == Host::Own) {
        // The other programs see this saver as they see the desktop's: they stay behind it.
        m_shownMark.set(true);
        // The resting place of the pointer, against which eventFilter measures; it has to be known
        // before the filter is installed.
        m_startCursor = QCursor::pos();
        setCursor(Qt::BlankCursor);
        if (QScreen *screen = QGuiApplication::primaryScreen())
            setGeometry(screen->virtualGeometry());
        // Installed on the application, because input goes to whichever child lies under the
        // pointer.
        qApp->installEventFilter(this);
    }
    // Sized by hand, because the layout may not have followed the new geometry yet and layOut
    // measures this panel.
    panMainScreen->resize(size());
    layOut();
    // Needs the block's size from layOut.
    m_wander.Begin(panMainScreen->rect(), m_current->size());
    // Called directly so that the time stands there at once and not after the first 100 ms.
    TimerStep();
    timAktuallisieren->start();
    AppendTestRecord("TYM_TEST_EVENT_LOG", QStringLiteral("saver-shown"));
}

void SaverWindow::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    if (!m_showing)
        return;
    // Cleared first, so that the event filter and a second hide event find the show already over.
    m_showing = false;
    timAktuallisieren->stop();
    releaseInput();
    m_shownMark.set(false);
    if (m_server)
        m_server->close();
    SendSaverState(SaverState::Off);
    AppendTestRecord("TYM_TEST_EVENT_LOG", QStringLiteral("saver-hidden"));
    emit hidden();
}

void SaverWindow::closeEvent(QCloseEvent *e)
{
    // Hidden at once, so that the grabs go back before anything else runs.
    releaseInput();
    QWidget::closeEvent(e);
}

void SaverWindow::releaseInput()
{
    // May run several times in one ending, from closeEvent, hideEvent and the destructor: removing
    // an absent filter does nothing, and m_grabbed lets the grabs go once.
    qApp->removeEventFilter(this);
    if (m_grabbed && windowHandle()) {
        windowHandle()->setKeyboardGrabEnabled(false);
        windowHandle()->setMouseGrabEnabled(false);
    }
    m_grabbed = false;
    unsetCursor();
}

bool SaverWindow::eventFilter(QObject *watched, QEvent *e)
{
    // Inside a host's window input does not end the show; the host decides that.
    if (!m_showing || m_host != Host::Own)
        return QWidget::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::MouseMove: {
        // Where the pointer is now, asked of the server: a window that appears or moves under
        // a resting pointer sends moves too, with positions of its own reckoning.
        const QPoint at = QCursor::pos();
        if (PointerMovedFar(m_startCursor, at)) {
            AppendTestRecord("TYM_TEST_EVENT_LOG", QStringLiteral("saver-input"),
                             QStringLiteral("move %1,%2").arg(at.x()).arg(at.y()));
            close();
        }
        // Small movements are swallowed as well, so no widget reacts to them.
        return true;
    }
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        AppendTestRecord("TYM_TEST_EVENT_LOG", QStringLiteral("saver-input"),
                         e->type() == QEvent::KeyPress ? QStringLiteral("key %1 %2")
                                                             .arg(static_cast<QKeyEvent *>(e)->key())
                                                             .arg(static_cast<QKeyEvent *>(e)->isAutoRepeat())
                                                       : QStringLiteral("button"));
        // close() leads through closeEvent to hideEvent, which stops the timer and reports the
        // end.
        close();
        return true;
    default:
        return QWidget::eventFilter(watched, e);
    }
}

void SaverWindow::HandleValuesMessage(const QByteArray &record)
{
    const std::optional<SaverValues> v =
        DecodeSaverValues(record, Now().toString(QStringLiteral("hh:mm:ss")));
    if (!v)
        return; // no times record of this suite: the matrix clock takes over in time
    // The labels are filled even while the matrix clock is shown, so that the values are up to
    // date when the block comes back.
    for (int i = 0; i < SaverRowCount; ++i) {
        m_captions[i]->setText(v->captions[i]);
        m_values[i]->setText(v->values[i]);
        setTextColor(m_values[i], v->color);
    }
    m_valueColor = v->color;
    // Makes the values fresh again; the next TimerStep then brings their block back if the
    // settings ask for it.
    m_ticks.RecordArrived();
    AppendTestRecord("TYM_TEST_EVENT_LOG", QStringLiteral("saver-values"), v->values[RowRest]);
}

void SaverWindow::TimerStep()
{
    // The grabs need the window on the screen: taken at the first step that finds it there.
    if (m_host == Host::Own && m_showing && !m_grabbed && windowHandle() && windowHandle()->isExposed() &&
        QGuiApplication::platformName() == QLatin1String("xcb")) {
        // If the keyboard is refused, perhaps because another program holds it, m_grabbed stays
        // false and the next step tries again. The pointer is asked for only once the keyboard is
        // held.
        m_grabbed = windowHandle()->setKeyboardGrabEnabled(true);
        if (m_grabbed)
            windowHandle()->setMouseGrabEnabled(true);
    }
    // Counts one tick per call, so the limits of SaverTicks are right only at the timer's 100 ms.
    const SaverTicks::Step step = m_ticks.Tick();
    if (step.send)
        SendSaverState(*step.send);
    // About three seconds without a record: the main program is told and the clock takes over. The
    // branch runs once, since ValuesShown is false afterwards.
    if (!step.fresh && ValuesShown()) {
        SendSaverState(SaverState::WithoutTime);
        setCurrent(panMatrixUhr);
    } else if (step.fresh && !ValuesShown() && m_settings.Uhr == 1) {
        setCurrent(panKVXUhr);
    }
    const QDateTime now = Now();
    const QString time = now.toString(QStringLiteral("hh:mm:ss"));
    // Of about ten steps a second only the one that finds a new time goes in, so everything in
    // this block happens once a second.
    if (time != m_lastTime) {
        m_lastTime = time;
        // The time row is the saver's own clock, also before the first record.
        if (ValuesShown())
            m_values[RowTime]->setText(time);
        // Cell numbers equal the positions in "hh:mm:ss"; 2 and 5 are the colons already set. The
        // date below does the same with its dots.
        for (int i : {0, 1, 3, 4, 6, 7})
            m_timeCells[i]->SetMatrix(time.at(i));
        const QString date = now.toString(QStringLiteral("dd.MM.yyyy"));
        if (date != m_lastDate) {
            m_lastDate = date;
            for (int i : {0, 1, 3, 4, 6, 7, 8, 9})
                m_dateCells[i]->SetMatrix(date.at(i));
        }
        // One pixel per axis and second, because it stands inside the block for a new time.
        m_current->move(m_wander.Step(m_current->pos()));
        // The host's size is asked for once a second. A lost host sends hostGone, whose receiver
        // may end the show, hence the look at m_showing afterwards.
        if (m_hostWindow)
            FollowHost(m_hostWindow);
        // The records a resident saver held come here once it has let them go.
        if (m_showing && !(m_server && m_server->isListening()))
            ListenForValues();
    }
    // Checked at every step, but the block itself moves toward a new target only with the next
    // second.
    m_wander.NextTargetIfReached(m_current->pos(), panMainScreen->rect(), m_current->size());
}
