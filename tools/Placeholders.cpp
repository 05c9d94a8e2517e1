/*
 * Replaces placeholders in a text in two stages. First the functions FORMAT_DATE, IF_TIME and
 * IF_LIST are expanded in that order, each over the result of the one before; then a single pass
 * puts in the simple values written in angle brackets. A simple placeholder inside a function's
 * argument is therefore still plain text when the function reads it, and gets its value afterwards
 * if it ends up in the result. Unreadable dates and comparisons leave an error text in place and
 * raise the error count. Clipboard tokens are handled by a separate function.
 */
#include "tools/Placeholders.h"

#include <optional>

#include "foundation/CommonTools.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/FormatSettings.h"
#include "foundation/ProgramState.h"

namespace
{

// The argument of keyword (ending with "[") in inner: the text up to the "]" that closes
// that "[", nested brackets counted; nullopt when the keyword is absent or never closed.
std::optional<QString> argument(const QString &inner, const QString &upper, const QString &keyword)
{
    // The keyword is found in the upper-cased copy and the text is cut from inner, so keywords
    // match in any case while the argument keeps its own.
    const int at = upper.indexOf(keyword);
    if (at < 0)
        return std::nullopt;
    const int open = at + keyword.size() - 1; // the "[" of the keyword
    // FindMatchingBracket counts positions from 1 and gives 0 for no match. In DATE[TODAY] open is
    // 4 and close 11, so the length is 11 - 1 - 4 - 1 = 5.
    const int close = FindMatchingBracket(u'[', u']', inner, open + 1);
    if (close == 0)
        return std::nullopt;
    return inner.mid(open + 1, close - 1 - open - 1);
}

QString errorText(const char *kind, const QString &what)
{
    return QStringLiteral("===Error with %1 in %2===").arg(QLatin1String(kind), what);
}

// n inside "NAME(" n ")" of an upper-cased date argument.
std::optional<QStringList> parenArgs(const QString &d, const QString &prefix)
{
    if (!d.startsWith(prefix))
        return std::nullopt;
    // A missing ")" takes the rest of the text. INCDATE(1,2,0) gives three parts and INCDAY() a
    // single empty one, which toInt then refuses.
    const int close = d.indexOf(u')', prefix.size());
    const QString inside = close < 0 ? d.mid(prefix.size()) : d.mid(prefix.size(), close - prefix.size());
    return inside.split(u',');
}

std::optional<int> toInt(const QString &s)
{
    bool ok = false;
    const int n = s.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

TDateTime addMonths(TDateTime day, int months)
{
    return FromQDate(ToQDate(day).addMonths(months)); // clips the day to the target month
}

// The date of a FORMAT_DATE; an error text in *error when it cannot be read.
TDateTime dateOf(const QString &arg, TDateTime today, QString *error)
{
    const QString d = arg.toUpper().trimmed();
    // 1 is Monday and 7 Sunday. On a Wednesday w is 3: today - 3 + 1 is this week's Monday, today
    // - 3 + 7 its Sunday, and today - 3 - 6 and today - 3 are Monday and Sunday of the week
    // before.
    const int w = DayOfWeekIso(today);
    int y = 0, m = 0, dd = 0;
    DecodeDate(today, y, m, dd);
    const TDateTime first = EncodeDate(y, m, 1);
    if (d.startsWith(QLatin1String("TODAY")))
        return today;
    if (d.startsWith(QLatin1String("YESTERDAY")))
        return today - 1;
    if (d.startsWith(QLatin1String("1STDAYTHISWEEK")))
        return today - w + 1;
    if (d.startsWith(QLatin1String("LASTDAYTHISWEEK")))
        return today - w + 7;
    if (d.startsWith(QLatin1String("1STDAYLASTWEEK")))
        return today - w - 6;
    if (d.startsWith(QLatin1String("LASTDAYLASTWEEK")))
        return today - w;
    if (d.startsWith(QLatin1String("1STDAYTHISMONTH")))
        return first;
    // The day before the first of the next month, so the month's length needs no table.
    if (d.startsWith(QLatin1String("LASTDAYTHISMONTH")))
        return addMonths(first, 1) - 1;
    if (d.startsWith(QLatin1String("1STDAYLASTMONTH")))
        return addMonths(first, -1);
    if (d.startsWith(QLatin1String("LASTDAYLASTMONTH")))
        return first - 1;
    struct Inc {
        const char *prefix;
        int monthsPerUnit; // 0: days
    };
    for (const Inc &inc : {Inc{"INCYEAR(", 12}, Inc{"INCMONTH(", 1}, Inc{"INCDAY(", 0}}) {
        if (const auto args = parenArgs(d, QLatin1String(inc.prefix))) {
            const auto n = toInt(args->value(0));
            // A missing number, or more than one, is an error; the returned today is then dropped
            // by formatDate, which looks at the error text first.
            if (!n || args->size() != 1) {
                *error = QLatin1String(inc.prefix) + u']';
                return today;
            }
            return inc.monthsPerUnit ? addMonths(today, *n * inc.monthsPerUnit) : today + *n;
        }
    }
    if (const auto args = parenArgs(d, QStringLiteral("INCDATE("))) {
        const auto days = toInt(args->value(0)), months = toInt(args->value(1)),
                   years = toInt(args->value(2));
        if (!days || !months || !years || args->size() != 3) {
            *error = QStringLiteral("INCDATE(]");
            return today;
        }
        // Months and years go first, with clipping, then the days: from 31 January of a common
        // year, INCDATE(1,1,0) reaches 28 February and then 1 March.
        return addMonths(today, *months + 12 * *years) + *days;
    }
    TDateTime value = 0;
    if (!TryStrToDateTime(arg.trimmed(), value)) {
        *error = arg;
        return today;
    }
    return DateOf(value);
}

QString formatDate(const QString &inner, const TPlaceholderValues &v, int *errors)
{
    const QString upper = inner.toUpper();
    QString f = argument(inner, upper, QStringLiteral("FORMAT[")).value_or(QString());
    if (f.isEmpty()) {
        f = QStringLiteral("c");
    } else {
        const QString fu = f.toUpper();
        // The first key contained in the format replaces it whole, so DAY# must stand before DAY
        // and MONTH# before MONTH: MONTH# would otherwise end as mmmm. A format with no key in it,
        // such as dd.mm.yyyy, is used as written.
        const QList<QPair<const char *, QString>> keys = {
            {"DAY#", QStringLiteral("d")},    {"DAY", QStringLiteral("dddd")},
            {"MONTH#", QStringLiteral("m")},  {"MONTH", QStringLiteral("mmmm")},
            {"YEAR", QStringLiteral("yyyy")}, {"DATE", v.DateFormat},
            {"TIME", v.LongTimeFormat}};
        for (const auto &k : keys) {
            if (fu.contains(QLatin1String(k.first))) {
                f = k.second;
                break;
            }
        }
    }
    const TDateTime today = DateOf(v.Now);
    TDateTime date = today;
    const QString d = argument(inner, upper, QStringLiteral("DATE[")).value_or(QString());
    if (!d.isEmpty()) {
        QString error;
        date = dateOf(d, today, &error);
        if (!error.isEmpty()) {
            ++*errors;
            return errorText("FORMAT_DATE", error);
        }
    }
    TDateTime time = TimeOf(v.Now);
    const QString t = argument(inner, upper, QStringLiteral("TIME[")).value_or(QString());
    TDateTime read = 0;
    // Unlike a bad date, a time that cannot be read is no error: the current time stays.
    if (!t.isEmpty() && TryStrToTime(t.trimmed(), read))
        time = TimeOf(read);
    return FormatDateTime(f, date + time);
}

QString ifTime(const QString &inner, const TPlaceholderValues &v, int *errors)
{
    const QString upper = inner.toUpper();
    auto fail = [errors](const QString &what) {
        ++*errors;
        return errorText("IF_TIME", what);
    };
    QString op = argument(inner, upper, QStringLiteral("COMPARE[")).value_or(QString());
    op = RemoveChars(op, QStringLiteral(" ")).toUpper();
    if (op.isEmpty())
        return fail(QStringLiteral("COMPARE[]"));
    auto timeArg = [&](const char *keyword, qint64 &ms) {
        const QString a = argument(inner, upper, QLatin1String(keyword)).value_or(QString());
        TDateTime value = 0;
        // Missing, blank and unreadable times fail alike; only a successful read sets ms.
        if (a.trimmed().isEmpty() || !TryStrToTime(a.trimmed(), value))
            return false;
        ms = SplitDateTime(value).msOfDay;
        return true;
    };
    qint64 ref = 0, end = 0;
    if (!timeArg("VALUE[", ref))
        return fail(QStringLiteral("VALUE[]"));
    if (op == QLatin1String("BETWEEN") && !timeArg("VALUE2[", end))
        return fail(QStringLiteral("VALUE2[]"));
    const QString x = argument(inner, upper, QStringLiteral("TRUE[")).value_or(QString());
    const QString y = argument(inner, upper, QStringLiteral("FALSE[")).value_or(QString());
    // Both sides are milliseconds of the day, so the date plays no part and IS holds only in the
    // very millisecond.
    const qint64 now = SplitDateTime(v.Now).msOfDay;
    bool holds = false;
    // Both ends count. VALUE must not lie after VALUE2: with 22:00 and 06:00 the test holds at no
    // time of day.
    if (op == QLatin1String("BETWEEN"))
        holds = ref <= now && now <= end;
    else if (op == QLatin1String("AFTER"))
        holds = now > ref;
    else if (op == QLatin1String("BEFORE"))
        holds = now < ref;
    else if (op == QLatin1String("IS"))
        holds = now == ref;
    else
        return fail(QStringLiteral("COMPARE[") + op + u']');
    return holds ? x : y;
}

QString ifList(const QString &inner, const TPlaceholderValues &v)
{
    static const char *const keys[3][3] = {{"DUTY[", "PRIVATE_NOT[", "EXTRA_NOT["},
                                           {"PRIVATE[", "DUTY_NOT[", "EXTRA_NOT["},
                                           {"EXTRA[", "DUTY_NOT[", "PRIVATE_NOT["}};
    // An index outside 0 to 2 falls back to the first row.
    const int list = v.ActiveTextList >= 0 && v.ActiveTextList <= 2 ? v.ActiveTextList : 0;
    const QString upper = inner.toUpper();
    QString result;
    // The parts are joined in table order, not in text order: with list 1, DUTY_NOT[a]PRIVATE[b]
    // gives ba.
    for (const char *k : keys[list])
        result += argument(inner, upper, QLatin1String(k)).value_or(QString());
    return result;
}

// One kind of function placeholder: every FORMAT_DATE{...} (or ...) replaced in turn. The
// search goes on after each inserted value, so a value that itself holds the keyword is
// left as it is rather than expanded for ever.
template <typename Value, typename Guard>
void expandFunction(QString &result, const QString &keyword, Value value, Guard guard)
{
    int from = 0;
    for (;;) {
        const QString upper = result.toUpper();
        const int at = upper.indexOf(keyword, from);
        // A guard that refuses, like an unclosed brace below, ends the search for this keyword, so
        // later placeholders of the kind stay too.
        if (at < 0 || !guard(upper, at))
            return;
        const int open = result.indexOf(u'{', at);
        const int close = FindMatchingBracket(u'{', u'}', result, open + 1);
        if (close == 0)
            return;
        // close counts from 1, so close - at includes the closing brace, while inner leaves out
        // both braces.
        const QString whole = result.mid(at, close - at);
        const QString inner = result.mid(open + 1, close - 1 - open - 1);
        // Computed once for all equal placeholders, so a faulty one that occurs twice adds one to
        // the error count.
        const QString replacement = value(inner);
        // Every occurrence of the same placeholder gets this first computation.
        QString out = result.left(at);
        int pos = at;
        // Copies the text between the matches and puts the replacement for each match; letter case
        // does not matter, but any other difference, even a space, makes a separate placeholder.
        while (pos < result.size()) {
            const int next = result.indexOf(whole, pos, Qt::CaseInsensitive);
            if (next < 0)
                break;
            out += result.mid(pos, next - pos) + replacement;
            pos = next + whole.size();
        }
        out += result.mid(pos);
        result = out;
        from = at + replacement.size();
    }
}

} // namespace

TPlaceholderValues ProgramPlaceholderValues(TDateTime now, const QString &userName,
                                            const QString &personnelNumber, int activeTextList)
{
    // A snapshot of the program's settings with the caller's moment and user data, so the dates
    // and times in one expansion share the same now.
    TPlaceholderValues v;
    v.Now = now;
    v.DateFormat = DateFormat;
    v.LongTimeFormat = FormatSettings.LongTimeFormat;
    v.UserName = userName;
    v.PersonnelNumber = personnelNumber;
    v.WindowsDir = WindowsDir;
    v.ExeDir = ExeDir;
    v.ProgramVersion = ProgramVersion;
    v.UserDir = UserDir;
    v.UserSection = UserSection;
    v.ActiveTextList = activeTextList;
    return v;
}

QString ExpandPlaceholders(const QString &text, const TPlaceholderValues &v, int *errors)
{
    int errorCount = 0;
    QString result = text;
    const int brace = result.indexOf(u'{');
    if (brace >= 0 && result.indexOf(u'}', brace) > brace) {
        expandFunction(
            result, QStringLiteral("FORMAT_DATE{"),
            [&](const QString &inner) { return formatDate(inner, v, &errorCount); },
            [](const QString &, int) { return true; });
        expandFunction(
            result, QStringLiteral("IF_TIME{"),
            [&](const QString &inner) { return ifTime(inner, v, &errorCount); },
            [](const QString &u, int at) {
                // The first occurrence of each keyword must lie after the placeholder.
                auto after = [&](const char *k) { return u.indexOf(QLatin1String(k)) > at; };
                return after("COMPARE[") && after("VALUE[") && (after("TRUE[") || after("FALSE["));
            });
        expandFunction(
            result, QStringLiteral("IF_LIST{"), [&](const QString &inner) { return ifList(inner, v); },
            [](const QString &u, int at) {
                auto after = [&](const char *k) { return u.indexOf(QLatin1String(k)) > at; };
                return after("PRIVATE[") || after("DUTY[") || after("EXTRA[");
            });
    }
    const int lt = result.indexOf(u'<');
    if (lt >= 0 && result.indexOf(u'>', lt) > lt) {
        const QString winDir = IncludeTrailingDelimiter(v.WindowsDir, u'/');
        const QList<QPair<QString, QString>> simple = {
            {QStringLiteral("<DAY>"), FormatDateTime(QStringLiteral("dddd"), v.Now)},
            {QStringLiteral("<DAY#>"), FormatDateTime(QStringLiteral("d"), v.Now)},
            {QStringLiteral("<MONTH>"), FormatDateTime(QStringLiteral("mmmm"), v.Now)},
            {QStringLiteral("<MONTH#>"), FormatDateTime(QStringLiteral("m"), v.Now)},
            {QStringLiteral("<YEAR>"), FormatDateTime(QStringLiteral("yyyy"), v.Now)},
            {QStringLiteral("<DATE>"), FormatDateTime(v.DateFormat, v.Now)},
            {QStringLiteral("<TIME>"), FormatDateTime(v.LongTimeFormat, v.Now)},
            {QStringLiteral("<NAME>"), v.UserName},
            {QStringLiteral("<PK-NR>"), v.PersonnelNumber},
            {QStringLiteral("<WIN-DIR>"), winDir},
            {QStringLiteral("<QORB-DIR>"), v.ExeDir},
            {QStringLiteral("<VERSION>"), v.ProgramVersion},
            {QStringLiteral("<DATA-DIR>"), v.UserDir},
            {QStringLiteral("<OS-USER>"), v.UserSection},
        };
        // A placeholder is replaced (in any case) only when it occurs in upper case; one
        // pass from left to right, so an inserted value is never read again.
        QList<QPair<QString, QString>> active;
        // With DAY present in upper and in lower case, both are replaced; the lower-case one alone
        // stays as it is.
        for (const auto &p : simple)
            if (result.contains(p.first))
                active << p;
        if (!active.isEmpty()) {
            QString out;
            // The header has no increment: i moves by the placeholder's length on a hit and by one
            // character otherwise, so an angle bracket that starts no active placeholder is
            // copied.
            for (int i = 0; i < result.size();) {
                bool hit = false;
                if (result[i] == u'<') {
                    for (const auto &p : active) {
                        if (QStringView(result)
                                .mid(i, p.first.size())
                                .compare(p.first, Qt::CaseInsensitive) == 0) {
                            out += p.second;
                            i += int(p.first.size());
                            hit = true;
                            break;
                        }
                    }
                }
                if (!hit)
                    out += result[i++];
            }
            result = out;
        }
    }
    // Added, not assigned, so a caller can sum over several texts; the counter must hold a value
    // beforehand.
    if (errors)
        *errors += errorCount;
    return result;
}

QString ExpandClipboardPlaceholder(const QString &token, const QString &clipboardText, bool historyOn,
                                   const QStringList &history)
{
    if (token == QLatin1String("<CLIPBOARD-TEXT>"))
        return clipboardText;
    const QString prefix = QStringLiteral("<CLIPBOARD-CLIP.");
    if (token.startsWith(prefix) && token.endsWith(u'>')) {
        bool ok = false;
        // For entry 3 the prefix has 16 characters and the token 18, which leaves "3", the entry
        // at index 2.
        const int n = token.mid(prefix.size(), token.size() - prefix.size() - 1).toInt(&ok);
        // The rebuilt token must equal the given one, which refuses forms toInt accepts, such as
        // 03 or +3.
        if (ok && n >= 1 && n <= 10 && historyOn && n <= history.size() &&
            token == prefix + QString::number(n) + u'>')
            return history.at(n - 1);
    }
    // Unknown tokens, a switched-off history and numbers beyond its end all give an empty text.
    return {};
}
