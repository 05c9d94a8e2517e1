// The menu pictures are read as the PNG files they are: each shows the file's picture, and
// reading them leaves the image format plugins unloaded (a guessing reader loads every one of
// them to ask it first, and they then stay in the program's memory for its whole life).

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

#include "foundation/Icons.h"

namespace
{

// The image format plugins mapped into this process.
QStringList loadedImagePlugins()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no /proc/self/maps)")};
    QStringList plugins;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype at = line.indexOf("/imageformats/");
        if (at >= 0 && !plugins.contains(QString::fromUtf8(line.mid(at))))
            plugins << QString::fromUtf8(line.mid(at));
    }
    return plugins;
}

TEST(MenuPictures, ShowTheirFilesAndLeaveTheImageFormatPluginsUnloaded)
{
    if (!loadedImagePlugins().isEmpty())
        GTEST_SKIP() << "an earlier test of this process loaded image format plugins";
    const IconsWindow icons;
    EXPECT_EQ(loadedImagePlugins(), QStringList());

    ASSERT_EQ(icons.count(), IconsWindow::Names().size());
    for (const QString &name : IconsWindow::Names()) {
        SCOPED_TRACE(name.toStdString());
        const QImage file(QStringLiteral(":/menu/") + name + QStringLiteral(".png"));
        ASSERT_FALSE(file.isNull());
        const QImage shown = icons.icon(name).pixmap(file.size()).toImage();
        EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32), file.convertToFormat(QImage::Format_ARGB32));
    }
}

} // namespace
