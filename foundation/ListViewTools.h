#pragma once
// Lists that are edited in list views (rows with a caption, further columns, a tick and
// a picture), their binary list file, and small list routines.
//
// The list file, all integers little-endian and without padding:
//   "KVX:QORB"                  (older files: "KVX:QOR", whose rows have no tick byte)
//   row count                   2 bytes, unsigned
//   per row: sub-item count S   2 bytes, unsigned
//            image index        4 bytes, signed, -1 = none
//            tick               1 byte, 1 = ticked
//            caption            2-byte length L, then L bytes
//            S sub-items        each a 2-byte length, then its bytes
// Texts are Windows-1252 without terminator. In a scrambled file every text is stored
// as the Base64 text of its ScrambleString form under ScrambleKey (the lengths are those
// of the Base64 text); nothing in the file says so, the caller knows.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct ListViewItem {
    QString caption;
    QStringList subItems; // the texts of the further columns, hidden ones included
    qint32 imageIndex = -1;
    bool checked = false;
    bool selected = false;

    bool operator==(const ListViewItem &) const = default;
};

// The rows of a list view with the two properties of the view that the routines use.
struct ListViewData {
    QList<ListViewItem> items;
    int columnCount = 1;     // columns of the view, the caption's included
    bool checkBoxes = false; // the view shows a tick box per row
};

enum class ListFileError {
    None,
    Missing,      // the file does not exist
    NotAListFile, // the file does not begin with either header
    Damaged,      // rows end early or a text is not valid
    Unreadable,   // the file cannot be opened or read
    DoesNotFit,   // a count or a length exceeds what the format can hold
    NotStorable,  // a text holds characters that Windows-1252 lacks
    Unwritable,   // the file cannot be created or written
};

struct ListFileResult {
    ListFileError error = ListFileError::None;
    QString message;       // for the user; names the file without its folder
    bool replaced = false; // a load replaced the rows (false for an empty file)

    bool ok() const { return error == ListFileError::None; }
};

inline constexpr char ListFileHeader[] = "KVX:QORB";
inline constexpr char OldListFileHeader[] = "KVX:QOR";
inline constexpr int ListFileMaxCount = 65535; // rows, sub-items and text bytes alike

// The file's bytes. Nothing is produced when a count or a length does not fit or a
// text cannot be stored.
ListFileResult ListViewToBytes(const ListViewData &list, bool scrambled, QByteArray &bytes);
// Replaces the rows of list by those of bytes, only when all of them could be read.
// Empty bytes leave the list as it is.
ListFileResult ListViewFromBytes(const QByteArray &bytes, bool scrambled, ListViewData &list);

// Writes all rows of list into fileName through a temporary file in the same folder,
// which replaces the old file only when it is complete.
ListFileResult SaveListView(const ListViewData &list, const QString &fileName, bool scrambled);
// Replaces the rows of list by the rows of fileName. A missing file is looked for three
// more times, 20 ms apart (it may be being written). On any error, and for an empty
// file, the list stays as it was.
ListFileResult LoadListView(ListViewData &list, const QString &fileName, bool scrambled);

// All rows as text: per row the caption and a TAB, then for each further column its
// sub-item (empty when missing) and a TAB, then CR LF.
QString ListViewAsText(const ListViewData &list);

// With at least two rows and exactly one of them selected, that row changes places with
// the one above (below); false when nothing moved.
bool MoveSelectedItemUp(ListViewData &list);
bool MoveSelectedItemDown(ListViewData &list);
// Rows a and b exchange their contents; the selection follows the contents.
void SwapListItems(ListViewData &list, int a, int b);

// For one-line values: TAB becomes "\t" and a line break (CR LF, LF or CR) "\n".
// Backslashes are not escaped, so a literal "\t" comes back as a TAB.
QString EscapeLineBreaks(const QString &s);
// "\t" becomes TAB and "\n" CR LF.
QString UnescapeLineBreaks(const QString &s);
