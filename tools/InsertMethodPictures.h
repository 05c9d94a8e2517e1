#pragma once
// The small pictures beside the two ways a stored password is put into another window:
// a clipboard (pasted) and a keyboard (typed key by key).

#include <QPixmap>

// size: the edge in device-independent pixels; drawn sharp for devicePixelRatio.
QPixmap ClipboardPicture(int size, qreal devicePixelRatio = 1.0);
QPixmap KeyboardPicture(int size, qreal devicePixelRatio = 1.0);
