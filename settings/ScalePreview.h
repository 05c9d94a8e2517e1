#pragma once
// The scaling previews: fourteen small tool windows, each drawn at another scale, laid out
// side by side from the top left of the work area; the user takes the one that looks right.

#include <QList>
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

// Where the previews stand, given their frame sizes in table order, each inside the work
// area and one pixel apart from every other. Where there is room, they stand in the table's
// grid: a column's previews below each other, each column right of the widest one before it.
// Else (a small screen) each in turn takes the highest free spot, then the one furthest
// left, the biggest first or, where that leaves one without room, in an order a bounded
// search finds. Where none is found (a screen too small for all), the biggest-first
// arrangement stands and the ones without room go to the work area's top left corner.
QList<QPoint> Arrange(const QList<QSize> &frames, const QRect &workArea);

} // namespace scalepreview

class ScalePreviewWindow : public QWidget
{
    Q_OBJECT
public:
    // parent: the options dialog, which owns the previews and places them.
    ScalePreviewWindow(const QString &name, QWidget *parent);

    int Z = 96, N = 96;
    bool Scaled = false; // scaled by the screen's pixels per inch
    bool Closing = false;
    std::function<void(ScalePreviewWindow *sender, int z, bool usePixelsPerInch, int n)> OnTake;
    std::function<void(ScalePreviewWindow *sender)> OnCancel;
    // Every open preview closes once; set by the options dialog.
    std::function<void()> CloseAll;

    void btnTakeClick();
    void btnCancelClick();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void cancel(bool fireEvent);
    QLabel *m_scale = nullptr, *m_percent = nullptr;
};
