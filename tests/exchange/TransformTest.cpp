// The activity-name transformation list and its file.

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "exchange/Transform.h"
#include "foundation/IniFile.h"
#include "tests/common/CollectedMessages.h"
#include "tests/common/TestFiles.h"

namespace
{

// Saving three rows over a file of five leaves the keys of the last two in place. Loading must
// stop at the saved count, so that these leftovers don't return as rows.
TEST(Transform, ASaveOverALongerListKeepsItsKeysButReadsOnlyCount)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Transform.tra"));
    TransformList list;
    for (int i = 0; i < 5; ++i)
        list.rows.append({QStringLiteral("Projekte¯Kunde %1").arg(i), i % 2 == 0,
                          QStringLiteral("K%1").arg(i), TransformRow::New});
    ASSERT_TRUE(list.Save(path));
    // A successful save turns the mark of each row from New to Saved.
    for (const TransformRow &r : list.rows)
        EXPECT_EQ(r.image, TransformRow::Saved);
    list.rows.resize(3);
    ASSERT_TRUE(list.Save(path));
    TMemIniFile ini(path);
    // Keys are numbered from 0, so this one belongs to the fifth row, which the shortened list no
    // longer has.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Transform"), QStringLiteral("4_Ersatz"), QString()),
              QStringLiteral("K4"));
    // Row 1 is odd, so its flag was false, which the file holds as "0".
    EXPECT_EQ(ini.ReadString(QStringLiteral("Transform"), QStringLiteral("1_Checked"), QString()),
              QStringLiteral("0"));

    TransformList back;
    back.Load(path);
    EXPECT_EQ(back.rows, list.rows);
    EXPECT_EQ(back.rows[0].activity, QStringLiteral("Projekte¯Kunde 0"));
    // The mask leaves just the read rights of group and others, and both must be off.
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

TEST(Transform, AMissingFileIsAnEmptyListAndAnUnreadableOneIsNeverReplaced)
{
    QTemporaryDir dir;
    TransformList list;
    list.Load(dir.filePath(QStringLiteral("none.tra")));
    EXPECT_TRUE(list.rows.isEmpty());
    // A path that is a folder cannot be read nor replaced.
    const QString folder = dir.filePath(QStringLiteral("folder.tra"));
    QDir().mkpath(folder);
    list.rows.append({QStringLiteral("A"), true, QStringLiteral("B")});
    list.rows[0].image = TransformRow::Changed;
    CollectedMessages messages;
    // A failed save returns false, shows one message and leaves the row marked Changed, so the
    // edit still counts as unsaved.
    EXPECT_FALSE(list.Save(folder));
    EXPECT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(list.rows[0].image, TransformRow::Changed);
}

TEST(Transform, LookupAndTakeOver)
{
    TransformList list;
    list.rows = {{QStringLiteral("Projekt A"), true, QStringLiteral("PA")},
                 {QStringLiteral("Pause"), false, QStringLiteral("Pause")},
                 {QStringLiteral("Projekt A"), false, QStringLiteral("second")}};
    // The name stands in rows 0 and 2; the first match wins, so "second" is not returned.
    EXPECT_EQ(list.Find(QStringLiteral("Projekt A")).name, QStringLiteral("PA"));
    EXPECT_TRUE(list.Find(QStringLiteral("Projekt A")).exported);
    EXPECT_FALSE(list.Find(QStringLiteral("Pause")).exported);
    EXPECT_EQ(list.Find(QStringLiteral("projekt a")).name, QStringLiteral("projekt a")); // case counts
    // A name without a row counts as exported, under its own name.
    EXPECT_TRUE(list.Find(QStringLiteral("Unbekannt")).exported);

    const QStringList candidates{QStringLiteral("Pause"), QStringLiteral("Projekte"),
                                 QStringLiteral("Projekte¯Kunde")};
    // "Pause" already has a row and is passed over. The other two are appended after rows 0 to 2,
    // and the result lists their new indexes, 3 and 4.
    EXPECT_EQ(list.TakeOver(candidates), (QList<int>{3, 4}));
    EXPECT_EQ(list.rows[4], (TransformRow{QStringLiteral("Projekte¯Kunde"), true,
                                          QStringLiteral("Projekte¯Kunde"), TransformRow::TakenOver}));
    EXPECT_TRUE(list.TakeOver(candidates).isEmpty());
    // The list now has five rows, so the only new name gets index 5.
    EXPECT_EQ(list.TakeOver(candidates + QStringList{QStringLiteral("Neu")}), QList<int>{5});
}

} // namespace
