#pragma once
// What a window says, checked: the Alt+letter keys that two controls shown together share
// (such a key reaches only one of them), and the texts that belong to the other language
// after a switch. The window tests use them directly; in builds with the tests, the
// session tests find what they report in the event log (TYM_TEST_EVENT_LOG).

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

class QWidget;

namespace windowtexts
{

// "window: 'A' and 'B' share Alt+X" for each pair of buttons, check boxes, group boxes,
// labels with a buddy and tab captions shown together (not on different pages of one
// stack or tab widget, neither hidden on purpose).
QStringList MnemonicClashes(const QWidget *window);

// "window/menu: 'A' and 'B' share Alt+X" for each pair of shown items of one menu level
// (a menu bar, a context or tray menu, each sub-menu on its own) that the window holds:
// within an open menu a letter picks one item only.
QStringList MenuMnemonicClashes(const QWidget *window);

// Every text the window shows in its controls (caption, labels, buttons, group boxes,
// actions, tabs, list items, grid headings and cells), with the name of its control.
QList<std::pair<QString, QString>> ShownTexts(const QWidget *window);

// "window/control: 'text'" for each shown text that only the language other than the
// current one has in the text table.
QStringList OtherLanguageTexts(const QWidget *window);

// In builds with the tests and with TYM_TEST_EVENT_LOG set: records the clashes
// ("mnemonic clash") and the other language's texts ("other language") of every shown
// window of the program. Does nothing otherwise.
void RecordFaultsOfShownWindows();

} // namespace windowtexts
