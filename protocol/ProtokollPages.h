#pragma once
// What the pages of the protocol window share.

#include <QColor>
#include <QString>

#include "foundation/DateTime.h"

class QPushButton;
class QTableWidget;
class QVBoxLayout;
class QWidget;

// The row of page buttons: Save, Save and Close, Close, Reset, then HTML and Copy on the
// right; named "btnSave" + suffix and so on.
struct PageButtons {
    QPushButton *save, *saveClose, *close, *reset, *html, *copy;
};
PageButtons addPageButtons(QWidget *page, QVBoxLayout *v, const QString &suffix);

// The header highlight of the grids ($0888FF).
inline const QColor HighlightColor = QColor::fromRgb(0xFF, 0x88, 0x08);

// Today and the clock's time of day: the moment the running day was last computed.
TDateTime ProtocolNow();
