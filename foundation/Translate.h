#pragma once
// Puts the texts of the current language into the captions of windows, by Tag.

#include <initializer_list>

class QComboBox;
class QWidget;

// One window: its caption (Tag > 1000) and, by kind, the captions of the components it
// holds: actions and menus, buttons, tab pages, notebook pages (caption and hint), the
// buttons and actions of a list-editor panel, labels, check boxes, radio buttons, group
// boxes and tool buttons. Edits, grids, lists and the like are left alone.
void TranslateForm(QWidget *form);

// Marks panel as a list-editor panel: TranslateForm translates its buttons and actions
// with it, and only when the panel itself carries a text Tag.
void MarkListEditorPanel(QWidget *panel);

// Every top-level window of the application, as TranslateForm.
void TranslateAllForms();

// The items of box that are one of the texts ids in either language, in the current one;
// every other item (the user's own names) and the choice stay.
void TranslateItems(QComboBox *box, std::initializer_list<int> ids);

// The captions of the standard buttons of message boxes and button boxes ("OK", "Yes",
// "Cancel" ...) in the program's language, whatever language the desktop speaks; the
// language is looked up whenever a button is made. Installed once per program; every
// window frame (TWindowFrame) does it.
void InstallStandardButtonTexts();
