#pragma once
// The screen saver's rules without its window: what the command line asks for, what a
// times record of the main program shows, when the saver tells the main program its state,
// where the shown block wanders, and which pointer movement ends the show.

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

#include "link/LinkRecords.h"

// ---- command line ----------------------------------------------------------------------

struct SaverCommand {
    enum Mode {
        End,       // nothing to do
        Show,      // "/S": the saver at once
        Configure, // "/C": the settings dialog
        Resident,  // "/W": waits for the X server's screen-saver time-out
        Hosted,    // inside the window xscreensaver hands over
    };
    Mode mode = End;
    quintptr window = 0; // Hosted: the window to draw in
};

// The first parameter decides ("/s" as "/S"); xscreensaver starts its displays with
// "-window-id <id>" or with "-root" and the window in XSCREENSAVER_WINDOW (hostWindow).
SaverCommand ParseSaverCommandLine(const QStringList &parameters, const QString &hostWindow);

// ---- the values of the main program ----------------------------------------------------

// The five rows of the values display, top to bottom.
enum SaverRow { RowTime, RowRest, RowWorked, RowEnd, RowTimer, SaverRowCount };

struct SaverValues {
    std::array<QString, SaverRowCount> captions;
    std::array<QString, SaverRowCount> values;
    QColor color;
};

// A day fraction as "hh:nn:ss": its time of day, also for a negative duration.
QString SaverTimeText(double dayFraction);

// What a times record shows at the saver's own time of day now ("hh:nn:ss"). Captions are
// the saver's own (German) texts: the rest row says overtime and the end row the allowed
// time when the main program says so in either of its languages.
SaverValues SaverValuesOf(const tymlink::TTimesRecord &record, const QString &now);

// The values of a record as it arrived; nullopt for bytes that are no times record (wrong
// size, a length byte beyond its field): those are ignored.
std::optional<SaverValues> DecodeSaverValues(const QByteArray &record, const QString &now);

// The height of the values panel: the visible rows stacked.
int ValuesPanelHeight(const std::array<bool, SaverRowCount> &visible, int rowHeight);

// ---- the conversation with the main program --------------------------------------------

// The states the saver reports (their texts are the requests the main program knows).
enum class SaverState { Active = 0, Off = 1, WithTime = 2, WithoutTime = 3 };
QString SaverStateText(SaverState state);

// The 100-ms ticks since the last times record: after 3 s the values are stale, after 13 s
// the saver asks again for them, after 23 s it withdraws; the count stops at 231.
class SaverTicks
{
public:
    struct Step {
        std::optional<SaverState> send;
        bool fresh;
    };
    // Restarts the count (show). The values are taken as fresh when they are to be shown:
    // the first record comes over the link moments after the saver said it runs, and the
    // matrix clock takes over only when none came within the three seconds.
    void Start(bool valuesExpected);
    // A times record arrived.
    void RecordArrived();
    Step Tick();
    int Ticks() const { return m_ticks; }
    bool Fresh() const { return m_fresh; }

private:
    int m_ticks = 0;
    bool m_fresh = false;
};

// ---- wandering -------------------------------------------------------------------------

// The block moves one pixel per axis toward its target each second; at the target a new
// one is chosen on the next edge: top, left, right, bottom, top, ...
class SaverWander
{
public:
    // random(n): a value in 0 .. n-1 (0 when n <= 0).
    explicit SaverWander(std::function<int(int)> random);

    // The first target, on the top edge, when the saver is shown.
    void Begin(const QRect &main, const QSize &panel);
    // One step from pos toward the target; returns the new position.
    QPoint Step(QPoint pos) const;
    // Chooses the next target when pos stands at the current one; true when it did.
    bool NextTargetIfReached(QPoint pos, const QRect &main, const QSize &panel);

    QPoint Target() const { return m_target; }
    int Phase() const { return m_phase; }

private:
    std::function<int(int)> m_random;
    QPoint m_target;
    int m_phase = 0;
};

// ---- input -----------------------------------------------------------------------------

// A pointer movement ends the show when it lies more than 5 pixels from where the pointer
// stood at the start, horizontally or vertically.
bool PointerMovedFar(QPoint start, QPoint now);
