#include "clock/SetupWizard.h"

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

#include "foundation/FormStorage.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramState.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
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

// The windows the steps of this run pointed at, each with the red frame's room around it.
QList<QRect> &formsOfTheRun()
{
    static QList<QRect> forms;
    return forms;
}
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

    rtfBeschreibung = new QTextBrowser(this);
    rtfBeschreibung->setObjectName(QStringLiteral("rtfBeschreibung"));
    rtfBeschreibung->setOpenLinks(false);
    rtfBeschreibung->setFocusPolicy(Qt::ClickFocus);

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
    if (form != this)
        moveBeside(form);
}

void SetupWizard::moveBeside(const QWidget *form)
{
    if (!isVisible() || !form->isVisible())
        return;
    const QRect area = platform::screenArea(this);
    const QRect frame = frameGeometry();
    const QMargins margins(geometry().left() - frame.left(), geometry().top() - frame.top(),
                           frame.right() - geometry().right(), frame.bottom() - geometry().bottom());
    // The red frame lies 10 pixels around the form.
    const QList<QRect> inView = TWindowFrame::InViewRects(this);
    const QRect around = form->frameGeometry().adjusted(-12, -12, 12, 12);
    QList<QRect> &seen = formsOfTheRun();
    if (!seen.contains(around))
        seen << around;
    const auto clearOf = [&margins](const QRect &place, const QList<QRect> &rects) {
        const QRect outer = place.marginsAdded(margins);
        return std::none_of(rects.cbegin(), rects.cend(), [&outer](const QRect &r) { return r.intersects(outer); });
    };
    // A place clear of every window the run has pointed at so far: the wizard then keeps it
    // from step to step, and "Next" stays under the pointer.
    QRect place = FirstPlacement(geometry(), margins, area, inView + seen);
    if (!clearOf(place, inView + seen))
        place = FirstPlacement(geometry(), margins, area, inView + QList<QRect>{around});
    // Where the form leaves no room beside it (it fills a small screen), the wizard lies over
    // the form rather than under the clock, but clear of the control the step put the caret
    // into and of the group that holds it, where it can.
    const QRect outer = place.marginsAdded(margins);
    if (std::any_of(inView.cbegin(), inView.cend(), [&outer](const QRect &r) { return r.intersects(outer); }) ||
        !clearOf(place, {around})) {
        QList<QRect> keepClear = inView;
        if (const QWidget *focus = form->focusWidget(); focus && focus->isVisible()) {
            const QWidget *target = focus;
            for (const QWidget *p = focus; p && p != form; p = p->parentWidget())
                if (qobject_cast<const QGroupBox *>(p)) {
                    target = p;
                    break;
                }
            keepClear << QRect(target->mapToGlobal(QPoint()), target->size()).adjusted(-8, -8, 8, 8);
        }
        place = FirstPlacement(geometry(), margins, area, keepClear);
        if (!clearOf(place, keepClear))
            place = FirstPlacement(geometry(), margins, area, inView);
    }
    if (place.topLeft() != geometry().topLeft())
        move(place.topLeft() - QPoint(margins.left(), margins.top()));
}

bool SetupWizard::eventFilter(QObject *watched, QEvent *e)
{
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
    panBild->setVisible(step == 0);
    imgDeutsch->setVisible(LanguageOffset == 0);
    imgEnglisch->setVisible(LanguageOffset != 0);
    rtfBeschreibung->setHtml(readResource(m_steps.textResource(text(2))));
    btnWeiter->setEnabled(true);
    btnZurueck->setEnabled(step > 0);
    if (m_life > 0 && OnStep)
        OnStep(this, step);
}

void SetupWizard::ReloadTexts()
{
    TranslateForm(this);
    const int step = m_steps.step();
    panSchritt->setText(m_steps.header());
    imgDeutsch->setVisible(LanguageOffset == 0);
    imgEnglisch->setVisible(LanguageOffset != 0);
    panBild->setVisible(step == 0);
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
    formsOfTheRun().clear();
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
}

void SetupWizard::closeEvent(QCloseEvent *e)
{
    formsOfTheRun().clear();
    if (redFrame)
        redFrame->close();
    QWidget::closeEvent(e);
}
