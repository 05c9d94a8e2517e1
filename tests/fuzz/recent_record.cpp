// The desktop's record of recently used files (recently-used.xbel, written by any program of
// the session): read, scanned and cut. Removing the entries of one address from a record that
// reads leaves a record that reads, with exactly those entries gone and the others in order.
// Input: the record (UTF-8).

#include "FuzzSupport.h"
#include "tools/Recent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::init();
    const QByteArray bytes = fuzz::bytes(data, size);
    const QList<TFileInformation> entries = ReadRecentRecord(QString::fromUtf8(bytes));
    for (const TFileInformation &f : entries)
        RecentStartFor(6, f);

    const QString path = fuzz::scratchDir() + QStringLiteral("recently-used.xbel");
    fuzz::putFile(path, bytes);
    TRecentOptions options;
    options.WithDirectories = true;
    options.MaxCount = 5;
    const TRecentScan scan = ScanRecentFiles(path, options, {QStringLiteral("/")});
    FUZZ_CHECK(scan.files.size() <= 5);

    if (entries.isEmpty())
        return 0;
    const QString gone = entries.first().LinkPath;
    if (!RemoveRecentEntries(path, {gone}))
        return 0;
    QList<TFileInformation> expected;
    for (const TFileInformation &f : entries)
        if (f.LinkPath != gone)
            expected << f;
    const QList<TFileInformation> left = ReadRecentRecord(QString::fromUtf8(fuzz::getFile(path)));
    FUZZ_CHECK(left.size() == expected.size());
    for (int i = 0; i < left.size(); ++i)
        FUZZ_CHECK(left[i].LinkPath == expected[i].LinkPath);
    return 0;
}
