#include "settings/MaskEdit.h"

#include <QSignalBlocker>

namespace
{

bool isDigitPlace(QChar c)
{
    return c == u'9' || c == u'0';
}

// Characters with a meaning in Qt's masks: a literal among them needs a backslash.
bool isQtMaskLetter(QChar c)
{
    return QStringView(u"AaNnXx90DdHhBb#><![]{}\\").contains(c);
}

struct ParsedMask {
    QString places; // '9' optional digit, '0' required digit, anything else a literal
    bool leadingBlanks = false;
    QChar blank = u'_';
};

ParsedMask parse(const QString &mask, QChar timeSeparator)
{
    ParsedMask p;
    const QStringList parts = mask.split(QLatin1Char(';'));
    QString body = parts.value(0);
    if (body.startsWith(u'!')) {
        p.leadingBlanks = true;
        body.remove(0, 1);
    }
    if (parts.size() > 2 && !parts[2].isEmpty())
        p.blank = parts[2].at(0);
    for (qsizetype i = 0; i < body.size(); ++i) {
        QChar c = body.at(i);
        if (c == u'\\' && i + 1 < body.size())
            c = body.at(++i);
        else if (c == u':')
            c = timeSeparator;
        p.places += c;
    }
    return p;
}

} // namespace

QString TMaskEdit::qtInputMask(const QString &mask, QChar timeSeparator)
{
    if (mask.isEmpty())
        return {};
    const ParsedMask p = parse(mask, timeSeparator);
    QString qt;
    for (const QChar c : p.places) {
        if (c == u'9')
            qt += u'0'; // optional digit
        else if (c == u'0')
            qt += u'9'; // required digit
        else if (isQtMaskLetter(c))
            qt += QLatin1Char('\\') + c;
        else
            qt += c;
    }
    // Unfilled places show as blanks, so a plan time reads " 7:30" as the user expects.
    return qt + QStringLiteral("; ");
}

void TMaskEdit::setEditMask(const QString &mask, QChar timeSeparator)
{
    const QString text = maskText();
    m_mask = mask;
    const ParsedMask p = parse(mask, timeSeparator);
    m_places = mask.isEmpty() ? QString() : p.places;
    m_leadingBlanks = p.leadingBlanks;
    m_blank = u' ';
    {
        const QSignalBlocker block(this);
        setInputMask(qtInputMask(mask, timeSeparator));
    }
    setMaskText(text);
}

QString TMaskEdit::maskText() const
{
    if (!isMasked())
        return text();
    QString shown = displayText();
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (shown.at(i) == m_blank && (i >= m_places.size() || isDigitPlace(m_places.at(i))))
            shown[i] = u' ';
    }
    return shown;
}

bool TMaskEdit::isComplete() const
{
    const QString shown = maskText();
    for (qsizetype i = 0; i < m_places.size(); ++i)
        if (m_places.at(i) == u'0' && (i >= shown.size() || !shown.at(i).isDigit()))
            return false;
    return true;
}

void TMaskEdit::setMaskText(const QString &text)
{
    const int cursor = cursorPosition();
    const int selStart = selectionStart();
    const int selLength = selStart >= 0 ? int(selectedText().size()) : 0;
    const QSignalBlocker block(this);

    const qsizetype n = m_places.size();
    QString t = text;
    if (isMasked() && t.size() < n)
        t = m_leadingBlanks ? t.rightJustified(n, u' ') : t.leftJustified(n, u' ');
    if (!isMasked() || t.size() != n) {
        setText(text);
    } else {
        // Qt places a full text exactly; the unfilled places are cleared afterwards,
        // which a mask turns into blanks without moving the others.
        QString filled;
        QList<int> unfilled;
        for (qsizetype i = 0; i < n; ++i) {
            const QChar place = m_places.at(i);
            if (!isDigitPlace(place)) {
                filled += place;
            } else if (t.at(i).isDigit()) {
                filled += t.at(i);
            } else {
                filled += u'0';
                unfilled << int(i);
            }
        }
        setText(filled);
        for (const int i : unfilled) {
            setSelection(i, 1);
            del();
        }
    }

    const int length = int(displayText().size());
    if (selLength > 0 && selStart + selLength <= length) {
        if (cursor == selStart)
            setSelection(selStart + selLength, -selLength);
        else
            setSelection(selStart, selLength);
    } else {
        setCursorPosition(std::min(cursor, length));
    }
}

void TMaskEdit::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    emit entered();
}

void TMaskEdit::keyReleaseEvent(QKeyEvent *e)
{
    QLineEdit::keyReleaseEvent(e);
    emit keyReleased();
}
