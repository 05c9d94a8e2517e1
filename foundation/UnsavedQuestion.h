#pragma once
// The question a window asks before it closes over unsaved edits: save them, discard them,
// or stay open.

#include <QString>
#include <functional>

class QWidget;

enum class UnsavedAnswer { Save, Discard, Cancel };

// A modal question box with the buttons "&Speichern", "&Verwerfen" and "&Abbrechen" (texts
// 1106, 7603, 8900); Save is the default. Closing the box is Cancel.
UnsavedAnswer AskUnsavedChanges(QWidget *parent, const QString &title, const QString &question);

// Before a page shows something else over unsaved edits: asks, and saves on Save. False when
// the page must keep what it shows (the user cancelled, or the save failed and said so).
bool SettleUnsaved(const std::function<UnsavedAnswer()> &ask, const std::function<bool()> &save);
