/*
 * Sends text to another window, either as typed keys or through the clipboard and a paste chord.
 * SendText first brings the target up, then expands the input, and by mode turns it into pieces
 * for a playback thread made by newThread. Text blocks and clipboard tokens are resolved
 * beforehand by BuildTypedPieces, so a text over the limits is refused before a key is typed.
 * m_thread is the latest playback; m_pasteBusy is set for a paste and reset when that same
 * playback ends.
 */
#include "tools/TextOutput.h"

#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "foundation/CommonTools.h"
#include "foundation/Delay.h"
#include "foundation/Texts.h"
#include "platform/X11Session.h"
#include "tools/KeyNames.h"
#include "tools/UserLists.h"
#include "tools/X11KeyOutput.h"

namespace
{
const QString BlockOpen = QStringLiteral("#BLOCK{");
const QString BlockClose = QStringLiteral("}#");
const QString ClipOpen = QStringLiteral("<CLIPBOARD-");

// The clipboard splitter: clipboard tokens replaced by their values, whose "<FK_...>"
// tokens go out in two pieces ("<FK" and the rest) so they are typed, not pressed.
void splitClipboardTokens(QString text, const std::function<QString(const QString &)> &clipboardValue,
                          QStringList &out)
{
    // Empty pieces are dropped here, so the callers below can put whatever lies between two tokens
    // without testing it.
    auto put = [&out](const QString &p) {
        if (!p.isEmpty())
            out << p;
    };
    for (;;) {
        const int at = text.indexOf(ClipOpen);
        if (at < 0)
            break;
        put(text.left(at));
        text.remove(0, at);
        const int close = text.indexOf(u'>');
        // An opening without any ">" after it is ordinary text. It is put out by itself and
        // removed, otherwise the next search would find it again and the loop would not end.
        if (close < 0) {
            put(text.left(ClipOpen.size()));
            text.remove(0, ClipOpen.size());
            continue;
        }
        // The callback gets the whole token, brackets included. Its value goes straight to the
        // pieces and is not searched again, so a clipboard text that contains a clipboard or block
        // token is typed as it is.
        QString value = clipboardValue ? clipboardValue(text.left(close + 1)) : QString();
        text.remove(0, close + 1);
        for (;;) {
            const int fk = value.indexOf(QLatin1String("<FK_"));
            const int end = fk < 0 ? -1 : value.indexOf(u'>', fk);
            if (end < 0)
                break;
            // For "a<FK_ENTER>b" the marker is at 1 and its ">" at 10, giving the pieces "a",
            // "<FK" and "_ENTER>"; "b" stays for the next round.
            put(value.left(fk));
            put(value.mid(fk, 3));
            put(value.mid(fk + 3, end - fk - 2));
            value.remove(0, end + 1);
        }
        // A clipboard text that is a key name as it stands ("FK_ENTER") is typed, too.
        if (LookupKeyName(value).kind != TKeyNameAction::None) {
            // "FK_ENTER" becomes "FK_" and "ENTER", neither piece being the whole key name.
            put(value.left(3));
            value.remove(0, 3);
        }
        put(value);
    }
    put(text);
}

} // namespace

// Resolves the block tokens from left to right. The text before a token is final and goes to the
// pieces; the block's content is put in front of the remaining text and searched again, so blocks
// may contain blocks. On either limit the pieces are emptied and the matching flag is set, so
// callers must test the flags.
TTypedPieces BuildTypedPieces(const QString &input, const std::function<QString(const QString &)> &lookup,
                              const std::function<QString(const QString &)> &expand,
                              const std::function<QString(const QString &)> &clipboardValue)
{
    TTypedPieces result;
    QString text = input;
    int inclusions = 0;
    qsizetype typed = 0; // characters of the pieces so far
    // Nothing is typed once the output would pass its length: the pieces go.
    const auto stopTooLong = [&result] {
        result.tooLong = true;
        result.pieces.clear();
        return result;
    };
    // Counts only the pieces this call added. Clipboard values are included, since they are
    // already in place by then.
    const auto split = [&](const QString &part) {
        const qsizetype before = result.pieces.size();
        splitClipboardTokens(part, clipboardValue, result.pieces);
        for (qsizetype i = before; i < result.pieces.size(); ++i)
            typed += result.pieces.at(i).size();
    };
    for (;;) {
        const int at = text.indexOf(BlockOpen, 0, Qt::CaseInsensitive);
        if (at < 0)
            break;
        const int close = text.indexOf(BlockClose, at + BlockOpen.size());
        if (close < 0)
            break;
        // Each token counts, nested ones too, so a block that includes itself ends here. Exactly
        // MaxBlockInclusions are allowed; the next one stops the work.
        if (++inclusions > MaxBlockInclusions) {
            result.limitReached = true;
            result.pieces.clear();
            return result;
        }
        split(text.left(at));
        const QString spec = text.mid(at + BlockOpen.size(), close - at - BlockOpen.size());
        text.remove(0, close + BlockClose.size());
        QString block;
        if (!spec.contains(u';')) {
            block = expand(lookup(spec));
        } else {
            const QStringList items = SplitString(spec, u';', u'\'', true, true);
            block = expand(lookup(items.value(0)));
            // Item 0 is the block's name, the others are NAME=value. Only the first "=" divides,
            // so a value may contain more of them. The parameters are filled in turn: a "%B%"
            // brought in by the value of A is still replaced if B comes later.
            for (int i = 1; i < items.size(); ++i) {
                const int eq = items[i].indexOf(u'=');
                if (eq < 0)
                    continue;
                QString value = items[i].mid(eq + 1);
                const QString upper = value.toUpper();
                // A value "Block(Sig)" has 10 characters, so mid(6, 3) takes "Sig" and the value
                // becomes "#BLOCK{Sig}#", which the outer loop resolves later. If the first ")" is
                // not the last character, the value stays plain text.
                if (upper.startsWith(QLatin1String("BLOCK(")) && value.indexOf(u')') == value.size() - 1)
                    value = BlockOpen + value.mid(6, value.size() - 7) + BlockClose;
                // The size is known before the replacement is made.
                const QString name = u'%' + items[i].left(eq) + u'%';
                // A block of 20 characters with "%N%" in it twice and a value of 10 grows to 20 +
                // 2 * (10 - 3) = 34.
                const qsizetype grown =
                    block.size() + block.count(name, Qt::CaseInsensitive) * (value.size() - name.size());
                if (typed + text.size() + grown > MaxTypedTextLength)
                    return stopTooLong();
                block = ReplaceAll(block, name, value, false);
            }
        }
        if (typed + text.size() + block.size() > MaxTypedTextLength)
            return stopTooLong();
        text.prepend(block);
    }
    split(text);
    // The last split may have added long clipboard values, which the checks in the loop could not
    // count yet.
    if (typed > MaxTypedTextLength)
        return stopTooLong();
    return result;
}

// Divides at the first key marker: "abc<FK_TAB>" gives the text "abc" and the key "<FK_TAB>". The
// key part is the marker and what follows, 16 characters at most; without a marker it is empty.
TSecretParts SplitSecretValue(const QString &value)
{
    const int at = value.indexOf(QLatin1String("<FK_"));
    if (at < 0)
        return {value, {}};
    return {value.left(at), value.mid(at, 16)};
}

TTextOutput::TTextOutput(QObject *parent) : QObject(parent), Keyboard(SessionKeyboard())
{
    ActivateTarget = [](quintptr window) { platform::x11::activateWindow(window); };
    // No value means that the active window cannot be known, which bringTargetUp takes as leave to
    // go on; a value of 0 means that none is active.
    ActiveWindow = []() -> std::optional<quintptr> {
        if (!platform::x11::available())
            return std::nullopt;
        return platform::x11::activeWindow();
    };
    LookupBlock = [](const QString &name) {
        return UserLists().LookupContent(TUserLists::TextBlocks, name.trimmed());
    };
}

// The handler that would free the thread no longer runs once this object is gone, so the current
// thread is deleted here, after it was told to stop.
TTextOutput::~TTextOutput()
{
    StopPlayback();
    delete m_thread.data();
}

void TTextOutput::StopPlayback()
{
    if (m_thread)
        m_thread->Terminate();
}

TThreadSendKeys *TTextOutput::newThread()
{
    auto *thread = new TThreadSendKeys(Keyboard);
    thread->OnUntypable = [this](QChar) {
        if (ShowError)
            ShowError(QStringLiteral("Invalid KeyName"), QStringLiteral("SendKeys"));
    };
    // Clears the field that has the focus in this application; other kinds of widget, or no focus
    // at all, leave everything as it is.
    thread->OnClearText = [] {
        if (QWidget *w = QApplication::focusWidget()) {
            if (auto *line = qobject_cast<QLineEdit *>(w))
                line->clear();
            else if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
                plain->clear();
            else if (auto *rich = qobject_cast<QTextEdit *>(w))
                rich->clear();
        }
    };
    // Queued, so this runs in the thread of this object and may wait for the playback thread to
    // return before freeing it. The comparison keeps an older playback that ends late from
    // resetting m_pasteBusy for a newer paste.
    connect(
        thread, &TThreadSendKeys::playbackFinished, this,
        [this, thread] {
            if (m_thread == thread)
                m_pasteBusy = false;
            thread->wait();
            thread->deleteLater();
            emit playbackEnded();
        },
        Qt::QueuedConnection);
    m_thread = thread;
    return thread;
}

// Returns false only when another window was seen active and the target did not come up in time.
// Target 0 means typing into whatever window is active.
bool TTextOutput::bringTargetUp(quintptr target)
{
    if (!target)
        return true;
    if (ActivateTarget)
        ActivateTarget(target);
    if (!ActiveWindow)
        return true;
    // The window manager brings the window up in its own time: keys typed before it has the
    // focus would land in whatever window had it.
    QDeadlineTimer deadline(TargetWaitMs);
    bool known = false;
    for (;;) {
        const std::optional<quintptr> active = ActiveWindow();
        if (!active)
            return true;
        if (*active == target)
            return true;
        known = known || *active != 0;
        if (deadline.hasExpired())
            break;
        Delay(10);
    }
    // A window manager that never names an active window cannot tell either.
    if (!known)
        return true;
    if (ShowError)
        ShowError(text(7706), QString());
    return false;
}

void TTextOutput::SendStoredSecret(quintptr target, QString value, bool typeKeys)
{
    const TSecretParts parts = SplitSecretValue(value);
    value.fill(u' ');
    value.clear();
    if (typeKeys) {
        // One playback for both, so the key never overtakes the text.
        if (!bringTargetUp(target))
            return;
        TThreadSendKeys *thread = newThread();
        if (!parts.text.isEmpty())
            thread->AddText(BreakTokens(parts.text));
        // The key is added without BreakTokens, so that its "<FK_" marker still works as a token.
        if (!parts.key.isEmpty())
            thread->AddText(parts.key);
        thread->FinishWhenEmpty();
        return;
    }
    if (!parts.text.isEmpty())
        SendText(target, parts.text, PasteSecret); // returns once the paste went out
    if (!parts.key.isEmpty()) {
        Delay(30);
        SendText(target, parts.key, TypeAsIs);
    }
}

void TTextOutput::SendText(quintptr target, const QString &input, int mode)
{
    if (!bringTargetUp(target))
        return;
    int errors = 0;
    // A secret goes out exactly as stored: "<NAME>" in a password is part of the password.
    const QString expanded = Expand && mode != PasteSecret ? Expand(input, &errors) : input;
    // Errors in the expansion only beep; the text still goes out as Expand returned it.
    if (errors && ErrorBeep)
        ErrorBeep();

    if (mode == TypeWithBlocks) {
        const TTypedPieces typed = BuildTypedPieces(
            expanded, LookupBlock ? LookupBlock : [](const QString &) { return QString(); },
            [this](const QString &t) {
                int e = 0;
                return Expand ? Expand(t, &e) : t;
            },
            ClipboardPlaceholder);
        if (typed.limitReached || typed.tooLong) {
            if (ShowError)
                ShowError(typed.limitReached ? text(7700).arg(MaxBlockInclusions)
                                             : text(7703).arg(MaxTypedTextLength),
                          QString());
            return;
        }
        TThreadSendKeys *thread = newThread();
        for (const QString &p : typed.pieces)
            thread->AddText(p);
        thread->FinishWhenEmpty();
        return;
    }
    TThreadSendKeys *thread = newThread();
    if (mode == TypeAsIs) {
        // An empty text adds no piece, but the thread is still told to finish, because its
        // playbackFinished is what frees it.
        if (!expanded.isEmpty())
            thread->AddText(expanded);
        thread->FinishWhenEmpty();
        return;
    }
    m_pasteBusy = true;
    QClipboard *clipboard = QGuiApplication::clipboard();
    auto *data = new QMimeData;
    data->setText(expanded);
    if (mode == PasteSecret) {
        // Clipboard managers that honour this hint (Klipper and others) keep no copy.
        data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    }
    // The clipboard takes ownership of data. Its earlier content is replaced and not put back; an
    // ordinary paste leaves the text there, a secret is cleared below.
    clipboard->setMimeData(data);
    Delay(20);
    thread->AddText(QStringLiteral("<FK_PASTE>"));
    Delay(10);
    thread->FinishWhenEmpty();
    if (mode == PasteSecret) {
        // The secret leaves the clipboard once the target had time to take it: the playback
        // ends 200 ms after the paste chord. (Clearing as soon as no paste is running could
        // come before the chord and paste an empty clipboard.)
        QDeadlineTimer deadline(3000);
        // m_thread is compared first because the playback's end handler may have freed the thread
        // during a Delay; IsRunning must then not be called on it. The deadline ends the wait
        // after three seconds, and the clipboard is cleared in either case.
        while (m_thread == thread && thread->IsRunning() && !deadline.hasExpired())
            Delay(100);
        clipboard->clear();
    }
}
