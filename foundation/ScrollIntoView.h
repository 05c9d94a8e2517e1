#pragma once
// Scrolling a control wholly into view in the scroll areas that hold it.

class QWidget;

// Scrolls every scroll area between control and upTo (exclusive) so that the whole control
// shows, with a little room around it where the area has it. QScrollArea::ensureWidgetVisible()
// is content with the caret of a text field in view and leaves the field's edge cut off.
void ScrollIntoView(QWidget *control, const QWidget *upTo = nullptr);
