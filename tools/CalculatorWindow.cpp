/*
 * Computes with two times or two dates on the two pages of one window. The chosen kind decides
 * which inputs are enabled; the button or Enter then stores a function holding copies of the
 * inputs as that page's result, and showing the result means running that function. Text can
 * therefore be worded again at any moment without reading the fields. Times are checked before
 * they are used, and a failed check stores its message in the place of the result. The inputs are
 * read from the settings file on construction and written back when the window closes.
 */
#include "tools/CalculatorWindow.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

#include "foundation/AppFont.h"
#include "foundation/DateEnter.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/FieldHint.h"
#include "foundation/Format.h"
#include "foundation/FormatSettings.h"
#include "foundation/IniFile.h"
#include "foundation/NamedWidget.h"
#include "foundation/ProgramState.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "foundation/TypedFields.h"
#include "foundation/WindowFrame.h"
#include "protocol/HolidayWindow.h"
#include "settings/MaskEdit.h"
#include "tools/EntryDialog.h"
#include "tools/SwitcherEntry.h"
#include "tools/TimeCalculator.h"

namespace
{
// Names the section of the settings file for the fields and is also handed to the window frame;
// changing it loses sight of the values already saved.
const QString Section = QStringLiteral("Rechner");

QString timeMask()
{
    // Four hour places, the first three optional.
    return QStringLiteral("!9990:00:00;1;_");
}

// Amounts start disabled because the first kind of each page works without them; the handlers of
// the kind enable them. The length limit is the only bound on size here, and EditChange keeps the
// content to digits.
QLineEdit *amount(QWidget *parent, const char *name, int maxLength)
{
    auto *e = new QLineEdit(QStringLiteral("0"), parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    e->setEnabled(false);
    return e;
}

QLabel *label(QWidget *parent, const char *name, int tag, QWidget *buddy)
{
    QLabel *l = BuddyLabel(parent, name, tag, buddy);
    l->setEnabled(false);
    return l;
}

// Tab moves on to the next control instead of being taken by the text field, so the keyboard can
// leave the result. Without wrapping, each line of the result stays one line on the screen.
QPlainTextEdit *result(QWidget *parent, const char *name)
{
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(QLatin1String(name));
    m->setReadOnly(true);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    m->setTabChangesFocus(true);
    return m;
}

QDateEdit *dateField(QWidget *parent, const char *name, TDateTime today)
{
    auto *d = new QDateEdit(parent);
    d->setObjectName(QLatin1String(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // The earliest date the widget can hold (it refuses anything before year 100).
    d->setMinimumDate(QDate(100, 1, 1));
    d->setMaximumDate(QDate(9999, 12, 31));
    d->setDate(ToQDate(DateOf(today)));
    DateEnter(d);
    return d;
}

// A page: the two moments with their buttons in a row, the kind, the amounts with their
// labels in a row, and the result lines below.
void layOutPage(QWidget *page, std::initializer_list<QWidget *> moments, TRadioGroup *kind,
                std::initializer_list<std::pair<QLabel *, QLineEdit *>> amounts, QPlainTextEdit *result)
{
    auto *top = new QHBoxLayout;
    for (QWidget *w : moments)
        top->addWidget(w);
    auto *row = new QHBoxLayout;
    for (auto [l, e] : amounts) {
        row->addWidget(l);
        row->addWidget(e);
    }
    auto *v = new QVBoxLayout(page);
    v->addLayout(top);
    v->addWidget(kind);
    v->addLayout(row);
    // Only the result has a stretch factor, so it takes the height gained when the window grows.
    v->addWidget(result, 1);
}

void setEnabledAll(std::initializer_list<QWidget *> widgets, bool on)
{
    for (QWidget *w : widgets)
        w->setEnabled(on);
}
} // namespace

// The order matters: controls first, then the connections, then the saved values, then the texts,
// and last the enabling, which depends on the restored kinds.
CalculatorWindow::CalculatorWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmZeitenrechner"));
    // Closing destroys the window, so whatever has to outlast it must be written in closeEvent.
    setAttribute(Qt::WA_DeleteOnClose);
    new TWindowFrame(this, Section, QSize(323, 270));
    new TSwitcherEntry(this);
    setTag(this, 5030);
    // Read once, so that both date fields start on the same day even if the window is built around
    // midnight.
    const TDateTime today = now();
    const QChar separator = FormatSettings.TimeSeparator;

    pcntRechner = new QTabWidget(this);
    pcntRechner->setObjectName(QStringLiteral("pcntRechner"));

    tabZeit = new QWidget;
    tabZeit->setObjectName(QStringLiteral("tabZeit"));
    setTag(tabZeit, 5031);
    // The start text has to carry the same separator as the mask: with a dot as separator, "
    // 0:00:00" is set as "   0.00.00". The three blanks are the optional hour places.
    for (TMaskEdit **e : {&edtStartzeit, &edtEndzeit}) {
        *e = new TMaskEdit(tabZeit);
        (*e)->setEditMask(timeMask(), separator);
        (*e)->setMaskText(QStringLiteral("   0:00:00").replace(u':', separator));
        // A time typed in part is named as incomplete, not completed with zeros.
        (*e)->setKeepUnfilled(true);
    }
    edtStartzeit->setObjectName(QStringLiteral("edtStartzeit"));
    edtEndzeit->setObjectName(QStringLiteral("edtEndzeit"));
    btnJetztStart = NewNamed<QPushButton>(tabZeit, "btnJetztStart", 5050);
    btnJetztEnde = NewNamed<QPushButton>(tabZeit, "btnJetztEnde", 5051);
    // The captions are empty here and come from TranslateTexts; only their number counts. The
    // order of the items must match the values of calculator::TimeKind, because the index is cast
    // to it.
    grpZeitArt = new TRadioGroup(tabZeit, QStringLiteral("grpZeitArt"), {QString(), QString(), QString()}, 3);
    setTag(grpZeitArt, 5040);
    grpZeitArt->setItemIndex(0);
    edtStunden = amount(tabZeit, "edtStunden", 4);
    edtMinuten = amount(tabZeit, "edtMinuten", 4);
    edtSekunden = amount(tabZeit, "edtSekunden", 6);
    lblStunden = label(tabZeit, "lblStunden", 5052, edtStunden);
    lblMinuten = label(tabZeit, "lblMinuten", 5053, edtMinuten);
    lblSekunden = label(tabZeit, "lblSekunden", 5054, edtSekunden);
    memZeitErgebnis = result(tabZeit, "memZeitErgebnis");
    layOutPage(tabZeit, {edtStartzeit, btnJetztStart, edtEndzeit, btnJetztEnde}, grpZeitArt,
               {{lblStunden, edtStunden}, {lblMinuten, edtMinuten}, {lblSekunden, edtSekunden}},
               memZeitErgebnis);

    tabDatum = new QWidget;
    tabDatum->setObjectName(QStringLiteral("tabDatum"));
    setTag(tabDatum, 5032);
    dtStart = dateField(tabDatum, "dtStart", today);
    dtEnde = dateField(tabDatum, "dtEnde", today);
    btnHeuteStart = NewNamed<QPushButton>(tabDatum, "btnHeuteStart", 5056);
    btnHeuteEnde = NewNamed<QPushButton>(tabDatum, "btnHeuteEnde", 5057);
    // As on the time page, the item order must match calculator::DateKind.
    grpDatumArt =
        new TRadioGroup(tabDatum, QStringLiteral("grpDatumArt"), {QString(), QString(), QString()}, 3);
    setTag(grpDatumArt, 5040);
    grpDatumArt->setItemIndex(0);
    edtJahre = amount(tabDatum, "edtJahre", 3);
    edtMonate = amount(tabDatum, "edtMonate", 4);
    edtTage = amount(tabDatum, "edtTage", 6);
    lblJahre = label(tabDatum, "lblJahre", 5058, edtJahre);
    lblMonate = label(tabDatum, "lblMonate", 5059, edtMonate);
    lblTage = label(tabDatum, "lblTage", 5060, edtTage);
    memDatumErgebnis = result(tabDatum, "memDatumErgebnis");
    layOutPage(tabDatum, {dtStart, btnHeuteStart, dtEnde, btnHeuteEnde}, grpDatumArt,
               {{lblJahre, edtJahre}, {lblMonate, edtMonate}, {lblTage, edtTage}}, memDatumErgebnis);
    // The order of adding gives the tab indexes, which are compared with PageTime and PageDate and
    // used to index m_result and m_focus.
    pcntRechner->addTab(tabZeit, QString());
    pcntRechner->addTab(tabDatum, QString());

    btnBerechnen = NewNamed<QPushButton>(this, "btnBerechnen", 1129);
    btnBerechnen->setDefault(true);
    btnClose = NewNamed<QPushButton>(this, "btnClose", 1108);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnBerechnen);
    buttons->addWidget(btnClose);
    auto *main = new QVBoxLayout(this);
    main->addWidget(pcntRechner, 1);
    main->addLayout(buttons);

    connect(btnBerechnen, &QPushButton::clicked, this, &CalculatorWindow::btnBerechnenClick);
    connect(btnClose, &QPushButton::clicked, this, &CalculatorWindow::btnCloseClick);
    connect(btnJetztStart, &QPushButton::clicked, this, &CalculatorWindow::btnJetztStartClick);
    connect(btnJetztEnde, &QPushButton::clicked, this, &CalculatorWindow::btnJetztEndeClick);
    connect(btnHeuteStart, &QPushButton::clicked, this, &CalculatorWindow::btnHeuteStartClick);
    connect(btnHeuteEnde, &QPushButton::clicked, this, &CalculatorWindow::btnHeuteEndeClick);
    connect(grpZeitArt, &TRadioGroup::itemClicked, this, &CalculatorWindow::grpZeitArtClick);
    connect(grpDatumArt, &TRadioGroup::itemClicked, this, &CalculatorWindow::grpDatumArtClick);
    // textChanged also fires for text set by code, so amounts read from the settings file pass
    // through the same digit filter. This needs the connection to be made before restoreFields
    // runs.
    for (QLineEdit *e : {edtStunden, edtMinuten, edtSekunden, edtJahre, edtMonate, edtTage})
        connect(e, &QLineEdit::textChanged, this, [this, e] { EditChange(e); });
    // The window is no dialog: Enter in a field calculates as the default button would.
    for (QLineEdit *e : {edtStunden, edtMinuten, edtSekunden, edtJahre, edtMonate, edtTage})
        connect(e, &QLineEdit::returnPressed, this, &CalculatorWindow::btnBerechnenClick);
    // A masked field sends no returnPressed while its mask is unfilled (an hour typed from
    // the left leaves the last hour place blank): Enter is taken before the field sees it,
    // so that the calculation runs or says what is missing.
    edtStartzeit->installEventFilter(this);
    edtEndzeit->installEventFilter(this);
    connect(new QShortcut(QKeySequence(Qt::Key_F5), this), &QShortcut::activated, this,
            [this] { SelectPage(PageTime); });
    connect(new QShortcut(QKeySequence(Qt::Key_F6), this), &QShortcut::activated, this,
            [this] { SelectPage(PageDate); });
    // The signal comes after the tab has changed, so both steps run here in a row. The first still
    // needs the old m_shownPage, which the second overwrites; swapping them would file the focus
    // under the wrong page.
    connect(pcntRechner, &QTabWidget::currentChanged, this, [this] {
        pcntRechnerChanging();
        pcntRechnerChange();
    });

    restoreFields();
    TranslateForm(this);
    TranslateTexts();
    // Called directly so that the enabled state fits the restored kinds without relying on a click
    // signal.
    grpZeitArtClick();
    grpDatumArtClick();
}

CalculatorWindow::~CalculatorWindow() = default;

// A Clock that is set replaces the system time for everything the window takes as now: the
// starting dates and the buttons for the current time and date.
TDateTime CalculatorWindow::now() const
{
    return Clock ? Clock() : FromQDateTime(QDateTime::currentDateTime());
}

void CalculatorWindow::ApplyFont(const QFont &f)
{
    // Setting an equal font is skipped, which spares the children a needless font change and
    // layout.
    if (f != font())
        setFont(f);
}

// Both results are shown again at the end, which runs their stored functions and so words them in
// the language now in force.
void CalculatorWindow::TranslateTexts()
{
    grpZeitArt->setItems({text(5041), text(5042), text(5043)});
    grpDatumArt->setItems({text(5046), text(5047), text(5048)});
    grpZeitArt->setTitle(text(5040));
    grpDatumArt->setTitle(text(5040));
    pcntRechner->setTabText(PageTime, text(5031));
    pcntRechner->setTabText(PageDate, text(5032));
    showResult(PageTime);
    showResult(PageDate);
}

// An empty function means that nothing was calculated on that page yet, and a standing text is
// shown. Otherwise the calculation runs anew on each call, with the inputs it captured.
void CalculatorWindow::showResult(Page page)
{
    QPlainTextEdit *memo = page == PageTime ? memZeitErgebnis : memDatumErgebnis;
    const auto &result = m_result[page];
    memo->setPlainText(result ? result().join(u'\n') : text(5055));
}

void CalculatorWindow::SelectPage(Page page)
{
    if (pcntRechner->currentIndex() != page)
        pcntRechner->setCurrentIndex(page);
}

void CalculatorWindow::pcntRechnerChanging()
{
    // The page left keeps its focused control for the next visit.
    QWidget *f = focusWidget();
    // m_shownPage still names the page being left. A focus outside that page, on the tabs or the
    // lower buttons for instance, leaves the remembered control as it was.
    QWidget *left = m_shownPage == PageTime ? tabZeit : tabDatum;
    if (f && left->isAncestorOf(f))
        m_focus[m_shownPage] = f;
}

void CalculatorWindow::pcntRechnerChange()
{
    m_shownPage = pcntRechner->currentIndex();
    // Nothing is remembered before a first visit, and a remembered control may have been disabled
    // since; in both cases the focus stays where it is.
    if (QWidget *f = m_focus[m_shownPage]; f && f->isEnabled())
        f->setFocus();
}

// Only the difference needs an end time; the other kinds work from the start time and the amounts.
// So exactly one of the two groups is enabled at a time.
void CalculatorWindow::grpZeitArtClick()
{
    const bool difference = grpZeitArt->itemIndex() == calculator::TimeDifference;
    setEnabledAll({edtEndzeit, btnJetztEnde}, difference);
    setEnabledAll({edtStunden, edtMinuten, edtSekunden, lblStunden, lblMinuten, lblSekunden}, !difference);
}

// Counting needs the second date, the other kinds need the amounts instead.
void CalculatorWindow::grpDatumArtClick()
{
    const bool count = grpDatumArt->itemIndex() == calculator::DateCount;
    setEnabledAll({dtEnde, btnHeuteEnde}, count);
    setEnabledAll({edtJahre, edtMonate, edtTage, lblJahre, lblMonate, lblTage}, !count);
}

void CalculatorWindow::EditChange(QLineEdit *edit)
{
    const QString typed = edit->text();
    const QString digits = calculator::DigitsOnly(typed);
    // This also ends the nested call that setText below causes: the filtered text comes back
    // unchanged and nothing more is done.
    if (digits == typed)
        return;
    const int removed = int(typed.size() - digits.size());
    // Must be read before setText, which moves the caret to the end. With "1a2" and the caret
    // behind the a (2), one character goes, the text becomes "12" and the caret lands at 1, behind
    // the 1. The lower bound of 0 covers removed characters that stood behind the caret.
    const int caret = edit->cursorPosition();
    edit->setText(digits);
    edit->setCursorPosition(qMax(0, caret - removed));
}

void CalculatorWindow::btnBerechnenClick()
{
    // The result keeps the inputs it was made of, so that a language switch words it anew.
    if (pcntRechner->currentIndex() == PageTime) {
        const calculator::Amounts a{edtStunden->text(), edtMinuten->text(), edtSekunden->text()};
        const auto kind = calculator::TimeKind(grpZeitArt->itemIndex());
        // Must come before the times are captured below, since it may rewrite the fields in
        // aligned form. When it fails, it has already put its message into the result.
        if (!timesComplete(kind))
            return;
        // Everything is captured by value, so later typing does not alter a result already shown,
        // and the function does not depend on the fields.
        m_result[PageTime] = [kind, start = edtStartzeit->maskText(), end = edtEndzeit->maskText(), a] {
            return calculator::CalculateTimes(kind, start, end, a);
        };
        showResult(PageTime);
        // An empty amount is shown as "0" only where the kind uses amounts. The calculation itself
        // received the empty text, as it was captured before.
        if (kind != calculator::TimeDifference)
            for (QLineEdit *e : {edtStunden, edtMinuten, edtSekunden})
                if (e->text().isEmpty())
                    e->setText(QStringLiteral("0"));
    } else {
        const calculator::Amounts a{edtJahre->text(), edtMonate->text(), edtTage->text()};
        const auto kind = calculator::DateKind(grpDatumArt->itemIndex());
        // No check comes first as for the times, because a date field always holds a complete
        // date.
        m_result[PageDate] = [kind, start = FromQDate(dtStart->date()), end = FromQDate(dtEnde->date()), a] {
            return calculator::CalculateDates(kind, start, end, a);
        };
        showResult(PageDate);
        if (kind != calculator::DateCount)
            for (QLineEdit *e : {edtJahre, edtMonate, edtTage})
                if (e->text().isEmpty())
                    e->setText(QStringLiteral("0"));
    }
}

// Returns true when every time the kind needs can be computed with. Otherwise the first field at
// fault gets the focus, the reason replaces the page's result, and false is returned. Complete
// times are aligned in both fields, even when the end time is not used.
bool CalculatorWindow::timesComplete(calculator::TimeKind kind)
{
    // A field typed from the left holds its hour digits in the first places; shown right
    // aligned it reads as it is meant.
    for (TMaskEdit *e : {edtStartzeit, edtEndzeit})
        if (calculator::MissingTimeParts(e->maskText()).isEmpty())
            e->setMaskText(calculator::AlignedTime(e->maskText()));
    // The numbers are the texts that report missing parts of the start and the end time.
    std::pair<TMaskEdit *, int> fields[] = {{edtStartzeit, 9000}, {edtEndzeit, 9001}};
    for (const auto &entry : fields) {
        TMaskEdit *field = entry.first;
        const int caption = entry.second;
        // The end time is disabled for the other kinds, so what it holds must not block them. It
        // is last in the list, so leaving the loop skips nothing else.
        if (field == edtEndzeit && kind != calculator::TimeDifference)
            break;
        if (calculator::MissingTimeParts(field->maskText()).isEmpty()) {
            // Complete, yet no time ("0:00:81"): never computed with.
            const WholeTime held = field->heldTime();
            if (held.valid)
                continue;
            m_result[PageTime] = [reason = held.reason] { return QStringList{reason}; };
            showResult(PageTime);
            field->setFocus();
            ShowFieldHint(field, held.reason);
            return false;
        }
        // The result says what is missing (in the language shown, also after a switch);
        // the field gets the focus to be completed.
        m_result[PageTime] = [caption, time = field->maskText()] {
            return QStringList{Format(text(caption), {calculator::MissingTimeParts(time)})};
        };
        showResult(PageTime);
        field->setFocus();
        return false;
    }
    return true;
}

// Returning true keeps Enter from the masked field, so one press calculates once. Both the main
// and the keypad key count; all other events go on as usual.
bool CalculatorWindow::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::KeyPress && (watched == edtStartzeit || watched == edtEndzeit)) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            btnBerechnenClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void CalculatorWindow::btnCloseClick()
{
    close();
}

void CalculatorWindow::btnJetztStartClick()
{
    // The mask has four hour places and the clock gives two digits, so two blanks fill the front:
    // five past nine becomes "  09:05:00".
    edtStartzeit->setMaskText(QStringLiteral("  ") + FormatDateTime(QStringLiteral("hh:nn:ss"), now()));
}

void CalculatorWindow::btnJetztEndeClick()
{
    edtEndzeit->setMaskText(QStringLiteral("  ") + FormatDateTime(QStringLiteral("hh:nn:ss"), now()));
}

void CalculatorWindow::btnHeuteStartClick()
{
    dtStart->setDate(ToQDate(DateOf(now())));
}

void CalculatorWindow::btnHeuteEndeClick()
{
    dtEnde->setDate(ToQDate(DateOf(now())));
}

// The fields in the settings file, each under "<component>_<property>" as the other
// windows keep theirs; the masked times keep their blanks, the dates the regional form.
void CalculatorWindow::restoreFields()
{
    const TMemIniFile ini(UserIniFile);
    auto timeField = [&](TMaskEdit *e) {
        // An absent or empty entry leaves the zero time set by the constructor.
        const QString v = ini.ReadString(Section, e->objectName() + QStringLiteral("_Text"), QString());
        if (!v.isEmpty())
            e->setMaskText(v);
    };
    timeField(edtStartzeit);
    timeField(edtEndzeit);
    // The current text serves as the default, so an amount without an entry stays "0".
    for (QLineEdit *e : {edtStunden, edtMinuten, edtSekunden, edtJahre, edtMonate, edtTage})
        e->setText(ini.ReadString(Section, e->objectName() + QStringLiteral("_Text"), e->text()));
    for (TRadioGroup *g : {grpZeitArt, grpDatumArt}) {
        // An index outside the three items falls back to the first: a stored 7 or -1 becomes 0.
        const int i = ini.ReadInteger(Section, g->objectName() + QStringLiteral("_ItemIndex"), 0);
        g->setItemIndex(i >= 0 && i < 3 ? i : 0);
    }
    for (QDateEdit *d : {dtStart, dtEnde}) {
        // A missing or unreadable date leaves the field on today.
        TDateTime v = 0;
        if (TryStrToDate(ini.ReadString(Section, d->objectName() + QStringLiteral("_Text"), QString()), v) &&
            ToQDate(v).isValid())
            d->setDate(ToQDate(v));
    }
}

// The keys must stay the same as those restoreFields reads. Only the inputs are kept; results are
// not saved.
void CalculatorWindow::saveFields() const
{
    TMemIniFile ini(UserIniFile);
    for (TMaskEdit *e : {edtStartzeit, edtEndzeit})
        ini.WriteString(Section, e->objectName() + QStringLiteral("_Text"), e->maskText());
    for (QLineEdit *e : {edtStunden, edtMinuten, edtSekunden, edtJahre, edtMonate, edtTage})
        ini.WriteString(Section, e->objectName() + QStringLiteral("_Text"), e->text());
    for (TRadioGroup *g : {grpZeitArt, grpDatumArt})
        ini.WriteInteger(Section, g->objectName() + QStringLiteral("_ItemIndex"), g->itemIndex());
    for (QDateEdit *d : {dtStart, dtEnde})
        ini.WriteString(Section, d->objectName() + QStringLiteral("_Text"),
                        FormatDateTime(FormatSettings.ShortDateFormat, FromQDate(d->date())));
    // The writes above only change the copy in memory; this call puts them into the file.
    ini.UpdateFile();
}

void CalculatorWindow::closeEvent(QCloseEvent *e)
{
    // The fields are saved here and not in the destructor, so a window destroyed without being
    // closed leaves the file as it was.
    saveFields();
    QWidget::closeEvent(e);
}

// Hands out the window that is already open, if there is one, so its inputs and results are kept.
// Showing it or bringing it to the front is not done here.
CalculatorWindow *OpenCalculator()
{
    if (!calculatorWindow)
        calculatorWindow = new CalculatorWindow;
    return calculatorWindow;
}
