/*
 * Checks how rows of a list are saved to and loaded from a small binary file, turned into text,
 * escaped and moved up or down. The file tests share a fixture that gives each one its own
 * temporary folder and sets the scramble key. They compare the saved bytes with a hand-written
 * sample, so a writer and a reader that are wrong in the same way still fail. Other cases feed
 * older, cut and altered files to the loader and expect the list in memory to stay as it was. The
 * last test sends the same sample through a QTreeWidget and expects identical bytes back.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "foundation/ListViewTools.h"
#include "foundation/ListViewTreeTools.h"
#include "foundation/MyMd5.h"
#include "foundation/ProgramState.h"
#include "tests/common/CollectedMessages.h"
#include "tests/common/TestFiles.h"

namespace
{

// Builds one row with the defaults of a plain entry: no sub-items, image index -1 and no tick. The
// selected flag is not set here, so tests that need a selection set it afterwards.
ListViewItem row(const QString &caption, const QStringList &subItems = {}, int image = -1,
                 bool checked = false)
{
    ListViewItem item;
    item.caption = caption;
    item.subItems = subItems;
    item.imageIndex = image;
    item.checked = checked;
    return item;
}

// Wraps rows in a list whose checkBoxes and columnCount keep their defaults, for cases where just
// the rows matter.
ListViewData listOf(const QList<ListViewItem> &items)
{
    ListViewData list;
    list.items = items;
    return list;
}

// Two rows: "Ära" with the sub-items "x" and "" (image 3, ticked), and an empty row.
ListViewData sampleList()
{
    ListViewData list;
    list.checkBoxes = true;
    list.columnCount = 3;
    list.items = {row(QStringLiteral("Ära"), {QStringLiteral("x"), QString()}, 3, true), row(QString())};
    return list;
}

// Numbers are stored with the low byte first, and texts carry a 2-byte length and no terminator.
// "Ära" takes 3 bytes because Ä is the single byte C4. The explicit size is needed because the
// data contains zero bytes, at the first of which a QByteArray built from a bare literal would
// end. The sum follows the lines above and gives 36; the damage test relies on these offsets, so a
// change here must be carried over there.
const QByteArray SampleBytes("KVX:QORB"
                             "\x02\x00"         // rows
                             "\x02\x00"         // row 1: sub-items
                             "\x03\x00\x00\x00" //        image index
                             "\x01"             //        ticked
                             "\x03\x00\xC4ra"   //        caption
                             "\x01\x00x"        //        sub-item 1
                             "\x00\x00"         //        sub-item 2 (empty)
                             "\x00\x00"         // row 2: sub-items
                             "\xFF\xFF\xFF\xFF" //        image index -1
                             "\x00"             //        not ticked
                             "\x00\x00",        //        caption (empty)
                             10 + 2 + 4 + 1 + 5 + 3 + 2 + 2 + 4 + 1 + 2);

// googletest builds a new fixture object for each test, so files written by one test are not seen
// by another, and the folder is removed together with the object.
class ListFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes googletest skip the test body, so no test runs without a
        // usable folder.
        ASSERT_TRUE(dir.isValid());
        ScrambleKey = 0x1234;
    }
    // The key lives outside the fixture and would outlast the test. It is put back here, also
    // after a test that changed it or stopped at a failed ASSERT.
    void TearDown() override { ScrambleKey = 0; }
    // Builds the name without creating anything, which lets tests ask for files that do not exist.
    // QLatin1String takes one byte per character, so names passed in must be plain ASCII.
    QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }

    QTemporaryDir dir;
};

} // namespace

TEST_F(ListFile, WritesTheLayoutByteForByteAndReadsItBack)
{
    const QString file = path("list.lst");
    ASSERT_TRUE(SaveListView(sampleList(), file, false).ok());
    EXPECT_EQ(readFile(file), SampleBytes);

    ListViewData back;
    // The loader takes over ticks only for a list with checkBoxes set. Without this line the first
    // row would come back unticked and the comparison with the sample would fail.
    back.checkBoxes = true;
    // The old row shows that loading replaces the contents; if rows were appended, three would be
    // found instead of two.
    back.items = {row(QStringLiteral("old"))};
    const ListFileResult r = LoadListView(back, file, false);
    EXPECT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_TRUE(r.replaced);
    EXPECT_EQ(back.items, sampleList().items);

    // A view without tick boxes ignores the tick byte.
    ListViewData plain;
    ASSERT_TRUE(LoadListView(plain, file, false).ok());
    ASSERT_EQ(plain.items.size(), 2);
    EXPECT_FALSE(plain.items[0].checked);
}

TEST_F(ListFile, EmptyListAndEmptyFile)
{
    const QString file = path("empty.lst");
    // An empty list still yields a valid file of 10 bytes, the 8-byte header and a row count of 0.
    // Loading that file clears the list, unlike the 0-byte file below, which counts as success
    // with replaced left false.
    ASSERT_TRUE(SaveListView(ListViewData(), file, false).ok());
    EXPECT_EQ(readFile(file), QByteArray("KVX:QORB\0\0", 10));
    ListViewData list = sampleList();
    ASSERT_TRUE(LoadListView(list, file, false).ok());
    EXPECT_TRUE(list.items.isEmpty());

    // A 0-byte file leaves the list as it was.
    const QString zero = path("zero.lst");
    writeFile(zero, {});
    list = sampleList();
    const ListFileResult r = LoadListView(list, zero, false);
    EXPECT_TRUE(r.ok());
    EXPECT_FALSE(r.replaced);
    EXPECT_EQ(list.items, sampleList().items);
}

TEST_F(ListFile, ScrambledCellsAreBase64OfTheScrambledText)
{
    ListViewData list;
    list.items = {row(QStringLiteral("Abc"))};
    QByteArray bytes;
    // Scrambling comes first and Base64 second, and the stored length is that of the Base64 text:
    // 3 characters become 4 bytes, hence 04 00. The image index, tick and counts stay in the
    // clear.
    ASSERT_TRUE(ListViewToBytes(list, true, bytes).ok());
    // "Abc" scrambled under 0x1234 is 53 D9 15, in Base64 "U9kV".
    EXPECT_EQ(bytes, QByteArray("KVX:QORB\x01\x00\x00\x00\xFF\xFF\xFF\xFF\x00\x04\x00U9kV", 23));

    list.checkBoxes = true;
    // Cells that are easily lost on the way: empty texts, a TAB and a line break, control
    // characters, and a euro sign, which Latin-1 does not contain.
    list.items = {row(QString(),
                      {QString(), QStringLiteral("C:/Schlüssel/€ key.bin"), QStringLiteral("a\tb\r\n")}, 0,
                      true),
                  row(QStringLiteral("\x01\x7F\xFF"), {}, 7)};
    const QString file = path("keys.lst");
    ASSERT_TRUE(SaveListView(list, file, true).ok());
    ListViewData back;
    back.checkBoxes = true;
    ASSERT_TRUE(LoadListView(back, file, true).ok());
    EXPECT_EQ(back.items, list.items);

    // Read with another key, the texts differ but the file still loads.
    ScrambleKey = 0x4321;
    // The Base64 layer can be decoded whatever the key is, so a wrong key shows up as different
    // text and not as an error.
    ASSERT_TRUE(LoadListView(back, file, true).ok());
    EXPECT_NE(back.items[0].subItems[1], list.items[0].subItems[1]);
}

TEST_F(ListFile, ReadsTheOlderFormatWithoutTicks)
{
    const QString file = path("old.lst");
    // The older layout has a 7-byte header and no tick byte after the image index; the rest keeps
    // its order. The texts are separate literals because a, b, c, d and e are hex digits, and
    // "\x00abc" would be read as one long escape.
    writeFile(file, QByteArray("KVX:QOR"
                               "\x01\x00"
                               "\x01\x00\x02\x00\x00\x00"
                               "\x03\x00"
                               "abc"
                               "\x02\x00"
                               "de",
                               7 + 2 + 6 + 5 + 4));
    ListViewData list;
    list.checkBoxes = true;
    ASSERT_TRUE(LoadListView(list, file, false).ok());
    EXPECT_EQ(list.items, QList<ListViewItem>{row(QStringLiteral("abc"), {QStringLiteral("de")}, 2, false)});

    // 66 rows: the count's first byte is "B", so the file starts like a new one.
    QByteArray old66("KVX:QOR\x42\x00", 9);
    // Each row takes 9 bytes: no sub-items, image index 5, a caption length of 1 and one digit.
    // The last row has i = 65, so its caption is "5". Read as the newer layout, the file would
    // announce 0 rows with all this data left over, so the header alone cannot settle the format.
    for (int i = 0; i < 66; ++i)
        old66 += QByteArray("\x00\x00\x05\x00\x00\x00\x01\x00", 8) + char('0' + i % 10);
    writeFile(file, old66);
    ASSERT_TRUE(LoadListView(list, file, false).ok());
    ASSERT_EQ(list.items.size(), 66);
    EXPECT_EQ(list.items[65], row(QStringLiteral("5"), {}, 5, false));
}

TEST_F(ListFile, DamagedOrForeignFilesLeaveListAndFileAsTheyWere)
{
    QByteArray absurd = SampleBytes;
    absurd[22] = '\xFF'; // the length of row 1's sub-item 1 becomes 65535
    absurd[23] = '\xFF';
    // The cell still has its announced 4 bytes, but "*" is not a Base64 character, so the fault
    // appears only in decoding. The case is therefore loaded as scrambled; otherwise "U9k*" would
    // be an ordinary caption.
    QByteArray badBase64("KVX:QORB\x01\x00\x00\x00\xFF\xFF\xFF\xFF\x00\x04\x00U9k*", 23);

    struct Case {
        const char *what;
        QByteArray bytes;
        ListFileError error;
        bool scrambled = false;
    };
    std::vector<Case> cases = {
        {"wrong header", QByteArray("KVX:QOBR") + SampleBytes.mid(8), ListFileError::NotAListFile},
        {"foreign file", QByteArray("PK\x03\x04 zip file data"), ListFileError::NotAListFile},
        {"shorter than a header", QByteArray("KVX:Q"), ListFileError::NotAListFile},
        {"absurd length", absurd, ListFileError::Damaged},
        {"absurd row count", QByteArray("KVX:QORB\xFF\xFF", 10), ListFileError::Damaged},
        {"cell not Base64", badBase64, ListFileError::Damaged, true},
    };
    // Tries each length from the bare 8-byte header up to 35, one byte short of the whole. Short
    // pieces must not pass as the older format either: "B" followed by 02 would there be a count
    // of 0x0242, or 578 rows, with no data behind it.
    for (int cut = 8; cut < SampleBytes.size(); ++cut)
        cases.push_back({"cut short", SampleBytes.left(cut), ListFileError::Damaged});

    const QString file = path("damaged.lst");
    for (const Case &c : cases) {
        writeFile(file, c.bytes);
        // A fresh list for each case, so that a change made by one damaged file cannot hide or
        // cause a failure in the next.
        ListViewData list = sampleList();
        const ListFileResult r = LoadListView(list, file, c.scrambled);
        EXPECT_EQ(r.error, c.error) << c.what << " " << c.bytes.size();
        EXPECT_FALSE(r.replaced);
        EXPECT_TRUE(r.message.contains(QStringLiteral("\"damaged.lst\""))) << r.message.toStdString();
        EXPECT_EQ(list.items, sampleList().items) << c.what;
        EXPECT_EQ(readFile(file), c.bytes) << c.what;
    }

    writeFile(file, QByteArray("KVX:QOBR") + SampleBytes.mid(8));
    ListViewData list;
    EXPECT_EQ(LoadListView(list, file, false).message,
              QStringLiteral("\"damaged.lst\" is not a ListView file!"));
}

TEST_F(ListFile, MissingFileIsReported)
{
    ListViewData list = sampleList();
    const ListFileResult r = LoadListView(list, path("nothere.lst"), false);
    EXPECT_EQ(r.error, ListFileError::Missing);
    EXPECT_EQ(r.message, QStringLiteral("File \"nothere.lst\" does not exist!"));
    EXPECT_EQ(list.items, sampleList().items);
    // A folder under the list's name is no list, and the user is told so.
    CollectedMessages messages;
    // The collector is created after the load of the missing file, so the single message counted
    // below comes from this call.
    EXPECT_EQ(LoadListView(list, dir.path(), false).error, ListFileError::Unreadable);
    EXPECT_EQ(messages.shown.size(), 1);
}

TEST_F(ListFile, RefusesWhatTheFormatCannotHoldAndKeepsTheOldFile)
{
    const QString file = path("list.lst");
    // Puts a good file in place first. Each refused save below must leave these bytes untouched,
    // so a list that does not fit has to be rejected before the old file is replaced.
    ASSERT_TRUE(SaveListView(sampleList(), file, false).ok());

    ListViewData tooManyRows;
    // Counts and text lengths are 2 bytes wide and end at 65535, so 65536 is the first value that
    // does not fit.
    tooManyRows.items.resize(65536);
    ListViewData tooManyColumns;
    tooManyColumns.items = {row(QStringLiteral("a"), QStringList(65536, QString()))};
    const ListViewData longText = listOf({row(QString(65536, QLatin1Char('x')))});
    // Base64 makes 4 bytes of every 3: 49150 bytes become 65536.
    const ListViewData longScrambled = listOf({row(QStringLiteral("a"), {QString(49150, QLatin1Char('x'))})});
    // The first row can be stored and the second cannot, so a save that wrote rows as it went
    // would have begun before meeting the problem.
    const ListViewData foreign = listOf({row(QStringLiteral("ok")), row(QStringLiteral("日本"))});
    const struct {
        const char *what;
        const ListViewData &list;
        bool scrambled;
        ListFileError error;
    } cases[] = {
        {"rows", tooManyRows, false, ListFileError::DoesNotFit},
        {"columns", tooManyColumns, false, ListFileError::DoesNotFit},
        {"text", longText, false, ListFileError::DoesNotFit},
        {"scrambled text", longScrambled, true, ListFileError::DoesNotFit},
        {"characters", foreign, false, ListFileError::NotStorable},
    };
    for (const auto &c : cases) {
        const ListFileResult r = SaveListView(c.list, file, c.scrambled);
        EXPECT_EQ(r.error, c.error) << c.what;
        EXPECT_TRUE(r.message.contains(QStringLiteral("\"list.lst\""))) << r.message.toStdString();
        EXPECT_EQ(readFile(file), SampleBytes) << c.what;
    }
    // A refused save must not leave a partial or temporary file beside the old one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("list.lst")});

    // Right at the limits the lists are stored.
    const ListViewData longest = listOf({row(QString(65535, QLatin1Char('x')))});
    EXPECT_TRUE(SaveListView(longest, file, false).ok());
    // 10 bytes are the header and row count; the other 9 are the row's sub-item count (2), image
    // index (4), tick (1) and caption length (2).
    EXPECT_EQ(readFile(file).size(), 10 + 9 + 65535);
    // 49149 is 3 times 16383 and becomes 65532 Base64 bytes, which fits. One character more starts
    // another group of 4 and gives 65536.
    const ListViewData longestScrambled = listOf({row(QString(49149, QLatin1Char('x')))});
    EXPECT_TRUE(SaveListView(longestScrambled, file, true).ok());
    ListViewData back;
    ASSERT_TRUE(LoadListView(back, file, true).ok());
    EXPECT_EQ(back.items, longestScrambled.items);
}

TEST_F(ListFile, UnwritableFolderIsReported)
{
    // Saving does not create missing folders; the error names just the file, without its path.
    const ListFileResult r = SaveListView(sampleList(), path("no/such/folder/list.lst"), false);
    EXPECT_EQ(r.error, ListFileError::Unwritable);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("\"list.lst\" cannot be written")))
        << r.message.toStdString();
}

TEST(ListViewRoutines, TextOfAllRowsFollowsTheColumns)
{
    ListViewData list;
    list.columnCount = 3;
    list.items = {
        row(QStringLiteral("a"), {QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("hidden")}),
        row(QStringLiteral("d"), {QStringLiteral("e")}), row(QString())};
    // Each cell is followed by a TAB, the last one too, and each row ends in CR LF. Rows are
    // brought to exactly columnCount cells: "hidden" is the fourth and is dropped, while "d" with
    // one sub-item gets an empty third cell.
    EXPECT_EQ(ListViewAsText(list), QStringLiteral("a\tb\tc\t\r\nd\te\t\t\r\n\t\t\t\r\n"));
    list.columnCount = 1;
    EXPECT_EQ(ListViewAsText(list), QStringLiteral("a\t\r\nd\t\r\n\t\r\n"));
}

TEST(ListViewRoutines, MovingTheSelectedRow)
{
    // Gives each row a different image index and ticks B alone, so a move that left part of a row
    // behind would be noticed. The argument lists the indexes of the rows to select.
    auto make = [](const std::vector<int> &selected) {
        ListViewData list;
        for (const char *c : {"A", "B", "C"})
            list.items.append(
                row(QLatin1String(c), {QLatin1String(c) + QLatin1Char('1')}, c[0] - 'A', c[0] == 'B'));
        for (int i : selected)
            list.items[i].selected = true;
        return list;
    };
    // Puts order and selection into one string, with a star after a selected row: "B*AC" means B
    // is first and selected.
    auto captions = [](const ListViewData &list) {
        QString s;
        for (const ListViewItem &i : list.items)
            s += i.caption + (i.selected ? QStringLiteral("*") : QString());
        return s;
    };

    ListViewData list = make({1});
    EXPECT_TRUE(MoveSelectedItemUp(list));
    EXPECT_EQ(captions(list), QStringLiteral("B*AC"));
    // All contents move with the row.
    ListViewItem movedB = row(QStringLiteral("B"), {QStringLiteral("B1")}, 1, true);
    movedB.selected = true;
    EXPECT_EQ(list.items[0], movedB);
    EXPECT_FALSE(MoveSelectedItemUp(list));
    EXPECT_EQ(captions(list), QStringLiteral("B*AC"));
    EXPECT_TRUE(MoveSelectedItemDown(list));
    EXPECT_TRUE(MoveSelectedItemDown(list));
    EXPECT_EQ(captions(list), QStringLiteral("ACB*"));
    EXPECT_FALSE(MoveSelectedItemDown(list));

    // With no selection or with two selected rows there is no single row to move, so both calls
    // return false and change nothing.
    for (const std::vector<int> &selected : {std::vector<int>{}, std::vector<int>{0, 2}}) {
        ListViewData l = make(selected);
        const QString before = captions(l);
        EXPECT_FALSE(MoveSelectedItemUp(l));
        EXPECT_FALSE(MoveSelectedItemDown(l));
        EXPECT_EQ(captions(l), before);
    }
    ListViewData single;
    single.items = {row(QStringLiteral("only"))};
    single.items[0].selected = true;
    EXPECT_FALSE(MoveSelectedItemUp(single));
    EXPECT_FALSE(MoveSelectedItemDown(single));

    list = make({});
    // An index outside the list, too high or negative, makes the swap do nothing.
    SwapListItems(list, 0, 5);
    SwapListItems(list, -1, 0);
    EXPECT_EQ(captions(list), QStringLiteral("ABC"));
}

TEST(ListViewRoutines, EscapingLineBreaks)
{
    // The round trip is not exact, which is why text and back are separate fields. CR LF, a lone
    // LF and a lone CR all become the two characters "\n", and that comes back as CR LF. A CR LF
    // pair counts as one break, so two pairs give two escapes and not four.
    const struct {
        QString text, escaped, back;
    } cases[] = {
        {QStringLiteral("a\tb\r\nc"), QStringLiteral("a\\tb\\nc"), QStringLiteral("a\tb\r\nc")},
        // Lines of Linux widgets end in LF alone; they must not break a one-line value either.
        {QStringLiteral("a\nb\rc"), QStringLiteral("a\\nb\\nc"), QStringLiteral("a\r\nb\r\nc")},
        {QStringLiteral("\r\n\r\n"), QStringLiteral("\\n\\n"), QStringLiteral("\r\n\r\n")},
        // Backslashes are not escaped: a literal "\t" comes back as TAB.
        {QStringLiteral("C:\\temp\\new"), QStringLiteral("C:\\temp\\new"), QStringLiteral("C:\temp\r\new")},
        {QString(), QString(), QString()},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(EscapeLineBreaks(c.text), c.escaped);
        EXPECT_EQ(UnescapeLineBreaks(c.escaped), c.back);
    }
}

TEST_F(ListFile, TreeWidgetAsListView)
{
    // Widgets and pixmaps need a QApplication, which must exist before this test runs.
    QTreeWidget view;
    view.setColumnCount(3);
    view.setSelectionMode(QAbstractItemView::SingleSelection);
    SetListViewCheckBoxes(view, true);
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    // The position in this list is the image index. The sample's first row uses 3, so the one real
    // picture is fourth and the icon check below fails if the index is off.
    SetListViewSmallImages(view, {QIcon(), QIcon(), QIcon(), QIcon(pixmap)});

    const QString file = path("tree.lst");
    ASSERT_TRUE(SaveListView(sampleList(), file, false).ok());
    ASSERT_TRUE(LoadListView(view, file, false, false).ok());
    ASSERT_EQ(view.topLevelItemCount(), 2);
    QTreeWidgetItem *first = view.topLevelItem(0);
    EXPECT_EQ(first->text(0), QStringLiteral("Ära"));
    EXPECT_EQ(first->checkState(0), Qt::Checked);
    EXPECT_FALSE(first->icon(0).isNull());
    EXPECT_EQ(view.topLevelItem(1)->checkState(0), Qt::Unchecked);

    // Back out unchanged, the empty trailing sub-item included.
    const QString again = path("again.lst");
    ASSERT_TRUE(SaveListView(view, again, false).ok());
    // Equal bytes mean the view kept more than it shows: image indexes 3 and -1, and the number of
    // sub-items in each row. The second row must be saved with 0 sub-items although the view has 3
    // columns.
    EXPECT_EQ(readFile(again), SampleBytes);

    // The selection follows the moved row.
    view.topLevelItem(1)->setSelected(true);
    EXPECT_TRUE(MoveSelectedItemUp(view));
    EXPECT_EQ(view.topLevelItem(1)->text(0), QStringLiteral("Ära"));
    EXPECT_TRUE(view.topLevelItem(0)->isSelected());
    EXPECT_FALSE(view.topLevelItem(1)->isSelected());
    // The selected row is now at the top, so a second move has nowhere to go and returns false.
    EXPECT_FALSE(MoveSelectedItemUp(view));

    // A missing or empty file leaves the rows (no message without showErrors).
    EXPECT_EQ(LoadListView(view, path("missing.lst"), false, false).error, ListFileError::Missing);
    writeFile(path("zero.lst"), {});
    EXPECT_TRUE(LoadListView(view, path("zero.lst"), false, false).ok());
    EXPECT_EQ(view.topLevelItemCount(), 2);
}
