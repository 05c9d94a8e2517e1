/*
 * Builds the editor for one count-down and turns its fields into an interval string and back. The
 * constructor creates the widgets, restores the last target from the settings and sets Stage to 1;
 * one of the Prepare methods then sets the heading and, for a copy or a change, loads a row. Each
 * change of date or time ends in dtpDatumChange, which enables the stages that still fit between
 * now and the target. OK packs ticks, numbers and availability into IntervalString before it
 * accepts. The target is saved once on closing, whichever way the dialog ends.
 */
#include "reminders/CountDownPlanDialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "foundation/CommonTools.h"
#include "foundation/Durations.h"
#include "foundation/FormStorage.h"
#include "foundation/LeastSize.h"
#include "foundation/ProgramState.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "foundation/WindowFrame.h"
#include "reminders/CountDownList.h"
#include "reminders/PageParts.h"
#include "settings/MaskEdit.h"
#include "tools/SwitcherEntry.h"

namespace
{
template <class W> W *namedPlanWidget(QWidget *parent, const QString &name, int tag = 0)
{
    auto *w = new W(parent);
    w->setObjectName(name);
    if (tag)
        setTag(w, tag);
    return w;
}

// One row of the reminder group. The label's object name is made from box by dropping its first
// three letters, so "cbxMinute" gives "lblMinute" and a new box name needs a three-letter prefix
// too. limit is the spin box maximum, initial its first value.
struct StageControl {
    const char *box, *edit;
    int labelTag, limit, initial;
};
// Minutes, hours, days, weeks, months, years; on the form from years down to minutes.
constexpr StageControl StageControls[CountDownStages] = {
    {"cbxMinute", "edtMinute", 5164, 60, 10}, {"cbxStunde", "edtStunde", 5163, 96, 12},
    {"cbxTag", "edtTag", 5162, 366, 6},       {"cbxWoche", "edtWoche", 5161, 53, 4},
    {"cbxMonat", "edtMonat", 5160, 60, 11},   {"cbxJahr", "edtJahr", 5159, 99, 99},
};
} // namespace

CountDownPlanDialog::CountDownPlanDialog(std::function<TDateTime()> clock, QWidget *parent)
    : QDialog(parent), m_clock(std::move(clock))
{
    setObjectName(QStringLiteral("frmCountDownPlan"));
    // While this attribute is set, closing also deletes the dialog, so it must live on the heap
    // and its results must be read before that.
    setAttribute(Qt::WA_DeleteOnClose);
    new TWindowFrame(this, QStringLiteral("CountDownPlan"), QSize(370, 270));
    new TSwitcherEntry(this);
    setTag(this, 5130);
    setModal(true);

    panArt = namedPlanWidget<QLabel>(this, QStringLiteral("panArt"));
    panArt->setAlignment(Qt::AlignCenter);
    panArt->setFrameShape(QFrame::Panel);
    panArt->setFrameShadow(QFrame::Raised);
    edtBezeichnung = namedPlanWidget<QLineEdit>(this, QStringLiteral("edtBezeichnung"));
    auto *lblBezeichnung = namedPlanWidget<QLabel>(this, QStringLiteral("lblBezeichnung"), 5157);
    lblBezeichnung->setBuddy(edtBezeichnung);
    dtpDatum = namedPlanWidget<QDateEdit>(this, QStringLiteral("dtpDatum"));
    dtpDatum->setCalendarPopup(true);
    dtpDatum->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    auto *lblDatum = namedPlanWidget<QLabel>(this, QStringLiteral("lblDatum"), 5155);
    lblDatum->setBuddy(dtpDatum);
    edtZeit = namedPlanWidget<TMaskEdit>(this, QStringLiteral("edtZeit"));
    edtZeit->setEditMask(QStringLiteral("!90:00;1;_"));
    edtZeit->setMaskText(QStringLiteral("00:00"));
    SetWidthForText(edtZeit, QStringLiteral("000:000"), 12);
    SetWidthForText(edtZeit, QStringLiteral("00:00"), 12, TextWidth::Minimum);
    auto *lblZeit = namedPlanWidget<QLabel>(this, QStringLiteral("lblZeit"), 5156);
    lblZeit->setBuddy(edtZeit);

    gbxErinnern = namedPlanWidget<QGroupBox>(this, QStringLiteral("gbxErinnern"), 5158);
    auto *grid = new QGridLayout(gbxErinnern);
    // Built from the highest index down: years (index 5) land in row 0 with the caption "&1.",
    // minutes (index 0) in row 5 with "&6.".
    for (int s = CountDownStages - 1; s >= 0; --s) {
        const StageControl &c = StageControls[s];
        const int row = CountDownStages - 1 - s;
        cbxStage[s] = namedPlanWidget<QCheckBox>(gbxErinnern, QLatin1String(c.box));
        cbxStage[s]->setText(QStringLiteral("&%1.").arg(row + 1));
        cbxStage[s]->setChecked(true);
        edtStage[s] = namedPlanWidget<QSpinBox>(gbxErinnern, QLatin1String(c.edit));
        edtStage[s]->setRange(1, c.limit);
        edtStage[s]->setValue(c.initial);
        lblStage[s] = namedPlanWidget<QLabel>(gbxErinnern, QStringLiteral("lbl") + QLatin1String(c.box + 3),
                                              c.labelTag);
        lblStage[s]->setBuddy(edtStage[s]);
        grid->addWidget(cbxStage[s], row, 0);
        grid->addWidget(edtStage[s], row, 1);
        grid->addWidget(lblStage[s], row, 2);
        // Changing a number ticks its box, so the user need not do both. Stage is still 0 while
        // the constructor sets the initial numbers, which keeps the handler quiet then.
        connect(edtStage[s], &QSpinBox::valueChanged, this, [this, s] {
            if (Stage >= 1)
                cbxStage[s]->setChecked(true);
        });
    }
    cbxAblauf = namedPlanWidget<QCheckBox>(gbxErinnern, QStringLiteral("cbxAblauf"), 5165);
    cbxAblauf->setChecked(true);
    grid->addWidget(cbxAblauf, CountDownStages, 0, 1, 3);
    grid->setColumnStretch(2, 1);

    btnOK = namedPlanWidget<QPushButton>(this, QStringLiteral("btnOK"), 1101);
    btnOK->setDefault(true);
    btnOK->setEnabled(false);
    btnAbbrechen = namedPlanWidget<QPushButton>(this, QStringLiteral("btnAbbrechen"), 1102);

    auto *fields = new QGridLayout;
    fields->addWidget(lblBezeichnung, 0, 0);
    fields->addWidget(edtBezeichnung, 0, 1, 1, 3);
    fields->addWidget(lblDatum, 1, 0);
    fields->addWidget(dtpDatum, 1, 1);
    fields->addWidget(lblZeit, 1, 2, Qt::AlignRight);
    fields->addWidget(edtZeit, 1, 3);
    fields->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnAbbrechen);
    auto *main = new QVBoxLayout(this);
    main->addWidget(panArt);
    main->addLayout(fields);
    main->addWidget(gbxErinnern, 1);
    main->addLayout(buttons);

    connect(edtBezeichnung, &QLineEdit::textChanged, this,
            [this] { btnOK->setEnabled(!edtBezeichnung->text().isEmpty()); });
    // Connected only now because dtpDatumChange reads the time field and every stage widget, and
    // setDate below can already trigger it.
    connect(dtpDatum, &QDateEdit::dateChanged, this, [this] { dtpDatumChange(); });
    // Typed by the user (setting the text from code raises no signal).
    connect(edtZeit, &QLineEdit::textEdited, this, [this] { edtZeitChange(); });
    connect(btnOK, &QPushButton::clicked, this, &CountDownPlanDialog::btnOKClick);
    connect(btnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);

    // Today is the default for when no date was saved, so it has to be set before the stored
    // values are restored over it.
    dtpDatum->setDate(ToQDate(DateOf(now())));
    // The last target used; a new count-down starts there.
    m_storage =
        new TFormStorage(this, QStringLiteral("FormStorageCountDownPlan"), QStringLiteral("CountDownPlan"),
                         {QStringLiteral("dtpDatum.Date"), QStringLiteral("edtZeit.Text")});
    RestoreFormStorageFromIni(m_storage, QString());
    // A stored time that does not read as a time is replaced by midnight.
    if (NormalizeTimeText(edtZeit->maskText(), QStringLiteral("hh:nn")).isEmpty())
        edtZeit->setMaskText(QStringLiteral("00:00"));
    TranslateForm(this);
    ReloadTexts();
    Stage = 1;
    // Called directly because a restored time raises no signal, and the date signal comes only
    // when the date really changes.
    dtpDatumChange();
}

CountDownPlanDialog::~CountDownPlanDialog() = default;

TDateTime CountDownPlanDialog::now() const
{
    return NowBy(m_clock);
}

void CountDownPlanDialog::ReloadTexts()
{
    TranslateForm(this);
    // The same numbering as in the constructor: index 0 gets 6, index 5 gets 1.
    for (int s = 0; s < CountDownStages; ++s)
        cbxStage[s]->setText(QStringLiteral("&%1.").arg(CountDownStages - s));
    // The tag is 0 until a Prepare method has chosen a heading; until then the panel stays without
    // text.
    const int heading = tagOf(panArt);
    if (heading)
        panArt->setText(text(heading));
}

void CountDownPlanDialog::setHeading(int id)
{
    // The text number is kept as the panel's tag so that ReloadTexts can fetch the heading again.
    setTag(panArt, id);
    QFont f = AppFont;
    f.setBold(true);
    panArt->setFont(f);
    panArt->setText(text(id));
}

// Leaves the restored target and the initial stage values in place and only refreshes which stages
// are offered.
void CountDownPlanDialog::PrepareNew()
{
    setHeading(5152);
    dtpDatumChange();
}

void CountDownPlanDialog::PrepareCopy(const QString &name, const QString &dateText, const QString &interval)
{
    setHeading(5153);
    LoadCountDown(name, dateText, interval);
}

void CountDownPlanDialog::PrepareEdit(const QString &name, const QString &dateText, const QString &interval)
{
    setHeading(5154);
    LoadCountDown(name, dateText, interval);
}

// Reads the interval as the expiry flag followed by six numbers from minutes to years, parted by
// single blanks. With "10 0 6 0 0 0" after the flag, 10 minutes and 6 days are ticked and the
// other four are unticked.
void CountDownPlanDialog::LoadCountDown(const QString &name, const QString &dateText, const QString &interval)
{
    edtBezeichnung->setText(name);
    // Token by token: a stage whose number does not read stays as it is.
    QString rest = interval;
    // Cuts off the text up to the next blank. Once the string is used up it returns empty tokens,
    // so a short interval leaves the remaining stages untouched.
    const auto take = [&rest] {
        const qsizetype blank = rest.indexOf(u' ');
        const QString token = blank < 0 ? rest : rest.left(blank);
        rest = blank < 0 ? QString() : rest.mid(blank + 1);
        return token;
    };
    cbxAblauf->setChecked(TFToBool(take()));
    for (int s = 0; s < CountDownStages; ++s) {
        const QString token = take();
        bool ok = false;
        const int v = token.toInt(&ok);
        // Zero means the stage is not chosen. The spin box starts at 1 and cannot show it, so only
        // the tick is removed and the number stays.
        if (token == QLatin1String("0")) {
            cbxStage[s]->setChecked(false);
        } else if (ok) {
            // The spin box limits the number to its range, so 100 hours become 96. The box is
            // ticked explicitly because an unchanged number raises no valueChanged.
            edtStage[s]->setValue(v);
            cbxStage[s]->setChecked(true);
        }
    }
    TDateTime target = 0;
    // A date text that cannot be read leaves the date and time as they were.
    if (ParseRowDateTime(dateText, target)) {
        dtpDatum->setDate(ToQDate(DateOf(target)));
        edtZeit->setMaskText(RowTime(target));
    }
    dtpDatumChange();
}

TDateTime CountDownPlanDialog::Target() const
{
    // Times are fractions of a day, so 18:00 adds 0.75 to the whole number of the date.
    TDateTime time = 0;
    ParseClockTime(edtZeit->maskText().trimmed(), time);
    return FromQDate(dtpDatum->date()) + time;
}

QString CountDownPlanDialog::Description() const
{
    return edtBezeichnung->text().trimmed();
}

void CountDownPlanDialog::dtpDatumChange()
{
    // Only the enabled state changes here. Ticks and numbers survive, so a stage disabled by a
    // near target has its old choice back when the target moves away again.
    const CountDownStageChoice available = CountDownStagesAvailable(Target(), now());
    for (int s = 0; s < CountDownStages; ++s)
        for (QWidget *w : {static_cast<QWidget *>(cbxStage[s]), static_cast<QWidget *>(edtStage[s]),
                           static_cast<QWidget *>(lblStage[s])})
            w->setEnabled(available.stages[s]);
    cbxAblauf->setEnabled(available.expiry);
}

void CountDownPlanDialog::edtZeitChange()
{
    if (Stage < 1)
        return;
    // Replacing the text moves the caret, so its position is kept and put back for the user to go
    // on typing. An entry that cannot be repaired stays as typed.
    const int caret = edtZeit->cursorPosition();
    const QString repaired = NormalizeTimeText(edtZeit->maskText(), QStringLiteral("hh:nn"));
    if (!repaired.isEmpty() && repaired != edtZeit->maskText()) {
        const QSignalBlocker block(edtZeit);
        edtZeit->setMaskText(repaired);
        edtZeit->setCursorPosition(caret);
    }
    dtpDatumChange();
}

void CountDownPlanDialog::btnOKClick()
{
    // Time has passed since the last change, so availability is worked out afresh; the loop below
    // reads it back from the enabled state of the boxes.
    dtpDatumChange();
    CountDownEditorState state;
    for (int s = 0; s < CountDownStages; ++s) {
        state.ticked[s] = cbxStage[s]->isChecked();
        state.values[s] = edtStage[s]->value();
    }
    state.expiryTicked = cbxAblauf->isChecked();
    CountDownStageChoice available;
    for (int s = 0; s < CountDownStages; ++s)
        available.stages[s] = cbxStage[s]->isEnabled();
    available.expiry = cbxAblauf->isEnabled();
    IntervalString = CountDownIntervalToString(CountDownIntervalOf(state, available));
    accept();
}

void CountDownPlanDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Only the first showing moves the mouse pointer onto the cancel button. Stage 2 still
    // satisfies the checks for at least 1 in the change handlers.
    if (Stage == 1 && !Terminating) {
        Stage = 2;
        QCursor::setPos(btnAbbrechen->mapToGlobal(btnAbbrechen->rect().center()));
    }
}

void CountDownPlanDialog::saveStorage()
{
    // Closing the window runs closeEvent, whose base version rejects and so reaches done as well;
    // the flag keeps this to one write.
    if (m_saved)
        return;
    m_saved = true;
    SaveFormStorageToIni(m_storage, QString());
}

void CountDownPlanDialog::closeEvent(QCloseEvent *e)
{
    saveStorage();
    QDialog::closeEvent(e);
}

void CountDownPlanDialog::done(int result)
{
    // OK and cancel both come through here, so the target is remembered even when the edit was
    // cancelled.
    saveStorage();
    QDialog::done(result);
}
