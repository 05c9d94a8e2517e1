/*
 * Keeps places and their coordinates in an ini file and writes a year of sun times as delimited
 * text. A save or delete reads the whole file into a TIniList, changes one key and writes
 * everything back, while the reading functions open the file anew on each call and hold no state.
 * FormatValue and ParseValue are the two directions of the stored text. ExportBytes builds the
 * whole table in memory and ExportFile writes it in one piece.
 */
#include "settings/SunCities.h"

#include <QFileInfo>

#include "foundation/Codec1252.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/IniList.h"
#include "foundation/SafeFile.h"

namespace suncities
{

namespace
{
const QChar DegreeSign(0xB0);

// Blanks around the digits are allowed; an empty or non-numeric text gives nothing rather than 0,
// so a gap in a stored value cannot pass for a real zero.
std::optional<int> number(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

// Each number is the text between two marks: in 50°7'0"N the marks stand at 2, 4 and 6, which
// gives 50, 7, 0 and the letter at 7. A part whose marks are missing or out of order stays
// untouched in c.
void parsePart(const QString &part, ReadCoordinate &c, bool latitude)
{
    const qsizetype deg = part.indexOf(DegreeSign);
    const qsizetype min = part.indexOf(u'\'');
    const qsizetype sec = part.indexOf(u'"');
    if (deg >= 0)
        c.degrees = number(part.left(deg));
    if (deg >= 0 && min > deg)
        c.minutes = number(part.mid(deg + 1, min - deg - 1));
    if (min >= 0 && sec > min)
        c.seconds = number(part.mid(min + 1, sec - min - 1));
    if (sec < 0 || sec + 1 >= part.size())
        return;
    const QChar letter = part.at(sec + 1).toUpper();
    if (latitude) {
        if (letter == u'N')
            c.direction = 0;
        else if (letter == u'S')
            c.direction = 1;
    } else if (letter == u'W') {
        c.direction = 0;
    } else if (letter == u'E' || letter == u'O') {
        c.direction = 1;
    }
}

TIniList document(const QString &file, QString *error, bool &ok)
{
    TIniList ini;
    ini.FileName = file;
    ini.SetTitle(file);
    // The section brings its own blank line.
    if (!ini.Lines.isEmpty() && ini.Lines.last().isEmpty())
        ini.Lines.removeLast();
    ok = true;
    // An existing file that cannot be read must stop the caller: saving the nearly empty document
    // would replace all stored places. A missing file is fine and starts a new one.
    if (QFileInfo::exists(file) && !ini.LoadFromFile()) {
        ok = false;
        if (error)
            *error = ini.errorString();
    }
    return ini;
}
} // namespace

QString FormatCoordinate(const Coordinate &c, bool latitude)
{
    QString s = QString::number(c.degrees) + DegreeSign + QString::number(c.minutes) + u'\'' +
                QString::number(c.seconds) + u'"';
    if (c.direction == 0)
        s += latitude ? u'N' : u'W';
    else if (c.direction == 1)
        s += latitude ? u'S' : u'E';
    return s;
}

QString FormatValue(const Coordinate &latitude, const Coordinate &longitude)
{
    return FormatCoordinate(latitude, true) + u';' + FormatCoordinate(longitude, false);
}

void ParseValue(const QString &value, ReadCoordinate &latitude, ReadCoordinate &longitude)
{
    // Without a semicolon the whole text counts as latitude and the longitude is left as it came
    // in.
    const qsizetype split = value.indexOf(u';');
    parsePart(split < 0 ? value : value.left(split), latitude, true);
    parsePart(split < 0 ? QString() : value.mid(split + 1), longitude, false);
}

bool IsStorableName(const QString &name)
{
    TIniList probe;
    return probe.isSafeKey(name) && cp1252::canEncode(name);
}

QStringList LoadNames(const QString &file)
{
    QStringList names;
    TIniList ini;
    ini.FileName = file;
    if (QFileInfo::exists(file) && ini.LoadFromFile())
        ini.ReadSection(Section, names);
    return names;
}

QString ReadValue(const QString &file, const QString &name)
{
    TIniList ini;
    ini.FileName = file;
    if (!QFileInfo::exists(file) || !ini.LoadFromFile())
        return QString();
    return ini.ReadString(Section, name, QString());
}

bool SavePlace(const QString &file, const QString &name, const QString &value, QString *error)
{
    if (!IsStorableName(name)) {
        // An emptied error tells the caller that the name was refused, as opposed to a file
        // failure, which brings its own text.
        if (error)
            error->clear();
        return false;
    }
    bool ok = false;
    TIniList ini = document(file, error, ok);
    if (!ok)
        return false;
    if (!ini.WriteString(Section, name, value) || !ini.SaveToFile()) {
        if (error)
            *error = ini.errorString();
        return false;
    }
    return true;
}

bool DeletePlace(const QString &file, const QString &name, QString *error)
{
    bool ok = false;
    TIniList ini = document(file, error, ok);
    if (!ok)
        return false;
    ini.DeleteKey(Section, name);
    if (!ini.SaveToFile()) {
        if (error)
            *error = ini.errorString();
        return false;
    }
    return true;
}

QString TimeCell(const std::optional<TDateTime> &value)
{
    return value ? FormatDateTime(QStringLiteral("hh:nn:ss"), *value) : QStringLiteral("N/A");
}

// Moves the caller's calculator through the year and leaves it on 31 December, so pass one whose
// date may change.
QByteArray ExportBytes(TSunTime &calculator, const ExportOptions &options)
{
    QString out;
    auto cell = [&](const QString &text) {
        out += options.limiter + text + options.limiter + options.separator;
    };
    if (!options.headers.isEmpty()) {
        for (QString h : options.headers)
            cell(h.remove(u':'));
        out += QStringLiteral("\r\n");
    }
    const TDateTime first = EncodeDate(options.year, 1, 1);
    const TDateTime end = EncodeDate(options.year + 1, 1, 1);
    for (TDateTime day = first; day < end; day += 1) {
        calculator.SetDate(day);
        cell(FormatDateTime(options.dateFormat, day));
        // The columns follow the day, not the index numbers: noon is 3 and stands before sunset,
        // which is 2.
        cell(TimeCell(calculator.GetSunTime(1)));
        cell(TimeCell(calculator.GetSunTime(3)));
        cell(TimeCell(calculator.GetSunTime(2)));
        cell(TimeCell(calculator.GetSunTime(4)));
        out += QStringLiteral("\r\n");
    }
    return cp1252::encode(out);
}

bool ExportFile(const QString &file, TSunTime &calculator, const ExportOptions &options, QString *error)
{
    SafeFile f(file);
    if (!f.open() || !f.write(ExportBytes(calculator, options)) || !f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

} // namespace suncities
