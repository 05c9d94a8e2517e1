// A settings file from any bytes: the ini document (TMemIniFile) and the settings store
// that reads every stored setting from it. What the store writes it reads back without a
// complaint and writes again as the same text; the document itself reads back as it was
// written, and a value written into it is read back.
// Input: the file, then NUL-separated section, key and value for one write.

#include "FuzzSupport.h"
#include "foundation/IniFile.h"
#include "settings/SettingsStore.h"

namespace
{

constexpr Catalogue::Group Groups[] = {Catalogue::Group::Options, Catalogue::Group::Crypt,
                                       Catalogue::Group::Undo};
constexpr TDateTime Now = 45371.5; // 20.03.2024 12:00

// Reads the groups the way the options window does, with the touches that follow.
QStringList load(SettingsStore &store, const TMemIniFile &ini)
{
    QStringList bad = store.restore(ini, Catalogue::Group::Crypt);
    store.afterCryptRestore({}, [](const QString &path) { return path; });
    bad += store.restore(ini, Catalogue::Group::Options);
    store.afterOptionsRestore();
    bad += store.restore(ini, Catalogue::Group::Undo);
    return bad;
}

QString storedText(const SettingsStore &store)
{
    TMemIniFile out;
    for (const Catalogue::Group g : Groups)
        store.save(out, g);
    return out.text();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::init();
    const QByteArray all = fuzz::bytes(data, size);
    const qsizetype cut = all.indexOf(QByteArray("\0\0", 2));
    const QList<QString> write = cut < 0 ? QList<QString>{QString(), QString(), QString()}
                                         : fuzz::parts(data + cut + 2, size - size_t(cut) - 2, 3);

    TMemIniFile ini;
    ini.setText(cp1252::decode(cut < 0 ? all : all.left(cut)));
    for (const QString &section : ini.ReadSections()) {
        for (const QString &key : ini.ReadSection(section)) {
            ini.ReadInteger(section, key, 0);
            ini.ReadFloat(section, key, 0);
            ini.ReadBool(section, key, false);
        }
        ini.ReadSectionValues(section);
    }

    SettingsStore store(Now);
    load(store, ini);
    const QString first = storedText(store);
    TMemIniFile back;
    back.setText(first);
    SettingsStore again(Now);
    FUZZ_CHECK(load(again, back).isEmpty());
    if (qEnvironmentVariableIsSet("TYM_FUZZ_DEBUG") && storedText(again) != first) {
        const QStringList a = first.split(u'\n'), b = storedText(again).split(u'\n');
        for (int i = 0; i < qMin(a.size(), b.size()); ++i)
            if (a[i] != b[i])
                fprintf(stderr, "%s | %s\n", qPrintable(a[i]), qPrintable(b[i]));
    }
    FUZZ_CHECK(storedText(again) == first);

    const QString &section = write[0], &key = write[1], &value = write[2];
    if (ini.WriteString(section, key, value))
        FUZZ_CHECK(ini.ReadString(section, key, QStringLiteral("<none>")) == value.trimmed());
    const QString text = ini.text();
    TMemIniFile reread;
    reread.setText(text);
    FUZZ_CHECK(reread.text() == text);
    return 0;
}
