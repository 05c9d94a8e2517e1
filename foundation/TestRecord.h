#pragma once
// Records for whole-program tests. When the environment variable named by fileVariable
// holds a file name, one JSON line {"event", "pid", "text"} is appended to that file; without
// it (or in a program made for use, see TestHooks.h) nothing happens. The program's
// behaviour never depends on it.
//
// Variables in use: TYM_TEST_RECEIVED_LOG (the single-instance guard: "guarding",
// "received"), TYM_TEST_MESSAGE_LOG (messages of the start gate), TYM_TEST_EVENT_LOG (the
// clock window: "display" with the display mode after a click, "front" when a later start
// brought it to the front, "resume dialog" when the dialog after a standby opens; the
// activities window: "page" with its name, the page index and ":visible" when a page was
// selected; tymclient: "client-caption", "client-list", "client-main", "client-request" and
// "link-refused", see client/ClientWindow.h; the client bar, as it keeps clear of the clock:
// "in view" with what it saw at each look and what it did; a window that keeps its own size,
// the clock and the splash: "own size" with the size the window system left it and where it
// goes back to; every program: "message box" with its text when a message box opens and
// waits for its click).

#include <QString>

void AppendTestRecord(const char *fileVariable, const QString &event, const QString &text = QString());
