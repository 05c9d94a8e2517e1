#pragma once
// The holder of the menu pictures, created once by the start-up chain and shared by
// every menu of the program.

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QPointer>

class QWidget;

class IconsWindow : public QObject
{
    Q_OBJECT
public:
    explicit IconsWindow(QObject *parent = nullptr);
    QIcon icon(int index) const { return m_icons.value(index); }
    int count() const { return m_icons.size(); }
    // The picture by its name ("imgBeenden"); a null icon when there is none.
    QIcon icon(const QString &name) const;
    // The names of the pictures, in the holder's order.
    static const QStringList &Names();

    // Gives each menu item below window its picture: the item "mnuX" (a trailing number
    // left aside) takes the picture "imgX". Items with a picture of their own keep it.
    void GiveMenuPictures(QWidget *window) const;

private:
    QList<QIcon> m_icons;
    QHash<QString, int> m_index;
};

inline QPointer<IconsWindow> iconsWindow;
