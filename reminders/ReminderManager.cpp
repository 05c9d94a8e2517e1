/*
 * Keeps four lists of text rows (reminders, snoozed reminders, tasks and count-downs) and turns
 * what falls due into rows of the reminder list. Create() has to come first: until it sets
 * m_created, nothing is saved and CheckDueItems() returns at once. CheckDueItems() then goes
 * through count-downs, tasks and snoozed reminders in that order, and what is due ends in
 * addReminderRow(), which drops superseded rows, appends the new one, signals it and saves. Sound,
 * speech, program starts and the window are reached through the callbacks in m_host. These may
 * lead back into this class, so busy and running flags guard the lists.
 */
#include "reminders/ReminderManager.h"

#include <QDir>
#include <QFileInfo>

#include "foundation/Calendar.h"
#include "foundation/CommonTools.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Durations.h"
#include "foundation/FileCopy.h"
#include "foundation/Format.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramStart.h"
#include "foundation/ProgramState.h"
#include "foundation/Texts.h"
#include "reminders/TaskList.h"
#include "settings/SettingsStore.h"

namespace
{
// Cells per row besides the caption, so a list has one column more. Task cells run from 0 to 13,
// and the last one holds the program's parameters.
constexpr int TaskSubItems = 14;
constexpr int CountDownSubItems = 7;
const QString YearDatesSection = QStringLiteral("Erinnerung");
const QString CurrentYearKey = QStringLiteral("lblDatumAktuellesJahr_Caption");
const QString NextYearKey = QStringLiteral("lblDatumNaechstesJahr_Caption");

// A row may have fewer cells than its list has columns; value() then gives an empty string instead
// of failing, so callers need no size check.
QString sub(const ListViewItem &row, int column)
{
    return row.subItems.value(column);
}

// Fills a short row up first: writing cell 5 of a row with two cells adds cells 2 to 5 and then
// sets the last of them.
void setSub(ListViewItem &row, int column, const QString &value)
{
    while (row.subItems.size() <= column)
        row.subItems.append(QString());
    row.subItems[column] = value;
}

// An index outside the list, such as the -1 that results from an empty one, clears the selection.
void selectOnly(ListViewData &list, int index)
{
    for (int i = 0; i < list.items.size(); ++i)
        list.items[i].selected = i == index;
}

// Thrown inside the row routines for a value that does not convert; the row routines
// catch it and mark the row instead of letting it escape.
struct RowError {
};

// Call it only where RowError is caught, as UpdateTaskRow() does.
TDateTime rowDate(const QString &text)
{
    TDateTime v = 0;
    if (!ParseRowDateTime(text, v))
        throw RowError{};
    return v;
}

QString shortDayName(TDateTime date)
{
    return ShortDayNames[DayOfWeekIso(date)];
}

// Comparisons to the millisecond: minute values built in different ways differ in their
// last bits.
qint64 msOf(TDateTime value)
{
    return Round(value * MSecsPerDay);
}

bool isTaskEnded(const TaskEnd &end, int passes, TDateTime next)
{
    // An occurrence on the end date itself is still part of the series.
    return (end.kind == TaskEnd::AfterCount && passes >= end.count) ||
           (end.kind == TaskEnd::OnDate && DateOf(next) > end.date);
}

// The stages count upwards from minutes (0) over hours, days, weeks and months to years, the order
// in which ProcessCountDown() walks through rule.stages. Months and years follow the calendar
// instead of a fixed length. A negative count goes back from the date, which gives the moment a
// stage was reached.
TDateTime addUnits(int stage, int count, TDateTime date)
{
    switch (stage) {
    case 0:
        return date + double(count) / MinsPerDay;
    case 1:
        return date + double(count) / HoursPerDay;
    case 2:
        return date + count;
    case 3:
        return date + 7.0 * count;
    case 4:
        return AddMonths(count, date);
    default:
        return AddYears(count, date);
    }
}

// A unit word: the singular text when the value shows as exactly 1 or -1.
QString unitText(double value, int plural, int singular)
{
    // 1.0 has no significant decimals and takes the singular; 1.5 also truncates to 1 but has one
    // decimal and takes the plural.
    const bool one = SignificantDecimals(value) == 0 && qAbs(Trunc(value)) == 1;
    return text(one ? singular : plural);
}
} // namespace

// A row stores the picture and not the kind, so RaiseSnoozed() has to get the kind back through
// ReminderKindOfPicture(). The two tables must be changed together: kind 17 gives picture 15, and
// picture 15 gives kind 17 again. A kind without a picture gives -1.
int PictureOfReminderKind(int kind)
{
    if ((kind >= 0 && kind <= 9) || (kind >= 20 && kind <= 22))
        return kind;
    switch (kind) {
    case 10:
        return 18;
    case 11:
        return 19;
    case 12:
        return 10;
    case 13:
        return 11;
    case 14:
        return 12;
    case 15:
        return 13;
    case 16:
        return 14;
    case 17:
    case 18:
    case 19:
        return kind - 2;
    default:
        return -1;
    }
}

int ReminderKindOfPicture(int picture)
{
    if ((picture >= 0 && picture <= 9) || (picture >= 20 && picture <= 22))
        return picture;
    switch (picture) {
    case 10:
        return 12;
    case 11:
        return 13;
    case 12:
        return 14;
    case 13:
        return 15;
    case 14:
        return 16;
    case 15:
    case 16:
    case 17:
        return picture + 2;
    case 18:
        return 10;
    default:
        // This covers picture 19, the counterpart of kind 11, and also whatever number is not
        // listed above.
        return 11;
    }
}

// Compares the kind of a new reminder with the picture of an existing row, so the numbers on the
// two sides differ for the same sort of reminder. Some groups also need the same text: a new kind
// 17 replaces a row with picture 16 if the captions match, whatever the priority. Kinds 4 to 9,
// 10, 11 and 13 replace their like without looking at the text.
bool ReminderSupersedes(int kind, const QString &text, int picture, const QString &rowText)
{
    const auto in = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
    return (in(picture, 1, 3) && in(kind, 1, 3) && rowText == text) || (in(kind, 4, 9) && picture == kind) ||
           (picture == 11 && kind == 13) || (picture == 18 && kind == 10) || (picture == 19 && kind == 11) ||
           (in(picture, 13, 14) && in(kind, 15, 16) && rowText == text) ||
           (in(picture, 15, 17) && in(kind, 17, 19) && rowText == text);
}

// Finds how many decimals are worth showing, from 0 to 5. It starts with two and adds places while
// they are all zeros: 2.5 is written as 2.50 and gives 1, 0.001 shows only zeros at two places and
// gives 3, 4.0 gives 0. Counting stops at the decimal separator, so the zero of 10 is not taken
// for a decimal.
int SignificantDecimals(double value)
{
    for (int a = 2; a <= 5; ++a) {
        const QString s = Format(QStringLiteral("%.*f"), {a, value});
        int zeros = 0;
        for (qsizetype i = s.size() - 1; i >= 0 && s[i] == u'0'; --i)
            ++zeros;
        if (a - zeros != 0)
            return a - zeros;
    }
    return 0;
}

namespace
{
// The time between two moments in whole seconds: a difference of days in floating point
// falls just short of an hour or a day that the clock shows exactly.
qint64 wholeSeconds(TDateTime target, TDateTime now)
{
    return qRound64((target - now) * 86400.0);
}
} // namespace

// Shows the time left in the largest unit of which at least one remains, with decimals: 36 hours
// give 1.5 days, 90 minutes give 1.5 hours, 18 months give 1.5 years. A target in the past gives a
// negative number.
QString CountDownShortText(TDateTime target, TDateTime now)
{
    const RemainingParts p = CalendarDifference(target, now);
    const int monthDays = DaysInAMonth(YearOf(now), MonthOf(now));
    // The part of a month beyond the whole months, built up from milliseconds to days and divided
    // by the length of the current month: 14 days in March are 14 / 31, about 0.45 of a month.
    const double f =
        ((((p.msecs * 0.001 + p.seconds) / 60 + p.minutes) / 60 + p.hours) / 24 + p.days) / double(monthDays);
    double v = p.sign * (p.years + (f + p.months) / 12);
    QString unit;
    // The tests have to run from years downwards, since the first unit that reaches 1 is taken.
    // The condition for months computes v anew, and the later branches set v themselves.
    if (qAbs(v) >= 1) {
        unit = unitText(v, 5141, 5140);
    } else if (v = p.sign * (f + p.years * 12 + p.months); qAbs(v) >= 1) {
        unit = unitText(v, 5143, 5142);
    } else if (qAbs(wholeSeconds(target, now)) >= 86400) {
        v = wholeSeconds(target, now) / 86400.0;
        unit = unitText(v, 5145, 5144);
    } else if (qAbs(wholeSeconds(target, now)) >= 3600) {
        v = wholeSeconds(target, now) / 3600.0;
        unit = text(5148);
    } else {
        v = wholeSeconds(target, now) / 60.0;
        unit = text(5151);
    }
    const int decimals = SignificantDecimals(v);
    return Format(QStringLiteral("%-*.*f "), {decimals + 1, decimals, v}) + unit;
}

// Writes the time left as separate parts and leaves out those that are zero: 1 year, 3 days and 5
// minutes appear without months or hours. A target in the past gets one minus sign in front, and
// seconds do not appear.
QString CountDownLongText(TDateTime target, TDateTime now)
{
    const RemainingParts p = CalendarDifference(target, now);
    QString s = p.sign < 0 ? QStringLiteral("-") : QString();
    const auto part = [&s](int value, int singular, int plural) {
        if (value == 1)
            s += QStringLiteral("1 ") + text(singular) + u' ';
        else if (value != 0)
            s += Format(QStringLiteral("%d %s "), {value, text(plural)});
    };
    if (qAbs(wholeSeconds(target, now)) >= 86400) {
        part(p.years, 5140, 5141);
        part(p.months, 5142, 5143);
        part(p.days, 5144, 5145);
        if (p.hours != 0)
            s += Format(QStringLiteral("%d %s "), {p.hours, text(5148)});
        // Minutes are written even as 0 when nothing else was, so the text does not stay empty.
        if (p.minutes != 0 || (p.years == 0 && p.months == 0 && p.days == 0 && p.hours == 0))
            s += Format(QStringLiteral("%d %s"), {p.minutes, text(5151)});
    } else {
        // Below one day the hours and minutes use texts with a singular and a plural. One hour
        // exactly shows no minutes, while less than a minute shows 0 minutes.
        part(p.hours, 5146, 5147);
        if (p.minutes == 1)
            s += QStringLiteral("1 ") + text(5149);
        else if (p.minutes >= 2 || p.hours == 0)
            s += Format(QStringLiteral("%d %s"), {p.minutes, text(5150)});
    }
    return s;
}

// Brings a task row up to date. Mode 1 keeps the next date and judges the state anew, mode 0
// recomputes the next date from the last execution, and mode 2 records a completion and moves the
// series on. Cell 3 holds the last execution, 5 the next date, 6 the interval, 10 the advance
// notice and 11 the end of the series. The cells are parsed before the first one is written, so a
// row with an unreadable value keeps its contents and just gets the error picture.
void UpdateTaskRow(ListViewItem &row, int mode, TDateTime now, const AbsenceTable &table)
{
    if (row.imageIndex == TaskDone)
        return;
    try {
        TDateTime advance = 0;
        if (!ParseInAdvance(sub(row, 10), advance))
            throw RowError{};
        TDateTime next = 0;
        const QString last = sub(row, 3);
        // Without a last execution there is nothing to count from, so the stored next date stands.
        if (mode == 1 || last == QLatin1String("-") || last.isEmpty()) {
            next = rowDate(sub(row, 5));
        } else {
            TDateTime basis = rowDate(last);
            next = sub(row, 5).isEmpty() ? basis : rowDate(sub(row, 5));
            TaskInterval rule;
            TaskEnd end;
            if (!TaskIntervalFromString(sub(row, 6), rule) || !ParseTaskEnd(sub(row, 11), end))
                throw RowError{};
            if (end.kind != TaskEnd::AfterCount)
                end.count = 999;
            const TDateTime doneAt = RoundToMinute(now);
            // With planBasis the series continues from the planned date, otherwise from the
            // completion. A plain step of seven days planned for Monday and completed on Wednesday
            // comes next on Monday in the first case and on Wednesday in the second.
            if (mode == 2)
                basis = rule.planBasis ? next : doneAt;
            int passes = 0;
            TDateTime previous = basis;
            // Example of mode 2 with planBasis: a daily task planned for the 1st and completed at
            // noon on the 4th steps to the 2nd, 3rd, 4th and 5th. The 5th is the first date after
            // now, so the loop ends with passes = 4 and previous on the 4th. Mode 0 stops after
            // one pass. A rule that does not move the date forward stops the loop too, which would
            // otherwise not end.
            for (;;) {
                previous = basis;
                ++passes;
                next = NextRuleDate(rule, table, basis);
                // A task overdue for several intervals advances to its first date in the
                // future, one pass per interval.
                if (mode != 2 || msOf(next) > msOf(now) || msOf(next) <= msOf(previous) ||
                    isTaskEnded(end, passes, next))
                    break;
                basis = next;
            }
            bool ended = false;
            if (mode == 2) {
                // Counted from the completion, the series goes on from the minute nearest to
                // it, while the last execution shows the moment itself.
                const TDateTime lastDone = rule.planBasis ? previous : now;
                setSub(row, 2, shortDayName(lastDone));
                setSub(row, 3, RowDateTime(lastDone));
                // CheckDueItems() skips a task whose cell 7 contains today's date. Clearing the
                // cell lets the next occurrence remind even on the day of the completion.
                setSub(row, 7, QString());
                setSub(row, 12, QString());
                ended = isTaskEnded(end, passes, next);
                // An ended series keeps its old next date. Without its tick, CheckDueItems()
                // passes the row over.
                if (ended) {
                    row.imageIndex = TaskEnded;
                    row.checked = false;
                }
            }
            if (!ended) {
                setSub(row, 4, shortDayName(next));
                setSub(row, 5, RowDateTimeIfTime(next));
            }
            // Skipped occurrences use up the count as well: with 10 left and 4 passes the cell
            // becomes C6.
            if (mode == 2 && end.kind == TaskEnd::AfterCount)
                setSub(row, 11, QLatin1Char('C') + QString::number(qBound(0, end.count - passes, 999)));
        }
        // With the next date at 10:00 and an advance of 15 minutes, the task is pending at 9:44,
        // coming up from 9:45 and due from 10:00. A row in error gets a normal state again here
        // once its cells can be read.
        if (row.imageIndex != TaskDone && row.imageIndex != TaskEnded)
            row.imageIndex = msOf(now) >= msOf(next)                  ? TaskDue
                             : msOf(now) < msOf(next) - msOf(advance) ? TaskPending
                                                                      : TaskComingUp;
    } catch (const RowError &) {
        row.imageIndex = TaskError;
    }
}

// Settles once what to do with the window and answers Wait from then on. While the manager is not
// created yet, it waits for 50 calls, counted from 0, and gives up with Close on the next.
// Reminders weigh more than snoozed ones: with both present the answer is Show.
AutoShowDecision::Action AutoShowDecision::Decide(bool created, bool hasReminders, bool hasSnoozed)
{
    if (!m_armed)
        return Wait;
    if (!created) {
        if (++m_ticks <= 50)
            return Wait;
        m_armed = false;
        return Close;
    }
    m_armed = false;
    return hasReminders ? Show : hasSnoozed ? Hide : Close;
}

QString ReminderManager::fileName(List list)
{
    // Indexed by the List value, so the order of the names has to follow that enumeration.
    static const char *const names[] = {"Erinnern.lst", "Wiederholen.lst", "ToDo.lst", "CountDown.lst"};
    return QString::fromLatin1(names[list]);
}

ReminderManager::ReminderManager(const QString &userDir, const SettingsStore *settings, Host host)
    : m_userDir(userDir), m_settings(settings), m_host(std::move(host))
{
    // A reminder has seven cells after its caption; a snoozed one has an eighth, cell 7, for the
    // time at which it comes back.
    m_lists[Reminders].columnCount = 8;
    m_lists[Snoozed].columnCount = 9;
    m_lists[Tasks].columnCount = TaskSubItems + 1;
    m_lists[Tasks].checkBoxes = true;
    m_lists[CountDowns].columnCount = CountDownSubItems + 1;
}

// Without settings each option counts as off.
bool ReminderManager::option(const char *name) const
{
    return m_settings && m_settings->boolValue(QLatin1String(name));
}

void ReminderManager::Create(TDateTime now, const QString &iniFile)
{
    m_iniFile = iniFile;
    LoadList(Reminders, now);
    LoadList(Snoozed, now);
    ReloadTasks(false);
    ReloadCountDowns(false, now);
    loadYearFileDates();
    LoadAbsenceTable(m_absences, now, false);
    // Set last, so that no save can overwrite a file while the lists are still being read, and
    // ReloadCountDowns() above does not check them yet.
    m_created = true;
}

void ReminderManager::UseIniFile(const QString &iniFile)
{
    m_iniFile = iniFile;
    loadYearFileDates();
}

void ReminderManager::loadYearFileDates()
{
    if (m_iniFile.isEmpty())
        return;
    const TMemIniFile ini(m_iniFile);
    m_absences.fileDates[0] = ini.ReadString(YearDatesSection, CurrentYearKey, QString());
    m_absences.fileDates[1] = ini.ReadString(YearDatesSection, NextYearKey, QString());
}

void ReminderManager::saveYearFileDates()
{
    if (m_iniFile.isEmpty())
        return;
    TMemIniFile ini(m_iniFile);
    ini.WriteString(YearDatesSection, CurrentYearKey, m_absences.fileDates[0]);
    ini.WriteString(YearDatesSection, NextYearKey, m_absences.fileDates[1]);
    if (!ini.UpdateFile() && m_host.reportError)
        m_host.reportError(ini.errorString());
}

void ReminderManager::LoadList(List which, TDateTime now)
{
    const QString path = m_userDir + fileName(which);
    // A missing file is no error and leaves the list as it is.
    if (!QFileInfo::exists(path))
        return;
    ListViewData &list = m_lists[which];
    list.items.clear();
    const ListFileResult r = LoadListView(list, path, false);
    if (!r.ok() && m_host.reportError)
        m_host.reportError(r.message);
    if (which == Reminders || which == Snoozed) {
        // Alerts of the clock window belong to their day. Their date is written in the
        // program's date format by the clock window, or in the row form.
        const QString today = FormatDateTime(DateFormat, now), todayRow = RowDate(now);
        // Compared as text with today's date in both forms. A row of these pictures without a date
        // cell stays.
        list.items.removeIf([&](const ListViewItem &row) {
            return row.imageIndex >= 4 && row.imageIndex <= 9 && !row.subItems.isEmpty() &&
                   row.subItems[0] != today && row.subItems[0] != todayRow;
        });
    }
    selectOnly(list, int(list.items.size()) - 1);
}

bool ReminderManager::SaveList(List which)
{
    // Before Create() has finished, the list may not hold what its file holds, so it must not be
    // written.
    if (!m_created)
        return false;
    QString dir = m_userDir;
    EnsureDirectory(dir, false);
    const ListFileResult r = SaveListView(m_lists[which], m_userDir + fileName(which), false);
    if (!r.ok() && m_host.reportError)
        m_host.reportError(r.message);
    return r.ok();
}

// Returns whether the file was there, even if reading it failed. A read error is reported only
// when the user asked for the reload.
bool ReminderManager::reloadList(List which, bool byUser)
{
    const QString path = m_userDir + fileName(which);
    if (!QFileInfo::exists(path))
        return false;
    ListViewData &list = m_lists[which];
    int selected = -1;
    for (int i = 0; i < list.items.size(); ++i)
        if (list.items[i].selected)
            selected = i;
    const ListFileResult r = LoadListView(list, path, false);
    if (!r.ok() && byUser && m_host.reportError)
        m_host.reportError(r.message);
    // Short task rows are filled up to the full 14 cells.
    if (which == Tasks)
        for (ListViewItem &row : list.items)
            while (row.subItems.size() < TaskSubItems)
                row.subItems.append(QString());
    // The selection is kept by position, not by content. If the list has become too short for it,
    // the last row is selected.
    selectOnly(list, selected >= 0 && selected < list.items.size() ? selected : int(list.items.size()) - 1);
    return true;
}

void ReminderManager::ReloadTasks(bool byUser)
{
    // The flag keeps CheckDueItems() away from the tasks while their rows are being replaced.
    tasksBusy = true;
    if (reloadList(Tasks, byUser))
        m_tasksChanged = false;
    tasksBusy = false;
}

void ReminderManager::ReloadCountDowns(bool byUser, TDateTime now)
{
    countDownsBusy = true;
    const bool reloaded = reloadList(CountDowns, byUser);
    if (reloaded)
        m_countDownsChanged = false;
    countDownsBusy = false;
    // The remaining times are computed anew for the rows just read. This has to wait until the
    // busy flag is down and does not happen during Create().
    if (reloaded && m_created)
        CheckCountDowns(now);
}

void ReminderManager::SaveAtProgramEnd()
{
    // A list that never had a file and holds no rows leaves no empty file behind.
    const auto worthSaving = [this](List which) {
        return !m_lists[which].items.isEmpty() || QFileInfo::exists(m_userDir + fileName(which));
    };
    // A list the user has emptied is written if it has a file, since the deleted rows would
    // otherwise be back at the next start.
    if (worthSaving(Tasks) && SaveList(Tasks))
        m_tasksChanged = false;
    if (worthSaving(CountDowns) && SaveList(CountDowns))
        m_countDownsChanged = false;
}

void ReminderManager::AddReminder(const QString &text, const QString &date, const QString &start,
                                  const QString &end, const QString &comment, const QString &selection,
                                  const QString &program, const QString &parameter, int kind, bool signal,
                                  bool speakOnly)
{
    addReminderRow(text, date, start, end, comment, selection, program, parameter, kind, signal, speakOnly,
                   true);
}

// Takes in a new reminder for the other methods. startProgram is false when a snoozed reminder
// returns, because its program has run before. The host callbacks in here can change the lists, so
// callers should not rely on row references or indexes afterwards.
void ReminderManager::addReminderRow(const QString &text, const QString &date, const QString &start,
                                     const QString &end, const QString &comment, const QString &selection,
                                     const QString &program, const QString &parameter, int kind, bool signal,
                                     bool speakOnly, bool startProgram)
{
    ListViewData &reminders = m_lists[Reminders];
    ListViewData &snoozed = m_lists[Snoozed];
    // Reminders of these five kinds stand side by side and do not push out earlier ones.
    const bool supersedes = kind != 0 && kind != 12 && kind != 14 && kind != 20 && kind != 23;
    if (supersedes && (!reminders.items.isEmpty() || !snoozed.items.isEmpty())) {
        const auto superseded = [&](const ListViewItem &row) {
            return ReminderSupersedes(kind, text, row.imageIndex, row.caption);
        };
        // Not saved at this point, unlike the snoozed list: the reminder list is written further
        // down, when the new row is in it.
        reminders.items.removeIf(superseded);
        if (snoozed.items.removeIf(superseded) > 0)
            SaveList(Snoozed);
    }
    ListViewItem row;
    row.caption = text;
    row.subItems = {date, start, end, comment, selection, program, parameter};
    row.imageIndex = PictureOfReminderKind(kind);
    reminders.items.append(row);
    selectOnly(reminders, int(reminders.items.size()) - 1);

    QString spoken = text;
    spoken.replace(QChar(0xAF), u' '); // the separator of activity paths
    // A signal goes first, and speakOnly counts only without one. Each of the two also depends on
    // the user's options.
    if (signal) {
        if (!option("rbtnNeueErinnerungOff") && m_host.playNewReminderSound)
            m_host.playNewReminderSound(spoken);
    } else if (speakOnly && option("rbtnNeueErinnerungEspeak") && m_host.speakText) {
        m_host.speakText(spoken);
    }

    // An existing .wav file is played as a sound. Anything else, including the name of a .wav file
    // that is missing, is started as a program in the folder of its file.
    if (startProgram && !program.isEmpty()) {
        const QString file = WithoutEnclosingQuotes(program);
        if (file.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive) && QFileInfo(file).isFile()) {
            if (m_host.playSoundFile)
                m_host.playSoundFile(file, 110);
        } else if (m_host.startProgram) {
            m_host.startProgram(file, SplitParameters(parameter), QFileInfo(file).absolutePath());
        }
    }

    SaveList(Reminders);
    if (m_host.listsChanged)
        m_host.listsChanged();
    if (!PresentationMode && m_host.selectReminderTab)
        m_host.selectReminderTab();
}

// Moves a snoozed reminder back to the reminder list and returns whether the user was given
// something. The snoozed row disappears in either case.
bool ReminderManager::RaiseSnoozed(int index, TDateTime now)
{
    ListViewData &snoozed = m_lists[Snoozed];
    if (index < 0 || index >= snoozed.items.size())
        return false;
    // The size is noted and the row copied because addReminderRow() may remove superseded snoozed
    // rows, this one included.
    const qsizetype countBefore = snoozed.items.size();
    const ListViewItem row = snoozed.items[index];
    const int picture = row.imageIndex;
    bool result = false;
    // A raised reminder shows its program in the list but does not start it again: it
    // was started when the reminder first came.
    if (picture == 11 || (picture >= 0 && picture <= 3 && sub(row, 1).isEmpty() && sub(row, 2).isEmpty())) {
        // Such a reminder concerns the activity that was running. If another one runs by now, it
        // is dropped without a notice and the result stays false.
        const QString activity = m_host.currentActivity ? m_host.currentActivity() : QString();
        if (activity == row.caption) {
            if (option("rbtnMeldefenster") && m_host.showActivityEndNotice)
                m_host.showActivityEndNotice(activity);
            else
                addReminderRow(text(3488), RowDate(now), RowTime(now), QString(),
                               Format(text(3489), {activity}), sub(row, 4), sub(row, 5), sub(row, 6),
                               KindActivityEnd, false, false, false);
            result = true;
        }
    } else {
        ListViewData &reminders = m_lists[Reminders];
        int found = -1;
        // For these pictures a reminder that is already listed is selected instead of being added
        // twice. From picture 15 on the caption has to match as well, since several tasks can
        // share a picture.
        if ((picture >= 4 && picture <= 9) || (picture >= 15 && picture <= 17)) {
            for (int i = 0; i < reminders.items.size() && found < 0; ++i)
                if (reminders.items[i].imageIndex == picture &&
                    (picture < 15 || reminders.items[i].caption == row.caption))
                    found = i;
        }
        if (found >= 0) {
            setSub(reminders.items[found], 4, sub(row, 4));
            selectOnly(reminders, found);
            SaveList(Reminders);
            if (!PresentationMode && m_host.selectReminderTab)
                m_host.selectReminderTab();
        } else {
            // Cells 5 and 6 are taken as program and parameter only if the row has at least seven
            // cells.
            const bool full = row.subItems.size() >= 7;
            addReminderRow(row.caption, sub(row, 0), sub(row, 1), sub(row, 2), sub(row, 3), sub(row, 4),
                           full ? sub(row, 5) : QString(), full ? sub(row, 6) : QString(),
                           ReminderKindOfPicture(picture), false, false, false);
        }
        result = true;
    }
    // An unchanged size means that the row is still at its index. If the list has shrunk, the row
    // went as superseded, and removing by index would hit a different one.
    if (snoozed.items.size() == countBefore) {
        snoozed.items.removeAt(index);
        SaveList(Snoozed);
    }
    if (m_host.listsChanged)
        m_host.listsChanged();
    return result;
}

void ReminderManager::UpdateTask(int index, int mode, TDateTime now)
{
    ListViewData &tasks = m_lists[Tasks];
    if (index < 0 || index >= tasks.items.size())
        return;
    UpdateTaskRow(tasks.items[index], mode, now, m_absences);
}

bool ReminderManager::SaveTasks()
{
    if (!m_created)
        return false;
    QString dir = m_userDir;
    EnsureDirectory(dir, false);
    const QString path = m_userDir + fileName(Tasks);
    if (!SaveListView(m_lists[Tasks], path, false).ok()) {
        if (m_host.reportError)
            m_host.reportError(Format(text(107), {path}));
        return false;
    }
    // Cleared after a successful write, so edits count as unsaved while saving fails.
    m_tasksChanged = false;
    return true;
}

// Completes a task by name, saves it and clears away what still reminds of it: waiting speech,
// snoozed rows and listed reminders.
void ReminderManager::TaskDone(const QString &name, TDateTime now)
{
    tasksBusy = true;
    if (CompleteTaskRows(m_lists[Tasks], name, now, m_absences)) {
        if (!m_tasksChanged) {
            SaveTasks();
        } else if (m_created) {
            // The user's other edits wait for their save; the completion does not.
            const QString path = m_userDir + fileName(Tasks);
            // With unsaved edits in the list, the completion is applied to a second copy read from
            // the file and only that copy is written. The edits stay in memory and m_tasksChanged
            // stays set.
            ListViewData file = m_lists[Tasks];
            file.items.clear();
            const ListFileResult read =
                QFileInfo::exists(path) ? LoadListView(file, path, false) : ListFileResult{};
            if (!read.ok()) {
                if (m_host.reportError)
                    m_host.reportError(read.message);
            } else if (CompleteTaskRows(file, name, now, m_absences) &&
                       !SaveListView(file, path, false).ok() && m_host.reportError) {
                m_host.reportError(Format(text(107), {path}));
            }
        }
    }
    DropSpeech(name);
    // Pictures 1 to 3 and 15 to 17 are those CheckDueItems() gives to task reminders, so other
    // reminders with the same caption are left alone.
    const auto taskReminder = [&name](const ListViewItem &row) {
        const int p = row.imageIndex;
        return ((p >= 1 && p <= 3) || (p >= 15 && p <= 17)) && row.caption == name;
    };
    if (m_lists[Snoozed].items.removeIf(taskReminder) > 0)
        SaveList(Snoozed);
    ListViewData &reminders = m_lists[Reminders];
    int selected = -1;
    for (int i = 0; i < reminders.items.size(); ++i)
        if (reminders.items[i].selected)
            selected = i;
    if (reminders.items.removeIf(taskReminder) > 0) {
        selectOnly(reminders, selected >= 0 && selected < reminders.items.size()
                                  ? selected
                                  : int(reminders.items.size()) - 1);
        SaveList(Reminders);
    }
    tasksBusy = false;
    if (m_host.listsChanged)
        m_host.listsChanged();
}

void ReminderManager::DropSpeech(const QString &text)
{
    // The same replacement as in addReminderRow(), so that the text equals the one handed over for
    // speaking.
    QString spoken = text;
    spoken.replace(QChar(0xAF), u' ');
    if (m_host.removeSpeech)
        m_host.removeSpeech(spoken);
}

// The regular check. It may be called more often than once a minute: a task is marked with the
// day, a count-down with the minute and a snoozed reminder leaves its list, so nothing is
// announced twice.
void ReminderManager::CheckDueItems(TDateTime now)
{
    if (Terminating || !m_created)
        return;
    if (!m_countDownCheckRunning && !countDownsBusy)
        CheckCountDowns(now);

    // While the splash window shows, tasks wait for a later call. Their cells are not marked, so
    // no reminder is lost.
    const bool splash = m_host.splashShowing && m_host.splashShowing();
    if (!m_taskCheckRunning && !tasksBusy && !splash) {
        m_taskCheckRunning = true;
        // Changed absence data can move the next dates, so the tasks are then recomputed from
        // their last execution with mode 0; otherwise mode 1 judges the dates as they stand.
        const bool changed = LoadAbsenceTable(m_absences, now, true);
        if (changed)
            saveYearFileDates();
        const QString today = RowDate(now);
        ListViewData &tasks = m_lists[Tasks];
        for (int i = 0; i < tasks.items.size() && !Terminating; ++i) {
            UpdateTask(i, changed ? 0 : 1, now);
            ListViewItem &row = tasks.items[i];
            if (!row.checked || (row.imageIndex != TaskComingUp && row.imageIndex != TaskDue))
                continue;
            if (!sub(row, 7).isEmpty() && sub(row, 7).contains(today))
                continue; // reminded today already
            // A leading T in cell 9 marks an activity and selects kinds 1 to 3, its absence kinds
            // 17 to 19. A priority other than 1 or 3 counts as the middle one: priority 3 without
            // T gives kind 19.
            const bool activity = sub(row, 9).startsWith(u'T');
            const QString priority = sub(row, 0);
            const int kind = priority == QLatin1String("1")   ? (activity ? 1 : 17)
                             : priority == QLatin1String("3") ? (activity ? 3 : 19)
                                                              : (activity ? 2 : 18);
            const int picture = PictureOfReminderKind(kind);
            if (picture >= 15 && picture <= 17) {
                // A snoozed row with the same caption and a picture number no higher than the new
                // one holds the reminder back. Otherwise addReminderRow() would remove that row as
                // superseded and cut its waiting time short. After a rise in priority, say from
                // picture 17 to 15, the task does remind again.
                bool waiting = false;
                for (const ListViewItem &s : m_lists[Snoozed].items)
                    waiting = waiting || (s.caption == row.caption && s.imageIndex <= picture);
                if (waiting)
                    continue;
            }
            TDateTime next = now;
            ParseRowDateTime(sub(row, 5), next);
            QString endText;
            const QString planned = sub(row, 9);
            // The duration stands in the five characters from index 2. With 01:30 there and a
            // start at 9:00, the end is 10:30; 00:00 leaves the end empty.
            if (activity && planned.size() > 6 && planned.mid(2, 5) != QLatin1String("00:00")) {
                TDateTime duration = 0;
                endText = RowTime(ParseClockTime(planned.mid(2, 5), duration) ? next + duration : next);
            }
            // Copied out of the row beforehand, because addReminderRow() calls the host and the
            // row may have moved or gone when it returns.
            const QString text = row.caption, comment = sub(row, 1), program = sub(row, 8),
                          params = sub(row, 13);
            addReminderRow(text, RowDate(next), RowTime(next), endText, comment, QStringLiteral("0"), program,
                           params, kind, true, false, true);
            // The list may have been touched by the host; find the row by position again.
            if (i < tasks.items.size()) {
                setSub(tasks.items[i], 7, today);
                setSub(tasks.items[i], 12, today);
            }
            if (m_host.showInFront)
                m_host.showInFront();
        }
        m_taskCheckRunning = false;
    }

    ListViewData &snoozed = m_lists[Snoozed];
    // The index advances only past rows that stay, since RaiseSnoozed() removes the row and the
    // next one slides into its place.
    for (int i = 0; i < snoozed.items.size() && !Terminating;) {
        TDateTime due = 0;
        // A row whose time cannot be read stays in the list and is passed over.
        if (!ParseRowDateTime(sub(snoozed.items[i], 7), due) || msOf(now) < msOf(due)) {
            ++i;
            continue;
        }
        const QString text = snoozed.items[i].caption;
        const qsizetype before = snoozed.items.size();
        if (RaiseSnoozed(i, now)) {
            if (m_host.showInFront)
                m_host.showInFront();
            if (m_host.playRepeatSound)
                m_host.playRepeatSound(text);
        }
        // If the list has not become shorter, for instance because rows were added meanwhile, the
        // index moves on so that the loop cannot stay at one place.
        if (snoozed.items.size() >= before)
            ++i;
    }
    // The count-downs' remaining times changed.
    if (m_host.listsChanged)
        m_host.listsChanged();
}

void ReminderManager::CheckCountDowns(TDateTime now)
{
    if (Terminating || m_countDownCheckRunning)
        return;
    m_countDownCheckRunning = true;
    // With the seconds rounded away, a call at 9:59:58 and one at 10:00:01 both count as 10:00.
    const TDateTime minute = RoundToMinute(now);
    for (int i = 0; i < m_lists[CountDowns].items.size() && !Terminating; ++i)
        ProcessCountDown(i, minute);
    m_countDownCheckRunning = false;
}

// Refreshes the remaining time of one count-down and returns whether that added a reminder. Cell 1
// holds the target, 4 the rule, 5 the marker of what has been announced and 6 the minute handled
// last. The texts are updated even during loading and behind the splash window, when reminders are
// still held back.
bool ReminderManager::ProcessCountDown(int index, TDateTime now)
{
    ListViewData &list = m_lists[CountDowns];
    if (index < 0 || index >= list.items.size())
        return false;
    ListViewItem &row = list.items[index];
    TDateTime target = 0;
    if (!ParseRowDateTime(sub(row, 1), target))
        return false;
    setSub(row, 2, CountDownShortText(target, now));
    setSub(row, 3, CountDownLongText(target, now));
    if (!m_created || (m_host.splashShowing && m_host.splashShowing()))
        return false;

    const QString description = row.caption;
    CountDownInterval rule;
    const bool ruleOk = CountDownIntervalFromString(sub(row, 4), rule);
    bool added = false;
    if (msOf(now) >= msOf(target)) {
        // The X marks the expiry as handled, so it is announced once. It is set even when the rule
        // asks for no reminder.
        if (sub(row, 5).contains(u'X'))
            return false;
        setSub(row, 5, QStringLiteral("X"));
        if (TFToBool(sub(row, 4))) {
            addReminderRow(description, RowDate(target), RowTime(target), QString(), text(3420),
                           QStringLiteral("0"), QString(), QString(), KindCountDownExpired, true, false,
                           true);
            added = true;
        }
    } else {
        const QString thisMinute = RowDateTime(now);
        // Later calls within the same minute end here; the texts above have been refreshed by
        // then.
        if (sub(row, 6) == thisMinute)
            return false;
        setSub(row, 6, thisMinute);
        if (!ruleOk)
            return false; // skipped for this minute, silently
        // Rounded to whole minutes before it is split: 1500 minutes give 1 day, 1 hour and 0
        // minutes.
        const qint64 total = qMax<qint64>(0, Round((target - now) * MinsPerDay));
        const qint64 wholeDays = total / MinsPerDay, hours = total % MinsPerDay / 60, minutes = total % 60;
        const RemainingParts p = CalendarDifference(target, now);
        // Goes from minutes up to years and handles the first stage that has been reached. With 3
        // set for days, that stage begins when now plus 3 days is no longer before the target. A
        // value below 1 leaves a stage out.
        for (int stage = 0; stage < CountDownStages; ++stage) {
            const int v = rule.stages[stage];
            const QString marker = sub(row, 5);
            if (v < 1 || msOf(addUnits(stage, v, now)) < msOf(target)) {
                if (CountDownStageOver(marker, stage))
                    break; // a smaller stage was reached already
                continue;
            }
            // The units left, rounded up and at least 1: 90 minutes count as 2 hours, 2 days and 3
            // hours as 3 days, exactly 2 days as 2, and 10 days as 2 weeks.
            qint64 n = 0;
            switch (stage) {
            case 0:
                n = qMax<qint64>(1, total);
                break;
            case 1:
                n = total / 60 + ((minutes != 0 || total / 60 == 0) ? 1 : 0);
                break;
            case 2:
                n = wholeDays + ((hours != 0 || minutes != 0 || wholeDays == 0) ? 1 : 0);
                break;
            case 3:
                n = wholeDays / 7 + ((wholeDays % 7 + hours + minutes >= 1 || wholeDays / 7 == 0) ? 1 : 0);
                break;
            case 4: {
                const qint64 months = qint64(p.years) * 12 + p.months;
                n = months + ((p.days != 0 || p.hours != 0 || p.minutes != 0 || months == 0) ? 1 : 0);
                break;
            }
            default:
                n = p.years +
                    ((p.months != 0 || p.days != 0 || p.hours != 0 || p.minutes != 0 || p.years == 0) ? 1
                                                                                                      : 0);
                break;
            }
            // Reminds again only when the count has gone down: after 3 days have been announced,
            // the following minutes still give 3 and add nothing, until 2 is reached.
            if (n < CountDownLastCount(marker, stage, v)) {
                setSub(row, 5, CountDownStageMarker(stage, int(n)));
                // The reminder carries the moment at which exactly n units were left, not the time
                // of this check: 3 days before a target on the 20th at 12:00 is the 17th at 12:00.
                const TDateTime at = addUnits(stage, -int(n), target);
                addReminderRow(description, RowDate(at), RowTime(at), QString(),
                               Format(text(3421 + stage), {int(n)}), QStringLiteral("0"), QString(),
                               QString(), KindCountDownStage, true, false, true);
                added = true;
            }
            // Larger stages are not looked at once a smaller one has been reached, even if it had
            // nothing new to announce.
            break;
        }
    }
    if (added && m_created && m_host.showInFront)
        m_host.showInFront();
    return added;
}
