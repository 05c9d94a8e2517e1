#pragma once
// The scaling previews: fourteen small tool windows, each drawn at another scale, laid out in
// a grid from the top left of the work area; the user takes the one that looks right.

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>

class QLabel;
class QPushButton;

namespace scalepreview
{

// A preview: its name, its cell (column and row from 1) and its factor Z/N; the automatic
// one scales by the screen's pixels per inch.
struct Entry {
    const char *name;
    int column, row, z, n;
    bool automatic;
};
inline constexpr int Count = 14;
inline constexpr std::array<Entry, Count> Table = {{
    {"frmScaleBy", 1, 1, 0, 0, true},
    {"frmScaleBy_1", 1, 2, 120, 96, false},
    {"frmScaleBy_2", 1, 3, 144, 96, false},
    {"frmScaleBy_3", 1, 4, 192, 96, false},
    {"frmScaleBy_4", 2, 1, 96, 120, false},
    {"frmScaleBy_5", 2, 2, 144, 120, false},
    {"frmScaleBy_6", 2, 3, 192, 144, false},
    {"frmScaleBy_7", 2, 4, 192, 120, false},
    {"frmScaleBy_8", 3, 1, 96, 144, false},
    {"frmScaleBy_9", 3, 2, 120, 144, false},
    {"frmScaleBy_10", 3, 3, 144, 192, false},
    {"frmScaleBy_11", 3, 4, 120, 192, false},
    {"frmScaleBy_12", 4, 1, 96, 192, false},
    {"frmScaleBy_13", 4, 2, 96, 96, false},
}};
// The entry of a name; nullptr for an unknown one.
const Entry *Find(const QString &name);

// "Z = 120; N = 144" or, for the automatic one, "Automatic Scale".
QString ScaleText(const Entry &e);
// Z × 100 / N: "83.3%" when Z < N leaves a fraction, else whole ("50%", "120%").
QString PercentText(int z, int n);

// Where the previews stand: a preview in column 1 starts at the work area's left + 1, any
// other at the right edge of the nearest placed preview to its left in its row; a preview in
// row 1 at the work area's top + 1, any other at the bottom edge of the nearest placed
// preview above it in its column. The recorded rectangles end one pixel beyond the size.
class Layout
{
public:
    QPoint Place(const Entry &e, const QRect &workArea) const;
    void Record(const Entry &e, const QPoint &topLeft, const QSize &size);
    void Clear() { m_cells = {}; }

private:
    struct Cell {
        bool placed = false;
        int left = 0, top = 0, right = 0, bottom = 0;
    };
    std::array<std::array<Cell, 4>, 4> m_cells{}; // [column-1][row-1]
};

} // namespace scalepreview

class TfrmScaleBy : public QWidget
{
    Q_OBJECT
public:
    // parent: the options dialog, which owns the previews. layout: where they are recorded.
    TfrmScaleBy(const QString &name, scalepreview::Layout &layout, QWidget *parent);

    int Z = 96, N = 96;
    bool Scaled = false; // scaled by the screen's pixels per inch
    bool Closing = false;
    std::function<void(TfrmScaleBy *sender, int z, bool usePixelsPerInch, int n)> OnTake;
    std::function<void(TfrmScaleBy *sender)> OnCancel;
    // Every open preview closes once; set by the options dialog.
    std::function<void()> CloseAll;

    // Puts the preview in its cell after the ones before it in the table (again once the
    // window manager has framed it, so that title bars are counted).
    void PlaceIn(scalepreview::Layout &layout);
    void btnTakeClick();
    void btnCancelClick();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void cancel(bool fireEvent);
    QLabel *m_scale = nullptr, *m_percent = nullptr;
};
