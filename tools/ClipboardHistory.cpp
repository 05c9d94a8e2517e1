#include "tools/ClipboardHistory.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "tools/UserLists.h"

QString ClipboardHistoryName(const QString &text)
{
    QString name = text.trimmed();
    name.replace(QLatin1String("\r\n"), QStringLiteral("¶"));
    name.replace(u'\n', QStringLiteral("¶"));
    name.replace(u'\r', QStringLiteral("¶"));
    name.replace(u'\t', u' ');
    return name.trimmed().left(50);
}

TClipboardHistory::TClipboardHistory(QObject *parent) : QObject(parent) {}

TClipboardHistory::~TClipboardHistory()
{
    SetActive(false);
}

void TClipboardHistory::SetActive(bool on)
{
    if (on == m_active)
        return;
    m_active = on;
    QClipboard *clipboard = qGuiApp ? QGuiApplication::clipboard() : nullptr;
    if (on) {
        if (clipboard)
            connect(clipboard, &QClipboard::dataChanged, this, &TClipboardHistory::clipboardChanged);
        return;
    }
    if (clipboard)
        disconnect(clipboard, &QClipboard::dataChanged, this, &TClipboardHistory::clipboardChanged);
    UserLists().Save(TUserLists::Clipboard);
}

void TClipboardHistory::clipboardChanged()
{
    m_last.clear();
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return;
    const bool secret = data->data(QLatin1String(SecretMarkType)).trimmed() == SecretMarkValue;
    Capture(data->text(), secret);
}

bool TClipboardHistory::Capture(const QString &text, bool secret)
{
    if (secret || text.isEmpty())
        return false;
    m_last = text;
    UserLists().AddEntry(TUserLists::Clipboard, ClipboardHistoryName(text), text, true);
    UserLists().TrimToMaxRows(TUserLists::Clipboard);
    if (OnChanged)
        OnChanged();
    return true;
}
