#pragma once
// Window positions and stored window settings.
//
// Positions depend on the screen layout, settings do not: a window's position goes to the
// position file of the current layout in the user data folder (FormPosFileName), its
// settings to the settings file UserIniFile. A window owns one TFormPlacement for its
// position (named "FormStoragePosition") and, where it keeps settings, TFormStorage
// components listing its stored properties as "component.Property"; each is kept under the
// key "component_Property" in the storage's section.
//
// A window gets its font, scaling and position through TWindowFrame (WindowFrame.h), which
// calls the placement routines below; a window with settings of its own restores its
// TFormStorage in its constructor (RestoreFormStorageFromIni(storage, QString())) and saves
// it on close (SaveFormStorageToIni). Errors never escape: the routines return false and
// the window keeps what it has.

#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "platform/MonitorGeometry.h"

class QHeaderView;
class QWidget;
class TMemIniFile;

// The position file of a screen layout in folder dir (which ends with "/"):
// "Pos_<width>x<height>-<monitors>.ini" for one monitor (or none),
// "Pos_<left>_<top>_<width>_<height>-<monitors>.ini" of the virtual screen for several;
// empty for a primary screen of no size (nothing is read or written then).
QString FormPosFileName(const QString &dir, const platform::ScreenLayout &layout);
// The same for the current layout.
QString FormPosFileName(const QString &dir);

// True when the file exists; else creates it empty and says whether it exists now.
bool FileExistsOrCreate(const QString &fileName);

// The window's placement: left, top, width, height (its client area) and state, kept in
// section IniSection of IniFileName.
class TFormPlacement : public QObject
{
    Q_OBJECT
public:
    // section: the window's own section; never taken from its class, whose name may change.
    // Empty only for a window that keeps no position of its own: nothing is then read or
    // written.
    TFormPlacement(QWidget *form, const QString &section,
                   const QString &name = QStringLiteral("FormStoragePosition"));

    QWidget *Form() const { return m_form; }
    QString IniFileName;
    QString IniSection;
    bool StorePosition = true;
    // Set when the last read found a stored position and applied it.
    bool PositionRestored = false;
    // Where the window belongs when others in view made it stand elsewhere: stored instead of
    // where it stands.
    std::optional<QPoint> OwnPlace;

    // Raised before the values are written and after they are read and applied.
    std::function<void(QObject *sender)> OnSavePlacement;
    std::function<void(QObject *sender)> OnRestorePlacement;

    // Reads IniFileName and applies what it holds (a position off every screen is brought
    // back onto the nearest one), then raises OnRestorePlacement, also when the file is
    // missing. True when the file exists and every stored value could be taken.
    bool RestoreFormPlacement();
    // Raises OnSavePlacement, then writes the values into IniFileName (its other sections
    // and keys stay). False when the file cannot be read or written or a value cannot be
    // stored.
    bool SaveFormPlacement();

    // The same on an ini document already in memory (no events).
    bool ReadValues(const TMemIniFile &ini);
    bool WriteValues(TMemIniFile &ini) const;

protected:
    virtual bool readStored(const TMemIniFile &ini);
    virtual bool writeStored(TMemIniFile &ini) const;

private:
    QWidget *m_form;
};

// A window's stored settings: the listed properties, and its position only when
// StorePosition is set.
class TFormStorage : public TFormPlacement
{
    Q_OBJECT
public:
    // section: never empty (a storage always has something to keep).
    TFormStorage(QWidget *form, const QString &name, const QString &section,
                 const QStringList &storedProps = QStringList());

    QStringList StoredProps; // "component.Property"

protected:
    bool readStored(const TMemIniFile &ini) override;
    bool writeStored(TMemIniFile &ini) const override;
};

// Points the placement at FormPosFileName(UserDir) and restores it; true when the file
// exists (and its values could be taken).
bool RestoreFormPlacementFromPosFile(TFormPlacement *placement);
// Points it at FormPosFileName(UserDir); saves when the file exists or can be created.
bool SaveFormPlacementToPosFile(TFormPlacement *placement);
// Column widths of a list's first count columns, kept in the position file of UserDir in
// section as "Width<c>" (they depend on the screen as positions do). Restoring widens every
// one of them to at least minWidth, so that no column is lost out of reach.
void RestoreColumnWidths(QHeaderView *header, const QString &section, int count, int minWidth = 10);
bool SaveColumnWidths(const QHeaderView *header, const QString &section, int count);
// Points the storage at iniFile, or UserIniFile when empty, and restores it; true when the
// file exists (and its values could be taken).
bool RestoreFormStorageFromIni(TFormPlacement *storage, const QString &iniFile);
// Points it at iniFile or UserIniFile; saves when the file exists or can be created.
bool SaveFormStorageToIni(TFormPlacement *storage, const QString &iniFile);

// ---- The walker over stored properties, by component name ----------------------------
//
// A stored property is named as the settings file names it: Checked, Text, Value, Tag,
// ItemIndex, Caption, Enabled, Date, Color, or any other. A component may declare a Qt
// property of exactly that name (a colour panel its "Color" as a COLORREF number, a hotkey
// edit its "HotKey"); otherwise the usual Qt property is used (checked; text, currentText or
// plainText; value; the Tag property "tag"; currentIndex; text, title or windowTitle;
// enabled; date; color). Values are written as the settings file keeps them: "True" or
// "False", decimal integers, floating-point numbers with ".", dates as day numbers since
// 1899-12-30, colours as COLORREF numbers, texts as they stand; floats are read with "." or
// ",".

// The key of a stored property: component + "_" + property.
QString StoredValueKey(const QString &component, const QString &property);
// The component of that name: the window itself or any object below it.
QObject *FindComponent(QWidget *form, const QString &name);
// The value text of a stored property; nullopt when the component has no such property.
std::optional<QString> ReadStoredValue(const QObject *component, const QString &property);
// Sets a stored property from its value text (blanks around it ignored). False, component
// unchanged, when it has no such property or the text is no value of its kind.
bool WriteStoredValue(QObject *component, const QString &property, const QString &text);

// Sets every listed property ("component.Property") of form that section of ini holds; a
// missing key or component leaves the design value. False when a value could not be taken
// (the others are still set).
bool RestoreStoredProps(QWidget *form, const QStringList &storedProps, const TMemIniFile &ini,
                        const QString &section);
// Writes every listed property of form into section of ini. False when one could not be
// written.
bool SaveStoredProps(QWidget *form, const QStringList &storedProps, TMemIniFile &ini, const QString &section);
