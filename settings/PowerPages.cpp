// The handlers of the battery, standby, starter and work-end pages, and the small handlers
// several pages share: the tray switch, the duration format and the recent-files settings.

#include <QAbstractButton>
#include <QFileInfo>
#include <QScopeGuard>
#include <QToolButton>

#include "foundation/Format.h"
#include "foundation/ProgramStart.h"
#include "foundation/ProgramState.h"
#include "foundation/Texts.h"
#include "settings/OptionsWindow.h"
#include "settings/StoredMacro.h"
#include "tools/MacroEditor.h"

namespace
{
// Qt reads "&" in a caption as the mark of a shortcut letter, so it is taken out before the text
// goes into a window title. The string comes by value because remove() edits it in place.
QString powerCaption(QString s)
{
    return s.remove(u'&');
}
} // namespace

// Joined without a separator, so ExeDir has to end with a slash.
QString OptionsWindow::StarterFile()
{
    return ExeDir + QStringLiteral("tymstart");
}

void OptionsWindow::setupPowerPages()
{
    // Buttons are looked up by object name, and one that isn't found is passed over silently.
    // After renaming a button, change the string here too, or its click does nothing.
    const auto onClick = [this](const char *name, auto action) {
        if (auto *b = findChild<QAbstractButton *>(QLatin1String(name)))
            connect(b, &QAbstractButton::clicked, this, action);
    };
    // The first argument is the settings field that holds the macro, the second the text id for
    // the middle part of the editor's title.
    onClick("btnAkkuEntladenMakro",
            [this] { batteryMacroClick(QStringLiteral("edtAkkuEntladenMakro"), 7388); });
    onClick("btnAkkuLadenMakro", [this] { batteryMacroClick(QStringLiteral("edtAkkuLadenMakro"), 7391); });
    onClick("btnShowStarter", [this] { btnShowStarterClick(); });
    onClick("btnNieArbeitMakro", [this] { btnNieArbeitMakroClick(); });
    if (QToolButton *b = addOpenFolderButton(QStringLiteral("dirAkku"), QStringLiteral("btnAkkuOpen")))
        connect(b, &QToolButton::clicked, this, [this] { OpenFolderOf(QStringLiteral("dirAkku"), true); });
}

// One connection sorts the store's changes by field name. Reactions that only bring controls into
// line also run while settings load; those that stand for a user's change wait until m_loading is
// 0.
void OptionsWindow::setupPowerReactions()
{
    connect(&m_store, &SettingsStore::valueChanged, this, [this](const QString &name) {
        if (name == QLatin1String("cbxAkkuEntladenMelden") || name == QLatin1String("cbxAkkuLadenMelden"))
            noticeBoxChanged(name);
        else if (name == QLatin1String("edtNieArbeitMakroAnzeige"))
            edtNieArbeitMakroAnzeigeChange();
        else if (m_loading == 0 && name == QLatin1String("cbxMinimizeToTry") && OnDisplaySettingsChanged)
            OnDisplaySettingsChanged(findChild<QObject *>(name));
        // Called during loading as well: RecentHasChange first sets the dependent boxes and then
        // does its own check for loading.
        if (name == QLatin1String("edtRecentCount") || name == QLatin1String("cbxRecentDirectories") ||
            name.startsWith(QLatin1String("cbxRecentDelete")))
            RecentHasChange();
        if (name == QLatin1String("cbxArbeitszeitImIndustrieformat"))
            cbxArbeitszeitImIndustrieformatClick();
        // HibernateClick writes some of these same fields itself. Without the m_hibernateBusy test
        // each of those writes would call it again from inside.
        if (m_loading == 0 && !m_hibernateBusy &&
            (name == QLatin1String("rbtnKeinHibernate") || name == QLatin1String("rbtnAbwesenheit") ||
             name == QLatin1String("rbtnQorbBeenden") || name == QLatin1String("cbxAbwesenheitAus") ||
             name == QLatin1String("cbxQorbStarten") || name == QLatin1String("cbxAutostart")))
            HibernateClick(findChild<QObject *>(name));
    });
}

// ---- battery ------------------------------------------------------------------------------

void OptionsWindow::noticeBoxChanged(const QString &box)
{
    // "...Melden" -> "...Makro": the macro runs only with its notice.
    const QString macroBox = QString(box).replace(QLatin1String("Melden"), QLatin1String("Makro"));
    // Switching the notice off also unticks its macro, so cbxAkkuLadenMelden off clears
    // cbxAkkuLadenMakro. Switching it on only enables the macro box and leaves its tick to the
    // user.
    const bool on = m_store.boolValue(box);
    if (!on)
        m_store.setBool(macroBox, false);
    if (auto *w = findChild<QWidget *>(macroBox))
        w->setEnabled(on);
}

// Lets the user edit macro in the macro editor. The argument is overwritten only when true is
// returned, so after false the caller still holds its old text and should store nothing.
bool OptionsWindow::editMacro(const QString &title, QString &macro)
{
    if (!macroEditor)
        macroEditor = new MacroEditor(this);
    QPointer<MacroEditor> editor = macroEditor;
    // Closes and deletes the editor on each way out of the function. The QPointer turns null if
    // the editor is destroyed earlier, which prevents a second delete.
    const auto done = qScopeGuard([editor] {
        if (editor) {
            editor->close();
            delete editor.data();
        }
    });
    if (OnRunMacro)
        editor->OnRunMacro = OnRunMacro;
    editor->LoadMacro(title, macro, true);
    for (const QString &q : queryNames())
        editor->AddQueryName(q);
    // The order counts: the pointer is tested again after the run, because the editor may have
    // been destroyed meanwhile, and only then is it asked for changes.
    if (!runEditor(editor) || !editor || !editor->IsChanged())
        return false;
    macro = editor->GetMacroText();
    return true;
}

void OptionsWindow::batteryMacroClick(const QString &field, int group)
{
    const QString title = powerCaption(text(1536)) + QStringLiteral(" -") + powerCaption(text(group)) +
                          QStringLiteral("- ") + powerCaption(text(7291));
    // The store keeps the macro wrapped while the editor works on the plain text, so it is
    // unwrapped here and wrapped again below. A cancelled edit leaves the stored value untouched.
    QString macro = storedmacro::Unwrap(m_store.textValue(field));
    if (!editMacro(title, macro))
        return;
    m_store.setText(field, storedmacro::Wrap(macro));
    OptionHasChanged(nullptr);
}

// ---- standby ------------------------------------------------------------------------------

void OptionsWindow::HibernateClick(QObject *sender)
{
    if (Stage.value() < 3)
        return;
    const bool starter = QFileInfo(StarterFile()).isFile();
    const auto value = [this](const char *name) { return m_store.boolValue(QLatin1String(name)); };
    const auto set = [this](const char *name, bool on) { m_store.setBool(QLatin1String(name), on); };
    // The earlier value is kept and put back at the end instead of false, so a nested call doesn't
    // lift the block of the outer one.
    const bool was = m_hibernateBusy;
    m_hibernateBusy = true;
    // Without the starter file nothing could start the program again, so both start options are
    // cleared.
    if (!starter) {
        set("cbxAutostart", false);
        set("cbxQorbStarten", false);
    }
    // Recording was on when the controls were last updated and is off now, so the absence choice
    // falls back to rbtnQorbBeenden. Its cbxAbwesenheitAus carries over: ticked, with the starter
    // file present, it ticks both start boxes; otherwise both are cleared. This has to come before
    // updateStandbyControls, which overwrites m_absenceOffered.
    if (m_absenceOffered && !ActivityRecording && value("rbtnAbwesenheit")) {
        set("rbtnQorbBeenden", true);
        const bool restart = value("cbxAbwesenheitAus") && starter;
        set("cbxQorbStarten", restart);
        set("cbxAutostart", restart);
    }
    updateStandbyControls();
    m_hibernateBusy = was;
    // With a null sender the values and controls are still put in order, but no change is
    // reported.
    if (sender)
        OptionHasChanged(sender);
}

// Sets only what can be clicked, not the stored values. The conditions build on each other:
// cbxAutostart needs the starter file, rbtnQorbBeenden and cbxQorbStarten together.
void OptionsWindow::updateStandbyControls()
{
    const bool starter = QFileInfo(StarterFile()).isFile();
    const auto enable = [this](const char *name, bool on) {
        if (auto *w = findChild<QWidget *>(QLatin1String(name)))
            w->setEnabled(on);
    };
    const auto value = [this](const char *name) { return m_store.boolValue(QLatin1String(name)); };
    enable("btnShowStarter", starter);
    // Remembered so that the next HibernateClick can tell that recording has been switched off
    // since.
    m_absenceOffered = ActivityRecording;
    enable("rbtnAbwesenheit", ActivityRecording);
    enable("cbxAbwesenheitAus", ActivityRecording && value("rbtnAbwesenheit"));
    const bool canStart = value("rbtnQorbBeenden") && starter;
    enable("cbxQorbStarten", canStart);
    enable("cbxAutostart", canStart && value("cbxQorbStarten"));
}

void OptionsWindow::btnShowStarterClick()
{
    auto *button = findChild<QWidget *>(QStringLiteral("btnShowStarter"));
    if (button)
        button->setEnabled(false);
    const QString file = StarterFile();
    // Looked up once before starting, and the button's final state follows it: a missing file
    // leaves the button disabled, a failed start enables it again for another try.
    const bool present = QFileInfo(file).isFile();
    if (!present) {
        showInfo(Format(text(7802), {file}));
    } else {
        // A hook that is set takes the place of the real start, and its result is treated the same
        // way.
        const bool started = StartStarterHook ? StartStarterHook(file) : ShellStart(file, {}, ExeDir);
        if (!started)
            showError(Format(text(3998), {file}));
    }
    if (button)
        button->setEnabled(present);
}

// ---- the work-end macro ----------------------------------------------------------------

void OptionsWindow::btnNieArbeitMakroClick()
{
    const QString title = powerCaption(text(1505)) + QStringLiteral(" - ") + powerCaption(text(7128)) +
                          QStringLiteral(" - ") + powerCaption(text(7291));
    // Unlike the battery macros, this one has two fields: the display field holds the plain text,
    // so nothing is unwrapped here, and edtNieArbeitMakro holds the wrapped form. Write both
    // together, or they drift apart.
    QString macro = m_store.textValue(QStringLiteral("edtNieArbeitMakroAnzeige"));
    if (!editMacro(title, macro))
        return;
    m_store.setText(QStringLiteral("edtNieArbeitMakroAnzeige"), macro);
    m_store.setText(QStringLiteral("edtNieArbeitMakro"), storedmacro::Wrap(macro));
    OptionHasChanged(nullptr);
}

// The test button is usable only while the display field has text.
void OptionsWindow::edtNieArbeitMakroAnzeigeChange()
{
    if (auto *b = findChild<QWidget *>(QStringLiteral("btnTestNieArbeitMakro")))
        b->setEnabled(!m_store.textValue(QStringLiteral("edtNieArbeitMakroAnzeige")).isEmpty());
}

// ---- shared handlers --------------------------------------------------------------------

void OptionsWindow::RecentHasChange()
{
    // The two finer options mean something only with cbxRecentDelete on. They are set before the
    // check below so that loaded values show correctly too.
    const bool deleting = m_store.boolValue(QStringLiteral("cbxRecentDelete"));
    for (const char *name : {"cbxRecentDeleteWithoutDrive", "cbxRecentDeleteWithMedia"})
        if (auto *w = findChild<QWidget *>(QLatin1String(name)))
            w->setEnabled(deleting);
    if (m_loading > 0 || Stage.value() < 3)
        return;
    // The recent-files picker is built anew when the settings are applied.
    m_recentChanged = true;
    OptionHasChanged(nullptr);
}

void OptionsWindow::cbxArbeitszeitImIndustrieformatClick()
{
    // Not for the values of the start-up load.
    if (m_loading > 0 || Stage.value() < 3)
        return;
    OptionHasChanged(nullptr);
    // The protocol shows its durations in the new form at once, from the rows it holds.
    if (OnDurationFormatChanged)
        OnDurationFormatChanged(this);
    if (RestartOffered)
        return;
    // Set before the question, so that neither a "no" nor another click while it is open brings it
    // up again. A refusal keeps the change reported above but sets neither of the flags below.
    RestartOffered = true;
    // "Confirm" above the question, as every question that asks for the restart has it.
    if (!confirm(text(122), text(195)))
        return;
    btnOKClick();
    RestartNeeded = true;
    Terminating = true;
}
