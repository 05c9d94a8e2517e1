#pragma once
// The user's lists (programs, macros, queries, text blocks, clipboard history, password
// entries): their rows and their list files. The list-editor panel TSwitcherValues shows
// and edits a TUserList; the pickers, the text output and the remote commands read it.
//
// List file (Windows-1252, CR LF, written through TIniList and a temporary file):
//   ; <full path>
//
//   [Content]
//   Version=3
//   DateTime=dd.mm.yyyy hh:nn:ss
//   ID=<SaveId>
//
//   [<FileSection>]
//   Count=<n>
//   0_Name=...        for every row i = 0 .. n-1, in this order:
//   0_Active=1|0      only with check marks
//   0_Icon=<k>        only with images
//   0_Content=...     escaped when ContentWithLinebreak
//   0_Parameter=...   only with three or four columns
//   0_Extra=...       only with four columns
//
// Escapes (ContentWithLinebreak): a line break (CR LF, CR or LF) is written "\n", a TAB
// "\t" and, from version 3 on, a backslash "\\", so a text that holds "\n" itself comes back
// unchanged. Files of version 1 and 2 knew no "\\": there a backslash stands for itself
// unless "n" or "t" follows.
//
// The password list (Sealed) keeps its user names and passwords (Content and Extra) sealed
// with a key derived from the program password (TSecretKey); the key's salt is the
// "Salt" value of [Content]. Without the program password the list has no file.

#include <QList>
#include <QString>
#include <QStringList>

#include "foundation/SecretBox.h"

using TDateTime = double;

struct TUserListRow {
    QString Name;
    bool Checked = true;
    int Icon = 0;
    QString Content;
    QString Parameter;
    QString Extra;
    bool operator==(const TUserListRow &) const = default;
};

struct TUserListConfig {
    QString FileSection;
    int ColumnCount = 2; // 2, 3 or 4
    bool ContentWithLinebreak = false;
    int MaxRows = 256;
    bool ShowCheckBoxes = true;
    int ImageCount = 0; // 0: no images
    bool Sealed = false;
};

enum class TUserListKind { Passwords, Launcher, Macros, Queries, TextBlocks, Clipboard };
inline constexpr int UserListKindCount = 6;

// The settings of each of the six lists and their file names ("Launcher.lst", ...).
TUserListConfig UserListConfig(TUserListKind kind);
QString UserListFileName(TUserListKind kind);

class TUserList
{
public:
    TUserList() = default;
    explicit TUserList(const TUserListConfig &config) : Config(config) {}

    TUserListConfig Config;
    QString FileName;
    QList<TUserListRow> Rows;
    bool Modified = false;
    QString SaveId; // written as ID

    // The sealing key of a Sealed list; Load derives it from the file's salt, Save makes
    // a fresh salt when there is none yet. Changing the password: SetSecretPassword, Save.
    void SetSecretPassword(const QString &password);
    bool HasSecretPassword() const { return !m_password.isEmpty(); }

    enum class LoadResult { Loaded, Missing, Damaged, NoFile };
    // Replaces the rows by the file's. Missing: no file, rows emptied, Modified unchanged.
    // Damaged: the file exists but cannot be read or is no list file of this kind, or is
    // cut short, or its sealed values do not open; the rows are emptied, errorString()
    // says why, and the file is protected: Save refuses to write over it until a Load
    // succeeds or FileName changes.
    LoadResult Load();
    // Writes the rows (stamped with now). False with errorString() when the list has no
    // file, the file is protected, a text cannot be stored (a character outside
    // Windows-1252, a line break where the list keeps none) or the write fails; the list
    // then stays modified and the file unchanged.
    bool Save(TDateTime now);
    QString errorString() const { return m_error; }
    bool IsProtected() const { return m_protected; }
    int GetFileVersion() const { return m_fileVersion; }
    QString GetLoadedId() const { return m_loadedId; }
    // The file's bytes as Save would write them (no sealing key needed for other lists).
    bool ToBytes(TDateTime now, QByteArray &bytes);

    // ---- reading rows ----
    int Count() const { return int(Rows.size()); }
    int LastIndex() const { return Count() - 1; }
    QString GetName(int index) const;
    QString GetContent(int index) const;
    QString GetParameter(int index) const;
    QString GetExtra(int index) const;
    int GetIcon(int index) const;
    bool IsChecked(int index) const;
    // The Content of the row named key: exact name first, then without regard to case,
    // then, when key holds "*", the first row whose name begins with the part before the
    // first "*" (exact case first). def when none.
    QString LookupContent(const QString &key, const QString &def) const;
    // The names of the checked rows (of all rows without check marks).
    QStringList GetCheckedNames() const;

    // ---- changing rows ----
    // Adds a row; with atTop the first row of the same Content goes and the new one comes
    // first. Parameter, Extra and Icon are kept only as far as the columns and images
    // allow. Returns the new row's index.
    int AddEntryComplete(const QString &name, const QString &content, const QString &parameter,
                         const QString &extra, int icon, bool atTop);
    void ChangeRow(int index, const QString &name, const QString &content, const QString &parameter,
                   const QString &extra, int icon);
    void SetExtra(int index, const QString &value);
    void SetChecked(int index, bool checked);
    bool DeleteRow(int index);
    // Swaps row index with its neighbour (step -1 or +1); false when there is none.
    bool MoveRow(int index, int step);
    void TrimToMaxRows();
    void Clear();
    // Sorts by column (0..3) ascending (direction -1) or descending (1). Names that begin
    // with "-" sort last in both directions.
    void Sort(int column, int direction);
    static int CompareRows(const TUserListRow &a, const TUserListRow &b, int column, int direction);
    QString ColumnText(const TUserListRow &row, int column) const;

    // ---- helpers ----
    static QString Escape(const QString &text);
    static QString Unescape(const QString &text, int fileVersion);
    // The caption of a clipboard text: the first 50 characters of the trimmed text, line
    // breaks shown as "¶", TABs as blanks.
    static QString ClipboardCaption(const QString &text);
    // A clipboard text goes to the top of the history, which is then cut to its length.
    void AddClipboardText(const QString &text);

private:
    bool fail(const QString &error);
    bool sealCell(const QString &plain, QString &stored);

    QString m_error;
    bool m_protected = false;
    QString m_protectedFile;
    int m_fileVersion = 1;
    QString m_loadedId;
    QString m_password;
    TSecretKey m_key;
};
