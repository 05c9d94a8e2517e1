#include "foundation/DateEnter.h"

#include <algorithm>
#include <utility>

#include <QAction>
#include <QApplication>
#include <QChildEvent>
#include <QClipboard>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalBlocker>
#include <QTimer>
#include <QValidator>

#include "foundation/FieldHint.h"
#include "foundation/Format.h"
#include "foundation/Texts.h"
#include "foundation/TypedFields.h"

namespace
{
const char *const EnteredProperty = "tymDateEnter";

class DateEnterFilter : public QObject
{
public:
    explicit DateEnterFilter(QDateEdit *picker) : QObject(picker), m_picker(picker)
    {
        m_edit = picker->findChild<QLineEdit *>();
        picker->installEventFilter(this);
        if (m_edit)
            m_edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            if (watched == m_picker) {
                const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
                if (reason == Qt::MouseFocusReason || reason == Qt::PopupFocusReason)
                    selectLater();
            }
            break;
        case QEvent::FocusOut:
            if (watched == m_picker) {
                endRun();
                m_refusing = false;
                // What other editing left (Delete or Cut over a part) is read as the edit
                // ends; a context menu or the calendar opening over the picker ends none.
                if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
                    settle(m_picker->date());
            }
            break;
        case QEvent::ContextMenu:
            // Qt builds the menu of the picker's line edit next; its items are taken over
            // once it shows (the picker runs it in a loop of its own).
            if (watched == m_picker || watched == m_edit)
                m_menuComing = true;
            break;
        case QEvent::ChildAdded:
            if (watched == m_edit && m_menuComing) {
                m_menuComing = false;
                static_cast<QChildEvent *>(event)->child()->installEventFilter(this);
            }
            break;
        case QEvent::Show:
            if (auto *menu = qobject_cast<QMenu *>(watched)) {
                menu->removeEventFilter(this);
                takeMenu(menu);
            }
            break;
        case QEvent::MouseButtonPress:
            endRun();
            m_refusing = false;
            if (watched == m_edit && static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton)
                return true;
            break;
        case QEvent::MouseButtonRelease:
            // A middle click pastes the system's selection: read whole, as any paste.
            if (watched == m_edit && static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton) {
                if (QGuiApplication::clipboard()->supportsSelection())
                    paste(QGuiApplication::clipboard()->text(QClipboard::Selection));
                return true;
            }
            // The press placed the cursor; the field under it is taken now.
            if (watched == m_edit)
                selectLater();
            break;
        case QEvent::KeyPress:
            if (watched == m_picker)
                return keyPress(static_cast<QKeyEvent *>(event));
            break;
        default:
            break;
        }
        return false;
    }

private:
    // After the event that brought the picker in has placed its cursor.
    void selectLater()
    {
        QTimer::singleShot(0, this, [this] {
            // The calendar keeps the keys while it is open; its closing brings the picker back.
            if (!m_picker || !m_picker->isEnabled() || QApplication::activePopupWidget())
                return;
            if (!m_picker->hasFocus())
                m_picker->setFocus(Qt::OtherFocusReason);
            // A selection the user dragged stays as it is.
            if (m_edit && m_edit->hasSelectedText())
                return;
            m_picker->setSelectedSection(m_picker->currentSection());
        });
    }

    // The day, month and year fields of the picker, in their order; empty when it shows
    // anything else (names, times).
    QList<QDateTimeEdit::Section> dateSections() const
    {
        QList<QDateTimeEdit::Section> kinds;
        if (!m_picker->displayFormat().contains(QLatin1String("yyyy")))
            return {};
        for (int i = 0; i < m_picker->sectionCount(); ++i) {
            const QDateTimeEdit::Section s = m_picker->sectionAt(i);
            if (s != QDateTimeEdit::DaySection && s != QDateTimeEdit::MonthSection &&
                s != QDateTimeEdit::YearSection)
                return {};
            kinds << s;
        }
        return kinds;
    }

    static TypedSection sectionOf(QDateTimeEdit::Section s)
    {
        if (s == QDateTimeEdit::DaySection)
            return {2, 1, 31, false};
        if (s == QDateTimeEdit::MonthSection)
            return {2, 1, 12, false};
        return {4, 0, 9999, false};
    }

    // The order of the picker's day, month and year ("dmy"); empty when it shows other fields.
    QString order() const
    {
        QString o;
        for (const QDateTimeEdit::Section s : dateSections())
            o += s == QDateTimeEdit::DaySection ? u'd' : s == QDateTimeEdit::MonthSection ? u'm' : u'y';
        return o;
    }

    // A pasted or dropped text is a whole date, or refused with its reason; never a date
    // moved into the month (Qt makes 29.02.2025 the 28th).
    void paste(const QString &pasted)
    {
        endRun();
        m_refusing = false;
        if (!m_picker || m_picker->isReadOnly())
            return;
        const QString o = order();
        const QString t = pasted.simplified();
        if (o.isEmpty() || t.isEmpty())
            return;
        const WholeDate d =
            ReadWholeDate(t, o, m_picker->minimumDate(), m_picker->maximumDate(), m_picker->displayFormat());
        if (!d.valid) {
            ShowFieldHint(m_picker, d.reason);
            return;
        }
        HideFieldHint();
        m_picker->setDate(d.date);
    }

    // Qt's own Paste, Undo and Redo of the line edit's menu would check and fix the text
    // up their way: they go the way of the keys instead.
    void takeMenu(QMenu *menu)
    {
        if (!m_edit || dateSections().isEmpty())
            return;
        const auto names = [](const QAction *a, QKeySequence::StandardKey key, const char *name) {
            const QString keys = QKeySequence(key).toString(QKeySequence::NativeText);
            return a->objectName() == QLatin1String(name) ||
                   (!keys.isEmpty() && a->text().section(u'\t', 1) == keys);
        };
        for (QAction *a : menu->actions()) {
            if (names(a, QKeySequence::Paste, "edit-paste")) {
                disconnect(a, nullptr, m_edit, nullptr);
                connect(a, &QAction::triggered, this,
                        [this] { paste(QGuiApplication::clipboard()->text()); });
            } else if (names(a, QKeySequence::Undo, "edit-undo") ||
                       names(a, QKeySequence::Redo, "edit-redo")) {
                const bool undo = names(a, QKeySequence::Undo, "edit-undo");
                disconnect(a, nullptr, m_edit, nullptr);
                connect(a, &QAction::triggered, this, [this, undo] { undoRedo(undo); });
            }
        }
    }

    // Undo and redo bring back a text as it was: read whole, as any other text.
    void undoRedo(bool undo)
    {
        endRun();
        m_refusing = false;
        if (!m_picker || !m_edit)
            return;
        const QDate before = m_picker->date();
        {
            // Neither the picker's checking nor its reading sees the text until it is read here.
            const QSignalBlocker quiet(m_edit);
            const QPointer<const QValidator> checker = m_edit->validator();
            m_edit->setValidator(nullptr);
            undo ? m_edit->undo() : m_edit->redo();
            m_edit->setValidator(checker);
        }
        settle(before);
    }

    // The text the picker shows, read whole: a date, which the picker takes, or refused
    // with its reason, the picker back at kept. False when refused.
    bool settle(const QDate &kept)
    {
        if (!m_picker || !m_edit || m_picker->isReadOnly())
            return true;
        const QString o = order();
        const QString shown = m_edit->text();
        if (o.isEmpty() || shown == m_picker->locale().toString(m_picker->date(), m_picker->displayFormat()))
            return true;
        const WholeDate d = ReadWholeDate(shown.simplified(), o, m_picker->minimumDate(),
                                          m_picker->maximumDate(), m_picker->displayFormat());
        // The picker shows the date it holds again (setDate puts its text back even when the
        // date stays).
        m_picker->setDate(d.valid ? d.date : kept);
        if (!d.valid) {
            ShowFieldHint(m_picker, d.reason);
            return false;
        }
        return true;
    }

    bool keyPress(QKeyEvent *k)
    {
        if (!m_picker || m_picker->isReadOnly())
            return false;
        if (k->matches(QKeySequence::Paste) && !dateSections().isEmpty()) {
            paste(QGuiApplication::clipboard()->text());
            return true;
        }
        if ((k->matches(QKeySequence::Undo) || k->matches(QKeySequence::Redo)) && !dateSections().isEmpty()) {
            undoRedo(k->matches(QKeySequence::Undo));
            return true;
        }
        const QString typed = k->text();
        const bool plain = !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        const QChar c = typed.size() == 1 ? typed.at(0) : QChar();
        const bool digit = plain && c >= u'0' && c <= u'9';
        const bool separator = plain && (c == u'.' || c == u'/' || c == u'-');
        if (IsModifierKey(k->key()))
            return false; // Shift on its way to a "/" is no key of its own
        if (m_refusing) {
            if (digit || separator)
                return true;
            m_refusing = false;
        }
        if (m_inRun) {
            if (digit || separator) {
                typeKey(digit ? c : TypedSeparator, typed);
                return true;
            }
            if (plain && k->key() == Qt::Key_Backspace) {
                m_run.chop(1);
                m_runShown.chop(1);
                if (m_run.isEmpty()) {
                    m_inRun = false;
                    m_picker->setDate(m_runStart);
                } else {
                    show(ReadTyped(m_run, m_sections, TypedDigits::FromLeft));
                }
                return true;
            }
            endRun();
            return m_refusing; // a refused date keeps Return from confirming the dialog
        }
        // Return ends the edit: a text other editing left is read first, and a refused one
        // keeps Return from confirming the dialog.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !settle(m_picker->date()))
            return true;
        if (!digit) {
            // A letter is no part of a date: said, and nothing changes (Qt drops it silently).
            if (plain && !separator && !c.isNull() && c.isPrint() && !c.isSpace() &&
                !dateSections().isEmpty()) {
                ShowFieldHint(m_picker, Format(text(9541), {typed}));
                return true;
            }
            return false;
        }
        const QList<QDateTimeEdit::Section> all = dateSections();
        if (all.isEmpty())
            return false;
        const bool everything =
            m_edit && m_edit->hasSelectedText() && m_edit->selectedText() == m_edit->text();
        m_first = everything ? 0 : std::max(0, m_picker->currentSectionIndex());
        m_kinds = all.mid(m_first);
        m_sections.clear();
        for (const QDateTimeEdit::Section s : std::as_const(m_kinds))
            m_sections << sectionOf(s);
        m_inRun = true;
        m_run.clear();
        m_runShown.clear();
        m_runStart = m_picker->date();
        m_reading = {};
        HideFieldHint();
        typeKey(c, typed);
        return true;
    }

    void typeKey(QChar c, const QString &shown)
    {
        m_runShown += shown;
        TypedReading r = ReadTyped(m_run + c, m_sections, TypedDigits::FromLeft);
        if (r.refused && m_first > 0) {
            // More than the fields from the one clicked can take ("10012024" after a click on
            // the month): the keys are a whole date, from the first field.
            const QList<QDateTimeEdit::Section> all = dateSections();
            QList<TypedSection> sections;
            for (const QDateTimeEdit::Section s : all)
                sections << sectionOf(s);
            const TypedReading whole = ReadTyped(m_run + c, sections, TypedDigits::FromLeft);
            if (!whole.refused) {
                m_first = 0;
                m_kinds = all;
                m_sections = sections;
                r = whole;
            }
        }
        if (r.refused) {
            refuse(Format(text(9541), {m_runShown}));
            return;
        }
        m_run += c;
        show(r);
        // Digits typed from a later field may still be a whole date: the run goes on until
        // the user leaves it or its digits outgrow the fields.
        if (r.finished && (m_first == 0 || m_run.contains(TypedSeparator)))
            endRun();
    }

    // The date typed so far, where it is one; the fields typed after a field that cannot
    // stand yet (the 31st before its month) follow when it can.
    QDate dateOf(const TypedReading &r, bool whole) const
    {
        int day = m_runStart.day(), month = m_runStart.month(), year = m_runStart.year();
        for (qsizetype i = 0; i < m_kinds.size(); ++i) {
            const int v = r.values.value(i, -1);
            if (v < 0)
                continue;
            const qsizetype count = r.digits.value(i).size();
            switch (m_kinds.at(i)) {
            case QDateTimeEdit::DaySection:
                if (v > 0 || whole)
                    day = v;
                break;
            case QDateTimeEdit::MonthSection:
                if (v > 0 || whole)
                    month = v;
                break;
            default:
                if (count == 4 || (whole && count != 2))
                    year = v;
                else if (count == 2)
                    year = 2000 + v; // "27" is 2027
                break;
            }
        }
        return QDate(year, month, day);
    }

    void show(const TypedReading &r)
    {
        m_reading = r;
        const QDate d = dateOf(r, false);
        if (d.isValid() && d >= m_picker->minimumDate() && d <= m_picker->maximumDate())
            m_picker->setDate(d);
        m_picker->setCurrentSectionIndex(m_first + std::clamp(r.current, 0, int(m_kinds.size()) - 1));
    }

    void endRun()
    {
        if (!m_inRun || !m_picker)
            return;
        m_inRun = false;
        const QDate d = dateOf(m_reading, true);
        if (!d.isValid()) {
            refuse(Format(text(9541), {m_runShown}));
        } else if (d < m_picker->minimumDate() || d > m_picker->maximumDate()) {
            const QString format = m_picker->displayFormat();
            refuse(Format(text(9542), {m_runShown, m_picker->minimumDate().toString(format),
                                       m_picker->maximumDate().toString(format)}));
        } else {
            m_picker->setDate(d);
        }
    }

    void refuse(const QString &reason)
    {
        m_inRun = false;
        m_refusing = true;
        m_picker->setDate(m_runStart);
        ShowFieldHint(m_picker, reason);
    }

    QPointer<QDateEdit> m_picker;
    QLineEdit *m_edit = nullptr;
    bool m_inRun = false;
    bool m_refusing = false;   // the keys after a refused one are dropped until the user moves on
    bool m_menuComing = false; // a context menu was asked for: the line edit builds it next
    int m_first = 0;           // the picker's field where the run started
    QList<QDateTimeEdit::Section> m_kinds;
    QList<TypedSection> m_sections;
    QString m_run;      // the keys of the run, every separator as TypedSeparator
    QString m_runShown; // the keys as typed
    QDate m_runStart;
    TypedReading m_reading;
};
} // namespace

void DateEnter(QDateEdit *picker)
{
    if (!picker || picker->property(EnteredProperty).toBool())
        return;
    picker->setProperty(EnteredProperty, true);
    new DateEnterFilter(picker);
}

void DateEnterAll(QWidget *window)
{
    if (!window)
        return;
    const QList<QDateEdit *> pickers = window->findChildren<QDateEdit *>();
    for (QDateEdit *picker : pickers)
        DateEnter(picker);
}
