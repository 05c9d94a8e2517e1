/*
 * Turns text commands of the form KEYWORD=argument into calls on RemoteEffects, one at a time.
 * RemoteCommandRunner holds a single-shot timer; each tick lets RemoteInterpreter run one command,
 * and the returned wait sets when the next tick comes. The interpreter pairs a command with an
 * upper case copy of equal length: keywords are matched in the copy, while free text such as names
 * and remarks is cut from the original at the same positions. A macro called with variables puts
 * its commands at the front of the queue, so they run before those already waiting.
 */
#include "clock/RemoteCommands.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTimer>

#include "foundation/Calendar.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/ProgramStart.h"
#include "foundation/Texts.h"
#include "tools/QueryLanguage.h"
#include "tools/ThreadSendKeys.h"

namespace remote
{

namespace
{

struct WindowRow {
    const char *keyword;
    Window window;
};
// The rows must stand in the order of the enum, because WindowKeyword() uses the enum value as
// index.
constexpr WindowRow WindowTable[WindowCount] = {
    {"WIZARD", Window::Wizard},
    {"OPTIONS", Window::Options},
    {"TIMEKEEPING", Window::Timekeeping},
    {"ACTIVITIES", Window::Activities},
    {"REMINDER", Window::Reminder},
    {"UPDATE", Window::Update},
    {"INFO", Window::Info},
    {"MINI-TIMER", Window::MiniTimer},
    {"ESPEAK", Window::Espeak},
    {"HOLIDAYS", Window::Holidays},
    {"ABSENCES", Window::Absences},
    {"FTP-CLIENT", Window::FtpClient},
    {"EXPORT", Window::Export},
    {"VARIABLES", Window::Variables},
    {"CALCULATOR", Window::Calculator},
    {"WEEKLY-OVERVIEW", Window::WeeklyOverview},
    {"8-TIMERS", Window::EightTimers},
};

// Upper case character by character, so every position in the copy is the same position in
// the command ("ß" would otherwise become "SS" and move the rest).
QString upperCopy(const QString &s)
{
    QString u = s;
    for (QChar &c : u)
        c = c.toUpper();
    return u;
}

// The comparison minds case, so u has to be the upper case copy. A position behind the end of u
// simply gives false.
bool starts(const QString &u, const char *keyword, int at = 0)
{
    return QStringView(u).mid(at).startsWith(QLatin1String(keyword));
}

// Masks stand in for the variables while the macro is split; neither is a blank or a quote.
constexpr QChar MaskOpen{0xFDD3};
// Both masks are Unicode noncharacters, which ordinary macro text doesn't hold, so they can be
// found again after the split.
constexpr QChar MaskClose{0xFDD4};

const QString VarOpen = QStringLiteral("%%VAR(");
const QString VarClose = QStringLiteral(")%%");

} // namespace

// Matches by prefix and ignores what follows the keyword. The text must already be in upper case;
// an unknown keyword gives nullopt.
std::optional<Window> WindowOfKeyword(const QString &upper)
{
    for (const WindowRow &row : WindowTable)
        if (upper.startsWith(QLatin1String(row.keyword)))
            return row.window;
    return std::nullopt;
}

const char *WindowKeyword(Window w)
{
    return WindowTable[int(w)].keyword;
}

// Takes the text between the brackets, or all of it when there is no opening bracket, and a
// missing closing bracket is tolerated. "TIME(1:5:30)" is cut into 1, 5 and 30 and comes out as
// "01:05:30".
QString MiniTimerTimeText(const QString &command)
{
    QString s = command;
    const int open = s.indexOf(u'(');
    if (open >= 0) {
        const int close = s.indexOf(u')', open + 1);
        s = close >= 0 ? s.mid(open + 1, close - open - 1) : s.mid(open + 1);
    }
    // Cuts off the part before the next colon together with the colon. Without a colon it gives
    // "00" and leaves s alone, so the rest is still there for the seconds.
    auto take = [&s]() {
        const int colon = s.indexOf(u':');
        if (colon <= 0)
            return QStringLiteral("00");
        const QString part = s.left(colon);
        s.remove(0, colon + 1);
        return part;
    };
    // Two ASCII digits come out in every case: surplus characters go from the left, missing ones
    // are filled with 0 and other characters become 0. "123" gives "23", "7" gives "07" and "x4"
    // gives "04".
    auto norm = [](QString p) {
        while (p.size() > 2)
            p.remove(0, 1);
        while (p.size() < 2)
            p.prepend(u'0');
        for (QChar &c : p)
            if (!c.isDigit() || c.unicode() > 127)
                c = u'0';
        return p;
    };
    const QString h = take();
    const QString m = take();
    const QString sec = s.isEmpty() ? QStringLiteral("00") : s;
    return norm(h) + u':' + norm(m) + u':' + norm(sec);
}

// Keywords must be in upper case and are matched by prefix, so a closing bracket left over from
// the command does no harm. The INC forms count from current, the named days from today. Text that
// matches no keyword keeps current and counts as readable. On failure result is set to current
// too, so the caller has a date in either case.
bool DateFromExpression(const QString &expression, TDateTime current, TDateTime today, TDateTime &result)
{
    const QString e = expression.trimmed();
    today = DateOf(today);
    // Monday is 1 and Sunday 7, so today - wd is the Sunday before this week.
    const int wd = DayOfWeekIso(today);
    const TDateTime firstThis = FirstDayOfMonth(today);
    TDateTime d = current;
    bool ok = true;

    // The whole number that begins at from and ends at the terminator.
    auto number = [&e](int from, QChar end, int &n, int *next = nullptr) {
        const int stop = e.indexOf(end, from);
        if (stop < 0)
            return false;
        bool good = false;
        n = e.mid(from, stop - from).trimmed().toInt(&good);
        // Lets INCDATE read its three numbers in a row: each call leaves next behind the
        // terminator it has just found.
        if (next)
            *next = stop + 1;
        return good;
    };

    if (e.startsWith(QLatin1String("TODAY"))) {
        d = today;
    } else if (e.startsWith(QLatin1String("YESTERDAY"))) {
        d = today - 1;
    } else if (e.startsWith(QLatin1String("1STDAYTHISWEEK"))) {
        d = today - wd + 1;
    } else if (e.startsWith(QLatin1String("LASTDAYTHISWEEK"))) {
        d = today - wd + 7;
    } else if (e.startsWith(QLatin1String("1STDAYLASTWEEK"))) {
        // On Wednesday the 15th wd is 3, which gives Monday the 6th; the last day of that week is
        // 15 - 3, Sunday the 12th.
        d = today - wd - 6;
    } else if (e.startsWith(QLatin1String("LASTDAYLASTWEEK"))) {
        d = today - wd;
    } else if (e.startsWith(QLatin1String("1STDAYTHISMONTH"))) {
        d = firstThis;
    } else if (e.startsWith(QLatin1String("LASTDAYTHISMONTH"))) {
        // One day back from the first of the next month, so the length of the month needn't be
        // known.
        d = AddMonths(1, firstThis) - 1;
    } else if (e.startsWith(QLatin1String("1STDAYLASTMONTH"))) {
        d = AddMonths(-1, firstThis);
    } else if (e.startsWith(QLatin1String("LASTDAYLASTMONTH"))) {
        d = firstThis - 1;
    } else if (e.startsWith(QLatin1String("INCYEAR("))) {
        int n = 0;
        ok = number(8, u')', n);
        if (ok)
            d = AddYears(n, current);
    } else if (e.startsWith(QLatin1String("INCMONTH("))) {
        int n = 0;
        ok = number(9, u')', n);
        if (ok)
            d = AddMonths(n, current);
    } else if (e.startsWith(QLatin1String("INCDAY("))) {
        int n = 0;
        ok = number(7, u')', n);
        if (ok)
            d = current + n;
    } else if (e.startsWith(QLatin1String("INCDATE("))) {
        int days = 0, months = 0, years = 0, next = 8;
        ok =
            number(next, u',', days, &next) && number(next, u',', months, &next) && number(next, u')', years);
        // INCDATE(1,2,3) adds 3 years, then 2 months, then 1 day. The order can change the result,
        // because months differ in length.
        if (ok)
            d = AddMonths(months, AddYears(years, current)) + days;
    } else if (e.startsWith(QLatin1String("DATE("))) {
        // Without a closing bracket the rest of the text is taken as the date.
        const int close = e.indexOf(u')', 5);
        TDateTime read = 0;
        ok = TryStrToDate((close >= 0 ? e.mid(5, close - 5) : e.mid(5)).trimmed(), read);
        if (ok)
            d = read;
    }
    int y = 0, m = 0, day = 0;
    // The three parts aren't used further; decoding only tests that the sum is still a date, as a
    // large count can lead out of the calendar.
    if (!ok || !DecodeDate(d, y, m, day)) {
        result = current;
        return false;
    }
    // Into the 100 years around today: a whole number of years at once, then year by year.
    const TDateTime high = AddYears(100, today), low = AddYears(-100, today);
    if (d > high) {
        // The big step stops a year short of the limit's year and the loop does the rest. With
        // high in 2124, a date in 2500 goes back 375 years to 2125, then one more year. The single
        // jump spares a loop over hundreds of years; qMax keeps it from going the wrong way when
        // both years are the same.
        d = AddYears(-qMax(0, YearOf(d) - YearOf(high) - 1), d);
        while (d > high)
            d = AddYears(-1, d);
    } else if (d < low) {
        d = AddYears(qMax(0, YearOf(low) - YearOf(d) - 1), d);
        while (d < low)
            d = AddYears(1, d);
    }
    result = d;
    return true;
}

// Values are filled in only after the macro has been split, so a value with blanks or quotes stays
// within its command. Names are compared without regard to case, and a marker whose name has no
// value stays in the text as written.
QStringList MacroCommandsWithVariables(const QString &macroText, const QString &variables)
{
    // The pairs of every group, left to right; the first value of a name counts.
    QList<QPair<QString, QString>> pairs;
    int from = 0;
    for (;;) {
        const int open = variables.indexOf(VarOpen, from, Qt::CaseInsensitive);
        if (open < 0)
            break;
        const int close = variables.indexOf(VarClose, open + VarOpen.size());
        if (close < 0)
            break;
        const QString inner = variables.mid(open + VarOpen.size(), close - open - VarOpen.size());
        // A group may hold several pairs: "%%VAR(a=1<->b=2)%%" gives a the value 1 and b the value
        // 2. The first equals sign divides, so a value may contain more of them; a pair without a
        // name is dropped.
        for (const QString &pair : inner.split(QStringLiteral("<->"))) {
            const int eq = pair.indexOf(u'=');
            if (eq > 0)
                pairs.append({pair.left(eq), pair.mid(eq + 1)});
        }
        from = close + VarClose.size();
    }
    // Searches from the left, which is what makes the first of two equal names win; -1 means there
    // is no value.
    auto valueIndex = [&pairs](const QString &name) {
        for (int i = 0; i < pairs.size(); ++i)
            if (pairs[i].first.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };

    // Every marker with a value becomes a mask, the macro is split, the values go in.
    QString masked;
    from = 0;
    for (;;) {
        const int open = macroText.indexOf(VarOpen, from, Qt::CaseInsensitive);
        const int close = open < 0 ? -1 : macroText.indexOf(VarClose, open + VarOpen.size());
        if (close < 0)
            break;
        // The mask carries the index of the pair, not its value, so the split sees nothing but
        // digits between two mask characters.
        const int i = valueIndex(macroText.mid(open + VarOpen.size(), close - open - VarOpen.size()));
        masked += macroText.mid(from, open - from);
        if (i >= 0)
            masked += MaskOpen + QString::number(i) + MaskClose;
        else
            masked += macroText.mid(open, close + VarClose.size() - open);
        from = close + VarClose.size();
    }
    masked += macroText.mid(from);

    QStringList out;
    for (const QString &item : SplitMacroCommands(masked)) {
        QString filled;
        for (int i = 0; i < item.size(); ++i) {
            // An opening mask without a closing one in the same command is copied like any other
            // character.
            const int close = item[i] == MaskOpen ? item.indexOf(MaskClose, i) : -1;
            if (close > i) {
                filled += pairs.value(item.mid(i + 1, close - i - 1).toInt()).second;
                // Goes on behind the closing mask. The inserted value isn't scanned again, so a
                // marker inside a value stays plain text.
                i = close;
            } else {
                filled += item[i];
            }
        }
        out << filled;
    }
    return out;
}

// Case is ignored for the test only; the arguments are returned unchanged and in their order.
QStringList ShowParameters(const QStringList &arguments)
{
    QStringList out;
    for (const QString &a : arguments)
        if (upperCopy(a).startsWith(QLatin1String("SHOW=")))
            out << a;
    return out;
}

QStringList LaterParameters(const QStringList &arguments)
{
    QStringList out;
    for (const QString &a : arguments)
        if (!upperCopy(a).contains(QLatin1String("SHOW=")))
            out << a;
    return out;
}

// ---------------------------------------------------------------------------------------
// The interpreter

bool RemoteInterpreter::room(const QStringList &commands)
{
    // A batch is taken whole or refused whole with a beep, so a macro isn't cut off in the middle.
    // The limit also ends the growth when a macro with variables keeps calling itself.
    if (m_queue.size() + commands.size() <= MaxQueuedCommands)
        return true;
    m_fx.beep();
    return false;
}

void RemoteInterpreter::append(const QStringList &commands)
{
    if (room(commands))
        m_queue += commands;
}

// Keeps the order of the batch: with C waiting, B and then A are put in front, and the queue reads
// A, B, C.
void RemoteInterpreter::prepend(const QStringList &commands)
{
    if (!room(commands))
        return;
    // One by one from the last: a list makes room at its front without copying itself.
    for (auto c = commands.crbegin(); c != commands.crend(); ++c)
        m_queue.prepend(*c);
}

void RemoteInterpreter::clear()
{
    m_queue.clear();
    // The window held back by SHOW= has to go as well, or the next runNext() would still open it.
    m_pendingOpen.reset();
}

// Runs at most one command and returns the milliseconds until the next call: 0 to go on at once,
// -1 when nothing is left. A positive wait is returned even if the queue is empty by then. A
// window held back by SHOW= comes before the queue, so it is opened before the next queued command
// runs.
int RemoteInterpreter::runNext(TDateTime today)
{
    int wait = 0;
    if (m_pendingOpen) {
        const QString open = *m_pendingOpen;
        m_pendingOpen.reset();
        wait = execute(QStringLiteral("OPEN=") + open, today);
    } else if (!m_queue.isEmpty()) {
        // The command leaves the queue before it runs, so commands it prepends land ahead of the
        // rest and not ahead of itself.
        wait = execute(m_queue.takeFirst(), today);
    }
    if (wait > 0)
        return wait;
    return isEmpty() ? -1 : 0;
}

int RemoteInterpreter::execute(const QString &command, TDateTime today)
{
    try {
        return run(command, upperCopy(command), today);
    } catch (...) {
        // Nothing a command does may stop the queue or the clock.
        m_fx.beep();
        return 0;
    }
}

// Beeps only for text that isn't a whole number. The range is left to the caller, and most callers
// pass over a number outside it without a beep.
bool RemoteInterpreter::readNumber(const QString &text, int &n)
{
    bool ok = false;
    n = text.trimmed().toInt(&ok);
    if (!ok)
        m_fx.beep();
    return ok;
}

// c is the command as given and u its upper case copy with the same positions. The fixed offsets
// are the length of the keyword with its equals sign, such as 12 for "TIMEKEEPING=". The first
// matching branch alone runs, and an unknown keyword does nothing. The result is a wait in
// milliseconds, 0 except for WAIT= and for SHOW= with a window.
int RemoteInterpreter::run(const QString &c, const QString &u, TDateTime today)
{
    // 1 switches on, 0 switches off, 2 asks for the opposite of the present state, which each
    // branch finds out for itself, and -1 stands for any other argument.
    auto toggle = [&u](int at) {
        if (starts(u, "TRUE", at))
            return 1;
        if (starts(u, "FALSE", at))
            return 0;
        if (starts(u, "REVERSE", at))
            return 2;
        return -1;
    };

    if (starts(u, "MINI-TIMER=")) {
        miniTimer(c, u);
    } else if (starts(u, "8-TIMERS=")) {
        eightTimers(u);
    } else if (starts(u, "TIMEKEEPING=")) {
        int n = 0;
        if (starts(u, "TAB:", 12) && readNumber(u.mid(16), n) && n >= 1 && n <= 7)
            m_fx.protocolPage(n);
    } else if (starts(u, "ACTIVITIES=")) {
        activities(u, today);
    } else if (starts(u, "ACTIVITY_LAST=")) {
        activity(c, u, 14);
    } else if (starts(u, "ACTIVITY_NAME=")) {
        activity(c, u, 14);
    } else if (starts(u, "ACTIVITY_NUMBER=")) {
        activity(c, u, 16);
    } else if (starts(u, "HIBERNATE=")) {
        const int t = toggle(10);
        // An unknown argument is still passed on, as PowerIgnored. REVERSE becomes a resume when
        // hibernateTicked() is true and a standby otherwise.
        PowerEvent event = PowerIgnored;
        if (t == 1)
            event = PowerStandby;
        else if (t == 0)
            event = PowerResume;
        else if (t == 2)
            event = m_fx.hibernateTicked() ? PowerResume : PowerStandby;
        m_fx.powerEvent(event);
    } else if (starts(u, "MINIMIZE=")) {
        const int t = toggle(9);
        // REVERSE gets past this test only when the clock is hidden, so the 2 in the next one
        // means bringing it back.
        if (t == 1 || (t == 2 && m_fx.clockVisible()))
            m_fx.minimize();
        else if (t == 0 || t == 2)
            m_fx.restoreFromTray();
    } else if (starts(u, "PRESENTATION=")) {
        const int t = toggle(13);
        // REVERSE enters the presentation only from outside it; leaving takes the same call as
        // MINIMIZE=FALSE.
        if (t == 1 || (t == 2 && !m_fx.presentationMode()))
            m_fx.presentation();
        else if (t == 0 || t == 2)
            m_fx.restoreFromTray();
    } else if (starts(u, "OPEN=")) {
        if (const auto w = WindowOfKeyword(u.mid(5)))
            m_fx.openWindow(*w);
    } else if (starts(u, "SHOW=")) {
        if (starts(u, "APPLICATION", 5)) {
            m_fx.showApplication();
        } else {
            // The program comes to the front; the window opens after a pause in which the
            // desktop can bring it there.
            m_fx.bringToFront();
            // Kept as text and run later as an OPEN= command, so a name without a window is
            // noticed only then and does nothing.
            m_pendingOpen = c.mid(5);
            return 100;
        }
    } else if (starts(u, "CLOSE=")) {
        if (starts(u, "ALL", 6)) {
            for (const WindowRow &row : WindowTable)
                m_fx.closeWindow(row.window);
        } else if (starts(u, "APPLICATION", 6)) {
            m_fx.closeApplication();
        } else if (const auto w = WindowOfKeyword(u.mid(6))) {
            m_fx.closeWindow(*w);
        }
    } else if (starts(u, "SPEAK=")) {
        speak(c, u);
    } else if (starts(u, "AWAY=")) {
        const int t = toggle(5);
        // TRUE acts only while the work day runs and FALSE only when it doesn't, so repeating
        // either changes nothing. REVERSE acts in both states.
        const bool running = m_fx.workDayRunning();
        if ((t == 1 && running) || (t == 2 && running))
            m_fx.setWorkEnded(true);
        else if ((t == 0 && !running) || (t == 2 && !running))
            m_fx.setWorkEnded(false);
    } else if (starts(u, "MACRO=")) {
        macro(c, u);
    } else if (starts(u, "BLOCK_OF_TEXT=")) {
        m_fx.typeTextBlock(c.mid(14));
    } else if (starts(u, "STARTER=")) {
        QString program, parameters;
        if (m_fx.starterEntry(c.mid(8).trimmed(), program, parameters))
            m_fx.startProgram(program, SplitParameters(parameters), QString());
    } else if (starts(u, "DISPLAY=")) {
        display(u);
    } else if (starts(u, "OPTIONS=")) {
        options(u);
    } else if (starts(u, "VERACRYPT=") || starts(u, "TRUECRYPT=")) {
        volumes(u);
    } else if (starts(u, "BACKUP=")) {
        if (starts(u, "NOW", 7))
            m_fx.backupNow();
    } else if (starts(u, "UPDATE=")) {
        if (starts(u, "NOW", 7))
            m_fx.updateNow();
        else if (starts(u, "OPTIONS", 7))
            m_fx.pressUpdate(UpdateButton::Options);
        else if (starts(u, "DOWNLOAD", 7))
            m_fx.pressUpdate(UpdateButton::Download);
        else if (starts(u, "INSTALL", 7))
            m_fx.pressUpdate(UpdateButton::Install);
    } else if (starts(u, "DOWNLOAD=")) {
        const char *sites[] = {"COMPUTERBILD", "CNET", "TUCOWS", "TANDREL"};
        for (int i = 0; i < 4; ++i)
            if (starts(u, sites[i], 9)) {
                // The page is given by its place in the list, counted from 1.
                m_fx.downloadPage(i + 1);
                break;
            }
    } else if (starts(u, "EXEC=")) {
        exec(c);
    } else if (starts(u, "PLAY_WAVE=")) {
        const QString file = c.mid(10);
        if (file.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive) && QFileInfo(file).isFile())
            m_fx.playWave(file, 110);
    } else if (starts(u, "CLIENT=")) {
        if (starts(u, "START", 7))
            m_fx.startClient();
    } else if (starts(u, "SCREENSAVER=")) {
        if (starts(u, "ON", 12))
            m_fx.screenSaverOn();
    } else if (starts(u, "MONITOR=")) {
        if (starts(u, "OFF", 8))
            m_fx.monitorOff();
    } else if (starts(u, "WORKSTATION=")) {
        if (starts(u, "LOCK", 12))
            m_fx.lockWorkstation();
    } else if (starts(u, "WAIT=")) {
        // The wait holds back the next command through the runner's timer; nothing blocks here.
        return PlaybackWaitMs(c.mid(5));
    }
    return 0;
}

// While the timer runs, only STOP and RESET have an effect; START, TEXT: and TIME( need it
// standing still.
void RemoteInterpreter::miniTimer(const QString &c, const QString &u)
{
    if (!m_fx.miniTimerExists())
        return;
    constexpr int at = 11;
    if (m_fx.miniTimerRunning()) {
        if (starts(u, "STOP", at))
            m_fx.miniTimerStartStop();
    } else if (starts(u, "START", at)) {
        m_fx.miniTimerStartStop();
    } else if (starts(u, "TEXT:", at)) {
        m_fx.miniTimerMessage(c.mid(at + 5).left(50));
    } else if (starts(u, "TIME(", at)) {
        // The whole command is handed over, because MiniTimerTimeText() looks for the bracket
        // itself. A countdown that isn't accepted beeps.
        if (!m_fx.miniTimerCountdown(MiniTimerTimeText(c)))
            m_fx.beep();
    }
    // Tested apart from the chain above because RESET works in both states. The same call starts
    // and stops the timer, so it is made only while the timer runs; otherwise the reset would
    // start it.
    if (starts(u, "RESET", at)) {
        if (m_fx.miniTimerRunning())
            m_fx.miniTimerStartStop();
        m_fx.miniTimerReset();
    }
}

// OVERVIEW and SETTINGS stand alone; the other words take a timer number from 1 to 8, as in
// "8-TIMERS=START:3".
void RemoteInterpreter::eightTimers(const QString &u)
{
    if (!m_fx.eightTimersExist())
        return;
    constexpr int at = 9;
    if (starts(u, "OVERVIEW", at)) {
        m_fx.eightTimersOverview();
        return;
    }
    if (starts(u, "SETTINGS", at)) {
        m_fx.eightTimersSettings();
        return;
    }
    struct Sub {
        const char *word;
        int action; // -1: tab
    } const subs[] = {{"TAB:", -1},
                      {"RESET:", int(TimerAction::Reset)},
                      {"START:", int(TimerAction::Start)},
                      {"STOP:", int(TimerAction::Stop)}};
    for (const Sub &s : subs) {
        if (!starts(u, s.word, at))
            continue;
        const QString rest = u.mid(at + int(qstrlen(s.word)));
        // Timer 0 stands for all of them. TAB: has no such form, so "TAB:ALL" goes on to
        // readNumber() and beeps.
        if (s.action >= 0 && rest.startsWith(QLatin1String("ALL"))) {
            m_fx.eightTimers(TimerAction(s.action), 0);
            return;
        }
        int n = 0;
        if (!readNumber(rest, n) || n < 1 || n > 8)
            return;
        if (s.action < 0)
            m_fx.eightTimersTab(n);
        else
            m_fx.eightTimers(TimerAction(s.action), n);
        return;
    }
}

void RemoteInterpreter::activities(const QString &u, TDateTime today)
{
    constexpr int at = 11;
    if (starts(u, "ANALYSE(", at)) {
        analyse(u.mid(at + 8), today);
    } else if (starts(u, "RECORDS(", at)) {
        const QString r = u.mid(at + 8);
        if (r.startsWith(QLatin1String("ACTION:"))) {
            // Position 7 is right behind "ACTION:" and a single digit is read, so "ACTION:3)"
            // gives 3.
            const QChar digit = r.size() > 7 ? r.at(7) : QChar();
            const int count = m_fx.recordActionCount();
            const int n = digit.isDigit() ? digit.digitValue() : -1;
            // A missing digit beeps, while a number outside 1 to count is passed over silently. A
            // negative count lets no action run.
            if (n < 0)
                m_fx.beep();
            else if (count >= 0 && n >= 1 && n <= count)
                m_fx.runRecordAction(n);
        } else if (r.startsWith(QLatin1String("SAVE"))) {
            m_fx.pressRecords(RecordsButton::Save);
        } else if (r.startsWith(QLatin1String("UP"))) {
            m_fx.pressRecords(RecordsButton::Up);
        } else if (r.startsWith(QLatin1String("DOWN"))) {
            m_fx.pressRecords(RecordsButton::Down);
        }
    } else if (starts(u, "TAB:", at)) {
        int n = 0;
        if (readNumber(u.mid(at + 4), n) && n >= 1 && n <= 5)
            m_fx.activitiesPage(n);
    }
}

// The argument is what follows "ANALYSE(", in upper case and with its closing bracket, which the
// prefix tests ignore. FROM: and TO: set one date without calculating; the four named periods set
// both and calculate at once.
void RemoteInterpreter::analyse(const QString &a, TDateTime today)
{
    today = DateOf(today);
    // The INC forms count from the date the picker shows now. An unreadable expression beeps and
    // sets that same date again.
    auto setPicker = [this, today](DatePicker picker, const QString &expression) {
        TDateTime d = 0;
        if (!DateFromExpression(expression, m_fx.analysisDate(picker), today, d))
            m_fx.beep();
        m_fx.setAnalysisDate(picker, d);
    };
    // LASTMONTH and LASTWEEK cover whole periods, THISMONTH and THISWEEK end today. On Wednesday
    // the 15th, LASTWEEK runs from the 6th to the 12th and THISWEEK from the 13th to the 15th.
    const int wd = DayOfWeekIso(today);
    const TDateTime firstThis = FirstDayOfMonth(today);
    // Both dates must be set before the button is pressed, as the calculation starts from there.
    auto period = [this](TDateTime from, TDateTime to) {
        m_fx.setAnalysisDate(DatePicker::From, from);
        m_fx.setAnalysisDate(DatePicker::To, to);
        m_fx.pressAnalysis(AnalysisButton::Calculate);
    };
    if (a.startsWith(QLatin1String("FROM:")))
        setPicker(DatePicker::From, a.mid(5));
    else if (a.startsWith(QLatin1String("TO:")))
        setPicker(DatePicker::To, a.mid(3));
    else if (a.startsWith(QLatin1String("CALCULATE")))
        m_fx.pressAnalysis(AnalysisButton::Calculate);
    else if (a.startsWith(QLatin1String("HTML")))
        m_fx.pressAnalysis(AnalysisButton::Html);
    else if (a.startsWith(QLatin1String("COPY")))
        m_fx.pressAnalysis(AnalysisButton::Copy);
    else if (a.startsWith(QLatin1String("EXPORT")))
        m_fx.pressAnalysis(AnalysisButton::Export);
    else if (a.startsWith(QLatin1String("LASTMONTH")))
        period(AddMonths(-1, firstThis), firstThis - 1);
    else if (a.startsWith(QLatin1String("THISMONTH")))
        period(firstThis, today);
    else if (a.startsWith(QLatin1String("LASTWEEK")))
        period(today - wd - 6, today - wd);
    else if (a.startsWith(QLatin1String("THISWEEK")))
        period(today - wd + 1, today);
    else
        m_fx.beep();
}

// Serves three commands that differ in how they name the activity: by its place among the last
// ones, by name or by number in the list. Nothing happens while recording is off.
void RemoteInterpreter::activity(const QString &c, const QString &u, int keywordLength)
{
    if (!m_fx.recordingOn())
        return;
    QString arg = c.mid(keywordLength), remark;
    // Found in the upper case copy and cut from the original, so the remark keeps its case.
    // "ACTIVITY_NUMBER=2;REMARK:Call" gives the argument "2" and the remark "Call"; a remark is
    // cut to 120 characters.
    const int at = u.indexOf(QLatin1String(";REMARK:"), keywordLength);
    if (at >= 0) {
        arg = c.mid(keywordLength, at - keywordLength);
        remark = c.mid(at + 8).left(120);
    }
    if (starts(u, "ACTIVITY_LAST=")) {
        int n = 0;
        if (!readNumber(arg.left(5), n) || (n != 1 && n != 2))
            return;
        const QString name = m_fx.lastActivity(n);
        if (!name.isEmpty())
            m_fx.switchActivity(name, remark);
    } else if (starts(u, "ACTIVITY_NAME=")) {
        // The name is cut to 32 characters. An empty one is refused, and so is the one equal to
        // text 301, whatever its case.
        const QString name = arg.left(32);
        if (!name.isEmpty() && upperCopy(name) != upperCopy(text(301)))
            m_fx.switchActivity(name, remark);
    } else {
        int n = 0;
        if (!readNumber(arg, n))
            return;
        // Positive numbers count from the start, negative ones from the end: with five names, 1 is
        // names[0] and -1 is names[4]. 0 and numbers beyond the list do nothing.
        const QStringList names = m_fx.activityNames();
        const int count = int(names.size());
        if (n > 0 && n <= count)
            m_fx.switchActivity(names[n - 1], remark);
        else if (n < 0 && -n <= count)
            m_fx.switchActivity(names[count + n], remark);
    }
}

void RemoteInterpreter::speak(const QString &c, const QString &u)
{
    constexpr int at = 6;
    // Splits off an optional voice: "DE:Guten Tag" gives the voice "de" and the text "Guten Tag".
    // Without "DE:" or "EN:" in front, the voice is empty and the text is taken whole.
    auto withVoice = [&c, &u](int from, QString &voice) {
        if (starts(u, "DE:", from) || starts(u, "EN:", from)) {
            voice = u.mid(from, 2).toLower();
            return c.mid(from + 3);
        }
        voice.clear();
        return c.mid(from);
    };
    QString voice;
    if (starts(u, "CLEAR", at)) {
        m_fx.speechClear();
    } else if (starts(u, "STOP", at)) {
        m_fx.speechStop();
    } else if (starts(u, "TIME", at)) {
        m_fx.speechButton(SpeechButton::Time);
    } else if (starts(u, "DATE", at)) {
        m_fx.speechButton(SpeechButton::Date);
    } else if (starts(u, "VERSION", at)) {
        m_fx.speechButton(SpeechButton::Version);
    } else if (starts(u, "TEXT:", at)) {
        const QString t = withVoice(at + 5, voice);
        m_fx.speakText(t, voice);
    } else if (starts(u, "FILE:", at)) {
        const QString f = withVoice(at + 5, voice);
        m_fx.speakFile(f, voice);
    }
}

// A macro without variables is handed to runMacro(); one with variables is filled in here and
// queued.
void RemoteInterpreter::macro(const QString &c, const QString &u)
{
    const QString t = c.mid(6);
    const int open = u.indexOf(VarOpen, 6);
    // Both ends of a marker are needed; with the opening alone, everything behind the equals sign
    // is the macro's name.
    const bool withVariables = open >= 0 && u.indexOf(VarClose, open + VarOpen.size()) >= 0;
    // open counts from the start of the command, t begins behind "MACRO=", hence the 6 taken off
    // here and below.
    const QString name = (withVariables ? t.left(open - 6) : t).trimmed();
    const QString text = m_fx.macroText(name);
    if (!withVariables) {
        m_fx.runMacro(name, text);
        return;
    }
    // A macro called with variables asks no queries: its commands go straight to the front.
    prepend(MacroCommandsWithVariables(text, t.mid(open - 6)));
}

// File and parameters are divided at ";PARAMETER:" and each is cut to 512 characters.
void RemoteInterpreter::exec(const QString &c)
{
    const QString arg = c.mid(5);
    const int at = arg.indexOf(QLatin1String(";PARAMETER:"), 0, Qt::CaseInsensitive);
    const QString file = (at >= 0 ? arg.left(at) : arg).left(512);
    const QString parameters = at >= 0 ? arg.mid(at + 11).left(512) : QString();
    const QFileInfo info(file);
    // The working folder is the file's own when the file exists. Otherwise it stays empty, as for
    // a bare program name that isn't found in the current folder.
    const QString dir = !file.isEmpty() && info.exists() ? info.absolutePath() : QString();
    m_fx.startProgram(file, SplitParameters(parameters), dir);
}

void RemoteInterpreter::display(const QString &u)
{
    constexpr int at = 8;
    // The first prefix match wins, so TIMELEFT has to stand before TIME, which would otherwise
    // catch it.
    struct Row {
        const char *word;
        int mode;
    } const rows[] = {
        {"MINI-TIMER", ModeMiniTimer},    {"TIMELEFT", ModeTimeLeft}, {"TIME", ModeTime},
        {"WORKED", ModeWorked},           {"WEEKLEFT", ModeWeekLeft}, {"WEEKWORKED", ModeWeekWorked},
        {"CLOSINGTIME", ModeClosingTime}, {"BATTERY", ModeBattery},   {"MOON", ModeMoon}};
    for (const Row &r : rows) {
        if (!starts(u, r.word, at))
            continue;
        // The mini timer can be displayed only while it runs; the command is otherwise dropped.
        if (r.mode != ModeMiniTimer || m_fx.miniTimerRunning())
            m_fx.selectDisplayMode(r.mode);
        return;
    }
}

// Groups and tabs count from 1 in the command and from 0 in the window, so GROUP:1 selects
// category 0. The range isn't checked here.
void RemoteInterpreter::options(const QString &u)
{
    if (!m_fx.optionsExist())
        return;
    constexpr int at = 8;
    int n = 0;
    if (starts(u, "GROUP:", at)) {
        if (readNumber(u.mid(at + 6), n))
            m_fx.optionsCategory(n - 1);
    } else if (starts(u, "TAB:", at)) {
        if (readNumber(u.mid(at + 4), n))
            m_fx.optionsSubPage(n - 1);
    } else if (starts(u, "RESET", at)) {
        m_fx.optionsReload();
    }
}

void RemoteInterpreter::volumes(const QString &u)
{
    constexpr int at = 10;
    // Comes before the argument is looked at, so the state of the volumes is renewed even when
    // nothing is mounted or dismounted.
    m_fx.volumesReevaluate();
    const bool mount = starts(u, "MOUNT:", at);
    if (!mount && !starts(u, "DISMOUNT:", at))
        return;
    // Skips "MOUNT:" with 6 characters or "DISMOUNT:" with 9. The volume may be named anywhere in
    // the rest, and DATA wins if both names occur.
    const QString rest = u.mid(at + (mount ? 6 : 9));
    if (rest.contains(QLatin1String("DATA")))
        m_fx.volume(mount, true);
    else if (rest.contains(QLatin1String("BACKUP")))
        m_fx.volume(mount, false);
}

// ---------------------------------------------------------------------------------------
// The runner

RemoteCommandRunner::RemoteCommandRunner(RemoteEffects &effects, QObject *parent)
    : QObject(parent), m_interpreter(effects), m_timer(new QTimer(this))
{
    m_timer->setObjectName(QStringLiteral("timFernsteuerung"));
    // Single shot, so a tick can't come while a long command still runs; step() arms the timer
    // again when there is more to do.
    m_timer->setSingleShot(true);
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, &RemoteCommandRunner::step);
}

// The timer has already fired while a command runs, so m_busy is needed for that time; an active
// timer covers the waits in between.
bool RemoteCommandRunner::idle() const
{
    return !m_busy && !m_timer->isActive() && m_interpreter.isEmpty();
}

void RemoteCommandRunner::append(const QStringList &commands)
{
    if (m_stopped || commands.isEmpty())
        return;
    m_interpreter.append(commands);
    kick();
}

void RemoteCommandRunner::prepend(const QStringList &commands)
{
    if (m_stopped || commands.isEmpty())
        return;
    m_interpreter.prepend(commands);
    kick();
}

// May be called by a running command: step() looks at m_stopped after runNext() and then leaves
// the timer off. From here on append() and prepend() take nothing.
void RemoteCommandRunner::stop()
{
    m_stopped = true;
    m_timer->stop();
    m_interpreter.clear();
}

void RemoteCommandRunner::kick()
{
    // A running command or a wait in progress re-arms the timer itself when it is done.
    if (!m_busy && !m_timer->isActive())
        m_timer->start(100);
}

void RemoteCommandRunner::step()
{
    // A command may run an event loop of its own; m_busy turns a nested call away, so two commands
    // don't overlap.
    if (m_busy || m_stopped)
        return;
    m_busy = true;
    // Today, when set, replaces the system clock.
    const TDateTime today = Today ? Today() : FromQDateTime(QDateTime::currentDateTime());
    const int wait = m_interpreter.runNext(today);
    m_busy = false;
    if (m_stopped)
        return; // the command ended the program: what is left is dropped
    // A wait of 0 goes through the timer too, which gives the event loop a turn between two
    // commands.
    if (wait >= 0)
        m_timer->start(wait);
    else if (!m_interpreter.isEmpty())
        m_timer->start(0);
}

} // namespace remote
