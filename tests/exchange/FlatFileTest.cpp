// The flat file and the export file names.

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "exchange/ExportNaming.h"
#include "exchange/FlatFile.h"
#include "foundation/Codec1252.h"
#include "tests/common/CollectedMessages.h"
#include "tests/common/TestFiles.h"

namespace
{

// One way of writing and the exact text it must give; what names the case when a comparison fails.
struct FlatCase {
    const char *what;
    QString separator, qualifier;
    bool header;
    QList<QStringList> records;
    QString expected;
};

TEST(FlatFile, FieldsQualifiersSeparatorsAndHeader)
{
    // These names appear in the output only where header is true.
    const QStringList cols{QStringLiteral("Datum"), QStringLiteral("Notiz")};
    // Each line ends with the separator, also after its last field: x and y with a tab give
    // "x\ty\t\r\n". With an empty separator the fields run together. The header line is written
    // even if there are no records.
    const QList<FlatCase> cases{
        {"tab, no qualifier", QStringLiteral("\t"), {}, false, {{"x", "y"}}, QStringLiteral("x\ty\t\r\n")},
        {"qualifier ' and ;",
         QStringLiteral(";"),
         QStringLiteral("'"),
         false,
         {{"x", "y"}},
         QStringLiteral("'x';'y';\r\n")},
        {"empty separator", {}, {}, false, {{"x", "y"}}, QStringLiteral("xy\r\n")},
        {"header", QStringLiteral(";"), {}, true, {{"1", "2"}}, QStringLiteral("Datum;Notiz;\r\n1;2;\r\n")},
        // Without a qualifier a field's separator and line breaks become blanks...
        {"no qualifier cleans",
         QStringLiteral(";"),
         {},
         false,
         {{"a;b", "c\r\nd\ne"}},
         QStringLiteral("a b;c d e;\r\n")},
        // ... with one, the qualifier is doubled and the rest stays inside the field.
        {"qualifier doubled",
         QStringLiteral(";"),
         QStringLiteral("\""),
         false,
         {{"say \"hi\"; ok", "x\r\ny"}},
         QStringLiteral("\"say \"\"hi\"\"; ok\";\"x\r\ny\";\r\n")},
        {"no records", QStringLiteral(";"), {}, true, {}, QStringLiteral("Datum;Notiz;\r\n")},
    };
    for (const FlatCase &c : cases)
        EXPECT_EQ(FlatFileText(cols, c.records, {c.separator, c.qualifier, c.header}), c.expected) << c.what;
}

// Texts a spreadsheet would run as formulas stay text; numbers and times stay numbers.
TEST(FlatFile, FormulaStartsBecomeText)
{
    // Each value is written without and with a qualifier. The results differ where cleaning comes
    // into play, because it is done before the check for a formula. Unqualified, ";=1+1" first
    // becomes " =1+1" and then gets the apostrophe; in quotes it keeps its semicolon, starts with
    // no formula sign and stays as it is. A sign at the start is not enough either way: "-2" is a
    // number and stays, "-2+cmd..." is not and gets the apostrophe.
    const struct {
        const char *value, *written, *quoted = nullptr; // quoted: when it differs from written
    } cases[] = {
        {"=cmd|' /C calc'!A0", "'=cmd|' /C calc'!A0"},
        {"+Feiertag", "'+Feiertag"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"-Urlaub", "'-Urlaub"},
        {"-2+cmd|' /C calc'!A0", "'-2+cmd|' /C calc'!A0"},
        {"-1:30", "-1:30"},
        {"-2", "-2"},
        {"+0,5", "+0,5"},
        {"-", "-"},
        {"Neujahr = frei", "Neujahr = frei"},
        // Spreadsheets skip leading blanks and control characters before a formula.
        {"\t=cmd|' /C calc'!A0", "'\t=cmd|' /C calc'!A0"},
        {" =HYPERLINK(A1)", "' =HYPERLINK(A1)"},
        {"\r@SUM(A1)", "' @SUM(A1)", "'\r@SUM(A1)"},
        {";=1+1", "' =1+1", ";=1+1"}, // a separator in the field becomes a leading blank
        {"\xC2\xA0=1+1", "'\xC2\xA0=1+1"},
        {"\x01\x1f+Feiertag", "'\x01\x1f+Feiertag"},
        {"  -2", "  -2"},
        {" -", " -"},
        {"", ""},
    };
    for (const auto &c : cases) {
        const QString value = QString::fromUtf8(c.value);
        // No columns and no header, so the text is the one field, the separator and the line end.
        EXPECT_EQ(FlatFileText({}, {{value}}, {QStringLiteral(";"), {}, false}),
                  QString::fromUtf8(c.written) + ";\r\n")
            << c.value;
        EXPECT_EQ(FlatFileText({}, {{value}}, {QStringLiteral(";"), QStringLiteral("\""), false}),
                  u'"' + QString::fromUtf8(c.quoted ? c.quoted : c.written) + "\";\r\n")
            << c.value;
    }
}

// A spreadsheet reads the same columns back: python's csv module as the reader.
TEST(FlatFile, ACsvReaderGetsTheSameFieldsBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    // The first note holds the separator, the qualifier, a line break and an umlaut at once; the
    // second is empty and has to come back as an empty field.
    const QList<QStringList> records{
        {QStringLiteral("04.03.2024"), QStringLiteral("Kunde; \"Müller\" & Co\r\nzweite Zeile")},
        {QStringLiteral("05.03.2024"), QStringLiteral("")}};
    ASSERT_TRUE(ExportFlatFile(path, {QStringLiteral("Datum"), QStringLiteral("Notiz")}, records,
                               {QStringLiteral(";"), QStringLiteral("\""), true}));
    QProcess py;
    py.start(DebianPython(),
             {QStringLiteral("-c"),
              QStringLiteral(
                  "import csv,sys,json\n"
                  "rows=list(csv.reader(open(sys.argv[1],encoding='cp1252',newline=''),delimiter=';'))\n"
                  "print(json.dumps(rows))"),
              path});
    // Waits up to four minutes, the limit being in milliseconds.
    ASSERT_TRUE(py.waitForFinished(240000)) << "python3 did not end";
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    const QString out = QString::fromUtf8(py.readAllStandardOutput()).trimmed();
    // Every line ends with the separator, so each row has one empty field more.
    EXPECT_EQ(out,
              QStringLiteral(
                  "[[\"Datum\", \"Notiz\", \"\"], [\"04.03.2024\", \"Kunde; \\\"M\\u00fcller\\\" & Co\\r\\n"
                  "zweite Zeile\", \"\"], [\"05.03.2024\", \"\", \"\"]]"));
    // The file is readable neither for the group nor for others.
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

// Numbers read back as the same numbers from a file written for every separator and
// decimal mark, with and without a qualifier, by a reader that knows only the separator
// and the qualifier (a field without one may stand in double quotes, as CSV has it). A
// decimal mark that is the separator takes the other mark, with a note to the user.
TEST(FlatFile, NumbersReadBackAsTheSameNumbersWhateverTheSeparator)
{
    QTemporaryDir dir;
    // Keeps what each file was written with, since the reading back is done for all files together
    // after the loops.
    struct Written {
        QString path, separator, qualifier;
        QStringList values;
    };
    QList<Written> files;
    int notes = 0;
    for (const QChar mark : {u',', u'.'}) {
        // The first three values carry the mark of this round, such as "7,50" or "7.50". The
        // others are fixed and hold colons, dots or both marks, so each separator except the
        // semicolon and the tab also occurs inside some value.
        const QStringList values{QStringLiteral("7") + mark + QStringLiteral("50"),
                                 QStringLiteral("-7") + mark + QStringLiteral("50"),
                                 QStringLiteral("0") + mark + QStringLiteral("75000"),
                                 QStringLiteral("8:30"),
                                 QStringLiteral("-1:15"),
                                 QStringLiteral("12"),
                                 QStringLiteral("05.03.2024"),
                                 QStringLiteral("1.234,50")};
        for (const char *separator : {",", ";", "\t", ".", ":"}) {
            for (const char *qualifier : {"", "\"", "'"}) {
                // The number of files so far makes the name, so the 2 x 5 x 3 = 30 files do not
                // overwrite each other.
                const Written w{dir.filePath(QStringLiteral("out%1.txt").arg(files.size())),
                                QString::fromLatin1(separator), QString::fromLatin1(qualifier), values};
                CollectedMessages messages;
                ASSERT_TRUE(ExportFlatFile(w.path, {}, {values}, {w.separator, w.qualifier, false}));
                notes += int(messages.shown.size());
                // With a qualifier the mark may stay inside the field, so a note is due only
                // without one.
                const bool markIsSeparator = w.qualifier.isEmpty() && w.separator == QString(mark);
                EXPECT_EQ(messages.shown.size(), markIsSeparator ? 1 : 0) << separator << qualifier;
                files << w;
            }
        }
    }
    // One for comma with comma and one for dot with dot, both without a qualifier.
    EXPECT_EQ(notes, 2);
    // One python process reads all the files. With -c, argv[0] is "-c" itself, so the groups of
    // path, separator and qualifier start at 1 and go on in steps of three. An empty qualifier is
    // replaced by the double quote, because the reader needs some quote character. Only the first
    // row is kept, as each file has one record.
    QStringList arguments{
        QStringLiteral("-c"),
        QStringLiteral("import csv,sys,json\n"
                       "out=[]\n"
                       "for i in range(1,len(sys.argv),3):\n"
                       "  q=sys.argv[i+2] or '\"'\n"
                       "  f=open(sys.argv[i],encoding='cp1252',newline='')\n"
                       "  out.append(list(csv.reader(f,delimiter=sys.argv[i+1],quotechar=q))[0])\n"
                       "print(json.dumps(out))")};
    for (const Written &w : files)
        arguments << w.path << w.separator << w.qualifier;
    QProcess py;
    py.start(DebianPython(), arguments);
    ASSERT_TRUE(py.waitForFinished(240000)) << "python3 did not end";
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    // Output that is not valid JSON gives an empty array, which the check of the size then
    // catches.
    const QJsonArray read = QJsonDocument::fromJson(py.readAllStandardOutput()).array();
    ASSERT_EQ(read.size(), files.size());
    // A decimal number counts the same with either mark; everything else comes back as it was.
    const auto number = [](QString v) {
        // Matches a number with exactly one mark, so "7,50" becomes "7.50" and equals its
        // counterpart. "05.03.2024" and "1.234,50" have two marks, do not match and have to come
        // back letter for letter.
        static const QRegularExpression decimal(QStringLiteral("^-?[0-9]+[.,][0-9]+$"));
        return decimal.match(v).hasMatch() ? v.replace(u',', u'.') : v;
    };
    for (qsizetype i = 0; i < files.size(); ++i) {
        const Written &w = files[i];
        const QJsonArray fields = read[i].toArray();
        SCOPED_TRACE(
            QStringLiteral("separator \"%1\", qualifier \"%2\"").arg(w.separator, w.qualifier).toStdString());
        // Eight values give nine fields, the last one being empty.
        ASSERT_EQ(fields.size(), w.values.size() + 1) << "every line ends with the separator";
        for (qsizetype f = 0; f < w.values.size(); ++f)
            EXPECT_EQ(number(fields[f].toString()), number(w.values[f]));
    }
}

TEST(FlatFile, AFileThatCannotBeWrittenIsReported)
{
    QTemporaryDir dir;
    CollectedMessages messages;
    // The export does not make missing folders. It returns false and tells the user once.
    EXPECT_FALSE(ExportFlatFile(dir.filePath(QStringLiteral("missing/folder/out.txt")), {}, {{"x"}}, {}));
    EXPECT_EQ(messages.shown.size(), 1);
}

TEST(ExportNaming, PrefixPostfixAndQuotes)
{
    const QDate today(2024, 3, 5), from(2024, 1, 1), to(2024, 1, 31);
    ExportAffixes a;
    a.prefix = QStringLiteral("A");
    // Prefix, date and period stand before the name and the postfix behind it, ahead of the
    // extension: A, 20240305, _20240101-20240131_, list, B, .txt.
    a.prefixDate = a.prefixPeriod = true;
    a.postfix = QStringLiteral("B");
    EXPECT_EQ(ExportFileName(QStringLiteral("/out/list.txt"), a, today, from, to),
              QStringLiteral("/out/A20240305_20240101-20240131_listB.txt"));
    ExportAffixes post;
    post.postfixDate = post.postfixPeriod = true;
    // The last argument shortens the period to months, so 20240101-20240131 becomes 202401-202401.
    // The quotes around the path are taken off, while the blanks in it stay.
    EXPECT_EQ(ExportFileName(QStringLiteral("\"/my out/Über zeit.txt\""), post, today, from, to, true),
              QStringLiteral("/my out/Über zeit_20240305_202401-202401.txt"));
    // Without affixes the name stays as it is, and no extension is added to one that has none.
    EXPECT_EQ(ExportFileName(QStringLiteral("/out/plain"), ExportAffixes{}, today, from, to),
              QStringLiteral("/out/plain"));

    EXPECT_EQ(QuotedIfBlank(QStringLiteral("/my out/a.txt")), QStringLiteral("\"/my out/a.txt\""));
    // A name already in quotes gets no second pair, so the function can be used on its own result.
    EXPECT_EQ(QuotedIfBlank(QStringLiteral("\"/my out/a.txt\"")), QStringLiteral("\"/my out/a.txt\""));
    // A quote within the name is part of it.
    EXPECT_EQ(QuotedIfBlank(QStringLiteral("/my \"out/a.txt")), QStringLiteral("\"/my \"out/a.txt\""));
    EXPECT_EQ(QuotedIfBlank(QStringLiteral("/out/a.txt")), QStringLiteral("/out/a.txt"));
}

TEST(ExportNaming, TheAbsenceFormatsDecideTheExtension)
{
    struct Row {
        QString name;
        AbsenceFormat format;
        QString written;
    };
    // A flat file keeps an extension of its own choice such as .csv, but gives up one that belongs
    // to a calendar format, in capitals too: a.ICS becomes a.txt. The dot in the folder /o.d is
    // not taken for the start of an extension, so .vcs goes to the end of the file name.
    for (const Row &r :
         QList<Row>{{QStringLiteral("/o/a.csv"), AbsenceFormat::FlatFile, QStringLiteral("/o/a.csv")},
                    {QStringLiteral("/o/a.vcs"), AbsenceFormat::FlatFile, QStringLiteral("/o/a.txt")},
                    {QStringLiteral("/o/a.ICS"), AbsenceFormat::FlatFile, QStringLiteral("/o/a.txt")},
                    {QStringLiteral("/o/a.txt"), AbsenceFormat::ICalendar, QStringLiteral("/o/a.ics")},
                    {QStringLiteral("/o.d/a"), AbsenceFormat::VCalendar, QStringLiteral("/o.d/a.vcs")}})
        EXPECT_EQ(WithFormatExtension(r.name, r.format), r.written) << r.name.toStdString();
    // The extension is changed inside the quotes, and the quotes are kept.
    EXPECT_EQ(WithDefaultExtension(QStringLiteral("\"/my out/a.ics\""), AbsenceFormat::FlatFile),
              QStringLiteral("\"/my out/a.txt\""));
}

} // namespace
