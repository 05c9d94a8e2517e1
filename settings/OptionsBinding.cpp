// The options window's controls bound to the settings store: an edit goes to the store
// at once, a change of the store shows in its control and runs the reactions that follow it.

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <cmath>

#include "foundation/ColorRef.h"
#include "foundation/Tag.h"
#include "settings/HotKeyCode.h"
#include "settings/MaskEdit.h"
#include "settings/OptionsInternal.h"
#include "settings/OptionsWindow.h"

using Catalogue::Kind;
using Catalogue::Setting;
using options_internal::nameOf;

namespace
{

// Whole days counted from DayZeroDate; the time of day is dropped. Rounding goes down, not towards
// zero, so 45000.75 gives day 45000 and -0.25 gives day -1, the day before DayZeroDate.
QDate dateOf(double dayNumber)
{
    return DayZeroDate.addDays(qint64(std::floor(dayNumber)));
}

} // namespace

// Each catalogue setting with a value needs a child widget whose object name is the setting's name
// and whose class fits its kind, since the casts below are unchecked. Connections run from control
// to store only; the way back is syncControl.
void OptionsWindow::bindControls()
{
    for (const Setting &s : Catalogue::settings()) {
        if (!s.hasValue())
            continue;
        const QString name = nameOf(s);
        QWidget *w = findChild<QWidget *>(name);
        Q_ASSERT_X(w, "options window", s.name);
        // Shared end of the connections below. The name is captured by value because the lambda
        // outlives the loop. While syncControl sets a control, m_syncing drops the resulting
        // signal, so a value the control had to alter does not overwrite the stored one.
        auto edited = [this, name](const QVariant &v) {
            if (!m_syncing)
                m_store.setValue(name, v);
        };
        switch (s.kind) {
        case Kind::Check:
        case Kind::Radio:
            connect(static_cast<QAbstractButton *>(w), &QAbstractButton::toggled, this,
                    [edited](bool on) { edited(on); });
            break;
        case Kind::Edit:
        case Kind::FileName:
        case Kind::Directory:
        case Kind::DriveEdit: {
            // A masked edit's value keeps its unfilled places.
            auto *masked = qobject_cast<TMaskEdit *>(w);
            connect(static_cast<QLineEdit *>(w), &QLineEdit::textChanged, this,
                    [edited, masked](const QString &t) { edited(masked ? masked->maskText() : t); });
            break;
        }
        case Kind::Spin:
            connect(static_cast<QSpinBox *>(w), &QSpinBox::valueChanged, this,
                    [edited](int v) { edited(double(v)); });
            break;
        case Kind::Combo:
            // The tag is set outside the guard, so it follows the index during a sync too;
            // syncControl relies on setting it again afterwards.
            connect(static_cast<QComboBox *>(w), &QComboBox::currentIndexChanged, this, [edited, w](int i) {
                setTag(w, i);
                edited(i);
            });
            break;
        case Kind::ComboText:
            connect(static_cast<QComboBox *>(w), &QComboBox::editTextChanged, this,
                    [edited](const QString &t) { edited(t); });
            break;
        case Kind::RadioGroup:
            connect(w->findChild<QButtonGroup *>(), &QButtonGroup::idToggled, this,
                    [edited](int id, bool on) {
                        // A switch from button 0 to 2 signals both 0 going off and 2 going on.
                        // Only the second counts, so the store receives 2, and clearing a group
                        // writes nothing.
                        if (on)
                            edited(id);
                    });
            break;
        case Kind::Date:
            // The inverse of dateOf: the date is stored as its whole number of days from
            // DayZeroDate.
            connect(static_cast<QDateEdit *>(w), &QDateEdit::dateChanged, this,
                    [edited](const QDate &d) { edited(double(DayZeroDate.daysTo(d))); });
            break;
        case Kind::HotKey:
            connect(static_cast<QKeySequenceEdit *>(w), &QKeySequenceEdit::keySequenceChanged, this,
                    [edited](const QKeySequence &k) { edited(HotKeyCode::fromKeySequence(k)); });
            break;
        default:
            break; // labels, colour panels and undo flags change only through the store
        }
    }
}

// Pushes the stored values into the controls without running the reactions in storeChanged,
// because no write reaches the store.
void OptionsWindow::syncControls()
{
    for (const Setting &s : Catalogue::settings()) {
        if (s.hasValue())
            syncControl(nameOf(s));
    }
}

void OptionsWindow::syncControl(const QString &name)
{
    const Setting *s = Catalogue::find(name);
    QWidget *w = s ? findChild<QWidget *>(name) : nullptr;
    if (!w)
        return;
    // The earlier state is put back at the end instead of false, so a call nested in another sync
    // leaves the outer guard on.
    const bool was = m_syncing;
    m_syncing = true;
    switch (s->kind) {
    case Kind::Check:
    case Kind::Radio:
        static_cast<QAbstractButton *>(w)->setChecked(m_store.boolValue(name));
        break;
    case Kind::UndoFlag:
        // An undo flag has no checked state to show; its value is whether the widget is enabled.
        w->setEnabled(m_store.boolValue(name));
        break;
    case Kind::Edit:
    case Kind::FileName:
    case Kind::Directory:
    case Kind::DriveEdit: {
        if (auto *m = qobject_cast<TMaskEdit *>(w)) {
            if (m->maskText() != m_store.textValue(name))
                m->setMaskText(m_store.textValue(name));
            break;
        }
        auto *e = static_cast<QLineEdit *>(w);
        // While the user types, the edit's own text comes back here through the store. Setting it
        // again would move the cursor to the end, so equal text is left alone.
        if (e->text() != m_store.textValue(name))
            e->setText(m_store.textValue(name));
        break;
    }
    case Kind::Spin:
        // The store holds a floating value and the box a whole one: 2.5 shows as 3. The spin box
        // also limits what it shows to its range, while the store keeps its number.
        static_cast<QSpinBox *>(w)->setValue(int(std::lround(m_store.floatValue(name))));
        break;
    case Kind::Combo: {
        auto *cb = static_cast<QComboBox *>(w);
        const int i = m_store.intValue(name);
        // An index outside the list shows as no selection, but the tag keeps the stored number.
        // With five items and a stored 7, the box goes to -1, its signal sets the tag to -1, and
        // the next line sets it to 7.
        cb->setCurrentIndex(i >= 0 && i < cb->count() ? i : -1);
        setTag(cb, i);
        break;
    }
    case Kind::ComboText: {
        auto *cb = static_cast<QComboBox *>(w);
        if (cb->currentText() != m_store.textValue(name))
            cb->setEditText(m_store.textValue(name));
        break;
    }
    case Kind::RadioGroup: {
        auto *bg = w->findChild<QButtonGroup *>();
        const int i = m_store.intValue(name);
        if (QAbstractButton *b = bg->button(i)) {
            b->setChecked(true);
        } else if (QAbstractButton *on = bg->checkedButton()) {
            // An exclusive group refuses to uncheck its current button, so exclusivity is lifted
            // briefly when the stored number matches no button.
            bg->setExclusive(false);
            on->setChecked(false);
            bg->setExclusive(true);
        }
        break;
    }
    case Kind::Date:
        static_cast<QDateEdit *>(w)->setDate(dateOf(m_store.floatValue(name)));
        break;
    case Kind::HotKey:
        static_cast<QKeySequenceEdit *>(w)->setKeySequence(HotKeyCode::toKeySequence(m_store.intValue(name)));
        break;
    case Kind::Holder:
    case Kind::ValueLabel:
        static_cast<QLabel *>(w)->setText(shownLabelText(name));
        break;
    case Kind::Color:
        paintPanel(w, ColorRef::toQColor(m_store.intValue(name), palette()),
                   palette().color(QPalette::WindowText));
        break;
    default:
        break;
    }
    m_syncing = was;
}

// The control is brought up to date before the reactions run. Reactions tested against m_loading
// wait for changes made outside a load; the load calls some of them itself, such as
// cbxUSBstickClick at the end of restoreCrypt.
void OptionsWindow::storeChanged(const QString &name)
{
    syncControl(name);
    // A text that does not fit a masked edit is shown in the mask's places; the store
    // takes what the edit shows, and that change runs the reactions.
    auto *masked = findChild<TMaskEdit *>(name);
    if (masked && masked->isMasked() && masked->maskText() != m_store.textValue(name)) {
        // This write leads back into this method with matching texts, so the reactions run there,
        // once, on the final text.
        m_store.setText(name, masked->maskText());
        return;
    }
    timeEditChanged(name);
    if (name == QLatin1String("rbnVeraCrypt") || name == QLatin1String("rbnTrueCrypt")) {
        showCryptProgramControls();
        showVolumeProgramName();
        cryptProgramChosen(name);
    }
    if (name == QLatin1String("rbnVeraCrypt") || name == QLatin1String("rbnTrueCrypt") ||
        name == QLatin1String("fnmCryptProgram") || name.startsWith(QLatin1String("fnmTC")) ||
        name.startsWith(QLatin1String("cbeTC")))
        TrueCryptChange();
    if (name == QLatin1String("edtVoice") || name == QLatin1String("edtEspeakVolume") ||
        name == QLatin1String("edtWorteProMinute"))
        eSpeakModify();
    if (m_loading == 0 && name == QLatin1String("fnmEspeak"))
        fnmEspeakChange();
    // The prefix has 10 characters, so a length of 11 leaves one for the number: dirPublish3
    // passes 3, while a two-digit name is not taken.
    if (m_loading == 0 && name.startsWith(QLatin1String("dirPublish")) && name.size() == 11)
        dirPublishChange(name.back().digitValue());
    if (m_loading == 0 && name == QLatin1String("edtPcId"))
        PasswortChange();
    if (name == QLatin1String("edtFontSize"))
        edtFontSizeChange();
    if (m_loading == 0 && name == QLatin1String("cbxUSBstick"))
        cbxUSBstickClick();
    if (name == QLatin1String("dirUserPath"))
        dirUserPathChange();
    if (name == QLatin1String("fnmIniPlace"))
        fnmIniPlaceChange();
    if (m_loading == 0 && name.startsWith(QLatin1String("edtProg")))
        edtProgPasswortChange();
    // The texts this call writes have other names, so it does not call itself again, and it raises
    // m_loading so that they do not count as edits. The choice itself is still reported below.
    if (name == QLatin1String("cbxEigenesDatumsformat") || name == QLatin1String("grpDatumTrennung") ||
        name == QLatin1String("grpDatumReihenfolge"))
        grpDatumFormatClick();
    if (m_loading == 0)
        OptionHasChanged(findChild<QWidget *>(name));
}

void OptionsWindow::OptionHasChanged(QObject *)
{
    // Values arriving before stage 8, during a reset or during a load are not the user's edits and
    // must not offer Apply.
    if (Stage.value() < 8 || ResetInProgress || m_loading > 0)
        return;
    m_btnAnwenden->setEnabled(true);
    m_btnReset->setEnabled(true);
    LastUserInput = now();
}

// The button's state doubles as the record of unapplied changes: OK takes it to decide whether to
// apply on hiding, and Reset reads the file back only when it is set. False before the button
// exists.
bool OptionsWindow::ApplyEnabled() const
{
    return m_btnAnwenden && m_btnAnwenden->isEnabled();
}

void OptionsWindow::WatchHotKeyEdits(QObject *filter)
{
    m_hotKeyFilter = filter;
    connectHotKeyEdits();
}

void OptionsWindow::SetHotKeyEditEnabled(int n, bool enabled)
{
    if (n < 1 || n > 8)
        return;
    // Kept even when the edit does not exist yet; connectHotKeyEdits applies it later. The array
    // is indexed by the number itself, 1 to 8.
    m_hotKeyEditEnabled[size_t(n)] = enabled;
    if (QWidget *edit = findChild<QWidget *>(QStringLiteral("HotKey%1").arg(n)))
        edit->setEnabled(enabled);
}

// Can be run again: Qt does not install the same filter twice on one object. Without a filter only
// the enabled states are applied.
void OptionsWindow::connectHotKeyEdits()
{
    for (int n = 1; n <= 8; ++n) {
        QWidget *edit = findChild<QWidget *>(QStringLiteral("HotKey%1").arg(n));
        if (!edit)
            continue;
        edit->setEnabled(m_hotKeyEditEnabled[size_t(n)]);
        if (!m_hotKeyFilter)
            continue;
        // The focus goes to the edit's own line (its focus proxy).
        QList<QWidget *> parts = edit->findChildren<QWidget *>();
        parts << edit;
        for (QWidget *part : parts) {
            // Events may arrive at the edit or at a widget inside it, so each part carries the
            // number by which the filter can tell the hot key.
            part->setProperty("hotkeyNumber", n);
            part->installEventFilter(m_hotKeyFilter);
        }
    }
}
