#include "clock/Main_Werkuhr.h"

#include <QLabel>
#include <QShowEvent>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

#include "clock/ActivityMenus.h"
#include "clock/SplashScreen.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "foundation/Var_und_Const.h"
#include "platform/Desktop.h"

#ifndef TYM_VERSION
#define TYM_VERSION "0.0.0"
#endif

TfrmUhr::TfrmUhr(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmUhr"));
    setTag(this, 1300);
    platform::makeToolWindowOnTop(this);
    setFont(AppFont);

    ProgramVersion = QStringLiteral(TYM_VERSION).left(16);
    WorkDayRunning = true;
    ActivityMenusDirty = true;

    m_lblUhr = new QLabel(this);
    m_lblUhr->setObjectName(QStringLiteral("panUhr"));
    m_lblUhr->setAlignment(Qt::AlignCenter);
    QFont big = font();
    big.setPointSize(font().pointSize() + 9);
    big.setBold(true);
    m_lblUhr->setFont(big);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(m_lblUhr);
    ActivityMenus = new TActivityMenus(this);
    ActivityMenus->IsRunning = [this] { return Stage.value() > 6; };
    layout->addWidget(ActivityMenus->lblAktivitaet);
    showTime();

    m_tim200ms = new QTimer(this);
    m_tim200ms->setObjectName(QStringLiteral("tim200ms"));
    m_tim200ms->setInterval(200);
    connect(m_tim200ms, &QTimer::timeout, this, &TfrmUhr::on200ms);
    m_tim200ms->start();

    TranslateForm(this);
    ProgramTitle = windowTitle();

    if (SplashScreen) {
        SplashScreen->show();
        SplashScreen->SetCaptions();
    }
    Stage.raise(3);
}

TfrmUhr::~TfrmUhr()
{
    Stage.raise(20);
}

void TfrmUhr::on200ms()
{
    if (Terminating) {
        m_tim200ms->stop();
        return;
    }
    if (SplashScreen)
        SplashScreen->CountdownTick();
    ActivityMenus->Housekeeping();
    showTime();
}

void TfrmUhr::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (Terminating || Stage.value() >= 7)
        return;
    Stage.raise(6);
    ActivityMenus->FirstShow();
    Stage.raise(7);
}

void TfrmUhr::showTime()
{
    m_lblUhr->setText(QTime::currentTime().toString(QStringLiteral("H:mm:ss")));
}

void TfrmUhr::ExecuteCommand(QObject *, const CommandMessage &) {}
void TfrmUhr::RunMacro(QObject *, const QString &, const QString &, bool) {}
void TfrmUhr::StartBackupNow(QObject *) {}
void TfrmUhr::mnuUpdateClick(QObject *) {}
void TfrmUhr::SetAppFont(QObject *) {}
void TfrmUhr::NormalizeStayOnTop(QObject *) {}
void TfrmUhr::ApplyDisplaySettings(QObject *) {}
void TfrmUhr::ApplySettingsFileLocation(QObject *) {}
void TfrmUhr::ApplyIdleDetection(QObject *) {}
void TfrmUhr::ApplyAppearance(QObject *) {}
void TfrmUhr::TestActivityReminder(QObject *) {}
void TfrmUhr::WindowSelectorSelected(QObject *, quintptr, int, bool) {}
void TfrmUhr::StarterShortcutToggled(QObject *, bool) {}
void TfrmUhr::SplashClosed(QObject *) {}
