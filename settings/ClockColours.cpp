/*
 * Turns settings into clock and day-kind colours and writes them back. The clock's numbers are
 * kept as decimal text in the holders, so Colours parses them and puts the first scheme's number
 * in place of one that fails. ApplyScheme and FillUnreadable write the same holders, and what they
 * write is what Colours reads next. Day-kind colours are integer settings; DayKindNumbers reads
 * them into an array that DayKindColor indexes. PreviewBlink keeps state between calls; the
 * functions work on their arguments and constant tables.
 */
#include "settings/ClockColours.h"

#include <QFrame>

#include "foundation/ColorRef.h"
#include "settings/SettingsStore.h"

namespace clockcolours
{

namespace
{
using ColorRef::SystemColor;
constexpr int clBlack = 0x000000;
constexpr int clMenu = SystemColor(4);
constexpr int clMenuText = SystemColor(7);
constexpr int clBtnFace = SystemColor(15);
constexpr int clGrayText = SystemColor(17);
constexpr int cl3DDkShadow = SystemColor(21);
constexpr int cl3DLight = SystemColor(22);
constexpr int clInfoText = SystemColor(23);
constexpr int clInfoBk = SystemColor(24);

// The first row doubles as the fallback for unreadable holders, so changing it changes more than
// the scheme button.
const Scheme Schemes[4] = {
    {{ColorRef::clActiveCaption, ColorRef::clCaptionText},
     {ColorRef::clActiveCaption, ColorRef::clInactiveCaptionText},
     {ColorRef::clRed, ColorRef::clYellow}},
    {{clBtnFace, 0x00C000}, {clBtnFace, 0x0888FF}, {clInfoBk, clInfoText}},
    {{clBlack, 0x00C000}, {clBlack, 0x0888FF}, {clBlack, 0x0888FF}},
    {{clMenu, clMenuText}, {clMenu, clGrayText}, {cl3DDkShadow, cl3DLight}},
};

const char *const BackHolders[3] = {"lblNormalBackFarbe", "lblFeierabendBackFarbe", "lblAlarmBackFarbe"};
const char *const TextHolders[3] = {"lblNormalTextFarbe", "lblFeierabendTextFarbe", "lblAlarmTextFarbe"};

bool readNumber(const SettingsStore &settings, const char *holder, int &value)
{
    return SettingsStore::parseInt(settings.textValue(QLatin1String(holder)).trimmed(), &value);
}

const Pair &pairOf(const Scheme &s, State state)
{
    return state == State::Normal ? s.normal : state == State::AfterClosing ? s.afterClosing : s.alarm;
}
} // namespace

const Scheme &SchemeAt(int index)
{
    // An index outside 0 to 3 is clamped: -1 gives the first scheme, 9 the last.
    return Schemes[qBound(0, index, 3)];
}

const char *BackHolder(State state)
{
    return BackHolders[int(state)];
}

const char *TextHolder(State state)
{
    return TextHolders[int(state)];
}

Pair Fallback(State state)
{
    return pairOf(Schemes[0], state);
}

Pair Colours(const SettingsStore &settings, State state)
{
    // Background and text are judged separately, so one unreadable holder does not discard the
    // other's colour.
    Pair p = Fallback(state);
    int v = 0;
    if (readNumber(settings, BackHolder(state), v))
        p.back = v;
    if (readNumber(settings, TextHolder(state), v))
        p.text = v;
    return p;
}

void ApplyScheme(SettingsStore &settings, int index)
{
    for (State state : {State::Normal, State::AfterClosing, State::Alarm}) {
        const Pair &p = pairOf(SchemeAt(index), state);
        settings.setText(QLatin1String(BackHolder(state)), QString::number(p.back));
        settings.setText(QLatin1String(TextHolder(state)), QString::number(p.text));
    }
}

void FillUnreadable(SettingsStore &settings)
{
    // Readable holders are written back too, in plain decimal form: " 255 " becomes "255".
    for (State state : {State::Normal, State::AfterClosing, State::Alarm}) {
        const Pair p = Colours(settings, state);
        settings.setText(QLatin1String(BackHolder(state)), QString::number(p.back));
        settings.setText(QLatin1String(TextHolder(state)), QString::number(p.text));
    }
}

Bevel InnerBevel(int index)
{
    return index == 1 ? Bevel::None : index == 2 ? Bevel::Raised : Bevel::Lowered;
}

Bevel OuterBevel(int index)
{
    return index == 0 ? Bevel::Lowered : index == 1 ? Bevel::None : Bevel::Raised;
}

void ShowOuterBevel(QFrame *frame, Bevel outer)
{
    if (!frame)
        return;
    frame->setFrameShape(outer == Bevel::None ? QFrame::NoFrame : QFrame::Panel);
    frame->setFrameShadow(outer == Bevel::Raised ? QFrame::Raised : QFrame::Sunken);
}

std::array<int, 12> DayKindNumbers(const SettingsStore &settings)
{
    std::array<int, 12> n{};
    for (int i = 0; i < 12; ++i)
        n[i] = settings.intValue(QLatin1String(DayKindPanels[i]));
    return n;
}

int DayKindColor(QChar letter, const std::array<int, 12> &colours)
{
    // The order must match DayKindPanels from index 4 on: "F" is at position 2 and so takes
    // colours[6], panFreierTag. Index 3, today, has no letter.
    static constexpr char16_t Letters[] = {u'H', u'U', u'F', u'R', u'T', u'S', u'K', u'O'};
    if (letter == u'*')
        return colours[2];
    if (letter == u'+')
        return colours[1];
    if (letter.isNull())
        return colours[0];
    for (int i = 0; i < 8; ++i)
        if (letter == QChar(Letters[i]))
            return colours[4 + i];
    return 0xFFFFFF;
}

QString PanelUsingColour(const SettingsStore &settings, const QString &panel, const QColor &colour,
                         const QPalette &palette)
{
    for (const char *other : DayKindPanels) {
        const QString name = QLatin1String(other);
        // The resolved colours are compared, so a system colour clashes with a fixed one that
        // looks the same under this palette.
        if (name != panel && ColorRef::toQColor(settings.intValue(name), palette) == colour)
            return name;
    }
    return QString();
}

void DefaultDayKindColours(SettingsStore &settings)
{
    for (const char *panel : DayKindPanels)
        settings.setValue(QLatin1String(panel), settings.designValue(QLatin1String(panel)));
}

bool PreviewBlink::Tick()
{
    // Calls 1 to 3 return true, calls 4 to 6 false; the sixth sets the counter back to 0, so the
    // seventh starts the next round.
    ++m_tick;
    if (m_tick == 1)
        m_swapped = true;
    else if (m_tick == 4)
        m_swapped = false;
    else if (m_tick >= 6)
        m_tick = 0;
    return m_swapped;
}

} // namespace clockcolours
