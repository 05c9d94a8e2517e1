#pragma once
// Where the routines of the foundation report what the user must know (an error box).
// Windows show a modal box; tests and programs without a desktop install their own sink.

#include <QString>
#include <functional>

enum class MessageKind { Information, Warning, Error };

using MessageSinkFn = std::function<void(MessageKind kind, const QString &text)>;

class QWidget;

// The window a box or dialog of the program opens over: the active window, else a shown
// window that stays on top of the others (the splash during the start-up); null when
// there is none. A box owned by it is stacked above it by the window manager, so a
// start-up warning never opens hidden under the splash.
QWidget *DialogOwner();

// Shows text to the user through the installed sink (a message box by default). Called on
// a worker thread, it returns at once and the sink runs on the main thread when that next
// handles events: a worker never makes a window.
void ShowMessage(MessageKind kind, const QString &text);
// The same under a caption of its own where the box shows one (the program's name when
// empty); an installed sink gets kind and text.
void ShowMessage(MessageKind kind, const QString &text, const QString &caption);

// Replaces the sink; returns the previous one. An empty function restores the default.
MessageSinkFn SetMessageSink(MessageSinkFn sink);
