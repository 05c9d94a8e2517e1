/*
 * Starts the desktop's handler for a path or URL, and asks whether a URL scheme has one. Callers
 * go through desktopOpener(), which gives the replacement set by setDesktopOpener or else the
 * built-in opener. The built-in one runs the xdg tools as processes and needs Qt's GUI thread only
 * when xdg-open is absent.
 */
#include "platform/DesktopOpen.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>
#include <atomic>

namespace platform
{

namespace
{

class SystemOpener : public DesktopOpener
{
public:
    bool open(const QString &target, const QString &dir) override
    {
        if (target.isEmpty())
            return false;
        // xdg-open gets the target as one argument, never through a shell. Targets are absolute
        // paths or URLs with a scheme, so none can be taken for an option.
        const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        // True means that xdg-open was started, not that it found a handler.
        if (!xdgOpen.isEmpty())
            return QProcess::startDetached(xdgOpen, {target}, dir);
        return openWithQt(target);
    }

    bool hasHandlerFor(const QString &scheme) override
    {
        const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
        if (xdgMime.isEmpty())
            return true;
        QProcess query;
        query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"),
                              QStringLiteral("x-scheme-handler/") + scheme});
        // Blocks the caller for up to three seconds; after a kill, the second wait lets the
        // process end before query is destroyed. No answer counts as a handler.
        if (!query.waitForFinished(3000)) {
            query.kill();
            query.waitForFinished(1000);
            return true;
        }
        return !query.readAllStandardOutput().trimmed().isEmpty();
    }

private:
    static bool openWithQt(const QString &target)
    {
        auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
        if (!app)
            return false;
        // A path such as "/tmp/a#b.txt" must go through fromLocalFile; parsed as a URL, it would
        // lose "#b.txt" to the fragment.
        const QUrl url = target.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(target) : QUrl(target);
        bool ok = false;
        // A blocking queued call to the own thread would deadlock, hence the direct call. From
        // another thread the caller waits, which keeps the captured ok and url alive.
        if (QThread::currentThread() == app->thread())
            ok = QDesktopServices::openUrl(url);
        else
            QMetaObject::invokeMethod(
                app, [&ok, &url] { ok = QDesktopServices::openUrl(url); }, Qt::BlockingQueuedConnection);
        return ok;
    }
};

SystemOpener systemOpener;
std::atomic<DesktopOpener *> current{nullptr};

} // namespace

DesktopOpener &desktopOpener()
{
    // Loaded once, so the null test and the dereference see the same pointer.
    DesktopOpener *opener = current.load();
    return opener ? *opener : systemOpener;
}

void setDesktopOpener(DesktopOpener *opener)
{
    current.store(opener);
}

} // namespace platform
