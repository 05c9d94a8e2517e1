// The key-name language of typed texts from any text (a text block, a clipboard entry, a
// stored password): split into steps, each piece played on a keyboard that only counts.
// Whatever the text holds, no modifier stays held once the playback releases them, and a
// text made literal by BreakTokens plays no key name at all.
// Input: the text.

#include "FuzzSupport.h"
#include "tools/KeyNames.h"
#include "tools/ThreadSendKeys.h"

namespace
{

class CountingKeyboard : public TKeyOutput
{
public:
    void KeyEvent(int vk, bool down, bool, bool) override
    {
        FUZZ_CHECK(vk > 0 && vk < 256);
        down ? ++downs : ++ups;
    }
    void FlipLock(int vk) override { FUZZ_CHECK(vk == VK::NumLock || vk == VK::Capital); }
    void TypeText(const QString &text, const std::function<void(QChar)> &) override
    {
        FUZZ_CHECK(!text.contains(TokenBreak));
        typed += text.size();
    }
    void NextLayout() override {}
    int downs = 0, ups = 0;
    qsizetype typed = 0;
};

void play(const QString &text, CountingKeyboard &out, THeldModifiers &held)
{
    TSendKeys keys(out, held);
    keys.OnClearText = [] {};
    for (const TPlaybackStep &step : ParsePlaybackText(text)) {
        if (step.kind == TPlaybackStep::Wait)
            FUZZ_CHECK(step.ms >= 0 && step.ms <= 86400000);
        if (step.kind == TPlaybackStep::Piece)
            keys.SendKeyPiece(step.text);
    }
    keys.ReleaseHeldModifiers();
    FUZZ_CHECK(!held.ShiftHeld && !held.CtrlHeld && !held.AltHeld);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::init();
    const QString text = fuzz::parts(data, size, 1)[0];
    LookupKeyName(text);
    PlaybackWaitMs(text);

    CountingKeyboard out;
    THeldModifiers held;
    play(text, out, held);
    FUZZ_CHECK(out.ups <= out.downs);

    // Made literal, the text presses no key: every character is typed.
    CountingKeyboard literal;
    THeldModifiers none;
    const QString broken = BreakTokens(text);
    FUZZ_CHECK(StripTokenBreaks(broken) == text);
    for (const TPlaybackStep &step : ParsePlaybackText(broken))
        FUZZ_CHECK(step.kind == TPlaybackStep::Piece);
    play(broken, literal, none);
    FUZZ_CHECK(literal.downs == 0 && literal.ups == 0);
    return 0;
}
