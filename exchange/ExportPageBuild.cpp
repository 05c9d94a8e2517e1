// The export window's pages: the controls every export page has, the absence and activity
// pages' own, and the activity page following the activities window's analysis settings.

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "exchange/ExportNaming.h"
#include "exchange/ExportWidgets.h"
#include "exchange/ExportWindow.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "platform/DesktopOpen.h"
#include "protocol/HolidayWindow.h"

using namespace exportwidgets;

namespace
{
// Two parts that stand side by side where the page shows the room for both and one below the
// other where it does not (a large font on a small screen): side by side they squeezed each
// other below their captions, the selected columns' list lay over the labels beside it.
// Side by side the page asks for that room, so that a window on a screen wide enough opens
// wide enough; where the window cannot have it, the page's scroll area shows less than the
// page, and the two stand one below the other, the page no wider than what is shown of it.
class BesideOrBelow : public QWidget
{
public:
    BesideOrBelow(QWidget *first, QWidget *second, int firstStretch) : m_first(first), m_second(second)
    {
        m_box = new QBoxLayout(QBoxLayout::LeftToRight, this);
        m_box->setContentsMargins(0, 0, 0, 0);
        m_box->addWidget(first, firstStretch);
        m_box->addWidget(second, 1 - firstStretch);
    }
    QSize minimumSizeHint() const override
    {
        if (m_box->direction() == QBoxLayout::LeftToRight)
            return {besideWidth(),
                    qMax(m_first->minimumSizeHint().height(), m_second->minimumSizeHint().height())};
        return {qMax(m_first->minimumSizeHint().width(), m_second->minimumSizeHint().width()),
                m_first->minimumSizeHint().height() + m_box->spacing() +
                    m_second->minimumSizeHint().height()};
    }

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::Resize || e->type() == QEvent::LayoutRequest)
            decide();
        if (e->type() == QEvent::Show && !m_view)
            watchView();
        return QWidget::event(e);
    }
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        // The scroll area sizes its page after the view has heard of its new size.
        if (watched == m_view && e->type() == QEvent::Resize)
            QMetaObject::invokeMethod(
                this, [this] { decide(); }, Qt::QueuedConnection);
        return QWidget::eventFilter(watched, e);
    }

private:
    int besideWidth() const
    {
        return m_first->minimumSizeHint().width() + m_box->spacing() + m_second->minimumSizeHint().width();
    }
    // The page (the scroll area's widget) this lies in, and the view that shows it.
    void watchView()
    {
        for (QWidget *p = this; p && !p->isWindow(); p = p->parentWidget())
            if (auto *area = qobject_cast<QScrollArea *>(p->parentWidget() ? p->parentWidget()->parentWidget()
                                                                           : nullptr);
                area && area->widget() == p) {
                m_page = p;
                m_view = area->viewport();
                m_view->installEventFilter(this);
                return;
            }
    }
    // As wide as the user sees it: its own width less what its page runs past the view.
    int shownWidth() const
    {
        const int past = m_page && m_view ? qMax(0, m_page->width() - m_view->width()) : 0;
        return width() - past;
    }
    void decide()
    {
        const auto direction =
            shownWidth() >= besideWidth() ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        if (direction != m_box->direction()) {
            m_box->setDirection(direction);
            updateGeometry();
        }
    }

    QWidget *m_first, *m_second;
    QBoxLayout *m_box;
    QPointer<QWidget> m_page, m_view;
};

// A button that moves columns between the lists: as wide as its arrows at any font, with
// room at their sides (Qt's hint leaves a large font's ">>" a pixel short).
class MoveButton : public QToolButton
{
public:
    using QToolButton::QToolButton;
    QSize sizeHint() const override
    {
        return QToolButton::sizeHint().expandedTo(
            QSize(fontMetrics().horizontalAdvance(text()) + fontMetrics().height() / 2 + 8, 0));
    }
    QSize minimumSizeHint() const override { return sizeHint(); }
};

// A page's controls in a scroll area that asks for all of them: on a screen of room the page
// never scrolls, on a small one the window still fits its screen and the page scrolls.
class WholePageArea : public QScrollArea
{
public:
    explicit WholePageArea(QWidget *page)
    {
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setWidget(page);
    }
    QSize minimumSizeHint() const override
    {
        return widget() ? widget()->minimumSizeHint() : QScrollArea::minimumSizeHint();
    }
    QSize sizeHint() const override { return widget() ? widget()->sizeHint() : QScrollArea::sizeHint(); }
};
} // namespace

QWidget *ExportWindow::buildPage(Page p, const QString &x, int tabTag, int firstTextId, int count,
                                 QList<int> selection, QWidget *extra)
{
    TExportPage &pg = m_pages[p];
    pg.prefix = x;
    pg.firstTextId = firstTextId;
    pg.firstSelection = selection;
    for (int k = 1; k <= count; ++k)
        pg.columnNames << text(firstTextId + k);

    auto *tab = new QWidget;
    pg.tab = tab;
    tab->setObjectName(QStringLiteral("tab%1").arg(x == u"Abwesend" ? QStringLiteral("Abwesenheiten")
                                                   : x == u"Arbeit" ? QStringLiteral("Arbeitszeiten")
                                                   : x == u"Ueberzeit"
                                                       ? QStringLiteral("Ueberzeiten")
                                                       : QStringLiteral("Exporteinstellungen")));
    setTag(tab, tabTag);
    auto *tabLayout = new QVBoxLayout(tab);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    // The controls scroll on a small screen, the row of the result and the buttons stays.
    auto *controls = new QWidget;
    auto *grid = new QVBoxLayout(controls);
    tabLayout->addWidget(new WholePageArea(controls), 1);

    // Period.
    auto *period = new QHBoxLayout;
    pg.dtpVon = named<QDateEdit>(tab, QStringLiteral("dtp%1Von").arg(x));
    pg.dtpBis = named<QDateEdit>(tab, QStringLiteral("dtp%1Bis").arg(x));
    for (QDateEdit *d : {pg.dtpVon, pg.dtpBis}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        d->setMinimumDate(QDate(1900, 1, 1));
        connect(d, &QDateEdit::dateChanged, this, [this, p, d](QDate date) {
            // The overtime page exports whole months: From is the first day of its month,
            // To the last.
            if (p == Overtime) {
                const bool isFrom = d == m_pages[p].dtpVon;
                const QDate whole = isFrom ? QDate(date.year(), date.month(), 1)
                                           : QDate(date.year(), date.month(), date.daysInMonth());
                if (whole != date) {
                    d->setDate(whole); // comes back here with the whole month
                    return;
                }
            }
            markUsed(p);
            UpdateButtons(p);
        });
    }
    period->addWidget(label(tab, 3720, pg.dtpVon));
    period->addWidget(pg.dtpVon);
    period->addSpacing(12);
    period->addWidget(label(tab, 3721, pg.dtpBis));
    period->addWidget(pg.dtpBis);
    period->addStretch();
    grid->addLayout(period);

    // Column chooser.
    pg.lbxVerfuegbar = named<TColumnList>(tab, QStringLiteral("lbx%1Verfuegbar").arg(x));
    pg.lbxAuswahl = named<TColumnList>(tab, QStringLiteral("lbx%1Auswahl").arg(x));
    auto *listsBox = new QWidget;
    auto *lists = new QGridLayout(listsBox);
    lists->setContentsMargins(0, 0, 0, 0);
    lists->addWidget(label(tab, 3722, pg.lbxVerfuegbar), 0, 0);
    lists->addWidget(label(tab, 3723, pg.lbxAuswahl), 0, 2);
    lists->addWidget(pg.lbxVerfuegbar, 1, 0);
    lists->addWidget(pg.lbxAuswahl, 1, 2);
    auto *moves = new QVBoxLayout;
    auto tool = [&](QToolButton *&b, const QString &name, const QString &caption) {
        b = named<MoveButton>(tab, name.arg(x));
        b->setText(caption);
        moves->addWidget(b);
    };
    tool(pg.btnAdd, QStringLiteral("btn%1Add"), QStringLiteral(">"));
    tool(pg.btnAddAll, QStringLiteral("btn%1AddAll"), QStringLiteral(">>"));
    tool(pg.btnRemoveAll, QStringLiteral("btn%1RemoveAll"), QStringLiteral("<<"));
    tool(pg.btnRemove, QStringLiteral("btn%1Remove"), QStringLiteral("<"));
    tool(pg.btnUp, QStringLiteral("btn%1Up"), QStringLiteral("▲"));
    tool(pg.btnDown, QStringLiteral("btn%1Down"), QStringLiteral("▼"));
    moves->addStretch();
    lists->addLayout(moves, 1, 1);
    for (TColumnList *l : {pg.lbxVerfuegbar, pg.lbxAuswahl}) {
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        l->setMinimumWidth(150);
        connect(l, &QListWidget::itemSelectionChanged, this, [this, p] { UpdateButtons(p); });
    }
    connect(pg.btnAdd, &QToolButton::clicked, this, [this, p] { moveItems(p, true, false); });
    connect(pg.btnAddAll, &QToolButton::clicked, this, [this, p] { moveItems(p, true, true); });
    connect(pg.btnRemove, &QToolButton::clicked, this, [this, p] { moveItems(p, false, false); });
    connect(pg.btnRemoveAll, &QToolButton::clicked, this, [this, p] { moveItems(p, false, true); });
    connect(pg.lbxVerfuegbar, &QListWidget::itemDoubleClicked, this,
            [this, p] { moveItems(p, true, false); });
    connect(pg.lbxAuswahl, &QListWidget::itemDoubleClicked, this, [this, p] { moveItems(p, false, false); });
    connect(pg.btnUp, &QToolButton::clicked, this, [this, p] { moveSelected(p, -1); });
    connect(pg.btnDown, &QToolButton::clicked, this, [this, p] { moveSelected(p, +1); });
    auto *settings = new QWidget;
    auto *settingsLayout = new QVBoxLayout(settings);
    settingsLayout->setContentsMargins(0, 0, 0, 0);

    // Flat-file settings.
    auto *flat = new QGroupBox(tab);
    flat->setObjectName(QStringLiteral("grp%1Flat").arg(x));
    pg.flatGroup = flat;
    auto *fg = new QGridLayout(flat);
    pg.edtName = named<QLineEdit>(flat, QStringLiteral("edt%1Name").arg(x));
    fg->addWidget(label(flat, 3724, pg.edtName), 0, 0);
    fg->addWidget(pg.edtName, 0, 1, 1, 3);
    // A row of two choices, the second with a one-character edit (separator, qualifier).
    auto choiceRow = [&](int row, int labelTag, QRadioButton *&first, const QString &firstName, int firstTag,
                         QRadioButton *&second, const QString &secondName, QLineEdit *&edit,
                         const QString &editName, const QString &editText) {
        first = named<QRadioButton>(flat, firstName);
        setTag(first, firstTag);
        second = named<QRadioButton>(flat, secondName);
        setTag(second, firstTag + 1);
        edit = named<QLineEdit>(flat, editName);
        edit->setMaxLength(1);
        edit->setText(editText);
        edit->setMaximumWidth(40);
        auto *group = new QWidget(flat);
        auto *l = new QHBoxLayout(group);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(first);
        l->addWidget(second);
        l->addWidget(edit);
        l->addStretch();
        first->setChecked(true);
        fg->addWidget(label(flat, labelTag), row, 0);
        fg->addWidget(group, row, 1, 1, 3);
    };
    choiceRow(1, 3732, pg.rbtnTab, QStringLiteral("rbtn%1Tab").arg(x), 3733, pg.rbtnTrenn,
              QStringLiteral("rbtn%1Trenn").arg(x), pg.edtTrenn, QStringLiteral("edt%1Trenn").arg(x),
              QStringLiteral(";"));
    choiceRow(2, 3735, pg.rbtnKeine, QStringLiteral("rbtn%1Keine").arg(x), 3736, pg.rbtnGrenze,
              x == u"Aktivitaet" ? QStringLiteral("rbtnAktivitaetAndere")
                                 : QStringLiteral("rbtn%1Grenze").arg(x),
              pg.edtGrenze, QStringLiteral("edt%1Grenze").arg(x), QStringLiteral("\""));
    pg.cbxTitle = named<QCheckBox>(flat, QStringLiteral("cbx%1Title").arg(x));
    setTag(pg.cbxTitle, 3738);
    pg.cbxTitle->setChecked(true);
    fg->addWidget(pg.cbxTitle, 3, 0, 1, 4);
    fg->setRowStretch(4, 1);
    settingsLayout->addWidget(flat);

    // File name.
    auto *file = new QGroupBox(tab);
    file->setObjectName(QStringLiteral("grp%1Datei").arg(x));
    pg.fileGroup = file;
    auto *fl = new QGridLayout(file);
    pg.fnm = named<QLineEdit>(file, QStringLiteral("fnm%1").arg(x));
    pg.btnFolder = named<QToolButton>(file, QStringLiteral("btn%1Folder").arg(x));
    pg.btnFolder->setText(QStringLiteral("..."));
    connect(pg.btnFolder, &QToolButton::clicked, this, [this, p] {
        const QString folder = QFileInfo(Unquoted(m_pages[p].fnm->text())).absolutePath();
        platform::desktopOpener().open(folder, QString());
    });
    connect(pg.fnm, &QLineEdit::textChanged, this, [this, p] { UpdateButtons(p); });
    fl->addWidget(label(file, 3725, pg.fnm), 0, 0);
    fl->addWidget(pg.fnm, 0, 1, 1, 3);
    fl->addWidget(pg.btnFolder, 0, 4);
    pg.edtPrefix = named<QLineEdit>(file, QStringLiteral("edt%1Prefix").arg(x));
    pg.cbxPreDatum = named<QCheckBox>(file, QStringLiteral("cbx%1PreDatum").arg(x));
    setTag(pg.cbxPreDatum, 3742);
    pg.cbxPreZeitraum = named<QCheckBox>(file, QStringLiteral("cbx%1PreZeitraum").arg(x));
    setTag(pg.cbxPreZeitraum, 3743);
    fl->addWidget(label(file, 7412, pg.edtPrefix), 1, 0);
    fl->addWidget(pg.edtPrefix, 1, 1);
    fl->addWidget(pg.cbxPreDatum, 1, 2);
    fl->addWidget(pg.cbxPreZeitraum, 1, 3, 1, 2);
    pg.edtPostfix = named<QLineEdit>(file, QStringLiteral("edt%1Postfix").arg(x));
    pg.cbxPostDatum = named<QCheckBox>(file, QStringLiteral("cbx%1PostDatum").arg(x));
    setTag(pg.cbxPostDatum, 3746);
    pg.cbxPostZeitraum = named<QCheckBox>(file, QStringLiteral("cbx%1PostZeitraum").arg(x));
    setTag(pg.cbxPostZeitraum, 3747);
    pg.cbxPostZeitraum->setChecked(true);
    fl->addWidget(label(file, 7413, pg.edtPostfix), 2, 0);
    fl->addWidget(pg.edtPostfix, 2, 1);
    fl->addWidget(pg.cbxPostDatum, 2, 2);
    fl->addWidget(pg.cbxPostZeitraum, 2, 3, 1, 2);
    settingsLayout->addWidget(file);
    grid->addWidget(new BesideOrBelow(listsBox, settings, 1), 1);
    if (extra)
        grid->addWidget(extra);

    // The result left of the buttons, in the room the layout gives it rather than the room its
    // text asks for: shown after an export, it never moves them (a second click where Close
    // was would run another export).
    pg.lblFertig = named<QLabel>(tab, QStringLiteral("lbl%1Fertig").arg(x));
    QFont bold = pg.lblFertig->font();
    bold.setBold(true);
    pg.lblFertig->setFont(bold);
    pg.lblFertig->setWordWrap(true);
    QSizePolicy keep(QSizePolicy::Ignored, QSizePolicy::Preferred);
    keep.setRetainSizeWhenHidden(true);
    pg.lblFertig->setSizePolicy(keep);
    pg.lblFertig->hide();
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(pg.lblFertig, 1);
    pg.btnExport = named<QPushButton>(tab, QStringLiteral("btnExport%1").arg(x));
    pg.btnExportOpen = named<QPushButton>(tab, QStringLiteral("btnExportOpen%1").arg(x));
    pg.btnClose = named<QPushButton>(tab, QStringLiteral("btnClose%1").arg(x));
    setTag(pg.btnExport, 0); // the page's used-marker
    setTag(pg.btnClose, 1108);
    // A result of several lines makes the row taller upwards: the buttons keep to its foot.
    for (QPushButton *b : {pg.btnExport, pg.btnExportOpen, pg.btnClose})
        bottom->addWidget(b, 0, Qt::AlignBottom);
    tabLayout->addLayout(bottom);
    connect(pg.btnClose, &QPushButton::clicked, this, &ExportWindow::btnCloseClick);
    std::function<void(bool)> run;
    if (p == Absences)
        run = [this](bool open) { ExportAbsences(open); };
    else if (p == WorkTimes)
        run = [this](bool open) { ExportWorkTimes(open); };
    else if (p == Overtime)
        run = [this](bool open) { ExportOvertime(open); };
    else
        run = [this](bool open) { ExportActivities(open); };
    if (run) {
        connect(pg.btnExport, &QPushButton::clicked, this, [run] { run(false); });
        connect(pg.btnExportOpen, &QPushButton::clicked, this, [run] { run(true); });
    }
    return tab;
}

QWidget *ExportWindow::buildAbsenceExtra()
{
    // The four formats in two columns beside the kinds: in one row they left the eight kinds
    // too little room on a screen 800 pixels wide.
    auto *box = new QWidget;
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    grpAbwesenheit = new TRadioGroup(box, QStringLiteral("grpAbwesenheit"),
                                     {QString(), QString(), QString(), QString()}, 2);
    auto *kinds = new QGroupBox;
    kinds->setObjectName(QStringLiteral("grpTage"));
    setTag(kinds, 3750);
    auto *kl = new QGridLayout(kinds);
    const char *names[8] = {"cbxFeiertage",  "cbxUrlaub",   "cbxFreierTag", "cbxReise",
                            "cbxHeimarbeit", "cbxSchulung", "cbxKrank",     "cbxSonst"};
    const int tags[8] = {3751, 3752, 3753, 3754, 3755, 3757, 3758, 3756};
    for (int i = 0; i < 8; ++i) {
        absenceKinds[i] = named<QCheckBox>(kinds, QLatin1String(names[i]));
        setTag(absenceKinds[i], tags[i]);
        absenceKinds[i]->setChecked(i != 6); // sick days only when asked for
        kl->addWidget(absenceKinds[i], i / 4, i % 4);
    }
    h->addWidget(new BesideOrBelow(grpAbwesenheit, kinds, 0));
    grpAbwesenheit->setItemIndex(int(AbsenceFormat::FlatFile));
    connect(grpAbwesenheit, &TRadioGroup::itemClicked, this, [this] {
        markUsed(Absences);
        absenceFormatChanged();
    });
    return box;
}

QWidget *ExportWindow::buildActivityExtra()
{
    auto *box = new QWidget;
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    auto *format = new QGroupBox;
    format->setObjectName(QStringLiteral("grpZeitformat"));
    setTag(format, 3762);
    auto *fl = new QHBoxLayout(format);
    rbtnUhrzeit = named<QRadioButton>(format, QStringLiteral("rbtnUhrzeit"));
    setTag(rbtnUhrzeit, 3763);
    rbtnIndustrie = named<QRadioButton>(format, QStringLiteral("rbtnIndustrie"));
    setTag(rbtnIndustrie, 3764);
    rbtnUhrzeit->setChecked(true);
    edtNachkomma = named<QSpinBox>(format, QStringLiteral("edtNachkomma"));
    edtNachkomma->setRange(0, 8);
    edtNachkomma->setValue(5);
    fl->addWidget(rbtnUhrzeit);
    fl->addWidget(rbtnIndustrie);
    fl->addSpacing(12);
    fl->addWidget(label(format, 3765, edtNachkomma));
    fl->addWidget(edtNachkomma);
    auto *rows = new QWidget;
    auto *rl = new QVBoxLayout(rows);
    rl->setContentsMargins(0, 0, 0, 0);
    cbxZeilenBeginnEnde = named<QCheckBox>(rows, QStringLiteral("cbxZeilenBeginnEnde"));
    setTag(cbxZeilenBeginnEnde, 8051);
    cbxArbeitszeitSumme = named<QCheckBox>(rows, QStringLiteral("cbxArbeitszeitSumme"));
    setTag(cbxArbeitszeitSumme, 8052);
    rl->addWidget(cbxZeilenBeginnEnde);
    rl->addWidget(cbxArbeitszeitSumme);
    h->addWidget(new BesideOrBelow(format, rows, 0));
    const auto used = [this] { markUsed(Activities); };
    connect(rbtnIndustrie, &QRadioButton::toggled, this, used);
    connect(edtNachkomma, &QSpinBox::valueChanged, this, used);
    connect(cbxZeilenBeginnEnde, &QCheckBox::toggled, this, used);
    connect(cbxArbeitszeitSumme, &QCheckBox::toggled, this, used);
    return box;
}

void ExportWindow::TakeAnalysisSettings(QDate from, QDate to, bool decimal, int decimals)
{
    TExportPage &pg = m_pages[Activities];
    const bool usedBefore = tagOf(pg.btnExport) != 0;
    if (from.isValid())
        pg.dtpVon->setDate(from);
    if (to.isValid())
        pg.dtpBis->setDate(to);
    (decimal ? rbtnIndustrie : rbtnUhrzeit)->setChecked(true);
    edtNachkomma->setValue(decimals);
    // Taken over, not chosen here: the page keeps its first-use state.
    setTag(pg.btnExport, usedBefore ? 1 : 0);
    UpdateButtons(Activities);
}
