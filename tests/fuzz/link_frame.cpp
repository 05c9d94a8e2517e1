// A frame of the link from any bytes: a complete frame encodes back to the same bytes, and
// a record the receiver takes reads back the same after it is written again (only the
// bytes after a short string's text and the padding may differ, so the bytes written
// the second time are compared: a double that is not a number never equals itself).

#include "FuzzSupport.h"
#include "link/LinkRecords.h"
#include "link/LinkTransport.h"

using namespace tymlink;

namespace
{
template <typename Record> void roundTrip(const QByteArray &bytes)
{
    const auto first = Record::decode(bytes);
    if (!first)
        return;
    const QByteArray again = first->encode();
    FUZZ_CHECK(again.size() == Record::Size);
    FUZZ_CHECK(again == Record::decode(again)->encode());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::init();
    const QByteArray bytes = fuzz::bytes(data, size);
    int message = 0;
    QByteArray record;
    if (DecodeFrame(bytes, &message, &record) == FrameStatus::Complete) {
        FUZZ_CHECK(EncodeFrame(message, record) == bytes);
        const auto expected = RecordSize(message);
        FUZZ_CHECK(!RecordIsValid(message, record) || (expected && *expected == record.size()));
    }
    // The same bytes as each record.
    roundTrip<TRequestRecord>(bytes.left(TRequestRecord::Size));
    roundTrip<TInfoRecord>(bytes.left(TInfoRecord::Size));
    roundTrip<TClientSettings>(bytes.left(TClientSettings::Size));
    roundTrip<TTimesRecord>(bytes.left(TTimesRecord::Size));
    return 0;
}
