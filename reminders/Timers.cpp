/*
 * Runs a fixed set of independent timers in one window with two alternating panels, an overview
 * with a row per timer and a settings panel with a tab per timer. The state of a timer lives in
 * its entry of m_slots; readControls copies the widgets into it before a start or reset, and
 * showSlot writes it back to the widgets. TickAllTimers is the periodic entry: it passes the
 * timers one by one to UpdateTimer, which advances the slot, refreshes both panels and, at zero,
 * plays the sound and raises the reminder. m_ticking stops widget signals from starting further
 * updates during such a pass. Closing saves the settings, but the window survives hidden while a
 * timer is in use.
 */
#include "reminders/Timers.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/ColorRef.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Durations.h"
#include "foundation/FormStorage.h"
#include "foundation/Format.h"
#include "foundation/FormatSettings.h"
#include "foundation/LeastSize.h"
#include "foundation/NamedWidget.h"
#include "foundation/ProgramState.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Tools.h"
#include "foundation/Translate.h"
#include "foundation/WindowFrame.h"
#include "platform/SoundOutput.h"
#include "protocol/HolidayWindow.h"
#include "settings/MaskEdit.h"
#include "tools/SwitcherEntry.h"

namespace
{
QString numberedName(const char *base, int n)
{
    return QLatin1String(base) + QString::number(n);
}

// Removes the shortcut marker, because otherwise the rows of the overview would all claim the same
// key. startStopCaption puts the marker before the timer number instead.
QString withoutAmpersand(int id)
{
    return text(id).remove(u'&');
}

// "Start &1" or "Stop &1".
QString startStopCaption(bool running, int n)
{
    return withoutAmpersand(running ? 5002 : 5001) + QStringLiteral(" &") + QString::number(n);
}

QPushButton *timersButton(QWidget *parent, const QString &name, int tag)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(name);
    // A tag of 0 means none: the caption of such a button is set directly, by ReloadTexts or in
    // buildPage.
    if (tag)
        setTag(b, tag);
    return b;
}

QFrame *led(QWidget *parent, const QString &name)
{
    auto *f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameShape(QFrame::Panel);
    f->setFrameShadow(QFrame::Sunken);
    f->setAutoFillBackground(true);
    f->setFixedSize(18, 18);
    f->setCursor(Qt::PointingHandCursor);
    return f;
}

// Colours the frame through its Window role, which is painted because led() turned on
// autoFillBackground.
void setLed(QFrame *f, int colorRef)
{
    QPalette p = f->palette();
    p.setColor(QPalette::Window, ColorRef::toQColor(colorRef, p));
    f->setPalette(p);
    // Keeps the colour number itself beside the palette colour derived from it.
    f->setProperty("Color", colorRef);
}

QString timeText(TDateTime t)
{
    return FormatDateTime(QStringLiteral("hh:nn:ss"), t);
}

// The stored properties of one timer, in the order the settings file keeps them.
QStringList storedProps()
{
    // The outer loop runs over the properties and the inner one over the timers, so edtName1.Text
    // and edtName2.Text come before edtMeldung1.Text. rbtnWert is left out because it is the
    // exclusive counterpart of rbtnDatum. cbxJetzt is not stored either and starts unchecked.
    static const char *const perTimer[] = {
        "edtName%1.Text",     "edtMeldung%1.Text",   "cbxMeldung%1.Checked", "fnmSound%1.Text",
        "cbxSound%1.Checked", "edtJahre%1.Value",    "edtMonate%1.Value",    "edtTage%1.Value",
        "edtStunden%1.Value", "edtMinuten%1.Value",  "edtSekunden%1.Value",  "dtpDatum%1.Date",
        "edtUhrzeit%1.Text",  "rbtnDatum%1.Checked", "grpTimer%1.ItemIndex", "Reset%1.Text"};
    QStringList props;
    for (const char *p : perTimer)
        for (int n = 1; n <= EightTimerCount; ++n)
            props << QString::fromLatin1(p).arg(n);
    return props;
}
} // namespace

EightTimersWindow::EightTimersWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmTimers"));
    new TWindowFrame(this, QStringLiteral("8-Timer"), QSize(600, 380));
    new TSwitcherEntry(this);
    setTag(this, 4900);

    // Both panels have to exist before the settings are restored, because the handlers of the
    // settings controls write into the labels of the overview.
    panUebersicht = buildOverview();
    panEinstellung = new QWidget(this);
    panEinstellung->setObjectName(QStringLiteral("panEinstellung"));
    auto *leds = new QHBoxLayout;
    pcntEinstellung = new QTabWidget(panEinstellung);
    pcntEinstellung->setObjectName(QStringLiteral("pcntEinstellung"));
    for (int n = 1; n <= EightTimerCount; ++n) {
        Controls &c = m_c[size_t(n - 1)];
        c.panTimer = led(panEinstellung, numberedName("panTimer", n));
        c.panTimer->installEventFilter(this);
        leds->addWidget(c.panTimer);
        pcntEinstellung->addTab(buildPage(n), QStringLiteral("Timer &%1").arg(n));
    }
    leds->addStretch();
    btnStartStop = timersButton(panEinstellung, QStringLiteral("btnStartStop"), 5001);
    btnReset = timersButton(panEinstellung, QStringLiteral("btnReset"), 1109);
    btnUebersicht = timersButton(panEinstellung, QStringLiteral("btnUebersicht"), 4902);
    btnClose1 = timersButton(panEinstellung, QStringLiteral("btnClose1"), 1108);
    auto *row = new QHBoxLayout;
    row->addWidget(btnStartStop);
    row->addWidget(btnReset);
    row->addStretch();
    row->addWidget(btnUebersicht);
    row->addWidget(btnClose1);
    auto *settings = new QVBoxLayout(panEinstellung);
    settings->setContentsMargins(0, 0, 0, 0);
    settings->addLayout(leds);
    settings->addWidget(pcntEinstellung, 1);
    settings->addLayout(row);
    auto *main = new QVBoxLayout(this);
    main->addWidget(panUebersicht);
    main->addWidget(panEinstellung);
    panUebersicht->hide();

    connect(btnStartStop, &QPushButton::clicked, this, &EightTimersWindow::btnStartStopClick);
    connect(btnReset, &QPushButton::clicked, this, &EightTimersWindow::btnResetClick);
    connect(btnUebersicht, &QPushButton::clicked, this, &EightTimersWindow::btnUebersichtClick);
    connect(btnClose1, &QPushButton::clicked, this, &QWidget::close);
    // Connected after the tabs were added and the buttons made. Adding the first tab already emits
    // currentChanged, and pcntEinstellungChange uses btnStartStop and btnReset.
    connect(pcntEinstellung, &QTabWidget::currentChanged, this, &EightTimersWindow::pcntEinstellungChange);

    m_storage =
        new TFormStorage(this, QStringLiteral("FormStorageTimer"), QStringLiteral("8-Timer"), storedProps());
    m_storage->StorePosition = false;
    // The restored controls are read below, all together: an update in between would
    // preview one timer from half its stored set-up.
    m_ticking = true;
    // Restoring sets off the handlers connected in buildPage; with m_ticking set they store their
    // values but start no update.
    RestoreFormStorageFromIni(m_storage, QString());
    m_ticking = false;
    TranslateForm(this);
    ReloadTexts();
    for (int n = 1; n <= EightTimerCount; ++n) {
        const Controls &c = C(n);
        // The label follows textChanged, which stays silent when the stored name equals the
        // default, so it is filled here once.
        c.panNameTimer->setText(c.edtName->text());
        // The order matters: the slot is filled first, then applyEnabling reads its mode and date
        // choice, then the update shows it. updateLed is called separately because UpdateTimer
        // colours the lamps just on a change of state.
        readControls(n);
        applyEnabling(n);
        UpdateTimer(n);
        updateLed(n);
    }
    pcntEinstellungChange();
}

EightTimersWindow::~EightTimersWindow() = default;

QWidget *EightTimersWindow::buildOverview()
{
    auto *pan = new QWidget(this);
    pan->setObjectName(QStringLiteral("panUebersicht"));
    auto *grid = new QGridLayout;
    // Column 0 holds the lamps and has no heading, so the four headings go into columns 1 to 4.
    // They take row 0, which lets timer n use row n.
    int col = 1;
    for (int id : {4932, 4933, 4934, 4935})
        grid->addWidget(TaggedLabel(pan, id), 0, col++);
    for (int n = 1; n <= EightTimerCount; ++n) {
        // Timers are numbered from 1 and the arrays from 0, hence n - 1 here and wherever m_slots
        // is indexed.
        Controls &c = m_c[size_t(n - 1)];
        c.panLedTimer = led(pan, numberedName("panLedTimer", n));
        c.panLedTimer->installEventFilter(this);
        c.panNameTimer = new QLabel(pan);
        c.panNameTimer->setObjectName(numberedName("panNameTimer", n));
        c.panNameTimer->setMinimumWidth(110);
        c.panTypTimer = new QLabel(pan);
        c.panTypTimer->setObjectName(numberedName("panTypTimer", n));
        c.panTypTimer->installEventFilter(this);
        c.panJMTTimer = new QLabel(pan);
        c.panJMTTimer->setObjectName(numberedName("panJMTTimer", n));
        c.panSMSTimer = new QLabel(pan);
        c.panSMSTimer->setObjectName(numberedName("panSMSTimer", n));
        for (QLabel *l : {c.panNameTimer, c.panTypTimer, c.panJMTTimer, c.panSMSTimer}) {
            l->setFrameShape(QFrame::Panel);
            l->setFrameShadow(QFrame::Sunken);
        }
        // No tag, because the caption contains the timer number and ReloadTexts composes it.
        c.btnStartStopTimer = timersButton(pan, numberedName("btnStartStopTimer", n), 0);
        c.btnResetTimer = timersButton(pan, numberedName("btnResetTimer", n), 0);
        grid->addWidget(c.panLedTimer, n, 0);
        grid->addWidget(c.panNameTimer, n, 1);
        grid->addWidget(c.panTypTimer, n, 2);
        grid->addWidget(c.panJMTTimer, n, 3);
        grid->addWidget(c.panSMSTimer, n, 4);
        grid->addWidget(c.btnStartStopTimer, n, 5);
        grid->addWidget(c.btnResetTimer, n, 6);
        // n is captured by value; the loop variable is gone by the time a click arrives.
        connect(c.btnStartStopTimer, &QPushButton::clicked, this, [this, n] { btnStartStopTimerClick(n); });
        connect(c.btnResetTimer, &QPushButton::clicked, this, [this, n] { btnResetTimerClick(n); });
    }
    grid->setColumnStretch(1, 1);
    btnAlleStarten = timersButton(pan, QStringLiteral("btnAlleStarten"), 4921);
    btnAlleStoppen = timersButton(pan, QStringLiteral("btnAlleStoppen"), 4922);
    btnEinstellungen = timersButton(pan, QStringLiteral("btnEinstellungen"), 4903);
    btnClose2 = timersButton(pan, QStringLiteral("btnClose2"), 1108);
    auto *row = new QHBoxLayout;
    row->addWidget(btnAlleStarten);
    row->addWidget(btnAlleStoppen);
    row->addStretch();
    row->addWidget(btnEinstellungen);
    row->addWidget(btnClose2);
    auto *v = new QVBoxLayout(pan);
    v->setContentsMargins(0, 0, 0, 0);
    v->addLayout(grid);
    v->addStretch();
    v->addLayout(row);
    connect(btnAlleStarten, &QPushButton::clicked, this, &EightTimersWindow::btnAlleStartenClick);
    connect(btnAlleStoppen, &QPushButton::clicked, this, &EightTimersWindow::btnAlleStoppenClick);
    connect(btnEinstellungen, &QPushButton::clicked, this, &EightTimersWindow::btnEinstellungenClick);
    connect(btnClose2, &QPushButton::clicked, this, &QWidget::close);
    return pan;
}

QWidget *EightTimersWindow::buildPage(int n)
{
    Controls &c = m_c[size_t(n - 1)];
    // Made without a parent; addTab in the constructor takes ownership of the page.
    auto *page = new QWidget;
    page->setObjectName(numberedName("tabTimer", n));

    c.edtName = new QLineEdit(page);
    c.edtName->setObjectName(numberedName("edtName", n));
    c.edtName->setMaxLength(16);
    // The values set in this method are the defaults that remain when the settings file has
    // nothing for a control. They are set before the connections at the end, so they trigger no
    // handler.
    c.edtName->setText(QStringLiteral("Timer %1").arg(n));
    c.grpTimer = new TRadioGroup(page, numberedName("grpTimer", n), {text(4908), text(4909)}, 2);
    c.grpTimer->setItemIndex(0);
    c.rbtnWert = new QRadioButton(page);
    c.rbtnWert->setObjectName(numberedName("rbtnWert", n));
    setTag(c.rbtnWert, 8209);
    c.rbtnWert->setChecked(true);
    c.rbtnDatum = new QRadioButton(page);
    c.rbtnDatum->setObjectName(numberedName("rbtnDatum", n));
    setTag(c.rbtnDatum, 8210);

    // The ranges start at 0, so no part can be negative, and 59 seconds, 59 minutes, 23 hours and
    // 11 months each stay below one unit of the next field. The starting values make 01:30:00.
    auto spin = [page](const char *base, int n, int max, int value) {
        auto *s = new QSpinBox(page);
        s->setObjectName(numberedName(base, n));
        s->setRange(0, max);
        s->setValue(value);
        s->setAlignment(Qt::AlignRight);
        return s;
    };
    c.edtJahre = spin("edtJahre", n, 99, 0);
    c.edtMonate = spin("edtMonate", n, 11, 0);
    c.edtTage = spin("edtTage", n, 31, 0);
    c.edtStunden = spin("edtStunden", n, 23, 1);
    c.edtMinuten = spin("edtMinuten", n, 59, 30);
    c.edtSekunden = spin("edtSekunden", n, 59, 0);
    c.dtpDatum = new QDateEdit(page);
    c.dtpDatum->setObjectName(numberedName("dtpDatum", n));
    c.dtpDatum->setCalendarPopup(true);
    c.dtpDatum->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    c.dtpDatum->setDate(ToQDate(DateOf(now())));
    c.edtUhrzeit = new TMaskEdit(page);
    c.edtUhrzeit->setObjectName(numberedName("edtUhrzeit", n));
    c.edtUhrzeit->setEditMask(QStringLiteral("!90:00:00;1;_"), FormatSettings.TimeSeparator);
    c.edtUhrzeit->setMaskText(QStringLiteral("00:00:00").replace(u':', FormatSettings.TimeSeparator));
    c.cbxJetzt = new QCheckBox(page);
    c.cbxJetzt->setObjectName(numberedName("cbxJetzt", n));
    setTag(c.cbxJetzt, 4920);
    c.cbxMeldung = new QCheckBox(page);
    c.cbxMeldung->setObjectName(numberedName("cbxMeldung", n));
    setTag(c.cbxMeldung, 8217);
    c.cbxMeldung->setChecked(true);
    c.edtMeldung = new QLineEdit(page);
    c.edtMeldung->setObjectName(numberedName("edtMeldung", n));
    c.edtMeldung->setMaxLength(160);
    c.cbxSound = new QCheckBox(page);
    c.cbxSound->setObjectName(numberedName("cbxSound", n));
    setTag(c.cbxSound, 8218);
    c.fnmSound = new QLineEdit(page);
    c.fnmSound->setObjectName(numberedName("fnmSound", n));
    c.btnSoundFile = timersButton(page, numberedName("btnSoundFile", n), 0);
    c.btnSoundFile->setText(QStringLiteral("..."));
    SetWidthForText(c.btnSoundFile, QStringLiteral(" ... "), 16, TextWidth::Fixed);
    c.btnTestSound = timersButton(page, numberedName("btnTestSound", n), 8219);
    // A hidden text field that carries the snapshot of the slot, so that form storage can save it
    // like any other control. showSlot writes it and readControls reads it back.
    c.Reset = new QLineEdit(page);
    c.Reset->setObjectName(numberedName("Reset", n));
    c.Reset->setReadOnly(true);
    c.Reset->setMaxLength(22);
    c.Reset->hide();

    auto *grid = new QGridLayout(page);
    grid->addWidget(TaggedLabel(page, 8220, c.edtName), 0, 0);
    grid->addWidget(c.edtName, 0, 1, 1, 3);
    grid->addWidget(c.grpTimer, 1, 0, 1, 4);
    auto *values = new QGridLayout;
    const std::pair<QSpinBox *, int> fields[] = {{c.edtJahre, 8211},   {c.edtMonate, 8212},
                                                 {c.edtTage, 8213},    {c.edtStunden, 8214},
                                                 {c.edtMinuten, 8215}, {c.edtSekunden, 8216}};
    int col = 0;
    for (const auto &[field, id] : fields) {
        QLabel *l = TaggedLabel(page, id);
        l->setAlignment(Qt::AlignCenter);
        values->addWidget(l, 0, col);
        values->addWidget(field, 1, col++);
    }
    // After the six fields col is 6, an empty column. Giving it the stretch keeps the fields
    // together on the left.
    values->setColumnStretch(col, 1);
    grid->addWidget(c.rbtnWert, 2, 0, Qt::AlignBottom);
    grid->addLayout(values, 2, 1, 1, 3);
    auto *date = new QHBoxLayout;
    date->addWidget(c.dtpDatum);
    date->addWidget(c.edtUhrzeit);
    date->addWidget(c.cbxJetzt);
    date->addStretch();
    grid->addWidget(c.rbtnDatum, 3, 0);
    grid->addLayout(date, 3, 1, 1, 3);
    grid->addWidget(c.cbxMeldung, 4, 0);
    grid->addWidget(c.edtMeldung, 4, 1, 1, 3);
    grid->addWidget(c.cbxSound, 5, 0);
    grid->addWidget(c.fnmSound, 5, 1);
    grid->addWidget(c.btnSoundFile, 5, 2);
    grid->addWidget(c.btnTestSound, 5, 3);
    grid->addWidget(c.Reset, 6, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(6, 1);

    connect(c.edtName, &QLineEdit::textChanged, this,
            [this, n](const QString &t) { C(n).panNameTimer->setText(t); });
    connect(c.grpTimer, &TRadioGroup::itemClicked, this, [this, n](int i) {
        // Index 0 is the count-down and anything else the stopwatch; the same test picks text 4908
        // or 4909 for the overview.
        m_slots[size_t(n - 1)].Mode = i != 0 ? TimerStopwatch : TimerCountDown;
        C(n).panTypTimer->setText(text(4908 + (i != 0)));
        applyEnabling(n);
        if (!m_ticking)
            UpdateTimer(n);
    });
    // One connection is enough: rbtnDatum toggles in both directions, also when rbtnWert takes the
    // choice away from it.
    connect(c.rbtnDatum, &QRadioButton::toggled, this, [this, n] {
        m_slots[size_t(n - 1)].ByDate = C(n).rbtnDatum->isChecked();
        applyEnabling(n);
    });
    for (QSpinBox *s : {c.edtJahre, c.edtMonate, c.edtTage, c.edtStunden, c.edtMinuten, c.edtSekunden})
        connect(s, &QSpinBox::valueChanged, this, [this, n] { valuesChanged(n); });
    connect(c.dtpDatum, &QDateEdit::dateChanged, this, [this, n](QDate d) {
        m_slots[size_t(n - 1)].DatePart = FromQDate(d);
        // The slot takes the date in any case, but during a tick or the restore no nested update
        // starts.
        if (!m_ticking)
            UpdateTimer(n);
    });
    // textEdited reacts to typing and not to setText, which suits a field that showSlot may
    // rewrite on any update.
    connect(c.edtUhrzeit, &QLineEdit::textEdited, this, [this, n] { timeTextChanged(n); });
    connect(c.cbxJetzt, &QCheckBox::toggled, this,
            [this, n](bool on) { m_slots[size_t(n - 1)].FollowNow = on; });
    connect(c.btnTestSound, &QPushButton::clicked, this, [this, n] { btnTestSoundClick(n); });
    connect(c.btnSoundFile, &QPushButton::clicked, this, [this, n] {
        // The dialog opens in the folder of the current file. Cancelling returns an empty string,
        // and the previous file name stays.
        const QString chosen = QFileDialog::getOpenFileName(
            this, QString(), QFileInfo(C(n).fnmSound->text()).path(), FileDialogFilter(text(202)));
        if (!chosen.isEmpty())
            C(n).fnmSound->setText(chosen);
    });
    return page;
}

TDateTime EightTimersWindow::now() const
{
    // A set Clock replaces the wall clock for all time decisions of this window.
    return Clock ? Clock() : FromQDateTime(QDateTime::currentDateTime());
}

void EightTimersWindow::ApplyFont(const QFont &f)
{
    if (f != font())
        setFont(f);
}

void EightTimersWindow::ReloadTexts()
{
    for (int n = 1; n <= EightTimerCount; ++n) {
        const Controls &c = C(n);
        for (int i = 0; i < 2; ++i)
            c.grpTimer->button(i)->setText(text(4908 + i));
        // The comparison adds 0 or 1, so an index of 1 gives text 4909 and an index of 0 or below
        // gives 4908.
        c.panTypTimer->setText(text(4908 + (c.grpTimer->itemIndex() > 0)));
        c.btnStartStopTimer->setText(startStopCaption(Slot(n).Running, n));
        c.btnResetTimer->setText(withoutAmpersand(1109));
    }
    // The shared start button of the settings panel shows the state of the current tab, so its
    // caption is renewed separately.
    pcntEinstellungChange();
}

void EightTimersWindow::readControls(int n)
{
    // Copies the whole set-up from the widgets, including the snapshot text. This is how a
    // snapshot from an earlier session gets back into the slot.
    TTimerSlot &s = m_slots[size_t(n - 1)];
    const Controls &c = C(n);
    s.Mode = c.grpTimer->itemIndex() > 0 ? TimerStopwatch : TimerCountDown;
    s.ByDate = c.rbtnDatum->isChecked();
    s.Values = {c.edtJahre->value(),   c.edtMonate->value(),  c.edtTage->value(),
                c.edtStunden->value(), c.edtMinuten->value(), c.edtSekunden->value()};
    s.DatePart = FromQDate(c.dtpDatum->date());
    TDateTime t = 0;
    const QString repaired = NormalizeTimeText(c.edtUhrzeit->maskText(), QStringLiteral("hh:nn:ss"));
    // When the text still cannot be read as a time after the repair, the slot keeps its previous
    // TimePart.
    if (ReadTimeInForm(repaired, QStringLiteral("hh:nn:ss"), t))
        s.TimePart = t;
    s.FollowNow = c.cbxJetzt->isChecked();
    s.Snapshot = c.Reset->text();
}

void EightTimersWindow::showSlot(int n)
{
    const TTimerSlot &s = Slot(n);
    const Controls &c = C(n);
    const std::pair<QSpinBox *, int> fields[] = {
        {c.edtJahre, s.Values.years},   {c.edtMonate, s.Values.months},   {c.edtTage, s.Values.days},
        {c.edtStunden, s.Values.hours}, {c.edtMinuten, s.Values.minutes}, {c.edtSekunden, s.Values.seconds}};
    // What an update writes never starts another update.
    for (const auto &[field, value] : fields) {
        // The blocker lives for one pass of the loop, so the field reports the user's changes
        // again straight afterwards.
        const QSignalBlocker quiet(field);
        field->setValue(value);
    }
    {
        const QSignalBlocker quiet(c.dtpDatum);
        c.dtpDatum->setDate(ToQDate(s.DatePart));
    }
    const QString time = timeText(s.TimePart);
    // Writing equal text again would disturb the caret of someone typing in the field.
    if (c.edtUhrzeit->maskText() != time)
        c.edtUhrzeit->setMaskText(time);
    {
        const QSignalBlocker quiet(c.cbxJetzt);
        c.cbxJetzt->setChecked(s.FollowNow);
    }
    c.Reset->setText(s.Snapshot);
    // One year, two months and three days appear as "1J 02M 03T"; the line for the time turns 1,
    // 30 and 0 into "01:30:00".
    c.panJMTTimer->setText(
        Format(QStringLiteral("%dJ %2.2dM %2.2dT"), {s.Values.years, s.Values.months, s.Values.days}));
    c.panSMSTimer->setText(
        Format(QStringLiteral("%2.2d:%2.2d:%2.2d"), {s.Values.hours, s.Values.minutes, s.Values.seconds}));
}

void EightTimersWindow::applyEnabling(int n)
{
    const TTimerSlot &s = Slot(n);
    const Controls &c = C(n);
    // A locked timer accepts no input. An unlocked one opens either the six value fields or the
    // date group, depending on ByDate, and never both.
    const bool open = !s.Locked;
    c.grpTimer->setEnabled(open);
    c.rbtnWert->setEnabled(open);
    c.rbtnDatum->setEnabled(open);
    for (QWidget *w : {static_cast<QWidget *>(c.edtJahre), static_cast<QWidget *>(c.edtMonate),
                       static_cast<QWidget *>(c.edtTage), static_cast<QWidget *>(c.edtStunden),
                       static_cast<QWidget *>(c.edtMinuten), static_cast<QWidget *>(c.edtSekunden)})
        w->setEnabled(open && !s.ByDate);
    c.dtpDatum->setEnabled(open && s.ByDate);
    c.edtUhrzeit->setEnabled(open && s.ByDate);
    c.cbxJetzt->setEnabled(open && s.ByDate);
    // Hidden rather than disabled, since the choice belongs to the stopwatch mode alone.
    c.cbxJetzt->setVisible(s.Mode == TimerStopwatch);
    c.btnStartStopTimer->setText(startStopCaption(s.Running, n));
    // Depends on Running and not on Locked: a stopped timer can still be locked, and the reset is
    // what unlocks it.
    c.btnResetTimer->setEnabled(!s.Running);
}

void EightTimersWindow::updateLed(int n)
{
    // Both lamps of a timer, in the overview and above the tabs, take their colour from the slot.
    const int color = Slot(n).LedColor();
    setLed(C(n).panLedTimer, color);
    setLed(C(n).panTimer, color);
    // Recomputed over all slots, because another timer may still be in use when this one stops.
    // Closing the window relies on this flag, so a change of the running state has to end in
    // updateLed.
    m_anyInUse = std::any_of(m_slots.begin(), m_slots.end(), [](const TTimerSlot &s) { return s.InUse(); });
}

void EightTimersWindow::valuesChanged(int n)
{
    const Controls &c = C(n);
    // All six fields are taken again, since the slot holds them as one group.
    m_slots[size_t(n - 1)].Values = {c.edtJahre->value(),   c.edtMonate->value(),  c.edtTage->value(),
                                     c.edtStunden->value(), c.edtMinuten->value(), c.edtSekunden->value()};
    if (!m_ticking)
        UpdateTimer(n);
}

void EightTimersWindow::timeTextChanged(int n)
{
    TMaskEdit *e = C(n).edtUhrzeit;
    const QString repaired = NormalizeTimeText(e->maskText(), QStringLiteral("hh:nn:ss"));
    if (!repaired.isEmpty() && repaired != e->maskText()) {
        // Setting the text moves the caret, so its position is saved and put back; otherwise a
        // repair in mid-typing would throw the user out of place.
        const int caret = e->cursorPosition();
        e->setMaskText(repaired);
        e->setCursorPosition(caret);
    }
    TDateTime t = 0;
    // While the text is not yet a readable time, the slot keeps the last good one.
    if (ReadTimeInForm(repaired, QStringLiteral("hh:nn:ss"), t))
        m_slots[size_t(n - 1)].TimePart = t;
    if (!m_ticking)
        UpdateTimer(n);
}

void EightTimersWindow::UpdateTimer(int n)
{
    TTimerSlot &s = m_slots[size_t(n - 1)];
    // The old flags are kept so that the buttons and lamps are touched after a real change of
    // state and not on every tick.
    const bool wasRunning = s.Running;
    const bool wasBefore = s.BeforeStart;
    const bool zero = UpdateTimerSlot(s, now());
    showSlot(n);
    if (wasRunning != s.Running) {
        applyEnabling(n);
        if (SettingsShowing())
            pcntEinstellungChange();
    }
    // The lamp also depends on BeforeStart: a timer waiting for its start moment changes state
    // without Running changing.
    if (wasRunning != s.Running || wasBefore != s.BeforeStart)
        updateLed(n);
    // Sound and reminder come last, when the slot, the buttons and the lamps already show the new
    // state.
    if (zero) {
        playTimerSound(n, false);
        raiseTimerReminder(n);
    }
}

void EightTimersWindow::TickAllTimers()
{
    // Covers the whole pass, so a signal from any control updated on the way cannot start an
    // update inside the update.
    m_ticking = true;
    try {
        for (int n = 1; n <= EightTimerCount; ++n)
            UpdateTimer(n);
    } catch (...) {
        // If the flag stayed set after an exception, later edits in the settings would no longer
        // be previewed. The exception itself goes on to the caller.
        m_ticking = false;
        throw;
    }
    m_ticking = false;
}

void EightTimersWindow::StartTimer(int n)
{
    // A running timer is left alone, which lets btnAlleStartenClick call this for all timers
    // without restarting any.
    if (Slot(n).Running)
        return;
    // The slot takes over what the controls show now. After the start the changed slot goes back
    // to the widgets, and the locking and lamps follow from it.
    readControls(n);
    StartTimerSlot(m_slots[size_t(n - 1)], now());
    showSlot(n);
    applyEnabling(n);
    updateLed(n);
    if (SettingsShowing())
        pcntEinstellungChange();
}

void EightTimersWindow::StopTimer(int n)
{
    // Nothing to do for a stopped timer, so stopping all of them leaves its state and lamp as they
    // are.
    if (!Slot(n).Running)
        return;
    StopTimerSlot(m_slots[size_t(n - 1)]);
    applyEnabling(n);
    updateLed(n);
    if (SettingsShowing())
        pcntEinstellungChange();
}

void EightTimersWindow::ResetTimer(int n)
{
    // A running timer has to be stopped first. ResetAllTimers relies on this and passes over the
    // running ones.
    if (Slot(n).Running)
        return;
    // Brings the snapshot text into the slot before ResetTimerSlot works on it.
    readControls(n);
    // A snapshot that cannot be read (TimerReset::Unreadable) leaves the timer as it is.
    switch (ResetTimerSlot(m_slots[size_t(n - 1)], now())) {
    case TimerReset::Nothing:
    case TimerReset::Unreadable:
        return;
    // Unlocking changes which controls accept input, so the buttons and lamps are renewed; a
    // restored snapshot changes the values, so the slot is written to the widgets.
    case TimerReset::Unlocked:
        applyEnabling(n);
        updateLed(n);
        break;
    case TimerReset::Restored:
        showSlot(n);
        break;
    }
    if (SettingsShowing())
        pcntEinstellungChange();
}

void EightTimersWindow::ResetAllTimers()
{
    for (int n = 1; n <= EightTimerCount; ++n)
        ResetTimer(n);
}

void EightTimersWindow::btnAlleStartenClick()
{
    for (int n = 1; n <= EightTimerCount; ++n)
        StartTimer(n);
}

void EightTimersWindow::btnAlleStoppenClick()
{
    for (int n = 1; n <= EightTimerCount; ++n)
        StopTimer(n);
}

void EightTimersWindow::btnStartStopTimerClick(int n)
{
    if (Slot(n).Running)
        StopTimer(n);
    else
        StartTimer(n);
}

void EightTimersWindow::btnStartStopClick()
{
    // The button is shared by all tabs and acts on the timer whose tab is selected.
    btnStartStopTimerClick(ActivePage());
}

void EightTimersWindow::btnResetTimerClick(int n)
{
    if (!Slot(n).Running)
        ResetTimer(n);
}

void EightTimersWindow::btnResetClick()
{
    ResetTimer(ActivePage());
}

bool EightTimersWindow::SettingsShowing() const
{
    // isHidden tells whether the panel itself was hidden and ignores the state of the window, so
    // the answer also holds while the whole window is closed to the background.
    return !panEinstellung->isHidden();
}

int EightTimersWindow::ActivePage() const
{
    // Turns the tab index, counted from 0, into a timer number. With no current tab the index is
    // -1, which gives 0 and is raised to 1, so Slot always gets a valid number.
    return qBound(1, pcntEinstellung->currentIndex() + 1, EightTimerCount);
}

void EightTimersWindow::ShowTimerSettings(int n)
{
    // A number outside the range is ignored and the panel stays as it is.
    if (n < 1 || n > EightTimerCount)
        return;
    btnEinstellungenClick();
    pcntEinstellung->setCurrentIndex(n - 1);
    // setCurrentIndex emits no signal when the tab is already current, so the buttons are
    // refreshed directly.
    pcntEinstellungChange();
}

void EightTimersWindow::btnEinstellungenClick()
{
    panUebersicht->hide();
    panEinstellung->show();
    pcntEinstellungChange();
}

void EightTimersWindow::btnUebersichtClick()
{
    panEinstellung->hide();
    panUebersicht->show();
}

void EightTimersWindow::pcntEinstellungChange()
{
    // Besides a change of tab, this runs after a timer starts, stops or is reset, because the
    // shared button may belong to that very timer.
    const bool running = Slot(ActivePage()).Running;
    setTag(btnStartStop, running ? 5002 : 5001);
    btnStartStop->setText(text(running ? 5002 : 5001));
    btnReset->setEnabled(!running);
}

void EightTimersWindow::btnTestSoundClick(int n)
{
    playTimerSound(n, true);
}

void EightTimersWindow::playTimerSound(int n, bool test)
{
    const Controls &c = C(n);
    const auto sound =
        TimerSoundFor(Slot(n).Mode, c.fnmSound->text(), c.cbxSound->isChecked(), test, PresentationMode);
    // Sound supplies the output at the moment of playing. Without a supplier, an output or a
    // chosen sound, the timer stays silent.
    SoundOutput *out = Sound ? Sound() : nullptr;
    if (!sound || !out)
        return;
    // An empty file name selects the built-in sound resource; otherwise the user's file is played.
    // Both carry the priority chosen by TimerSoundFor.
    if (sound->file.isEmpty())
        out->PlaySoundResource(sound->resource, sound->priority);
    else
        out->PlaySoundFile(sound->file, sound->priority);
}

void EightTimersWindow::raiseTimerReminder(int n)
{
    const Controls &c = C(n);
    // The reminder needs both the user's tick on this timer and a handler to receive it.
    if (!c.cbxMeldung->isChecked() || !AddReminder)
        return;
    AddReminder(TimerReminderFor(n, c.edtName->text(), c.edtMeldung->text(), now()));
}

bool EightTimersWindow::eventFilter(QObject *watched, QEvent *e)
{
    // The lamps are plain frames without a click signal, so a release of the left button on one
    // opens the settings of its timer. The event is consumed.
    if (e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) {
        for (int n = 1; n <= EightTimerCount; ++n) {
            if (watched == C(n).panLedTimer || watched == C(n).panTimer) {
                ShowTimerSettings(n);
                return true;
            }
        }
    }
    // A double click on the type label is answered with a beep and changes nothing.
    if (e->type() == QEvent::MouseButtonDblClick) {
        for (int n = 1; n <= EightTimerCount; ++n) {
            if (watched == C(n).panTypTimer) {
                QApplication::beep();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, e);
}

void EightTimersWindow::closeEvent(QCloseEvent *e)
{
    // Saved on every close, also when the window just hides, so the set-up is kept even if the
    // program ends later without showing it again.
    SaveFormStorageToIni(m_storage, QString());
    // While a timer is in use the window only hides: the clock's ticks keep it running.
    setAttribute(Qt::WA_DeleteOnClose, Terminating || !m_anyInUse);
    QWidget::closeEvent(e);
}

void EightTimersWindow::CloseWindow()
{
    // A visible window takes the normal way through closeEvent, which saves and decides about
    // deletion itself.
    if (isVisible()) {
        close();
        return;
    }
    // A hidden window is sent no close event: the same decision here.
    SaveFormStorageToIni(m_storage, QString());
    // deleteLater waits for the event loop, so the window is not destroyed under a call still
    // running in it.
    if (Terminating || !m_anyInUse)
        deleteLater();
}

EightTimersWindow *OpenEightTimers(const TCommandEvent &commands)
{
    // A window hidden while its timers run is returned as it is, so opening it again does not
    // disturb them. Showing it is left to the caller.
    if (!eightTimersWindow)
        eightTimersWindow = new EightTimersWindow;
    // Unlike the window, the handler is renewed on every call, so the latest one applies.
    eightTimersWindow->OnSendCommand = commands;
    return eightTimersWindow;
}
