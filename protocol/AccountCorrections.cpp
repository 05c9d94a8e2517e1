#include "protocol/AccountCorrections.h"

#include <QFileInfo>

#include "foundation/Calendar.h"
#include "foundation/Codec1252.h"
#include "foundation/DateTime.h"
#include "foundation/FolderFile.h"
#include "foundation/Format.h"
#include "foundation/MessageSink.h"
#include "foundation/ProgramState.h"
#include "foundation/SafeFile.h"
#include "foundation/Texts.h"

namespace
{

// A field on its line: line breaks go, a TAB becomes a blank, so no text can add a field
// or a line.
QString field(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        if (c == u'\r' || c == u'\n')
            continue;
        out += c == u'\t' ? QChar(u' ') : c;
    }
    return out;
}

QString line(const QStringList &fields)
{
    QString out;
    for (const QString &f : fields)
        out += field(f) + u'\t';
    return out + CRLF;
}

QString footer()
{
    return Format(text(1217), {ProgramTitle, ProgramVersion});
}

// The rows of a corrections file: its first line (the headings) is dropped, every further
// non-empty line with a TAB is a row of its fields; the footer has no TAB.
CorrectionsStatus readRows(const QString &path, QList<QStringList> &rows)
{
    QByteArray bytes;
    QString why;
    // A line a correction, a few thousand in a working life.
    switch (ReadFolderFile(path, 16 * 1024 * 1024, bytes, &why)) {
    case FolderFileRead::Missing:
        return CorrectionsStatus::Missing;
    case FolderFileRead::Refused:
        ShowMessage(MessageKind::Error, why);
        return CorrectionsStatus::Unreadable;
    case FolderFileRead::Read:
        break;
    }
    const QStringList lines = cp1252::decode(bytes).split(u'\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // The writer puts no CR into a field: one inside a line is taken out as at its end,
        // so that what is read is what the next save writes.
        QString l = lines[i];
        l.remove(u'\r');
        if (l.isEmpty() || !l.contains(u'\t'))
            continue;
        QStringList fields = l.split(u'\t');
        if (fields.size() > 1 && fields.last().isEmpty())
            fields.removeLast(); // the TAB after the last field
        rows.append(fields);
    }
    return CorrectionsStatus::Read;
}

bool writeText(const QString &path, CorrectionsStatus status, const QString &content)
{
    const QString name = QFileInfo(path).fileName();
    if (status == CorrectionsStatus::Unreadable) {
        // What was read is not what the file holds: writing would lose its rows.
        ShowMessage(MessageKind::Error, Format(text(103), {name}));
        return false;
    }
    bool encodable = true;
    const QByteArray bytes = cp1252::encode(content, &encodable);
    if (!encodable || !WriteFileSafely(path, bytes)) {
        ShowMessage(MessageKind::Error, Format(text(102), {name}));
        return false;
    }
    return true;
}

} // namespace

QString OvertimeCorrectionsPath()
{
    return UserDir + QStringLiteral("Zeitausgleich.txt");
}

QString VacationCorrectionsPath()
{
    return UserDir + QStringLiteral("Urlaubausgleich.txt");
}

bool IsBlankCorrection(const QString &text)
{
    for (const QChar c : text)
        if (c.isDigit())
            return false;
    return true;
}

const OvertimeCorrection *OvertimeCorrections::find(int year, int month) const
{
    for (const OvertimeCorrection &r : rows)
        if (r.month > 0 && r.year == year && r.month == month)
            return &r;
    return nullptr;
}

void OvertimeCorrections::set(int year, int month, const QString &plus, const QString &minus,
                              const QString &note)
{
    const QString p = IsBlankCorrection(plus) ? QString() : plus;
    const QString m = IsBlankCorrection(minus) ? QString() : minus;
    const bool empty = p.isEmpty() && m.isEmpty() && note.isEmpty();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        OvertimeCorrection &r = rows[i];
        if (r.month <= 0 || r.year != year || r.month != month)
            continue;
        if (empty) {
            rows.removeAt(i);
        } else {
            r.plus = p;
            r.minus = m;
            r.note = note;
        }
        return;
    }
    if (!empty)
        rows.append({year, month, QString(), p, m, note});
}

OvertimeCorrections LoadOvertimeCorrections(const QString &path)
{
    OvertimeCorrections c;
    QList<QStringList> rows;
    c.status = readRows(path, rows);
    for (const QStringList &f : rows) {
        OvertimeCorrection r;
        const QString key = f.value(0);
        bool monthOk = false, yearOk = false;
        const int month = key.section(u' ', 0, 0).toInt(&monthOk);
        const int year = key.section(u' ', 1, 1).toInt(&yearOk);
        if (monthOk && yearOk && month >= 1 && month <= 12) {
            r.year = year;
            r.month = month;
        } else {
            // An older file named the month ("Mär 2024"); such a key is written as a
            // number next time.
            c.needsRewrite = true;
            const TDateTime first = ParseMonthYear(key.trimmed());
            if (first > 0) {
                r.year = YearOf(first);
                r.month = MonthOf(first);
            } else {
                r.key = key;
            }
        }
        r.plus = f.value(1);
        r.minus = f.value(2);
        r.note = f.value(3);
        c.rows.append(r);
    }
    return c;
}

QString OvertimeCorrectionsText(const OvertimeCorrections &c)
{
    QString out = line({text(2631), text(2633), text(2634), text(2635)});
    for (const OvertimeCorrection &r : c.rows) {
        const QString key = r.month > 0 ? QStringLiteral("%1 %2").arg(r.month).arg(r.year) : r.key;
        out += line({key, r.plus, r.minus, r.note});
    }
    return out + footer();
}

bool SaveOvertimeCorrections(const QString &path, const OvertimeCorrections &c)
{
    return writeText(path, c.status, OvertimeCorrectionsText(c));
}

const VacationCorrection *VacationCorrections::find(int year) const
{
    const QString y = QString::number(year);
    for (const VacationCorrection &r : rows)
        if (r.year.trimmed() == y)
            return &r;
    return nullptr;
}

void VacationCorrections::set(int year, const QString &correction, const QString &note)
{
    const QString y = QString::number(year);
    const QString corr = correction.trimmed();
    const bool empty = corr.isEmpty() && note.isEmpty();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i].year.trimmed() != y)
            continue;
        if (empty) {
            rows.removeAt(i);
        } else {
            rows[i].correction = corr;
            rows[i].note = note;
        }
        return;
    }
    if (!empty)
        rows.append({y, corr, note});
}

VacationCorrections LoadVacationCorrections(const QString &path)
{
    VacationCorrections c;
    QList<QStringList> rows;
    c.status = readRows(path, rows);
    for (const QStringList &f : rows)
        c.rows.append({f.value(0), f.value(1), f.value(2)});
    return c;
}

QString VacationCorrectionsText(const VacationCorrections &c)
{
    QString out = line({text(2661), text(2663), text(2668)});
    for (const VacationCorrection &r : c.rows)
        out += line({r.year, r.correction, r.note});
    return out + footer();
}

bool SaveVacationCorrections(const QString &path, const VacationCorrections &c)
{
    return writeText(path, c.status, VacationCorrectionsText(c));
}
