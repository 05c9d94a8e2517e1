/*
 * Reads the menu pictures from the program's resources once, when the holder is built, and hands
 * them out by position or name. One fixed list of names drives this: the constructor walks it,
 * keeps each icon at its name's position and notes that position for the lookup by name. A
 * window's menu items get their pictures through the same lookup, from their object names.
 */
#include "foundation/Icons.h"

#include <QAction>
#include <QImageReader>
#include <QPixmap>
#include <QWidget>

const QStringList &IconsWindow::Names()
{
    // A name's place here is its number for icon(int), so a name put in the middle shifts the
    // numbers after it.
    static const QStringList names = {
        "imgBeenden",
        "imgHauptparameterdatei",
        "imgHomepage",
        "imgZeitRechner",
        "imgTools",
        "imgAktivitaeten",
        "imgStoppuhr",
        "imgTimer",
        "imgAktivitaetenhistorie",
        "imgProblemMelden",
        "imgModule",
        "imgAktivitaetenDefinieren",
        "imgAktivitaetenliste",
        "imgLanguage",
        "imgOptionen",
        "imgInfo",
        "imgErledigungen",
        "imgProtokollierung",
        "imgFtpClient",
        "imgAktivitaetenPlanen",
        "imgAktivitaetenAuswerten",
        "imgSelected",
        "imgUnselected",
        "imgChecked",
        "imgUnchecked",
        "imgCountdown",
        "imgPause",
        "imgClientStarten",
        "imgMinimieren",
        "imgWiederherstellen",
        "imgAktivitaetenerinnerung",
        "imgEspeak",
        "imgAbwesenheiten",
        "imgFeiertage",
        "imgAnzeige",
        "imgVariablenAnzeigen",
        "imgExport",
        "imgUpdate",
        "imgAktivitaet",
        "imgPresentation",
        "imgWochenuebersicht",
        "imgTimers",
        "imgShow",
        "imgCopy",
        "imgDelete",
        "imgEdit",
        "imgHide",
        "imgNew",
        "imgNewSub",
        "imgTest",
        "imgHandbuch",
    };
    return names;
}

namespace
{

// The menu pictures are PNG files and read as such: a reader that guesses the format loads
// every image format plugin to ask it first, and they stay loaded for the program's life.
QIcon pngIcon(const QString &path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    // A picture that cannot be read ends as a null icon, which still takes its place in the list.
    return QIcon(QPixmap::fromImage(reader.read()));
}

} // namespace

IconsWindow::IconsWindow(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("frmIcons"));
    for (const QString &name : Names()) {
        // Taken before the append, the size is the position the icon is about to get: 0 for
        // imgBeenden.
        m_index.insert(name, int(m_icons.size()));
        m_icons << pngIcon(QStringLiteral(":/menu/") + name + QStringLiteral(".png"));
    }
}

QIcon IconsWindow::icon(const QString &name) const
{
    const auto it = m_index.constFind(name);
    return it == m_index.cend() ? QIcon() : m_icons.value(*it);
}

void IconsWindow::GiveMenuPictures(QWidget *window) const
{
    if (!window)
        return;
    // The few items whose name is not their picture's.
    static const QHash<QString, QString> other = {
        {"mnuDel", "imgDelete"},         {"mnuDeutsch", "imgLanguage"},
        {"mnuEnglish", "imgLanguage"},   {"mnuAktivitaetenErfassen", "imgAktivitaet"},
        {"mnuLogLoeschen", "imgDelete"},
    };
    for (QAction *a : window->findChildren<QAction *>()) {
        QString name = a->objectName();
        if (!name.startsWith(QLatin1String("mnu")) || !a->icon().isNull())
            continue;
        // The digits go before the table is asked: "mnuDel2" becomes "mnuDel" and finds imgDelete,
        // while "mnuTimer12" becomes "mnuTimer" and, not being in the table, gives imgTimer.
        while (!name.isEmpty() && name.back().isDigit())
            name.chop(1);
        const QString picture = other.value(name, QStringLiteral("img") + name.mid(3));
        if (const QIcon i = icon(picture); !i.isNull())
            a->setIcon(i);
    }
}
