#pragma once
// The shared interface font and the window scaling of the current screen. Windows take
// both through TWindowFrame (WindowFrame.h), never by calling these themselves.

#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;
class Registry;

// The registry key of the current screen (primary screen size in device pixels and its
// pixels per inch).
QString CurrentScreenRegistryKey();

// Sets up AppFont on the first call (FontName, or when empty the first installed
// candidate, else the desktop's default font; FontSize, 9 when outside 6..18), then takes
// the font name and size stored for the current screen where they are acceptable. Later
// calls only re-read the stored values. Reading never writes.
void InitAppFont();
// One pass of InitAppFont over given sources; create says whether AppFont is set up
// first.
void InitAppFontFrom(bool create, const Registry &reg, const QString &key, const QStringList &installed,
                     const QString &desktopFamily);

// Reads "Scale_Z", "Scale_N" and "UsePixelsPerInch" of the current screen into ScaleZ,
// ScaleN and UsePixelsPerInch; a refused factor (zero, negative, absurd) becomes 96/96.
void ReadScaling();
void ReadScalingFrom(const Registry &reg, const QString &key);
// A program's start: the design scaling and font, then what is stored for the current
// screen (InitAppFont, ReadScaling).
void InitStartScaling();

// Gives the window AppFont; its controls inherit it unless they have a font of their own.
void ApplyAppFont(QWidget *form);

// Scales a window laid out at 96 pixels per inch with the given design client size: with
// UsePixelsPerInch by the screen's pixels per inch (the client size; controls the window
// places itself move and grow with it, fonts already follow the screen), else by
// ScaleZ/ScaleN (client size, placed controls and every font). Controls in layouts follow
// their layout.
void ScaleForm(QWidget *form, const QSize &designClientSize);
// The same by a given factor (the scaling previews show factors not yet chosen).
void ScaleFormBy(QWidget *form, const QSize &designClientSize, int scaleZ, int scaleN, bool usePixelsPerInch);
