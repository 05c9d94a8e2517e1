// An FTP server's name listing from any bytes, as bare names or long ("ls -l", DOS) lines:
// each line gives its own end as the file name or nothing, and the download rows read from
// the names have whole stamps and local names that stay in the absence folder.

#include "FuzzSupport.h"
#include "exchange/FtpExchange.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::init();
    QStringList names;
    for (QByteArray line : fuzz::bytes(data, size).split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QByteArray name = ListedFileName(line);
        FUZZ_CHECK(line.endsWith(name));
        for (const QString &read : {cp1252::decode(name), QString::fromUtf8(name)}) {
            names << read;
            DamagedPublishedName(read);
        }
    }
    for (const FtpDownloadRow &row : ReadServerListing(names, 2026)) {
        FUZZ_CHECK(row.stamp.isEmpty() || row.stamp.size() == 14);
        FUZZ_CHECK(!row.local.contains(u'/') && !row.local.contains(u'\\') &&
                   row.local != QLatin1String("..") && row.local != QLatin1String("."));
        FUZZ_CHECK(row.local.isEmpty() == (row.action == QLatin1String("Dele") && row.stamp.isEmpty()));
        StampToDateTime(row.stamp);
    }
    return 0;
}
