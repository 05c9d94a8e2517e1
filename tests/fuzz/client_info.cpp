// A run of the main program's info items, from any bytes, as the client takes them: the
// bytes are cut into records; each one the link would deliver is handled. The name stays
// within its length, only handled items are acknowledged, and the list always starts with
// the end of work and knows its longest entry.

#include "FuzzSupport.h"
#include "client/ClientSide.h"
#include "link/LinkRecords.h"

using namespace tymlink;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::init();
    const QByteArray bytes = fuzz::bytes(data, size);
    const QString endOfWork = QStringLiteral("Arbeit beendet ...");
    TClientSide side(1000.0);
    for (qsizetype at = 0; at + TInfoRecord::Size <= bytes.size(); at += TInfoRecord::Size) {
        const auto item = TInfoRecord::decode(bytes.mid(at, TInfoRecord::Size));
        if (!item)
            continue;
        const qsizetype queued = side.SendQueue.size();
        const InfoAction action = side.HandleInfoItem(*item, 1000.0, endOfWork);
        const bool handled = item->Kind >= 0 && item->Kind <= 3 && action != InfoAction::ShutDown;
        FUZZ_CHECK(side.HandledLastItemAcknowledged() == handled);
        FUZZ_CHECK(!handled || side.SendQueue.last() == QStringLiteral("0Info angekommen"));
        FUZZ_CHECK(handled || side.SendQueue.size() == queued);
        FUZZ_CHECK(side.ActivityName.size() <= ActivityNameLength);
        FUZZ_CHECK(side.ActivityList.isEmpty() || side.ActivityList.first() == endOfWork);
        for (const QString &entry : std::as_const(side.ActivityList))
            FUZZ_CHECK(entry.size() <= side.LongestEntry);
    }
    while (const auto request = side.TakeNextRequest())
        FUZZ_CHECK(request->encode().size() == TRequestRecord::Size);
    return 0;
}
