/*
 * Adapts an X11 key injector to the TKeyOutput interface by forwarding each call, and supplies the
 * factory that opens it.
 */
#include "tools/X11KeyOutput.h"

#include "platform/XTestKeys.h"

namespace
{

class TX11KeyOutput final : public TKeyOutput
{
public:
    explicit TX11KeyOutput(std::unique_ptr<platform::x11::KeyInjector> k) : m_keys(std::move(k)) {}
    void KeyEvent(int vk, bool down, bool, bool drain) override { m_keys->keyEvent(vk, down, drain); }
    void FlipLock(int vk) override { m_keys->flipLock(vk); }
    void TypeText(const QString &text, const std::function<void(QChar)> &untypable) override
    {
        m_keys->typeText(text, untypable);
    }
    void NextLayout() override { m_keys->nextLayout(); }

private:
    std::unique_ptr<platform::x11::KeyInjector> m_keys;
};

} // namespace

TThreadSendKeys::TOutputFactory SessionKeyboard()
{
    // Read now and captured by value, since the factory runs later, in the playback thread.
    const QByteArray display = platform::x11::applicationDisplayName();
    return [display]() -> std::unique_ptr<TKeyOutput> {
        auto keys = platform::x11::KeyInjector::open(display);
        // The wrapper uses m_keys unchecked, so a failed open must yield no output at all.
        if (!keys)
            return nullptr;
        return std::make_unique<TX11KeyOutput>(std::move(keys));
    };
}
