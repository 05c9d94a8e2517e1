#include "settings/MaskEdit.h"

#include <algorithm>

#include <QDate>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>

#include "foundation/FieldHint.h"
#include "foundation/Format.h"
#include "foundation/Texts.h"
#include "foundation/TypedFields.h"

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
    m_inRun = m_refusing = false;

    // The runs of digit places; a mask of them parted by the time separator alone is a time.
    m_sectionStart.clear();
    QList<int> widths;
    bool literalsAreTime = true;
    for (qsizetype i = 0; i < m_places.size(); ++i) {
        if (!isDigitPlace(m_places.at(i))) {
            literalsAreTime = literalsAreTime && m_places.at(i) == timeSeparator;
            continue;
        }
        if (i == 0 || !isDigitPlace(m_places.at(i - 1))) {
            m_sectionStart << int(i);
            widths << 0;
        }
        ++widths.last();
    }
    const bool time = literalsAreTime && mask.contains(u':') && (widths.size() == 2 || widths.size() == 3) &&
                      widths.at(1) == 2 && widths.last() == 2;
    m_typing = time ? Typing::Time : Typing::Positional;
    m_sections.clear();
    if (time)
        watchCaret();
    if (time) {
        const int hourPlaces = widths.first();
        int maxHours = 1;
        for (int k = 0; k < hourPlaces; ++k)
            maxHours *= 10;
        m_sections = TimeSections(hourPlaces, hourPlaces == 2 ? 23 : maxHours - 1, widths.size() == 3);
    } else if (widths.size() == 3 && !m_dateOrder.isEmpty()) {
        const QString order = m_dateOrder;
        m_dateOrder.clear();
        for (const int w : widths)
            m_sections.append({w, 0, 0, false});
        setDateOrder(order);
    }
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
    // Qt puts the caret of a masked field reached by Tab on its first blank, at the end of a
    // full one: typing then goes nowhere. Over the whole text it replaces the value.
    const Qt::FocusReason reason = e->reason();
    if (m_typing != Typing::Positional && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason))
        selectAll();
    emit entered();
}

void TMaskEdit::keyReleaseEvent(QKeyEvent *e)
{
    QLineEdit::keyReleaseEvent(e);
    emit keyReleased();
}

// ---------------------------------------------------------------------------------------
// Typing as people type

void TMaskEdit::setKeepUnfilled(bool keep)
{
    m_keepUnfilled = keep;
}

void TMaskEdit::watchCaret()
{
    if (m_caretWatched)
        return;
    m_caretWatched = true;
    // A caret the user or the window moves elsewhere ends the typing there.
    connect(this, &QLineEdit::cursorPositionChanged, this, [this](int, int now) {
        if (m_inRun && !m_rendering && now != m_runCaret)
            endRun();
    });
}

void TMaskEdit::setHourLimit(int maxHours)
{
    if (m_typing != Typing::Time || m_sections.isEmpty())
        return;
    m_sections.first().maximum = maxHours;
    m_sections.first().maximumAlone = maxHours == 24;
}

void TMaskEdit::setDateOrder(const QString &order)
{
    m_dateOrder = order;
    if (m_sectionStart.size() != 3 || order.size() != 3)
        return;
    if (m_sections.size() != 3) {
        m_sections.clear();
        for (qsizetype i = 0; i < 3; ++i) {
            qsizetype end = m_sectionStart.at(i);
            while (end < m_places.size() && isDigitPlace(m_places.at(end)))
                ++end;
            m_sections.append({int(end - m_sectionStart.at(i)), 0, 0, false});
        }
    }
    for (qsizetype i = 0; i < 3; ++i) {
        TypedSection &section = m_sections[i];
        const QChar c = order.at(i);
        section.minimum = c == u'y' ? 0 : 1;
        section.maximum = c == u'd' ? 31 : c == u'm' ? 12 : 9999;
    }
    m_typing = Typing::Date;
    watchCaret();
}

bool TMaskEdit::isSeparatorKey(QChar c) const
{
    if (m_typing == Typing::Time)
        return c == u':' || c == u'.' || m_places.contains(c);
    return c == u'.' || c == u'/' || c == u'-' || (!isDigitPlace(c) && m_places.contains(c));
}

void TMaskEdit::keyPressEvent(QKeyEvent *e)
{
    if (m_typing == Typing::Positional || isReadOnly()) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    const QString typed = e->text();
    const bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const QChar c = typed.size() == 1 ? typed.at(0) : QChar();
    const bool digit = plain && c >= u'0' && c <= u'9';
    const bool separator = plain && !digit && !c.isNull() && isSeparatorKey(c);
    if (IsModifierKey(e->key())) {
        // Shift on its way to a ":" is no key of its own.
        QLineEdit::keyPressEvent(e);
        return;
    }
    if (m_refusing) {
        if (digit || separator)
            return;
        m_refusing = false;
    }
    if (m_inRun) {
        if (digit || separator) {
            typeKey(digit ? c : TypedSeparator, typed);
            return;
        }
        if (plain && e->key() == Qt::Key_Backspace) {
            m_run.chop(1);
            m_runShown.chop(1);
            if (m_run.isEmpty()) {
                putTyped(m_runStart);
                m_inRun = false;
                setCursorPosition(0);
            } else {
                showReading(
                    ReadTyped(m_run, m_sections,
                              m_typing == Typing::Time ? TypedDigits::FromRight : TypedDigits::FromLeft));
            }
            return;
        }
        endRun();
        if (m_refusing)
            return;
    } else if (digit) {
        const bool atStart = hasSelectedText() ? selectionStart() == 0 : cursorPosition() == 0;
        if (atStart) {
            m_runOverAll = hasSelectedText() && selectedText().size() >= QLineEdit::text().size();
            m_inRun = true;
            m_run.clear();
            m_runShown.clear();
            m_runStart = maskText();
            m_reading = {};
            HideFieldHint();
            typeKey(c, typed);
            return;
        }
    }
    QLineEdit::keyPressEvent(e);
}

void TMaskEdit::typeKey(QChar c, const QString &shown)
{
    const TypedReading r = ReadTyped(
        m_run + c, m_sections, m_typing == Typing::Time ? TypedDigits::FromRight : TypedDigits::FromLeft);
    m_runShown += shown;
    if (r.refused) {
        refuseRun(refusal());
        return;
    }
    m_run += c;
    showReading(r);
    if (r.finished)
        endRun();
}

void TMaskEdit::showReading(const TypedReading &r)
{
    m_reading = r;
    const QString was = m_runStart.leftJustified(m_places.size(), u' ');
    QString shown = was;
    // The hours of a field that shows them without leading zeros (" 7:30", "   0:00:00")
    // stay so; "06:45" keeps its zero.
    const bool firstSectionBlank = m_typing == Typing::Time && was.at(m_sectionStart.at(0)) != u'0';
    for (qsizetype i = 0; i < m_sections.size(); ++i) {
        const int start = m_sectionStart.at(i);
        const int width = m_sections.at(i).width;
        QString digits = r.digits.value(i);
        const bool typed = !digits.isEmpty() || r.values.value(i) >= 0;
        if (!typed) {
            // Over a selection of the whole text the section was typed over, and is empty
            // now; otherwise the typing overwrote only what it reached.
            if (m_typing == Typing::Date || !m_runOverAll)
                continue;
            shown.replace(start, width, QString(width, m_keepUnfilled ? u' ' : u'0'));
            continue;
        }
        if (digits.isEmpty())
            digits = QStringLiteral("0");
        const bool partial = digits.size() < width && i == r.current && !r.finished;
        if (m_keepUnfilled && partial && i > 0) {
            // Begun and not finished: the missing places stay open for the window to name.
            shown.replace(start, width, digits.leftJustified(width, u' '));
            continue;
        }
        const QChar pad = i == 0 && firstSectionBlank ? u' ' : u'0';
        shown.replace(start, width, digits.rightJustified(width, pad));
    }
    m_rendering = true;
    putTyped(shown);
    const int current = std::clamp(r.current, 0, int(m_sections.size()) - 1);
    const int typedThere = int(r.digits.value(current).size());
    setCursorPosition(r.finished ? int(m_places.size())
                                 : std::min(m_sectionStart.at(current) + typedThere, int(m_places.size())));
    m_runCaret = cursorPosition();
    m_rendering = false;
}

void TMaskEdit::putTyped(const QString &text)
{
    const QString before = maskText();
    setMaskText(text);
    if (maskText() == before)
        return;
    emit textChanged(QLineEdit::text());
    emit textEdited(QLineEdit::text());
}

void TMaskEdit::endRun()
{
    if (!m_inRun)
        return;
    m_inRun = false;
    if (m_typing != Typing::Date)
        return;
    // A date is whole only now: its day must exist in its month, a year of two digits is
    // this century's.
    QString shown = maskText();
    int day = 0, month = 0, year = 0;
    for (qsizetype i = 0; i < 3; ++i) {
        const int width = m_sections.at(i).width;
        const QChar c = m_dateOrder.at(i);
        if (c == u'y' && width == 4 && m_reading.digits.value(i).size() == 2)
            shown.replace(m_sectionStart.at(i), 2, QStringLiteral("20"));
        (c == u'd'   ? day
         : c == u'm' ? month
                     : year) = shown.mid(m_sectionStart.at(i), width).trimmed().toInt();
    }
    putTyped(shown);
    if (!QDate(year, month, day).isValid())
        refuseRun(refusal());
}

void TMaskEdit::refuseRun(const QString &reason)
{
    putTyped(m_runStart);
    m_inRun = false;
    m_refusing = true;
    setCursorPosition(0);
    ShowFieldHint(this, reason);
}

QString TMaskEdit::refusal() const
{
    // A field of minutes and seconds ("02:30") has no hours to name.
    if (m_typing == Typing::Time && m_sections.size() == 2 && m_sections.first().maximum == 59)
        return Format(::text(9543), {m_runShown});
    if (m_typing == Typing::Time)
        return Format(::text(9540), {m_runShown, m_sections.first().maximum});
    return Format(::text(9541), {m_runShown});
}

void TMaskEdit::focusOutEvent(QFocusEvent *e)
{
    endRun();
    m_refusing = false;
    QLineEdit::focusOutEvent(e);
}

void TMaskEdit::mousePressEvent(QMouseEvent *e)
{
    endRun();
    m_refusing = false;
    QLineEdit::mousePressEvent(e);
}
