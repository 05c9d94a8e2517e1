#pragma once
// TMemIniFile: the settings files (and the other ini files of the program) read into
// memory, changed, and written back in one piece. Windows ini rules: section and key names
// compare case-insensitively, blanks around names and values are ignored, comments (";")
// and blank lines stay where they are, new keys go to the end of their section and new
// sections to the end of the file. Files are Windows-1252 with CR LF; a save goes through
// a temporary file, so a failed write leaves the old file intact.

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

class TMemIniFile
{
public:
    // Larger than any ini file the programs write: a file over it is damaged and not read.
    static constexpr qint64 MaxFileBytes = 8 * 1024 * 1024;

    // Reads fileName when it exists; a missing file is an empty document. A file that is
    // no plain file (a FIFO, a device) or is larger than MaxFileBytes counts as unreadable.
    explicit TMemIniFile(const QString &fileName = QString());

    QString FileName() const { return m_fileName; }
    void Rename(const QString &fileName, bool reload);
    // Reads the file again; false (document unchanged) when it exists but cannot be read.
    bool Reload();
    // Writes the document. False, with errorString(), when it could not be written, and
    // when the file exists but could not be read: replacing it would keep only the keys
    // set since, and lose all the others.
    bool UpdateFile();
    QString errorString() const { return m_error; }
    // True when the file existed but could not be read at the last Reload.
    bool isUnreadable() const { return m_unreadable; }
    bool isModified() const { return m_modified; }

    void setText(const QString &text);
    QString text() const;

    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;
    QStringList ReadSections() const;
    QStringList ReadSection(const QString &section) const;       // the keys
    QStringList ReadSectionValues(const QString &section) const; // "key=value" lines
    std::optional<QString> value(const QString &section, const QString &key) const;

    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    int ReadInteger(const QString &section, const QString &key, int def) const;
    // "0" is false, any other integer true; anything else the default.
    bool ReadBool(const QString &section, const QString &key, bool def) const;
    // Reads "1.5" and "1,5" alike; a value that is no number gives the default.
    double ReadFloat(const QString &section, const QString &key, double def) const;

    // Refuse (false, nothing changed) names or values that would break the file's line
    // structure: line breaks, a "]" in a section, "=" or a leading "[" / ";" in a key; and
    // characters Windows-1252 cannot hold, which would read back as "?".
    bool WriteString(const QString &section, const QString &key, const QString &value);
    bool WriteInteger(const QString &section, const QString &key, int value);
    bool WriteBool(const QString &section, const QString &key, bool value);
    bool WriteFloat(const QString &section, const QString &key, double value); // with "."
    void DeleteKey(const QString &section, const QString &key);
    void EraseSection(const QString &section);

    // Whether the bytes of an ini file stop inside a line: every line the programs write
    // ends with its line break, so such a file was cut off (a full disk, a sync tool, a
    // copy that stopped). An empty file is whole.
    static bool isCutOff(const QByteArray &bytes) { return !bytes.isEmpty() && !bytes.endsWith('\n'); }

    static bool isSafeSection(const QString &section);
    static bool isSafeKey(const QString &key);
    static bool isSafeValue(const QString &value);

    // A section or key name that compares and hashes without regard to case, as the file's
    // names do, so that a lookup needs no case-folded copy of the name it is given.
    struct Caseless {
        QString name;
        friend bool operator==(const Caseless &a, const Caseless &b)
        {
            return a.name.compare(b.name, Qt::CaseInsensitive) == 0;
        }
        friend size_t qHash(const Caseless &k, size_t seed) noexcept { return k.hash(seed); }
        size_t hash(size_t seed) const noexcept;
    };

private:
    int findSection(const QString &section) const;
    int sectionEnd(int head) const; // index after the last line of the section's body
    int findKey(int head, const QString &key) const;

    // Where the sections and their keys stand, built by the first lookup after a change, so
    // that reading or writing every key of a large file does not scan it once per key.
    struct Body {
        int end = 0;                // sectionEnd
        QHash<Caseless, int> lines; // key -> its first line
        QStringList keys;           // every key line's key, in file order (ReadSection)
        QList<int> keyLines;        // for each of them the line a lookup of the key finds
    };
    struct Index {
        QHash<Caseless, int> sections; // the first head line of each name
        QHash<int, Body> bodies;       // head line -> its body
    };
    const Index &index() const;
    void changed() { m_index.reset(); }
    // After a line was appended at the end of the document: the index follows it.
    void appended(int head, const QString &key);

    mutable std::optional<Index> m_index;
    QString m_fileName;
    QStringList m_lines;
    QString m_error;
    bool m_modified = false;
    bool m_unreadable = false;
};
