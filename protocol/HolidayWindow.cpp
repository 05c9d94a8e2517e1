/*
 * Lets the user choose which public holidays count in a country and region, shows their dates for
 * one year, and counts over a span of years how they are distributed. The widgets themselves hold
 * the choice: Selection() copies them into a HolidaySelection, free functions compute dates, names
 * and presets from that copy, and writeChecks puts a changed copy back into the boxes.
 * spnYearChange is the common refresh that changes of year, country, region or state end in.
 * m_stage orders the start: 0 while building, 1 while stored settings are restored, 2 once shown,
 * and only then may a region or state overwrite the boxes. The second tab computes on request and
 * keeps the selection it computed for.
 */
#include "protocol/HolidayWindow.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/ColorRef.h"
#include "foundation/FormStorage.h"
#include "foundation/ProgramState.h"
#include "foundation/ScreenFit.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "foundation/WindowFrame.h"
#include "platform/Desktop.h"
#include "protocol/AbsenceWindow.h"
#include "protocol/FrozenCellsTable.h"
#include "settings/OptionsWindow.h"
#include "tools/Switcher.h"

namespace
{

// Also the key under which selectorWindow lists this window, so registering, unregistering and
// moving to the top must use the same number.
constexpr int WindowTag = 4150;
// Tag der Arbeit and Christi Himmelfahrt on one day: both labels in this colour.
const QColor CollisionColour(0xFF, 0xC0, 0xC0);
// The selected row's and column's heading cells of the distribution grid.
const QColor SelectionColour(0xFF, 0x88, 0x08);
const QColor GroupRowColour(0xA0, 0xA0, 0xA0);

// Sunday switches first, then Saturday, each in the order New Year, Independence, Christmas.
// buildUsaPage relies on this when it computes the index as group * 3 + position, and the names
// are also the keys of the stored settings.
const char *const usaSwitchNames[UsaSwitchCount] = {"cbxSonntagNeujahrUSA",      "cbxSonntagIndependenceUSA",
                                                    "cbxSonntagWeihnachtenUSA",  "cbxSamstagNeujahrUSA",
                                                    "cbxSamstagIndependenceUSA", "cbxSamstagWeihnachtenUSA"};
// Runs parallel to usaSwitchNames. The three ids repeat because the Sunday and the Saturday box of
// one holiday share a caption; the group box around them tells them apart.
const int usaSwitchTexts[UsaSwitchCount] = {4270, 4313, 4337, 4270, 4313, 4337};

// Indexed by the country number with no range test, so c must lie between 0 and 5 and the order
// must match that of the pages in pcntLaender.
QString countryPageName(int c)
{
    static const char *const names[] = {"tabD", "tabA", "tabCH", "tabH", "tabUSA", "tabUK"};
    return QString::fromLatin1(names[c]);
}

// The empty entries belong to Hungary and the USA, for which no radio group is made: Hungary has
// no region choice and the USA uses a combo box.
QString regionGroupName(int c)
{
    static const char *const names[] = {"grpDLaender", "grpALaender", "grpCHLaender", "", "", "grpUKLaender"};
    return QString::fromLatin1(names[c]);
}

int regionCaption(int c)
{
    static const int ids[] = {4188, 4202, 4218, 0, 0, 4189};
    return ids[c];
}

// The name of a label from its check box: "cbxNeujahrD" -> "lblNeujahrD".
QString labelName(const QString &checkBox)
{
    return QStringLiteral("lbl") + checkBox.mid(3);
}

// A date's label keeps room for the longest date in the font it has now: the window's
// scaling and a new font come after it is made, and a width fixed at that time would cut
// the date ("…2026") at a larger one.
class DateLabel : public QLabel
{
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override
    {
        QSize s = QLabel::minimumSizeHint();
        // Measured from a sample of full length in the current font on each call, so the result
        // follows a font change without any update; 8 pixels are added as air.
        s.setWidth(
            std::max(s.width(), fontMetrics().horizontalAdvance(QStringLiteral("Mo. 00.00.0000")) + 8));
        return s;
    }
    // The preferred size is raised to the minimum as well, since a short or still empty text would
    // otherwise ask for less than the room reserved for a date.
    QSize sizeHint() const override { return QLabel::sizeHint().expandedTo(minimumSizeHint()); }
};

QLabel *dateLabel(QWidget *parent, const QString &name)
{
    auto *l = new DateLabel(parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Without its own background the label would not show the palette's Window colour, by which
    // spnYearChange marks two holidays on one day.
    l->setAutoFillBackground(true);
    return l;
}

// Bold only: family and size follow the font of the window the widget is in, also one set
// later (a default QFont carries the application font's size as if set on purpose).
QFont boldFont()
{
    QFont f;
    // The mask must be cleared before setBold: the weight is then the one attribute marked as set,
    // while clearing it afterwards would drop the bold too.
    f.setResolveMask(0);
    f.setBold(true);
    return f;
}

// A caller may pass a button of a derived class, as is done for btnUebernahme; otherwise a plain
// one is made. No caption is set here, only the tag with its text number.
QPushButton *button(QWidget *parent, const char *name, int tag, QPushButton *b = nullptr)
{
    if (!b)
        b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    setTag(b, tag);
    return b;
}

// A button with a long caption that keeps an average letter's room on either side of it, in
// any font and language: with the style's own margin alone the caption reaches the button's
// edges when the window is at its smallest (a small screen).
class TRoomyButton : public QPushButton
{
public:
    using QPushButton::QPushButton;
    QSize sizeHint() const override
    {
        return QPushButton::sizeHint() + QSize(2 * fontMetrics().averageCharWidth(), 0);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }
};

// A caption on two lines, broken at the blank nearest its middle (long captions beside
// the region choice).
QString twoLines(const QString &caption)
{
    // Example: "aaaa bb cc" has 10 characters, so the middle is 5. The blanks at 4 and 7 are 1 and
    // 2 away, and the break goes to 4. With two equally near blanks the earlier one stays, because
    // the comparison is strict.
    const int middle = int(caption.size()) / 2;
    int best = -1;
    for (int i = 0; i < caption.size(); ++i)
        if (caption.at(i) == u' ' && (best < 0 || qAbs(i - middle) < qAbs(best - middle)))
            best = i;
    if (best < 0)
        return caption;
    // The blank is replaced and not added to, so the length stays the same; a caption without a
    // blank has already been returned unchanged.
    QString out = caption;
    out[best] = u'\n';
    return out;
}

// The hourglass while a handler runs, restored also when it leaves early.
struct WaitCursor {
    // Qt keeps override cursors on a stack, so each set needs exactly one restore; tying the pair
    // to a scope keeps them balanced on an early return.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// ---- TRadioGroup ----------------------------------------------------------------------

TRadioGroup::TRadioGroup(QWidget *parent, const QString &name, const QStringList &items, int columns)
    : QGroupBox(parent), m_group(new QButtonGroup(this))
{
    setObjectName(name);
    auto *grid = new QGridLayout(this);
    // Rounded up, so that the last column takes the shorter rest. With 26 items in 2 columns this
    // is (26 + 1) / 2 = 13: item 12 ends the first column and item 13 starts the second at row 0.
    // An empty list gives 0, but then the loop that divides by it does not run.
    const int perColumn = (int(items.size()) + columns - 1) / qMax(1, columns);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], this);
        grid->addWidget(b, i % perColumn, i / perColumn);
        // The button's id is its position in the list, which is what itemIndex, setItemIndex and
        // button work with.
        m_group->addButton(b, i);
    }
    // idClicked comes from a click by the user and not from setChecked, so setItemIndex can
    // restore a choice without starting the handlers for a region change.
    connect(m_group, &QButtonGroup::idClicked, this, &TRadioGroup::itemClicked);
}

// Gives -1 when no button is checked, which callers must expect before using the result as an
// index.
int TRadioGroup::itemIndex() const
{
    return m_group->checkedId();
}

void TRadioGroup::setItemIndex(int index)
{
    if (QAbstractButton *b = m_group->button(index)) {
        b->setChecked(true);
        return;
    }
    // An index without a button, such as -1, means no choice. An exclusive group refuses to
    // uncheck its checked button, so exclusivity is lifted for the loop and then put back.
    m_group->setExclusive(false);
    for (QAbstractButton *b : m_group->buttons())
        b->setChecked(false);
    m_group->setExclusive(true);
}

int TRadioGroup::count() const
{
    return int(m_group->buttons().size());
}

// Changes captions only and adds or removes no buttons: surplus texts are ignored, and buttons
// without a new text keep the old one. The checked item stays as it is.
void TRadioGroup::setItems(const QStringList &items)
{
    for (int i = 0; i < items.size() && i < count(); ++i)
        m_group->button(i)->setText(items[i]);
}

QAbstractButton *TRadioGroup::button(int index) const
{
    return m_group->button(index);
}

// ---- The window -----------------------------------------------------------------------

HolidayWindow::HolidayWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmQuotierung"));
    setTag(this, WindowTag);
    // Closing destroys the window, so whatever is to survive has to be saved in closeEvent.
    setAttribute(Qt::WA_DeleteOnClose);
    new TWindowFrame(this, QStringLiteral("Feiertage"), QSize(720, 700));

    pcntFeiertage = new QTabWidget(this);
    pcntFeiertage->setObjectName(QStringLiteral("pcntFeiertage"));
    tabFeiertage = buildHolidayTab();
    tabVerteilung = buildDistributionTab();
    pcntFeiertage->addTab(tabFeiertage, QString());
    pcntFeiertage->addTab(tabVerteilung, QString());
    auto *main = new QVBoxLayout(this);
    main->addWidget(pcntFeiertage);
    // Needs the check boxes, hence after buildHolidayTab.
    boldNationwide();

    auto *f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(f5, &QShortcut::activated, this, [this] { SelectPage(tabFeiertage); });
    auto *f6 = new QShortcut(QKeySequence(Qt::Key_F6), this);
    connect(f6, &QShortcut::activated, this, [this] { SelectPage(tabVerteilung); });

    showDistribution();
    pcntFeiertage->setCurrentWidget(tabFeiertage);
    // From here on cbbUSAChange does its work; before this it returns at once, because the widgets
    // it reaches were not all built.
    m_stage = 1;

    // Settings, then the handlers that follow from them (at stage 1 no preset runs).
    QStringList props;
    // Every setting is named as object name plus property, so renaming a widget loses its stored
    // value. The USA box cbxFeiertag23 is left out of the list.
    for (int c = 0; c < CountryCount; ++c)
        for (QCheckBox *cb : m_checks[c])
            if (cb && !(c == CountryUSA && cb->objectName() == QStringLiteral("cbxFeiertag23")))
                props << cb->objectName() + QStringLiteral(".Checked");
    for (const char *n : usaSwitchNames)
        props << QLatin1String(n) + QStringLiteral(".Checked");
    props << QStringLiteral("cbxAmtsmitarbeiterA.Checked") << QStringLiteral("cbxBrueckentageH.Checked")
          << QStringLiteral("cbxHeiligabendFreiH.Checked")
          << QStringLiteral("cbxNurAktiveFeiertageKopieren.Checked")
          << QStringLiteral("grpDLaender.ItemIndex") << QStringLiteral("grpKircheA.ItemIndex")
          << QStringLiteral("grpALaender.ItemIndex") << QStringLiteral("grpCHLaender.ItemIndex")
          << QStringLiteral("grpUKLaender.ItemIndex") << QStringLiteral("edtLaenderIndex.Text")
          << QStringLiteral("edtUSAIndex.Text") << QStringLiteral("spnYear.Value")
          << QStringLiteral("spnStartYear.Value") << QStringLiteral("spnEndYear.Value");
    m_storage =
        new TFormStorage(this, QStringLiteral("FormStorageQuotierung"), QStringLiteral("Feiertage"), props);
    m_storage->StorePosition = false;
    m_placement = new TFormPlacement(this, QStringLiteral("Feiertage"));
    // The order matters: restorePlacement reads country and state from the two hidden edits, which
    // must have received their stored text by then.
    RestoreFormStorageFromIni(m_storage, QString());
    restorePlacement();
}

HolidayWindow::~HolidayWindow() = default;

QWidget *HolidayWindow::buildHolidayTab()
{
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("tabFeiertage"));
    setTag(tab, 4151);

    btnUebernahme = button(tab, "btnUebernahme", 4160, new TRoomyButton(tab));
    spnYear = new QSpinBox(tab);
    spnYear->setObjectName(QStringLiteral("spnYear"));
    spnYear->setRange(1800, 2199);
    // A first opening shows the year being recorded.
    spnYear->setValue(TodayYear ? TodayYear : QDate::currentDate().year());
    cbbCountry = new QComboBox(tab);
    cbbCountry->setObjectName(QStringLiteral("cbbCountry"));
    for (int c = 0; c < CountryCount; ++c)
        cbbCountry->addItem(QString());
    // The hidden edit carries the combo box's index as text for the form storage, which lists
    // edtLaenderIndex.Text but not the combo box. cbbCountryChange and closeEvent keep it current,
    // and restorePlacement reads it back.
    edtLaenderIndex = new QLineEdit(QStringLiteral("0"), tab);
    edtLaenderIndex->setObjectName(QStringLiteral("edtLaenderIndex"));
    // One character is enough, as the country numbers run from 0 to 5.
    edtLaenderIndex->setMaxLength(1);
    edtLaenderIndex->hide();
    auto *top = new QHBoxLayout;
    top->addWidget(btnUebernahme);
    top->addStretch();
    top->addWidget(spnYear);
    top->addWidget(cbbCountry);

    pcntLaender = new QStackedWidget(tab);
    pcntLaender->setObjectName(QStringLiteral("pcntLaender"));
    // The pages are added in the order of the country numbers, so cbbCountryChange can use the
    // combo box's index directly as the page index.
    for (int c = 0; c < CountryCount; ++c) {
        auto *scroll = new QScrollArea(pcntLaender);
        scroll->setObjectName(countryPageName(c));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(c == CountryUSA ? buildUsaPage() : buildCountryPage(c));
        countryPages[c] = scroll;
        pcntLaender->addWidget(scroll);
    }

    btnCloseHoliday = button(tab, "btnCloseHoliday", 1108);
    btnCopyHoliday = button(tab, "btnCopyHoliday", 1111);
    cbxNurAktiveFeiertageKopieren = new QCheckBox(tab);
    cbxNurAktiveFeiertageKopieren->setObjectName(QStringLiteral("cbxNurAktiveFeiertageKopieren"));
    setTag(cbxNurAktiveFeiertageKopieren, 4159);
    cbxNurAktiveFeiertageKopieren->setChecked(true);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(cbxNurAktiveFeiertageKopieren);
    bottom->addStretch();
    bottom->addWidget(btnCopyHoliday);
    bottom->addWidget(btnCloseHoliday);

    auto *layout = new QVBoxLayout(tab);
    layout->addLayout(top);
    layout->addWidget(pcntLaender, 1);
    layout->addLayout(bottom);

    // Connected after all widgets exist and have their first values: spnYearChange reads the
    // country, the labels and the whole selection, and would otherwise run on a half-built tab.
    connect(btnUebernahme, &QPushButton::clicked, this, [this] { btnUebernahmeClick(); });
    connect(spnYear, &QSpinBox::valueChanged, this, [this] { spnYearChange(); });
    connect(cbbCountry, &QComboBox::currentIndexChanged, this, [this] { cbbCountryChange(); });
    connect(btnCloseHoliday, &QPushButton::clicked, this, &QWidget::close);
    connect(btnCopyHoliday, &QPushButton::clicked, this, [this] { btnCopyHolidayClick(); });
    return tab;
}

QWidget *HolidayWindow::buildCountryPage(int c)
{
    // Made without a parent, because the scroll area takes ownership of it in setWidget; the same
    // holds for the page from buildUsaPage.
    auto *page = new QWidget;
    auto *grid = new QGridLayout;
    grid->setColumnStretch(1, 0);
    const auto &rows = HolidayRows(c);
    // Row n of HolidayRows becomes entry n of m_checks and m_labels and grid row n. All later
    // access by holiday number depends on these three staying in step.
    for (size_t n = 0; n < rows.size(); ++n) {
        auto *cb = new QCheckBox(page);
        cb->setObjectName(QLatin1String(rows[n].checkBox));
        setTag(cb, rows[n].textId);
        cb->setChecked(rows[n].checkedAtFirstStart);
        QLabel *l = dateLabel(page, labelName(cb->objectName()));
        grid->addWidget(cb, int(n), 0);
        grid->addWidget(l, int(n), 1);
        if (c == CountryHU) {
            auto *hu = new QLabel(HungarianName(int(n)), page);
            hu->setObjectName(QStringLiteral("lblUngarisch%1").arg(n));
            grid->addWidget(hu, int(n), 2);
        }
        m_checks[c].push_back(cb);
        m_labels[c].push_back(l);
    }
    // The empty row below the last holiday takes all spare height, so the rows stay close together
    // at the top.
    grid->setRowStretch(int(rows.size()), 1);

    auto *side = new QVBoxLayout;
    // Hungary gets no group, and Selection leaves out countries whose m_regions entry is null.
    if (c != CountryHU) {
        auto *g = new TRadioGroup(page, regionGroupName(c), RegionNames(c), c == CountryCH ? 2 : 1);
        setTag(g, regionCaption(c));
        // The first choice is the default of a newly made HolidaySelection, so the defaults are
        // kept in one place. Stored settings replace it later.
        g->setItemIndex(HolidaySelection().region[c]);
        m_regions[c] = g;
        side->addWidget(g);
        connect(g, &TRadioGroup::itemClicked, this, [this, c] { RegionClick(c); });
    }
    if (c == CountryCH) {
        lblKanton = new QLabel(page);
        lblKanton->setObjectName(QStringLiteral("lblKanton"));
        side->addWidget(lblKanton);
    }
    if (c == CountryAT) {
        // Five empty captions only create the buttons; ReloadTexts fills them with texts 4204 to
        // 4208, the same numbers that are set as tags below.
        grpKircheA = new TRadioGroup(page, QStringLiteral("grpKircheA"), QStringList(5));
        setTag(grpKircheA, 4203);
        for (int i = 0; i < 5; ++i)
            setTag(grpKircheA->button(i), 4204 + i);
        grpKircheA->setItemIndex(4);
        side->addWidget(grpKircheA);
        cbxAmtsmitarbeiterA = new QCheckBox(page);
        cbxAmtsmitarbeiterA->setObjectName(QStringLiteral("cbxAmtsmitarbeiterA"));
        setTag(cbxAmtsmitarbeiterA, 4211);
        side->addWidget(cbxAmtsmitarbeiterA);
        // Church and office worker are part of what the Austrian preset is computed from, so both
        // go through the same handler as a change of the region.
        connect(grpKircheA, &TRadioGroup::itemClicked, this, [this] { RegionClick(CountryAT); });
        connect(cbxAmtsmitarbeiterA, &QCheckBox::clicked, this, [this] { RegionClick(CountryAT); });
    }
    if (c == CountryHU) {
        cbxBrueckentageH = new QCheckBox(page);
        cbxBrueckentageH->setObjectName(QStringLiteral("cbxBrueckentageH"));
        setTag(cbxBrueckentageH, 4255);
        cbxBrueckentageH->setChecked(true);
        cbxHeiligabendFreiH = new QCheckBox(page);
        cbxHeiligabendFreiH->setObjectName(QStringLiteral("cbxHeiligabendFreiH"));
        setTag(cbxHeiligabendFreiH, 4256);
        cbxHeiligabendFreiH->setChecked(true);
        side->addWidget(cbxBrueckentageH);
        side->addWidget(cbxHeiligabendFreiH);
    }
    side->addStretch();

    auto *layout = new QHBoxLayout(page);
    layout->addLayout(grid);
    layout->addSpacing(12);
    layout->addLayout(side);
    layout->addStretch();
    return page;
}

QWidget *HolidayWindow::buildUsaPage()
{
    auto *page = new QWidget;
    cbbUSA = new QComboBox(page);
    cbbUSA->setObjectName(QStringLiteral("cbbUSA"));
    cbbUSA->addItems(RegionNames(CountryUSA));
    // -1 stands for no state chosen. It matches the "-1" in the hidden edit and the state for
    // which the slots take their first defaults below.
    cbbUSA->setCurrentIndex(-1);
    edtUSAIndex = new QLineEdit(QStringLiteral("-1"), page);
    edtUSAIndex->setObjectName(QStringLiteral("edtUSAIndex"));
    edtUSAIndex->hide();
    // No state pictures are shipped: the flag stays the empty "US_Flagx1" place.
    imgFlagge = new QLabel(page);
    imgFlagge->setObjectName(QStringLiteral("imgFlagge"));

    auto *grid = new QGridLayout;
    // The USA has a fixed number of slots instead of a fixed list of holidays: what a slot means
    // depends on the state, and fillUsaSlots gives it its caption and font.
    for (int n = 0; n < UsaSlotCount; ++n) {
        auto *cb = new QCheckBox(page);
        cb->setObjectName(QStringLiteral("cbxFeiertag%1").arg(n));
        cb->setChecked(UsaSlotDefault(-1, n));
        QLabel *l = dateLabel(page, QStringLiteral("lblFeiertag%1").arg(n));
        grid->addWidget(cb, n, 0);
        grid->addWidget(l, n, 1);
        m_checks[CountryUSA].push_back(cb);
        m_labels[CountryUSA].push_back(l);
    }
    QCheckBox *next = m_checks[CountryUSA][UsaNextNewYearSlot];
    // Disabled because its value is derived: it is checked exactly when the first slot and the
    // Saturday switch for New Year are both checked. The lambdas below, fillUsaSlots and
    // writeChecks all apply this rule and must agree.
    next->setEnabled(false);
    grid->setRowStretch(UsaSlotCount, 1);

    auto *side = new QVBoxLayout;
    auto *state = new QHBoxLayout;
    state->addWidget(cbbUSA, 1);
    state->addWidget(imgFlagge);
    side->addLayout(state);
    const char *groupNames[] = {"grpSonntagUSA", "grpSamstagUSA"};
    const int groupTexts[] = {4261, 4263}, explanations[] = {4262, 4264};
    for (int g = 0; g < 2; ++g) {
        auto *box = new QGroupBox(page);
        box->setObjectName(QLatin1String(groupNames[g]));
        setTag(box, groupTexts[g]);
        auto *bl = new QVBoxLayout(box);
        auto *expl = new QLabel(box);
        setTag(expl, explanations[g]);
        expl->setWordWrap(true);
        bl->addWidget(expl);
        for (int i = 0; i < 3; ++i) {
            // Index into the switch tables: group 1, position 0 gives 1 * 3 + 0 = 3, which is
            // cbxSamstagNeujahrUSA.
            const int sw = g * 3 + i;
            auto *cb = new QCheckBox(box);
            cb->setObjectName(QLatin1String(usaSwitchNames[sw]));
            setTag(cb, usaSwitchTexts[sw]);
            cb->setChecked(true);
            usaWeekend[sw] = cb;
            bl->addWidget(cb);
            connect(cb, &QCheckBox::clicked, this, [this, sw] {
                // This one switch also decides whether the following New Year has a row at all, so
                // box and label are shown or hidden before the dates are refreshed. spnYearChange
                // skips that label while the switch is off.
                if (sw == SaturdayNewYear) {
                    QCheckBox *next = m_checks[CountryUSA][UsaNextNewYearSlot];
                    next->setChecked(m_checks[CountryUSA][0]->isChecked() &&
                                     usaWeekend[SaturdayNewYear]->isChecked());
                    next->setVisible(usaWeekend[SaturdayNewYear]->isChecked());
                    m_labels[CountryUSA][UsaNextNewYearSlot]->setVisible(
                        usaWeekend[SaturdayNewYear]->isChecked());
                }
                spnYearChange();
            });
        }
        side->addWidget(box);
    }
    for (int id = 4257; id <= 4260; ++id) {
        auto *legend = new QLabel(page);
        legend->setObjectName(QStringLiteral("lblLegende%1").arg(id - 4256));
        setTag(legend, id);
        side->addWidget(legend);
    }
    side->addStretch();
    // The first slot is the other half of the derived value, so a click on it has to carry over to
    // the last one too.
    connect(m_checks[CountryUSA][0], &QCheckBox::clicked, this, [this] {
        m_checks[CountryUSA][UsaNextNewYearSlot]->setChecked(m_checks[CountryUSA][0]->isChecked() &&
                                                             usaWeekend[SaturdayNewYear]->isChecked());
    });
    connect(cbbUSA, &QComboBox::currentIndexChanged, this, [this] { cbbUSAChange(); });

    auto *layout = new QHBoxLayout(page);
    layout->addLayout(grid);
    layout->addSpacing(12);
    layout->addLayout(side, 1);
    return page;
}

QWidget *HolidayWindow::buildDistributionTab()
{
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("tabVerteilung"));
    setTag(tab, 4152);
    auto *from = new QLabel(tab);
    setTag(from, 4161);
    auto *to = new QLabel(tab);
    setTag(to, 4162);
    spnStartYear = new QSpinBox(tab);
    spnStartYear->setObjectName(QStringLiteral("spnStartYear"));
    spnStartYear->setRange(1700, 2299);
    spnStartYear->setValue(1965);
    spnEndYear = new QSpinBox(tab);
    spnEndYear->setObjectName(QStringLiteral("spnEndYear"));
    spnEndYear->setRange(1700, 2299);
    spnEndYear->setValue(2008);
    from->setBuddy(spnStartYear);
    to->setBuddy(spnEndYear);
    lblStaat = new QLabel(tab);
    lblStaat->setObjectName(QStringLiteral("lblStaat"));
    setTag(lblStaat, 4163);
    // The description of the result gives way to the period's fields on a narrow window.
    lblStaat->setWordWrap(true);
    btnBerechnen = button(tab, "btnBerechnen", 1129);
    // Stays disabled until UpdateCalculateButton has compared the two years, which
    // restorePlacement does once the stored values are in.
    btnBerechnen->setEnabled(false);
    btnHtml = button(tab, "btnHtml", 1110);
    // There is nothing to write until a calculation has finished; ComputeHolidayDistribution
    // enables it.
    btnHtml->setEnabled(false);
    btnCopy = button(tab, "btnCopy", 1111);
    btnClose = button(tab, "btnClose", 1108);
    // The year headings and the labels stay in view while the years and holidays scroll.
    grdQuotierung = new FrozenCellsTable(1, 1, tab);
    grdQuotierung->setObjectName(QStringLiteral("grdQuotierung"));
    grdQuotierung->horizontalHeader()->hide();
    grdQuotierung->verticalHeader()->hide();
    grdQuotierung->horizontalHeader()->setDefaultSectionSize(60);
    fitDistributionRows();
    grdQuotierung->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdQuotierung->setSelectionMode(QAbstractItemView::SingleSelection);

    auto *top = new QHBoxLayout;
    top->addWidget(from);
    top->addWidget(spnStartYear);
    top->addWidget(to);
    top->addWidget(spnEndYear);
    top->addWidget(btnBerechnen);
    top->addSpacing(12);
    top->addWidget(lblStaat, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btnHtml);
    bottom->addWidget(btnCopy);
    bottom->addWidget(btnClose);
    auto *layout = new QVBoxLayout(tab);
    layout->addLayout(top);
    layout->addWidget(grdQuotierung, 1);
    layout->addLayout(bottom);

    connect(spnStartYear, &QSpinBox::valueChanged, this, [this] { UpdateCalculateButton(); });
    connect(spnEndYear, &QSpinBox::valueChanged, this, [this] { UpdateCalculateButton(); });
    connect(btnBerechnen, &QPushButton::clicked, this, [this] { ComputeHolidayDistribution(); });
    connect(btnHtml, &QPushButton::clicked, this, [this] { btnHtmlClick(); });
    connect(btnCopy, &QPushButton::clicked, this, [this] { btnCopyClick(); });
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    // A click on a year or holiday heading moves only that half of the marking, so row and column
    // can be chosen separately; a click among the figures moves both.
    connect(grdQuotierung, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (row == 0)
            SelectedColumn = column;
        else if (column == 0)
            SelectedRow = row;
        else
            SelectedRow = row, SelectedColumn = column;
        markSelection();
    });
    return tab;
}

void HolidayWindow::restorePlacement()
{
    RestoreFormPlacementFromPosFile(m_placement);
    bool ok = false;
    int country = edtLaenderIndex->text().trimmed().toInt(&ok);
    // Unreadable text gives country 0, and a number out of range is moved to the nearest valid
    // one, so 9 selects the last country.
    country = ok ? qBound(0, country, CountryCount - 1) : 0;
    {
        // The signal is blocked and the handler called by hand below. That runs it exactly once,
        // also when the index does not change and no signal would come.
        const QSignalBlocker block(cbbCountry);
        cbbCountry->setCurrentIndex(country);
    }
    cbbCountryChange();
    // Restoring the radio group does not count as a click, so the canton's long name has to be set
    // here; RegionClick does it later on.
    const int canton = m_regions[CountryCH]->itemIndex();
    if (canton >= 0 && canton < 26)
        lblKanton->setText(LongCantonNames().value(canton));
    int state = edtUSAIndex->text().trimmed().toInt(&ok);
    // Unlike the country, the state may be missing, so -1 is both the lower bound and the
    // fallback.
    state = ok ? qBound(-1, state, UsaStateCount - 1) : -1;
    {
        const QSignalBlocker block(cbbUSA);
        cbbUSA->setCurrentIndex(state);
    }
    cbbUSAChange();
    // ReloadTexts comes after the general translation so that its own captions, such as those
    // broken onto two lines and those of the USA slots, are the ones that stay.
    TranslateForm(this);
    ReloadTexts();
    UpdateCalculateButton();
}

// The USA is left out because there the bold type depends on the chosen state and is set by
// fillUsaSlots.
void HolidayWindow::boldNationwide()
{
    for (int c = 0; c < CountryCount; ++c) {
        if (c == CountryUSA)
            continue;
        const auto &rows = HolidayRows(c);
        for (size_t n = 0; n < rows.size(); ++n)
            m_checks[c][n]->setFont(rows[n].bold ? boldFont() : QFont());
    }
}

// The boxes have fonts of their own, so they are set again after the window's font: the fixed
// lists first, then the USA slots.
void HolidayWindow::ApplyFont(const QFont &font)
{
    setFont(font);
    boldNationwide();
    fillUsaSlots();
}

// ---- The choice -----------------------------------------------------------------------

int HolidayWindow::Country() const
{
    return cbbCountry->currentIndex();
}

int HolidayWindow::Year() const
{
    return spnYear->value();
}

// A fresh copy on each call, covering all countries and not just the visible one. Changing it has
// no effect on the window until writeChecks is called.
HolidaySelection HolidayWindow::Selection() const
{
    HolidaySelection s;
    s.country = Country();
    for (int c = 0; c < CountryCount; ++c) {
        if (m_regions[c])
            s.region[c] = m_regions[c]->itemIndex();
        // The default selection may already hold entries; without clearing, push_back would append
        // behind them and shift every holiday number.
        s.checked[c].clear();
        for (QCheckBox *cb : m_checks[c])
            s.checked[c].push_back(cb->isChecked());
    }
    // The USA has no radio group, so its region comes from the combo box and is -1 while no state
    // is chosen.
    s.region[CountryUSA] = cbbUSA->currentIndex();
    s.church = grpKircheA->itemIndex();
    s.officeWorker = cbxAmtsmitarbeiterA->isChecked();
    s.bridgeDays = cbxBrueckentageH->isChecked();
    s.christmasEveOff = cbxHeiligabendFreiH->isChecked();
    for (int i = 0; i < UsaSwitchCount; ++i)
        s.usaWeekend[i] = usaWeekend[i]->isChecked();
    return s;
}

// Only boxes present on both sides are written. setChecked raises no clicked signal, so the click
// handlers stay quiet; the derived USA slot is skipped in the loop and computed from the selection
// at the end.
void HolidayWindow::writeChecks(const HolidaySelection &s, int c)
{
    for (size_t n = 0; n < m_checks[c].size() && n < s.checked[c].size(); ++n) {
        if (c == CountryUSA && int(n) == UsaNextNewYearSlot)
            continue;
        m_checks[c][n]->setChecked(s.checked[c][n]);
    }
    if (c == CountryUSA)
        m_checks[c][UsaNextNewYearSlot]->setChecked(s.checked[c][0] && s.usaWeekend[SaturdayNewYear]);
}

bool HolidayWindow::IsHolidayActive(int n) const
{
    // The leading colons reach the free function; without them the name would find this method
    // itself, here and in the two similar cases below.
    return ::IsHolidayActive(Selection(), Country(), n);
}

::HolidayDate HolidayWindow::HolidayDateFor(int year, int n, bool *inYear) const
{
    return HolidayDateOf(Selection(), Country(), year, n, inYear);
}

int HolidayWindow::HolidayCount() const
{
    return ::HolidayCount(Country());
}

QString HolidayWindow::HolidayNames(int n) const
{
    return HolidayName(Selection(), Country(), n);
}

// Returns null for an unknown country or number. The test for a negative n must come before the
// cast to size_t, which would turn it into a huge value.
QCheckBox *HolidayWindow::HolidayCheckBox(int country, int n) const
{
    if (country < 0 || country >= CountryCount || n < 0 || size_t(n) >= m_checks[country].size())
        return nullptr;
    return m_checks[country][n];
}

QLabel *HolidayWindow::HolidayLabel(int country, int n) const
{
    if (country < 0 || country >= CountryCount || n < 0 || size_t(n) >= m_labels[country].size())
        return nullptr;
    return m_labels[country][n];
}

TRadioGroup *HolidayWindow::RegionGroup(int country) const
{
    return country >= 0 && country < CountryCount ? m_regions[country] : nullptr;
}

void HolidayWindow::TakeHolidaysIntoGrid(HolidayGridCells *grid, DayKindYear &kinds, int year) const
{
    ::TakeHolidaysIntoGrid(Selection(), grid, kinds, year);
}

QString HolidayWindow::BuildDescription() const
{
    return HolidayDescription(Selection());
}

// ---- Handlers -------------------------------------------------------------------------

void HolidayWindow::cbbCountryChange()
{
    const int c = Country();
    if (c < 0 || c >= CountryCount)
        return;
    pcntLaender->setCurrentIndex(c);
    spnYearChange();
    edtLaenderIndex->setText(QString::number(c));
    // Delayed until control is back in the event loop, when the newly shown page has been laid out
    // and its width can be compared.
    QTimer::singleShot(0, this, [this] { widenForPage(); });
}

// Refreshes everything that depends on the year or the selection: the take-over button, the date
// labels of the shown country, the collision colour and the absence window's own take-over. It
// changes no check box, so it may be called freely.
void HolidayWindow::spnYearChange()
{
    const int year = Year();
    if (year < spnYear->minimum() || year > spnYear->maximum())
        return;
    // TodayYear is 0 as long as it is not set; the system's date then stands in. In the same way a
    // missing FirstRecordedYear function counts as 0.
    const int thisYear = TodayYear ? TodayYear : QDate::currentDate().year();
    btnUebernahme->setEnabled(
        TakeOverYearAllowed(year, FirstRecordedYear ? FirstRecordedYear() : 0, thisYear));
    const int c = Country();
    if (c < 0 || c >= CountryCount)
        return;
    // Taken once for all labels, as each call to Selection walks through the boxes of every
    // country.
    const HolidaySelection s = Selection();
    for (size_t n = 0; n < m_labels[c].size(); ++n) {
        if (c == CountryUSA && int(n) == UsaNextNewYearSlot && !s.usaWeekend[SaturdayNewYear])
            continue;
        m_labels[c][n]->setText(HolidayDateLabel(s, c, year, int(n)));
    }
    if (c == CountryDE || c == CountryAT || c == CountryCH) {
        const bool same = MayDayCollision(s, c, year);
        // Row numbers of the two holidays in each country's list: 5 and 6 for Germany, 6 and 8 for
        // Austria, 7 and 8 for Switzerland. They must be changed together with HolidayRows.
        const int mayDay = c == CountryDE ? 5 : c == CountryAT ? 6 : 7;
        const int ascension = c == CountryDE ? 6 : 8;
        for (int n : {mayDay, ascension}) {
            QPalette p = m_labels[c][n]->palette();
            // The normal colour is written back when the days differ, otherwise the marking of an
            // earlier year would remain.
            p.setColor(QPalette::Window, same ? CollisionColour : palette().color(QPalette::Button));
            m_labels[c][n]->setPalette(p);
        }
    }
    // The team calendar's sheet takes holidays only of the year shown here.
    if (absenceWindow && absenceWindow->isVisible())
        absenceWindow->UpdateHolidayTakeOver();
}

void HolidayWindow::RegionClick(int c)
{
    // Before the first show, stored boxes must not be replaced by a preset, and m_busy stops the
    // handler from being entered again while it runs.
    if (m_stage < 2 || m_busy)
        return;
    HolidaySelection s = Selection();
    // With no region chosen there is no preset to apply. The USA is tested first because it has no
    // entry in m_regions to ask for a count.
    if (c != CountryUSA && (s.region[c] < 0 || s.region[c] >= m_regions[c]->count()))
        return;
    m_busy = true;
    if (c == CountryCH)
        lblKanton->setText(LongCantonNames().value(s.region[c]));
    // The preset works on the copy; writeChecks then carries it to the boxes, and only after that
    // are the dates computed, since spnYearChange reads the boxes anew.
    ApplyRegionPreset(s, c);
    writeChecks(s, c);
    spnYearChange();
    m_busy = false;
}

// Gives each slot the caption and type of the holiday the state has there, bold for federal ones,
// and then settles visibility and value of the derived last slot. Ticks of the other slots are not
// touched.
void HolidayWindow::fillUsaSlots()
{
    const int state = cbbUSA->currentIndex();
    for (int n = 0; n < UsaSlotCount; ++n) {
        const int code = UsaSlotCode(state, n);
        QCheckBox *cb = m_checks[CountryUSA][n];
        const int id = UsaCodeTextId(code);
        // The tag changes together with the text, so that both name the same holiday when texts
        // are looked up by tag.
        setTag(cb, id);
        cb->setText(::text(id));
        cb->setFont(UsaCodeIsFederal(code) ? boldFont() : QFont());
    }
    const bool saturday = usaWeekend[SaturdayNewYear]->isChecked();
    m_checks[CountryUSA][UsaNextNewYearSlot]->setVisible(saturday);
    m_labels[CountryUSA][UsaNextNewYearSlot]->setVisible(saturday);
    m_checks[CountryUSA][UsaNextNewYearSlot]->setChecked(m_checks[CountryUSA][0]->isChecked() && saturday);
}

void HolidayWindow::cbbUSAChange()
{
    const int state = cbbUSA->currentIndex();
    if (m_stage == 0)
        return;
    if (state >= -1 && state < UsaStateCount) {
        m_busy = true;
        fillUsaSlots();
        // At stage 1 the captions and dates are filled in, but the ticks are those just restored
        // from the settings; the state's preset would overwrite them.
        if (m_stage > 1) {
            HolidaySelection s = Selection();
            ApplyRegionPreset(s, CountryUSA);
            writeChecks(s, CountryUSA);
        }
        spnYearChange();
        m_busy = false;
    }
    edtUSAIndex->setText(QString::number(state));
}

void HolidayWindow::btnUebernahmeClick()
{
    WaitCursor wait;
    if (OnSendCommand)
        OnSendCommand(this, MakeTakeHolidaysCommand(Year()));
}

void HolidayWindow::btnCopyHolidayClick()
{
    btnCopyHoliday->setEnabled(false);
    QApplication::clipboard()->setText(
        HolidayCopyText(Selection(), Year(), cbxNurAktiveFeiertageKopieren->isChecked()));
    btnCopyHoliday->setEnabled(true);
}

void HolidayWindow::ReloadTexts()
{
    {
        // Only the captions change here, so the country handler must not run for it; the refresh
        // of the dates comes at the end of this method.
        const QSignalBlocker block(cbbCountry);
        const int index = cbbCountry->currentIndex();
        for (int c = 0; c < CountryCount; ++c)
            cbbCountry->setItemText(c, ::text(4221 + c));
        cbbCountry->setCurrentIndex(index);
    }
    for (int i = 0; i < 5; ++i)
        grpKircheA->button(i)->setText(::text(4204 + i));
    cbxAmtsmitarbeiterA->setText(twoLines(::text(4211)));
    cbxBrueckentageH->setText(twoLines(::text(4255)));
    fillUsaSlots();
    // Without a calculation the table holds no results and can simply be made new. A calculated
    // one is kept, as its figures would be lost.
    if (!Calculated)
        Distribution = DistributionTable();
    showDistribution();
    spnYearChange();
}

// Each tab remembers its last focused widget in the property lastFocus. The focus is noted only if
// it lies inside the page being left, and a page never left before has none to restore.
void HolidayWindow::SelectPage(QWidget *tab)
{
    if (pcntFeiertage->currentWidget() == tab)
        return;
    QWidget *leaving = pcntFeiertage->currentWidget();
    QWidget *focus = QApplication::focusWidget();
    if (focus && leaving && leaving->isAncestorOf(focus))
        leaving->setProperty("lastFocus", QVariant::fromValue<QObject *>(focus));
    // The switch must come first: widgets on a hidden page are not visible, and the test below
    // would then refuse the focus.
    pcntFeiertage->setCurrentWidget(tab);
    if (auto *last = qobject_cast<QWidget *>(tab->property("lastFocus").value<QObject *>()))
        if (last->isEnabled() && last->isVisible())
            last->setFocus();
}

// ---- Distribution ---------------------------------------------------------------------

void HolidayWindow::UpdateCalculateButton()
{
    btnBerechnen->setEnabled(spnEndYear->value() >= spnStartYear->value());
}

void HolidayWindow::ComputeHolidayDistribution()
{
    // An end year before the start year ends the call before anything is cleared, so an earlier
    // result stays on view. Equal years are allowed and give a span of one year.
    if (spnEndYear->value() < spnStartYear->value()) {
        btnBerechnen->setEnabled(false);
        return;
    }
    // Withdrawn before the work starts and set again only at the end, so a table still being
    // computed does not count as a result for the HTML page.
    Calculated = false;
    btnHtml->setEnabled(false);
    WaitCursor wait;
    // The selection is kept with the result: the user may change boxes afterwards, and
    // btnHtmlClick must describe the figures with the choice they were computed from.
    m_calculatedFor = Selection();
    Distribution.Compute(m_calculatedFor, spnStartYear->value(), spnEndYear->value());
    showDistribution();
    lblStaat->setText(BuildDescription());
    Calculated = true;
    btnHtml->setEnabled(true);
}

// Rebuilds the table cell by cell from Distribution. The table owns its items, so clear() frees
// the old ones and setItem takes over the new.
void HolidayWindow::showDistribution()
{
    const DistributionTable &t = Distribution;
    grdQuotierung->clear();
    grdQuotierung->setRowCount(t.rowCount());
    grdQuotierung->setColumnCount(t.columnCount());
    const QFont bold = boldFont();
    for (int r = 0; r < t.rowCount(); ++r) {
        const bool group = DistributionTable::IsGroupRow(r);
        for (int c = 0; c < t.columnCount(); ++c) {
            auto *item = new QTableWidgetItem(t.cell(r, c));
            if (group)
                item->setBackground(GroupRowColour);
            if (group || r == 0 || c == 0 || c == t.sumColumn())
                item->setFont(bold);
            if (c > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grdQuotierung->setItem(r, c, item);
        }
    }
    fitDistributionRows();
    grdQuotierung->resizeColumnsToContents();
    // The new items carry no marking, so the selected headings are coloured last.
    markSelection();
}

// Example: at 96 dpi with a font 15 pixels high the row is 17 + 2 = 19; at 144 dpi 17 * 144 / 96
// gives 25 in whole numbers, so 27. A font 30 pixels high gives 32 in both cases.
void HolidayWindow::fitDistributionRows()
{
    // The design's row of 17 pixels at 96 dpi, or more where the font needs it.
    grdQuotierung->verticalHeader()->setDefaultSectionSize(
        std::max(17 * logicalDpiY() / 96, grdQuotierung->fontMetrics().height()) + 2);
}

void HolidayWindow::markSelection()
{
    // The headings are first put back to their normal background, grey for group rows, and then
    // the chosen two are coloured. A selected row or column beyond the present table has no item
    // and is skipped.
    const int rows = grdQuotierung->rowCount(), columns = grdQuotierung->columnCount();
    for (int r = 1; r < rows; ++r)
        if (auto *item = grdQuotierung->item(r, 0))
            item->setBackground(DistributionTable::IsGroupRow(r) ? QBrush(GroupRowColour) : QBrush());
    for (int c = 1; c < columns; ++c)
        if (auto *item = grdQuotierung->item(0, c))
            item->setBackground(QBrush());
    if (auto *item = grdQuotierung->item(SelectedRow, 0))
        item->setBackground(SelectionColour);
    if (auto *item = grdQuotierung->item(0, SelectedColumn))
        item->setBackground(SelectionColour);
}

void HolidayWindow::btnHtmlClick()
{
    if (Calculated)
        WriteDistributionPage(Distribution, m_calculatedFor);
}

void HolidayWindow::btnCopyClick()
{
    QApplication::clipboard()->setText(Distribution.CopyText());
}

// ---- Life cycle -----------------------------------------------------------------------

void HolidayWindow::widenForPage()
{
    // A maximised or full-screen window keeps its size, and a hidden one is dealt with when it is
    // shown.
    if (!isVisible() || isMaximized() || isFullScreen())
        return;
    auto *scroll = qobject_cast<QScrollArea *>(pcntLaender->currentWidget());
    if (!scroll || !scroll->widget())
        return;
    // Pending layout changes are carried out now; otherwise the viewport's width would still be
    // the one from before the change.
    if (layout())
        layout()->activate();
    // Example: a page needing 640 pixels in a viewport of 600 lacks 40, so a window 720 wide asks
    // for 760. FitIntoArea then adapts this to the screen, frame included. Zero or less means the
    // page fits and the window is left alone.
    const int missing = scroll->widget()->minimumSizeHint().width() - scroll->viewport()->width();
    if (missing <= 0)
        return;
    const QRect client = geometry();
    const QMargins frame = FrameMargins(this);
    QRect wanted = client;
    wanted.setWidth(client.width() + missing);
    const QRect fitted = FitIntoArea(wanted, frame, platform::screenArea(this));
    if (fitted != client)
        setGeometry(fitted);
}

void HolidayWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Before the window is mapped: the window manager takes it at its width and place.
    if (!event->spontaneous())
        widenForPage();
    if (selectorWindow)
        selectorWindow->RegisterWindow(WindowTag);
    // Set once the window is shown: from now on a change of region or state comes from the user
    // and may replace the ticks by the preset.
    m_stage = 2;
}

void HolidayWindow::hideEvent(QHideEvent *event)
{
    if (selectorWindow && !event->spontaneous()) // minimised: it stays listed
        selectorWindow->UnregisterWindow(WindowTag);
    QWidget::hideEvent(event);
}

void HolidayWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A new font (the scaling at the first show, another interface font) makes the figures
    // and the states' names of the distribution wider and higher: its rows and columns follow.
    if (event->type() == QEvent::FontChange && grdQuotierung) {
        fitDistributionRows();
        if (grdQuotierung->columnCount() > 0)
            grdQuotierung->resizeColumnsToContents();
        QTimer::singleShot(0, this, [this] { widenForPage(); });
    }
    // Goes on only when this window has just become the active one, and not while the program is
    // ending.
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || Terminating)
        return;
    // The recorded years and today's year come from outside the window and may have changed while
    // another was in front, so the buttons and dates are brought up to date.
    btnHtml->setEnabled(Calculated);
    spnYearChange();
    UpdateCalculateButton();
    if (selectorWindow)
        selectorWindow->MoveWindowToTop(WindowTag);
}

void HolidayWindow::closeEvent(QCloseEvent *event)
{
    // The hidden edits are brought in line with the combo boxes before saving, since the storage
    // reads the edits.
    edtLaenderIndex->setText(QString::number(Country()));
    edtUSAIndex->setText(QString::number(cbbUSA->currentIndex()));
    SaveFormStorageToIni(m_storage, QString());
    SaveFormPlacementToPosFile(m_placement);
    QWidget::closeEvent(event);
}

HolidayWindow *ShowHolidayWindow()
{
    // One window serves all calls. The handlers are attached only when it is made; a later call
    // just brings the existing one to the front.
    if (!holidayWindow) {
        holidayWindow = new HolidayWindow;
        holidayWindow->OnSendCommand = HolidayWindow::ProtocolHolidayHandler;
        // Shared by all instances and set only if empty, so a function assigned earlier is kept.
        // Without an options window it gives 0, the same value spnYearChange uses when there is no
        // function.
        if (!HolidayWindow::FirstRecordedYear)
            HolidayWindow::FirstRecordedYear = [] {
                return optionsWindow
                           ? int(optionsWindow->Settings().floatValue(QStringLiteral("edtErfassungsbeginn")))
                           : 0;
            };
    }
    holidayWindow->show();
    holidayWindow->raise();
    holidayWindow->activateWindow();
    return holidayWindow;
}
