#pragma once
// The rows of the about box's fact grid, worked out from the facts handed in, so that the
// window only shows them and its timer only passes the current time.

#include <QList>
#include <QPair>
#include <QSize>
#include <QString>

using TDateTime = double;

struct TAboutFacts {
    QString systemName; // "Debian GNU/Linux 12 (bookworm)"
    QString userName;
    QString computerName;
    QString programDir;
    QString dataDir;
    QSize screen;
    qint64 uptimeMs = -1;
};

// Label and value of each of the nine rows: system, user, computer, program folder, data
// folder, screen, date, time, time since the system started. english picks the labels'
// language.
QList<QPair<QString, QString>> AboutRows(const TAboutFacts &facts, TDateTime now, bool english);

// "%dStd %dMin %dSek" / "%dhr %dmin %dsec": hours not wrapped, minutes and seconds modulo 60;
// "" when the uptime is unknown (negative).
QString UptimeText(qint64 ms, bool english);
// The program icon is shown on 4 March only (while its Tag has not been counted down).
bool IconDay(TDateTime now);
