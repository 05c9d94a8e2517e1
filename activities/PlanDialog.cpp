/*
 * Builds and runs the form in which a planned activity is entered, copied or changed, with its
 * date, times, reminder and repetition. The constructor creates and connects the widgets, restores
 * the stored choices and then derives the dependent fields from the date. The Prepare methods set
 * the form up for one of its three uses, and Activity, Date, ReminderText and Repeat return what
 * was entered. The three times are tied together by a mark for the fixed one, which moves with the
 * focus. Updating and SyncingDate separate the code's own changes from the user's, while Stage
 * separates construction, the time before the first show and the time after it.
 */
#include "activities/PlanDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "activities/ActivityNames.h"
#include "activities/PlanList.h"
#include "foundation/Calendar.h"
#include "foundation/DateEnter.h"
#include "foundation/Durations.h"
#include "foundation/FormStorage.h"
#include "foundation/LeastSize.h"
#include "foundation/NamedWidget.h"
#include "foundation/ProgramState.h"
#include "foundation/ScreenFit.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "foundation/WholeScrollArea.h"
#include "foundation/WindowFrame.h"
#include "platform/Desktop.h"
#include "platform/Pointer.h"
#include "settings/MaskEdit.h"
#include "tools/Switcher.h"
#include "tools/SwitcherEntry.h"

namespace
{
// The constructor tags the window with this value and the destructor unregisters it under the same
// one, so both must keep using this constant.
constexpr int PlanungTag = 3300;
const char *const FixedColour = "#C0C0C0";
const char *const FreeColour = "#80FF80";

// The range is set before the value because setValue clamps to the range in force, and a new
// QSpinBox only allows 0 to 99.
QSpinBox *spin(QWidget *parent, const char *name, int lo, int hi, int value, int step = 1)
{
    auto *s = NewNamed<QSpinBox>(parent, name);
    s->setRange(lo, hi);
    s->setSingleStep(step);
    s->setValue(value);
    return s;
}

// A row of a grid: the widgets side by side in its second column, kept to the left.
void addRow(QGridLayout *grid, int row, std::initializer_list<QWidget *> widgets)
{
    auto *h = new QHBoxLayout;
    for (QWidget *w : widgets)
        h->addWidget(w);
    h->addStretch();
    grid->addLayout(h, row, 1);
}

// Refills a box with the texts first to last, both included, so 3340 to 3344 gives five entries.
// The choice is kept by position, not by wording, which lets it survive a change of language. A
// box without a choice gets its first entry.
void fillTexts(QComboBox *box, int first, int last)
{
    const int keep = box->currentIndex();
    box->clear();
    for (int id = first; id <= last; ++id)
        box->addItem(text(id));
    box->setCurrentIndex(keep < 0 ? 0 : keep);
}
} // namespace

PlanDialog::PlanDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmPlanung"));
    setTag(this, PlanungTag);
    new TWindowFrame(this, QStringLiteral("Planung"), QSize());
    new TSwitcherEntry(this);

    panArt = NewNamed<QLabel>(this, "panArt");
    QFont bold = panArt->font();
    bold.setBold(true);
    panArt->setFont(bold);
    panArt->setAlignment(Qt::AlignCenter);
    panArt->setFrameShape(QFrame::StyledPanel);

    lblAktivitaet = NewNamed<QLabel>(this, "lblAktivitaet", 8127);
    cbbAktivitaet = NewNamed<QComboBox>(this, "cbbAktivitaet");
    cbbAktivitaet->addItems(ActivityNames);
    // The width comes from the 24 characters below instead of the longest entry, so a long
    // activity name does not widen the form.
    cbbAktivitaet->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbbAktivitaet->setMinimumContentsLength(24);
    lblAktivitaet->setBuddy(cbbAktivitaet);
    lblDatum = NewNamed<QLabel>(this, "lblDatum", 8128);
    dtpDatum = NewNamed<QDateEdit>(this, "dtpDatum");
    dtpDatum->setCalendarPopup(true);
    dtpDatum->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    dtpDatum->setDate(QDate::currentDate());
    DateEnter(dtpDatum);
    lblDatum->setBuddy(dtpDatum);

    auto timeBox = [this](const char *name, const QString &value) {
        auto *e = NewNamed<TMaskEdit>(this, name);
        e->setEditMask(QStringLiteral("00:00;1;_"));
        e->setMaskText(value);
        SetWidthForText(e, QStringLiteral("00:000"), 16);
        // The focus events of the field reach eventFilter this way; TimeEntered and TimeLeft
        // depend on them.
        e->installEventFilter(this);
        return e;
    };
    edtAktStart = timeBox("edtAktStart", QStringLiteral("06:45"));
    edtAktEnde = timeBox("edtAktEnde", QStringLiteral("07:45"));
    edtAktDiff = timeBox("edtAktDiff", QStringLiteral("01:00"));
    sbtnVon = NewNamed<QToolButton>(this, "sbtnVon", 2851);
    sbtnBis = NewNamed<QToolButton>(this, "sbtnBis", 2852);
    sbtnDauer = NewNamed<QToolButton>(this, "sbtnDauer", 5221);
    auto *fixedGroup = new QButtonGroup(this);
    for (QToolButton *b : {sbtnVon, sbtnBis, sbtnDauer}) {
        b->setCheckable(true);
        b->setAutoRaise(false);
        fixedGroup->addButton(b);
    }
    // One button of the exclusive group is checked from the start. This happens before the
    // connection below, so colourTimes is not run here; the constructor calls it once the stored
    // choices are in.
    sbtnBis->setChecked(true);
    connect(fixedGroup, &QButtonGroup::buttonToggled, this, [this] { colourTimes(); });
    const std::pair<QLineEdit *, PlanTime> edits[] = {
        {edtAktStart, PlanTime::Start}, {edtAktEnde, PlanTime::End}, {edtAktDiff, PlanTime::Duration}};
    // textEdited comes from the user's typing and not from setText, so the texts that TimeChanged
    // writes back do not call it again through this signal.
    for (auto [edit, which] : edits)
        connect(edit, &QLineEdit::textEdited, this, [this, t = which] { TimeChanged(t); });
    sbtnVon->setFocusProxy(edtAktStart);
    sbtnBis->setFocusProxy(edtAktEnde);
    sbtnDauer->setFocusProxy(edtAktDiff);
    connect(sbtnVon, &QToolButton::clicked, edtAktStart, [this] { edtAktStart->setFocus(); });

    lblKommentar = NewNamed<QLabel>(this, "lblKommentar", 8129);
    edtKommentar = NewNamed<QLineEdit>(this, "edtKommentar");
    lblKommentar->setBuddy(edtKommentar);

    gbxErinnerung = NewNamed<QGroupBox>(this, "gbxErinnerung", 8126);
    edtErinnern = spin(gbxErinnerung, "edtErinnern", 0, 120, 0, 5);
    lblErinnern = NewNamed<QLabel>(gbxErinnerung, "lblErinnern", 3337);
    lblErinnern->setBuddy(edtErinnern);
    auto *reminderRow = new QHBoxLayout(gbxErinnerung);
    reminderRow->addWidget(edtErinnern);
    reminderRow->addWidget(lblErinnern, 1);

    // ---- repetition ----
    gbxWiederholung = NewNamed<QGroupBox>(this, "gbxWiederholung", 8105);
    rbtnNie = NewNamed<QRadioButton>(gbxWiederholung, "rbtnNie", 8106);
    rbtnTaeglich = NewNamed<QRadioButton>(gbxWiederholung, "rbtnTaeglich", 8107);
    rbtnWoechentlich = NewNamed<QRadioButton>(gbxWiederholung, "rbtnWoechentlich", 8108);
    rbtnMonatlich = NewNamed<QRadioButton>(gbxWiederholung, "rbtnMonatlich", 8109);
    rbtnJaehrlich = NewNamed<QRadioButton>(gbxWiederholung, "rbtnJaehrlich", 8110);
    // Checked before the buttons are connected, because RepeatClick uses the panels, panAnzahl and
    // btnOK, which do not exist yet. The constructor calls RepeatClick itself near its end.
    rbtnNie->setChecked(true);
    auto *kinds = new QVBoxLayout;
    for (QRadioButton *b : {rbtnNie, rbtnTaeglich, rbtnWoechentlich, rbtnMonatlich, rbtnJaehrlich}) {
        kinds->addWidget(b);
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                RepeatClick();
        });
    }
    kinds->addStretch();
    auto *panels = new QStackedWidget(gbxWiederholung);
    // RepeatClick finds the stack by this object name and uses the result unchecked, so the two
    // names must stay the same.
    panels->setObjectName(QStringLiteral("panRepeat"));
    auto *panNie = new QWidget(panels);
    // The empty page must be added first: RepeatClick shows widget(0) when there is no repetition.
    panels->addWidget(panNie);

    panTaeglich = NewNamed<QWidget>(panels, "panTaeglich");
    rbtnAlleTage = NewNamed<QRadioButton>(panTaeglich, "rbtnAlleTage", 8111);
    edtAlleTage = spin(panTaeglich, "edtAlleTage", 1, 366, 1);
    rbtnJedenArbeitstag = NewNamed<QRadioButton>(panTaeglich, "rbtnJedenArbeitstag", 8113);
    // Radio buttons exclude one another among the children of one parent. Each panel is a parent
    // of its own, so this choice is independent of the kind of repetition and of the choices in
    // the other panels.
    rbtnAlleTage->setChecked(true);
    auto *daily = new QGridLayout(panTaeglich);
    daily->addWidget(rbtnAlleTage, 0, 0);
    daily->addWidget(edtAlleTage, 0, 1);
    daily->addWidget(NewNamed<QLabel>(panTaeglich, "lblTage", 8112), 0, 2);
    daily->addWidget(rbtnJedenArbeitstag, 1, 0, 1, 3);
    daily->setColumnStretch(3, 1);
    daily->setRowStretch(2, 1);
    panels->addWidget(panTaeglich);

    panWoechentlich = NewNamed<QWidget>(panels, "panWoechentlich");
    edtJedeWoche = spin(panWoechentlich, "edtJedeWoche", 1, 53, 1);
    auto *weekly = new QGridLayout(panWoechentlich);
    auto *everyWeek = new QHBoxLayout;
    everyWeek->addWidget(NewNamed<QLabel>(panWoechentlich, "lblJede", 8114));
    everyWeek->addWidget(edtJedeWoche);
    everyWeek->addWidget(NewNamed<QLabel>(panWoechentlich, "lblWochen", 8115));
    everyWeek->addStretch();
    weekly->addLayout(everyWeek, 0, 0, 1, 2);
    static const char *const dayNames[] = {
        "",           "cbxMontag",  "cbxDienstag", "cbxMittwoch", "cbxDonnerstag",
        "cbxFreitag", "cbxSamstag", "cbxSonntag"};
    // The index is the ISO weekday, 1 for Monday to 7 for Sunday, and slot 0 of dayNames is only a
    // filler. The boxes fill two columns of four rows: Thursday (4) goes to row 4 of column 0,
    // Friday (5) to row 1 of column 1. Row 5 stays free for the label below.
    for (int iso = 1; iso <= 7; ++iso) {
        // Texts 3353 (Sunday) .. 3359 (Saturday).
        auto *box = NewNamed<QCheckBox>(panWoechentlich, dayNames[iso], iso == 7 ? 3353 : 3353 + iso);
        cbxWochentag[iso] = box;
        weekly->addWidget(box, 1 + (iso - 1) % 4, (iso - 1) / 4);
        connect(box, &QCheckBox::toggled, this, [this] { UpdateOkButton(); });
    }
    lblKeinWochentag = NewNamed<QLabel>(panWoechentlich, "lblKeinWochentag", 8133);
    QPalette red = lblKeinWochentag->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    lblKeinWochentag->setPalette(red);
    weekly->addWidget(lblKeinWochentag, 5, 0, 1, 2);
    weekly->setRowStretch(6, 1);
    panels->addWidget(panWoechentlich);

    panMonatlich = NewNamed<QWidget>(panels, "panMonatlich");
    rbtnMonatlicherTag = NewNamed<QRadioButton>(panMonatlich, "rbtnMonatlicherTag", 8116);
    edtMonatlicherTag = spin(panMonatlich, "edtMonatlicherTag", 1, 31, 1);
    edtXterMonatAmTag = spin(panMonatlich, "edtXterMonatAmTag", 1, 12, 1);
    rbtnMonatlicherWochentag = NewNamed<QRadioButton>(panMonatlich, "rbtnMonatlicherWochentag", 8119);
    cbbXtenMonatlich = NewNamed<QComboBox>(panMonatlich, "cbbXtenMonatlich");
    cbbTagMonatlich = NewNamed<QComboBox>(panMonatlich, "cbbTagMonatlich");
    edtXterMonatAmWochentag = spin(panMonatlich, "edtXterMonatAmWochentag", 1, 12, 1);
    rbtnMonatlicherTag->setChecked(true);
    auto *monthly = new QGridLayout(panMonatlich);
    monthly->addWidget(rbtnMonatlicherTag, 0, 0);
    addRow(monthly, 0,
           {edtMonatlicherTag, NewNamed<QLabel>(panMonatlich, "lblJedesM1", 8117), edtXterMonatAmTag,
            NewNamed<QLabel>(panMonatlich, "lblMonats1", 8118)});
    monthly->addWidget(rbtnMonatlicherWochentag, 1, 0);
    addRow(monthly, 1, {cbbXtenMonatlich, cbbTagMonatlich});
    addRow(monthly, 2,
           {NewNamed<QLabel>(panMonatlich, "lblJedesM2", 8117), edtXterMonatAmWochentag,
            NewNamed<QLabel>(panMonatlich, "lblMonats2", 8118)});
    monthly->setRowStretch(3, 1);
    panels->addWidget(panMonatlich);

    panJaehrlich = NewNamed<QWidget>(panels, "panJaehrlich");
    rbtnJaehrlichJeden = NewNamed<QRadioButton>(panJaehrlich, "rbtnJaehrlichJeden", 8120);
    edtJaehrlicherTag = spin(panJaehrlich, "edtJaehrlicherTag", 1, 31, 1);
    cbbXterMonat = NewNamed<QComboBox>(panJaehrlich, "cbbXterMonat");
    rbtnJaehrlichAm = NewNamed<QRadioButton>(panJaehrlich, "rbtnJaehrlichAm", 8121);
    cbbXtenJaehrlich = NewNamed<QComboBox>(panJaehrlich, "cbbXtenJaehrlich");
    cbbTagJaehrlich = NewNamed<QComboBox>(panJaehrlich, "cbbTagJaehrlich");
    cbbImXtenMonat = NewNamed<QComboBox>(panJaehrlich, "cbbImXtenMonat");
    rbtnJaehrlichJeden->setChecked(true);
    auto *yearly = new QGridLayout(panJaehrlich);
    yearly->addWidget(rbtnJaehrlichJeden, 0, 0);
    addRow(yearly, 0, {edtJaehrlicherTag, cbbXterMonat});
    yearly->addWidget(rbtnJaehrlichAm, 1, 0);
    addRow(yearly, 1, {cbbXtenJaehrlich, cbbTagJaehrlich});
    addRow(yearly, 2, {NewNamed<QLabel>(panJaehrlich, "lblIm", 8122), cbbImXtenMonat});
    yearly->setRowStretch(3, 1);
    panels->addWidget(panJaehrlich);

    panAnzahl = NewNamed<QWidget>(gbxWiederholung, "panAnzahl");
    rbtnEndetNach = NewNamed<QRadioButton>(panAnzahl, "rbtnEndetNach", 8123);
    edtEintragungen = spin(panAnzahl, "edtEintragungen", 1, 500, 5, 5);
    rbtnEndetAm = NewNamed<QRadioButton>(panAnzahl, "rbtnEndetAm", 8125);
    dtpEnde = NewNamed<QDateEdit>(panAnzahl, "dtpEnde");
    dtpEnde->setCalendarPopup(true);
    dtpEnde->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    dtpEnde->setDate(QDate::currentDate());
    DateEnter(dtpEnde);
    rbtnEndetNach->setChecked(true);
    auto *ends = new QGridLayout(panAnzahl);
    ends->setContentsMargins(0, 0, 0, 0);
    ends->addWidget(rbtnEndetNach, 0, 0);
    ends->addWidget(edtEintragungen, 0, 1);
    ends->addWidget(NewNamed<QLabel>(panAnzahl, "lblEintragungen", 8124), 0, 2);
    ends->addWidget(rbtnEndetAm, 1, 0);
    ends->addWidget(dtpEnde, 1, 1, 1, 2);
    ends->setColumnStretch(3, 1);

    auto *repeat = new QGridLayout(gbxWiederholung);
    repeat->addLayout(kinds, 0, 0);
    repeat->addWidget(panels, 0, 1);
    repeat->addWidget(panAnzahl, 1, 0, 1, 2);
    repeat->setColumnStretch(1, 1);

    // Editing a field of a rule chooses that rule (not while the date fills them in).
    auto chooses = [this](QRadioButton *b) { return [this, b] { selectBy(b); }; };
    // valueChanged also comes when code sets a value, so selectBy has to test the flags. Without
    // that test, restoring edtEintragungen could choose rbtnEndetNach and undo a restored
    // rbtnEndetAm.
    for (auto [s, b] :
         {std::pair{edtAlleTage, rbtnAlleTage}, std::pair{edtMonatlicherTag, rbtnMonatlicherTag},
          std::pair{edtXterMonatAmTag, rbtnMonatlicherTag},
          std::pair{edtXterMonatAmWochentag, rbtnMonatlicherWochentag},
          std::pair{edtJaehrlicherTag, rbtnJaehrlichJeden}, std::pair{edtEintragungen, rbtnEndetNach}})
        connect(s, &QSpinBox::valueChanged, this, chooses(b));
    // activated comes only from a choice by the user, so filling the boxes or setting their index
    // in code does not choose a rule.
    for (auto [box, b] :
         {std::pair{cbbXtenMonatlich, rbtnMonatlicherWochentag},
          std::pair{cbbTagMonatlich, rbtnMonatlicherWochentag}, std::pair{cbbXterMonat, rbtnJaehrlichJeden},
          std::pair{cbbXtenJaehrlich, rbtnJaehrlichAm}, std::pair{cbbTagJaehrlich, rbtnJaehrlichAm},
          std::pair{cbbImXtenMonat, rbtnJaehrlichAm}})
        connect(box, &QComboBox::activated, this, chooses(b));
    connect(dtpEnde, &QDateEdit::dateChanged, this, chooses(rbtnEndetAm));
    connect(dtpDatum, &QDateEdit::dateChanged, this, [this] { dtpDatumChange(); });
    connect(cbbAktivitaet, &QComboBox::currentIndexChanged, this, [this] { UpdateOkButton(); });

    btnOK = NewNamed<QPushButton>(this, "btnOK", 1101);
    btnOK->setDefault(true);
    btnCancel = NewNamed<QPushButton>(this, "btnCancel", 1102);
    // Without autoDefault this button does not become the default button when it gets the focus;
    // btnOK keeps that role.
    btnCancel->setAutoDefault(false);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *fields = new QGridLayout;
    fields->addWidget(lblAktivitaet, 0, 0);
    fields->addWidget(cbbAktivitaet, 0, 1);
    fields->addWidget(lblDatum, 1, 0);
    addRow(fields, 1, {dtpDatum});
    auto *times = new QHBoxLayout;
    for (auto [b, e] : {std::pair{sbtnVon, edtAktStart}, std::pair{sbtnBis, edtAktEnde},
                        std::pair{sbtnDauer, edtAktDiff}}) {
        times->addWidget(b);
        times->addWidget(e);
    }
    times->addStretch();
    fields->addLayout(times, 2, 0, 1, 2);
    fields->addWidget(lblKommentar, 3, 0);
    fields->addWidget(edtKommentar, 3, 1);
    fields->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    // The fields scroll where the screen's room below the clock and the client bar is lower
    // than they are (a large font on 800 x 600); the heading and the buttons stay in view.
    auto *body = new QWidget;
    // eventFilter compares against m_fields to recognise layout requests of the scrolled fields,
    // so it is set before the filter is installed on the body.
    m_fields = body;
    auto *content = new QVBoxLayout(body);
    content->setContentsMargins(0, 0, 0, 0);
    content->addLayout(fields);
    content->addWidget(gbxErinnerung);
    content->addWidget(gbxWiederholung, 1);
    auto *scroll = new WholeScrollArea(this);
    scroll->setWidget(body);
    body->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(panArt);
    layout->addWidget(scroll, 1);
    layout->addLayout(buttons);
    // The window opens at the size of what it shows (the change form without the
    // repetition), before its frame fits it into the screen.
    installEventFilter(this);

    // Of each pair of options only the second is listed. The first is checked during construction
    // and stays so unless the stored one replaces it; sbtnBis is likewise the default among the
    // three time buttons. The kind of repetition is not listed, so a new form starts with rbtnNie.
    FormStorage = new TFormStorage(this, QStringLiteral("FormStorage"), QStringLiteral("Planung"),
                                   {"sbtnVon.Checked", "sbtnDauer.Checked", "cbbAktivitaet.Text",
                                    "dtpDatum.Date", "edtAktStart.Text", "edtAktEnde.Text",
                                    "rbtnJedenArbeitstag.Checked", "rbtnJaehrlichAm.Checked",
                                    "rbtnMonatlicherWochentag.Checked", "rbtnEndetAm.Checked",
                                    "edtEintragungen.Value", "dtpEnde.Date", "edtErinnern.Value"});
    FormStorage->StorePosition = false;
    // The lists must be filled before dtpDatumChange runs below, since an index cannot be chosen
    // in an empty box.
    for (QComboBox *box : {cbbXtenMonatlich, cbbXtenJaehrlich})
        fillTexts(box, 3340, 3344);
    for (QComboBox *box : {cbbTagMonatlich, cbbTagJaehrlich})
        fillTexts(box, 3350, 3359);
    for (QComboBox *box : {cbbXterMonat, cbbImXtenMonat})
        fillTexts(box, 171, 182);
    // While this is set, selectBy ignores the value changes that restoring causes, so the restored
    // options are not replaced by the ones belonging to the fields.
    Updating = true;
    if (!UserIniFile.isEmpty())
        RestoreFormStorageFromIni(FormStorage, QString());
    Updating = false;
    // The activity is stored by its name: an index would point elsewhere once the
    // definitions change. An unknown name chooses the first activity.
    if (cbbAktivitaet->currentIndex() < 0 && cbbAktivitaet->count() > 0)
        cbbAktivitaet->setCurrentIndex(0);
    // Opens dtpDatumChange, which ignores date changes until now. It is called directly because
    // the restored date may equal the one already shown, in which case no signal comes, and a
    // signal during restoring had no effect.
    Stage = 1;
    dtpDatumChange();
    colourTimes();
    // The array is indexed by the value of PlanTime, so the order start, end, duration must match
    // that enumeration.
    EnteredTimes = {edtAktStart->text(), edtAktEnde->text(), edtAktDiff->text()};
    TranslateForm(this);
    ReloadTexts();
    RepeatClick();
    UpdateOkButton();
    // Set last, so that the form is complete before other code can reach it through this pointer.
    planDialog = this;
}

PlanDialog::~PlanDialog()
{
    if (selectorWindow)
        selectorWindow->UnregisterWindow(PlanungTag);
}

// Refills the lists at their current positions and fetches the heading again by the number that
// the Prepare methods keep in the property textId. Before one of them has run there is no number,
// and the heading is left alone.
void PlanDialog::ReloadTexts()
{
    for (QComboBox *box : {cbbXtenMonatlich, cbbXtenJaehrlich})
        fillTexts(box, 3340, 3344);
    for (QComboBox *box : {cbbTagMonatlich, cbbTagJaehrlich})
        fillTexts(box, 3350, 3359);
    for (QComboBox *box : {cbbXterMonat, cbbImXtenMonat})
        fillTexts(box, 171, 182);
    if (panArt->property("textId").isValid())
        panArt->setText(text(panArt->property("textId").toInt()));
    TranslateItems(cbbAktivitaet, {txtBreak, txtAway, txtProgramRun});
    TranslateForm(this);
}

void PlanDialog::PrepareNew()
{
    panArt->setProperty("textId", 3301);
    panArt->setText(text(3301));
}

// The constructor has already ticked the weekday of its own date. The ticks are removed before
// FillFields, which, as long as the window has not been shown, ticks the weekday of the copied
// date. In the other order the weekly rule would start without a day.
void PlanDialog::PrepareCopy(const QString &Activity, const QString &Date, const QString &Start,
                             const QString &End, const QString &Note, const QString &Reminder)
{
    panArt->setProperty("textId", 3302);
    panArt->setText(text(3302));
    for (int iso = 1; iso <= 7; ++iso)
        cbxWochentag[iso]->setChecked(false);
    FillFields(Activity, Date, Start, End, Note, Reminder);
}

// Turns the form into the one for a single existing entry. m_changeForm makes UpdateOkButton
// ignore the weekdays and keeps done from storing the choices; no Prepare method resets it. It
// belongs before the first show, as the window takes its opening size from what is visible then.
void PlanDialog::PrepareChange(const QString &Activity, const QString &Date, const QString &Start,
                               const QString &End, const QString &Note, const QString &Reminder)
{
    panArt->setProperty("textId", 3303);
    panArt->setText(text(3303));
    m_changeForm = true;
    gbxWiederholung->hide();
    FillFields(Activity, Date, Start, End, Note, Reminder);
    // Called directly because currentIndexChanged does not come when the activity was already the
    // chosen one.
    UpdateOkButton();
}

// Puts the texts of an entry into the fields. Updating is held throughout, so the new values
// neither choose a repetition rule nor start a recalculation in TimeChanged.
void PlanDialog::FillFields(const QString &Activity, const QString &Date, const QString &Start,
                            const QString &End, const QString &Note, const QString &Reminder)
{
    Updating = true;
    // An activity no longer among the definitions stays the entry's own: it is offered
    // too, so OK never writes an empty activity over it.
    if (!Activity.isEmpty() && cbbAktivitaet->findText(Activity, Qt::MatchExactly) < 0)
        cbbAktivitaet->addItem(Activity);
    // An empty activity is not added above. When the list has no empty entry, findText gives -1,
    // nothing is chosen, and UpdateOkButton then disables OK.
    cbbAktivitaet->setCurrentIndex(cbbAktivitaet->findText(Activity, Qt::MatchExactly));
    TDateTime d = 0;
    // A date that cannot be read is replaced by today.
    dtpDatum->setDate(ReadPlanDate(Date, DateFormat, d) ? ToQDate(d) : QDate::currentDate());
    // Needed even though setDate may already have triggered it: when the date is unchanged there
    // is no signal, and the weekday tick removed by PrepareCopy would not come back.
    dtpDatumChange();
    edtAktStart->setText(Start);
    edtAktEnde->setText(End);
    // The duration is not a parameter; it is worked out from the entry's start and end, with the
    // end taken as edited and the start as fixed.
    edtAktDiff->setText(RecomputePlanTimes({edtAktStart->text(), edtAktEnde->text(), QString()},
                                           PlanTime::End, PlanTime::Start)
                            .duration);
    edtKommentar->setText(Note);
    bool ok = false;
    const int lead = Reminder.trimmed().toInt(&ok);
    // The marker plan::Reminded and texts that are no number become 0. Other numbers are clamped
    // by the spin box to 0 to 120: "15" stays 15, "150" becomes 120 and "-5" becomes 0.
    edtErinnern->setValue(Reminder.trimmed() == plan::Reminded || !ok ? 0 : lead);
    EnteredTimes = {edtAktStart->text(), edtAktEnde->text(), edtAktDiff->text()};
    Updating = false;
}

QString PlanDialog::Activity() const
{
    return cbbAktivitaet->currentText();
}

TDateTime PlanDialog::Date() const
{
    return FromQDate(dtpDatum->date());
}

QString PlanDialog::ReminderText() const
{
    return QString::number(edtErinnern->value());
}

// Collects the rule from the fields. Most values are copied whatever the kind, so a reader must go
// by kind to know which ones count. With rbtnNie no branch sets kind, and it keeps the default of
// PlanRepeat.
PlanRepeat PlanDialog::Repeat() const
{
    PlanRepeat r;
    if (rbtnTaeglich->isChecked())
        r.kind = rbtnJedenArbeitstag->isChecked() ? PlanRepeat::WorkingDays : PlanRepeat::EveryNDays;
    else if (rbtnWoechentlich->isChecked())
        r.kind = PlanRepeat::Weekly;
    else if (rbtnMonatlich->isChecked())
        r.kind = rbtnMonatlicherWochentag->isChecked() ? PlanRepeat::MonthlyNth : PlanRepeat::MonthlyDay;
    else if (rbtnJaehrlich->isChecked())
        r.kind = rbtnJaehrlichAm->isChecked() ? PlanRepeat::YearlyNth : PlanRepeat::YearlyDay;
    r.everyDays = edtAlleTage->value();
    r.everyWeeks = edtJedeWoche->value();
    for (int iso = 1; iso <= 7; ++iso)
        r.weekdays[iso] = cbxWochentag[iso]->isChecked();
    r.monthDay = edtMonatlicherTag->value();
    r.everyMonths = edtXterMonatAmTag->value();
    r.everyMonthsNth = edtXterMonatAmWochentag->value();
    // ordinal and dayKind are plain list positions starting at 0, taken from the boxes of the
    // panel in use. The month counts from 1, so position 2 of cbbImXtenMonat gives 3; the monthly
    // rule has no month of its own and gets 0.
    if (r.kind == PlanRepeat::MonthlyNth) {
        r.ordinal = cbbXtenMonatlich->currentIndex();
        r.dayKind = cbbTagMonatlich->currentIndex();
        r.month = 0;
    } else if (r.kind == PlanRepeat::YearlyNth) {
        r.ordinal = cbbXtenJaehrlich->currentIndex();
        r.dayKind = cbbTagJaehrlich->currentIndex();
        r.month = cbbImXtenMonat->currentIndex() + 1;
    } else {
        r.month = cbbXterMonat->currentIndex() + 1;
    }
    r.yearDay = edtJaehrlicherTag->value();
    r.end = rbtnEndetAm->isChecked() ? PlanRepeat::OnDate : PlanRepeat::AfterCount;
    r.count = edtEintragungen->value();
    r.endDate = FromQDate(dtpEnde->date());
    return r;
}

QWidget *PlanDialog::ControlOfColumn(int col) const
{
    switch (col) {
    case plan::colActivity:
        return cbbAktivitaet;
    case plan::colDate:
        return dtpDatum;
    case plan::colStart:
        return edtAktStart;
    case plan::colEnd:
        return edtAktEnde;
    case plan::colDuration:
        return edtAktDiff;
    case plan::colNote:
        return edtKommentar;
    // A column not named above leads to the reminder field, so the result is a control for any
    // number passed in.
    default:
        return edtErinnern;
    }
}

QLineEdit *PlanDialog::timeEdit(PlanTime t) const
{
    return t == PlanTime::Start ? edtAktStart : t == PlanTime::End ? edtAktEnde : edtAktDiff;
}

// The end is the fallback, which matches sbtnBis being the button checked at the start.
PlanTime PlanDialog::Fixed() const
{
    return sbtnVon->isChecked()     ? PlanTime::Start
           : sbtnDauer->isChecked() ? PlanTime::Duration
                                    : PlanTime::End;
}

// Checking one button unchecks the others through the exclusive group, and the group's signal
// repaints the fields in colourTimes.
void PlanDialog::SetFixed(PlanTime t)
{
    (t == PlanTime::Start ? sbtnVon : t == PlanTime::End ? sbtnBis : sbtnDauer)->setChecked(true);
}

// Marks the fixed time in grey and the two free ones in green. The text colour is set to black as
// well, because these light backgrounds do not follow the system's palette and light text would be
// hard to read on them.
void PlanDialog::colourTimes()
{
    const PlanTime fixed = Fixed();
    for (PlanTime t : {PlanTime::Start, PlanTime::End, PlanTime::Duration})
        timeEdit(t)->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: black; }")
                                       .arg(QLatin1String(t == fixed ? FixedColour : FreeColour)));
}

// Runs on typing: the edited time and the fixed one are kept as the basis, and RecomputePlanTimes
// supplies the set of three that is written back. With the end fixed, an edit of the start is thus
// balanced by the duration.
void PlanDialog::TimeChanged(PlanTime edited)
{
    if (Updating)
        return;
    Updating = true;
    QLineEdit *e = timeEdit(edited);
    // setText moves the caret to the end, so the position is remembered here and restored after
    // each write; otherwise typing would jump out of place.
    const int caret = e->cursorPosition();
    const QString normal = NormalizeTimeText(e->displayText().replace(u'_', u' '), QStringLiteral("hh:nn"));
    // An empty result means that the text could not be normalised, and the field is then left as
    // typed at this step.
    if (!normal.isEmpty() && normal != e->text()) {
        e->setText(normal);
        e->setCursorPosition(caret);
    }
    const PlanTimes t =
        RecomputePlanTimes({edtAktStart->text(), edtAktEnde->text(), edtAktDiff->text()}, edited, Fixed());
    edtAktStart->setText(t.start);
    edtAktEnde->setText(t.end);
    edtAktDiff->setText(t.duration);
    e->setCursorPosition(caret);
    Updating = false;
}

// Remembers the text on entry so that TimeLeft can tell whether it was changed. If the entered
// time is the fixed one, the mark goes from end to start, from start to end, or from duration to
// start.
void PlanDialog::TimeEntered(PlanTime t)
{
    EnteredTimes[int(t)] = timeEdit(t)->text();
    // The fixed time cannot be the one typed into: the mark moves on.
    if (t == Fixed())
        SetFixed(t == PlanTime::End     ? PlanTime::Start
                 : t == PlanTime::Start ? PlanTime::End
                                        : PlanTime::Start);
}

// A time that was changed becomes the fixed one when it is left. For example, after a new start
// has been typed, sbtnVon is marked, and a following edit of the end changes the duration and not
// the start.
void PlanDialog::TimeLeft(PlanTime t)
{
    // The duration is first worked out again from start and end, so the field agrees with them.
    // This comes before the comparison below, which therefore judges the final text and not what
    // was typed.
    if (t == PlanTime::Duration) {
        Updating = true;
        const PlanTimes r = RecomputePlanTimes({edtAktStart->text(), edtAktEnde->text(), edtAktDiff->text()},
                                               PlanTime::End, PlanTime::Start);
        edtAktDiff->setText(r.duration);
        Updating = false;
    }
    if (timeEdit(t)->text() != EnteredTimes[int(t)])
        SetFixed(t);
}

// Handles three things: the size at the first show, growth when the fields need more room, and the
// focus changes of the time fields. Events are passed on to QDialog in all cases, so nothing is
// swallowed here.
bool PlanDialog::eventFilter(QObject *watched, QEvent *e)
{
    // A filter runs before the window's own handler, so the size is set before showEvent moves the
    // pointer to btnOK. m_sized limits this to the first show; a size chosen later by the user is
    // kept when the window is shown again.
    if (watched == this && e->type() == QEvent::Show && !m_sized) {
        m_sized = true;
        resize(sizeHint());
    }
    // A repetition's fields shown, a longer text: the window grows with them where it can.
    if (watched == m_fields && e->type() == QEvent::LayoutRequest && m_sized && isVisible())
        QTimer::singleShot(0, this, [this] { growToFields(); });
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
        for (PlanTime t : {PlanTime::Start, PlanTime::End, PlanTime::Duration}) {
            if (watched != timeEdit(t))
                continue;
            if (e->type() == QEvent::FocusIn) {
                TimeEntered(t);
                // Queued so that it runs after the field's own handling of the focus or click,
                // which could otherwise place the caret last. The field is the context object, so
                // the call is dropped if the field is destroyed first.
                QMetaObject::invokeMethod(
                    timeEdit(t), [edit = timeEdit(t)] { edit->setCursorPosition(0); }, Qt::QueuedConnection);
            } else {
                TimeLeft(t);
            }
        }
    }
    return QDialog::eventFilter(watched, e);
}

// Enlarges the window to its size hint but never shrinks it. The call arrives through a timer, so
// the window may have been hidden in the meantime, which the first test catches.
void PlanDialog::growToFields()
{
    if (!isVisible())
        return;
    QSize wanted = size().expandedTo(sizeHint());
    // Not past the screen's edge: there the fields scroll.
    const QRect area = platform::screenArea(this);
    // QRect::right and bottom name the last pixel inside, hence the + 1. With an area ending at
    // 799, a frame of 4 and the window at x = 100, the width may reach 800 - 4 - 100 = 696. The
    // final expandedTo keeps the present size if the window already extends beyond that limit.
    if (area.isValid())
        wanted = wanted
                     .boundedTo(QSize(area.right() + 1 - AssumedFrame.right() - geometry().x(),
                                      area.bottom() + 1 - AssumedFrame.bottom() - geometry().y()))
                     .expandedTo(size());
    if (wanted != size())
        resize(wanted);
}

// Carries the chosen date into the monthly and yearly rules, so that each starts out matching it:
// 15 March sets the day to 15 and the month to March. SyncingDate stops these changes from
// selecting a rule, for instance from replacing rbtnJaehrlichAm by rbtnJaehrlichJeden.
void PlanDialog::dtpDatumChange()
{
    if (Stage < 1)
        return;
    SyncingDate = true;
    const TDateTime d = FromQDate(dtpDatum->date());
    edtMonatlicherTag->setValue(DayOf(d));
    edtJaehrlicherTag->setValue(DayOf(d));
    // Only before the first show is a weekday ticked. Later the ticks belong to the user, and a
    // new date does not touch them.
    if (Stage < 2)
        cbxWochentag[DayOfWeekIso(d)]->setChecked(true);
    const int week = WeekOfMonth(d) - 1;
    cbbXtenMonatlich->setCurrentIndex(week);
    cbbXtenJaehrlich->setCurrentIndex(week);
    // The day kinds list Sunday .. Saturday from index 3 on.
    cbbTagMonatlich->setCurrentIndex(2 + DayOfWeek(d));
    // A Wednesday gives 2 + 4 = 6, which is text 3356 in a list starting at 3350. The weekly box
    // for Wednesday uses the same text, 3353 + 3.
    cbbTagJaehrlich->setCurrentIndex(2 + DayOfWeek(d));
    cbbXterMonat->setCurrentIndex(MonthOf(d) - 1);
    cbbImXtenMonat->setCurrentIndex(MonthOf(d) - 1);
    SyncingDate = false;
}

// Both flags must be off, so a rule is chosen only when the user edits one of its fields.
void PlanDialog::selectBy(QRadioButton *b)
{
    if (!SyncingDate && !Updating)
        b->setChecked(true);
}

// Shows the page of the chosen kind and hides the end of the repetition when there is none. OK is
// checked again here because missing weekdays matter only for the weekly kind.
void PlanDialog::RepeatClick()
{
    auto *panels = findChild<QStackedWidget *>(QStringLiteral("panRepeat"));
    QWidget *shown = rbtnTaeglich->isChecked()       ? panTaeglich
                     : rbtnWoechentlich->isChecked() ? panWoechentlich
                     : rbtnMonatlich->isChecked()    ? panMonatlich
                     : rbtnJaehrlich->isChecked()    ? panJaehrlich
                                                     : panels->widget(0);
    panels->setCurrentWidget(shown);
    panAnzahl->setVisible(!rbtnNie->isChecked());
    UpdateOkButton();
}

// OK needs a chosen activity and, for a weekly repetition, at least one weekday. The change form
// is exempt from the second rule because its repetition is hidden. The label follows the ticks
// alone; it lies on the weekly page and so is seen only there.
void PlanDialog::UpdateOkButton()
{
    bool anyDay = false;
    for (int iso = 1; iso <= 7; ++iso)
        anyDay = anyDay || cbxWochentag[iso]->isChecked();
    const bool weeklyEmpty = !m_changeForm && rbtnWoechentlich->isChecked() && !anyDay;
    lblKeinWochentag->setVisible(!anyDay);
    btnOK->setEnabled(!weeklyEmpty && cbbAktivitaet->currentIndex() >= 0);
}

void PlanDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Moves on only at the first show. From Stage 2 on the weekday ticks are left alone by
    // dtpDatumChange, and showing the window again does not move the pointer.
    if (Stage == 1) {
        Stage = 2;
        platform::warpPointerTo(btnOK);
    }
}

// accept and reject both end here, so the choices are stored after Cancel as well as after OK.
// Saving comes before the base class closes the dialog.
void PlanDialog::done(int r)
{
    // The change form keeps the stored choices of the new and copy forms.
    if (!m_changeForm && !UserIniFile.isEmpty())
        SaveFormStorageToIni(FormStorage, QString());
    QDialog::done(r);
}
