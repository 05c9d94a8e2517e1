/*
 * Works out what the clock's menus can offer: companion programs, the manual, web pages and a
 * support address, plus the arguments the companions are started with. A missing file or an
 * unacceptable setting gives an empty string or a shorter list, so callers test for emptiness. No
 * result is kept here; a later call looks again.
 */
#include "clock/ToolMenus.h"

#include <QFileInfo>
#include <QUrl>

#include "foundation/Locations.h"

namespace toolmenus
{

namespace
{
const QString Links = QStringLiteral("Links");

// The execute permission counts only for programs; a directory of the same name is rejected either
// way.
QString existing(const QString &path, bool program)
{
    const QFileInfo f(path);
    return f.isFile() && (!program || f.isExecutable()) ? path : QString();
}
} // namespace

ModeCaptions CaptionsByClosing(bool pastClosing)
{
    // The weekly item follows the day's closing state, as the day's items do.
    return pastClosing ? ModeCaptions{8350, 8351, 1066} : ModeCaptions{7941, 7943, 7945};
}

// exeDir must end with a separator, because the name is appended directly.
QString ClientProgram(const QString &exeDir)
{
    return existing(exeDir + QStringLiteral("tymclient"), true);
}

QString StopwatchProgram(const QString &exeDir)
{
    return existing(exeDir + QStringLiteral("tymwatch"), true);
}

QString ManualFile(const QString &exeDir)
{
    return existing(exeDir + QStringLiteral("handbuch_tymclock.pdf"), false);
}

QStringList ClientArguments(const QString &userDir, const QString &iniFile)
{
    return {QStringLiteral("/u=") + userDir, QStringLiteral("/i=") + iniFile};
}

QStringList StopwatchArguments(bool portable)
{
    return portable ? QStringList{QStringLiteral("-PortableApp")} : QStringList{};
}

bool IsWebAddress(const QString &address)
{
    // Strict parsing rejects malformed text instead of repairing it. QUrl lower-cases the scheme,
    // so one typed as HTTPS passes too.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

QList<DownloadPage> DownloadPages(const MainParameterFile &main)
{
    QList<DownloadPage> pages;
    for (int n = 1; n <= 4; ++n) {
        const QString caption =
            main.ReadString(Links, QStringLiteral("Page%1Caption").arg(n), QString()).trimmed();
        const QString address =
            main.ReadString(Links, QStringLiteral("Page%1Address").arg(n), QString()).trimmed();
        // A page keeps its settings number: with only pages 1 and 3 usable, the list holds the
        // numbers 1 and 3.
        if (!caption.isEmpty() && IsWebAddress(address))
            pages << DownloadPage{n, caption, address};
    }
    return pages;
}

QString SupportAddress(const MainParameterFile &main)
{
    const QString a = main.ReadString(Links, QStringLiteral("Support"), QString()).trimmed();
    // A mail address only: anything that would add to the mailto address is left out.
    static const QString forbidden = QStringLiteral("?&#%/\\:<> \t\"");
    for (const QChar c : a)
        if (forbidden.contains(c) || c.unicode() < 0x20)
            return QString();
    return a.count(u'@') == 1 ? a : QString();
}

} // namespace toolmenus
