/*
 * Keeps window geometry, component properties and column widths as text in ini files. For a
 * window, the free routines near the end choose the file, set IniFileName and call
 * RestoreFormPlacement or SaveFormPlacement, which go through the virtual readStored and
 * writeStored; TFormStorage extends these two by its listed properties. A property is found by
 * findProperty and passes through valueText on saving and valueOf on restoring, so a change to one
 * of these two needs the matching change in the other. Column widths go straight to the position
 * file without a placement object.
 */
#include "foundation/FormStorage.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMetaProperty>
#include <QWidget>
#include <cmath>
#include <exception>

#include "foundation/DateTime.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramStateCommon.h"
#include "foundation/SafeFile.h"
#include "platform/Monitors.h"

// ---- Position file names ----------------------------------------------------------------

QString FormPosFileName(const QString &dir, const platform::ScreenLayout &layout)
{
    // A layout of no size names no file: positions kept for a screen nobody could measure
    // would be read back on none.
    if (layout.primary.isEmpty())
        return QString();
    // The origin is part of the name, so a second monitor left of the primary one gets another
    // file than one to its right. Two monitors of 1920x1080 side by side from 0,0 give
    // "Pos_0_0_3840_1080-2.ini", a single one gives "Pos_1920x1080-1.ini".
    if (layout.monitors > 1) {
        const QRect &v = layout.virtualScreen;
        return QStringLiteral("%1Pos_%2_%3_%4_%5-%6.ini")
            .arg(dir)
            .arg(v.x())
            .arg(v.y())
            .arg(v.width())
            .arg(v.height())
            .arg(layout.monitors);
    }
    return QStringLiteral("%1Pos_%2x%3-%4.ini")
        .arg(dir)
        .arg(layout.primary.width())
        .arg(layout.primary.height())
        .arg(layout.monitors);
}

QString FormPosFileName(const QString &dir)
{
    return FormPosFileName(dir, platform::CurrentScreenLayout());
}

bool FileExistsOrCreate(const QString &fileName)
{
    if (fileName.isEmpty())
        return false;
    if (QFileInfo::exists(fileName))
        return true;
    WriteFileSafely(fileName, QByteArray());
    // The file itself is asked rather than the write, so one that another program made in the
    // meantime counts too.
    return QFileInfo::exists(fileName);
}

// ---- Value texts --------------------------------------------------------------------------

namespace
{

QString boolText(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

QString floatText(double v)
{
    // Fifteen digits are as many as a double keeps for certain, so 0.1 is written as "0.1" without
    // a tail of rounding digits. A present-day day number takes five of them before the point, and
    // the ten left are finer than a millisecond (about 0.0000000116 of a day).
    return QString::number(v, 'g', 15);
}

std::optional<double> parseFloat(const QString &text)
{
    QString t = text;
    // "2,5" is read as 2.5, but "1.234,5" turns into "1.234.5" and is refused: separators of
    // thousands are not understood.
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

std::optional<qlonglong> parseInteger(const QString &text)
{
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok);
    if (ok)
        return v;
    // A spin edit may have been stored as a float ("5.0").
    const auto f = parseFloat(text);
    // Below this bound a double holds every whole number exactly (the limit is 2^53, about
    // 9.007e15), so the cast loses nothing. "5.0" gives 5, "5.5" gives no value.
    if (f && *f == std::trunc(*f) && std::fabs(*f) < 9.0e15)
        return static_cast<qlonglong>(*f);
    return std::nullopt;
}

std::optional<bool> parseBool(const QString &text)
{
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    // Numbers are taken as well: "0" is false, "1" and "-1" are true, and a word such as "yes" is
    // no value.
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? std::optional<bool>(v != 0) : std::nullopt;
}

// Windows COLORREF: 0x00BBGGRR.
qint32 colorRef(const QColor &c)
{
    // Red stands in the lowest byte, the reverse of the usual RGB order: red 255, green 128, blue
    // 0 gives 255 + 128 * 256 = 33023. Transparency is not kept.
    return qint32(c.red() | (c.green() << 8) | (c.blue() << 16));
}

double dayNumber(const QDateTime &dt)
{
    const QTime t = dt.time();
    // The time is the part of the day gone by, so noon adds 0.5; an invalid time counts as
    // midnight.
    const double fraction = t.isValid() ? t.msecsSinceStartOfDay() / 86400000.0 : 0.0;
    return double(DayZeroDate.daysTo(dt.date())) + fraction;
}

QDateTime fromDayNumber(double d)
{
    // Rounding down, not towards zero, keeps the time part from going negative before day zero:
    // -1.25 is day -2 plus 0.75, thus 18:00, and dayNumber turns that back into -1.25.
    const double day = std::floor(d);
    // Rounded to whole milliseconds, because the fraction is seldom exact in binary; cutting it
    // off could give a time one millisecond too early.
    const qint64 ms = qRound64((d - day) * 86400000.0);
    return QDateTime(DayZeroDate.addDays(static_cast<qint64>(day)), QTime(0, 0)).addMSecs(ms);
}

QString valueText(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return boolText(v.toBool());
    case QMetaType::Double:
    case QMetaType::Float:
        return floatText(v.toDouble());
    case QMetaType::QDate:
        // A date alone is a whole number and is written without a point: 1900-01-01 is "2",
        // counted from 1899-12-30.
        return floatText(double(DayZeroDate.daysTo(v.toDate())));
    case QMetaType::QDateTime:
        return floatText(dayNumber(v.toDateTime()));
    case QMetaType::QColor:
        return QString::number(colorRef(v.value<QColor>()));
    default:
        break;
    }
    // An enum type has an id of its own that the switch cannot list, so it is recognised by its
    // flag. The number is stored, not the name: renumbering such an enum changes what existing
    // files mean.
    if (v.metaType().flags().testFlag(QMetaType::IsEnumeration))
        return QString::number(v.toInt());
    return v.toString();
}

// The value of type `type` that text stands for; invalid when it stands for none.
QVariant valueOf(const QString &text, QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Bool:
        if (const auto b = parseBool(text))
            return *b;
        return QVariant();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: {
        const auto i = parseInteger(text);
        if (!i)
            return QVariant();
        QVariant v(*i);
        return v.convert(type) ? v : QVariant();
    }
    case QMetaType::Double:
    case QMetaType::Float:
        if (const auto d = parseFloat(text))
            return *d;
        return QVariant();
    case QMetaType::QString:
        return text;
    case QMetaType::QDate:
        // The time part is dropped here, so "2.75" gives the same date as "2".
        if (const auto d = parseFloat(text))
            return fromDayNumber(*d).date();
        return QVariant();
    case QMetaType::QDateTime:
        if (const auto d = parseFloat(text))
            return fromDayNumber(*d);
        return QVariant();
    case QMetaType::QColor: {
        const auto i = parseInteger(text);
        // System colours (negative numbers) have no fixed value here.
        if (!i || *i < 0 || *i > 0xFFFFFF)
            return QVariant();
        // Takes the bytes apart in the order colorRef put them together: 33023 gives red 255,
        // green 128 and blue 0.
        return QColor(int(*i & 0xFF), int((*i >> 8) & 0xFF), int((*i >> 16) & 0xFF));
    }
    default:
        break;
    }
    if (type.flags().testFlag(QMetaType::IsEnumeration)) {
        const auto i = parseInteger(text);
        return i ? QVariant(int(*i)) : QVariant();
    }
    QVariant v(text);
    return v.convert(type) ? v : QVariant();
}

// The Qt properties a stored property may live in, best first.
QList<QByteArray> candidateNames(const QString &property)
{
    // The stored name itself goes first, so a component that declares its own "Color" is served by
    // that one and not by a property named "color". The order of the names below matters in the
    // same way, as findProperty takes the first that fits.
    QList<QByteArray> names{property.toLatin1()};
    const QString p = property.toLower();
    if (p == QLatin1String("checked"))
        names << "checked";
    else if (p == QLatin1String("text"))
        names << "text"
              << "currentText"
              << "plainText";
    else if (p == QLatin1String("value"))
        names << "value";
    else if (p == QLatin1String("tag"))
        names << "tag";
    else if (p == QLatin1String("itemindex"))
        names << "currentIndex";
    else if (p == QLatin1String("caption"))
        names << "text"
              << "title"
              << "windowTitle";
    else if (p == QLatin1String("enabled"))
        names << "enabled";
    else if (p == QLatin1String("date"))
        names << "date"
              << "dateTime";
    else if (p == QLatin1String("color"))
        names << "color";
    // Covers the names not listed above by Qt's habit of a small first letter: "HotKey" is also
    // looked up as "hotKey". A name that is in the list twice does no harm.
    if (!property.isEmpty())
        names << (property.left(1).toLower() + property.mid(1)).toLatin1();
    return names;
}

// The Qt property behind a stored property: a writable declared property or a dynamic one.
// Every component has a Tag, so "Tag" falls back to the dynamic property "tag".
struct PropertyRef {
    QByteArray name;
    // The type valueOf has to produce: int for a declared enum, and for an existing dynamic
    // property the type of the value it holds now.
    QMetaType type;
    // Set when setProperty will report false although it takes the value; WriteStoredValue depends
    // on it.
    bool dynamic = false;
};

std::optional<PropertyRef> findProperty(const QObject *o, const QString &property)
{
    if (!o || property.isEmpty())
        return std::nullopt;
    const QMetaObject *mo = o->metaObject();
    const QList<QByteArray> dynamic = o->dynamicPropertyNames();
    for (const QByteArray &name : candidateNames(property)) {
        const int i = mo->indexOfProperty(name.constData());
        if (i >= 0) {
            const QMetaProperty mp = mo->property(i);
            // A declared property that cannot be both read and written is passed over, and the
            // next candidate gets its turn. Enums and flags are handled as int, which setProperty
            // accepts for them.
            if (mp.isWritable() && mp.isReadable())
                return PropertyRef{name, mp.isEnumType() ? QMetaType::fromType<int>() : mp.metaType()};
            continue;
        }
        if (dynamic.contains(name))
            return PropertyRef{name, o->property(name.constData()).metaType(), true};
    }
    // Reached only when no candidate fitted, so a declared or already set tag keeps its own type.
    if (property.compare(QLatin1String("Tag"), Qt::CaseInsensitive) == 0)
        return PropertyRef{"tag", QMetaType::fromType<int>(), true};
    return std::nullopt;
}

bool splitStoredProp(const QString &entry, QString &component, QString &property)
{
    // Only the first dot separates: "Edit1.Text" gives "Edit1" and "Text", while ".Text" and
    // "Edit1." are refused. The check after trimming also refuses a part made of blanks only.
    const qsizetype dot = entry.indexOf(u'.');
    if (dot <= 0 || dot == entry.size() - 1)
        return false;
    component = entry.left(dot).trimmed();
    property = entry.mid(dot + 1).trimmed();
    return !component.isEmpty() && !property.isEmpty();
}

} // namespace

QString StoredValueKey(const QString &component, const QString &property)
{
    return component + u'_' + property;
}

QObject *FindComponent(QWidget *form, const QString &name)
{
    if (!form || name.isEmpty())
        return nullptr;
    // findChild looks only below the form, so the form's own name has to be compared here.
    if (form->objectName() == name)
        return form;
    return form->findChild<QObject *>(name);
}

std::optional<QString> ReadStoredValue(const QObject *component, const QString &property)
{
    const auto ref = findProperty(component, property);
    if (!ref)
        return std::nullopt;
    const QVariant v = component->property(ref->name.constData());
    // A Tag never set has no value yet, but findProperty reports it as int; it is saved as "0".
    if (!v.isValid())
        return ref->type.id() == QMetaType::Int ? std::optional<QString>(QStringLiteral("0")) : std::nullopt;
    return valueText(v);
}

bool WriteStoredValue(QObject *component, const QString &property, const QString &text)
{
    const auto ref = findProperty(component, property);
    if (!ref)
        return false;
    // The text is converted before the component is touched, so one that stands for no value
    // changes nothing.
    const QVariant v = ref->type.isValid() ? valueOf(text.trimmed(), ref->type) : QVariant(text.trimmed());
    if (!v.isValid())
        return false;
    // setProperty reports false for dynamic properties, which always take the value.
    return component->setProperty(ref->name.constData(), v) || ref->dynamic;
}

bool RestoreStoredProps(QWidget *form, const QStringList &storedProps, const TMemIniFile &ini,
                        const QString &section)
{
    bool all = true;
    for (const QString &entry : storedProps) {
        QString component, property;
        if (!splitStoredProp(entry, component, property))
            continue;
        // An absent key leaves o null, as an absent component does, and neither counts as a
        // failure. Only a value that WriteStoredValue refuses makes the result false, and the loop
        // goes on with the other entries.
        const auto text = ini.value(section, StoredValueKey(component, property));
        QObject *o = text ? FindComponent(form, component) : nullptr;
        if (o && !WriteStoredValue(o, property, *text))
            all = false;
    }
    return all;
}

bool SaveStoredProps(QWidget *form, const QStringList &storedProps, TMemIniFile &ini, const QString &section)
{
    bool all = true;
    for (const QString &entry : storedProps) {
        QString component, property;
        if (!splitStoredProp(entry, component, property))
            continue;
        const QObject *o = FindComponent(form, component);
        const auto text = o ? ReadStoredValue(o, property) : std::nullopt;
        // An entry whose component or property is not found writes nothing, so a value already
        // stored under its key stays as it is.
        if (text && !ini.WriteString(section, StoredValueKey(component, property), *text))
            all = false;
    }
    return all;
}

// ---- Placement ---------------------------------------------------------------------------

namespace
{

const QString KeyLeft = QStringLiteral("Left");
const QString KeyTop = QStringLiteral("Top");
const QString KeyWidth = QStringLiteral("Width");
const QString KeyHeight = QStringLiteral("Height");
const QString KeyState = QStringLiteral("State");

// Window states as stored: normal, minimised, maximised.
enum StoredState { StateNormal = 0, StateMinimized = 1, StateMaximized = 2 };

// Tells a missing key from an unreadable one: both give nullopt, but only the unreadable one sets
// bad. The flag is never cleared here, so one variable can gather the outcome of several calls.
std::optional<int> readInt(const TMemIniFile &ini, const QString &section, const QString &key, bool &bad)
{
    const auto text = ini.value(section, key);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const int v = text->trimmed().toInt(&ok);
    if (!ok) {
        bad = true;
        return std::nullopt;
    }
    return v;
}

bool fixedSize(const QWidget *w)
{
    // This is the state setFixedSize leaves a widget in.
    return w->minimumSize() == w->maximumSize();
}

} // namespace

// The form becomes the QObject parent and deletes the placement with itself, so a placement made
// with new needs no delete.
TFormPlacement::TFormPlacement(QWidget *form, const QString &section, const QString &name)
    : QObject(form), IniSection(section), m_form(form)
{
    setObjectName(name);
}

bool TFormPlacement::readStored(const TMemIniFile &ini)
{
    // Cleared before any return, so that the flag tells of this read and not of an earlier one.
    PositionRestored = false;
    if (IniSection.isEmpty())
        return false;
    if (!StorePosition || !m_form)
        return true;
    const QString &section = IniSection;
    bool bad = false;
    const auto left = readInt(ini, section, KeyLeft, bad);
    const auto top = readInt(ini, section, KeyTop, bad);
    const auto width = readInt(ini, section, KeyWidth, bad);
    const auto height = readInt(ini, section, KeyHeight, bad);
    const auto state = readInt(ini, section, KeyState, bad);
    // A position counts only when all four numbers are there; with one missing, the window stays
    // where it is, though its state below is still applied.
    if (left && top && width && height) {
        QRect r(*left, *top, *width, *height);
        // A window of fixed size keeps it; so does one whose stored size is no size.
        if (fixedSize(m_form) || r.width() <= 0 || r.height() <= 0)
            r.setSize(m_form->size());
        // The window may have been left on a monitor that is gone.
        m_form->setGeometry(platform::BringRectOntoScreens(r, platform::VisibleScreenAreas()));
        PositionRestored = true;
    }
    // Comes after the geometry, so that a window restored as maximised has the stored rectangle to
    // go back to.
    if (state) {
        // A window never comes back minimised: it would start out of sight.
        Qt::WindowStates s = m_form->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
        if (*state == StateMaximized)
            s |= Qt::WindowMaximized;
        m_form->setWindowState(s);
    }
    // Missing keys are no error: a section without any of them gives true, with PositionRestored
    // left false.
    return !bad;
}

bool TFormPlacement::writeStored(TMemIniFile &ini) const
{
    if (IniSection.isEmpty())
        return false;
    if (!StorePosition || !m_form)
        return true;
    const Qt::WindowStates ws = m_form->windowState();
    QRect r = m_form->geometry();
    // In these states geometry() is the rectangle the state imposes. What is stored is the one the
    // window returns to: a window of 800x600 that is maximised keeps 800x600 along with State 2.
    if ((ws & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) &&
        m_form->normalGeometry().isValid())
        r = m_form->normalGeometry();
    // Only the corner is replaced; the size stays the one the window has now.
    if (OwnPlace)
        r.moveTopLeft(*OwnPlace);
    // Maximised is tested first, so a window that is maximised and then minimised comes back
    // maximised. Full screen alone is stored as normal.
    const int state = ws.testFlag(Qt::WindowMaximized)   ? StateMaximized
                      : ws.testFlag(Qt::WindowMinimized) ? StateMinimized
                                                         : StateNormal;
    const QString &section = IniSection;
    return ini.WriteInteger(section, KeyLeft, r.x()) && ini.WriteInteger(section, KeyTop, r.y()) &&
           ini.WriteInteger(section, KeyWidth, r.width()) &&
           ini.WriteInteger(section, KeyHeight, r.height()) && ini.WriteInteger(section, KeyState, state);
}

bool TFormPlacement::ReadValues(const TMemIniFile &ini)
{
    // Calls the virtual function, so that a TFormStorage takes its listed properties here as well.
    return readStored(ini);
}

bool TFormPlacement::WriteValues(TMemIniFile &ini) const
{
    return writeStored(ini);
}

bool TFormPlacement::RestoreFormPlacement()
{
    bool ok = false;
    try {
        const bool exists = !IniFileName.isEmpty() && QFileInfo::exists(IniFileName);
        // Without a file the document gets no name, so that readStored can still run and clear
        // PositionRestored; exists makes the result false all the same.
        TMemIniFile ini(exists ? IniFileName : QString());
        const bool read = ini.errorString().isEmpty();
        const bool taken = read ? readStored(ini) : false;
        ok = exists && read && taken;
    } catch (const std::exception &) {
        ok = false;
    }
    // A try block of its own, so that the handler is raised even when the reading above threw, and
    // its own exception only turns the result to false.
    try {
        if (OnRestorePlacement)
            OnRestorePlacement(this);
    } catch (const std::exception &) {
        ok = false;
    }
    return ok;
}

bool TFormPlacement::SaveFormPlacement()
{
    try {
        // Comes before the checks below, so it runs even when nothing can be stored, and what it
        // changes in this object, such as OwnPlace or IniFileName, still counts for this save.
        if (OnSavePlacement)
            OnSavePlacement(this);
        // Without a section there is nothing to keep, and the file stays untouched.
        if (IniFileName.isEmpty() || IniSection.isEmpty())
            return false;
        // The settings file is shared with the other programs of the suite, which save their
        // windows into it as well, often in the same moment (at the end of the session).
        const FileUpdateLock lock(IniFileName);
        // Read only once the lock is held, which lasts until after UpdateFile. With an older copy,
        // what another program saved in the meantime would be written over.
        TMemIniFile ini(IniFileName);
        // An unreadable file is never overwritten: its other sections would be lost.
        if (!ini.errorString().isEmpty())
            return false;
        const bool written = writeStored(ini);
        // UpdateFile stands first so that it runs even when a value could not be set: the others
        // still reach the file, and the result is false.
        return ini.UpdateFile() && written;
    } catch (const std::exception &) {
        return false;
    }
}

TFormStorage::TFormStorage(QWidget *form, const QString &name, const QString &section,
                           const QStringList &storedProps)
    : TFormPlacement(form, section, name), StoredProps(storedProps)
{
    Q_ASSERT(!section.isEmpty());
    // The window's position belongs to a placement of its own. A caller that wants it in this
    // section too sets the flag after construction.
    StorePosition = false;
}

bool TFormStorage::readStored(const TMemIniFile &ini)
{
    // Held in a variable and not chained with &&, so that an unreadable position does not keep the
    // properties from being restored.
    const bool position = TFormPlacement::readStored(ini);
    return !IniSection.isEmpty() && RestoreStoredProps(Form(), StoredProps, ini, IniSection) && position;
}

bool TFormStorage::writeStored(TMemIniFile &ini) const
{
    // As in readStored, the properties are written even when the position could not be.
    const bool position = TFormPlacement::writeStored(ini);
    return !IniSection.isEmpty() && SaveStoredProps(Form(), StoredProps, ini, IniSection) && position;
}

// ---- The four routines every window uses --------------------------------------------------

bool RestoreFormPlacementFromPosFile(TFormPlacement *placement)
{
    // Without a user data folder the name would point into the working folder.
    if (!placement || UserDir.isEmpty())
        return false;
    // The name is worked out anew at each call. When the screens change while the window is open,
    // its position is saved for the new layout and the file it was restored from stays as it was.
    placement->IniFileName = FormPosFileName(UserDir);
    return placement->RestoreFormPlacement();
}

bool SaveFormPlacementToPosFile(TFormPlacement *placement)
{
    if (!placement || UserDir.isEmpty())
        return false;
    placement->IniFileName = FormPosFileName(UserDir);
    // For an empty name or a file that cannot be made, FileExistsOrCreate gives false, and
    // SaveFormPlacement with its OnSavePlacement is not reached.
    return FileExistsOrCreate(placement->IniFileName) && placement->SaveFormPlacement();
}

static QString widthKey(int column)
{
    // The number keeps these keys apart from the plain "Width" of a placement in the same file.
    return QStringLiteral("Width") + QString::number(column);
}

void RestoreColumnWidths(QHeaderView *header, const QString &section, int count, int minWidth)
{
    if (!header)
        return;
    // The list may have fewer columns now than the caller counts on.
    const int columns = qMin(count, header->count());
    if (!UserDir.isEmpty()) {
        const TMemIniFile pos(FormPosFileName(UserDir));
        for (int c = 0; c < columns; ++c) {
            const int w = pos.ReadInteger(section, widthKey(c), -1);
            // The -1 of a missing key leaves the column's width alone. So does 0, which Qt reports
            // as the size of a hidden column and SaveColumnWidths therefore stores.
            if (w > 0)
                header->resizeSection(c, w);
        }
    }
    // Runs without a user data folder too, and over widths just restored: a stored 4 becomes 10
    // with the default minWidth.
    for (int c = 0; c < columns; ++c)
        if (header->sectionSize(c) < minWidth)
            header->resizeSection(c, minWidth);
}

bool SaveColumnWidths(const QHeaderView *header, const QString &section, int count)
{
    if (!header || UserDir.isEmpty())
        return false;
    const QString file = FormPosFileName(UserDir);
    if (!FileExistsOrCreate(file))
        return false;
    TMemIniFile pos(file);
    // As in SaveFormPlacement, a file that could not be read is left as it is.
    if (!pos.errorString().isEmpty())
        return false;
    for (int c = 0; c < qMin(count, header->count()); ++c)
        pos.WriteInteger(section, widthKey(c), header->sectionSize(c));
    return pos.UpdateFile();
}

bool RestoreFormStorageFromIni(TFormPlacement *storage, const QString &iniFile)
{
    const QString file = iniFile.isEmpty() ? UserIniFile : iniFile;
    if (!storage || file.isEmpty())
        return false;
    // The name stays set after the call, so a later direct SaveFormPlacement goes to the same
    // file.
    storage->IniFileName = file;
    return storage->RestoreFormPlacement();
}

bool SaveFormStorageToIni(TFormPlacement *storage, const QString &iniFile)
{
    const QString file = iniFile.isEmpty() ? UserIniFile : iniFile;
    if (!storage || file.isEmpty())
        return false;
    storage->IniFileName = file;
    // When the file is neither there nor can be made, the storage is not asked to save, and
    // OnSavePlacement is not raised.
    return FileExistsOrCreate(file) && storage->SaveFormPlacement();
}
