// The update server's files from any bytes: the version file, the download-page pairs,
// the notice file and the RTF notes. A version read from the file is digits and dots only
// (it becomes a file name), a digest is 32 hexadecimal characters, and the notes give no
// markup but the reader's own paragraphs, line breaks, bold and italic.

#include <QDate>
#include <QRegularExpression>

#include "FuzzSupport.h"
#include "exchange/RtfText.h"
#include "exchange/UpdateFiles.h"
#include "foundation/Codec1252.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::init();
    const QByteArray all = fuzz::bytes(data, size);
    const QStringList lines = update::SplitLines(cp1252::decode(all));

    const update::VersionFile v = update::ParseVersionFile(lines);
    static const QRegularExpression version(QStringLiteral("^[0-9.]*$"));
    FUZZ_CHECK(version.match(v.version).hasMatch());
    FUZZ_CHECK(!v.suffix.contains(u'/') && !v.suffix.contains(QLatin1String("..")));
    FUZZ_CHECK(v.md5.isEmpty() || v.md5.size() == 32);
    if (const auto page = update::DownloadPageOffer(lines, QStringLiteral("de")))
        FUZZ_CHECK(version.match(page->version).hasMatch() && !page->address.isEmpty());
    update::ParseContentLength(all.left(40));

    const update::NoticeReading r = update::ReadNoticeFile(lines, 2, QDate(2024, 3, 15));
    FUZZ_CHECK(!r.notice || !r.notice->isEmpty());

    const QString html = RtfToHtml(all);
    static const QRegularExpression tag(QStringLiteral("<(?!/?(p|b|i|br)>)"));
    FUZZ_CHECK(!tag.match(html).hasMatch());
    return 0;
}
