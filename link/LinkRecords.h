#pragma once
// The four records that travel between tymclock, its client and its screen saver, byte for
// byte: 32-bit little-endian integers, 8-byte IEEE doubles at 4-byte alignment, one-byte
// Booleans and short strings (a length byte, then Windows-1252 characters).
//
// decode refuses a record of the wrong size and a short string whose length byte is beyond
// its field's capacity: such bytes were not written by a peer of this suite.

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

namespace tymlink
{

struct TRequestRecord {
    static constexpr int Size = 260;
    qint32 Kind = 0;
    QString Text; // at most 255 characters

    QByteArray encode() const;
    static std::optional<TRequestRecord> decode(const QByteArray &bytes);
    bool operator==(const TRequestRecord &) const = default;
};

struct TInfoRecord {
    static constexpr int Size = 264;
    qint32 Kind = 0;
    QString Text; // at most 255 characters
    bool LastItem = false;

    QByteArray encode() const;
    static std::optional<TInfoRecord> decode(const QByteArray &bytes);
    bool operator==(const TInfoRecord &) const = default;
};

struct TClientSettings {
    static constexpr int Size = 52;
    quint32 ClockColor = 0;
    quint32 ClockTextColor = 0;
    qint32 LanguageOffset = 0;
    qint32 Transparency = 0;
    qint32 InnerBevel = 0;
    qint32 OuterBevel = 0;
    bool HideOnClick = false;
    quint8 Reserved = 0;
    quint32 MainAppHandle = 0;
    std::array<quint32, 5> StatusColor{};

    QByteArray encode() const;
    static std::optional<TClientSettings> decode(const QByteArray &bytes);
    bool operator==(const TClientSettings &) const = default;
};

struct TTimesRecord {
    static constexpr int Size = 312;
    static constexpr int CaptionCapacity = 50;
    double Presence = 0;
    QString DayCaption;
    double DayBalance = 0;
    QString WeekCaption;
    double Spare = 0;
    QString WorkCaption;
    double NetWorked = 0;
    bool NetWorkedNegative = false;
    QString EndCaption;
    double EndTime = 0;
    QString TimerCaption;
    double TimerRemaining = 0;
    bool WorkEnded = false;
    bool PastClosing = false;
    bool Alarm = false;

    QByteArray encode() const;
    static std::optional<TTimesRecord> decode(const QByteArray &bytes);
    bool operator==(const TTimesRecord &) const = default;
};

// The text of a short string field of the given capacity as it is written: cut to the
// capacity, characters Windows-1252 cannot hold as "?".
QString ShortStringText(const QString &text, int capacity);

} // namespace tymlink
