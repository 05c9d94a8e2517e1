#pragma once
// Date pickers that are usable from the keyboard however they are entered.

class QDateEdit;
class QWidget;

// Once the picker is entered by a click or through its calendar pop-up, it holds the focus
// with the date field under the cursor selected, as after a Tab: typed digits then replace
// that field and the arrow keys step it. (Qt leaves only a bare cursor there, and digits
// typed in the middle of a field are refused.)
//
// Typed keys are read as people type a date (TypedFields.h), from the field where typing
// starts (the day over a selection of the whole text): "10.01.2024", "5.3.2027", "5.3.27"
// and "10012024" give those dates, where Qt moves on by itself after "10" and then once
// more for the ".". A date that does not exist or lies outside the picker's range is
// refused with a hint, and the picker keeps the date it had. Every other way in ends at the
// same rule: a text pasted (Ctrl+V, Shift+Insert, a middle click, the context menu's Paste)
// is read whole; so is the text an undo or redo brings back (keys or context menu), and
// what Qt's own editing leaves (Delete or Cut over a part) when the edit ends by Return or
// by leaving the picker. Calling it twice is harmless.
void DateEnter(QDateEdit *picker);

// DateEnter for every date picker within window.
void DateEnterAll(QWidget *window);
