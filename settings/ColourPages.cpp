// The options window's colours: the clock's three states with their choosers, schemes,
// frames and blinking preview on the "Aussehen" page, and the day-kind and status fields
// with their choosers. Colours stay Windows colour numbers; a system colour is resolved
// through the palette only where it is painted.

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>

#include "foundation/ColorRef.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Format.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "settings/OptionsWindow.h"

using clockcolours::State;

namespace
{

// ClockPanels and PanelStates run in parallel. The popup and ChooseClockColour count the panels
// from 1, so panel 2 is index 1, panFeierabend, with State::AfterClosing.
const char *const ClockPanels[3] = {"panNormal", "panFeierabend", "panAlarm"};
const State PanelStates[3] = {State::Normal, State::AfterClosing, State::Alarm};

// A click on a colour field runs its chooser: the left button at once, another button
// when it is released over the field it was pressed on.
class FieldClicks : public QObject
{
public:
    // One filter object serves all fields; m_pressed therefore holds the single field on which a
    // press is still waiting for its release.
    FieldClicks(OptionsWindow *options, QObject *parent) : QObject(parent), m_options(options) {}
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w)
            return false;
        if (e->type() == QEvent::MouseButtonPress) {
            auto *me = static_cast<QMouseEvent *>(e);
            m_pressed = w;
            if (me->button() == Qt::LeftButton) {
                // Cleared before the chooser runs: the release that belongs to this left press
                // then finds no pressed field and cannot open the chooser a second time.
                m_pressed = nullptr;
                m_options->ChooseFieldColour(w->objectName());
            }
            return true;
        }
        if (e->type() == QEvent::MouseButtonRelease) {
            // A button pressed on one field and released on another, or outside the field's
            // rectangle, chooses nothing.
            if (m_pressed == w && w->rect().contains(static_cast<QMouseEvent *>(e)->position().toPoint())) {
                m_pressed = nullptr;
                m_options->ChooseFieldColour(w->objectName());
            }
            return true;
        }
        // The space bar is the keyboard's way to the chooser of the focused field.
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Space) {
            m_options->ChooseFieldColour(w->objectName());
            return true;
        }
        if (e->type() == QEvent::FocusIn)
            m_options->FarbeEnter(w);
        else if (e->type() == QEvent::FocusOut)
            m_options->FarbeExit(w);
        // Runs after FarbeEnter or FarbeExit, which set the shadow of the one field only; this
        // pass brings its neighbours into line. On losing focus no field counts as hovered, so
        // just a focused one stays raised.
        if (e->type() == QEvent::Enter || e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)
            showRaised(w, e->type() == QEvent::FocusOut ? nullptr : w);
        return false;
    }

    // The field under the mouse stands out raised, the other fields of its page lie
    // lowered; a focused field stays raised too.
    static void showRaised(QWidget *field, QWidget *hovered)
    {
        // Only direct children of the same parent are visited, and the colourField property, set
        // in setupColourPages, keeps other frames and labels out of it.
        for (auto *other : field->parentWidget()->findChildren<QFrame *>(Qt::FindDirectChildrenOnly))
            if (other->property("colourField").toBool())
                other->setFrameShadow(other == hovered || other->hasFocus() ? QFrame::Raised
                                                                            : QFrame::Sunken);
    }

private:
    OptionsWindow *m_options;
    QWidget *m_pressed = nullptr;
};

} // namespace

void OptionsWindow::setupColourMenu()
{
    // The chooser popup of the clock panels: its Tag names the panel.
    m_popupFarben = new QMenu(this);
    m_popupFarben->setObjectName(QStringLiteral("popupFarben"));
    QAction *back = m_popupFarben->addAction(QString());
    back->setObjectName(QStringLiteral("mnuHintergrund"));
    // The tag is the text id of the entry. The action starts without a caption, and popupColours
    // fills it in from the tag.
    setTag(back, 7769);
    QAction *fore = m_popupFarben->addAction(QString());
    fore->setObjectName(QStringLiteral("mnuSchrift"));
    setTag(fore, 7770);
    // The panel is read from the menu's tag when the entry is triggered, not when it is connected;
    // this lets one menu serve all three panels.
    connect(back, &QAction::triggered, this,
            [this] { ChooseClockColour(m_popupFarben->property("tag").toInt(), true); });
    connect(fore, &QAction::triggered, this,
            [this] { ChooseClockColour(m_popupFarben->property("tag").toInt(), false); });
    connect(&m_store, &SettingsStore::valueChanged, this, [this](const QString &name) {
        if (name != QLatin1String("grpInnen") && name != QLatin1String("grpAussen"))
            return;
        // The frames follow every change of the two radio groups, also while loading; the callback
        // is held back until loading is over and the stage is reached.
        applyFrames();
        if (m_loading == 0 && Stage.value() >= 2 && OnAppearanceChanged)
            OnAppearanceChanged(this);
    });
}

void OptionsWindow::popupColours(int panel, const QPoint &global)
{
    // The tag must be set before the menu opens, since the entries' handlers take the panel number
    // from it. The captions are fetched anew each time, so they follow a change of language.
    m_popupFarben->setProperty("tag", panel);
    for (QAction *a : m_popupFarben->actions())
        a->setText(::text(tagOf(a)));
    m_popupFarben->popup(global);
}

void OptionsWindow::setupColourPages()
{
    // Each clock panel has two ways to the same popup: its context menu at the mouse position, and
    // its btnSwitch button, where the menu opens at the button's top right corner. Both pass i +
    // 1, the number ChooseClockColour expects. The controls are looked up by name, so they must
    // have been built before; one that is not found is passed over.
    for (int i = 0; i < 3; ++i) {
        if (auto *p = findChild<QWidget *>(QLatin1String(ClockPanels[i]))) {
            p->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(p, &QWidget::customContextMenuRequested, this,
                    [this, p, i](const QPoint &pos) { popupColours(i + 1, p->mapToGlobal(pos)); });
        }
        if (auto *b = findChild<QPushButton *>(QStringLiteral("btnSwitch%1").arg(i + 1))) {
            b->setMaximumWidth(28);
            connect(b, &QPushButton::clicked, this,
                    [this, b, i] { popupColours(i + 1, b->mapToGlobal(QPoint(b->width(), 0))); });
        }
    }
    for (int n = 1; n <= 4; ++n)
        if (auto *b = findChild<QPushButton *>(QStringLiteral("btnSchema%1").arg(n))) {
            b->setMaximumWidth(40);
            connect(b, &QPushButton::clicked, this, [this, n] { btnSchemaClick(n); });
        }
    if (auto *b = findChild<QPushButton *>(QStringLiteral("btnDefaultColors")))
        connect(b, &QPushButton::clicked, this, [this] { btnDefaultColorsClick(); });

    // The window owns the filter, so it lives as long as the fields it watches.
    auto *clicks = new FieldClicks(this, this);
    auto field = [clicks](QWidget *w) {
        if (!w)
            return;
        // Marks the widget for showRaised, which leaves unmarked frames alone.
        w->setProperty("colourField", true);
        if (auto *frame = qobject_cast<QFrame *>(w))
            frame->setLineWidth(2);
        w->setAttribute(Qt::WA_Hover);
        w->installEventFilter(clicks);
    };
    for (const char *name : clockcolours::DayKindPanels)
        field(findChild<QWidget *>(QLatin1String(name)));
    for (int n = 1; n <= 5; ++n)
        field(findChild<QWidget *>(QStringLiteral("panStatus%1").arg(n)));

    // "Ändern" acts on the focused field of its group; it takes no focus itself, so that
    // the field keeps it while the button is pressed.
    for (const char *name : {"btnChangeColors", "btnStatusColors"})
        if (auto *b = findChild<QPushButton *>(QLatin1String(name))) {
            b->setFocusPolicy(Qt::NoFocus);
            const bool status = qstrcmp(name, "btnStatusColors") == 0;
            connect(b, &QPushButton::clicked, this, [this, status] {
                if (status)
                    btnStatusColorsClick();
                else
                    btnChangeColorsClick();
            });
        }
}

namespace
{
const char *groupButtonOf(const QString &panel)
{
    // Status fields are told apart by their name prefix; any other name is taken for a day kind.
    return panel.startsWith(QLatin1String("panStatus")) ? "btnStatusColors" : "btnChangeColors";
}
} // namespace

// Keeps the name of the focused field for the group's button and enables that button. When focus
// moves between two fields of one group, FarbeExit of the old field runs first and disables the
// button, then this enables it again.
void OptionsWindow::FarbeEnter(QWidget *panel)
{
    if (auto *frame = qobject_cast<QFrame *>(panel))
        frame->setFrameShadow(QFrame::Raised);
    m_focusedColour = panel->objectName();
    if (auto *b = findChild<QWidget *>(QLatin1String(groupButtonOf(m_focusedColour))))
        b->setEnabled(true);
}

void OptionsWindow::FarbeExit(QWidget *panel)
{
    if (auto *frame = qobject_cast<QFrame *>(panel))
        frame->setFrameShadow(QFrame::Sunken);
    // Clears the name only if it is still this field's own, so a field that has taken over in the
    // meantime is not forgotten.
    if (m_focusedColour == panel->objectName())
        m_focusedColour.clear();
    if (auto *b = findChild<QWidget *>(QLatin1String(groupButtonOf(panel->objectName()))))
        b->setEnabled(false);
}

void OptionsWindow::btnChangeColorsClick()
{
    for (const char *name : clockcolours::DayKindPanels)
        if (m_focusedColour == QLatin1String(name)) {
            ChooseFieldColour(m_focusedColour);
            return;
        }
}

void OptionsWindow::btnStatusColorsClick()
{
    if (m_focusedColour.startsWith(QLatin1String("panStatus")))
        ChooseFieldColour(m_focusedColour);
}

// Reads both radio groups from the store and gives all three panels the same frame, so it can be
// called again after any change.
void OptionsWindow::applyFrames()
{
    const auto inner = clockcolours::InnerBevel(m_store.intValue(QStringLiteral("grpInnen")));
    const auto outer = clockcolours::OuterBevel(m_store.intValue(QStringLiteral("grpAussen")));
    // A panel has one frame: the outer bevel draws it, a raised or lowered inner bevel
    // gives it a second line.
    for (const char *name : ClockPanels) {
        auto *frame = findChild<QFrame *>(QLatin1String(name));
        // Called before the null check because ShowOuterBevel accepts a null frame.
        clockcolours::ShowOuterBevel(frame, outer);
        if (frame)
            frame->setMidLineWidth(inner == clockcolours::Bevel::None ? 0 : 1);
    }
}

// Paints the panels from the store, not from what they show, so a caller has to write its change
// to the store first. Holders that cannot be read appear in their fallback colours.
void OptionsWindow::loadClockColours()
{
    for (int i = 0; i < 3; ++i) {
        const clockcolours::Pair p = clockcolours::Colours(m_store, PanelStates[i]);
        paintPanel(findChild<QWidget *>(QLatin1String(ClockPanels[i])), ColorRef::toQColor(p.back, palette()),
                   ColorRef::toQColor(p.text, palette()));
    }
    applyFrames();
}

void OptionsWindow::storeClockColours()
{
    // Afterwards all six holders contain a number, the same one that loadClockColours paints.
    clockcolours::FillUnreadable(m_store);
}

void OptionsWindow::btnSchemaClick(int scheme)
{
    // The buttons count from 1, the schemes from 0: btnSchema3 applies index 2. The store is
    // written first, because loadClockColours and listeners to the callback read the colours from
    // it.
    clockcolours::ApplyScheme(m_store, scheme - 1);
    loadClockColours();
    if (OnAppearanceChanged)
        OnAppearanceChanged(this);
    OptionHasChanged(this);
}

// Returns true only when a colour was picked; on false the caller must leave the setting as it is.
// A hook, when set, takes the place of the dialog and decides the result itself.
bool OptionsWindow::chooseColour(const QString &title, const QColor &initial, QColor &chosen)
{
    if (ChooseColourHook)
        return ChooseColourHook(title, initial, chosen);
    QColorDialog dialog(initial, this);
    // Qt's own dialog is needed here: the buttons relabelled below are its child widgets, which a
    // native dialog would not offer.
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setWindowTitle(title);
    // The dialog speaks the program's language.
    if (auto *box = dialog.findChild<QDialogButtonBox *>()) {
        if (QPushButton *ok = box->button(QDialogButtonBox::Ok))
            ok->setText(::text(1101));
        if (QPushButton *cancel = box->button(QDialogButtonBox::Cancel))
            cancel->setText(::text(1102));
    }
    // This button is outside the button box, so it is found by its English caption.
    for (QPushButton *b : dialog.findChildren<QPushButton *>())
        if (b->text().contains(QLatin1String("Custom")))
            b->setText(::text(196));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    chosen = dialog.selectedColor();
    return chosen.isValid();
}

void OptionsWindow::ChooseClockColour(int panel, bool background)
{
    // The number comes from the menu's tag property, which reads as 0 while it is unset; such a
    // call ends here instead of indexing outside PanelStates.
    if (panel < 1 || panel > 3)
        return;
    const State state = PanelStates[panel - 1];
    const clockcolours::Pair current = clockcolours::Colours(m_store, state);
    // The title is joined from two texts: 1807 or 1808 for background or text, then 1809 to 1811
    // for the panel. The text colour of panel 2 gives 1808 followed by 1810.
    const QString title = ::text(background ? 1807 : 1808) + ::text(1808 + panel);
    QColor chosen;
    if (!chooseColour(title, ColorRef::toQColor(background ? current.back : current.text, palette()), chosen))
        return;
    // Only the chosen half of the pair is written; the state's other holder keeps its content.
    m_store.setText(
        QLatin1String(background ? clockcolours::BackHolder(state) : clockcolours::TextHolder(state)),
        QString::number(ColorRef::fromQColor(chosen)));
    loadClockColours();
    OptionHasChanged(this);
    if (OnAppearanceChanged)
        OnAppearanceChanged(this);
}

void OptionsWindow::ChooseFieldColour(const QString &panel)
{
    QWidget *field = findChild<QWidget *>(panel);
    // The name has to be known both as a widget, for the caption, and as a setting, for the
    // colour.
    if (!field || !m_store.contains(panel))
        return;
    const QString caption = ::text(field->property("tag").toInt());
    QColor chosen;
    if (!chooseColour(::text(1716) + caption, ColorRef::toQColor(m_store.intValue(panel), palette()), chosen))
        return;
    // Two day kinds in one colour could not be told apart; status colours may repeat them.
    if (!panel.startsWith(QLatin1String("panStatus"))) {
        // Checked before anything is stored, so a refused colour leaves the old one in place. The
        // field itself is left out of the comparison, which lets the user confirm its present
        // colour.
        const QString other = clockcolours::PanelUsingColour(m_store, panel, chosen, palette());
        if (!other.isEmpty()) {
            auto *w = findChild<QWidget *>(other);
            showInfo(Format(::text(104), {::text(w ? w->property("tag").toInt() : 0)}));
            return;
        }
    }
    // The picked colour is stored as a fixed number: a field that followed a system colour until
    // now no longer changes with the palette.
    m_store.setInt(panel, ColorRef::fromQColor(chosen));
    DayColoursChanged = true;
    OptionHasChanged(this);
}

void OptionsWindow::btnDefaultColorsClick()
{
    // Resets the twelve day-kind panels; the status fields keep their colours.
    clockcolours::DefaultDayKindColours(m_store);
    DayColoursChanged = true;
    OptionHasChanged(this);
}

void OptionsWindow::showInfo(const QString &message)
{
    if (ShowInfoHook)
        ShowInfoHook(message);
    else
        QMessageBox::information(this, windowTitle(), message);
}

void OptionsWindow::paintPanel(QWidget *w, const QColor &back, const QColor &fore)
{
    if (!w)
        return;
    // Starts from the widget's own palette so that the roles other than these two stay as they
    // are.
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, back);
    pal.setColor(QPalette::WindowText, fore);
    w->setPalette(pal);
    // Without this a child widget does not fill its background, and the Window colour would not
    // show.
    w->setAutoFillBackground(true);
}

std::pair<QColor, QColor> OptionsWindow::keptColours(State state) const
{
    // A system colour number follows the palette, so a new palette reads them again too.
    KeptColours &kept = m_keptColours[size_t(state)];
    const QPalette &pal = palette();
    // The kept pair is valid only while both the store's change count and the palette's key are
    // the ones it was made with. Either one differing reads the holders again; otherwise repeated
    // calls need no parsing.
    if (kept.changes != m_store.changeCount() || kept.palette != pal.cacheKey()) {
        const clockcolours::Pair p = clockcolours::Colours(m_store, state);
        kept = {m_store.changeCount(),
                pal.cacheKey(),
                {ColorRef::toQColor(p.back, pal), ColorRef::toQColor(p.text, pal)}};
    }
    return kept.colours;
}

std::pair<QColor, QColor> OptionsWindow::ClockColours(bool afterClosing) const
{
    return keptColours(afterClosing ? State::AfterClosing : State::Normal);
}

std::pair<QColor, QColor> OptionsWindow::AlarmColours() const
{
    return keptColours(State::Alarm);
}

void OptionsWindow::TickColorPreview()
{
    auto *aussehen = findChild<QWidget *>(QStringLiteral("tabAussehen"));
    // While the page is out of sight the blink counter stands still, so the preview resumes at the
    // point of its cycle where it stopped.
    if (!isVisible() || !aussehen || !aussehen->isVisible())
        return;
    const QString shown = FormatDateTime(QStringLiteral("hh:nn:ss"), now());
    for (const char *name : ClockPanels)
        if (auto *l = findChild<QLabel *>(QLatin1String(name)))
            l->setText(shown);
    // Read from the store at each tick, so a newly chosen alarm colour shows up at the next one,
    // in whichever look is due.
    const clockcolours::Pair alarm = clockcolours::Colours(m_store, State::Alarm);
    const bool swapped = m_previewBlink.Tick();
    const QColor back = ColorRef::toQColor(alarm.back, palette()),
                 fore = ColorRef::toQColor(alarm.text, palette());
    // In the swapped look the two colours change places: with the first scheme, red behind yellow
    // text becomes yellow behind red text.
    paintPanel(findChild<QWidget *>(QStringLiteral("panAlarm")), swapped ? fore : back,
               swapped ? back : fore);
}
