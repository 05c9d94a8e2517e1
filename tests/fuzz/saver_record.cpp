// The screen saver's reading of a times record from any bytes: bytes that are no record
// (wrong size, a length byte beyond its field) are refused; a record gives five rows whose
// values are times of day, the worked time with its sign, in one of the three colours.

#include <QRegularExpression>

#include "FuzzSupport.h"
#include "companions/saver/SaverLogic.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::init();
    const QByteArray bytes = fuzz::bytes(data, size);
    const auto values = DecodeSaverValues(bytes, QStringLiteral("12:00:00"));
    FUZZ_CHECK(!values || bytes.size() == tymlink::TTimesRecord::Size);
    if (!values)
        return 0;
    static const QRegularExpression time(QStringLiteral("^(- )?([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]$"));
    for (int row = RowRest; row < SaverRowCount; ++row)
        FUZZ_CHECK(time.match(values->values[row]).hasMatch());
    FUZZ_CHECK(values->captions[RowTimer].size() <= tymlink::TTimesRecord::CaptionCapacity);
    FUZZ_CHECK(values->color == QColor(0, 0x80, 0) || values->color == QColor(0x80, 0, 0) ||
               values->color == QColor(0xFF, 0xFF, 0x50));
    return 0;
}
