#pragma once
// TIniList: an ini-style text file held as a list of lines. Unlike a plain ini reader it
// keeps the file's line order, its comment head and blank lines exactly as they are, and
// it works on documents that are not on disk yet.
//
// Rules: a section head is a line beginning with "["; a section's body runs up to the first
// empty line or the next head, and every key operation stops there. A key line is
// key + Separator + value, neither trimmed. Files are Windows-1252 with CR LF.

#include <QString>
#include <QStringList>

class TIniList
{
public:
    TIniList();

    QStringList Lines;
    QChar Separator = u'=';
    bool CaseSensitive = false;
    QString FileName;
    QString Title;

    // False when FileName is empty or the file cannot be read (errorString() says why);
    // Lines are left as they were then.
    bool LoadFromFile();
    // Writes Lines to FileName through a temporary file that replaces the old one only when
    // complete. False when FileName is empty or the write failed (errorString() says why).
    bool SaveToFile();
    QString errorString() const { return m_error; }

    // The document as text (CR LF after every line, as it is saved) and back.
    QByteArray toBytes() const;
    void setBytes(const QByteArray &bytes);

    void SetTitle(const QString &title);
    int FindSection(const QString &section) const;
    int AddSection(const QString &section);
    void EraseSection(const QString &section);
    int FindKey(const QString &section, const QString &key) const;
    int KeyCount(const QString &section) const;
    // Clears list and fills it with the section's keys; a missing section leaves it alone.
    void ReadSection(const QString &section, QStringList &list) const;
    QString ReadValue(const QString &section, const QString &key) const;
    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    int ReadInteger(const QString &section, const QString &key, int def) const;
    bool ReadBool(const QString &section, const QString &key, bool def) const;

    // The writers refuse (return false, document unchanged) a section, key or value that
    // would break the line structure: line breaks anywhere, a "]" in a section name, a key
    // that is empty, holds the separator or would read as a head or comment.
    bool WriteString(const QString &section, const QString &key, const QString &value);
    bool WriteInteger(const QString &section, const QString &key, int value);
    bool WriteBool(const QString &section, const QString &key, bool value);
    void DeleteKey(const QString &section, const QString &key);

    static bool isSafeSection(const QString &section);
    bool isSafeKey(const QString &key) const;
    static bool isSafeValue(const QString &value);

private:
    bool sameName(const QString &a, const QString &b) const;
    static bool endsBody(const QString &line);
    QString keyOf(const QString &line) const;

    QString m_error;
    bool m_finalLineBreak = true;
};
