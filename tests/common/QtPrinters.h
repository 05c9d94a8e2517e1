/*
 * GoogleTest finds these overloads by argument-dependent lookup when it prints a compared value,
 * so they stand in the global namespace beside Qt's types and must be included before the
 * assertions that need them.
 */
#pragma once
// Readable GoogleTest output for the Qt value types the tests compare.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <ostream>

// Gives the size, not the bottom right corner: corners (0,0) and (9,4) print as "QRect(0, 0, 10 x
// 5)".
inline void PrintTo(const QRect &r, std::ostream *os)
{
    *os << "QRect(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
}

inline void PrintTo(const QSize &s, std::ostream *os)
{
    *os << "QSize(" << s.width() << " x " << s.height() << ")";
}

inline void PrintTo(const QPoint &p, std::ostream *os)
{
    *os << "QPoint(" << p.x() << ", " << p.y() << ")";
}

// The quotes make an empty string and spaces at the ends visible; quotes inside the text are not
// escaped.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << "{\n";
    // One entry a line, so a list holding one empty string differs from an empty list, which
    // prints only the braces.
    for (const QString &s : l)
        *os << "  \"" << s.toStdString() << "\",\n";
    *os << "}";
}
