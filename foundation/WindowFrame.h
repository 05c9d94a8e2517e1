#pragma once
// The set-up every window of the program shares: the interface font, the scaling of the
// current screen and the stored position. A window gets all three by making one
// TWindowFrame first thing in its constructor, before its controls:
//
//     TfrmBeispiel::TfrmBeispiel(QWidget *parent) : QWidget(parent, Qt::Window)
//     {
//         setObjectName(QStringLiteral("frmBeispiel"));
//         new TWindowFrame(this, QStringLiteral("Beispiel"), QSize(640, 480));
//         ... controls (they inherit AppFont; fonts derived from font() start from it) ...
//         TranslateForm(this);
//     }
//
// The frame is a child of the window and lives as long as it does:
// - at once: the window takes AppFont (ApplyAppFont);
// - at the first show, before the window appears: scaling by the design client size
//   (ScaleForm; an empty size scales the size the window has then), the stored position of
//   the section in the position file of the screen layout (RestoreFormPlacementFromPosFile;
//   an empty section means the window's class name), and a window larger than the work
//   area of its screen is fitted into it, so that no button row is cut off;
// - whenever the window is closed or hidden, and at the program end while it is shown:
//   the position is saved (SaveFormPlacementToPosFile).
// A window that restores and saves its position at moments of its own (the clock window,
// whose position goes with the day state; the splash, which is always centred) passes
// Placement::ByWindow: the frame then gives font and scaling only.

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>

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
    // Saves the position now (also while the window is shown).
    bool savePosition();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void firstShow();

    QWidget *m_window;
    QSize m_design;
    Placement m_mode;
    TFormPlacement *m_placement;
    bool m_shown = false;
};

// The geometry (client area) a window of geometry client with the given frame margins
// gets in area: no larger than the area (less the frame), and moved inside it. A window
// that fits keeps its geometry.
QRect FitIntoArea(const QRect &client, const QMargins &frame, const QRect &area);

// Makes the window at least as wide as its caption needs beside the window manager's icon
// and buttons (the title bar shows the caption bold in most themes), so that no translation
// of the caption is cut. Call it after the caption is set.
void FitWidthToCaption(QWidget *window);
