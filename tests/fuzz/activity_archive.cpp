// A yearly activity archive from any bytes: the reader of a period takes every line, the
// rows it gives are dated within the period and in the file's order, and the archive's
// lines written from the parsed rows read back as the same rows and write again as the
// same bytes.

#include "FuzzSupport.h"
#include "activities/ActivityArchive.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/ProgramState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::init();
    fuzz::dataFolder();
    const QByteArray input = fuzz::bytes(data, size);
    const QString path = archive::ArchiveFileName(UserDir, 2024);
    fuzz::putFile(path, input);
    const TDateTime from = EncodeDate(2024, 1, 1) + (size > 0 ? data[0] % 200 : 0);
    const TDateTime to = from + (size > 1 ? data[1] % 200 : 31);
    const archive::PeriodRead read = archive::ReadArchivePeriod(path, from, to);
    FUZZ_CHECK(read.status == archive::PeriodRead::Read);
    for (const QStringList &row : read.rows) {
        FUZZ_CHECK(row.size() == 6);
        TDateTime d = 0;
        FUZZ_CHECK(TryStrToDateFmt(DateFormat, row.at(1).trimmed(), d) && d >= from && d <= to);
    }

    // The writer cleans line breaks inside cells once; from then on the round trip is exact.
    const QByteArray written = archive::ArchiveBytes(archive::ParseArchive(input));
    const QList<QStringList> back = archive::ParseArchive(written);
    const QByteArray again = archive::ArchiveBytes(back);
    FUZZ_CHECK(again == written);
    FUZZ_CHECK(archive::ParseArchive(again) == back);
    return 0;
}
