// A hand-over message of the single-instance socket from any bytes: a complete message
// is exactly what the sender would have encoded, none of its beginnings reads as
// complete, and its text splits into commands that join back to it.

#include "FuzzSupport.h"
#include "foundation/RemoteInbox.h"
#include "foundation/SingleInstanceGuard.h"
#include "platform/SingleInstance.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::init();
    const QByteArray bytes = fuzz::bytes(data, size);
    QString text;
    if (platform::decodeHandOver(bytes, &text) != platform::FrameStatus::Complete)
        return 0;
    FUZZ_CHECK(platform::encodeHandOver(text) == bytes);
    for (const qsizetype n : {qsizetype(0), qsizetype(3), bytes.size() / 2, bytes.size() - 1}) {
        QString part;
        if (n >= 0 && n < bytes.size())
            FUZZ_CHECK(platform::decodeHandOver(bytes.left(n), &part) != platform::FrameStatus::Complete);
    }
    const QStringList commands = SplitHandOver(text);
    if (!text.isEmpty()) {
        QString joined;
        for (const QString &c : commands)
            joined += c + u'\t';
        FUZZ_CHECK(joined == text || joined == text + u'\t');
    }
    RemoteInbox inbox;
    inbox.accept(text);
    FUZZ_CHECK(inbox.takeAll() == commands);
    return 0;
}
