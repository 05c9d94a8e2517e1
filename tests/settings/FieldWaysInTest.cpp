// Every way a value gets into a time or date field ends at the same value: keys typed at
// any caret or over any selection (the whole text, a double-clicked part, a marked part),
// a paste with Ctrl+V, Shift+Insert or the context menu, a drop, the context menu's Undo.
// The field then holds the time or date the
// text means, read whole, or it refuses the text with a reason beside it and keeps its
// value; a value is never moved into range.

#include <functional>
#include <optional>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QSignalBlocker>
#include <QTest>
#include <QTimer>
#include <QValidator>
#include <QWidget>
#include <gtest/gtest.h>

#include "foundation/DateEnter.h"
#include "foundation/FieldHint.h"
#include "foundation/TypedFields.h"
#include "settings/MaskEdit.h"
#include "tests/common/SystemRegion.h"

namespace
{

// A field with a line edit after it in a window of their own, where the focus has somewhere
// to go when the user leaves the field; shown() shows the window and waits for it to have the
// keys.
template <class Field>
struct FieldAndNext {
    QWidget window;
    Field *field = new Field;
    QLineEdit *next = new QLineEdit;
    FieldAndNext()
    {
        auto *layout = new QHBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(next);
    }
    bool shown()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
};

// The kinds of time fields the programs have.
struct TimeField {
    const char *what;
    const char *mask;
    int hourLimit; // 0: the mask's own
    QList<const char *> starts;
};

const TimeField TimeFields[] = {
    {"h:mm (plan, begin, plan dialogs)", "!90:00;1;_", 0, {" 7:30", "12:45"}},
    {"h:mm up to 24:00 (presence ranges)", "!90:00;1;_", 24, {"12:00"}},
    {"one-digit-hour break", "!0:00;1;_", 0, {"0:30", "1:00"}},
    {"h:mm:ss (timers)", "!90:00:00;1;_", 0, {"08:15:00"}},
    {"hhhh:mm:ss (calculator)", "!9990:00:00;1;_", 0, {"   8:00:00"}},
    {"hh:mm:ss up to 99 hours (mini-timer)", "!90:00:00;1;_", 99, {"01:30:00"}},
    {"mm:ss (wait before work)", "!90:00;1;_", 59, {"05:30"}},
};

const char *const TimeInputs[] = {"8:00", "800",   "45",    "9:15",  "0:45", "7,5", "7.5",  "0,75",
                                  "1",    "24:00", "25:00", "12:60", "abc",  "",    "0800", "8:15:00"};

enum class Way { Typed, CtrlV, ShiftInsert, Drop, MenuPaste, MenuUndo };
const Way Ways[] = {Way::Typed, Way::CtrlV, Way::ShiftInsert, Way::Drop, Way::MenuPaste, Way::MenuUndo};

const char *wayName(Way w)
{
    switch (w) {
    case Way::Typed:
        return "typed";
    case Way::CtrlV:
        return "Ctrl+V";
    case Way::ShiftInsert:
        return "Shift+Insert";
    case Way::Drop:
        return "dropped";
    case Way::MenuPaste:
        return "context-menu Paste";
    case Way::MenuUndo:
        return "context-menu Undo";
    }
    return "";
}

// Where the input goes: a caret, or a selection made in one of the ways users make one.
struct Place {
    enum Kind { Caret, SelectAll, TripleClick, DoubleClick, Marked } kind;
    int at = 0;     // caret, or the part's first place
    int length = 0; // a marked part
    QString name() const
    {
        switch (kind) {
        case Caret:
            return QStringLiteral("caret at %1").arg(at);
        case SelectAll:
            return QStringLiteral("Ctrl+A");
        case TripleClick:
            return QStringLiteral("triple click");
        case DoubleClick:
            return QStringLiteral("double click on place %1").arg(at);
        case Marked:
            return QStringLiteral("marked %1+%2").arg(at).arg(length);
        }
        return {};
    }
};

// The sections of a mask text: start and width of each run of digit places.
QList<std::pair<int, int>> sectionsOf(const QString &mask)
{
    QString body = mask.section(u';', 0, 0);
    body.remove(u'!');
    QList<std::pair<int, int>> s;
    for (int i = 0; i < body.size(); ++i) {
        const bool digit = body.at(i) == u'9' || body.at(i) == u'0';
        if (!digit)
            continue;
        if (i == 0 || !(body.at(i - 1) == u'9' || body.at(i - 1) == u'0'))
            s.append({i, 0});
        ++s.last().second;
    }
    return s;
}

TimeFieldKind kindOf(const TimeField &f)
{
    const auto sections = sectionsOf(QLatin1String(f.mask));
    const int places = sections.first().second;
    int limit = f.hourLimit;
    if (!limit)
        limit = places == 2 ? 23 : places == 1 ? 9 : 9999;
    return TimeKindOf(places, limit, sections.size() == 3);
}

// The value a time text shows: its numbers, or nothing where it holds no time.
std::optional<QList<int>> valueOf(const QString &shown, const TimeField &f)
{
    const auto sections = sectionsOf(QLatin1String(f.mask));
    QStringList parts;
    for (qsizetype k = 0; k < sections.size(); ++k) {
        QString part = shown.mid(sections.at(k).first, sections.at(k).second);
        if (k == 0)
            part = part.trimmed();
        if (part.isEmpty() || part.contains(u' '))
            return std::nullopt;
        parts << part;
    }
    QList<int> v;
    for (const QString &p : parts)
        v << p.toInt();
    const TimeFieldKind kind = kindOf(f);
    if (v.at(0) > kind.maxHours || v.at(1) > 59 || v.value(2) > 59 ||
        (kind.maxHours == 24 && v.at(0) == 24 && (v.at(1) || v.value(2))))
        return std::nullopt;
    return v;
}

// What the input means at that place: digits that fit the part they are typed into change
// that part; anything else is a whole time as ReadWholeTime reads it; nullopt: refused.
std::optional<QList<int>> meant(const TimeField &f, const QString &start, const Place &place,
                                const QString &input)
{
    const auto sections = sectionsOf(QLatin1String(f.mask));
    const int length = int(start.size());
    bool digitsOnly = !input.isEmpty();
    for (const QChar c : input)
        digitsOnly = digitsOnly && c.isDigit();
    const auto sectionAt = [&sections](int place) {
        for (qsizetype k = 0; k < sections.size(); ++k)
            if (place < sections.at(k).first + sections.at(k).second)
                return int(k);
        return int(sections.size()) - 1;
    };
    // Digits change the place they are typed at as long as each of them leaves a time there;
    // the first that does not makes them all a whole time.
    // A part whose digits are all selected (double-clicked) is typed anew; a caret or any
    // other selection is overwritten place by place, over the separators.
    bool wholePart = false;
    if (place.kind == Place::Marked) {
        const int k = sectionAt(place.at);
        const int s = sections.at(k).first, w = sections.at(k).second;
        int firstDigit = s;
        while (firstDigit < s + w && start.at(firstDigit) == u' ')
            ++firstDigit;
        const int to = place.at + place.length;
        wholePart = place.at >= s && place.at <= firstDigit && firstDigit < s + w && to <= s + w &&
                    start.mid(to, s + w - to).trimmed().isEmpty();
    }
    const auto inPlace = [&](const QString &digits) -> std::optional<QList<int>> {
        QString candidate = start;
        if (!wholePart) {
            int at = place.at;
            for (const QChar d : digits) {
                while (at < length && at < sections.at(sectionAt(at)).first)
                    ++at;
                if (at >= length)
                    return std::nullopt;
                candidate[at++] = d;
            }
        } else {
            const int from = place.at, to = place.at + place.length;
            const int k = sectionAt(from);
            const int s = sections.at(k).first, w = sections.at(k).second;
            QString part = start.mid(s, w);
            part = part.left(from - s) + digits + part.mid(to - s);
            part.remove(u' ');
            if (part.size() > w)
                return std::nullopt;
            candidate.replace(s, w, part.rightJustified(w, k == 0 && start.at(s) == u' ' ? u' ' : u'0'));
        }
        return valueOf(candidate, f);
    };
    const bool partPlace = (place.kind == Place::Caret && place.at < length) || place.kind == Place::Marked;
    if (digitsOnly && partPlace) {
        std::optional<QList<int>> v;
        for (qsizetype n = 1; n <= input.size(); ++n)
            if (!(v = inPlace(input.left(n))))
                break;
        if (v)
            return v;
    }
    const WholeTime t = ReadWholeTime(input, kindOf(f));
    if (!t.valid)
        return std::nullopt;
    QList<int> v{t.hours, t.minutes};
    if (sections.size() == 3)
        v << t.seconds;
    return v;
}

// The places of a start text: every caret, the whole text twice, each part double-clicked
// and marked.
QList<Place> placesOf(const TimeField &f, const QString &start)
{
    QList<Place> places;
    for (int at = 0; at <= start.size(); ++at)
        places.append(Place{Place::Caret, at});
    places.append(Place{Place::SelectAll});
    places.append(Place{Place::TripleClick});
    for (const auto &[s, w] : sectionsOf(QLatin1String(f.mask))) {
        const QString part = start.mid(s, w);
        const int blanks = int(part.size() - part.trimmed().size());
        places.append(Place{Place::DoubleClick, s + blanks, w - blanks});
        places.append(Place{Place::Marked, s + blanks, w - blanks});
    }
    return places;
}

QPoint pointOf(QLineEdit *edit, int at)
{
    const int was = edit->cursorPosition();
    edit->setCursorPosition(at);
    const QPoint before = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    edit->setCursorPosition(at + 1);
    const QPoint after = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    edit->setCursorPosition(was);
    return QPoint((before.x() + after.x()) / 2, before.y());
}

void choose(QLineEdit *edit, QWidget *keys, const Place &place)
{
    switch (place.kind) {
    case Place::Caret:
        edit->deselect();
        edit->setCursorPosition(place.at);
        break;
    case Place::SelectAll:
        QTest::keyClick(keys, Qt::Key_A, Qt::ControlModifier);
        break;
    case Place::TripleClick:
        QTest::mouseDClick(edit, Qt::LeftButton, {}, pointOf(edit, 1));
        QTest::mouseClick(edit, Qt::LeftButton, {}, pointOf(edit, 1));
        break;
    case Place::DoubleClick:
        QTest::mouseDClick(edit, Qt::LeftButton, {}, pointOf(edit, place.at));
        break;
    case Place::Marked:
        edit->setSelection(place.at, place.length);
        break;
    }
    QApplication::processEvents();
}

// The note shown as the chosen item of a context menu had done its work.
QString fieldWaysMenuHint;

// Right-clicks the field and clicks the item of its context menu that names the keys of
// the same command. A date picker runs its menu in a loop of its own: the click comes from
// within it. False when the menu has no such item.
bool chooseFromMenu(QLineEdit *edit, QKeySequence::StandardKey key)
{
    bool found = false;
    fieldWaysMenuHint.clear();
    QTimer::singleShot(0, edit, [&found, key] {
        QPointer<QMenu> menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        const QString keys = QKeySequence(key).toString(QKeySequence::NativeText);
        for (QAction *a : menu->actions()) {
            if (a->text().section(u'\t', 1) != keys)
                continue;
            found = true;
            if (a->isEnabled())
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
            break;
        }
        fieldWaysMenuHint = FieldHintText();
        if (menu && menu->isVisible())
            menu->close();
    });
    const QPoint at = edit->rect().center();
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, edit->mapToGlobal(at));
    QApplication::sendEvent(edit, &e);
    QApplication::processEvents();
    // Without a window manager the closed menu leaves no window active (and the note goes
    // with the focus); on a desktop the field's window has the keys again.
    if (QApplication::activeWindow() != edit->window()) {
        edit->window()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(edit->window()));
    }
    return found;
}

// Edits the line edit as Qt's own editing does, unseen by any rule of the field (a date
// picker's own checking off): the undo history holds the text as it stands.
void editUnseen(QLineEdit *edit, const std::function<void()> &change)
{
    const QSignalBlocker quiet(edit);
    const QPointer<const QValidator> checker = edit->validator();
    edit->setValidator(nullptr);
    change();
    edit->setValidator(checker);
}

// The text a field shows: a masked field's with its unfilled places.
QString shownText(QLineEdit *edit)
{
    if (auto *masked = qobject_cast<TMaskEdit *>(edit))
        return masked->maskText();
    return edit->text();
}

// The context menu's Undo brings back a text the rule never saw: the input put in where
// chosen, then the whole text replaced by back (deleted where back is empty). A date
// picker puts its own text back as its menu opens unless it shows its date: back is that
// text. Returns the text the undo is to bring back.
QString undoneText(QLineEdit *edit, const QString &input, const QString &back = QString())
{
    editUnseen(edit, [edit, &input] { edit->insert(input); });
    const QString brought = shownText(edit);
    editUnseen(edit, [edit, &back] {
        edit->selectAll();
        if (back.isEmpty())
            edit->del();
        else
            edit->insert(back);
    });
    EXPECT_TRUE(chooseFromMenu(edit, QKeySequence::Undo)) << "no Undo in the context menu";
    return brought;
}

void putIn(QWidget *keys, QLineEdit *edit, Way way, const QString &input)
{
    switch (way) {
    case Way::MenuPaste:
        QGuiApplication::clipboard()->setText(input);
        EXPECT_TRUE(chooseFromMenu(edit, QKeySequence::Paste)) << "no Paste in the context menu";
        break;
    case Way::MenuUndo:
        undoneText(edit, input);
        break;
    case Way::Typed:
        QTest::keyClicks(keys, input);
        break;
    case Way::CtrlV:
        QGuiApplication::clipboard()->setText(input);
        QTest::keyClick(keys, Qt::Key_V, Qt::ControlModifier);
        break;
    case Way::ShiftInsert:
        QGuiApplication::clipboard()->setText(input);
        QTest::keyClick(keys, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case Way::Drop: {
        if (input.isEmpty())
            break;
        // A drag enters the field, then drops there, as the pointer brings it.
        QMimeData data;
        data.setText(input);
        const QPoint at = edit->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &drop);
        break;
    }
    }
    QApplication::processEvents();
}

const char *const Regions[] = {"de_DE.UTF-8", "en_US.UTF-8"};

TEST(FieldWaysIn, ATimeFieldHoldsWhatTheInputMeansOrRefusesIt)
{
    for (const char *region : Regions) {
        const SystemRegion inRegion(region);
        for (const TimeField &f : TimeFields) {
            FieldAndNext<TMaskEdit> in;
            auto *field = in.field;
            auto *next = in.next;
            field->setEditMask(QLatin1String(f.mask));
            if (f.hourLimit)
                field->setHourLimit(f.hourLimit);
            ASSERT_TRUE(in.shown());
            int failures = 0;
            for (const char *startText : f.starts) {
                const QString start = QLatin1String(startText);
                for (const Place &place : placesOf(f, start)) {
                    for (const Way way : Ways) {
                        if (way == Way::Drop && place.kind != Place::Caret)
                            continue; // a drop puts the text at the pointer, over no selection
                        for (const char *inputText : TimeInputs) {
                            const QString input = QLatin1String(inputText);
                            HideFieldHint();
                            fieldWaysMenuHint.clear();
                            field->setMaskText(start);
                            field->setFocus(Qt::MouseFocusReason);
                            QApplication::processEvents();
                            choose(field, field, place);
                            // What the user's gesture selected (a double click takes the
                            // digits of a part); a drop lands at the pointer.
                            Place actual{Place::Caret, field->cursorPosition()};
                            if (way == Way::Drop)
                                actual.at = field->cursorPositionAt(field->rect().center());
                            else if (field->hasSelectedText() && field->selectedText().size() == start.size())
                                actual.kind = Place::SelectAll;
                            else if (field->hasSelectedText())
                                actual = {Place::Marked, field->selectionStart(),
                                          int(field->selectedText().size())};
                            std::optional<QList<int>> expected;
                            QString brought; // what the context menu's Undo brought back
                            if (way == Way::MenuUndo) {
                                brought = undoneText(field, input);
                                expected = valueOf(brought, f);
                            } else {
                                expected = meant(f, start, actual, input);
                                putIn(field, field, way, input);
                            }
                            // Refused while typing or pasting, the reason shows at once;
                            // refused as the field is left, it shows then.
                            const QString hintBefore =
                                fieldWaysMenuHint.isEmpty() ? FieldHintText() : fieldWaysMenuHint;
                            next->setFocus(Qt::TabFocusReason); // the edit ends as the user moves on
                            QApplication::processEvents();
                            const QString now = field->maskText();
                            const auto held = valueOf(now, f);
                            const QString hint = hintBefore.isEmpty() ? FieldHintText() : hintBefore;
                            const auto trace = [&] {
                                return QStringLiteral("%1 [%2] %3 \"%4\" %5 in %6: now \"%7\", hint \"%8\"")
                                    .arg(QLatin1String(f.what), start, place.name(), input,
                                         QLatin1String(wayName(way)), QLatin1String(region), now, hint)
                                    .toStdString();
                            };
                            if (way == Way::MenuUndo && !expected) {
                                // Refused: the field holds what it held before, the whole
                                // text deleted or, once left, its value from before.
                                QString blank = start;
                                for (QChar &c : blank)
                                    if (c.isDigit())
                                        c = u' ';
                                EXPECT_TRUE(now == start || now == blank)
                                    << "undo brought back \"" << brought.toStdString() << "\": " << trace();
                                // An empty field is no refusal: it holds no time, as after Delete.
                                if (brought != blank) {
                                    EXPECT_FALSE(hint.isEmpty()) << "no reason shown: " << trace();
                                }
                                failures +=
                                    (now != start && now != blank) || (brought != blank && hint.isEmpty());
                            } else if (input.isEmpty() && way != Way::MenuUndo) {
                                EXPECT_EQ(now, start) << trace();
                            } else if (expected) {
                                EXPECT_EQ(held, expected) << trace();
                                failures += held != expected;
                            } else {
                                EXPECT_EQ(now, start) << "refused, the old value stays: " << trace();
                                EXPECT_FALSE(hint.isEmpty()) << "no reason shown: " << trace();
                                failures += now != start || hint.isEmpty();
                            }
                            if (failures > 20)
                                FAIL() << "more failures in " << f.what;
                        }
                    }
                }
            }
        }
    }
}

// The cases the users met, as literals: the generated table above reads them with the same
// rule as everything else.
TEST(FieldWaysIn, TheCasesUsersMet)
{
    const struct {
        const char *mask;
        const char *start;
        Place place;
        Way way;
        const char *input;
        const char *shown; // nullptr: refused, the start stays
    } cases[] = {
        {"!0:00;1;_", "0:30", {Place::SelectAll}, Way::Typed, "45", "0:45"},
        {"!0:00;1;_", "0:30", {Place::TripleClick}, Way::Typed, "30", "0:30"},
        {"!90:00;1;_", " 7:30", {Place::SelectAll}, Way::CtrlV, "8:00", " 8:00"},
        {"!90:00;1;_", " 7:30", {Place::SelectAll}, Way::CtrlV, "9:15", " 9:15"},
        {"!90:00;1;_", " 7:30", {Place::SelectAll}, Way::CtrlV, "8.00", " 8:00"},
        {"!90:00;1;_", " 7:30", {Place::SelectAll}, Way::CtrlV, "25:00", nullptr},
        {"!90:00;1;_", "12:30", {Place::DoubleClick, 0, 2}, Way::Typed, "24:00", nullptr},
        {"!90:00;1;_", "12:30", {Place::DoubleClick, 0, 2}, Way::Typed, "12:60", nullptr},
        {"!90:00;1;_", " 7:30", {Place::DoubleClick, 3, 2}, Way::Typed, "8:00", " 8:00"},
        {"!90:00;1;_", " 7:30", {Place::DoubleClick, 3, 2}, Way::Typed, "45", " 7:45"},
        {"!90:00;1;_", " 7:30", {Place::Caret, 3}, Way::Typed, "9:15", " 9:15"},
        {"!90:00;1;_", " 7:30", {Place::SelectAll}, Way::Typed, "a", nullptr},
        {"!90:00;1;_", " 7:30", {Place::SelectAll}, Way::CtrlV, "abc", nullptr},
        {"!90:00;1;_", " 7:30", {Place::SelectAll}, Way::Typed, "7,5", " 7:30"},
        {"!90:00;1;_", " 7:30", {Place::SelectAll}, Way::Typed, "0,75", " 0:45"},
        {"!9990:00:00;1;_", "   0:00:00", {Place::Caret, 10}, Way::Typed, "8:15:00", "   8:15:00"},
        {"!9990:00:00;1;_", "   0:00:00", {Place::Caret, 10}, Way::Typed, "17:45:30", "  17:45:30"},
        {"!9990:00:00;1;_", "   0:00:00", {Place::Caret, 6}, Way::Typed, "17:45:30", "  17:45:30"},
        {"!9990:00:00;1;_", "   0:00:00", {Place::Caret, 6}, Way::Typed, "8:60:00", nullptr},
        {"!9990:00:00;1;_", "   0:00:00", {Place::SelectAll}, Way::CtrlV, "81500", "   8:15:00"},
    };
    for (const auto &c : cases) {
        FieldAndNext<TMaskEdit> in;
        auto *field = in.field;
        auto *next = in.next;
        field->setEditMask(QLatin1String(c.mask));
        field->setMaskText(QLatin1String(c.start));
        ASSERT_TRUE(in.shown());
        HideFieldHint();
        fieldWaysMenuHint.clear();
        field->setFocus(Qt::MouseFocusReason);
        choose(field, field, c.place);
        putIn(field, field, c.way, QLatin1String(c.input));
        const QString hintBefore = fieldWaysMenuHint.isEmpty() ? FieldHintText() : fieldWaysMenuHint;
        next->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        const QString hint = hintBefore.isEmpty() ? FieldHintText() : hintBefore;
        const QString trace = QStringLiteral("%1 \"%2\" %3 over %4")
                                  .arg(QLatin1String(c.start), QLatin1String(c.input),
                                       QLatin1String(wayName(c.way)), c.place.name());
        EXPECT_EQ(field->maskText(), QLatin1String(c.shown ? c.shown : c.start)) << trace.toStdString();
        // The reason names what was pasted, or the keys typed up to the one refused.
        if (!c.shown) {
            EXPECT_TRUE(hint.contains(QLatin1String(c.input).left(c.way == Way::Typed ? 1 : 10)))
                << trace.toStdString() << " " << hint.toStdString();
        }
    }
}

// A refusal's note goes when the user moves on to another field, and with a new try.
TEST(FieldWaysIn, TheNoteGoesWhenTheUserMovesOn)
{
    FieldAndNext<TMaskEdit> in;
    auto *field = in.field;
    auto *next = in.next;
    auto *third = new QLineEdit;
    in.window.layout()->addWidget(third);
    field->setEditMask(QStringLiteral("!90:00;1;_"));
    field->setMaskText(QStringLiteral(" 7:30"));
    ASSERT_TRUE(in.shown());
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(field, QStringLiteral("25:00"));
    EXPECT_FALSE(FieldHintText().isEmpty());
    next->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(FieldHintText(), QString()) << "the note stayed after the focus moved on";

    // Refused as the field is left: the note stays for that move, and goes with the next.
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(field, QStringLiteral("24"));
    next->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_FALSE(FieldHintText().isEmpty());
    EXPECT_EQ(field->maskText(), QStringLiteral(" 7:30"));
    third->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(FieldHintText(), QString());

    // A new try in the field takes the note away.
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(field, QStringLiteral("abc"));
    EXPECT_FALSE(FieldHintText().isEmpty());
    QTest::keyClick(field, Qt::Key_Home);
    QTest::keyClicks(field, QStringLiteral("8"));
    EXPECT_EQ(FieldHintText(), QString());
}

// The context menu's Paste and Undo go by the same rule as the keys.
TEST(FieldWaysIn, TheContextMenuPastesAndUndoesByTheSameRule)
{
    FieldAndNext<TMaskEdit> in;
    auto *field = in.field;
    auto *next = in.next;
    field->setEditMask(QStringLiteral("!90:00;1;_"));
    field->setMaskText(QStringLiteral(" 7:30"));
    ASSERT_TRUE(in.shown());
    const auto menuAction = [field](QKeySequence::StandardKey key) -> QAction * {
        QContextMenuEvent e(QContextMenuEvent::Mouse, field->rect().center(),
                            field->mapToGlobal(field->rect().center()));
        QApplication::sendEvent(field, &e);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return nullptr;
        // The item that names the keys of the same command.
        const QString keys = QKeySequence(key).toString(QKeySequence::NativeText);
        for (QAction *a : menu->actions())
            if (a->text().section(u'\t', 1) == keys)
                return a;
        QStringList names;
        for (QAction *a : menu->actions())
            names << a->objectName() + u'=' + a->text();
        ADD_FAILURE() << names.join(u',').toStdString();
        return nullptr;
    };
    const struct {
        const char *pasted, *shown; // nullptr: refused
    } cases[] = {{"8:00", " 8:00"}, {"9.15", " 9:15"}, {"25:00", nullptr}, {"0,75", " 0:45"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pasted);
        const QString before = field->maskText();
        HideFieldHint();
        field->setFocus(Qt::TabFocusReason); // the whole text selected
        QGuiApplication::clipboard()->setText(QLatin1String(c.pasted));
        QAction *paste = menuAction(QKeySequence::Paste);
        ASSERT_TRUE(paste);
        paste->trigger();
        if (QWidget *menu = QApplication::activePopupWidget())
            menu->close();
        EXPECT_EQ(field->maskText(), c.shown ? QLatin1String(c.shown) : before);
        if (!c.shown) {
            EXPECT_TRUE(FieldHintText().contains(QLatin1String(c.pasted)));
        }
    }
    // Undo brings back a text only where it is a time.
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    const auto held = field->heldTime();
    EXPECT_TRUE(held.valid || field->maskText() == QStringLiteral("  :  "))
        << field->maskText().toStdString();
    next->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_TRUE(field->heldTime().valid) << field->maskText().toStdString();
    HideFieldHint();
}

// Date pickers: a date typed from any of its fields, pasted or dropped is the date the text
// means, or refused with a reason; Qt's own moving of a day into the month never happens.
TEST(FieldWaysIn, ADatePickerHoldsWhatTheInputMeansOrRefusesIt)
{
    const char *const inputs[] = {"10.01.2024", "10012024",   "1.1.26",     "5.3.2027", "29.02.2024",
                                  "29.02.2025", "32.01.2025", "10.13.2024", "abc",      ""};
    const QDate start(2026, 3, 15);
    for (const char *region : Regions) {
        const SystemRegion inRegion(region);
        FieldAndNext<QDateEdit> in;
        auto *picker = in.field;
        auto *next = in.next;
        picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        DateEnter(picker);
        ASSERT_TRUE(in.shown());
        auto *edit = picker->findChild<QLineEdit *>();
        // Clicks on the day, the month and the year, a double click on each, the whole text.
        const QList<Place> places{{Place::Caret, 1},       {Place::Caret, 4},       {Place::Caret, 8},
                                  {Place::DoubleClick, 0}, {Place::DoubleClick, 3}, {Place::DoubleClick, 6},
                                  {Place::SelectAll}};
        // A date picker takes no drops (Qt's spin boxes refuse them): no way in to test.
        EXPECT_FALSE(edit->acceptDrops() || picker->acceptDrops());
        for (const Place &place : places) {
            for (const Way way : Ways) {
                if (way == Way::Drop)
                    continue;
                for (const char *inputText : inputs) {
                    const QString input = QLatin1String(inputText);
                    if (way == Way::MenuUndo && input.isEmpty())
                        continue; // an empty text in the history: deleting, tested on its own
                    HideFieldHint();
                    fieldWaysMenuHint.clear();
                    picker->setDate(start);
                    next->setFocus();
                    QApplication::processEvents();
                    if (place.kind == Place::Caret || place.kind == Place::DoubleClick) {
                        const QPoint at = pointOf(edit, place.at);
                        if (place.kind == Place::Caret)
                            QTest::mouseClick(edit, Qt::LeftButton, {}, at);
                        else
                            QTest::mouseDClick(edit, Qt::LeftButton, {}, at);
                    } else {
                        picker->setFocus(Qt::TabFocusReason);
                        QTest::keyClick(picker, Qt::Key_A, Qt::ControlModifier);
                    }
                    QApplication::processEvents();
                    QString brought = input; // the text the way brings in whole
                    if (way == Way::MenuUndo)
                        brought = undoneText(edit, input, edit->text());
                    else
                        putIn(picker, edit, way, input);
                    const QString hintBefore =
                        fieldWaysMenuHint.isEmpty() ? FieldHintText() : fieldWaysMenuHint;
                    next->setFocus(Qt::TabFocusReason);
                    QApplication::processEvents();
                    const QString hint = hintBefore.isEmpty() ? FieldHintText() : hintBefore;
                    const WholeDate d = ReadWholeDate(brought, QStringLiteral("dmy"));
                    const std::string trace =
                        QStringLiteral("\"%1\" %2 after %3 in %4: now %5, hint \"%6\"")
                            .arg(brought, QLatin1String(wayName(way)), place.name(), QLatin1String(region),
                                 picker->date().toString(Qt::ISODate), FieldHintText())
                            .toStdString();
                    if (input.isEmpty() && way != Way::MenuUndo) {
                        EXPECT_EQ(picker->date(), start) << trace;
                    } else if (d.valid) {
                        EXPECT_EQ(picker->date(), d.date) << trace;
                    } else {
                        EXPECT_EQ(picker->date(), start) << "refused, the old date stays: " << trace;
                        EXPECT_FALSE(hint.isEmpty()) << "no reason shown: " << trace;
                    }
                }
            }
        }
    }
}

// What Qt's own editing leaves in a date picker (Delete or Backspace over a part, an undo
// or redo of it) is read whole when the edit ends or the text comes back: the date it
// means, or refused with a reason and the old date kept.
TEST(FieldWaysIn, ADatePickerReadsWhatOtherEditingLeft)
{
    const QDate start(2026, 3, 15);
    enum class End { Tab, Return, Undo, UndoRedo };
    const struct {
        const char *what;
        int at; // the place clicked or double-clicked
        bool doubleClick;
        QList<Qt::Key> keys;
        End end;
        QDate meant; // invalid: refused
    } cases[] = {
        {"the day deleted", 0, true, {Qt::Key_Delete}, End::Tab, {}},
        {"the month deleted", 3, true, {Qt::Key_Delete}, End::Return, {}},
        {"two places of the year taken back",
         10,
         false,
         {Qt::Key_Backspace, Qt::Key_Backspace},
         End::Return,
         QDate(2020, 3, 15)},
        {"the year taken back to three places", 10, false, {Qt::Key_Backspace}, End::Tab, {}},
        {"the deleted month undone", 3, true, {Qt::Key_Delete}, End::Undo, start},
        {"the deleted month undone and redone", 3, true, {Qt::Key_Delete}, End::UndoRedo, {}},
    };
    for (const char *region : Regions) {
        const SystemRegion inRegion(region);
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + " in " + region);
            FieldAndNext<QDateEdit> in;
            auto *picker = in.field;
            auto *next = in.next;
            picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
            picker->setDate(start);
            DateEnter(picker);
            ASSERT_TRUE(in.shown());
            auto *edit = picker->findChild<QLineEdit *>();
            HideFieldHint();
            fieldWaysMenuHint.clear();
            if (c.doubleClick)
                QTest::mouseDClick(edit, Qt::LeftButton, {}, pointOf(edit, c.at));
            else
                QTest::mouseClick(edit, Qt::LeftButton, {}, pointOf(edit, c.at));
            QApplication::processEvents();
            if (!c.doubleClick)
                edit->setCursorPosition(c.at); // the caret behind the part's last place
            for (const Qt::Key k : c.keys)
                QTest::keyClick(picker, k);
            switch (c.end) {
            case End::Tab:
                break;
            case End::Return:
                QTest::keyClick(picker, Qt::Key_Return);
                break;
            case End::Undo:
                EXPECT_TRUE(chooseFromMenu(edit, QKeySequence::Undo));
                break;
            case End::UndoRedo:
                QTest::keyClick(picker, Qt::Key_Z, Qt::ControlModifier);
                EXPECT_EQ(edit->text(), QStringLiteral("15.03.2026"));
                EXPECT_TRUE(chooseFromMenu(edit, QKeySequence::Redo));
                break;
            }
            const QString hintBefore = fieldWaysMenuHint.isEmpty() ? FieldHintText() : fieldWaysMenuHint;
            next->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            const QString hint = hintBefore.isEmpty() ? FieldHintText() : hintBefore;
            if (c.meant.isValid()) {
                EXPECT_EQ(picker->date(), c.meant);
                EXPECT_EQ(edit->text(), c.meant.toString(QStringLiteral("dd.MM.yyyy")));
            } else {
                EXPECT_EQ(picker->date(), start) << "refused, the old date stays";
                EXPECT_EQ(edit->text(), QStringLiteral("15.03.2026"));
                EXPECT_FALSE(hint.isEmpty()) << "no reason shown";
            }
        }
    }
}

} // namespace
