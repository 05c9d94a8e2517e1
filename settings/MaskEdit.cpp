#include "settings/MaskEdit.h"

#include <algorithm>

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDate>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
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
    m_timeSeparator = timeSeparator;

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
    m_held = maskText();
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
    if (e->matches(QKeySequence::Paste)) {
        endRun();
        m_refusing = false;
        pasteText(QGuiApplication::clipboard()->text());
        return;
    }
    if (e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo)) {
        endRun();
        m_refusing = false;
        const QString before = maskText();
        QLineEdit::keyPressEvent(e);
        checkHeld(before);
        return;
    }
    const QString typed = e->text();
    const bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const QChar c = typed.size() == 1 ? typed.at(0) : QChar();
    const bool digit = plain && c >= u'0' && c <= u'9';
    const bool separator = plain && !digit && !c.isNull() && isSeparatorKey(c);
    // A comma is a decimal mark in a time ("7,5" hours).
    const bool comma = plain && m_typing == Typing::Time && c == u',';
    if (IsModifierKey(e->key())) {
        // Shift on its way to a ":" is no key of its own.
        QLineEdit::keyPressEvent(e);
        return;
    }
    if (m_refusing) {
        if (digit || separator || comma)
            return;
        m_refusing = false;
    }
    if (m_typing == Typing::Time) {
        if (m_inRun && (digit || separator || comma)) {
            typeTimeKey(c, typed);
            return;
        }
        if (m_inRun && plain && e->key() == Qt::Key_Backspace && !m_runInPlace) {
            m_runShown.chop(1);
            const QString keys = m_runShown;
            m_rendering = true;
            putTyped(m_runStart);
            m_rendering = false;
            if (keys.isEmpty()) {
                m_inRun = false;
                setCursorPosition(0);
                return;
            }
            // The run typed anew without its last key.
            m_runShown.clear();
            m_runInPlace = m_runBeganInPlace;
            for (const QChar k : keys)
                typeTimeKey(k, QString(k));
            return;
        }
        if (m_inRun) {
            endRun();
            if (m_refusing)
                return;
        }
        // A separator first is a time typed whole from its front (":45"), over the whole
        // text or from the field's first place; elsewhere it moves on to the next part.
        const bool fromFront =
            hasSelectedText() ? selectedText().size() >= QLineEdit::text().size() : cursorPosition() == 0;
        if (digit || comma || (separator && fromFront)) {
            startRun();
            typeTimeKey(c, typed);
            return;
        }
        // A letter or another sign is no part of a time: said at once, nothing changes.
        if (plain && !separator && !c.isNull() && c.isPrint() && !c.isSpace()) {
            ShowFieldHint(this, ReadWholeTime(typed, timeKind()).reason);
            return;
        }
        QLineEdit::keyPressEvent(e);
        return;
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
            clearRun();
            typeKey(c, typed);
            return;
        }
    }
    QLineEdit::keyPressEvent(e);
}

// ---------------------------------------------------------------------------------------
// Times: one rule for every way in

TimeFieldKind TMaskEdit::timeKind() const
{
    if (m_sections.isEmpty())
        return {};
    return TimeKindOf(m_sections.first().width, m_sections.first().maximum, m_sections.size() == 3,
                      m_timeSeparator);
}

bool TMaskEdit::isBlankForm(const QString &shown) const
{
    for (qsizetype i = 0; i < m_places.size() && i < shown.size(); ++i)
        if (isDigitPlace(m_places.at(i)) && shown.at(i) != u' ')
            return false;
    return true;
}

WholeTime TMaskEdit::heldTime(const QString &shown) const
{
    // Only the places in front of the first section may be unfilled (" 7:30"); "7:3 " is no
    // time, though "7:3" would read as one.
    QString parts;
    for (qsizetype k = 0; k < m_sections.size(); ++k) {
        const QString part = shown.mid(m_sectionStart.at(k), m_sections.at(k).width);
        const QString digits = k == 0 ? part.trimmed() : part;
        if (digits.isEmpty() || digits.contains(u' ')) {
            // The reason a text that is no time gets, with the field's own text in it.
            WholeTime t = ReadWholeTime(QStringLiteral("x"), timeKind());
            if (const qsizetype at = t.reason.indexOf(u'x'); at >= 0)
                t.reason.replace(at, 1, shown.trimmed());
            return t;
        }
        parts += (k ? QStringLiteral(":") : QString()) + digits;
    }
    return ReadWholeTime(parts, timeKind());
}

QString TMaskEdit::zeroFilled(const QString &shown) const
{
    QString t = shown.leftJustified(m_places.size(), u' ');
    for (qsizetype i = 0; i < m_places.size(); ++i)
        if (isDigitPlace(m_places.at(i)) && t.at(i) == u' ')
            t[i] = u'0';
    return t;
}

bool TMaskEdit::partlyHeld(const QString &shown) const
{
    // Each part whole, unfilled, or begun from its front ("1 " of the minutes).
    const QString t = shown.leftJustified(m_places.size(), u' ');
    for (qsizetype k = 0; k < m_sections.size(); ++k)
        if (t.mid(m_sectionStart.at(k), m_sections.at(k).width).trimmed().contains(u' '))
            return false;
    return heldTime(zeroFilled(t)).valid;
}

void TMaskEdit::clearRun()
{
    m_inRun = true;
    m_run.clear();
    m_runShown.clear();
    m_runStart = maskText();
    m_reading = {};
    HideFieldHint();
}

void TMaskEdit::startRun()
{
    clearRun();
    const QString shown = m_runStart.leftJustified(m_places.size(), u' ');
    m_runOverAll = hasSelectedText() && selectedText().size() >= QLineEdit::text().size();
    m_runInPlace = false;
    m_runOverwrite = false;
    // The section a place belongs to: a literal and the end of a section lead to the next.
    const auto sectionOf = [this](int place) {
        for (qsizetype k = 0; k < m_sections.size(); ++k)
            if (place < m_sectionStart.at(k) + m_sections.at(k).width)
                return int(k);
        return int(m_sections.size()) - 1;
    };
    const int length = int(m_places.size());
    const bool selection = hasSelectedText();
    const int from = selection ? selectionStart() : cursorPosition();
    const int to = selection ? from + int(selectedText().size()) : from;
    // Over the whole text the keys are a whole time.
    if (selection && to - from >= length) {
        m_runBeganInPlace = false;
        return;
    }
    const int k = sectionOf(from);
    const int start = m_sectionStart.at(k), end = start + m_sections.at(k).width;
    m_runInPlace = true;
    m_runSection = k;
    m_runFrom = from;
    m_runTo = to;
    // A part double-clicked (all its digits selected) is typed anew; anywhere else the keys
    // overwrite place by place from the caret or the selection's start, as the field always
    // did (the first place is selected as a field is entered). At the end there is no room:
    // the first key makes a whole time.
    int firstDigit = start;
    while (firstDigit < end && shown.at(firstDigit) == u' ')
        ++firstDigit;
    const bool wholePart = selection && from >= start && from <= firstDigit && firstDigit < end &&
                           to <= end && shown.mid(to, end - to).trimmed().isEmpty();
    m_runOverwrite = !wholePart;
    // A window that names what is missing reads keys from the first place as a time typed
    // from its front: the parts not reached stay as they were, or unfilled.
    if (m_keepUnfilled && from == 0 && !wholePart)
        m_runInPlace = false;
    m_runBeganInPlace = m_runInPlace;
}

// The digits of a run that changes one section in place: true when they fit it and the
// field then holds a time.
bool TMaskEdit::typeInPlace(const QString &digits)
{
    const QString shown = m_runStart.leftJustified(m_places.size(), u' ');
    const int k = m_runSection;
    const int start = m_sectionStart.at(k), width = m_sections.at(k).width;
    if (m_runFrom >= (m_runOverwrite ? int(m_places.size()) : start + width))
        return false;
    QString candidate = shown;
    int place = m_runFrom;
    if (m_runOverwrite) {
        // Place by place from the caret, over the separators, as far as the field reaches.
        for (const QChar d : digits) {
            while (place < m_places.size() && !isDigitPlace(m_places.at(place)))
                ++place;
            if (place >= m_places.size())
                return false;
            candidate[place++] = d;
        }
    } else {
        QString part = shown.mid(start, width);
        const int from = m_runFrom - start;
        part = part.left(from) + digits + part.mid(m_runTo - start);
        part.remove(u' ');
        if (part.size() > width)
            return false;
        const QChar pad = k == 0 && shown.at(start) == u' ' ? u' ' : u'0';
        candidate.replace(start, width, part.rightJustified(width, pad));
        place = start + width;
    }
    if (!heldTime(candidate).valid && !(m_keepUnfilled && partlyHeld(candidate)))
        return false;
    m_rendering = true;
    putTyped(candidate);
    setCursorPosition(place);
    m_runCaret = cursorPosition();
    m_rendering = false;
    return true;
}

void TMaskEdit::showWholeTime(const WholeTime &t)
{
    const QString was = m_runStart.leftJustified(m_places.size(), u' ');
    QString shown = was;
    const int values[] = {t.hours, t.minutes, t.seconds};
    for (qsizetype k = 0; k < m_sections.size(); ++k) {
        const int width = m_sections.at(k).width;
        const bool blankFirst = k == 0 && was.at(m_sectionStart.at(0)) != u'0';
        shown.replace(m_sectionStart.at(k), width,
                      QString::number(values[k]).rightJustified(width, blankFirst ? u' ' : u'0'));
    }
    m_rendering = true;
    putTyped(shown);
    setCursorPosition(int(m_places.size()));
    m_runCaret = cursorPosition();
    m_rendering = false;
}

void TMaskEdit::typeTimeKey(QChar c, const QString &shown)
{
    m_runShown += shown.isEmpty() ? QString(c) : shown;
    const bool digit = c >= u'0' && c <= u'9';
    if (m_runInPlace) {
        if (digit && typeInPlace(m_runShown))
            return;
        // A separator, a comma or digits the section cannot take: a time typed whole.
        m_runInPlace = false;
    }
    QString mapped;
    bool decimal = false;
    for (const QChar k : std::as_const(m_runShown)) {
        if (k >= u'0' && k <= u'9')
            mapped += k;
        else if (k == u',')
            decimal = true;
        else
            mapped += TypedSeparator;
    }
    const WholeTime whole = ReadWholeTime(m_runShown, timeKind());
    const TypedReading r = decimal ? TypedReading{true, {}, {}, 0, false}
                                   : ReadTyped(mapped, m_sections, TypedDigits::FromRight);
    m_run = mapped;
    m_reading = r;
    // The run goes on until the user leaves it: keys after a full time belong to it too.
    if (!r.refused && (m_keepUnfilled || !whole.valid)) {
        showReading(r);
        return;
    }
    if (whole.valid) {
        m_reading = r;
        showWholeTime(whole);
        return;
    }
    // "7," and "0,3" may still become hours with whole minutes, "080" may become 0800 (8:00
    // in a field of one hour place): the end of the run decides.
    const TimeFieldKind kind = timeKind();
    const qsizetype longest = kind.hourPlaces + (kind.seconds ? 4 : 2) + 2;
    bool mayBecomeTime = false;
    if (!mapped.contains(TypedSeparator))
        for (qsizetype more = 1; more + mapped.size() <= longest && !mayBecomeTime; ++more)
            mayBecomeTime = ReadWholeTime(mapped + QString(more, u'0'), kind).valid;
    if (m_pasting || decimal || m_runShown.count(u'.') == 1 || mayBecomeTime)
        return;
    refuseRun(whole.reason);
}

void TMaskEdit::endTimeRun()
{
    if (m_runInPlace) {
        // A field that names what is missing keeps its unfilled places.
        if (m_keepUnfilled && partlyHeld(maskText()))
            return;
        const WholeTime held = heldTime(maskText());
        if (!held.valid)
            refuseRun(held.reason);
        return;
    }
    // A field that names what is missing keeps a time typed in part as it stands ("8:1").
    if (m_keepUnfilled && !m_reading.refused)
        return;
    const WholeTime whole = ReadWholeTime(m_runShown, timeKind());
    if (whole.valid)
        showWholeTime(whole);
    else
        refuseRun(whole.reason);
}

void TMaskEdit::endTyping()
{
    endRun();
}

void TMaskEdit::pasteText(const QString &pasted)
{
    if (isReadOnly())
        return;
    QString t = pasted;
    t.replace(u'\n', u' ').replace(u'\r', u' ').replace(u'\t', u' ');
    t = t.trimmed();
    if (m_typing == Typing::Positional) {
        insert(t);
        return;
    }
    endRun();
    m_refusing = false;
    if (t.isEmpty())
        return;
    if (m_typing == Typing::Date) {
        const WholeDate d = ReadWholeDate(t, m_dateOrder);
        if (!d.valid) {
            ShowFieldHint(this, d.reason);
            return;
        }
        QString shown = maskText().leftJustified(m_places.size(), u' ');
        for (qsizetype i = 0; i < 3; ++i) {
            const QChar c = m_dateOrder.at(i);
            const int value = c == u'd' ? d.date.day() : c == u'm' ? d.date.month() : d.date.year();
            const int width = m_sections.at(i).width;
            shown.replace(m_sectionStart.at(i), width, QString::number(value).rightJustified(width, u'0'));
        }
        putTyped(shown);
        HideFieldHint();
        return;
    }
    // Letters say at once why nothing changes; the digits and marks of a time are a run of
    // keys that ends with the paste.
    for (const QChar c : std::as_const(t))
        if (!(c >= u'0' && c <= u'9') && c != u',' && !isSeparatorKey(c)) {
            ShowFieldHint(this, ReadWholeTime(t, timeKind()).reason);
            return;
        }
    // Read as a whole when it is in, so that a refusal names all of it.
    startRun();
    m_pasting = true;
    for (const QChar c : std::as_const(t))
        typeTimeKey(c, QString(c));
    m_pasting = false;
    endRun();
    m_refusing = false;
}

void TMaskEdit::checkHeld(const QString &before)
{
    if (m_typing != Typing::Time || m_keepUnfilled)
        return;
    const QString now = maskText();
    if (now == before || isBlankForm(now) || heldTime(now).valid)
        return;
    const QString reason = heldTime(now).reason;
    putTyped(before);
    ShowFieldHint(this, reason);
}

void TMaskEdit::mouseReleaseEvent(QMouseEvent *e)
{
    // A middle click pastes the selection of the system: the same rule as any paste.
    if (e->button() == Qt::MiddleButton && m_typing != Typing::Positional && !isReadOnly() &&
        QGuiApplication::clipboard()->supportsSelection()) {
        deselect();
        setCursorPosition(cursorPositionAt(e->position().toPoint()));
        pasteText(QGuiApplication::clipboard()->text(QClipboard::Selection));
        e->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
}

void TMaskEdit::dropEvent(QDropEvent *e)
{
    if (m_typing == Typing::Positional || isReadOnly() || !e->mimeData()->hasText()) {
        QLineEdit::dropEvent(e);
        return;
    }
    deselect();
    setCursorPosition(cursorPositionAt(e->position().toPoint()));
    setFocus(Qt::OtherFocusReason);
    pasteText(e->mimeData()->text());
    // Taken as a copy: a text dragged out of the field itself stays where it was.
    e->setDropAction(Qt::CopyAction);
    e->accept();
}

void TMaskEdit::contextMenuEvent(QContextMenuEvent *e)
{
    if (m_typing == Typing::Positional) {
        QLineEdit::contextMenuEvent(e);
        return;
    }
    QPointer<QMenu> menu = createStandardContextMenu();
    // Qt's items, known by the keys they name ("&Paste\tCtrl+V"), whatever the language.
    const auto named = [](const QAction *a, QKeySequence::StandardKey key) {
        const QString keys = QKeySequence(key).toString(QKeySequence::NativeText);
        return !keys.isEmpty() && a->text().section(u'\t', 1) == keys;
    };
    for (QAction *a : menu->actions()) {
        if (named(a, QKeySequence::Paste)) {
            disconnect(a, &QAction::triggered, nullptr, nullptr);
            connect(a, &QAction::triggered, this,
                    [this] { pasteText(QGuiApplication::clipboard()->text()); });
        } else if (named(a, QKeySequence::Undo) || named(a, QKeySequence::Redo)) {
            const bool undo = named(a, QKeySequence::Undo);
            disconnect(a, &QAction::triggered, nullptr, nullptr);
            connect(a, &QAction::triggered, this, [this, undo] {
                const QString before = maskText();
                undo ? QLineEdit::undo() : QLineEdit::redo();
                checkHeld(before);
            });
        }
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
    e->accept();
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
        if (digits.isEmpty()) {
            // A part closed without a digit (":15:00") is named as missing where the window
            // names what is missing.
            if (m_keepUnfilled) {
                shown.replace(start, width, QString(width, u' '));
                continue;
            }
            digits = QStringLiteral("0");
        }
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
    if (m_typing == Typing::Time) {
        endTimeRun();
        return;
    }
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
    m_inRun = false;
    putTyped(m_runStart);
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
        return Format(::text(m_sections.size() == 3 ? 9540 : 9544), {m_runShown, m_sections.first().maximum});
    return Format(::text(9541), {m_runShown});
}

void TMaskEdit::focusOutEvent(QFocusEvent *e)
{
    endRun();
    m_refusing = false;
    // Whatever else changed the text (Delete, a cut, Qt's own typing at a caret), the field
    // keeps no text that is no time.
    checkHeld(m_held);
    m_held = maskText();
    QLineEdit::focusOutEvent(e);
}

void TMaskEdit::mousePressEvent(QMouseEvent *e)
{
    endRun();
    m_refusing = false;
    QLineEdit::mousePressEvent(e);
}
