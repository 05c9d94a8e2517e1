/*
 * Collects the messages of the program's end and carries them over to the next start in a small
 * text file. HoldMessagesUntilExit puts a HeldMessages in place of the message sink;
 * KeepHeldForNextStart moves its texts into the file, and TakeKeptFromLastEnd reads and removes
 * them later. The one object behind heldUntilExit is shared by these functions, and a null pointer
 * there means that nothing is being held.
 */
#include "foundation/EndNotices.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "foundation/FolderFile.h"
#include "foundation/SafeFile.h"
#include "foundation/TestRecord.h"

namespace
{
// A kept text ends with this line; the texts themselves hold none.
const QByteArray EndOfText = QByteArrayLiteral("\n\f\n");
constexpr qint64 MaxNoticeBytes = 1024 * 1024;

QString inDataFolder(const QString &userDir)
{
    return QDir(userDir).filePath(QStringLiteral("EndNotSaved.txt"));
}

// The same for the user's own folder, one file per data folder.
QString inOwnFolder(const QString &userDir)
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return {};
    // The cleaned absolute path is hashed, so "/data/x/../y" and "/data/y" lead to the same file,
    // and the name holds no slashes.
    const QByteArray id = QCryptographicHash::hash(QDir::cleanPath(QDir(userDir).absolutePath()).toUtf8(),
                                                   QCryptographicHash::Sha1)
                              .toHex()
                              .left(16);
    return base + QStringLiteral("/tymclock/EndNotSaved-") + QString::fromLatin1(id) + QStringLiteral(".txt");
}

// Splitting at the form feed alone is enough, as trimming takes off the line breaks around it:
// "A\n\f\nB\n\f\n" gives A and B.
QStringList textsOf(const QByteArray &bytes)
{
    QStringList out;
    for (const QByteArray &part : bytes.split('\f')) {
        const QString t = QString::fromUtf8(part).trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

// A form feed inside a text would split it in two on reading, so it is taken out of the copy t.
QByteArray bytesOf(const QStringList &texts)
{
    QByteArray out;
    for (QString t : texts)
        out += t.remove(u'\f').toUtf8() + EndOfText;
    return out;
}

QStringList readKept(const QString &path)
{
    QByteArray bytes;
    if (path.isEmpty() || ReadFolderFile(path, MaxNoticeBytes, bytes) != FolderFileRead::Read)
        return {};
    return textsOf(bytes);
}

bool keepIn(const QString &path, const QStringList &texts)
{
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // The file is written anew as a whole, with the older texts in front to keep the order.
    return WriteFileSafely(path, bytesOf(readKept(path) + texts));
}
} // namespace

HeldMessages::HeldMessages()
{
    // The sink holds this object's address, so the object must stay in place until the destructor
    // has put the previous sink back.
    m_previous = SetMessageSink([this](MessageKind, const QString &text) {
        m_texts << text;
        AppendTestRecord("TYM_TEST_EVENT_LOG", QStringLiteral("held at end"), text);
    });
}

HeldMessages::~HeldMessages()
{
    SetMessageSink(m_previous);
}

namespace
{
struct HeldUntilExit {
    QString userDir;
    HeldMessages held;
};
HeldUntilExit *heldUntilExit = nullptr;

// Runs when the application object is destroyed. After EndHoldingMessages the pointer is null and
// both steps do nothing, so a routine registered earlier, or twice, does no harm.
void keepHeldAtExit()
{
    KeepHeldForNextStart();
    delete std::exchange(heldUntilExit, nullptr);
}
} // namespace

void HoldMessagesUntilExit(const QString &userDir)
{
    if (heldUntilExit)
        return;
    heldUntilExit = new HeldUntilExit{userDir, {}};
    qAddPostRoutine(keepHeldAtExit);
}

void EndHoldingMessages()
{
    if (!heldUntilExit)
        return;
    // The texts must be written before the delete, which drops them and brings back the previous
    // sink.
    KeepHeldForNextStart();
    delete std::exchange(heldUntilExit, nullptr);
}

void KeepHeldForNextStart()
{
    // takeTexts empties the list, so a second call writes only what has come in since.
    if (heldUntilExit)
        KeepForNextStart(heldUntilExit->userDir, heldUntilExit->held.takeTexts());
}

bool KeepForNextStart(const QString &userDir, const QStringList &texts)
{
    if (texts.isEmpty() || userDir.isEmpty())
        return true;
    // The second place is tried only when the first fails, so a text is not kept twice.
    return keepIn(inDataFolder(userDir), texts) || keepIn(inOwnFolder(userDir), texts);
}

QStringList TakeKeptFromLastEnd(const QString &userDir)
{
    if (userDir.isEmpty())
        return {};
    QStringList out;
    for (const QString &path : {inOwnFolder(userDir), inDataFolder(userDir)}) {
        // A file that cannot be removed is not told now; its texts stay for a later start.
        const QStringList kept = readKept(path);
        // Told once: gone before it is shown.
        if (!kept.isEmpty() && QFile::remove(path))
            out += kept;
    }
    return out;
}
