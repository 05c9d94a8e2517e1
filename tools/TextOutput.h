#pragma once
// Text output into another window: text blocks with their inclusions and placeholders,
// clipboard items and password entries, typed through the playback thread or pasted.
//
// The pure steps (block inclusion, the clipboard-token splitter, the password split) are
// free functions; TTextOutput runs them and owns the playback thread.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "tools/ThreadSendKeys.h"

// Inclusions of text blocks ("#BLOCK{" name [";" name=value ...] "}#") allowed in one output;
// a block that includes itself reaches it and ends the output with a message.
inline constexpr int MaxBlockInclusions = 100;

// Characters one output may reach while its blocks are included: a block that includes
// itself with a parameter holding its own placeholder doubles at every inclusion and would
// eat the memory long before MaxBlockInclusions.
inline constexpr int MaxTypedTextLength = 100000;

struct TTypedPieces {
    QStringList pieces;        // one queue item each
    bool limitReached = false; // MaxBlockInclusions reached: nothing may be typed then
    bool tooLong = false;      // MaxTypedTextLength passed: nothing may be typed then
};

// Mode 0 output: blocks included (lookup gives a block's text, "" for an unknown name;
// expand its placeholders), then the clipboard tokens replaced through clipboardValue, whose
// key tokens are typed as characters. Every piece goes to the playback queue as it stands.
TTypedPieces BuildTypedPieces(const QString &text, const std::function<QString(const QString &)> &lookup,
                              const std::function<QString(const QString &)> &expand,
                              const std::function<QString(const QString &)> &clipboardValue);

// A stored user name or password: the text before its first "<FK_" and the key token (the 16
// characters from there); all of it and no key when it has none.
struct TSecretParts {
    QString text, key;
};
TSecretParts SplitSecretValue(const QString &value);

class TTextOutput : public QObject
{
    Q_OBJECT
public:
    enum Mode { TypeWithBlocks = 0, TypeAsIs = 1, Paste = 2, PasteSecret = 3 };

    explicit TTextOutput(QObject *parent = nullptr);
    ~TTextOutput() override;

    // The keyboard the playback types on (the session's by default).
    TThreadSendKeys::TOutputFactory Keyboard;
    // The pieces of the program the output draws on.
    std::function<QString(const QString &)> LookupBlock;          // text block by name (the user's list)
    std::function<QString(const QString &, int *errors)> Expand;  // placeholders
    std::function<QString(const QString &)> ClipboardPlaceholder; // one clipboard token
    std::function<void(quintptr)> ActivateTarget;                 // bring the target window up
    // The window that has the focus now; nullopt where the session cannot tell.
    std::function<std::optional<quintptr>()> ActiveWindow;
    // How long an output waits for its target to come to the front before it gives up.
    int TargetWaitMs = 3000;
    // A message for the user under its caption (the program's name when empty).
    std::function<void(const QString &message, const QString &caption)> ShowError;
    std::function<void()> ErrorBeep;

    // Types or pastes text into target (0: whatever window has the focus). Placeholders are
    // expanded first, except in a secret. The target is brought to the front first and the
    // output waits until it has the focus; when it never gets it, nothing goes out and the
    // user is told.
    void SendText(quintptr target, const QString &text, int mode);

    // A stored user name or password: its text typed (typeKeys) or pasted as a secret, then
    // its key token typed, always after the text has gone out.
    void SendStoredSecret(quintptr target, QString value, bool typeKeys);

    bool ClipboardPasteBusy() const { return m_pasteBusy; }
    bool PlaybackRunning() const { return m_thread && m_thread->IsRunning(); }
    // Tells a running playback to stop (before a picker opens, at program end).
    void StopPlayback();

signals:
    void playbackEnded();

private:
    TThreadSendKeys *newThread();
    // Activates target and waits until it has the focus; false (after a message) when it
    // never gets it. True at once for no target or a session that cannot tell.
    bool bringTargetUp(quintptr target);

    QPointer<TThreadSendKeys> m_thread;
    bool m_pasteBusy = false;
};
