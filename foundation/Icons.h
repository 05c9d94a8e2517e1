#pragma once
// The holder of the menu pictures, created once by the start-up chain and shared by
// every menu of the program.

#include <QIcon>
#include <QObject>
#include <QPointer>

class TfrmIcons : public QObject
{
    Q_OBJECT
public:
    explicit TfrmIcons(QObject *parent = nullptr);
    QIcon icon(int index) const { return m_icons.value(index); }
    int count() const { return m_icons.size(); }

private:
    QList<QIcon> m_icons;
};

inline QPointer<TfrmIcons> frmIcons;
