#pragma once
// TMaskEdit: a line edit with a positional input mask whose text keeps its unfilled
// places. The text of " 7:30" in a "!90:00" field is " 7:30", with the blank where no
// hour digit was given, and "07:3 " keeps the place of the missing minute digit; the
// time repair and the settings file read exactly that text.
//
// Masks are written in the form "!90:00;1;_": "9" an optional digit, "0" a required
// digit, a leading "!" puts missing optional characters in front, and after the first
// ";" come the keep-literals flag and the character shown for an unfilled place. Qt's
// own mask letters mean the opposite ("9" required, "0" optional); the edit translates.
//
// Set the text of a masked edit with setMaskText, not setText: Qt's setText moves the
// characters of " 7:30" one place to the left.
//
// A time mask (its sections parted by ":") and a date mask given its order of day, month
// and year read the keys as people type them once typing starts at the first place (over
// a selection that begins there, or with the caret in front): "8:00" and "800" give 8:00
// in a "!90:00" field, "5.3.2027" a date.
//
// A time field holds what the user meant whichever way the value comes in. Digits typed
// over one part (a double-clicked hour) or at a caret inside the field change that part in
// place while they fit it; keys that do not (a separator, more digits than the part has,
// a comma) make the run a whole time, read as ReadWholeTime reads it, as is a text pasted
// (Ctrl+V, Shift+Insert, the context menu, a middle click) or dropped. Letters, a value
// out of range and a run that reads as no time are refused with a hint at the field, which
// keeps what it held; so is a text that other editing (Delete, undo) leaves as no time
// when the field is left. Nothing is moved into range.

#include <QLineEdit>
#include <QList>

#include "foundation/TypedFields.h"

class TMaskEdit : public QLineEdit
{
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

    // Sets the mask ("" for none); every ":" of it stands for timeSeparator.
    void setEditMask(const QString &mask, QChar timeSeparator = u':');
    QString editMask() const { return m_mask; }
    bool isMasked() const { return !m_mask.isEmpty(); }
    // The number of places of the mask, literals included ("!0:00" has 4).
    int placeCount() const { return int(m_places.size()); }

    // True when every required place of the mask holds a digit (optional places may be
    // blank: " 7:30" in "!90:00"); an edit without a mask is always complete.
    bool isComplete() const;

    // The text with an unfilled place as a blank; the plain text when not masked.
    QString maskText() const;
    // Puts text into the places of the mask: a text as long as the mask fills it place by
    // place (a non-digit leaves a digit place unfilled), a shorter one is padded with
    // blanks in front ("!") or behind. Cursor and selection stay where they were. No
    // change signal is sent.
    void setMaskText(const QString &text);

    // Qt's input mask for a mask of the form above.
    static QString qtInputMask(const QString &mask, QChar timeSeparator = u':');

    // The largest hour a time mask takes: 23 with two hour places, else as many as the
    // places hold; 24 takes 24:00 and no later time of that hour.
    void setHourLimit(int maxHours);
    // Makes a mask of three sections a date: order names them, "dmy", "mdy" or "ymd".
    void setDateOrder(const QString &order);
    // Typing over the whole text leaves the places it does not reach unfilled (and a
    // section begun keeps its digits where they were typed), for a window that names what
    // is missing; otherwise they become zeros.
    void setKeepUnfilled(bool keep);

    // Ends a run of typed keys now, as leaving the field does (for a window that reads the
    // field when the focus leaves it, before the field itself hears of it).
    void endTyping();
    // Puts a text in as a paste at the caret or over the selection would.
    void pasteText(const QString &text);
    // The time a time field's text (its own, or shown) holds, read whole; invalid with its
    // reason where it is no time, also where a place inside it is unfilled ("7:3 ").
    WholeTime heldTime() const { return heldTime(maskText()); }
    WholeTime heldTime(const QString &shown) const;

signals:
    // The edit received the focus.
    void entered();
    // A key was released in the edit.
    void keyReleased();

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    enum class Typing { Positional, Time, Date };
    bool isSeparatorKey(QChar c) const;
    void typeKey(QChar c, const QString &shown);
    void showReading(const TypedReading &reading);
    // Puts text in as a key would, with the change signals.
    void putTyped(const QString &text);
    void endRun();
    void watchCaret();
    void refuseRun(const QString &reason);
    QString refusal() const;
    TimeFieldKind timeKind() const;
    bool isBlankForm(const QString &shown) const;
    // The text with every unfilled place a zero.
    QString zeroFilled(const QString &shown) const;
    // A text of a field that names what is missing: each part whole, unfilled or begun, and
    // a time once its unfilled places are zeros.
    bool partlyHeld(const QString &shown) const;
    // A run of keys begins: nothing typed yet, the text before it kept, no hint shown.
    void clearRun();
    void startRun();
    void typeTimeKey(QChar c, const QString &shown);
    bool typeInPlace(const QString &digits);
    void showWholeTime(const WholeTime &t);
    void endTimeRun();
    void checkHeld(const QString &before);

    Typing m_typing = Typing::Positional;
    QList<TypedSection> m_sections;
    QList<int> m_sectionStart; // the place where each section begins
    QString m_dateOrder;
    bool m_inRun = false;
    bool m_refusing = false;   // the keys after a refused one are dropped until the user moves on
    QString m_run;             // the keys of the run, every separator as TypedSeparator
    QString m_runShown;        // the keys of the run as typed
    QString m_runStart;        // the text before the run
    TypedReading m_reading;    // what the run holds now
    bool m_runOverAll = false; // the run began over a selection of the whole text
    bool m_keepUnfilled = false;
    bool m_rendering = false; // the run itself moves the caret
    bool m_caretWatched = false;
    int m_runCaret = 0; // where the run left the caret
    // The run changes one section in place: the places [m_runFrom, m_runTo) of it are
    // replaced (over a selection) or overwritten from m_runFrom (at a caret).
    bool m_runInPlace = false;
    bool m_runBeganInPlace = false;
    bool m_pasting = false; // the run is a pasted text, judged when it is all in
    bool m_runOverwrite = false;
    int m_runSection = 0;
    int m_runFrom = 0;
    int m_runTo = 0;
    QString m_held; // the text the field held when it was entered or last took a value
    QChar m_timeSeparator = u':';

    QString m_mask;
    QString m_places; // one character per place: '9', '0' or the literal
    bool m_leadingBlanks = false;
    QChar m_blank = u'_';
};
