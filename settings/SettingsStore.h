#pragma once
// SettingsStore: the live values of every setting of the catalogue, by component name,
// without widgets. The options window binds its controls to it; other windows and tests
// read it by name. A value changed here is visible to every reader at once; the settings
// file only changes when a storage group is saved.

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "foundation/ProgramState.h"
#include "settings/Catalogue.h"

class TMemIniFile;

class SettingsStore : public QObject
{
    Q_OBJECT
public:
    // The store starts with the design values of the catalogue; now gives the values that
    // depend on the date (the first year of recording, the sun year, the date pickers).
    explicit SettingsStore(TDateTime now, QObject *parent = nullptr);

    // Section of the ordinary and the Crypt group, and of the Undo group.
    static QString optionsSection() { return QStringLiteral("Optionen"); }
    static QString undoSection() { return QStringLiteral("Undo"); }
    static QString sectionOf(Catalogue::Group group);

    bool contains(const QString &name) const { return m_values.contains(name); }
    QVariant value(const QString &name) const { return m_values.value(name); }
    bool boolValue(const QString &name) const { return m_values.value(name).toBool(); }
    int intValue(const QString &name) const;
    double floatValue(const QString &name) const { return m_values.value(name).toDouble(); }
    QString textValue(const QString &name) const { return m_values.value(name).toString(); }
    // A path setting as a path: its double quotes removed.
    QString pathValue(const QString &name) const;
    // The value as the settings file holds it ("True", "5", "2.5", ...).
    QString storedText(const QString &name) const;
    QVariant designValue(const QString &name) const { return m_design.value(name); }
    // Counts the changes of any value. It moves before valueChanged is sent, so a reader
    // that keeps values (and compares this count) sees a change in every receiver of that
    // signal, whichever was connected first.
    quint64 changeCount() const { return m_changes; }

    // Setters take the value in its own type; a spin value is kept inside its range and a
    // radio button that is switched on switches the others of its box off. Unknown names
    // are ignored.
    void setValue(const QString &name, const QVariant &value);
    void setBool(const QString &name, bool v) { setValue(name, v); }
    void setInt(const QString &name, int v) { setValue(name, v); }
    void setFloat(const QString &name, double v) { setValue(name, v); }
    void setText(const QString &name, const QString &v) { setValue(name, v); }
    // Parses a value in its stored form; false (value unchanged) when it cannot be read.
    bool setStoredText(const QString &name, const QString &text);

    // Spin range; both 0 when the setting has none.
    double minimum(const QString &name) const { return m_ranges.value(name).first; }
    double maximum(const QString &name) const { return m_ranges.value(name).second; }

    // Reads every stored setting of group from the ini document. A missing key keeps the
    // current value; a value that cannot be read keeps it too and its key is returned.
    QStringList restore(const TMemIniFile &ini, Catalogue::Group group);
    // Writes every stored setting of group into the ini document (the file is not written).
    void save(TMemIniFile &ini, Catalogue::Group group) const;
    // Every value back to its design value.
    void resetToDesign();
    // The stored settings of one group back to their design values.
    void resetToDesign(Catalogue::Group group);

    // After the Crypt group is read: quote-if-blank on its paths, and in USB mode the
    // flagged path groups take the program's drive through relocate.
    struct UsbPaths {
        bool usbMode = false;
        bool sound = false, eventFiles = false, backupDir = false, updateDir = false, espeak = false,
             cryptProgram = false, dataVolume = false, backupVolume = false;
    };
    void afterCryptRestore(const UsbPaths &usb, const std::function<QString(const QString &)> &relocate);
    // After the Optionen group is read: plan times get their leading blank, the flagged
    // paths are quoted, and a radio box left without a checked button gets its design one.
    void afterOptionsRestore();
    // Empty folder settings get their default folders.
    void applyDefaultFolders(const QString &userDir, bool portable, const QString &portableBase);

    // The names of the settings of a group, in catalogue order.
    static QStringList namesOf(Catalogue::Group group);

    // quote-if-blank: a path with a blank in double quotes (after removing every quote);
    // any other text as it is.
    static QString quoteIfBlank(const QString &path);
    static QString unquote(const QString &path);

    // The stored forms.
    static QString formatFloat(double v);
    static bool parseFloat(const QString &text, double *v);
    static bool parseBool(const QString &text, bool *v);
    static bool parseInt(const QString &text, int *v);

signals:
    void valueChanged(const QString &name);

private:
    QVariant parse(const Catalogue::Setting &s, const QString &text, bool *ok) const;
    QVariant normalized(const Catalogue::Setting &s, const QString &name, const QVariant &v) const;
    // The setters for a row of the catalogue that the store holds, by its name.
    void setValue(const Catalogue::Setting &s, const QString &name, const QVariant &value);
    bool setStoredText(const Catalogue::Setting &s, const QString &name, const QString &text);
    void assign(const QString &name, const QVariant &v);

    QHash<QString, QVariant> m_values;
    QHash<QString, QVariant> m_design;
    QHash<QString, QPair<double, double>> m_ranges;
    QHash<QString, QStringList> m_radioSiblings;
    quint64 m_changes = 0;
};
