#pragma once
// A least size of a window's own (the size below which the user cannot make it) that still
// grows to what the window's layout needs: a least size set with setMinimumSize takes the
// place of the layout's, and at a larger font or a longer translation the window then opens,
// and can be made, lower or narrower than its controls, which the layout squeezes.

class QSize;
class QWidget;

// The window's least size is at least floor and grows to its layout's least size, from now on
// and whenever the layout changes (a new font, new texts); it is never lowered.
void SetLeastSize(QWidget *window, const QSize &floor);

// A control's width measured from a sample text in its own font (a time field's "00:000"), and
// measured again whenever its font changes: a width taken once, when the window was made,
// stays that of the font of that moment, and at a larger font chosen later the field cut its
// own text ("00:0").
class QString;
enum class TextWidth { Fixed, Maximum, Minimum };
void SetWidthForText(QWidget *control, const QString &sample, int extra, TextWidth kind = TextWidth::Maximum);
