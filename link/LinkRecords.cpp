/*
 * Packs each link record into a byte array of fixed size and unpacks it again. Every encode fills
 * a Writer of the record's Size at literal offsets; every decode checks the size, then reads the
 * same offsets through a Reader. The offsets stand in both directions, so a change of layout must
 * be made in encode, decode and Size together.
 */
#include "link/LinkRecords.h"

#include <QtEndian>
#include <cstring>

#include "foundation/Codec1252.h"

namespace tymlink
{

namespace
{

// Writes into a zero-filled record of fixed size.
class Writer
{
public:
    // The zero fill is what padding and the unused tail of a short string go out as, so equal
    // records give equal bytes.
    explicit Writer(int size) : m_bytes(size, '\0') {}
    void int32(int offset, quint32 v) { qToLittleEndian<quint32>(v, m_bytes.data() + offset); }
    void byte(int offset, quint8 v) { m_bytes[offset] = char(v); }
    void boolean(int offset, bool v) { byte(offset, v ? 1 : 0); }
    void float64(int offset, double v)
    {
        // The bits travel through an integer because the byte order is set on an integer.
        quint64 bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        qToLittleEndian<quint64>(bits, m_bytes.data() + offset);
    }
    void shortString(int offset, int capacity, const QString &text)
    {
        // The first cut counts characters, the second bounds the encoded bytes, so the copy stays
        // in its field. At capacity 50 a text of 60 characters leaves 50 bytes behind a length
        // byte of 50.
        const QByteArray b = cp1252::encode(text.left(capacity));
        const int n = int(qMin<qsizetype>(b.size(), capacity));
        byte(offset, quint8(n));
        std::memcpy(m_bytes.data() + offset + 1, b.constData(), size_t(n));
    }
    QByteArray bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// Reads at offsets it does not check against the size, so a decoder compares the size first. It
// keeps a reference: the bytes must outlive it.
class Reader
{
public:
    explicit Reader(const QByteArray &bytes) : m_bytes(bytes) {}
    bool ok() const { return m_ok; }
    qint32 int32(int offset) const { return qFromLittleEndian<qint32>(m_bytes.constData() + offset); }
    quint32 uint32(int offset) const { return qFromLittleEndian<quint32>(m_bytes.constData() + offset); }
    quint8 byte(int offset) const { return quint8(m_bytes.at(offset)); }
    bool boolean(int offset) const { return byte(offset) != 0; }
    double float64(int offset) const
    {
        const quint64 bits = qFromLittleEndian<quint64>(m_bytes.constData() + offset);
        double v = 0;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    QString shortString(int offset, int capacity)
    {
        const int n = byte(offset);
        // A length beyond the capacity would take in bytes of the next fields: at capacity 50, 50
        // passes and 51 fails. The failure is only noted and stays noted, so a decoder reads on
        // and asks ok() once at the end.
        if (n > capacity) {
            m_ok = false;
            return {};
        }
        return cp1252::decode(m_bytes.mid(offset + 1, n));
    }

private:
    const QByteArray &m_bytes;
    bool m_ok = true;
};

} // namespace

QString ShortStringText(const QString &text, int capacity)
{
    return cp1252::decode(cp1252::encode(text.left(capacity)));
}

QByteArray TRequestRecord::encode() const
{
    Writer w(Size);
    w.int32(0, quint32(Kind));
    w.shortString(4, 255, Text);
    return w.bytes();
}

std::optional<TRequestRecord> TRequestRecord::decode(const QByteArray &bytes)
{
    if (bytes.size() != Size)
        return std::nullopt;
    Reader r(bytes);
    TRequestRecord rec;
    rec.Kind = r.int32(0);
    rec.Text = r.shortString(4, 255);
    return r.ok() ? std::optional(rec) : std::nullopt;
}

QByteArray TInfoRecord::encode() const
{
    Writer w(Size);
    w.int32(0, quint32(Kind));
    w.shortString(4, 255, Text);
    // Text takes bytes 4 to 259, length byte included; the three bytes after this flag stay zero.
    w.boolean(260, LastItem);
    return w.bytes();
}

std::optional<TInfoRecord> TInfoRecord::decode(const QByteArray &bytes)
{
    if (bytes.size() != Size)
        return std::nullopt;
    Reader r(bytes);
    TInfoRecord rec;
    rec.Kind = r.int32(0);
    rec.Text = r.shortString(4, 255);
    rec.LastItem = r.boolean(260);
    return r.ok() ? std::optional(rec) : std::nullopt;
}

QByteArray TClientSettings::encode() const
{
    Writer w(Size);
    w.int32(0, ClockColor);
    w.int32(4, ClockTextColor);
    w.int32(8, quint32(LanguageOffset));
    w.int32(12, quint32(Transparency));
    w.int32(16, quint32(InnerBevel));
    w.int32(20, quint32(OuterBevel));
    w.boolean(24, HideOnClick);
    // Bytes 26 and 27 stay zero, which puts the next integer at 28.
    w.byte(25, Reserved);
    w.int32(28, MainAppHandle);
    for (int i = 0; i < 5; ++i)
        w.int32(32 + 4 * i, StatusColor[size_t(i)]);
    return w.bytes();
}

std::optional<TClientSettings> TClientSettings::decode(const QByteArray &bytes)
{
    if (bytes.size() != Size)
        return std::nullopt;
    Reader r(bytes);
    TClientSettings s;
    s.ClockColor = r.uint32(0);
    s.ClockTextColor = r.uint32(4);
    s.LanguageOffset = r.int32(8);
    s.Transparency = r.int32(12);
    s.InnerBevel = r.int32(16);
    s.OuterBevel = r.int32(20);
    s.HideOnClick = r.boolean(24);
    s.Reserved = r.byte(25);
    s.MainAppHandle = r.uint32(28);
    for (int i = 0; i < 5; ++i)
        s.StatusColor[size_t(i)] = r.uint32(32 + 4 * i);
    // Without short strings the size is the only thing that can fail, so ok() is not asked.
    return s;
}

QByteArray TTimesRecord::encode() const
{
    Writer w(Size);
    w.float64(0, Presence);
    // A caption takes 51 bytes, here 8 to 58; byte 59 is padding that brings the double to 60.
    w.shortString(8, CaptionCapacity, DayCaption);
    w.float64(60, DayBalance);
    w.shortString(68, CaptionCapacity, WeekCaption);
    w.float64(120, Spare);
    w.shortString(128, CaptionCapacity, WorkCaption);
    w.float64(180, NetWorked);
    w.boolean(188, NetWorkedNegative);
    // Starts right behind the flag at 188 and ends at 239, so no padding comes before EndTime.
    w.shortString(189, CaptionCapacity, EndCaption);
    w.float64(240, EndTime);
    w.shortString(248, CaptionCapacity, TimerCaption);
    w.float64(300, TimerRemaining);
    w.boolean(308, WorkEnded);
    w.boolean(309, PastClosing);
    w.boolean(310, Alarm);
    return w.bytes();
}

std::optional<TTimesRecord> TTimesRecord::decode(const QByteArray &bytes)
{
    if (bytes.size() != Size)
        return std::nullopt;
    Reader r(bytes);
    TTimesRecord t;
    t.Presence = r.float64(0);
    t.DayCaption = r.shortString(8, CaptionCapacity);
    t.DayBalance = r.float64(60);
    t.WeekCaption = r.shortString(68, CaptionCapacity);
    t.Spare = r.float64(120);
    t.WorkCaption = r.shortString(128, CaptionCapacity);
    t.NetWorked = r.float64(180);
    t.NetWorkedNegative = r.boolean(188);
    t.EndCaption = r.shortString(189, CaptionCapacity);
    t.EndTime = r.float64(240);
    t.TimerCaption = r.shortString(248, CaptionCapacity);
    t.TimerRemaining = r.float64(300);
    t.WorkEnded = r.boolean(308);
    t.PastClosing = r.boolean(309);
    t.Alarm = r.boolean(310);
    // One check covers all five captions.
    return r.ok() ? std::optional(t) : std::nullopt;
}

} // namespace tymlink
