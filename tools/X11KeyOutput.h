#pragma once
// The session's keyboard for the playback thread: XTest under X11.

#include <memory>

#include "tools/KeyNames.h"
#include "tools/ThreadSendKeys.h"

// A factory for TThreadSendKeys that types into the application's X11 display. Call on the
// main thread; the keyboard itself is opened in the playback thread. Without an X11 display
// (offscreen, Wayland) the factory yields no keyboard and the playback types nothing.
TThreadSendKeys::TOutputFactory SessionKeyboard();
