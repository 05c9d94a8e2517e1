#include "settings/SettingsStore.h"

#include <QDate>
#include <QFileInfo>
#include <QMutex>
#include <algorithm>
#include <cmath>
#include <memory>

#include "foundation/CommonTools.h"
#include "foundation/DateTime.h"
#include "foundation/IniFile.h"

using Catalogue::Group;
using Catalogue::Kind;
using Catalogue::Setting;
namespace F = Catalogue::F;

namespace
{

int yearOf(TDateTime t)
{
    return DayZeroDate.addDays(qint64(std::floor(t))).year();
}

bool isBoolKind(Kind k)
{
    return k == Kind::Check || k == Kind::Radio || k == Kind::UndoFlag;
}

bool isFloatKind(Kind k)
{
    return k == Kind::Spin || k == Kind::Date;
}

bool isIntKind(Kind k)
{
    return k == Kind::Combo || k == Kind::RadioGroup || k == Kind::HotKey || k == Kind::Color;
}

// The radio box a setting sits in, made once per radio button of the catalogue.
QString boxKey(const Setting &s)
{
    const auto make = [](const Setting &r) {
        return QStringLiteral("%1/%2/%3").arg(r.page).arg(r.subPage).arg(QLatin1String(r.box ? r.box : ""));
    };
    static const QHash<const Setting *, QString> made = [&make] {
        QHash<const Setting *, QString> keys;
        for (const Setting &r : Catalogue::settings())
            if (r.kind == Kind::Radio)
                keys.insert(&r, make(r));
        return keys;
    }();
    const auto found = made.constFind(&s);
    return found != made.cend() ? *found : make(s);
}

// The stored settings' rows by their key, which matches without regard to case as in the
// file. A file's section is read by looking up the keys it holds, a few as a rule, instead
// of every key of the catalogue.
const QHash<TMemIniFile::Caseless, QList<const Setting *>> &storedRowsByKey()
{
    static const QHash<TMemIniFile::Caseless, QList<const Setting *>> rows = [] {
        QHash<TMemIniFile::Caseless, QList<const Setting *>> out;
        for (const Setting &s : Catalogue::settings()) {
            if (s.isStored())
                out[TMemIniFile::Caseless{s.key()}].append(&s);
        }
        return out;
    }();
    return rows;
}

// The stored settings' rows of each group, in catalogue order.
const QList<const Setting *> &storedRowsOf(Group group)
{
    static const QHash<Group, QList<const Setting *>> rows = [] {
        QHash<Group, QList<const Setting *>> out;
        for (const Setting &s : Catalogue::settings()) {
            if (s.isStored())
                out[s.group].append(&s);
        }
        return out;
    }();
    static const QList<const Setting *> none;
    const auto found = rows.constFind(group);
    return found != rows.cend() ? *found : none;
}

// What the step after the Optionen group looks at, found once rather than in every load:
// the rows it may change, and the radio buttons by their box, each in catalogue order.
struct AfterOptionsRows {
    QList<const Setting *> touched;
    QList<QList<const Setting *>> boxes;
};

const AfterOptionsRows &afterOptionsRows()
{
    static const AfterOptionsRows rows = [] {
        AfterOptionsRows out;
        QHash<QString, qsizetype> boxOfKey;
        for (const Setting &s : Catalogue::settings()) {
            if (s.has(F::PlanTime) || s.has(F::QuoteAfterOptions))
                out.touched.append(&s);
            if (s.kind != Kind::Radio)
                continue;
            const QString key = boxKey(s);
            auto box = boxOfKey.constFind(key);
            if (box == boxOfKey.cend()) {
                box = boxOfKey.insert(key, out.boxes.size());
                out.boxes.append(QList<const Setting *>());
            }
            out.boxes[*box].append(&s);
        }
        return out;
    }();
    return rows;
}

} // namespace

namespace
{
// The design values, ranges and radio boxes of the catalogue for the day a store is made on.
struct DesignTable {
    double day = 0;
    QHash<QString, QVariant> design;
    QHash<QString, QPair<double, double>> ranges;
    QHash<QString, QStringList> radioSiblings;
};
} // namespace

SettingsStore::SettingsStore(TDateTime now, QObject *parent) : QObject(parent)
{
    const auto make = [&] {
        auto table = std::make_shared<DesignTable>();
        table->day = std::floor(now);
        const int year = yearOf(now);
        QHash<QString, QStringList> radios;
        for (const Setting &s : Catalogue::settings()) {
            if (!s.hasValue())
                continue;
            const QString name = s.nameString();
            if (s.has(F::YearRange))
                table->ranges.insert(name, {year - 30, year - 1});
            else if (s.minimum != 0 || s.maximum != 0)
                table->ranges.insert(name, {s.minimum, s.maximum});

            const QString design = s.designString();
            QVariant v;
            if (design == QLatin1String("@today"))
                v = std::floor(now);
            else if (design == QLatin1String("@year"))
                v = double(year);
            else if (design == QLatin1String("@year-1"))
                v = double(year - 1);
            else if (s.kind == Kind::Edit || s.kind == Kind::FileName || s.kind == Kind::Directory ||
                     s.kind == Kind::ComboText || s.kind == Kind::DriveEdit || s.kind == Kind::Holder ||
                     s.kind == Kind::ValueLabel)
                v = design; // as designed: " 7:30" keeps its blank
            else {
                bool ok = false;
                v = parse(s, design, &ok);
                Q_ASSERT_X(ok, "SettingsStore", s.name);
            }
            table->design.insert(name, v);
            if (s.kind == Kind::Radio)
                radios[boxKey(s)] << name;
        }
        for (const QStringList &set : std::as_const(radios)) {
            for (const QString &n : set)
                table->radioSiblings.insert(n, set);
        }
        return std::shared_ptr<const DesignTable>(std::move(table));
    };
    // Every store made on a day starts from the same table, made once for that day: the
    // settings file's readers make stores often, and the table is most of a store's cost.
    static QMutex lock;
    static std::shared_ptr<const DesignTable> last;
    std::shared_ptr<const DesignTable> table;
    {
        QMutexLocker locker(&lock);
        if (!last || last->day != std::floor(now))
            last = make();
        table = last;
    }
    m_design = table->design;
    m_values = table->design;
    m_ranges = table->ranges;
    m_radioSiblings = table->radioSiblings;
}

QString SettingsStore::sectionOf(Group group)
{
    return group == Group::Undo ? undoSection() : optionsSection();
}

int SettingsStore::intValue(const QString &name) const
{
    const QVariant v = m_values.value(name);
    if (v.typeId() == QMetaType::Double)
        return int(std::lround(v.toDouble()));
    return v.toInt();
}

QString SettingsStore::pathValue(const QString &name) const
{
    return unquote(textValue(name));
}

QString SettingsStore::storedText(const QString &name) const
{
    const Setting *s = Catalogue::find(name);
    if (!s || !m_values.contains(name))
        return QString();
    const QVariant v = m_values.value(name);
    if (isBoolKind(s->kind))
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (isFloatKind(s->kind))
        return formatFloat(v.toDouble());
    if (isIntKind(s->kind))
        return QString::number(v.toInt());
    return v.toString();
}

void SettingsStore::setValue(const QString &name, const QVariant &value)
{
    const Setting *s = Catalogue::find(name);
    if (s && m_values.contains(name))
        setValue(*s, name, value);
}

void SettingsStore::setValue(const Setting &s, const QString &name, const QVariant &value)
{
    const QVariant v = normalized(s, name, value);
    assign(name, v);
    if (s.kind == Kind::Radio && v.toBool()) {
        for (const QString &other : m_radioSiblings.value(name)) {
            if (other != name)
                assign(other, false);
        }
    }
}

bool SettingsStore::setStoredText(const QString &name, const QString &text)
{
    const Setting *s = Catalogue::find(name);
    return s && m_values.contains(name) && setStoredText(*s, name, text);
}

bool SettingsStore::setStoredText(const Setting &s, const QString &name, const QString &text)
{
    bool ok = false;
    const QVariant v = parse(s, text, &ok);
    if (ok)
        setValue(s, name, v);
    return ok;
}

void SettingsStore::assign(const QString &name, const QVariant &v)
{
    // Looked at before it is written: the values start shared with the design table, and
    // writing an unchanged value would copy the whole table.
    const auto current = m_values.constFind(name);
    if (current != m_values.cend() && *current == v && current->typeId() == v.typeId())
        return;
    m_values[name] = v;
    ++m_changes;
    emit valueChanged(name);
}

QVariant SettingsStore::normalized(const Setting &s, const QString &name, const QVariant &v) const
{
    if (isBoolKind(s.kind))
        return v.toBool();
    if (isIntKind(s.kind))
        return v.toInt();
    if (isFloatKind(s.kind)) {
        double d = v.toDouble();
        const auto range = m_ranges.find(name);
        if (range != m_ranges.end())
            d = std::clamp(d, range->first, range->second);
        return d;
    }
    return v.toString();
}

QVariant SettingsStore::parse(const Setting &s, const QString &text, bool *ok) const
{
    const QString t = text.trimmed();
    *ok = true;
    if (isBoolKind(s.kind)) {
        bool b = false;
        *ok = parseBool(t, &b);
        return b;
    }
    if (isFloatKind(s.kind)) {
        double d = 0;
        *ok = parseFloat(t, &d);
        return d;
    }
    if (isIntKind(s.kind)) {
        int i = 0;
        *ok = parseInt(t, &i);
        return i;
    }
    return t;
}

QStringList SettingsStore::restore(const TMemIniFile &ini, Group group)
{
    QStringList unreadable;
    const QString section = sectionOf(group);
    if (!ini.SectionExists(section))
        return unreadable;
    // The rows of the keys the section holds, in catalogue order: a radio button switched
    // on later in the catalogue switches off the one before, whatever the file's order.
    // Looked up from the smaller side: the group's rows when the section holds more keys
    // (the Crypt and Undo groups share theirs with many others), else the section's keys.
    const QStringList keys = ini.ReadSection(section);
    const QList<const Setting *> &ofGroup = storedRowsOf(group);
    QList<const Setting *> present;
    if (ofGroup.size() < keys.size()) {
        present = ofGroup;
    } else {
        present.reserve(keys.size());
        for (const QString &key : keys) {
            const auto rows = storedRowsByKey().constFind(TMemIniFile::Caseless{key});
            if (rows != storedRowsByKey().cend())
                present += *rows;
        }
        std::sort(present.begin(), present.end(), std::less<const Setting *>());
        present.erase(std::unique(present.begin(), present.end()), present.end());
    }
    for (const Setting *row : std::as_const(present)) {
        const Setting &s = *row;
        if (s.group != group)
            continue;
        // The file's first line of the key, as a lookup by the key finds it.
        const std::optional<QString> text = ini.value(section, s.key());
        if (!text)
            continue;
        // Every stored row of the catalogue has its value in the store.
        if (!setStoredText(s, s.nameString(), *text))
            unreadable << s.key();
    }
    return unreadable;
}

void SettingsStore::save(TMemIniFile &ini, Group group) const
{
    const QString section = sectionOf(group);
    for (const Setting &s : Catalogue::settings()) {
        if (s.group == group && s.isStored())
            ini.WriteString(section, s.key(), storedText(s.nameString()));
    }
}

void SettingsStore::resetToDesign()
{
    if (m_values.isSharedWith(m_design))
        return;
    // The values are a copy of the design table that no name was added to since, so both
    // hold their names in the same order: walked side by side, no name is looked up. Should
    // the orders differ after all, the name is looked up.
    auto value = m_values.begin();
    for (auto design = m_design.cbegin(); design != m_design.cend(); ++design) {
        if (value == m_values.end() || value.key() != design.key()) {
            assign(design.key(), design.value());
            continue;
        }
        if (!(*value == *design && value->typeId() == design->typeId())) {
            *value = *design;
            ++m_changes;
            emit valueChanged(design.key());
        }
        ++value;
    }
}

void SettingsStore::resetToDesign(Group group)
{
    for (const Setting &s : Catalogue::settings()) {
        if (s.group == group && s.isStored()) {
            const QString name = s.nameString();
            setValue(name, m_design.value(name));
        }
    }
}

namespace
{
// quote-if-blank on a path setting; most paths hold no blank and are left as they are
// without the setter's lookups.
void setQuotedIfBlank(SettingsStore &store, const QString &name)
{
    const QString path = store.textValue(name);
    const QString quoted = SettingsStore::quoteIfBlank(path);
    if (quoted != path)
        store.setText(name, quoted);
}
} // namespace

void SettingsStore::afterCryptRestore(const UsbPaths &usb,
                                      const std::function<QString(const QString &)> &relocate)
{
    // The rows it quotes, found once rather than in every load.
    static const QList<const Setting *> quoted = [] {
        QList<const Setting *> rows;
        for (const Setting &s : Catalogue::settings())
            if (s.has(F::QuoteAfterCrypt))
                rows.append(&s);
        return rows;
    }();
    for (const Setting *s : quoted)
        setQuotedIfBlank(*this, s->nameString());
    if (!usb.usbMode || !relocate)
        return;
    const std::pair<quint32, bool> groups[] = {
        {F::UsbEvent, usb.eventFiles},      {F::UsbSound, usb.sound},
        {F::UsbBackup, usb.backupDir},      {F::UsbUpdate, usb.updateDir},
        {F::UsbEspeak, usb.espeak},         {F::UsbCryptProgram, usb.cryptProgram},
        {F::UsbDataVolume, usb.dataVolume}, {F::UsbBackupVolume, usb.backupVolume},
    };
    for (const Setting &s : Catalogue::settings()) {
        for (const auto &[flag, on] : groups) {
            if (on && s.has(flag)) {
                const QString name = s.nameString();
                const QString path = textValue(name);
                if (!path.isEmpty())
                    setText(name, quoteIfBlank(relocate(unquote(path))));
            }
        }
    }
}

void SettingsStore::afterOptionsRestore()
{
    for (const Setting *s : afterOptionsRows().touched) {
        const QString name = s->nameString();
        if (s->has(F::PlanTime) && textValue(name).length() == 4)
            setText(name, QLatin1Char(' ') + textValue(name));
        if (s->has(F::QuoteAfterOptions))
            setQuotedIfBlank(*this, name);
    }
    // A file may switch a radio button off without switching another one on; the box then
    // falls back to its design choice rather than showing no choice at all.
    for (const QList<const Setting *> &box : afterOptionsRows().boxes) {
        if (std::any_of(box.cbegin(), box.cend(),
                        [this](const Setting *s) { return boolValue(s->nameString()); }))
            continue;
        for (const Setting *s : box) {
            if (m_design.value(s->nameString()).toBool())
                setBool(s->nameString(), true);
        }
    }
}

void SettingsStore::applyDefaultFolders(const QString &userDir, bool portable, const QString &portableBase)
{
    auto fill = [this](const char *name, const QString &path) {
        const QString n = QString::fromLatin1(name);
        if (textValue(n).trimmed().isEmpty())
            setText(n, quoteIfBlank(path));
    };
    QString dir = userDir;
    while (dir.endsWith(QLatin1Char('/')) && dir.size() > 1)
        dir.chop(1);
    const QString parent = QFileInfo(dir).path();
    const QString base = parent.endsWith(QLatin1Char('/')) ? parent : parent + QLatin1Char('/');
    fill("dirBackup",
         portable ? portableBase + QStringLiteral("Other/Backup") : base + QStringLiteral("Backup"));
    fill("dirUpdate",
         portable ? portableBase + QStringLiteral("Other/Update") : userDir + QStringLiteral("Update"));
    fill("dirAkku", userDir + QStringLiteral("Akku"));
    fill("dirPublish1", userDir + QStringLiteral("Abwesenheit"));
}

QStringList SettingsStore::namesOf(Group group)
{
    QStringList names;
    for (const Setting &s : Catalogue::settings()) {
        if (s.group == group && s.isStored())
            names << s.nameString();
    }
    return names;
}

QString SettingsStore::quoteIfBlank(const QString &path)
{
    if (!path.contains(QLatin1Char(' ')))
        return path;
    return QLatin1Char('"') + unquote(path) + QLatin1Char('"');
}

QString SettingsStore::unquote(const QString &path)
{
    return WithoutEnclosingQuotes(path);
}

QString SettingsStore::formatFloat(double v)
{
    return QString::number(v, 'g', 15);
}

bool SettingsStore::parseFloat(const QString &text, double *v)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return false;
    *v = d;
    return true;
}

bool SettingsStore::parseBool(const QString &text, bool *v)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1")) {
        *v = true;
        return true;
    }
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0")) {
        *v = false;
        return true;
    }
    return false;
}

bool SettingsStore::parseInt(const QString &text, int *v)
{
    QString t = text.trimmed();
    bool ok = false;
    qint64 n = 0;
    if (t.startsWith(QLatin1Char('$')))
        n = t.mid(1).toLongLong(&ok, 16);
    else
        n = t.toLongLong(&ok, 10);
    // Colours and other 32-bit values may have been written unsigned.
    if (!ok || n < INT32_MIN || n > qint64(UINT32_MAX))
        return false;
    *v = int(qint32(quint32(n)));
    return true;
}
