#pragma once
// Date pickers that are usable from the keyboard however they are entered.

class QDateEdit;

// Once the picker is entered by a click or through its calendar pop-up, it holds the focus
// with the date field under the cursor selected, as after a Tab: typed digits then replace
// that field and the arrow keys step it. (Qt leaves only a bare cursor there, and digits
// typed in the middle of a field are refused.)
void DateEnter(QDateEdit *picker);
