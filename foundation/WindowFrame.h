#pragma once
// The set-up every window of the program shares: the interface font, the scaling of the
// current screen and the stored position. A window gets all three by making one
// TWindowFrame first thing in its constructor, before its controls:
//
//     ExampleWindow::ExampleWindow(QWidget *parent) : QWidget(parent, Qt::Window)
//     {
//         setObjectName(QStringLiteral("frmBeispiel"));
//         new TWindowFrame(this, QStringLiteral("Beispiel"), QSize(640, 480));
//         ... controls (they inherit AppFont; fonts derived from font() start from it) ...
//         TranslateForm(this);
//     }
//
// The class name is English; the objectName and the section keep the names that the settings
// and position files already use.
//
// The frame is a child of the window and lives as long as it does:
// - at once: the window takes AppFont (ApplyAppFont);
// - at the first show, before the window appears: scaling by the design client size
//   (ScaleForm; an empty size scales the size the window has then), the stored position of
//   the section in the position file of the screen layout (RestoreFormPlacementFromPosFile;
//   such a window names its section: one taken from the class name would move with a
//   rename of the class), and a window larger than the work
//   area of its screen is fitted into it, so that no button row is cut off; a window
//   without a stored position keeps clear of the windows that stay in view (the clock,
//   the client bar: KeepInView), so that none of them covers its title bar;
// - at every show: each date picker within reads typed dates as people type them (DateEnter);
// - at every show, once the window manager has reported the frame: a window whose frame
//   runs off the work area, or whose title bar a window in view covers (the clock grows
//   when it shows its times), moves the least distance that clears it; a window without a
//   frame (the client bar) counts whole as its title bar;
// - while a window that stays in view itself (the client bar) is shown: whenever the other
//   windows in view, the screen or its own size change, it is placed anew from its own
//   place (GivingWayPlace), so that the clock never comes to lie over the bar's text and the
//   bar stands beside the clock wherever the clock's changes pushed it before; its own
//   place, not where it stands, is what it stores;
// - while a window is shown: whenever a window in view of another program changes (the
//   client bar moves beside the grown clock), the check of its title bar again;
// - whenever the window is closed or hidden, and at the program end while it is shown:
//   the position is saved (SaveFormPlacementToPosFile).
// A window that restores and saves its position at moments of its own (the clock window,
// whose position goes with the day state; the splash, which is always centred) passes
// Placement::ByWindow: the frame then gives font and scaling only.

#include <QElapsedTimer>
#include <QList>
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

class QWidget;
class TFormPlacement;

class TWindowFrame : public QObject
{
    Q_OBJECT
public:
    enum class Placement { Stored, ByWindow };

    TWindowFrame(QWidget *window, const QString &section, const QSize &designClientSize,
                 Placement placement = Placement::Stored);

    // The frame a window was made with; null for a window without one.
    static TWindowFrame *of(const QWidget *window);

    TFormPlacement *placement() const { return m_placement; }

    // Marks w as a window that stays in view while others come and go: the first placement
    // of every other window, in this program and (through role, the window's
    // WM_WINDOW_ROLE) in the other programs of the suite, keeps clear of it. A window with a
    // stored position keeps clear of the other windows in view while it is shown.
    static void KeepInView(QWidget *w, const QString &role);
    // Marks w as a window that sizes itself to what it shows and that the user cannot size
    // (the clock, the splash): the size the program last gave it is its own. Whatever other
    // size the window system leaves it (a busy window manager that took the X window at the
    // 640 x 480 Qt first makes it with), and wherever the X server has it other than where
    // Qt believes it is, it is given its own size and Qt's place again, as the X server has
    // them, whenever it shows or the windows of the session change.
    static void KeepOwnSize(QWidget *w);
    // Where the windows marked with KeepInView lie now (frames included), in every program,
    // but for except (a window does not keep clear of itself).
    static QList<QRect> InViewRects(const QWidget *except = nullptr);
    // Saves the position now (also while the window is shown).
    bool savePosition();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void firstShow();
    void keepClear(int triesLeft);
    // Puts a window that gives way where GivingWayPlace puts its own place now; real is
    // where the X server has it, where known.
    void placeGivingWay(std::optional<QRect> real);
    // Makes the program's framed windows look again when a window in view of another program
    // changes (once for the program).
    static void followOtherProgramsInView();
    // Whether the window moves its title bar clear of the windows in view when it shows.
    bool keepsTitleBarClear() const;

    QWidget *m_window;
    QSize m_design;
    Placement m_mode;
    TFormPlacement *m_placement;
    bool m_shown = false;
    // Where the window was when it was shown, until the window manager has put it there.
    std::optional<QPoint> m_shownAt;
    // Where the program showed the window, and since when: a window manager that moves a
    // window of its own accord after the first look at it (openbox, on a busy machine) may
    // put it over another of the program's windows, and the window is looked at once more.
    std::optional<QPoint> m_showedAt;
    QElapsedTimer m_sinceShown;
    // A window that shrank to make room for the windows in view (the client bar grown by its
    // open list, the clock with its Times panel) or for the screen: its own size, which it
    // grows back to as far as the room is there again, and the size it shrank to. A size
    // given otherwise (by the user, or the wizard making room) is its own from then on.
    std::optional<QSize> m_ownSize;
    QSize m_squeezedTo;
    // Notes a shrink from was to now.
    void noteSqueeze(const QSize &was, const QSize &now);
    // A window that gives way: its own place (stored, or where the program last moved it),
    // which it keeps and stores, wherever the others in view make it stand.
    std::optional<QPoint> m_own;
    // The frame moves the window itself: that is no new place of its own.
    bool m_placing = false;
};

// The geometry (client area) a window of geometry client with the given frame margins
// gets in area: no larger than the area (less the frame), and moved inside it. A window
// that fits keeps its geometry.
QRect FitIntoArea(const QRect &client, const QMargins &frame, const QRect &area);

// Whether frame, as Qt gives it for a framed window of geometry client, is one the window
// manager reported: until it does, Qt gives the client itself or, at times, a pixel at its
// corner.
bool FrameReported(const QRect &client, const QRect &frame);

// The frame margins of a shown window; before the window manager has reported them, the
// usual ones (AssumedFrame).
QMargins FrameMargins(const QWidget *window);

// Gives window the geometry place, lowering its least size first where place is smaller than
// that (its pages scroll, or its layout is squeezed): Qt would hold it to the least size.
void SetGeometryBelowLeast(QWidget *window, const QRect &place);

// Where a window of geometry client (client area) with the given frame margins first
// appears in area: where it is, fitted into the area, when its frame overlaps none of the
// obstacles; else the nearest place in the area that keeps clear of all of them; where
// none does at its size, the window shrinks, down to smallest at most (a window whose pages
// scroll can; without smallest it keeps its size), into the free part of the area that keeps the most of it;
// where that is too small too, with squeeze BelowSmallest (the obstacles stay on top, and
// a title bar under one could never be taken hold of) a window with a smallest size shrinks
// below it into the free part that keeps the most; else the place with the least overlap.
enum class Squeeze { No, BelowSmallest };
QRect FirstPlacement(const QRect &client, const QMargins &frame, const QRect &area,
                     const QList<QRect> &obstacles, const QSize &smallest = QSize(),
                     Squeeze squeeze = Squeeze::No);

// Where a window that gives way (the client bar, which has no frame) stands: at its own place
// own, fitted into the area, where no window in view covers any of it; else at the nearest
// place in the area beside them. The same own place, others and area always give the same
// place, whatever came before.
QRect GivingWayPlace(const QRect &own, const QRect &area, const QList<QRect> &inView);

// The roles of the windows that stay in view in the programs of the suite.
inline constexpr char ClockWindowRole[] = "tymclock-clock";
inline constexpr char ClientBarRole[] = "tymclient-bar";

// Keeps the window at least as high as the lines of its word-wrapped texts need at the width
// it has: the layout asks for them at no particular width, so a larger font, the other
// language, a longer text or a narrower window would cut them. The height follows every
// width, font, language and text the window takes, as far as the screen reaches below it.
void FitHeightToWrappedLines(QWidget *window);

// Shows the control in the window's font so many points larger, bold (a heading, a notice):
// it follows every font the window takes, and a window that shows grows to hold it.
void FollowWindowFont(QWidget *control, qreal pointsLarger);

// Makes the window at least as wide as its caption needs beside the window manager's icon
// and buttons (the title bar shows the caption bold in most themes), so that no translation
// of the caption is cut. Call it after the caption is set.
void FitWidthToCaption(QWidget *window);
