// A middle click pastes the X primary selection, which only a real X server has: the text
// another program holds selected goes into a plan time of the options, the clock's break (one
// hour place, read minutes first) and a date picker of the options. Each field ends at the
// value the text means, or refuses it with the reason beside it and keeps its value; what the
// program keeps of the field (the options' setting, the day's stored break) follows.
//
// Runs on a private X server under a window manager (tests/tools/with-xvfb.sh); xclip owns
// the selection, xdotool clicks and types as the user's mouse and keyboard do.

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QDeadlineTimer>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "clock/ClockWindow.h"
#include "clock/SplashScreen.h"
#include "foundation/DateTime.h"
#include "foundation/FieldHint.h"
#include "foundation/ProgramState.h"
#include "settings/MaskEdit.h"
#include "settings/OptionsWindow.h"
#include "tests/clock/StartedClock.h"
#include "tests/common/SystemRegion.h"
#include "tests/common/WaitFor.h"

namespace
{

struct Paste {
    const char *window; // "frmUhr" (the clock's Times panel) or "frmOptionen"
    const char *field;
    const char *text;
    const char *kept;          // what the field then holds; nullptr: refused, the old value stays
    bool onFirstDigit = false; // clicked on the text's first digit; else right of the text
};

// The clock's break first: the options dialog, opened next, may cover the clock.
const Paste Pastes[] = {
    {"frmUhr", "edtPause", "30", "0:30"},
    {"frmUhr", "edtPause", "45", "0:45"},
    {"frmUhr", "edtPause", "1:15", "1:15"},
    {"frmUhr", "edtPause", "25:00", nullptr},
    {"frmUhr", "edtPause", "abc", nullptr},
    {"frmOptionen", "edtMontag", "9:15", "9:15"},
    {"frmOptionen", "edtMontag", "7,5", "7:30"},
    {"frmOptionen", "edtMontag", "8:00", "8:00", true},
    {"frmOptionen", "edtMontag", "8.45", "8:45"},
    {"frmOptionen", "edtMontag", "25:00", nullptr},
    {"frmOptionen", "edtMontag", "abc", nullptr, true},
    {"frmOptionen", "dtpBackup", "1.1.26", "2026-01-01"},
    {"frmOptionen", "dtpBackup", "29.02.2025", nullptr},
    {"frmOptionen", "dtpBackup", "12.12.2027", "2027-12-12"},
    {"frmOptionen", "dtpBackup", "abc", nullptr},
};

// Runs a program of the X tools to its end; false when it failed or did not end in time.
bool run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished(5000);
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Another program holds the text selected, as when the user marked it there: xclip owns the
// primary selection until the next owner takes it or it is ended.
class SelectedElsewhere
{
public:
    bool select(const QString &text)
    {
        m_xclip = std::make_unique<QProcess>();
        // -quiet keeps it in the foreground, where it can be ended.
        m_xclip->start(QStringLiteral("xclip"),
                       {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("primary")});
        if (!m_xclip->waitForStarted(30000))
            return false;
        m_xclip->write(text.toUtf8());
        m_xclip->closeWriteChannel();
        return waitFor([&] { return QGuiApplication::clipboard()->text(QClipboard::Selection) == text; });
    }
    ~SelectedElsewhere()
    {
        if (!m_xclip)
            return;
        m_xclip->terminate();
        if (!m_xclip->waitForFinished(10000))
            m_xclip->kill();
        m_xclip->waitForFinished(5000);
    }

private:
    std::unique_ptr<QProcess> m_xclip;
};

// Notes the events the program got from the X server: a middle button's release and a Tab's.
class EventsSeen : public QObject
{
public:
    bool middleReleased = false;
    bool tabReleased = false;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(e)->button() == Qt::MiddleButton)
            middleReleased = true;
        if (e->type() == QEvent::KeyRelease && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Tab)
            tabReleased = true;
        return QObject::eventFilter(watched, e);
    }
};

// The place on the screen of a point of a widget, in the X server's pixels.
QPoint onScreen(QWidget *w, const QPoint &at)
{
    const qreal ratio = w->devicePixelRatioF();
    const QPoint global = w->mapToGlobal(at);
    return QPoint(qRound(global.x() * ratio), qRound(global.y() * ratio));
}

QPoint firstDigitOf(QLineEdit *edit)
{
    const int first =
        int(std::max<qsizetype>(0, edit->displayText().indexOf(QRegularExpression(QStringLiteral("[0-9]")))));
    const int was = edit->cursorPosition();
    edit->setCursorPosition(first);
    const QPoint before = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    edit->setCursorPosition(first + 1);
    const QPoint after = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    edit->setCursorPosition(was);
    return QPoint((before.x() + after.x()) / 2, before.y());
}

// Brings the page that holds the field to the front.
void reveal(QWidget *field)
{
    for (QWidget *w = field; w && !w->isWindow(); w = w->parentWidget())
        if (auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget()))
            stack->setCurrentWidget(w);
}

// The break the clock stored for today.
QString storedBreak()
{
    QFile f(UserIniFile);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QRegularExpression line(QStringLiteral("^edtPause_Text=(.*?)\\r?$"),
                                  QRegularExpression::MultilineOption);
    return line.match(QString::fromLatin1(f.readAll())).captured(1);
}

class MiddleClickPaste : public ShownClock, public ::testing::WithParamInterface<const char *>
{
protected:
    std::optional<SystemRegion> region;

    void SetUp() override
    {
        // The clock starts under the region, as the user's session starts it, for a user who
        // has been through the wizard (which would cover the other windows).
        region.emplace(GetParam());
        QFile ini(dir.filePath(QStringLiteral("tymclock.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Hauptfenster]\r\nFirstStartDone_Checked=True\r\n");
        ini.close();
        ShownClock::SetUp();
    }
    void TearDown() override
    {
        HideFieldHint();
        ShownClock::TearDown();
        region.reset();
    }

    // What the program keeps of the field: the options' setting; the clock's break as the
    // field shows it once left, which the day's stored break must match.
    QString kept(const Paste &p, QWidget *field)
    {
        const QString name = QLatin1String(p.field);
        if (qobject_cast<QDateEdit *>(field))
            return DayZeroDate.addDays(qint64(optionsWindow->Settings().floatValue(name)))
                .toString(Qt::ISODate);
        if (QLatin1String(p.window) == "frmOptionen")
            return optionsWindow->Settings().textValue(name).trimmed();
        return static_cast<TMaskEdit *>(field)->maskText().trimmed();
    }
};

TEST_P(MiddleClickPaste, TheFieldHoldsWhatTheSelectionMeansOrRefusesIt)
{
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb")) << "needs a real X server";
    ASSERT_TRUE(QGuiApplication::clipboard()->supportsSelection());
    // The times of the day are shown from the clock's menu.
    if (clockWindow->findChild<QWidget *>(QStringLiteral("panZeiten"))->isHidden())
        clockWindow->findChild<QAction *>(QStringLiteral("mnuZeiten"))->trigger();
    optionsWindow->BuildPages();
    // The start's splash counts down and rolls up by itself; until then it covers the windows
    // in the middle of the screen.
    ASSERT_TRUE(waitFor([] { return !SplashScreen || !SplashScreen->isVisible(); }, 120000))
        << "the splash stayed";
    EventsSeen seen;
    qApp->installEventFilter(&seen);

    for (const Paste &p : Pastes) {
        SCOPED_TRACE(QStringLiteral("%1.%2: \"%3\" pasted under %4")
                         .arg(QLatin1String(p.window), QLatin1String(p.field), QLatin1String(p.text),
                              QLatin1String(GetParam()))
                         .toStdString());
        const bool options = QLatin1String(p.window) == "frmOptionen";
        QWidget *window = options ? static_cast<QWidget *>(optionsWindow) : clockWindow.data();
        auto *field = window->findChild<QWidget *>(QLatin1String(p.field));
        ASSERT_TRUE(field);
        reveal(field);
        window->show();
        window->raise();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window, 60000));
        ASSERT_TRUE(waitFor([&] { return field->isVisible(); }));
        auto *edit = qobject_cast<QLineEdit *>(field) ? qobject_cast<QLineEdit *>(field)
                                                      : field->findChild<QLineEdit *>();
        ASSERT_TRUE(edit);

        HideFieldHint();
        SelectedElsewhere selection;
        ASSERT_TRUE(selection.select(QLatin1String(p.text))) << "xclip did not take the primary selection";
        const QString before = kept(p, field);
        const QString storedBefore = storedBreak();

        // A time field takes the text at the caret the click leaves: right of the text it is
        // read whole; a date picker reads it whole wherever it lands.
        QPoint at(edit->width() - 4, edit->height() / 2);
        if (p.onFirstDigit)
            at = firstDigitOf(edit);
        else if (!qobject_cast<TMaskEdit *>(field))
            at = edit->rect().center();
        else {
            ASSERT_EQ(edit->cursorPositionAt(at), edit->displayText().size())
                << "the click lands inside the text";
        }
        // A window just shown may still be moved (clear of the clock, off another window's
        // place): the click goes where the field stands once the window stays.
        const auto standsStill = [window] {
            QRect was;
            for (int still = 0, round = 0; still < 3 && round < 40; ++round) {
                const QRect now = window->frameGeometry();
                still = now == was ? still + 1 : 0;
                was = now;
                QTest::qWait(150);
            }
        };
        standsStill();
        const QPoint screen = onScreen(edit, at);
        seen.middleReleased = false;
        ASSERT_TRUE(run(QStringLiteral("xdotool"),
                        {QStringLiteral("mousemove"), QString::number(screen.x()),
                         QString::number(screen.y()), QStringLiteral("click"), QStringLiteral("2")}));
        ASSERT_TRUE(waitFor([&] { return seen.middleReleased; })) << "the middle click did not arrive";
        // A click on a window that lost its activation meanwhile activates it again: on a busy
        // machine the window manager's word of it may come after the click's.
        waitFor([&] { return field->hasFocus(); }, 10000);
        const QWidget *under = QApplication::widgetAt(edit->mapToGlobal(at));
        ASSERT_TRUE(field->hasFocus())
            << "the click did not put the focus into the field: the pointer was over "
            << (under ? under->objectName().toStdString() : "nothing") << ", the click went to "
            << screen.x() << "," << screen.y() << ", the field is now at " << onScreen(edit, at).x() << ","
            << onScreen(edit, at).y() << ", the active window is "
            << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString()
                                             : "none");
        // A refused paste says why at once; the note goes as the user moves on.
        const QString hint = FieldHintText();

        // The edit ends as the user moves on with Tab.
        seen.tabReleased = false;
        ASSERT_TRUE(run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Tab")}));
        ASSERT_TRUE(waitFor([&] { return seen.tabReleased; })) << "Tab did not arrive";
        QCoreApplication::processEvents();

        const std::string now = kept(p, field).toStdString();
        if (p.kept) {
            EXPECT_EQ(now, p.kept);
            EXPECT_EQ(hint.toStdString(), "");
            if (!options) {
                EXPECT_EQ(storedBreak().toStdString(), p.kept) << "the day stored another break";
            }
        } else {
            EXPECT_EQ(now, before.toStdString()) << "the old value did not stay";
            EXPECT_TRUE(hint.contains(QLatin1String(p.text)))
                << "the reason shown: \"" << hint.toStdString() << "\"";
            if (!options) {
                EXPECT_EQ(storedBreak().toStdString(), storedBefore.toStdString())
                    << "the day stored another break";
            }
        }
    }
    qApp->removeEventFilter(&seen);
}

INSTANTIATE_TEST_SUITE_P(Regions, MiddleClickPaste, ::testing::Values("de_DE.UTF-8", "en_US.UTF-8"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             return std::string(info.param).substr(0, 5);
                         });

} // namespace
