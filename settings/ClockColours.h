#pragma once
// The colours of the clock window and of the day kinds, as Windows colour numbers: a
// colour of its own (0x00BBGGRR) or a system colour that follows the desktop's palette.
//
// The clock has three states (normal, after closing time, alarm), each with a background
// and a text colour kept in the hidden holders of the "Aussehen" page; four ready-made
// schemes set all six at once. The twelve day-kind colours are panels of the "Farben"
// page; DayKindColor picks one for a day-kind letter of the month files.

#include <QChar>
#include <QColor>
#include <QString>
#include <array>

class QFrame;
class QPalette;
class SettingsStore;

namespace clockcolours
{

enum class State { Normal, AfterClosing, Alarm };

struct Pair {
    int back;
    int text;
};
struct Scheme {
    Pair normal, afterClosing, alarm;
};
// Schemes 1 to 4 (index 0 to 3).
const Scheme &SchemeAt(int index);

// The holders that keep a state's colours, and the colours used when a holder cannot be read.
const char *BackHolder(State state);
const char *TextHolder(State state);
Pair Fallback(State state);
// The state's colour numbers from the holders (the fallback for an unreadable one).
Pair Colours(const SettingsStore &settings, State state);
// Writes a scheme into the six holders.
void ApplyScheme(SettingsStore &settings, int index);
// Every holder that cannot be read gets its fallback number.
void FillUnreadable(SettingsStore &settings);

// Frames: the radio-group index of the inner and the outer frame as a bevel.
enum class Bevel { Lowered, None, Raised };
Bevel InnerBevel(int index);
Bevel OuterBevel(int index);
// A clock panel's one frame drawn by the outer bevel: none, or a raised or lowered panel.
// The sample on the options page and the clock window's panel take it alike.
void ShowOuterBevel(QFrame *frame, Bevel outer);

// The day-kind panels in the order of DayKindColors: no day, Saturday, Sunday, today,
// holiday, vacation, day off, business trip, work at home, training, sick, other.
inline constexpr const char *DayKindPanels[12] = {
    "panKeinTag",   "panSamstag",     "panSonntag",    "panHeute",    "panFeiertag", "panUrlaub",
    "panFreierTag", "panDienstreise", "panHeimarbeit", "panSchulung", "panKrank",    "panSonstiges"};
std::array<int, 12> DayKindNumbers(const SettingsStore &settings);

// The colour number of a day-kind letter: "*" Sunday, "+" Saturday, the character 0 no
// day, "H" "U" "F" "R" "T" "S" "K" "O" their kinds; a working day "-", "#" (no date) and
// any other letter white.
int DayKindColor(QChar letter, const std::array<int, 12> &colours);
// The other day-kind panel that already shows colour (resolved through palette), or ""
// when none does.
QString PanelUsingColour(const SettingsStore &settings, const QString &panel, const QColor &colour,
                         const QPalette &palette);
// Every day-kind panel back to its default.
void DefaultDayKindColours(SettingsStore &settings);

// The blinking alarm preview: three ticks of 200 ms in each look.
class PreviewBlink
{
public:
    // One tick; true while the preview shows the alarm colours swapped.
    bool Tick();
    bool swapped() const { return m_swapped; }

private:
    int m_tick = 0;
    bool m_swapped = false;
};

} // namespace clockcolours
