#pragma once
// Message boxes that never stop the caller: a request from any thread is handed to the main
// thread, which shows the box without a modal loop and carries on. The answer is not
// returned; these boxes only inform.

#include <QString>
#include <functional>

// Style bits of a box: one button set, optionally combined with one icon.
inline constexpr unsigned MB_OK = 0x00;
inline constexpr unsigned MB_OKCANCEL = 0x01;
inline constexpr unsigned MB_ABORTRETRYIGNORE = 0x02;
inline constexpr unsigned MB_YESNOCANCEL = 0x03;
inline constexpr unsigned MB_YESNO = 0x04;
inline constexpr unsigned MB_RETRYCANCEL = 0x05;
inline constexpr unsigned MB_ICONERROR = 0x10;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_ICONWARNING = 0x30;
inline constexpr unsigned MB_ICONINFORMATION = 0x40;

class QueuedMessages
{
public:
    // Shows Text in a box titled Caption that stays above other windows; returns at once.
    // Callable from any thread. A request still waiting when the program ends (Terminating)
    // is dropped.
    static void Create(const QString &Text, const QString &Caption, unsigned Flags);

    // What shows the box, always called on the main thread.
    using TPresenter = std::function<void(const QString &Text, const QString &Caption, unsigned Flags)>;

    // Puts presenter in place of the real box (an empty one restores it) and returns the one
    // it replaces. Call on the main thread; tests use it to see requests without a window.
    static TPresenter SetPresenter(TPresenter presenter);
};
