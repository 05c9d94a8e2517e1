#include "clock/SetupWizard.h"

#include <algorithm>
#include <cmath>

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "foundation/FormStorage.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramState.h"
#include "foundation/ScreenFit.h"
#include "foundation/ScrollIntoView.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "foundation/WholeScrollArea.h"
#include "foundation/WindowFitCheck.h"
#include "foundation/WindowFrame.h"
#include "platform/Desktop.h"
#include "reminders/RedFrame.h"
#include "tools/SwitcherEntry.h"

namespace
{
constexpr int WizardTag = 1385;
const QString PositionSection = QStringLiteral("Assistent");

QString readResource(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The step's text: a browser whose view the wizard may end above its lower edge.
class WizardStepText : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;
    using QTextBrowser::setViewportMargins;
};

} // namespace

SetupWizard::SetupWizard(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAssistent"));
    setAttribute(Qt::WA_DeleteOnClose);
    setTag(this, WizardTag);
    new TWindowFrame(this, PositionSection, QSize(488, 340));
    new TSwitcherEntry(this);
    setWindowIcon(QApplication::windowIcon());

    panSchritt = new QLabel(this);
    panSchritt->setObjectName(QStringLiteral("panSchritt"));
    panSchritt->setFrameShape(QFrame::StyledPanel);
    panSchritt->setAlignment(Qt::AlignCenter);
    panSchritt->setWordWrap(true);
    panSchritt->setMargin(6);

    panBild = new QWidget(this);
    panBild->setObjectName(QStringLiteral("panBild"));
    auto *pictures = new QHBoxLayout(panBild);
    pictures->setContentsMargins(0, 0, 0, 0);
    for (auto [label, name, file] : {std::tuple{&imgDeutsch, "imgDeutsch", ":/pictures/wizard-de.png"},
                                     std::tuple{&imgEnglisch, "imgEnglisch", ":/pictures/wizard-en.png"}}) {
        *label = new QLabel(panBild);
        (*label)->setObjectName(QLatin1String(name));
        (*label)->setAlignment(Qt::AlignCenter);
        (*label)->setPixmap(QPixmap(QLatin1String(file)));
        pictures->addWidget(*label);
    }

    rtfBeschreibung = new WizardStepText(this);
    rtfBeschreibung->setObjectName(QStringLiteral("rtfBeschreibung"));
    rtfBeschreibung->setOpenLinks(false);
    rtfBeschreibung->setFocusPolicy(Qt::ClickFocus);
    // Below the last whole line the box stays blank, as the text's own ground.
    rtfBeschreibung->setBackgroundRole(QPalette::Base);
    rtfBeschreibung->setAutoFillBackground(true);
    // A new text, a font, a width or a height: the lines fall anew.
    connect(rtfBeschreibung->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged,
            this, [this] { QTimer::singleShot(0, this, [this] { showWholeLines(); }); });
    rtfBeschreibung->installEventFilter(this);

    const auto button = [this](QPushButton *&b, const char *name, int tag) {
        b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        setTag(b, tag);
    };
    button(btnSchliessen, "btnSchliessen", 1108);
    button(btnZurueck, "btnZurueck", 1126);
    button(btnWeiter, "btnWeiter", 1127);
    btnWeiter->setDefault(true);
    connect(btnSchliessen, &QPushButton::clicked, this, &SetupWizard::btnSchliessenClick);
    connect(btnZurueck, &QPushButton::clicked, this, &SetupWizard::btnZurueckClick);
    connect(btnWeiter, &QPushButton::clicked, this, &SetupWizard::btnWeiterClick);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnSchliessen);
    buttons->addStretch();
    buttons->addWidget(btnZurueck);
    buttons->addWidget(btnWeiter);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(panSchritt);
    layout->addWidget(panBild);
    layout->addWidget(rtfBeschreibung, 1);
    layout->addLayout(buttons);

    ApplyFont(AppFont);
    m_steps.setFirstRun(false);
    showCurrentStep();
    TranslateForm(this);
    m_life = 1;
    setupWizard = this;
    qApp->installEventFilter(this);
}

SetupWizard::~SetupWizard()
{
    if (redFrame)
        delete redFrame.data();
}

void SetupWizard::SetFirstRun(bool value)
{
    m_steps.setFirstRun(value);
}

void SetupWizard::ApplyFont(const QFont &font)
{
    if (!font.family().isEmpty() && font != this->font())
        setFont(font);
    headerFont();
}

void SetupWizard::headerFont()
{
    // The header stands out by one point.
    QFont header = font();
    if (header.pointSizeF() > 0)
        header.setPointSizeF(header.pointSizeF() + 1);
    header.setBold(true);
    panSchritt->setFont(header);
}

void SetupWizard::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // The shared font may reach the window directly (the clock's font list sets it).
    if (e->type() == QEvent::FontChange && panSchritt)
        headerFont();
}

void SetupWizard::HighlightForm(QWidget *form)
{
    if (!form)
        return;
    if (!redFrame)
        redFrame = new RedFrame;
    redFrame->PlaceAround(form);
    if (form == this || !isVisible() || !form->isVisible())
        return;
    const QRect before = form->frameGeometry();
    shareTheScreen(form);
    // The frame follows a window that had to make room for the wizard.
    if (form->frameGeometry() != before)
        redFrame->PlaceAround(form);
    m_highlighted = form;
    showFocusedControl(form);
}

void SetupWizard::showFocusedControl(QWidget *form)
{
    // A window that made room for the wizard may be lower than its page: the page scrolls to
    // the control the step speaks of, also once the window manager has given the window its
    // new size (the resize comes back later).
    scrollToControl(form ? form->focusWidget() : nullptr);
}

void SetupWizard::KeepControlInView(QWidget *control)
{
    m_control = control;
    showControl();
}

void SetupWizard::showControl()
{
    scrollToControl(m_control);
}

void SetupWizard::scrollToControl(QWidget *control)
{
    if (!control)
        return;
    windowfit::SettleLayouts();
    ScrollIntoView(control, control->window());
    if (OnControlShown)
        OnControlShown();
}

namespace
{
bool clearOf(const QRect &outer, const QList<QRect> &rects)
{
    return std::none_of(rects.cbegin(), rects.cend(),
                        [&outer](const QRect &r) { return r.intersects(outer); });
}

// The red frame's room around a window.
constexpr int FrameRoom = 12;
} // namespace

void SetupWizard::shareTheScreen(QWidget *form)
{
    const QRect area = platform::screenArea(this);
    const QList<QRect> inView = TWindowFrame::InViewRects(this);
    const QMargins margins = FrameMargins(this);
    // The clock stays where its user put it; every other window may make room.
    const bool movable = form->windowRole() != QLatin1String(ClockWindowRole);
    const auto around = [form] {
        return form->frameGeometry().adjusted(-FrameRoom, -FrameRoom, FrameRoom, FrameRoom);
    };
    if (!m_seen.contains(around()))
        m_seen << around();
    const QRect outer = frameGeometry();
    // Once placed in this run the wizard stays, and "Next" with it, as long as the step's
    // window lies clear of it or can be moved clear (shrunk where it must; its pages scroll).
    if (m_placed && clearOf(outer, inView) && (!area.isValid() || area.contains(outer))) {
        if (clearOf(outer, {around()}) && (!movable || clearOf(form->frameGeometry(), inView)))
            return;
        if (movable &&
            fitForm(form, area,
                    inView + QList<QRect>{outer.adjusted(-FrameRoom, -FrameRoom, FrameRoom, FrameRoom)}))
            return;
    }
    // Beside the window at the wizard's own size: clear of every window of the run so far
    // where there is such a place, so that the next steps need not move it.
    const QRect own(geometry().topLeft(), m_normalSize.isValid() ? m_normalSize : size());
    QRect place = FirstPlacement(own, margins, area, inView + m_seen);
    if (!clearOf(place.marginsAdded(margins), inView + m_seen))
        place = FirstPlacement(own, margins, area, inView + QList<QRect>{around()});
    if (clearOf(place.marginsAdded(margins), inView + QList<QRect>{around()})) {
        setCompact(false);
        layout()->activate();
        setGeometry(place);
        m_placed = true;
        return;
    }
    // No room beside it at its own width: a narrower wizard in a corner, the window moved
    // clear of it at its size, where the screen is wide enough for both.
    if (movable) {
        const QMargins formMargins = FrameMargins(form);
        const int width =
            std::min(own.width(), area.width() - form->width() - formMargins.left() - formMargins.right() -
                                      margins.left() - margins.right() - 2 * FrameRoom);
        if (width >= 40 * fontMetrics().averageCharWidth()) {
            setCompact(true, width);
            layout()->activate();
            const int height = std::max(minimumSizeHint().height(), compactHeight(width, area.height() / 2));
            const QRect right(area.right() - margins.right() - width + 1,
                              area.bottom() - margins.bottom() - height + 1, width, height);
            const QRect left(area.left() + margins.left(), right.top(), width, height);
            for (const QRect &corner : {right, left}) {
                if (!clearOf(corner.marginsAdded(margins), inView))
                    continue;
                const QRect was = geometry();
                setGeometry(corner);
                if (fitForm(form, area,
                            inView + QList<QRect>{corner.marginsAdded(margins).adjusted(
                                         -FrameRoom, -FrameRoom, FrameRoom, FrameRoom)})) {
                    m_placed = true;
                    return;
                }
                setGeometry(was);
            }
        }
    }
    // No room beside it (the window fills much of the screen): the wizard becomes a low strip
    // along the bottom edge (the top one where the clock stands at the bottom) and keeps that
    // place for the rest of the run; the window moves above it, or below.
    setCompact(true, std::max(1, area.width() - margins.left() - margins.right()));
    // The layout takes the step's controls (the picture gone) before the window gets its
    // size, which it would otherwise hold to the minimum of the step before.
    layout()->activate();
    QRect strip = stripPlace(area, margins, inView);
    setGeometry(strip);
    m_placed = true;
    if (!movable)
        return;
    // A window that cannot shrink enough gets more room: the strip gives up height at its
    // top edge, down to its smallest (the text then scrolls); its buttons stay where they are.
    const int least = std::min(strip.height(), minimumSizeHint().height());
    while (!fitForm(form, area,
                    inView + QList<QRect>{frameGeometry().adjusted(-FrameRoom, -FrameRoom, FrameRoom,
                                                                   FrameRoom)}) &&
           strip.height() > least) {
        strip.setTop(std::min(strip.top() + 16, strip.bottom() + 1 - least));
        setGeometry(strip);
    }
}

bool SetupWizard::fitForm(QWidget *form, const QRect &area, const QList<QRect> &obstacles)
{
    const QMargins margins = FrameMargins(form);
    // A window whose page scrolls may get lower than its controls need.
    const QSize least = WholeScrollArea::SqueezableSize(form);
    const QRect place = FirstPlacement(form->geometry(), margins, area, obstacles, least);
    if (!clearOf(place.marginsAdded(margins), obstacles))
        return false;
    if (place == form->geometry())
        return true;
    // The window gets its own place and size back when the wizard closes.
    if (std::none_of(m_moved.cbegin(), m_moved.cend(), [form](const Moved &m) { return m.form == form; }))
        m_moved.append({form, form->geometry(), form->minimumSize()});
    SetGeometryBelowLeast(form, place);
    return true;
}

QRect SetupWizard::stripPlace(const QRect &area, const QMargins &margins, const QList<QRect> &inView) const
{
    const int width = std::max(1, area.width() - margins.left() - margins.right());
    const int height = compactHeight(width, area.height() / 3);
    const QRect bottom(area.left() + margins.left(), area.bottom() - margins.bottom() - height + 1, width,
                       height);
    const QRect top(area.left() + margins.left(), area.top() + margins.top(), width, height);
    for (const QRect &place : {bottom, top})
        if (clearOf(place.marginsAdded(margins), inView))
            return place;
    // The clock at either edge: the strip leaves it the part it needs.
    return FirstPlacement(bottom, margins, area, inView, QSize(width / 2, height));
}

int SetupWizard::compactHeight(int width, int most) const
{
    // Room for the longest text of the steps that point at a window, wrapped to the strip.
    const QMargins outer = layout()->contentsMargins();
    const int inner = width - outer.left() - outer.right();
    const int frame = 2 * rtfBeschreibung->frameWidth();
    QTextDocument doc;
    doc.setDefaultFont(rtfBeschreibung->font());
    doc.setDocumentMargin(rtfBeschreibung->document()->documentMargin());
    doc.setTextWidth(inner - frame - rtfBeschreibung->verticalScrollBar()->sizeHint().width());
    qreal textHeight = 0;
    for (int step = 1; step <= WizardSteps::LastStep; ++step) {
        doc.setHtml(readResource(WizardSteps::textResource(step, text(2))));
        textHeight = std::max(textHeight, doc.size().height());
    }
    const int spacing = layout()->spacing();
    const int header = panSchritt->heightForWidth(inner);
    const int buttons = btnWeiter->sizeHint().height();
    const int fixed = outer.top() + outer.bottom() + header + buttons + 2 * spacing + frame;
    const int lines = 3 * rtfBeschreibung->fontMetrics().lineSpacing();
    return std::max(fixed + lines, std::min(fixed + int(std::ceil(textHeight)), most));
}

int SetupWizard::firstLinesHeight(int width, int lines) const
{
    // The text as it wraps at that width: the bottom of its lines-th line, the space between
    // its paragraphs included, in the step whose first lines reach lowest.
    const QMargins outer = layout()->contentsMargins();
    const int frame = 2 * rtfBeschreibung->frameWidth();
    QTextDocument doc;
    doc.setDefaultFont(rtfBeschreibung->font());
    doc.setDocumentMargin(rtfBeschreibung->document()->documentMargin());
    doc.setTextWidth(width - outer.left() - outer.right() - frame -
                     rtfBeschreibung->verticalScrollBar()->sizeHint().width());
    qreal lowest = 0;
    for (int step = 1; step <= WizardSteps::LastStep; ++step) {
        doc.setHtml(readResource(WizardSteps::textResource(step, text(2))));
        (void)doc.size(); // lays the whole text out
        int seen = 0;
        for (QTextBlock b = doc.begin(); b.isValid() && seen < lines; b = b.next()) {
            const QTextLayout *l = b.layout();
            for (int i = 0; l && i < l->lineCount() && seen < lines; ++i, ++seen)
                lowest = std::max(lowest, l->position().y() + l->lineAt(i).rect().bottom());
        }
    }
    return int(std::ceil(lowest + doc.documentMargin())) + frame;
}

void SetupWizard::setCompact(bool compact, int width)
{
    // Compact: narrower or lower than the wizard's own size, in a corner or along an edge.
    if (m_compact == compact)
        return;
    m_compact = compact;
    // In the strip two whole lines of the text are enough: the rest scrolls.
    rtfBeschreibung->setMinimumHeight(compact ? firstLinesHeight(width, 2) : 0);
    // The welcome picture needs more height than the strip has.
    panBild->setVisible(m_steps.step() == 0 && !m_compact);
}

bool SetupWizard::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::Resize && watched == rtfBeschreibung)
        QTimer::singleShot(0, this, [this] { showWholeLines(); });
    if (e->type() == QEvent::Resize && watched == m_highlighted)
        QTimer::singleShot(0, this, [this] { showFocusedControl(m_highlighted); });
    if (e->type() == QEvent::Resize && m_control && watched == m_control->window())
        QTimer::singleShot(0, this, [this] { showControl(); });
    // A window that made room for the wizard and is closed before it gets its own place and
    // size back before it keeps them in the position file: the next time it opens whole. Only
    // a close: the steps themselves hide and show their windows, which must stay where they
    // made room.
    if (e->type() == QEvent::Close && watched->isWidgetType() && watched != this) {
        const auto moved = std::find_if(m_moved.begin(), m_moved.end(),
                                        [watched](const Moved &m) { return m.form == watched; });
        if (moved != m_moved.end()) {
            const Moved m = *moved;
            m_moved.erase(moved);
            m.form->setMinimumSize(m.minimum);
            m.form->setGeometry(m.geometry);
        }
    }
    if (e->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        QWidget *popup = QApplication::activePopupWidget();
        const auto *press = static_cast<QMouseEvent *>(e);
        const QPoint global = press->globalPosition().toPoint();
        if (popup && static_cast<QWidget *>(watched)->window() == popup &&
            !popup->frameGeometry().contains(global) && frameGeometry().contains(global)) {
            // The press closes the popup, which keeps it from the wizard: pass it on.
            if (auto *button = qobject_cast<QAbstractButton *>(childAt(mapFromGlobal(global))))
                QTimer::singleShot(0, button, [button] {
                    if (button->isEnabled() && button->isVisible())
                        button->click();
                });
        }
    }
    return QWidget::eventFilter(watched, e);
}

void SetupWizard::ShowStep(int step)
{
    m_steps.go(step);
    showCurrentStep();
}

void SetupWizard::showCurrentStep()
{
    btnWeiter->setEnabled(false);
    btnZurueck->setEnabled(false);
    if (redFrame)
        redFrame->hide();
    const int step = m_steps.step();
    setTag(panSchritt, step);
    panSchritt->setText(m_steps.header());
    panBild->setVisible(step == 0 && !m_compact);
    imgDeutsch->setVisible(LanguageOffset == 0);
    imgEnglisch->setVisible(LanguageOffset != 0);
    rtfBeschreibung->setHtml(readResource(m_steps.textResource(text(2))));
    btnWeiter->setEnabled(true);
    btnZurueck->setEnabled(step > 0);
    if (m_life > 0 && OnStep)
        OnStep(this, step);
}

void SetupWizard::showWholeLines()
{
    // Where the box is lower than the text (the wizard a strip on a small screen), a line cut
    // through its middle at the lower edge reads as a fault and hides that more follows: the
    // view ends with the last whole line, and the scroll bar shows the rest is there.
    auto *box = static_cast<WizardStepText *>(rtfBeschreibung);
    box->setViewportMargins(0, 0, 0, 0);
    const int top = box->verticalScrollBar()->value();
    const int bottom = top + box->viewport()->height();
    QTextDocument *doc = box->document();
    if (doc->size().height() <= bottom)
        return;
    qreal lastWhole = -1;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const QTextLayout *l = b.layout();
        for (int i = 0; l && i < l->lineCount(); ++i) {
            const qreal lineBottom = l->position().y() + l->lineAt(i).rect().bottom();
            if (lineBottom <= bottom)
                lastWhole = std::max(lastWhole, lineBottom);
        }
    }
    const int blank = bottom - int(std::ceil(lastWhole));
    if (lastWhole > top && blank > 0)
        box->setViewportMargins(0, 0, 0, blank);
}

void SetupWizard::ReloadTexts()
{
    TranslateForm(this);
    const int step = m_steps.step();
    panSchritt->setText(m_steps.header());
    imgDeutsch->setVisible(LanguageOffset == 0);
    imgEnglisch->setVisible(LanguageOffset != 0);
    panBild->setVisible(step == 0 && !m_compact);
    rtfBeschreibung->setHtml(readResource(m_steps.textResource(text(2))));
}

void SetupWizard::btnWeiterClick()
{
    if (!m_steps.next()) {
        QPointer<SetupWizard> alive(this);
        if (OnFinished)
            OnFinished(this);
        if (alive)
            close();
        return;
    }
    setTag(btnWeiter, m_steps.nextCaptionId());
    btnWeiter->setText(text(m_steps.nextCaptionId()));
    showCurrentStep();
}

void SetupWizard::btnZurueckClick()
{
    if (!m_steps.back())
        return;
    setTag(btnWeiter, m_steps.nextCaptionId());
    btnWeiter->setText(text(m_steps.nextCaptionId()));
    showCurrentStep();
}

void SetupWizard::btnSchliessenClick()
{
    close();
}

void SetupWizard::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_life >= 2)
        return;
    m_life = 2;
    m_normalSize = size();
    m_startGeometry = geometry();
    // Where no position of the wizard was stored, it leaves the middle of the screen to the
    // window of the step: right of the centre and nearer the top.
    if (TMemIniFile(FormPosFileName(UserDir)).SectionExists(PositionSection))
        return;
    const QRect area = platform::screenArea(this);
    if (!area.isValid())
        return;
    const QRect frame = frameGeometry();
    const QPoint centred((area.width() - frame.width()) / 2, (area.height() - frame.height()) / 2);
    move(area.topLeft() + WizardStartPosition(centred));
    m_startGeometry = geometry();
}

void SetupWizard::closeEvent(QCloseEvent *e)
{
    // The windows that made room for the wizard get their own place and size back.
    for (const Moved &m : std::as_const(m_moved)) {
        if (!m.form)
            continue;
        m.form->setMinimumSize(m.minimum);
        m.form->setGeometry(m.geometry);
        if (!m.form->isVisible())
            if (TWindowFrame *frame = TWindowFrame::of(m.form))
                frame->savePosition();
    }
    m_moved.clear();
    // The place and size the wizard had before its steps moved it are kept for the next run:
    // a strip at the edge of this screen would make a poor start.
    if (m_placed && m_startGeometry.isValid()) {
        setCompact(false);
        setGeometry(m_startGeometry);
    }
    if (redFrame)
        redFrame->close();
    QWidget::closeEvent(e);
}
