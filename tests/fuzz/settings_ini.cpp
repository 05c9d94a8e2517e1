// A settings file from any bytes: the ini document (TMemIniFile) and the settings store
// that reads every stored setting from it. What the store writes it reads back without a
// complaint and writes again as the same text; the document itself reads back as it was
// written, and a value written into it is read back. Nothing it writes looks cut off.
// Only the settings an input moves off their design values are written per input; the
// design values' own round trip is the same for every input and checked once.
// Input: the file, then NUL-separated section, key and value for one write.

#include <algorithm>
#include <numeric>
#include <utility>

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

struct Stored {
    QString name, section, key, designText;
};

// Every stored setting, in the order the store saves them.
const QList<Stored> &storedSettings()
{
    static const QList<Stored> all = [] {
        QList<Stored> out;
        const SettingsStore design(Now);
        for (const Catalogue::Group g : Groups) {
            for (const QString &name : SettingsStore::namesOf(g))
                out.push_back({name, SettingsStore::sectionOf(g), Catalogue::find(name)->key(),
                               design.storedText(name)});
        }
        return out;
    }();
    return all;
}

// The settings a store changed since it was last put back to its design values. The
// store announces every change, so an input is followed by a look at the few it changed
// instead of at every setting of the catalogue, and the next input starts from the design
// values with only those put back.
class Changes
{
public:
    explicit Changes(SettingsStore &store) : m_store(store)
    {
        QObject::connect(&store, &SettingsStore::valueChanged,
                         [this](const QString &name) { m_names.push_back(name); });
    }

    // Their places in storedSettings(), in save order, each once.
    QList<int> places() const
    {
        QList<int> out;
        for (const QString &name : m_names) {
            const int place = placeOf().value(name, -1);
            if (place >= 0)
                out.push_back(place);
        }
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }
    static QList<int> all()
    {
        QList<int> out(storedSettings().size());
        std::iota(out.begin(), out.end(), 0);
        return out;
    }

    // What resetToDesign() does, for the changed settings only. A radio button put back on
    // switches the others of its box off, and those changes are put back in the next round;
    // the second round as a rule changes nothing. Should the rounds not settle, or a value
    // not take its design value through the setter, the whole store is reset.
    void putBack()
    {
        QStringList touched;
        for (int round = 0; round < 3 && !m_names.isEmpty(); ++round) {
            const QStringList names = std::exchange(m_names, {});
            touched += names;
            for (const QString &name : names)
                m_store.setValue(name, m_store.designValue(name));
        }
        const bool atDesign = std::all_of(touched.cbegin(), touched.cend(), [this](const QString &name) {
            const QVariant v = m_store.value(name), d = m_store.designValue(name);
            return v == d && v.typeId() == d.typeId();
        });
        if (!m_names.isEmpty() || !atDesign)
            m_store.resetToDesign();
        m_names = QStringList(); // its memory too
    }

private:
    static const QHash<QString, int> &placeOf()
    {
        static const QHash<QString, int> places = [] {
            QHash<QString, int> out;
            for (int i = 0; i < int(storedSettings().size()); ++i)
                out.insert(storedSettings().at(i).name, i);
            return out;
        }();
        return places;
    }
    SettingsStore &m_store;
    QStringList m_names;
};

// What the store would save of the settings at places whose stored text an input moved
// off the design's, in the order it saves them. The settings left at their design values
// save the same text for every input; their round trip is checked once, by designRoundTrip().
QString movedText(const SettingsStore &store, const QList<int> &places)
{
    TMemIniFile out;
    for (const int place : places) {
        const Stored &s = storedSettings().at(place);
        if (store.value(s.name) == store.designValue(s.name))
            continue;
        const QString text = store.storedText(s.name);
        if (text != s.designText)
            out.WriteString(s.section, s.key, text);
    }
    return out.text();
}

// The design values are written and read back as they were, and a store reading them
// complains of nothing.
bool designRoundTrip()
{
    const SettingsStore design(Now);
    const QString text = storedText(design);
    TMemIniFile back;
    back.setText(text);
    SettingsStore again(Now);
    return load(again, back).isEmpty() && storedText(again) == text &&
           movedText(again, Changes::all()).isEmpty();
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
    // Every key is read, each by one of the typed readers in turn: over the inputs every
    // reader meets every kind of value, at a third of the cost of reading each key thrice.
    int turn = 0;
    for (const QString &section : ini.ReadSections()) {
        for (const QString &key : ini.ReadSection(section)) {
            switch (turn++ % 3) {
            case 0:
                ini.ReadInteger(section, key, 0);
                break;
            case 1:
                ini.ReadFloat(section, key, 0);
                break;
            default:
                ini.ReadBool(section, key, false);
            }
        }
        ini.ReadSectionValues(section);
    }

    // Two stores serve every input: making one builds the whole catalogue, which would cost
    // more than all the rest. Each input finds them at the design values.
    static const bool designHolds = designRoundTrip();
    FUZZ_CHECK(designHolds);
    static SettingsStore store(Now), again(Now);
    static Changes storeChanges(store), againChanges(again);
    load(store, ini);
    const QString first = movedText(store, storeChanges.places());
    TMemIniFile back;
    back.setText(first);
    FUZZ_CHECK(load(again, back).isEmpty());
    const QString second = movedText(again, againChanges.places());
    if (qEnvironmentVariableIsSet("TYM_FUZZ_DEBUG") && second != first) {
        const QStringList a = first.split(u'\n'), b = second.split(u'\n');
        for (int i = 0; i < qMin(a.size(), b.size()); ++i)
            if (a[i] != b[i])
                fprintf(stderr, "%s | %s\n", qPrintable(a[i]), qPrintable(b[i]));
    }
    FUZZ_CHECK(second == first);
    // Back to the design values for the next input, here rather than at its start: an
    // input that ends with more memory in use than it found is run again for libFuzzer's
    // leak check, at twice the cost.
    storeChanges.putBack();
    againChanges.putBack();

    const QString &section = write[0], &key = write[1], &value = write[2];
    if (ini.WriteString(section, key, value))
        FUZZ_CHECK(ini.ReadString(section, key, QStringLiteral("<none>")) == value.trimmed());
    const QString text = ini.text();
    TMemIniFile reread;
    reread.setText(text);
    FUZZ_CHECK(reread.text() == text);
    // What the document writes is never taken for a file that was cut off, whatever it holds.
    FUZZ_CHECK(!TMemIniFile::isCutOff(cp1252::encode(text)));
    FUZZ_CHECK(!TMemIniFile::isCutOff(cp1252::encode(first)));
    return 0;
}
