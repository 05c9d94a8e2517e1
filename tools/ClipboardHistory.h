#pragma once
// The clipboard history: every text copied in the session becomes the top row of the
// user's clipboard list ("Clipboard.lst", 10 rows), named by a one-line summary. Texts their
// owner marks as secret (password managers, and the program's own password pastes) are
// not recorded.

#include <QObject>
#include <QString>
#include <functional>

// The summary a copied text is listed under: trimmed, every line break (CR LF, LF or CR)
// as "¶", every TAB as a blank, trimmed again, at most 50 characters.
QString ClipboardHistoryName(const QString &text);

// The mark that password managers put on a copied secret (MIME type and value).
inline constexpr char SecretMarkType[] = "x-kde-passwordManagerHint";
inline constexpr char SecretMarkValue[] = "secret";

class TClipboardHistory : public QObject
{
    Q_OBJECT
public:
    explicit TClipboardHistory(QObject *parent = nullptr);
    ~TClipboardHistory() override;

    // Follows the session's clipboard while on; switched off (and at the end) the history
    // is saved.
    void SetActive(bool on);
    bool IsActive() const { return m_active; }

    // One copied text: recorded unless empty or secret; true when recorded.
    bool Capture(const QString &text, bool secret);

    // The last recorded text (shown on the options page).
    QString LastText() const { return m_last; }
    // After every recorded text (the clipboard picker takes the new names).
    std::function<void()> OnChanged;

private:
    void clipboardChanged();

    bool m_active = false;
    QString m_last;
};
