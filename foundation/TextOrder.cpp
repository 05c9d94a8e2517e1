#include "foundation/TextOrder.h"

#include <QCollator>
#include <QVarLengthArray>

#include "foundation/Codec1252.h"

namespace
{

// The collation elements of each Windows-1252 character in ICU 72's root order (German and
// English add nothing to it), as ICU's 32-bit elements: the primary weight in bits 16-31,
// the secondary in bits 8-15, the tertiary (case, ignored here) below; 0 ends a list, and
// a character with none (a control character) is ignored. Characters such as "æ", "ß",
// "½" or "…" expand to several elements.
// clang-format off
constexpr quint32 Elements[256][3] = {
    {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0},  // 0x00
    {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0},  // 0x04
    {0, 0, 0}, {0x03040505, 0, 0}, {0x03060505, 0, 0}, {0x03080505, 0, 0},  // 0x08
    {0x030A0505, 0, 0}, {0x030C0505, 0, 0}, {0, 0, 0}, {0, 0, 0},  // 0x0C
    {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0},  // 0x10
    {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0},  // 0x14
    {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0},  // 0x18
    {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0},  // 0x1C
    {0x04000505, 0, 0}, {0x075A0505, 0, 0}, {0x097C0505, 0, 0}, {0x0AAA0505, 0, 0},  // 0x20
    {0x0D900505, 0, 0}, {0x0AAC0505, 0, 0}, {0x0AA40505, 0, 0}, {0x096E0505, 0, 0},  // 0x24
    {0x09920505, 0, 0}, {0x09940505, 0, 0}, {0x0A940505, 0, 0}, {0x0C7A0505, 0, 0},  // 0x28
    {0x06000505, 0, 0}, {0x050E0505, 0, 0}, {0x08000505, 0, 0}, {0x0A9E0505, 0, 0},  // 0x2C
    {0x13000505, 0, 0}, {0x15000505, 0, 0}, {0x17000505, 0, 0}, {0x19000505, 0, 0},  // 0x30
    {0x1B000505, 0, 0}, {0x1D000505, 0, 0}, {0x1F000505, 0, 0}, {0x21000505, 0, 0},  // 0x34
    {0x23000505, 0, 0}, {0x25000505, 0, 0}, {0x07360505, 0, 0}, {0x072A0505, 0, 0},  // 0x38
    {0x0C820505, 0, 0}, {0x0C840505, 0, 0}, {0x0C860505, 0, 0}, {0x07640505, 0, 0},  // 0x3C
    {0x0A920505, 0, 0}, {0x2A00059C, 0, 0}, {0x2C00059C, 0, 0}, {0x2E00059C, 0, 0},  // 0x40
    {0x3000059C, 0, 0}, {0x3200059C, 0, 0}, {0x3400059C, 0, 0}, {0x3600059C, 0, 0},  // 0x44
    {0x3800059C, 0, 0}, {0x3A00059C, 0, 0}, {0x3C00059C, 0, 0}, {0x3E00059C, 0, 0},  // 0x48
    {0x4000059C, 0, 0}, {0x4200059C, 0, 0}, {0x4400059C, 0, 0}, {0x4600059C, 0, 0},  // 0x4C
    {0x4800059C, 0, 0}, {0x4A00059C, 0, 0}, {0x4C00059C, 0, 0}, {0x4E00059C, 0, 0},  // 0x50
    {0x5000059C, 0, 0}, {0x5200059C, 0, 0}, {0x5400059C, 0, 0}, {0x560005A0, 0, 0},  // 0x54
    {0x5800059C, 0, 0}, {0x5A00059C, 0, 0}, {0x5C00059C, 0, 0}, {0x09960505, 0, 0},  // 0x58
    {0x0AA00505, 0, 0}, {0x09980505, 0, 0}, {0x0C0A0505, 0, 0}, {0x050A0505, 0, 0},  // 0x5C
    {0x0C040505, 0, 0}, {0x2A000505, 0, 0}, {0x2C000505, 0, 0}, {0x2E000505, 0, 0},  // 0x60
    {0x30000505, 0, 0}, {0x32000505, 0, 0}, {0x34000505, 0, 0}, {0x36000505, 0, 0},  // 0x64
    {0x38000505, 0, 0}, {0x3A000505, 0, 0}, {0x3C000505, 0, 0}, {0x3E000505, 0, 0},  // 0x68
    {0x40000505, 0, 0}, {0x42000505, 0, 0}, {0x44000505, 0, 0}, {0x46000505, 0, 0},  // 0x6C
    {0x48000505, 0, 0}, {0x4A000505, 0, 0}, {0x4C000505, 0, 0}, {0x4E000505, 0, 0},  // 0x70
    {0x50000505, 0, 0}, {0x52000505, 0, 0}, {0x54000505, 0, 0}, {0x56000505, 0, 0},  // 0x74
    {0x58000505, 0, 0}, {0x5A000505, 0, 0}, {0x5C000505, 0, 0}, {0x099A0505, 0, 0},  // 0x78
    {0x0C8A0505, 0, 0}, {0x099C0505, 0, 0}, {0x0C8E0505, 0, 0}, {0, 0, 0},  // 0x7C
    {0x0DCC0505, 0, 0}, {0, 0, 0}, {0x09740505, 0, 0}, {0x35100505, 0, 0},  // 0x80
    {0x09820505, 0, 0}, {0x08000518, 0x08000518, 0x08000518}, {0x0AB80505, 0, 0}, {0x0ABA0505, 0, 0},  // 0x84
    {0x0C200505, 0, 0}, {0x0AB00505, 0, 0}, {0x4E00059C, 0x00009005, 0}, {0x09780505, 0, 0},  // 0x88
    {0x460070A0, 0x320005A2, 0}, {0, 0, 0}, {0x5C00059C, 0x00009005, 0}, {0, 0, 0},  // 0x8C
    {0, 0, 0}, {0x09700505, 0, 0}, {0x09720505, 0, 0}, {0x097E0505, 0, 0},  // 0x90
    {0x09800505, 0, 0}, {0x0AC40505, 0, 0}, {0x05180505, 0, 0}, {0x051A0505, 0, 0},  // 0x94
    {0x0C080505, 0, 0}, {0x5000052B, 0x4200052B, 0}, {0x4E000505, 0x00009005, 0}, {0x097A0505, 0, 0},  // 0x98
    {0x46007005, 0x32000513, 0}, {0, 0, 0}, {0x5C000505, 0x00009005, 0}, {0x5A00059C, 0x00009605, 0},  // 0x9C
    {0x04000528, 0, 0}, {0x075C0505, 0, 0}, {0x0D8E0505, 0, 0}, {0x0D920505, 0, 0},  // 0xA0
    {0x0D8C0505, 0, 0}, {0x0D940505, 0, 0}, {0x0C8C0505, 0, 0}, {0x0A860505, 0, 0},  // 0xA4
    {0x0C100505, 0, 0}, {0x0C5C0505, 0, 0}, {0x2A00052B, 0, 0}, {0x098E0505, 0, 0},  // 0xA8
    {0x0C880505, 0, 0}, {0, 0, 0}, {0x0C600505, 0, 0}, {0x0C0C0505, 0, 0},  // 0xAC
    {0x0C530505, 0, 0}, {0x0C7C0505, 0, 0}, {0x17000524, 0, 0}, {0x19000524, 0, 0},  // 0xB0
    {0x0C060505, 0, 0}, {0x602A0510, 0, 0}, {0x0A8A0505, 0, 0}, {0x091A0505, 0, 0},  // 0xB4
    {0x0C140505, 0, 0}, {0x15000524, 0, 0}, {0x4600052B, 0, 0}, {0x09900505, 0, 0},  // 0xB8
    {0x15000533, 0x0C960520, 0x1B000533}, {0x15000533, 0x0C960520, 0x17000533}, {0x19000533, 0x0C960520, 0x1B000533}, {0x07660505, 0, 0},  // 0xBC
    {0x2A00059C, 0x00008A05, 0}, {0x2A00059C, 0x00008805, 0}, {0x2A00059C, 0x00008E05, 0}, {0x2A00059C, 0x00009A05, 0},  // 0xC0
    {0x2A00059C, 0x00009605, 0}, {0x2A00059C, 0x00009205, 0}, {0x2A0070A0, 0x320005A2, 0}, {0x2E00059C, 0x0000A005, 0},  // 0xC4
    {0x3200059C, 0x00008A05, 0}, {0x3200059C, 0x00008805, 0}, {0x3200059C, 0x00008E05, 0}, {0x3200059C, 0x00009605, 0},  // 0xC8
    {0x3A00059C, 0x00008A05, 0}, {0x3A00059C, 0x00008805, 0}, {0x3A00059C, 0x00008E05, 0}, {0x3A00059C, 0x00009605, 0},  // 0xCC
    {0x300070A0, 0, 0}, {0x4400059C, 0x00009A05, 0}, {0x4600059C, 0x00008A05, 0}, {0x4600059C, 0x00008805, 0},  // 0xD0
    {0x4600059C, 0x00008E05, 0}, {0x4600059C, 0x00009A05, 0}, {0x4600059C, 0x00009605, 0}, {0x0C800505, 0, 0},  // 0xD4
    {0x4600059C, 0x00009E05, 0}, {0x5200059C, 0x00008A05, 0}, {0x5200059C, 0x00008805, 0}, {0x5200059C, 0x00008E05, 0},  // 0xD8
    {0x5200059C, 0x00009605, 0}, {0x5A00059C, 0x00008805, 0}, {0x5D2805A0, 0, 0}, {0x4E007005, 0x4E000513, 0},  // 0xDC
    {0x2A000505, 0x00008A05, 0}, {0x2A000505, 0x00008805, 0}, {0x2A000505, 0x00008E05, 0}, {0x2A000505, 0x00009A05, 0},  // 0xE0
    {0x2A000505, 0x00009605, 0}, {0x2A000505, 0x00009205, 0}, {0x2A007005, 0x32000513, 0}, {0x2E000505, 0x0000A005, 0},  // 0xE4
    {0x32000505, 0x00008A05, 0}, {0x32000505, 0x00008805, 0}, {0x32000505, 0x00008E05, 0}, {0x32000505, 0x00009605, 0},  // 0xE8
    {0x3A000505, 0x00008A05, 0}, {0x3A000505, 0x00008805, 0}, {0x3A000505, 0x00008E05, 0}, {0x3A000505, 0x00009605, 0},  // 0xEC
    {0x30007005, 0, 0}, {0x44000505, 0x00009A05, 0}, {0x46000505, 0x00008A05, 0}, {0x46000505, 0x00008805, 0},  // 0xF0
    {0x46000505, 0x00008E05, 0}, {0x46000505, 0x00009A05, 0}, {0x46000505, 0x00009605, 0}, {0x0C7E0505, 0, 0},  // 0xF4
    {0x46000505, 0x00009E05, 0}, {0x52000505, 0x00008A05, 0}, {0x52000505, 0x00008805, 0}, {0x52000505, 0x00008E05, 0},  // 0xF8
    {0x52000505, 0x00009605, 0}, {0x5A000505, 0x00008805, 0}, {0x5D280505, 0, 0}, {0x5A000505, 0x00009605, 0},  // 0xFC
};
// clang-format on
// The one pair the order takes together: "L" or "l" before a middle dot.
constexpr quint32 UpperLWithDot[3] = {0x4000059C, 0x0000FB05, 0x000094C0};
constexpr quint32 LowerLWithDot[3] = {0x40000505, 0x0000FB05, 0x000094C0};

using Key = QVarLengthArray<uchar, 192>;

// ICU's sort key of the first two levels: the primary weights' bytes, a separator below
// every weight, the secondary weights; compared byte by byte, shorter first.
bool SortKey(const QString &text, Key &key)
{
    bool fits = true;
    const QByteArray bytes = cp1252::encode(text, &fits);
    if (!fits)
        return false;
    QVarLengthArray<const quint32 *, 64> runs;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar c = uchar(bytes.at(i));
        if ((c == 'L' || c == 'l') && i + 1 < bytes.size() && uchar(bytes.at(i + 1)) == 0xB7) {
            runs.append(c == 'L' ? UpperLWithDot : LowerLWithDot);
            ++i;
        } else {
            runs.append(Elements[c]);
        }
    }
    for (const quint32 *run : std::as_const(runs))
        for (int k = 0; k < 3 && run[k]; ++k) {
            const quint32 primary = run[k] >> 16;
            if (primary >> 8)
                key.append(uchar(primary >> 8));
            if (primary & 0xFF)
                key.append(uchar(primary & 0xFF));
        }
    key.append(0x01);
    for (const quint32 *run : std::as_const(runs))
        for (int k = 0; k < 3 && run[k]; ++k)
            if (const uchar secondary = uchar(run[k] >> 8))
                key.append(secondary);
    return true;
}

} // namespace

TTextOrder::TTextOrder(const QLocale &locale) : m_locale(locale) {}

TTextOrder::~TTextOrder() = default;

int TTextOrder::compare(const QString &a, const QString &b) const
{
    // As the collator does: empty text comes first, even before text of ignored characters.
    if (a.isEmpty() || b.isEmpty())
        return int(!a.isEmpty()) - int(!b.isEmpty());
    Key ka, kb;
    if (SortKey(a, ka) && SortKey(b, kb)) {
        const int common = int(qMin(ka.size(), kb.size()));
        const int r = common ? memcmp(ka.constData(), kb.constData(), size_t(common)) : 0;
        return r ? r : int(ka.size()) - int(kb.size());
    }
    if (!m_collator) {
        m_collator = std::make_unique<QCollator>(m_locale);
        m_collator->setCaseSensitivity(Qt::CaseInsensitive);
    }
    return m_collator->compare(a, b);
}
