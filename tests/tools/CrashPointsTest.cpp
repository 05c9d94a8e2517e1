// The user lists, killed at each step of a save: the next start reads the old or the new
// list whole and saves again.

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/common/CrashPoints.h"
#include "tools/UserList.h"

namespace
{

QList<CrashPointWriter> writers(const QString &dir)
{
    QList<CrashPointWriter> out;
    // The password list goes through the same save; its key derivation is slow on purpose
    // and would only make each stopped child wait.
    for (TUserListKind kind : {TUserListKind::TextBlocks, TUserListKind::Clipboard}) {
        const QString file = dir + "/" + UserListFileName(kind);
        auto open = [kind, file] {
            TUserList list(UserListConfig(kind));
            list.FileName = file;
            return list;
        };
        out.append({kind == TUserListKind::Clipboard ? "clipboard list" : "text-block list", file,
                    [=](int v) {
                        TUserList list = open();
                        for (int i = 0; i < 5 * v; ++i)
                            list.AddEntryComplete(QString("Eintrag %1").arg(i),
                                                  QString("Version %1\r\nZeile %2").arg(v).arg(i), "D",
                                                  "geheim", 0, false);
                        return list.Save(45000.5);
                    },
                    [=] {
                        TUserList list = open();
                        if (list.Load() != TUserList::LoadResult::Loaded)
                            return QString();
                        QStringList rows;
                        for (const TUserListRow &r : std::as_const(list.Rows))
                            rows << r.Name + "=" + r.Content + "=" + r.Extra;
                        return rows.join("|");
                    }});
    }
    return out;
}

TEST(CrashPoints, UserListsLeaveOldOrNewWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    RunCrashPointTable("UserListCrashChild.DISABLED_SavesVersion2", writers, dir.path());
}

// Run by the test above in a process of its own.
TEST(UserListCrashChild, DISABLED_SavesVersion2)
{
    SaveVersion2AsCrashChild(writers);
}

} // namespace
