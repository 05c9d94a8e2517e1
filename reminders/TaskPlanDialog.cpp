/*
 * Builds the task editor and keeps its controls, the preview and TaskPlanValues in step. The
 * constructor creates and connects the controls with defaults; a Prepare method then sets the
 * heading and, for a copy or a change, loads a row through LoadTask and setValues. A changed rule
 * control runs a handler that adjusts dependent controls and ends in WertChange, where Values
 * reads the controls back and the seven preview labels are rewritten. m_loading holds the preview
 * back while setValues fills the controls. Stage goes from built (1) to shown once (2). After OK
 * the caller reads Values from the dialog.
 */
#include "reminders/TaskPlanDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "activities/ActivityNames.h"
#include "foundation/Calendar.h"
#include "foundation/CommonTools.h"
#include "foundation/Durations.h"
#include "foundation/LeastSize.h"
#include "foundation/NamedWidget.h"
#include "foundation/ProgramStart.h"
#include "foundation/ProgramState.h"
#include "foundation/ScreenFit.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "foundation/WholeScrollArea.h"
#include "foundation/WindowFrame.h"
#include "platform/Desktop.h"
#include "platform/SoundOutput.h"
#include "reminders/ReminderModule.h"
#include "settings/MaskEdit.h"
#include "tools/SwitcherEntry.h"

namespace
{
// Creates a widget with its object name and, if given, the tag of its text. Tag 0 means no tag;
// such a widget gets its text elsewhere or has none. ReloadTexts looks some labels up by object
// name, so a name is more than decoration.
template <class W> W *named(QWidget *parent, const char *name, int tag = 0)
{
    auto *w = new W(parent);
    w->setObjectName(QLatin1String(name));
    if (tag)
        setTag(w, tag);
    return w;
}

// Creates a time field that starts at "00:00", so Values can read a whole time from it even when
// nobody has typed one.
TMaskEdit *timeEdit(QWidget *parent, const char *name)
{
    auto *e = named<TMaskEdit>(parent, name);
    e->setEditMask(QStringLiteral("!90:00;1;_"));
    e->setMaskText(QStringLiteral("00:00"));
    SetWidthForText(e, QStringLiteral("000:000"), 12);
    SetWidthForText(e, QStringLiteral("00:00"), 12, TextWidth::Minimum);
    return e;
}

// Replaces the texts of a box and keeps the chosen position. Clearing sets the index to -1, so it
// is remembered and put back, and the signals are blocked meanwhile so that no handler sees an
// empty box. The position is the stored value, so index 3 must mean the same before and after.
void setItems(QComboBox *box, const QList<int> &ids)
{
    const int index = box->currentIndex();
    const QSignalBlocker block(box);
    box->clear();
    for (int id : ids)
        box->addItem(text(id));
    box->setCurrentIndex(index);
}

// Gives fourteen entries: 3360 at index 0, the run 171 to 182 at 1 to 12 and 3361 at 13. The count
// matches the placeholders made in the constructor, and cbbMonatChange relies on 13 being the
// last.
QList<int> monthItems()
{
    QList<int> ids{3360};
    for (int id = 171; id <= 182; ++id)
        ids << id;
    return ids << 3361;
}

// Gives ten entries, index 0 and then nine more, as many as the placeholders that weekdayRule
// adds.
QList<int> weekdayItems()
{
    QList<int> ids{3360};
    for (int id = 3351; id <= 3359; ++id)
        ids << id;
    return ids;
}

QDate qDate(TDateTime d)
{
    return ToQDate(d);
}

// The box's text as a count; the spin box's value when it does not read.
int countOf(const QSpinBox *box)
{
    // cleanText is what stands in the box at the moment; an emptied box does not read as a number,
    // and then the box's last value stands in.
    bool ok = false;
    const int v = box->cleanText().toInt(&ok);
    return ok ? v : box->value();
}
} // namespace

// The order matters here: controls first, then groups and layouts, then the connections, and last
// the dates and texts with the handlers run by hand, so that enabled states, captions and preview
// fit the defaults before a row is loaded.
TaskPlanDialog::TaskPlanDialog(TDateTime today, const QStringList &activities, QWidget *parent)
    : QDialog(parent), m_today(DateOf(today))
{
    setObjectName(QStringLiteral("frmAufgabenPlan"));
    // A caller that wants to read Values() after the dialog has closed must switch this off and
    // delete the dialog itself, as TTaskListPage does.
    setAttribute(Qt::WA_DeleteOnClose);
    new TWindowFrame(this, QStringLiteral("AufgabenPlan"), QSize(670, 450));
    new TSwitcherEntry(this);
    setTag(this, 5170);
    setModal(true);

    panArt = named<QLabel>(this, "panArt");
    QFont heading = panArt->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.2);
    panArt->setFont(heading);

    // What the task is.
    edtAufgabe = named<QLineEdit>(this, "edtAufgabe");
    cbxAktivitaet = named<QCheckBox>(this, "cbxAktivitaet", 5174);
    cbbAktivitaet = named<QComboBox>(this, "cbbAktivitaet");
    cbbAktivitaet->addItems(activities);
    // The second activity is preselected where there are at least two, a single one otherwise, and
    // -1 stands for an empty list; with -1 and the activity box ticked, OK stays disabled.
    cbbAktivitaet->setCurrentIndex(activities.size() >= 2 ? 1 : activities.isEmpty() ? -1 : 0);
    edtDauer = timeEdit(this, "edtDauer");
    lblDauer = TaggedLabel(this, 5221, edtDauer);
    rgpPrio = named<QGroupBox>(this, "rgpPrio", 5176);
    auto *prio = new QHBoxLayout(rgpPrio);
    for (int i = 0; i < 3; ++i) {
        rbtnPrio[i] = new QRadioButton(rgpPrio);
        rbtnPrio[i]->setObjectName(QStringLiteral("rbtnPrio%1").arg(i + 1));
        prio->addWidget(rbtnPrio[i]);
    }
    rbtnPrio[1]->setChecked(true);
    edtKommentar = named<QLineEdit>(this, "edtKommentar");
    cbxAktiv = named<QCheckBox>(this, "cbxAktiv", 5175);
    cbxAktiv->setChecked(true);
    fnmExecute = named<QLineEdit>(this, "fnmExecute");
    auto *browse = named<QToolButton>(this, "btnExecuteBrowse");
    browse->setText(QStringLiteral("..."));
    edtParameter = named<QLineEdit>(this, "edtParameter");
    btnTest = named<QPushButton>(this, "btnTest", 1105);
    edtInVoraus = timeEdit(this, "edtInVoraus");
    calLetzesMal = named<QDateEdit>(this, "calLetzesMal");
    calLetzesMal->setCalendarPopup(true);
    calLetzesMal->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    edtLastTime = timeEdit(this, "edtLastTime");
    lblLetztesMal = TaggedLabel(this, 5184, calLetzesMal);
    lblLetztesMal->setObjectName(QStringLiteral("lblLetztesMal"));
    lblNext = named<QLabel>(this, "lblNext");
    lblNext->hide();
    cbxMehrfach = named<QCheckBox>(this, "cbxMehrfach", 5210);
    cbxMehrfach->setChecked(true);

    // The rules of a recurring task.
    auto *grpInterval = new QGroupBox(this);
    grpInterval->setObjectName(QStringLiteral("grpInterval"));
    rbtnAusfuehrung = named<QRadioButton>(grpInterval, "rbtnAusfuehrung", 5217);
    rbtnPlanwert = named<QRadioButton>(grpInterval, "rbtnPlanwert", 5216);
    rbtnAusfuehrung->setChecked(true);
    edtWert = named<QSpinBox>(grpInterval, "edtWert");
    edtWert->setRange(0, 999);
    edtWert->setValue(1);
    cbbZeitraum = named<QComboBox>(grpInterval, "cbbZeitraum");
    // The six entries are placeholders that give the box its positions before ReloadTexts puts in
    // the texts. The position is the step unit itself, which is why StepWeeks can be set as an
    // index.
    for (int id = 5186; id <= 5191; ++id)
        cbbZeitraum->addItem(QString());
    cbbZeitraum->setCurrentIndex(StepWeeks);
    edtZeit = timeEdit(grpInterval, "edtZeit");
    cbxUhrzeit = named<QCheckBox>(grpInterval, "cbxUhrzeit", 5183);
    cbbMonat = named<QComboBox>(grpInterval, "cbbMonat");
    // Fourteen placeholders, as many as monthItems returns; setItems can then keep the index when
    // it fills in the texts.
    for (int i = 0; i < 14; ++i)
        cbbMonat->addItem(QString());
    cbbMonat->setCurrentIndex(0);
    rbtnMonatJahrHalten = named<QRadioButton>(grpInterval, "rbtnMonatJahrHalten", 5193);
    rbtnMonatFrueh = named<QRadioButton>(grpInterval, "rbtnMonatFrueh", 5194);
    rbtnMonatSpaet = named<QRadioButton>(grpInterval, "rbtnMonatSpaet", 5195);
    rbtnMonatSpaet->setChecked(true);
    edtTag = named<QSpinBox>(grpInterval, "edtTag");
    edtTag->setRange(0, 31);
    rbtnTagMonatHalten = named<QRadioButton>(grpInterval, "rbtnTagMonatHalten", 5197);
    rbtnTagFrueh = named<QRadioButton>(grpInterval, "rbtnTagFrueh", 5198);
    rbtnTagSpaet = named<QRadioButton>(grpInterval, "rbtnTagSpaet", 5199);
    rbtnTagSpaet->setChecked(true);
    // Builds the four controls of a weekday rule in the given panel and hands them back through
    // the reference parameters. It is used for both weekday rules, which differ only in their
    // names and panels. The layout is left to the caller.
    const auto weekdayRule = [&](QWidget *parent, const char *count, const char *kind, const char *early,
                                 const char *late, QSpinBox *&c, QComboBox *&k, QRadioButton *&e,
                                 QRadioButton *&l) {
        c = named<QSpinBox>(parent, count);
        c->setRange(0, 31);
        k = named<QComboBox>(parent, kind);
        for (int i = 0; i < 10; ++i)
            k->addItem(QString());
        k->setCurrentIndex(0);
        e = named<QRadioButton>(parent, early, 5194);
        l = named<QRadioButton>(parent, late, 5195);
        l->setChecked(true);
    };
    panWochentag1 = new QWidget(grpInterval);
    panWochentag1->setObjectName(QStringLiteral("panWochentag1"));
    // Lets the panel paint its own background; without it the colours that
    // cbxWochentagErhaltenClick sets on this panel, the absence group and the direction panel
    // would not show behind their controls.
    panWochentag1->setAutoFillBackground(true);
    weekdayRule(panWochentag1, "edtWochentag1", "cbbWochentag1", "rbtnWochentagFrueh1", "rbtnWochentagSpaet1",
                edtWochentag1, cbbWochentag1, rbtnWochentagFrueh1, rbtnWochentagSpaet1);
    auto *w1 = new QHBoxLayout(panWochentag1);
    w1->setContentsMargins(0, 0, 0, 0);
    auto *lblW1 = TaggedLabel(panWochentag1, 5200, edtWochentag1);
    lblW1->setObjectName(QStringLiteral("lblWochentag1"));
    for (QWidget *w : std::initializer_list<QWidget *>{lblW1, edtWochentag1, cbbWochentag1,
                                                       rbtnWochentagFrueh1, rbtnWochentagSpaet1})
        w1->addWidget(w);
    w1->addStretch();

    auto *absence = named<QGroupBox>(grpInterval, "grpAbwesenheit", 5205);
    absence->setAutoFillBackground(true);
    grpAbwesenheit = absence;
    rbtnNichtAbwesend = named<QRadioButton>(absence, "rbtnNichtAbwesend", 5203);
    rbtnNurAbwesend = named<QRadioButton>(absence, "rbtnNurAbwesend", 5204);
    rbtnNichtAbwesend->setChecked(true);
    cbxFeiertage = named<QCheckBox>(absence, "cbxFeiertage", 3751);
    cbxUrlaub = named<QCheckBox>(absence, "cbxUrlaub", 3752);
    cbxFreierTag = named<QCheckBox>(absence, "cbxFreierTag", 3753);
    cbxReise = named<QCheckBox>(absence, "cbxReise", 3754);
    cbxHeimarbeit = named<QCheckBox>(absence, "cbxHeimarbeit", 3755);
    cbxSonst = named<QCheckBox>(absence, "cbxSonst", 3756);
    cbxSchulung = named<QCheckBox>(absence, "cbxSchulung", 3757);
    cbxKrank = named<QCheckBox>(absence, "cbxKrank", 3758);
    auto *ab = new QGridLayout(absence);
    ab->addWidget(rbtnNichtAbwesend, 0, 0);
    ab->addWidget(rbtnNurAbwesend, 0, 1);
    // The order sets the place in the grid below, four to a row under the two radio buttons: index
    // 5, cbxSonst, lands in row 2, column 1.
    QCheckBox *kinds[] = {cbxFeiertage,  cbxUrlaub, cbxFreierTag, cbxReise,
                          cbxHeimarbeit, cbxSonst,  cbxSchulung,  cbxKrank};
    for (int i = 0; i < 8; ++i)
        ab->addWidget(kinds[i], 1 + i / 4, i % 4);
    cbxWochentagErhalten = named<QCheckBox>(grpInterval, "cbxWochentagErhalten", 5212);
    // The two direction buttons have this panel to themselves, so they exclude each other as
    // siblings and need no button group. The pairs in the weekday panels and in the absence group
    // work the same way.
    panRichtung = new QWidget(grpInterval);
    panRichtung->setObjectName(QStringLiteral("panRichtung"));
    panRichtung->setAutoFillBackground(true);
    rbtnAbwesenheitFrueh = named<QRadioButton>(panRichtung, "rbtnAbwesenheitFrueh", 5207);
    rbtnAbwesenheitSpaet = named<QRadioButton>(panRichtung, "rbtnAbwesenheitSpaet", 5208);
    rbtnAbwesenheitSpaet->setChecked(true);
    auto *dir = new QHBoxLayout(panRichtung);
    dir->setContentsMargins(0, 0, 0, 0);
    auto *lblRichtung = TaggedLabel(panRichtung, 5206);
    lblRichtung->setObjectName(QStringLiteral("lblRichtung"));
    dir->addWidget(lblRichtung);
    dir->addWidget(rbtnAbwesenheitFrueh);
    dir->addWidget(rbtnAbwesenheitSpaet);
    dir->addStretch();
    auto *panWochentag2 = new QWidget(grpInterval);
    weekdayRule(panWochentag2, "edtWochentag2", "cbbWochentag2", "rbtnWochentagFrueh2", "rbtnWochentagSpaet2",
                edtWochentag2, cbbWochentag2, rbtnWochentagFrueh2, rbtnWochentagSpaet2);
    auto *w2 = new QHBoxLayout(panWochentag2);
    w2->setContentsMargins(0, 0, 0, 0);
    auto *lblW2 = TaggedLabel(panWochentag2, 5213, edtWochentag2);
    lblW2->setObjectName(QStringLiteral("lblWochentag2"));
    for (QWidget *w : std::initializer_list<QWidget *>{lblW2, edtWochentag2, cbbWochentag2,
                                                       rbtnWochentagFrueh2, rbtnWochentagSpaet2})
        w2->addWidget(w);
    w2->addStretch();

    // Radio buttons that share a parent but not a meaning get groups of their own.
    const auto group = [this](std::initializer_list<QRadioButton *> buttons) {
        // The groups are children of the dialog and go with it. A button in a group is exclusive
        // only within that group, no longer among the other buttons of the same parent.
        auto *g = new QButtonGroup(this);
        for (QRadioButton *b : buttons)
            g->addButton(b);
    };
    group({rbtnAusfuehrung, rbtnPlanwert});
    group({rbtnMonatJahrHalten, rbtnMonatFrueh, rbtnMonatSpaet});
    group({rbtnTagMonatHalten, rbtnTagFrueh, rbtnTagSpaet});
    // Before they had their groups, checking one unchecked the others.
    rbtnAusfuehrung->setChecked(true);
    rbtnMonatSpaet->setChecked(true);
    rbtnTagSpaet->setChecked(true);

    auto *gi = new QGridLayout(grpInterval);
    auto *basis = new QHBoxLayout;
    basis->addWidget(rbtnAusfuehrung);
    basis->addWidget(rbtnPlanwert);
    basis->addStretch();
    gi->addLayout(basis, 0, 0, 1, 2);
    auto *step = new QHBoxLayout;
    step->addWidget(TaggedLabel(grpInterval, 5182, edtWert));
    step->addWidget(edtWert);
    step->addWidget(cbbZeitraum);
    step->addWidget(TaggedLabel(grpInterval, 5219, edtZeit));
    step->addWidget(edtZeit);
    step->addWidget(cbxUhrzeit);
    step->addStretch();
    gi->addLayout(step, 1, 0, 1, 2);
    auto *month = new QHBoxLayout;
    month->addWidget(cbbMonat);
    month->addWidget(rbtnMonatJahrHalten);
    month->addWidget(rbtnMonatFrueh);
    month->addWidget(rbtnMonatSpaet);
    month->addStretch();
    gi->addLayout(month, 2, 0, 1, 2);
    auto *day = new QHBoxLayout;
    day->addWidget(TaggedLabel(grpInterval, 5196, edtTag));
    day->addWidget(edtTag);
    day->addWidget(rbtnTagMonatHalten);
    day->addWidget(rbtnTagFrueh);
    day->addWidget(rbtnTagSpaet);
    day->addStretch();
    gi->addLayout(day, 3, 0, 1, 2);
    gi->addWidget(panWochentag1, 4, 0, 1, 2);
    gi->addWidget(absence, 5, 0, 1, 2);
    auto *keep = new QHBoxLayout;
    keep->addWidget(cbxWochentagErhalten);
    keep->addWidget(panRichtung);
    keep->addStretch();
    gi->addLayout(keep, 6, 0, 1, 2);
    gi->addWidget(panWochentag2, 7, 0, 1, 2);

    // The preview.
    auto *preview = new QVBoxLayout;
    for (int i = 0; i < 7; ++i) {
        edtSchritt[i] = new QLabel(this);
        edtSchritt[i]->setObjectName(QStringLiteral("edtSchritt%1").arg(i + 1));
        edtSchritt[i]->setFrameShape(QFrame::StyledPanel);
        // The sample has the form of a full preview text, weekday, date and time, so the column
        // does not change its width when a step gains or loses its time.
        edtSchritt[i]->setMinimumWidth(
            fontMetrics().horizontalAdvance(QStringLiteral("Mo. 30.09.2026 00:00:00")) + 12);
        preview->addWidget(edtSchritt[i]);
    }
    preview->addStretch();

    // How the series ends.
    auto *grpEnde = new QWidget(this);
    grpEnde->setObjectName(QStringLiteral("grpEnde"));
    rbtnKeinEnde = named<QRadioButton>(grpEnde, "rbtnKeinEnde", 5223);
    rbtnEndeAnzahl = named<QRadioButton>(grpEnde, "rbtnEndeAnzahl", 5224);
    rbtnEndeDatum = named<QRadioButton>(grpEnde, "rbtnEndeDatum", 5226);
    rbtnKeinEnde->setChecked(true);
    edtEndeAnzahl = named<QSpinBox>(grpEnde, "edtEndeAnzahl");
    edtEndeAnzahl->setRange(1, 999);
    edtEndeAnzahl->setSingleStep(5);
    edtEndeAnzahl->setValue(10);
    calEndeDatum = named<QDateEdit>(grpEnde, "calEndeDatum");
    calEndeDatum->setCalendarPopup(true);
    calEndeDatum->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    auto *end = new QHBoxLayout(grpEnde);
    end->setContentsMargins(0, 0, 0, 0);
    end->addWidget(rbtnKeinEnde);
    end->addSpacing(12);
    end->addWidget(rbtnEndeAnzahl);
    end->addWidget(edtEndeAnzahl);
    end->addWidget(TaggedLabel(grpEnde, 5225));
    end->addSpacing(12);
    end->addWidget(rbtnEndeDatum);
    end->addWidget(calEndeDatum);
    end->addStretch();

    btnOK = named<QPushButton>(this, "btnOK", 1101);
    btnOK->setDefault(true);
    // Stays off until updateOk finds a task text or a chosen activity.
    btnOK->setEnabled(false);
    btnAbbrechen = named<QPushButton>(this, "btnAbbrechen", 1102);

    // The whole dialog.
    auto *top = new QGridLayout;
    top->addWidget(cbxAktivitaet, 0, 0);
    // The text field and the activity box below share one cell of the grid; cbxAktivitaetClick
    // shows one of them and hides the other.
    top->addWidget(edtAufgabe, 0, 1, 1, 3);
    top->addWidget(cbbAktivitaet, 0, 1, 1, 3);
    top->addWidget(lblDauer, 0, 4);
    top->addWidget(edtDauer, 0, 5);
    top->addWidget(TaggedLabel(this, 5180, edtKommentar), 1, 0);
    top->addWidget(edtKommentar, 1, 1, 1, 3);
    top->addWidget(cbxAktiv, 1, 4, 1, 2);
    top->addWidget(TaggedLabel(this, 5214, fnmExecute), 2, 0);
    auto *exe = new QHBoxLayout;
    exe->addWidget(fnmExecute, 1);
    exe->addWidget(browse);
    top->addLayout(exe, 2, 1, 1, 3);
    top->addWidget(btnTest, 2, 4, 1, 2);
    top->addWidget(TaggedLabel(this, 5227, edtParameter), 3, 0);
    top->addWidget(edtParameter, 3, 1, 1, 3);
    top->addWidget(lblLetztesMal, 4, 0);
    auto *when = new QHBoxLayout;
    when->addWidget(calLetzesMal);
    when->addWidget(edtLastTime);
    when->addSpacing(12);
    when->addWidget(TaggedLabel(this, 8254, edtInVoraus));
    when->addWidget(edtInVoraus);
    when->addStretch();
    top->addLayout(when, 4, 1, 1, 3);
    top->addWidget(cbxMehrfach, 4, 4, 1, 2);
    top->setColumnStretch(2, 1);
    auto *head = new QHBoxLayout;
    head->addWidget(panArt, 1);
    head->addWidget(rgpPrio);
    auto *middle = new QHBoxLayout;
    middle->addWidget(grpInterval, 1);
    middle->addLayout(preview);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnAbbrechen);
    // Everything but the buttons scrolls where the screen is too low for it (800 x 600):
    // squeezed, the rules lost their rows and the absence group was drawn as an empty strip.
    auto *body = new QWidget;
    auto *content = new QVBoxLayout(body);
    content->setContentsMargins(0, 0, 0, 0);
    content->addLayout(head);
    content->addLayout(top);
    content->addLayout(middle, 1);
    content->addWidget(grpEnde);
    auto *scroll = new WholeScrollArea(this);
    scroll->setWidget(body);
    auto *main = new QVBoxLayout(this);
    main->addWidget(scroll, 1);
    main->addLayout(buttons);
    // These parts apply to a recurring task only and are switched together by cbxMehrfachClick.
    // Disabling a parent also disables the controls in it.
    m_intervalControls = {grpInterval, grpEnde};
    for (QWidget *w : std::initializer_list<QWidget *>{rbtnAusfuehrung, rbtnPlanwert})
        m_intervalControls << w;

    // Handlers.
    connect(edtAufgabe, &QLineEdit::textChanged, this, [this] { updateOk(); });
    connect(cbbAktivitaet, &QComboBox::currentIndexChanged, this, [this] { updateOk(); });
    // This box and cbxMehrfach are connected by clicked, which setChecked does not send. setValues
    // therefore has to call both handlers itself after loading.
    connect(cbxAktivitaet, &QCheckBox::clicked, this, &TaskPlanDialog::cbxAktivitaetClick);
    connect(cbxMehrfach, &QCheckBox::clicked, this, &TaskPlanDialog::cbxMehrfachClick);
    // The two buttons exclude each other, so one of them toggles whenever the choice changes, and
    // a single connection is enough.
    connect(rbtnAusfuehrung, &QRadioButton::toggled, this, &TaskPlanDialog::BerechnungsgrundlageClick);
    connect(cbxUhrzeit, &QCheckBox::toggled, this, [this](bool on) {
        // The time field is free only when the execution time is not kept and the task recurs.
        edtZeit->setEnabled(!on && cbxMehrfach->isChecked());
        WertChange();
    });
    connect(cbbZeitraum, &QComboBox::currentIndexChanged, this, &TaskPlanDialog::cbbZeitraumChange);
    connect(cbbMonat, &QComboBox::currentIndexChanged, this, &TaskPlanDialog::cbbMonatChange);
    connect(cbbWochentag1, &QComboBox::currentIndexChanged, this,
            [this] { weekdayKindChange(cbbWochentag1, edtWochentag1); });
    connect(cbbWochentag2, &QComboBox::currentIndexChanged, this,
            [this] { weekdayKindChange(cbbWochentag2, edtWochentag2); });
    // Keeping the weekday needs a first weekday rule. When its count falls to 0 the box is
    // disabled and unticked as well, so that Values does not go on reporting it.
    connect(edtWochentag1, &QSpinBox::valueChanged, this, [this](int v) {
        cbxWochentagErhalten->setEnabled(v > 0 && cbxMehrfach->isChecked());
        if (v <= 0)
            cbxWochentagErhalten->setChecked(false);
        WertChange();
    });
    connect(cbxWochentagErhalten, &QCheckBox::toggled, this, &TaskPlanDialog::cbxWochentagErhaltenClick);
    // textEdited is sent for typing and not for a text set by the program, so the repair in
    // timeChanged does not call itself again.
    for (TMaskEdit *e : {edtZeit, edtInVoraus, edtDauer, edtLastTime})
        connect(e, &QLineEdit::textEdited, this, [this, e] { timeChanged(e); });
    connect(edtLastTime, &QLineEdit::editingFinished, this, &TaskPlanDialog::refreshNext);
    connect(calLetzesMal, &QDateEdit::dateChanged, this, [this] {
        refreshNext();
        WertChange();
    });
    // edtWochentag1 is not in this list because its own handler above already ends in WertChange.
    for (QSpinBox *s : {edtWert, edtTag, edtWochentag2})
        connect(s, &QSpinBox::valueChanged, this, &TaskPlanDialog::WertChange);
    // One button of each choice is left out: switching to or from it always toggles one of the
    // connected ones. The end of the series is not connected at all, since the preview is worked
    // out from the rule, the date and the time alone.
    for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{
             rbtnMonatJahrHalten, rbtnMonatFrueh, rbtnTagMonatHalten, rbtnTagFrueh, rbtnWochentagFrueh1,
             rbtnWochentagFrueh2, rbtnNurAbwesend, cbxFeiertage, cbxUrlaub, cbxFreierTag, cbxReise,
             cbxHeimarbeit, cbxSonst, cbxSchulung, cbxKrank, rbtnAbwesenheitFrueh})
        connect(b, &QAbstractButton::toggled, this, &TaskPlanDialog::WertChange);
    connect(browse, &QToolButton::clicked, this, [this] {
        // The file dialog starts in the folder of the present program. A cancelled choice returns
        // an empty name, and the field then keeps its text.
        const QString file =
            QFileDialog::getOpenFileName(this, text(5218), QFileInfo(fnmExecute->text()).path());
        if (!file.isEmpty())
            fnmExecute->setText(file);
    });
    connect(btnTest, &QPushButton::clicked, this, &TaskPlanDialog::btnTestClick);
    connect(btnOK, &QPushButton::clicked, this, &TaskPlanDialog::btnOKClick);
    connect(btnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);

    calLetzesMal->setDate(qDate(m_today));
    // The same end date, a month after today, that NewTaskPlan proposes, so a new task and a
    // loaded one without an end date show the same day.
    calEndeDatum->setDate(qDate(AddMonths(1, m_today)));
    TranslateForm(this);
    ReloadTexts();
    // The handlers are run once by hand: nothing has been clicked yet, but the shared cell, OK and
    // the preview must already fit the defaults.
    cbxAktivitaetClick();
    refreshNext();
    WertChange();
    // From now on timeChanged repairs typed times. The rule that lifts a weekday count from 0 to 1
    // waits for stage 2.
    Stage = 1;
}

TaskPlanDialog::~TaskPlanDialog() = default;

void TaskPlanDialog::ApplyFont(const QFont &f)
{
    // Setting a font makes the controls inside work out their sizes anew, so an unchanged font is
    // skipped.
    if (f != font())
        setFont(f);
}

// Fills in the texts that depend on the language and are not set through a single tag: the
// priorities 5177 to 5179, the entries of the boxes and the tool tips. It can run again at a later
// time, because setItems keeps the chosen positions.
void TaskPlanDialog::ReloadTexts()
{
    for (int i = 0; i < 3; ++i)
        rbtnPrio[i]->setText(text(5177 + i));
    setItems(cbbZeitraum, {5186, 5187, 5188, 5189, 5190, 5191});
    setItems(cbbMonat, monthItems());
    setItems(cbbWochentag1, weekdayItems());
    setItems(cbbWochentag2, weekdayItems());
    TranslateItems(cbbAktivitaet, {txtBreak, txtAway, txtProgramRun});
    for (const char *name : {"lblWochentag1", "lblWochentag2"})
        if (auto *l = findChild<QLabel *>(QLatin1String(name)))
            l->setToolTip(text(5211));
    // The caption over the date depends on two other controls and its width on the language, so
    // both are worked out again here.
    BerechnungsgrundlageClick();
}

// Sets the heading only; the fields keep the defaults from the constructor. The text is set beside
// the tag because the form was already translated when the dialog was built.
void TaskPlanDialog::PrepareNew()
{
    setTag(panArt, 5171);
    panArt->setText(text(5171));
}

void TaskPlanDialog::PrepareCopy(const TaskRowTexts &row)
{
    setTag(panArt, 5172);
    panArt->setText(text(5172));
    TaskRowTexts copy = row;
    // A copy starts with its reminder on, even when the source is a completed task whose tick
    // CompleteTaskRows has taken away.
    copy.remind = true;
    LoadTask(copy);
}

void TaskPlanDialog::PrepareEdit(const TaskRowTexts &row)
{
    setTag(panArt, 5173);
    panArt->setText(text(5173));
    LoadTask(row);
}

// Turns the row's texts into values first, so unreadable texts have already become defaults, with
// today taken from m_today, before a control is touched.
void TaskPlanDialog::LoadTask(const TaskRowTexts &row)
{
    setValues(LoadTaskPlan(row, m_today));
}

// Puts the values into the controls. The order within a rule matters: the choice that sets a limit
// comes before the number it limits. The states that depend on several controls are brought up to
// date at the end, when everything is in place.
void TaskPlanDialog::setValues(const TaskPlanValues &v)
{
    m_loading = true;
    cbxAktivitaet->setChecked(v.isActivity);
    edtDauer->setMaskText(v.duration);
    if (v.isActivity) {
        const int at = cbbAktivitaet->findText(v.name, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (at >= 0)
            cbbAktivitaet->setCurrentIndex(at);
    } else {
        edtAufgabe->setText(v.name);
    }
    edtKommentar->setText(v.comment);
    fnmExecute->setText(v.program);
    edtParameter->setText(v.parameter);
    cbxAktiv->setChecked(v.remind);
    edtInVoraus->setMaskText(v.inAdvance);
    // Limits the priority to 1 to 3, since it is used as an index into the three buttons: priority
    // 3 checks rbtnPrio[2].
    rbtnPrio[qBound(1, v.priority, 3) - 1]->setChecked(true);
    calLetzesMal->setDate(qDate(v.date));
    edtLastTime->setMaskText(v.time);
    cbxMehrfach->setChecked(v.recurring);

    const TaskInterval &r = v.rule;
    (r.planBasis ? rbtnPlanwert : rbtnAusfuehrung)->setChecked(true);
    cbbZeitraum->setCurrentIndex(r.stepUnit);
    // Called by hand because an unchanged index sends no signal, for example when the unit is
    // weeks as in a new dialog. The limit must be in place before the count is set, or a count
    // could be cut to the limit of the former unit.
    cbbZeitraumChange();
    edtWert->setValue(r.stepCount);
    edtZeit->setMaskText(r.timeOfDay);
    cbxUhrzeit->setChecked(r.keepTime);
    cbbMonat->setCurrentIndex(r.month);
    (r.monthWithinYear ? rbtnMonatJahrHalten
     : r.monthEarlier  ? rbtnMonatFrueh
                       : rbtnMonatSpaet)
        ->setChecked(true);
    // Comes after the radio buttons, because with month entry 13 it moves the choice from
    // rbtnMonatJahrHalten to rbtnMonatSpaet.
    cbbMonatChange();
    edtTag->setValue(r.day);
    (r.dayWithinMonth ? rbtnTagMonatHalten : r.dayEarlier ? rbtnTagFrueh : rbtnTagSpaet)->setChecked(true);
    cbbWochentag1->setCurrentIndex(r.weekday1Kind);
    // Sets the count's limit for this kind before the count itself. While loading, a count of 0 is
    // left alone, so a rule without a first weekday stays without one.
    weekdayKindChange(cbbWochentag1, edtWochentag1);
    edtWochentag1->setValue(r.weekday1Count);
    (r.weekday1Earlier ? rbtnWochentagFrueh1 : rbtnWochentagSpaet1)->setChecked(true);
    (r.onlyOnAbsence ? rbtnNurAbwesend : rbtnNichtAbwesend)->setChecked(true);
    cbxFeiertage->setChecked(r.holidays);
    cbxUrlaub->setChecked(r.vacation);
    cbxFreierTag->setChecked(r.dayOff);
    cbxReise->setChecked(r.trip);
    cbxHeimarbeit->setChecked(r.homeWork);
    cbxSonst->setChecked(r.other);
    cbxSchulung->setChecked(r.training);
    cbxKrank->setChecked(r.sick);
    cbxWochentagErhalten->setEnabled(r.weekday1Count > 0);
    // The box is ticked only together with a first weekday count above 0, the same condition that
    // the handler of edtWochentag1 keeps.
    cbxWochentagErhalten->setChecked(r.keepWeekday && r.weekday1Count > 0);
    (r.absenceEarlier ? rbtnAbwesenheitFrueh : rbtnAbwesenheitSpaet)->setChecked(true);
    cbbWochentag2->setCurrentIndex(r.weekday2Kind);
    weekdayKindChange(cbbWochentag2, edtWochentag2);
    edtWochentag2->setValue(r.weekday2Count);
    (r.weekday2Earlier ? rbtnWochentagFrueh2 : rbtnWochentagSpaet2)->setChecked(true);

    edtEndeAnzahl->setValue(v.endCount);
    calEndeDatum->setDate(qDate(v.endDate));
    (v.end.kind == TaskEnd::AfterCount ? rbtnEndeAnzahl
     : v.end.kind == TaskEnd::OnDate   ? rbtnEndeDatum
                                       : rbtnKeinEnde)
        ->setChecked(true);
    // Cleared before the handlers below, so that their calls of WertChange reach the preview, now
    // with the complete set of values.
    m_loading = false;
    cbxAktivitaetClick();
    cbxMehrfachClick();
    cbxWochentagErhaltenClick();
    refreshNext();
    WertChange();
}

// Reads the controls into a fresh set of values and changes nothing. The preview and the date text
// use it as well as the caller after OK, so what is previewed is what gets written. A field
// missing here would fall back to its default with each edit.
TaskPlanValues TaskPlanDialog::Values() const
{
    TaskPlanValues v;
    v.isActivity = cbxAktivitaet->isChecked();
    v.name = v.isActivity ? cbbAktivitaet->currentText() : edtAufgabe->text();
    v.duration = edtDauer->maskText();
    // The middle priority is the remaining case, so no button needs to be checked for a valid
    // result.
    v.priority = rbtnPrio[0]->isChecked() ? 1 : rbtnPrio[2]->isChecked() ? 3 : 2;
    v.comment = edtKommentar->text();
    v.remind = cbxAktiv->isChecked();
    v.program = fnmExecute->text();
    v.parameter = edtParameter->text();
    v.inAdvance = edtInVoraus->maskText();
    v.date = FromQDate(calLetzesMal->date());
    v.time = edtLastTime->maskText();
    v.recurring = cbxMehrfach->isChecked();
    TaskInterval &r = v.rule;
    r.planBasis = rbtnPlanwert->isChecked();
    r.stepCount = countOf(edtWert);
    // A box without a choice has index -1; qMax turns that into 0, the first entry, here and for
    // the month and weekday boxes.
    r.stepUnit = qMax(0, cbbZeitraum->currentIndex());
    r.timeOfDay = edtZeit->maskText();
    r.keepTime = cbxUhrzeit->isChecked();
    r.month = qMax(0, cbbMonat->currentIndex());
    r.monthWithinYear = rbtnMonatJahrHalten->isChecked();
    // Three buttons are stored in two flags: when neither monthWithinYear nor monthEarlier is set,
    // the later month is meant. The day rule is stored in the same way, and setValues tests the
    // flags in the matching order.
    r.monthEarlier = rbtnMonatFrueh->isChecked();
    r.day = countOf(edtTag);
    r.dayWithinMonth = rbtnTagMonatHalten->isChecked();
    r.dayEarlier = rbtnTagFrueh->isChecked();
    r.weekday1Count = countOf(edtWochentag1);
    r.weekday1Kind = qMax(0, cbbWochentag1->currentIndex());
    r.weekday1Earlier = rbtnWochentagFrueh1->isChecked();
    r.onlyOnAbsence = rbtnNurAbwesend->isChecked();
    r.holidays = cbxFeiertage->isChecked();
    r.vacation = cbxUrlaub->isChecked();
    r.dayOff = cbxFreierTag->isChecked();
    r.trip = cbxReise->isChecked();
    r.homeWork = cbxHeimarbeit->isChecked();
    r.other = cbxSonst->isChecked();
    r.training = cbxSchulung->isChecked();
    r.sick = cbxKrank->isChecked();
    r.keepWeekday = cbxWochentagErhalten->isChecked();
    r.absenceEarlier = rbtnAbwesenheitFrueh->isChecked();
    r.weekday2Count = countOf(edtWochentag2);
    r.weekday2Kind = qMax(0, cbbWochentag2->currentIndex());
    r.weekday2Earlier = rbtnWochentagFrueh2->isChecked();
    v.end.kind = rbtnEndeAnzahl->isChecked()  ? TaskEnd::AfterCount
                 : rbtnEndeDatum->isChecked() ? TaskEnd::OnDate
                                              : TaskEnd::Never;
    v.endCount = edtEndeAnzahl->value();
    v.endDate = FromQDate(calEndeDatum->date());
    return v;
}

void TaskPlanDialog::refreshNext()
{
    lblNext->setText(TaskPlanDateText(Values()));
}

void TaskPlanDialog::WertChange()
{
    // While setValues runs, each control it sets could call this, and the preview would be worked
    // out from a mixture of old and new values.
    if (m_loading)
        return;
    const auto steps = TaskPlanPreview(Values(), Absences);
    // The seven labels follow the order of the rule chain, starting with the basis, so each shows
    // the date after its step.
    for (int i = 0; i < 7; ++i)
        edtSchritt[i]->setText(TaskPlanPreviewText(steps[i]));
}

// An activity needs a chosen entry, a task of its own needs some text. Besides the two fields, the
// tick that switches between them has to call this, because it changes which condition applies.
void TaskPlanDialog::updateOk()
{
    btnOK->setEnabled(cbxAktivitaet->isChecked() ? cbbAktivitaet->currentIndex() >= 0
                                                 : !edtAufgabe->text().isEmpty());
}

void TaskPlanDialog::cbxAktivitaetClick()
{
    const bool activity = cbxAktivitaet->isChecked();
    cbbAktivitaet->setVisible(activity);
    edtDauer->setVisible(activity);
    lblDauer->setVisible(activity);
    edtAufgabe->setVisible(!activity);
    // The focus moves only when the dialog is already on screen, that is after a click, not while
    // the constructor or setValues calls this before showing.
    if (isVisible())
        (activity ? static_cast<QWidget *>(cbbAktivitaet) : edtAufgabe)->setFocus();
    updateOk();
}

// Switches the rules and the end of the series on or off with the task's kind. The values in them
// are not cleared, so ticking the box again brings the former rule back.
void TaskPlanDialog::cbxMehrfachClick()
{
    const bool on = cbxMehrfach->isChecked();
    for (QWidget *w : m_intervalControls)
        w->setEnabled(on);
    if (on) {
        // Enabling the group leaves those controls off that were disabled one by one, and their
        // handlers disable them whenever cbxMehrfach is unticked. So each is decided anew: the
        // time, the month choice, keeping the weekday and the direction.
        edtZeit->setEnabled(!cbxUhrzeit->isChecked());
        cbbMonatChange();
        cbxWochentagErhalten->setEnabled(edtWochentag1->value() > 0);
        cbxWochentagErhaltenClick();
    }
    BerechnungsgrundlageClick();
}

void TaskPlanDialog::BerechnungsgrundlageClick()
{
    // A one-time task gets caption 5209, whatever the radio buttons say; a recurring one gets 5220
    // for the planned value and 5184 for the execution.
    const int id = !cbxMehrfach->isChecked() ? 5209 : rbtnPlanwert->isChecked() ? 5220 : 5184;
    setTag(lblLetztesMal, id);
    // The label is as wide as its widest caption, so the fields beside it never move.
    int widest = 0;
    // Each caption is put into the label once to measure it in the present font and language; the
    // right one is set after the loop.
    for (int caption : {5184, 5209, 5220}) {
        lblLetztesMal->setText(text(caption));
        widest = qMax(widest, lblLetztesMal->sizeHint().width());
    }
    lblLetztesMal->setMinimumWidth(widest);
    lblLetztesMal->setText(text(id));
    WertChange();
}

void TaskPlanDialog::cbbZeitraumChange()
{
    // The largest count depends on the unit, so changing the unit can lower a count that was
    // entered before.
    const int limit = StepCountLimit(cbbZeitraum->currentIndex());
    edtWert->setMaximum(limit); // a larger value is cut to it
    WertChange();
}

void TaskPlanDialog::cbbMonatChange()
{
    // With entry 13 the choice rbtnMonatJahrHalten is not offered. If it was checked, the later
    // month takes its place before the button is disabled, so that a disabled button does not stay
    // the chosen one.
    const bool next = cbbMonat->currentIndex() == 13;
    if (next && rbtnMonatJahrHalten->isChecked())
        rbtnMonatSpaet->setChecked(true);
    rbtnMonatJahrHalten->setEnabled(!next && cbxMehrfach->isChecked());
    WertChange();
}

void TaskPlanDialog::weekdayKindChange(QComboBox *kind, QSpinBox *count)
{
    // When the user picks a kind in the shown dialog, a count of 0 would leave the rule without
    // effect, so it becomes 1. While loading, and before the first showing, 0 is a stored value
    // and is kept.
    if (Stage >= 2 && !m_loading && count->value() == 0)
        count->setValue(1);
    // The limit depends on the kind; a larger count is cut to it by the spin box.
    count->setMaximum(WeekdayCountLimit(qMax(0, kind->currentIndex())));
    WertChange();
}

void TaskPlanDialog::cbxWochentagErhaltenClick()
{
    const bool tied = cbxWochentagErhalten->isChecked();
    // While the weekday is kept, the direction cannot be chosen separately. It is also off for a
    // one-time task, where the panel's parent is disabled anyway, so that cbxMehrfachClick can
    // decide it again.
    panRichtung->setEnabled(!tied && cbxMehrfach->isChecked());
    // The three parts that act together show it in the tool-tip colours.
    for (QWidget *w : {panWochentag1, grpAbwesenheit, panRichtung}) {
        // Starts from the palette of the dialog's parent, or of the dialog when it has none, and
        // replaces the window colours only; the other colours stay as usual.
        QPalette p = parentWidget() ? parentWidget()->palette() : palette();
        if (tied) {
            p.setColor(QPalette::Window, palette().color(QPalette::ToolTipBase));
            p.setColor(QPalette::WindowText, palette().color(QPalette::ToolTipText));
            w->setPalette(p);
        } else {
            // An empty palette removes the panel's own colours, so it takes over those of its
            // parent again.
            w->setPalette(QPalette());
        }
    }
    WertChange();
}

// Repairs a time while it is being typed. An empty result of NormalizeTimeText leaves the input as
// it stands, and an equal one is not written again, which would disturb the caret for nothing.
void TaskPlanDialog::timeChanged(TMaskEdit *edit)
{
    if (Stage >= 1) {
        const int caret = edit->cursorPosition();
        const QString repaired = NormalizeTimeText(edit->maskText(), QStringLiteral("hh:nn"));
        if (!repaired.isEmpty() && repaired != edit->maskText()) {
            edit->setMaskText(repaired);
            // Setting the text moves the caret, so it is put back where the user was typing;
            // otherwise the next digit would land in the wrong place.
            edit->setCursorPosition(caret);
        }
    }
    if (edit == edtLastTime)
        refreshNext();
    WertChange();
}

void TaskPlanDialog::btnOKClick()
{
    // The quoted form is put into the field before the dialog closes, because the caller reads the
    // program from the field through Values.
    fnmExecute->setText(QuotedProgram(fnmExecute->text()));
    // The interval text is taken before accept, so it is ready for whoever reads IntervalString
    // once the dialog has returned.
    IntervalString = TaskIntervalToString(Values().rule);
    accept();
}

void TaskPlanDialog::btnTestClick()
{
    // Off while the start is under way, so that a second click cannot start the program twice; it
    // is switched on again at the end of each path.
    btnTest->setEnabled(false);
    // The field shows the quoted form, as it will be stored, while the start below needs the bare
    // path. So a path with a blank gets its quotes for display and loses them again for the call.
    const QString program = QuotedProgram(fnmExecute->text());
    fnmExecute->setText(program);
    const QString file = WithoutEnclosingQuotes(program);
    if (!file.isEmpty()) {
        // An existing .wav file is played instead of being started. A name ending in .wav without
        // such a file falls through to the program start.
        if (file.toLower().endsWith(QLatin1String(".wav")) && QFileInfo(file).isFile()) {
            // PlaySound and StartProgram take precedence where they are set; otherwise the sound
            // goes through the reminder module and the program through TStartShellExecute.
            if (PlaySound)
                PlaySound(file, 0);
            else if (Reminders)
                Reminders->Sound().PlaySoundFile(file, 0);
        } else if (StartProgram) {
            // The program runs with its own folder as the working directory, and the parameter
            // text is split into separate arguments.
            StartProgram(file, SplitParameters(edtParameter->text()), QFileInfo(file).absolutePath());
        } else {
            TStartShellExecute::Create(file, SplitParameters(edtParameter->text()),
                                       QFileInfo(file).absolutePath());
        }
    }
    btnTest->setEnabled(true);
}

void TaskPlanDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Stage makes this happen at the first showing only, so hiding and showing the dialog again
    // does not move the mouse. It is skipped while the program is ending.
    if (Stage == 1 && !Terminating) {
        // Both limits are set while Stage is still 1, so a count of 0 that came from the row is
        // not lifted to 1 just by opening the dialog.
        weekdayKindChange(cbbWochentag1, edtWochentag1);
        weekdayKindChange(cbbWochentag2, edtWochentag2);
        Stage = 2;
        // Puts the mouse on the cancel button; its position on the screen is known only now that
        // the dialog is being shown.
        QCursor::setPos(btnAbbrechen->mapToGlobal(btnAbbrechen->rect().center()));
    }
}
