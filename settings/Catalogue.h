#pragma once
// The catalogue of the options window: every page and sub-page, and every control that
// holds a setting, with its kind, storage group, design value, range, items and caption.
// The options window builds its pages from it and the settings store keeps the values of
// its rows; a setting exists exactly once, here.

#include <QString>
#include <QStringList>
#include <span>

namespace Catalogue
{

// What kind of control a row is; the kind decides the stored property and its value text.
enum class Kind : quint8 {
    Check,      // check box: Checked, "True"/"False"
    Radio,      // radio button: Checked; exclusive within its box
    Edit,       // edit: Text
    FileName,   // file-name edit: Text
    Directory,  // directory edit: Text
    Spin,       // spin edit: Value, a floating-point number
    Combo,      // combo box: its index, kept in Tag
    ComboText,  // editable combo box whose text is the setting: Text
    DriveEdit,  // one-letter drive edit: Text
    Color,      // colour panel: Color, a signed Windows colour number
    RadioGroup, // radio group: ItemIndex
    Date,       // date picker: Date, a day number
    HotKey,     // hotkey edit: HotKey, the shortcut code
    Holder,     // hidden label that holds a value: Caption
    ValueLabel, // shown label whose text is a value: Caption
    UndoFlag,   // check box whose enabled state is kept: Enabled
    // Controls without a value of their own.
    Button,
    Tree,
    Panel,
    FontCombo,
    Label,
    Bar,   // percentage bar with a caption text
    Shape, // small coloured indicator
};

// The storage group a row belongs to; None rows are controls the store keeps but never saves.
enum class Group : quint8 { None, Options, Crypt, Undo };

namespace F
{
enum Flag : quint32 {
    Hidden = 1u << 0,
    Disabled = 1u << 1,
    ReadOnly = 1u << 2,
    Masked = 1u << 3,            // shows "*" for every character
    SameRow = 1u << 4,           // placed beside the previous row
    QuoteAfterCrypt = 1u << 5,   // quote-if-blank after the Crypt group is restored
    QuoteAfterOptions = 1u << 6, // quote-if-blank after the Optionen group is restored
    PlanTime = 1u << 7,          // a four-character time gets a leading blank after loading
    UsbSound = 1u << 8,          // path groups that follow the program's drive in USB mode
    UsbEvent = 1u << 9,
    UsbBackup = 1u << 10,
    UsbUpdate = 1u << 11,
    UsbEspeak = 1u << 12,
    UsbCryptProgram = 1u << 13,
    UsbDataVolume = 1u << 14,
    UsbBackupVolume = 1u << 15,
    YearRange = 1u << 16, // range: current year - 30 .. current year - 1
};
} // namespace F

inline constexpr quint32 UsbFlags = F::UsbSound | F::UsbEvent | F::UsbBackup | F::UsbUpdate | F::UsbEspeak |
                                    F::UsbCryptProgram | F::UsbDataVolume | F::UsbBackupVolume;

struct Page {
    const char *sheet;    // tab sheet component name
    int caption;          // text id of the caption
    const char *notebook; // notebook of the sub-pages, nullptr when none
    int subPages[4];      // text ids of the sub-page captions (hint: id + 1), 0 past the last

    int subPageCount() const
    {
        int n = 0;
        while (n < 4 && subPages[n] != 0)
            ++n;
        return n;
    }
};

struct Box {
    int page;
    int subPage; // -1 on a page without notebook
    const char *name;
    int caption;
};

struct Setting {
    int page;
    int subPage;      // -1 on a page without notebook
    const char *box;  // group box the control sits in, nullptr for none
    const char *name; // component name
    Kind kind;
    Group group;
    // Design value in the stored form. "@today", "@year" and "@year-1" stand for values
    // taken from the date the store is created on.
    const char *design;
    int caption;     // text id, 0 for none
    int minimum = 0; // spin range; both 0: no range
    int maximum = 0;
    quint32 flags = 0;
    int itemsId = 0;             // text id of the first item (combo boxes, radio groups)
    int itemCount = 0;           // number of items
    const char *items = nullptr; // ";"-separated items that are the same in every language
    const char *label = nullptr; // name of the caption label, nullptr for the generated one

    bool has(quint32 f) const { return (flags & f) != 0; }
    // The stored property: "Checked", "Text", "Value", ...; empty for controls without a value.
    QString property() const;
    // "<component>_<property>", the key in the settings file.
    QString key() const;
    // The component name and the design value as strings (made once for the table's rows).
    QString nameString() const;
    QString designString() const;
    bool hasValue() const;
    bool isStored() const { return group != Group::None && hasValue(); }
    // The item texts in the current language.
    QStringList itemTexts() const;
};

std::span<const Page> pages();
std::span<const Box> boxes();
std::span<const Setting> settings();

// The row of a component, nullptr when the catalogue has none (case-sensitive name).
const Setting *find(const QString &name);
// The page index of a tab sheet name, -1 when none.
int pageIndex(const QString &sheet);

QString propertyOf(Kind kind);

} // namespace Catalogue
