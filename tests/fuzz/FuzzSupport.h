#pragma once
// What the fuzz targets share: the program state a parser needs, a way to cut one input
// into several texts, and the check that turns a broken promise into a finding.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "foundation/Codec1252.h"
#include "foundation/FormatSettings.h"
#include "foundation/MessageSink.h"
#include "foundation/ProgramState.h"

// A broken promise is a crash, so libFuzzer keeps the input that showed it.
#define FUZZ_CHECK(cond)                                                                                     \
    do {                                                                                                     \
        if (!(cond)) {                                                                                       \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond);                    \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)

namespace fuzz
{

// One application object per process, made on first use (text table, locale, files).
inline void init()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = new QCoreApplication(argc, argv);
    (void)app;
}

// A private folder for parsers that read from a file, removed at exit; in memory where
// the system offers it, since every write is forced to the disk.
inline QString scratchDir()
{
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/tym-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/tym-fuzz-XXXXXX"));
    return dir.path() + u'/';
}

// For parsers of the files in the user data folder: German names and formats, the
// scratch folder as the data folder, 20.04.2025 as today (2024 is a past year whose files
// hold everything), nothing shown. Once per process.
inline void dataFolder()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    LanguageOffset = LanguageGerman;
    LoadNameTables();
    FormatSettings = TFormatSettings{};
    DateFormat = QStringLiteral("DD.MM.YYYY");
    TodayYear = 2025;
    TodayMonth = 4;
    TodayDay = 20;
    SkipDataSave = false;
    UserDir = scratchDir();
    SetMessageSink([](MessageKind, const QString &) {});
}

// A whole file, written as the parser will find it, and read back.
inline void putFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(f.write(bytes) == bytes.size());
}

inline QByteArray getFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The input as it arrives.
inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The input cut at NUL bytes into at most n texts (Windows-1252), the last one taking
// the rest; missing parts are empty.
inline QList<QString> parts(const uint8_t *data, size_t size, int n)
{
    QList<QString> out;
    QByteArray all = bytes(data, size);
    for (int i = 0; i < n; ++i) {
        const qsizetype cut = i + 1 < n ? all.indexOf('\0') : -1;
        out << cp1252::decode(cut < 0 ? all : all.left(cut));
        all = cut < 0 ? QByteArray() : all.mid(cut + 1);
    }
    return out;
}

// A field as a writer that keeps one record a line leaves it: no CR or LF, a TAB as a blank.
inline QString asWrittenField(QString s)
{
    s.remove(u'\r').remove(u'\n');
    return s.replace(u'\t', u' ');
}

} // namespace fuzz
