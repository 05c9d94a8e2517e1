// An ini-style document (TIniList) from any bytes: every lookup stays inside it, a value
// written is read back, and what is written reads back as the same lines and writes again
// as the same bytes.
// Input: the document, then NUL-separated section, key and value for one write.

#include "FuzzSupport.h"
#include "foundation/IniList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::init();
    const QByteArray all = fuzz::bytes(data, size);
    const qsizetype cut = all.indexOf(QByteArray("\0\0", 2));
    const QByteArray document = cut < 0 ? all : all.left(cut);
    const QList<QString> write = cut < 0 ? QList<QString>{QString(), QString(), QString()}
                                         : fuzz::parts(data + cut + 2, size - size_t(cut) - 2, 3);

    TIniList ini;
    ini.setBytes(document);
    for (const QString &line : std::as_const(ini.Lines)) {
        if (!line.startsWith(u'['))
            continue;
        const QString section = line.mid(1, line.size() - 2);
        QStringList keys;
        ini.ReadSection(section, keys);
        for (const QString &key : std::as_const(keys)) {
            ini.ReadString(section, key, QString());
            ini.ReadInteger(section, key, 0);
            ini.ReadBool(section, key, false);
        }
        ini.KeyCount(section);
    }

    const QString &section = write[0], &key = write[1], &value = write[2];
    if (ini.WriteString(section, key, value))
        FUZZ_CHECK(ini.ReadValue(section, key) == value);

    const QByteArray written = ini.toBytes();
    TIniList again;
    again.setBytes(written);
    FUZZ_CHECK(again.Lines == ini.Lines);
    FUZZ_CHECK(again.toBytes() == written);
    return 0;
}
