// The kernel's mount table as the volume tool reads it, from any bytes: any user can name
// mount points through FUSE. A folder written into the table the way the kernel escapes it
// (blank, tab, line feed and backslash as octal) is found; another folder is not.
// Input: the folder (UTF-8), NUL, the table.

#include <QDir>
#include <QFileInfo>

#include "FuzzSupport.h"
#include "platform/VolumeTool.h"

namespace
{

QByteArray kernelEscaped(const QByteArray &path)
{
    QByteArray out;
    for (const char c : path) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\\')
            out += '\\' + QByteArray::number(uchar(c), 8).rightJustified(3, '0');
        else
            out += c;
    }
    return out;
}

QByteArray line(const QByteArray &escapedFolder)
{
    return "\nfuse " + escapedFolder + " fuse.x rw,nosuid,nodev 0 0\n";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::init();
    const QByteArray all = fuzz::bytes(data, size);
    const qsizetype cut = all.indexOf('\0');
    const QString folder = QString::fromUtf8(cut < 0 ? all : all.left(cut));
    const QByteArray table = cut < 0 ? QByteArray() : all.mid(cut + 1);

    platform::IsMountedIn(folder, table);
    platform::ParseMountTable(table);
    const QList<platform::MountEntry> own = platform::ParseMountTable(line(kernelEscaped(folder.toUtf8())));
    FUZZ_CHECK(own.size() == 1 && own[0].mountPoint == folder && own[0].type == QLatin1String("fuse.x"));
    const QByteArray want = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()).toUtf8();
    FUZZ_CHECK(platform::IsMountedIn(folder, table + line(kernelEscaped(want))));
    FUZZ_CHECK(!platform::IsMountedIn(folder, line(kernelEscaped(want + "x"))));
    return 0;
}
