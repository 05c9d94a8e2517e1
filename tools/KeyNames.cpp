#include "tools/KeyNames.h"

#include <array>

namespace VK
{
bool IsExtended(int vk)
{
    return (vk >= Prior && vk <= Down) || vk == Insert || vk == Delete;
}
} // namespace VK

namespace
{

struct NamedKey {
    const char *name;
    TKeyNameAction::Kind kind;
    int vk;
};

// In the order the names are tried; a name is compared as a whole piece.
const NamedKey NamedKeys[] = {
    {"FK_SHIFT_UP", TKeyNameAction::ShiftUp, 0},       {"FK_SHIFT_DOWN", TKeyNameAction::ShiftDown, 0},
    {"FK_SHIFT", TKeyNameAction::ShiftToggle, 0},      {"FK_CTRL_UP", TKeyNameAction::CtrlUp, 0},
    {"FK_CTRL_DOWN", TKeyNameAction::CtrlDown, 0},     {"FK_CTRL", TKeyNameAction::CtrlToggle, 0},
    {"FK_ALT_UP", TKeyNameAction::AltUp, 0},           {"FK_ALT_DOWN", TKeyNameAction::AltDown, 0},
    {"FK_ALT", TKeyNameAction::AltToggle, 0},          {"FK_CAPSLOCK", TKeyNameAction::CapsLock, 0},
    {"FK_BACKSPACE", TKeyNameAction::Press, VK::Back}, {"FK_BKSP", TKeyNameAction::Press, VK::Back},
    {"FK_BS", TKeyNameAction::Press, VK::Back},        {"FK_CANCEL", TKeyNameAction::Press, VK::Cancel},
    {"FK_CLEAR", TKeyNameAction::Press, VK::Clear},    {"FK_DEL", TKeyNameAction::Press, VK::Delete},
    {"FK_DELETE", TKeyNameAction::Press, VK::Delete},  {"FK_DOWN", TKeyNameAction::Press, VK::Down},
    {"FK_END", TKeyNameAction::Press, VK::End},        {"FK_ENTER", TKeyNameAction::Press, VK::Return},
    {"FK_ESC", TKeyNameAction::Press, VK::Escape},     {"FK_ESCAPE", TKeyNameAction::Press, VK::Escape},
    {"FK_HELP", TKeyNameAction::Press, VK::Help},      {"FK_HOME", TKeyNameAction::Press, VK::Home},
    {"FK_INSERT", TKeyNameAction::Press, VK::Insert},  {"FK_LEFT", TKeyNameAction::Press, VK::Left},
    {"FK_NUMLOCK", TKeyNameAction::NumLock, 0},        {"FK_PAGEDOWN", TKeyNameAction::Press, VK::Next},
    {"FK_PAGEUP", TKeyNameAction::Press, VK::Prior},   {"FK_PRINTSCREEN", TKeyNameAction::Press, VK::Print},
    {"FK_RIGHT", TKeyNameAction::Press, VK::Right},    {"FK_SCROLLLOCK", TKeyNameAction::Press, VK::Scroll},
    {"FK_TAB", TKeyNameAction::Press, VK::Tab},        {"FK_UP", TKeyNameAction::Press, VK::Up},
    {"FK_IME", TKeyNameAction::NextLayout, 0},         {"FK_CLEARTEXT", TKeyNameAction::ClearText, 0},
};

} // namespace

TKeyNameAction LookupKeyName(const QString &piece)
{
    if (!piece.startsWith(QLatin1String("FK_"), Qt::CaseInsensitive))
        return {};
    for (const NamedKey &k : NamedKeys)
        if (piece.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0)
            return {k.kind, k.vk};
    // FK_F1 .. FK_F16
    const QString rest = piece.mid(3);
    if (rest.size() >= 2 && rest.size() <= 3 && (rest[0] == u'F' || rest[0] == u'f')) {
        bool ok = false;
        const int n = rest.mid(1).toInt(&ok);
        if (ok && n >= 1 && n <= 16 && rest[1] != u'0' && rest[1] != u'+')
            return {TKeyNameAction::Press, VK::F1 + n - 1};
    }
    return {};
}

QString StripTokenBreaks(QString text)
{
    return text.remove(TokenBreak);
}

QString BreakTokens(const QString &text)
{
    QString out;
    out.reserve(text.size() * 2);
    // The two characters last put out, line feeds passed over: playback drops the line feeds
    // before it looks for key names, so "F", a line feed and "K_ENTER" name a key too.
    QChar last[2];
    for (const QChar c : StripTokenBreaks(text)) {
        // Before the "_" of "FK_" too: so the text is never a whole key name ("FK_ENTER").
        if (c == u'{' || (c == u'_' && last[0].toUpper() == u'F' && last[1].toUpper() == u'K'))
            out += TokenBreak;
        out += c;
        if (c == u'<' || c == u'#' || c == u'%')
            out += TokenBreak;
        if (c != QChar(10)) {
            last[0] = last[1];
            last[1] = c;
        }
    }
    return out;
}

bool MayCompleteToken(const QString &before)
{
    if (before.isEmpty())
        return false;
    const QChar last = before.back();
    return last.isLetter() || last == u'<' || last == u'#' || last == u'%' || last == u'_';
}

THeldModifiers &ProcessHeldModifiers()
{
    static THeldModifiers held;
    return held;
}

TSendKeys::TSendKeys(TKeyOutput &output, THeldModifiers &held) : m_out(output), m_held(held) {}

void TSendKeys::pressKey(int vk, int count, bool withRelease, bool drain)
{
    if (vk == VK::NumLock || vk == VK::Capital) {
        m_out.FlipLock(vk);
        return;
    }
    const bool ext = VK::IsExtended(vk);
    for (int i = 0; i < count; ++i) {
        m_out.KeyEvent(vk, true, ext, drain);
        if (withRelease)
            m_out.KeyEvent(vk, false, ext, drain);
    }
}

void TSendKeys::releaseKey(int vk, bool drain)
{
    if (vk == VK::NumLock || vk == VK::Capital) {
        m_out.FlipLock(vk);
        return;
    }
    m_out.KeyEvent(vk, false, VK::IsExtended(vk), drain);
}

void TSendKeys::modifier(bool &held, int vk, int how, bool drain)
{
    const bool release = how == 0 || (how == 2 && held);
    if (release) {
        if (held) {
            held = false;
            releaseKey(vk, drain);
        }
    } else if (!held) {
        held = true;
        pressKey(vk, 1, false, drain);
    }
}

void TSendKeys::SendKeyPiece(const QString &piece, bool drain)
{
    if (piece.isEmpty())
        return;
    const TKeyNameAction a = LookupKeyName(piece);
    if (a.kind >= TKeyNameAction::ShiftUp && a.kind <= TKeyNameAction::AltToggle) {
        // Up, down and toggle of Shift, Ctrl and Alt, in this order.
        const int which = (a.kind - TKeyNameAction::ShiftUp) / 3;
        const int how = (a.kind - TKeyNameAction::ShiftUp) % 3;
        bool *held[] = {&m_held.ShiftHeld, &m_held.CtrlHeld, &m_held.AltHeld};
        const int vks[] = {VK::Shift, VK::Control, VK::Menu};
        return modifier(*held[which], vks[which], how, drain);
    }
    switch (a.kind) {
    case TKeyNameAction::CapsLock:
        return modifier(m_held.CapsLockSet, VK::Capital, 2, drain);
    case TKeyNameAction::NumLock:
        return pressKey(VK::NumLock, 1, true, drain);
    case TKeyNameAction::Press:
        return pressKey(a.vk, 1, true, drain);
    case TKeyNameAction::NextLayout:
        return m_out.NextLayout();
    case TKeyNameAction::ClearText:
        if (OnClearText)
            OnClearText();
        return;
    default:
        break;
    }
    m_out.TypeText(StripTokenBreaks(piece), [this](QChar ch) {
        if (OnUntypable)
            OnUntypable(ch);
    });
}

void TSendKeys::ReleaseHeldModifiers()
{
    modifier(m_held.ShiftHeld, VK::Shift, 0, false);
    modifier(m_held.CtrlHeld, VK::Control, 0, false);
    modifier(m_held.AltHeld, VK::Menu, 0, false);
}
