// A month file from any bytes, through the protocol's two readers and the exports' one. A file that the
// previous-months reader took without an unreadable cell is written and read back as the same month (but for
// the blanks the write takes out of cells); written again it gives the same bytes and reads back as exactly
// the same month.

#include <QDir>

#include "FuzzSupport.h"
#include "foundation/Codec1252.h"
#include "protocol/MonthFile.h"

namespace
{

// The current year's kinds (the writer takes them for the current year only).
const DayKindYear &kinds()
{
    static const DayKindYear k = [] {
        DayKindYear y{};
        FillPlainDayKinds(y, TodayYear);
        return y;
    }();
    return k;
}

MonthReadOutcome readPrevious(MonthGrid &g)
{
    BuildMonthGrid(g, 2024, 3);
    return ReadPreviousMonthFile(g, 2024, 3, false, true);
}

// Cells without their blanks: the write takes the blanks out of value cells and the line
// breaks out of notes, so that no cell can add a field or a line.
QString withoutBlanks(const QString &cell)
{
    QString out;
    for (const QChar c : cell)
        if (!c.isSpace())
            out += c;
    return out;
}

bool sameMonth(const MonthGrid &a, const MonthGrid &b, bool exact)
{
    const bool debug = qEnvironmentVariableIsSet("TYM_FUZZ_DEBUG");
    if (a.rowCount() != b.rowCount()) {
        if (debug)
            std::fprintf(stderr, "rows: %d %d\n", a.rowCount(), b.rowCount());
        return false;
    }
    for (int r = 0; r < a.rowCount(); ++r) {
        if (a.rowKind(r) != b.rowKind(r)) {
            if (debug)
                std::fprintf(stderr, "row %d kind: %c %c\n", r, a.rowKind(r).toLatin1(),
                             b.rowKind(r).toLatin1());
            return false;
        }
        for (int c = 0; c < MonthGrid::ColCount; ++c) {
            const bool same = exact ? a.cell(r, c) == b.cell(r, c)
                                    : withoutBlanks(a.cell(r, c)) == withoutBlanks(b.cell(r, c));
            if (!same) {
                if (debug)
                    std::fprintf(stderr, "row %d col %d: [%s] [%s]\n", r, c, qPrintable(a.cell(r, c)),
                                 qPrintable(b.cell(r, c)));
                return false;
            }
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::init();
    fuzz::dataFolder();
    const MonthFileNames n = MonthFilePaths(2024, 3);
    QFile::remove(n.neu);
    QFile::remove(n.alt);
    const QStringList keptMask = {QStringLiteral("Arbeitszeit_202403.txt.damaged-*")};
    for (const QString &kept : QDir(n.dir).entryList(keptMask, QDir::Files))
        QFile::remove(n.dir + u'/' + kept);
    const QByteArray input = fuzz::bytes(data, size);
    fuzz::putFile(n.txt, input);

    MonthGrid current(MonthGrid::Role::CurrentMonth);
    BuildMonthGrid(current, 2024, 3);
    ReadCurrentMonthFile(current, 2024, 3, size % 2 == 1, [](QString &, QString &) { return false; });

    // A file that is not whole is kept aside byte for byte before anything may replace it.
    const QStringList kept = QDir(n.dir).entryList(keptMask, QDir::Files);
    if (IsCompleteMonthText(MonthFileText(input)))
        FUZZ_CHECK(kept.isEmpty());
    else
        FUZZ_CHECK(kept.size() == 1 && fuzz::getFile(n.dir + u'/' + kept.first()) == input);

    // The exports' reader: every line it takes carries a date that its text gave.
    for (const MonthDayLine &l : ReadMonthDayLines(2024, 3).lines)
        FUZZ_CHECK(l.date.isValid() && l.dateText.size() >= 4);

    MonthGrid read(MonthGrid::Role::PreviousMonths);
    const MonthReadOutcome outcome = readPrevious(read);
    if (outcome.status != MonthReadStatus::Read || !outcome.unreadable.isEmpty())
        return 0;
    // A file saved as UTF-16 may hold characters Windows-1252 has not: such a month is not
    // written (the file stays as it is).
    for (int r = 0; r < read.rowCount(); ++r)
        for (int c = 0; c < MonthGrid::ColCount; ++c)
            if (!cp1252::canEncode(read.cell(r, c)))
                return 0;
    FUZZ_CHECK(WriteMonthFile(read, 2024, 3, false, kinds()));
    const QByteArray written = fuzz::getFile(n.txt);
    MonthGrid back(MonthGrid::Role::PreviousMonths);
    FUZZ_CHECK(readPrevious(back).status == MonthReadStatus::Read);
    FUZZ_CHECK(sameMonth(back, read, false));
    FUZZ_CHECK(WriteMonthFile(back, 2024, 3, false, kinds()));
    FUZZ_CHECK(fuzz::getFile(n.txt) == written);
    MonthGrid again(MonthGrid::Role::PreviousMonths);
    FUZZ_CHECK(readPrevious(again).status == MonthReadStatus::Read);
    FUZZ_CHECK(sameMonth(again, back, true));
    return 0;
}
