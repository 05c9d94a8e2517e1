// The activity log's file: a save appends the rows added at its end, or replaces the file.

#include "activities/ActivityLog.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/Codec1252.h"
#include "foundation/FileCopy.h"
#include "foundation/Format.h"
#include "foundation/MessageSink.h"
#include "foundation/ProgramState.h"
#include "foundation/SafeFile.h"
#include "foundation/Texts.h"

QStringList TLogRows::at(qsizetype r, QHash<QByteArray, QString> &Known) const
{
    const Row &row = m_rows.at(r);
    if (row.offset < 0)
        return row.cells;
    return spanCells(row, [this, &Known](QByteArrayView bytes) {
        const QByteArray field = QByteArray::fromRawData(bytes.data(), bytes.size());
        auto it = Known.constFind(field);
        if (it == Known.cend()) {
            it = Known.insert(QByteArray(field.constData(), field.size()), cp1252::decode(field));
            ++m_decoded;
        }
        return *it;
    });
}

bool TLogRows::sameRows(const TLogRows &Other) const
{
    if (m_rows.size() != Other.m_rows.size() || m_spanWidth != Other.m_spanWidth ||
        m_spanFields != Other.m_spanFields || m_text.size() != Other.m_text.size())
        return false;
    if (m_text.constData() != Other.m_text.constData() && m_text != Other.m_text)
        return false;
    if (m_rows.constData() == Other.m_rows.constData())
        return true;
    for (qsizetype r = 0; r < m_rows.size(); ++r) {
        const Row &a = m_rows.at(r), &b = Other.m_rows.at(r);
        if (a.offset != b.offset || a.length != b.length || (a.offset < 0 && a.cells != b.cells))
            return false;
    }
    return true;
}

bool TActivityLog::SaveRecords()
{
    if (FileName.isEmpty())
        return false;
    if (m_holdSaves) {
        m_saveHeld = true;
        return true;
    }
    // Tried once: a failure leaves the records marked as changed, not noted again.
    m_saveHeld = false;
    const QString path = QFileInfo(FileName).absoluteFilePath();
    QString folder = QFileInfo(path).absolutePath();
    EnsureDirectory(folder, false);
    if (!SkipDataSave) {
        // Neither the log nor its side file could be read: nothing of them is replaced.
        if (m_readFailed || (!appendNewRows(path) && !replaceFile(path))) {
            ShowMessage(MessageKind::Error, Format(text(107), {path}));
            setChanged(true);
            return false;
        }
    }
    m_followed.unsaved = 0;
    setChanged(false);
    return true;
}

QByteArray TActivityLog::wholeLines(const QByteArray &Bytes)
{
    // Only the CR LF's LF missing: the line itself is whole.
    if (Bytes.isEmpty() || Bytes.endsWith('\n') || Bytes.endsWith('\r'))
        return Bytes;
    return Bytes.first(Bytes.lastIndexOf('\n') + 1);
}

void TActivityLog::keepCutLine(const QString &Path, const QByteArray &Bytes)
{
    const QByteArray whole = wholeLines(Bytes);
    if (whole.size() == Bytes.size())
        return;
    const QString aside =
        QFileInfo(Path).absoluteFilePath() + QStringLiteral(".cut-") +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    if (WriteFileSafely(aside, Bytes.mid(whole.size())))
        ShowMessage(MessageKind::Warning, Format(text(9560), {Path, aside}));
    else
        ShowMessage(MessageKind::Warning, Format(text(9561), {Path}));
}

bool TActivityLog::statFile(int Fd, FileIdentity &Out)
{
    struct stat st;
    if (Fd < 0 || ::fstat(Fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    Out.known = true;
    Out.device = st.st_dev;
    Out.inode = st.st_ino;
    Out.size = st.st_size;
    Out.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    Out.ownerOnly = (st.st_mode & 0077) == 0;
    return true;
}

FolderFileRead TActivityLog::readLogFile(const QString &Path, QByteArray &Bytes, FileIdentity &Identity,
                                         QString *Why)
{
    // Years of records take a few dozen megabytes; a file far beyond is no log of this
    // program, and is not taken into memory.
    constexpr qint64 MaxLogBytes = 128 * 1024 * 1024;
    Identity = FileIdentity();
    return ReadFolderFile(Path, MaxLogBytes, Bytes, Why, [&Identity](int fd) { statFile(fd, Identity); });
}

void TActivityLog::noteFile(const QString &Path, int Fd, const QByteArray &Bytes)
{
    FileIdentity file;
    statFile(Fd, file);
    noteFile(Path, file, Bytes);
}

void TActivityLog::noteFile(const QString &Path, const FileIdentity &File, const QByteArray &Bytes)
{
    FileIdentity file = File;
    m_onDisk = FileIdentity();
    // The rows must hold the file's bytes: not when a last line was cut off, nor when they
    // were not read from them.
    if (!file.known || file.size != Bytes.size() ||
        (Rows.text().constData() != Bytes.constData() && Rows.text() != Bytes))
        return;
    file.path = QFileInfo(Path).absoluteFilePath();
    file.textId = Rows.textId();
    m_onDisk = file;
}

bool TActivityLog::appendNewRows(const QString &Path)
{
    if (!m_onDisk.known || m_onDisk.path != Path || m_onDisk.textId != Rows.textId() ||
        m_onDisk.size != Rows.text().size())
        return false;
    const qsizetype from = Rows.rowsOfText();
    if (from < 0)
        return false;
    const QByteArray native = QFile::encodeName(Path);
    int fd;
    do {
        fd = ::open(native.constData(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    // Still the file as read or written: nobody replaced, grew or rewrote it since, and it
    // is the owner's alone (a replacing save makes it so).
    FileIdentity now;
    const bool same = statFile(fd, now) && now.ownerOnly && now.device == m_onDisk.device &&
                      now.inode == m_onDisk.inode && now.size == m_onDisk.size &&
                      now.modifiedNs == m_onDisk.modifiedNs;
    const QByteArray tail = same ? Rows.encode(from) : QByteArray();
    if (!same || tail.isEmpty()) {
        ::close(fd);
        return same; // nothing new: the file holds every row already
    }
    const auto step = [&Path](SafeFileStep s) {
        if (SafeFileStepHook)
            SafeFileStepHook(s, Path);
    };
    step(SafeFileStep::Opened);
    bool ok = true;
    for (qsizetype done = 0; ok && done < tail.size();) {
        const ssize_t n = ::write(fd, tail.constData() + done, size_t(tail.size() - done));
        if (n > 0)
            done += n;
        else
            ok = n < 0 && errno == EINTR;
    }
    if (ok) {
        step(SafeFileStep::Written);
        int r;
        do {
            r = ::fsync(fd);
        } while (r != 0 && errno == EINTR);
        ok = r == 0;
    }
    if (!ok) {
        // Back to the rows as read (a cut-off line would be dropped at the next start anyway);
        // the replacing save that follows writes every row.
        [[maybe_unused]] const int undone = ::ftruncate(fd, m_onDisk.size);
        ::close(fd);
        m_onDisk.known = false;
        return false;
    }
    step(SafeFileStep::Synced);
    Rows.adoptAppended(from, tail);
    noteFile(Path, fd, Rows.text());
    ::close(fd);
    return true;
}

bool TActivityLog::replaceFile(const QString &Path)
{
    m_onDisk = FileIdentity();
    const QByteArray bytes = ToBytes();
    SafeFile file(Path);
    FileIdentity written;
    if (!file.open() || !file.write(bytes))
        return false;
    const bool statted = statFile(file.handle(), written); // the file the rename puts in place
    if (!file.commit())
        return false;
    // The changed rows give their cells back: the text is held once, as written.
    if (Rows.adopt(bytes) && statted && written.size == bytes.size()) {
        written.known = true;
        written.path = Path;
        written.textId = Rows.textId();
        m_onDisk = written;
    }
    return true;
}
