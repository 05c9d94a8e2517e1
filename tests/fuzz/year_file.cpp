// A year file from any bytes: the kinds and holiday names read from it write out, read
// back as the same kinds and write again as the same bytes.

#include <QFile>

#include "FuzzSupport.h"
#include "foundation/FormatSettings.h"
#include "foundation/MessageSink.h"
#include "foundation/Var_und_Const.h"
#include "protocol/JahresGrid.h"

namespace
{

void setUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    LanguageOffset = LanguageGerman;
    LoadNameTables();
    FormatSettings = TFormatSettings{};
    TodayYear = 2025;
    TodayMonth = 4;
    TodayDay = 20;
    SkipDataSave = false;
    UserDir = fuzz::scratchDir();
    SetMessageSink([](MessageKind, const QString &) {});
}

QByteArray get(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::init();
    setUp();
    const QString path = YearFilePath(2024);
    QDir().mkpath(QFileInfo(path).path());
    {
        QFile f(path);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    DayKindYear only{};
    LoadYearKinds(2024, only);

    YearGrid grid;
    DayKindYear kinds{};
    BuildYearGrid(grid, kinds, 2024, AllKindsShown(), true, false);
    FUZZ_CHECK(WriteYearFile(grid, 2024, kinds));
    const QByteArray written = get(path);
    YearGrid back;
    DayKindYear backKinds{};
    BuildYearGrid(back, backKinds, 2024, AllKindsShown(), true, false);
    FUZZ_CHECK(backKinds == kinds);
    FUZZ_CHECK(WriteYearFile(back, 2024, backKinds));
    FUZZ_CHECK(get(path) == written);
    return 0;
}
