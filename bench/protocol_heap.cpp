// The heap a protocol window holds before its first show: what a returning user's clock pays
// for the window it makes at the start, whether or not the user ever opens it. Prints the bytes
// in use (glibc's count) that making the window added, and those its first show added on top.
// Run it from an optimised build without sanitizers (their allocator keeps its own books):
//   build-bench/bench/tym_protocol_heap
#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <malloc.h>

#include "foundation/ProgramState.h"
#include "foundation/Texts.h"
#include "protocol/MonthStore.h"
#include "protocol/ProtocolWindow.h"

namespace
{
size_t inUse()
{
    malloc_trim(0);
    return mallinfo2().uordblks;
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir dir;
    UserDir = dir.path() + u'/';
    LanguageOffset = LanguageGerman;
    LoadNameTables();
    TodayYear = 2024;
    TodayMonth = 4;
    TodayDay = 10;
    MonthStore store;
    store.Load();
    // A first window pays once for what Qt sets up for any window (styles, fonts): not the
    // protocol window's.
    {
        ProtocolWindow warm(store);
        warm.show();
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    const size_t before = inUse();
    auto *w = new ProtocolWindow(store);
    QCoreApplication::processEvents();
    const size_t made = inUse();
    w->show();
    QCoreApplication::processEvents();
    const size_t shown = inUse();
    std::printf("protocol window before its first show: %zu bytes\n", made - before);
    std::printf("its first show added: %zu bytes\n", shown - made);
    delete w;
    return 0;
}
