/*
 * Asks which part of the plan to delete, by dates and by kind of row, and returns the answer as a
 * PlanDeleteFilter; nothing is deleted here. The constructor builds the controls with default
 * choices, restores the stored ones from the user's ini file and only then connects the handlers
 * that let a control select its own radio button. However the dialog ends, done stores the choices
 * again. Filter reads the controls themselves, so it has to be called while the dialog object
 * still exists.
 */
#include "activities/PlanDeleteDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "activities/ActivityNames.h"
#include "foundation/DateEnter.h"
#include "foundation/FormStorage.h"
#include "foundation/NamedWidget.h"
#include "foundation/ProgramState.h"
#include "foundation/Tag.h"
#include "foundation/Translate.h"
#include "foundation/WindowFrame.h"
#include "tools/Switcher.h"
#include "tools/SwitcherEntry.h"

namespace
{
// The destructor unregisters the dialog by the same number that it carries as its tag.
constexpr int PlanLoeschenTag = 3230;

} // namespace

PlanDeleteDialog::PlanDeleteDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmPlanLoeschen"));
    setTag(this, PlanLoeschenTag);
    new TWindowFrame(this, QStringLiteral("PlanLoeschen"), QSize());
    new TSwitcherEntry(this);

    // Radio buttons exclude one another only among children of the same parent, so the two group
    // boxes keep the choice of dates and the choice of rows independent.
    gbxDatum = NewNamed<QGroupBox>(this, "gbxDatum", 3231);
    rbtnGesamt = NewNamed<QRadioButton>(gbxDatum, "rbtnGesamt", 3232);
    rbtnFesterZeitraum = NewNamed<QRadioButton>(gbxDatum, "rbtnFesterZeitraum", 3233);
    cbxVergangenheit = NewNamed<QCheckBox>(gbxDatum, "cbxVergangenheit", 3234);
    cbxHeute = NewNamed<QCheckBox>(gbxDatum, "cbxHeute", 3235);
    cbxZukunft = NewNamed<QCheckBox>(gbxDatum, "cbxZukunft", 3236);
    rbtnFlexiblerZeitraum = NewNamed<QRadioButton>(gbxDatum, "rbtnFlexiblerZeitraum", 3237);
    dtpStart = NewNamed<QDateEdit>(gbxDatum, "dtpStart");
    auto *lblBis = NewNamed<QLabel>(gbxDatum, "lblBis", 3238);
    dtpEnde = NewNamed<QDateEdit>(gbxDatum, "dtpEnde");
    for (QDateEdit *d : {dtpStart, dtpEnde}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        // Both dates start at today; a stored date replaces this further down.
        d->setDate(QDate::currentDate());
        DateEnter(d);
    }
    lblBis->setBuddy(dtpEnde);
    // These defaults are set before the stored choices are restored, so they stand when there is
    // nothing to restore.
    rbtnGesamt->setChecked(true);
    cbxVergangenheit->setChecked(true);
    auto *dates = new QGridLayout(gbxDatum);
    dates->addWidget(rbtnGesamt, 0, 0);
    dates->addWidget(rbtnFesterZeitraum, 1, 0);
    auto *boxes = new QHBoxLayout;
    for (QCheckBox *b : {cbxVergangenheit, cbxHeute, cbxZukunft})
        boxes->addWidget(b);
    boxes->addStretch();
    dates->addLayout(boxes, 1, 1);
    dates->addWidget(rbtnFlexiblerZeitraum, 2, 0);
    auto *period = new QHBoxLayout;
    period->addWidget(dtpStart);
    period->addWidget(lblBis);
    period->addWidget(dtpEnde);
    period->addStretch();
    dates->addLayout(period, 2, 1);
    dates->setColumnStretch(1, 1);

    gbxDaten = NewNamed<QGroupBox>(this, "gbxDaten", 3240);
    rbtnAlle = NewNamed<QRadioButton>(gbxDaten, "rbtnAlle", 3241);
    rbtnErinnerte = NewNamed<QRadioButton>(gbxDaten, "rbtnErinnerte", 3242);
    rbtnMitAktivitaet = NewNamed<QRadioButton>(gbxDaten, "rbtnMitAktivitaet", 3243);
    cbbAktivitaet = NewNamed<QComboBox>(gbxDaten, "cbbAktivitaet");
    cbbAktivitaet->addItems(ActivityNames);
    // The width is reckoned from 24 characters and not from the longest entry, so a long activity
    // name cannot stretch the dialog.
    cbbAktivitaet->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbbAktivitaet->setMinimumContentsLength(24);
    rbtnAlle->setChecked(true);
    auto *data = new QGridLayout(gbxDaten);
    data->addWidget(rbtnAlle, 0, 0);
    data->addWidget(rbtnErinnerte, 1, 0, 1, 2);
    data->addWidget(rbtnMitAktivitaet, 2, 0);
    data->addWidget(cbbAktivitaet, 2, 1);
    data->setColumnStretch(1, 1);

    btnOK = NewNamed<QPushButton>(this, "btnOK", 1101);
    btnOK->setDefault(true);
    btnCancel = NewNamed<QPushButton>(this, "btnCancel", 1102);
    btnCancel->setAutoDefault(false);
    // Both buttons end in done, accept with Accepted and reject with Rejected.
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(gbxDatum);
    layout->addWidget(gbxDaten);
    layout->addStretch();
    layout->addLayout(buttons);
    // The dialog is held at its layout's size hint: the user cannot resize it, but it follows when
    // longer texts need more room.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The activity is stored by name (see the planning dialog); an unknown one gives the
    // first activity.
    FormStorage = new TFormStorage(
        this, QStringLiteral("FormStorage"), QStringLiteral("PlanLoeschen"),
        {"rbtnGesamt.Checked", "rbtnFesterZeitraum.Checked", "rbtnFlexiblerZeitraum.Checked",
         "rbtnAlle.Checked", "rbtnErinnerte.Checked", "rbtnMitAktivitaet.Checked", "cbxVergangenheit.Checked",
         "cbxHeute.Checked", "cbxZukunft.Checked", "dtpStart.Date", "dtpEnde.Date", "cbbAktivitaet.Text"});
    FormStorage->StorePosition = false;
    // Without an ini file the defaults above stay.
    if (!UserIniFile.isEmpty())
        RestoreFormStorageFromIni(FormStorage, QString());
    // An empty list stays without a current item, and Filter then gives an empty activity.
    if (cbbAktivitaet->currentIndex() < 0 && cbbAktivitaet->count() > 0)
        cbbAktivitaet->setCurrentIndex(0);

    // Using a control of a choice selects that choice.
    for (QCheckBox *b : {cbxVergangenheit, cbxHeute, cbxZukunft})
        connect(b, &QCheckBox::clicked, this, [this] { rbtnFesterZeitraum->setChecked(true); });
    // dateChanged is also emitted when code sets a date, unlike clicked and activated, which need
    // the user. Connected before the restore, a stored date would switch the choice to
    // rbtnFlexiblerZeitraum and override the stored radio button.
    for (QDateEdit *d : {dtpStart, dtpEnde})
        connect(d, &QDateEdit::dateChanged, this, [this] { rbtnFlexiblerZeitraum->setChecked(true); });
    connect(cbbAktivitaet, &QComboBox::activated, this, [this] { rbtnMitAktivitaet->setChecked(true); });
    TranslateForm(this);
    // Set last, so whoever uses planDeleteDialog finds all controls built and restored.
    planDeleteDialog = this;
}

void PlanDeleteDialog::ReloadTexts()
{
    TranslateItems(cbbAktivitaet, {txtBreak, txtAway, txtProgramRun});
}

PlanDeleteDialog::~PlanDeleteDialog()
{
    // The switcher window may be absent, and then there is nothing to unregister from.
    if (selectorWindow)
        selectorWindow->UnregisterWindow(PlanLoeschenTag);
}

PlanDeleteFilter PlanDeleteDialog::Filter() const
{
    PlanDeleteFilter f;
    // With neither period button checked the range is AllDates. The boxes and dates below are
    // copied whatever the range, so a reader of the filter must look at range first: with the
    // defaults, range is AllDates and past is still true.
    f.range = rbtnFesterZeitraum->isChecked()      ? PlanDeleteFilter::FixedPeriod
              : rbtnFlexiblerZeitraum->isChecked() ? PlanDeleteFilter::FlexiblePeriod
                                                   : PlanDeleteFilter::AllDates;
    f.past = cbxVergangenheit->isChecked();
    f.today = cbxHeute->isChecked();
    f.future = cbxZukunft->isChecked();
    f.from = FromQDate(dtpStart->date());
    f.to = FromQDate(dtpEnde->date());
    // The same pattern as for the range: with neither of the two buttons checked, the filter
    // covers AllRows.
    f.data = rbtnErinnerte->isChecked()       ? PlanDeleteFilter::Reminded
             : rbtnMitAktivitaet->isChecked() ? PlanDeleteFilter::WithActivity
                                              : PlanDeleteFilter::AllRows;
    // Filled in even when data is not WithActivity, so a name here does not by itself mean that
    // rows are limited to it.
    f.activity = cbbAktivitaet->currentText();
    return f;
}

void PlanDeleteDialog::done(int r)
{
    // OK, Cancel, Escape and the close button of the title bar all pass through here, so the
    // choices of a cancelled dialog are kept too. They are stored before the base call hides the
    // dialog and emits its finished signals.
    if (!UserIniFile.isEmpty())
        SaveFormStorageToIni(FormStorage, QString());
    QDialog::done(r);
}
