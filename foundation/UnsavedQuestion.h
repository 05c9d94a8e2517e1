#pragma once
// The question a window asks before it closes over unsaved edits: save them, discard them,
// or stay open.

#include <QString>

class QWidget;

enum class UnsavedAnswer { Save, Discard, Cancel };

// A modal question box with the buttons "&Speichern", "&Verwerfen" and "&Abbrechen" (texts
// 1106, 7603, 8900); Save is the default. Closing the box is Cancel.
UnsavedAnswer AskUnsavedChanges(QWidget *parent, const QString &title, const QString &question);
