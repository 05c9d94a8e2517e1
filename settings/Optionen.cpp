/*
 * Builds the options dialog from the settings catalogue and keeps its controls in step with a
 * settings store. An edit goes from the control to the store, whose valueChanged runs
 * storeChanged; that refreshes the control and starts the dependent reactions. m_syncing keeps a
 * refresh from being written back, m_loading marks changes that are not the user's, and Stage
 * records how far the window's life has come. LoadAtStart brings in the values of the files after
 * construction. From then on Apply writes the store out, while Reset, or hiding the window without
 * applying, reads the files again.
 */
#include "settings/Optionen.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

#include "foundation/ColorRef.h"
#include "foundation/Cp1252Validator.h"
#include "foundation/DateEnter.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Format.h"
#include "foundation/FormatSettings.h"
#include "foundation/IniFile.h"
#include "foundation/MyMd5.h"
#include "foundation/Notebook.h"
#include "foundation/SafeFile.h"
#include "foundation/SunTime.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Tools.h"
#include "foundation/Translate.h"
#include "foundation/WindowFrame.h"
#include "settings/DateFormats.h"
#include "settings/HotKeyCode.h"
#include "settings/KeyFiles.h"
#include "settings/ListPages.h"
#include "settings/MaskEdit.h"
#include "settings/MenuTrees.h"
#include "settings/StoredMacro.h"
#include "settings/UpdateBookkeeping.h"
#include "tools/SwitcherEntry.h"

using Catalogue::Group;
using Catalogue::Kind;
using Catalogue::Setting;
namespace F = Catalogue::F;

namespace
{

constexpr int OptionsCaptionId = 7090;
constexpr int StartPage = 3; // "Start und Ende"
// Day 0 of the day numbers used here. The whole part counts days and the fraction is the time of
// day, so 2.5 is noon on 1 January 1900.
const QDate Epoch(1899, 12, 30);

QString nameOf(const Setting &s)
{
    return QString::fromLatin1(s.name);
}

// buildPages names the caption labels with this and ReloadTexts finds them by it, unless the
// catalogue gives a label name of its own.
QString captionOf(const QString &name)
{
    return name + QStringLiteral("Caption");
}

// The same path on the drive the program runs from.
QString onProgramDrive(const QString &path)
{
    return SetDriveLetter(path, DriveLetter);
}

// The time of day is cut off: 45000.75 gives the same date as 45000.
QDate dateOf(double dayNumber)
{
    return Epoch.addDays(qint64(std::floor(dayNumber)));
}

} // namespace

// The order matters: the pages must exist before the setup steps look up controls by name, and the
// texts come last because they need the finished controls. m_ranges owns no values; it reads and
// writes the store through the component name of each field.
TfrmOptionen::TfrmOptionen(QWidget *parent)
    : QDialog(parent), m_store(now()),
      m_ranges(
          {[this](FlexibleRanges::Field f) { return m_store.textValue(FlexibleRanges::componentName(f)); },
           [this](FlexibleRanges::Field f, const QString &t) {
               m_store.setText(FlexibleRanges::componentName(f), t);
           }})
{
    setObjectName(QStringLiteral("frmOptionen"));
    setTag(this, OptionsCaptionId);
    // The section keeps the name the position files have always used for this window.
    new TWindowFrame(this, QStringLiteral("TfrmOptionen"), QSize(900, 660));
    new TSwitcherEntry(this);
    // When the program is already ending, no page is built. LoadAtStart and the paging methods
    // therefore test m_pcntOptionen before they use it.
    if (Terminating)
        return;
    buildWindow();
    setupTimeEdits();
    setupBreakPage();
    setupBackupPages();
    setupSpeechPage();
    setupSignalPages();
    setupColourPages();
    setupPasswordPage();
    setupRestorePage();
    setupDataFolderPage();
    setupUserIdPage();
    setupFontPage();
    setupSunPage();
    setupPowerPages();
    // The menu and time trees: a check mark the user changes marks the tree as changed,
    // and the clock window follows it when the settings are applied.
    for (const char *name : {"tvwMenu", "tvwZeiten"})
        if (auto *tree = findChild<QTreeWidget *>(QLatin1String(name))) {
            // The nodes are made before itemChanged is connected, so that building them marks
            // nothing as changed.
            if (tree->objectName() == QLatin1String("tvwMenu"))
                menutrees::FillMenuTree(tree);
            else
                menutrees::FillTimesTree(tree);
            tree->expandAll();
            // Runs once per changed node and takes the marks of the whole tree each time, so
            // m_treeMarks stays complete during MarkAll as well. The changed flag is set here and
            // not in TakeMenuMarks, which only copies.
            connect(tree, &QTreeWidget::itemChanged, this, [this, tree](QTreeWidgetItem *, int column) {
                if (column != 0)
                    return;
                if (tree->objectName() == QLatin1String("tvwMenu")) {
                    menutrees::TakeMenuMarks(m_treeMarks, tree);
                    m_treeMarks.menuChanged = true;
                } else {
                    menutrees::TakeTimesMarks(m_treeMarks, tree);
                    m_treeMarks.timesChanged = true;
                }
                OptionHasChanged(tree);
            });
        }
    const auto onClick = [this](const char *button, auto action) {
        if (auto *b = findChild<QAbstractButton *>(QLatin1String(button)))
            connect(b, &QAbstractButton::clicked, this, action);
    };
    const auto tree = [this](const char *name) { return findChild<QTreeWidget *>(QLatin1String(name)); };
    onClick("btnShowMenu", [tree] { tree("tvwMenu")->expandAll(); });
    onClick("btnHideMenu", [tree] { tree("tvwMenu")->collapseAll(); });
    onClick("btnMarkMenuAll", [tree] { menutrees::MarkAll(tree("tvwMenu"), true); });
    onClick("btnMarkMenuNone", [tree] { menutrees::MarkAll(tree("tvwMenu"), false); });
    onClick("btnMarkZeitenAll", [tree] { menutrees::MarkAll(tree("tvwZeiten"), true); });
    onClick("btnMarkZeitenNone", [tree] { menutrees::MarkAll(tree("tvwZeiten"), false); });
    // Binding before the first sync is harmless because syncControl sets m_syncing, and the bound
    // handlers then write nothing back to the store.
    bindControls();
    for (const Setting &s : Catalogue::settings()) {
        if (s.hasValue())
            syncControl(nameOf(s));
    }
    // Connected only after the first sync of the controls, so later store changes are the ones
    // that run storeChanged and its reactions.
    connect(&m_store, &SettingsStore::valueChanged, this, &TfrmOptionen::storeChanged);
    if (auto *b = findChild<QAbstractButton *>(QStringLiteral("btnUserPathReset")))
        connect(b, &QAbstractButton::clicked, this, [this] { btnUserPathResetClick(); });
    if (auto *b = findChild<QAbstractButton *>(QStringLiteral("btnIniPlaceReset")))
        connect(b, &QAbstractButton::clicked, this, [this] { btnIniPlaceResetClick(); });

    // The identity of this user and PC, as the user-id page shows it.
    m_store.setText(QStringLiteral("edtUserId"), UserId);
    m_store.setText(QStringLiteral("edtPcId"), UserId);
    NextBackupTime = 3948200.0; // far beyond any real date: no backup planned

    ReloadTexts();
    move(200, 150);
}

// The global list pointer is cleared only while it still names this window's own lists; lists that
// another owner has set meanwhile stay in use.
TfrmOptionen::~TfrmOptionen()
{
    Stage.raise(20);
    // The desktop tools no longer reach lists that go with this window.
    if (m_userLists && &UserLists() == m_userLists.get())
        SetUserLists(nullptr);
}

// Days since Epoch plus the fraction of the day in local time: 18:00 is 64800000 / 86400000 =
// 0.75. NowHook replaces the clock entirely when it is set, so time-dependent code here should
// call now() and not read the system clock itself.
TDateTime TfrmOptionen::now()
{
    if (NowHook)
        return NowHook();
    const QDateTime t = QDateTime::currentDateTime();
    return double(Epoch.daysTo(t.date())) + t.time().msecsSinceStartOfDay() / 86400000.0;
}

// ---------------------------------------------------------------------------------------
// Building the pages from the catalogue

void TfrmOptionen::buildWindow()
{
    auto *outer = new QVBoxLayout(this);
    auto *middle = new QHBoxLayout;
    outer->addLayout(middle, 1);

    m_lstKategorie = new QListWidget(this);
    m_lstKategorie->setObjectName(QStringLiteral("lstKategorie"));
    m_lstKategorie->setMinimumWidth(170);
    m_lstKategorie->setMaximumWidth(210);
    middle->addWidget(m_lstKategorie);
    // Rows also change while the list is refilled or set from SelectCategory; m_syncing keeps
    // those changes from selecting a page again.
    connect(m_lstKategorie, &QListWidget::currentRowChanged, this, [this](int) {
        if (!m_syncing)
            SelectCategory(m_lstKategorie->currentRow());
    });

    auto *right = new QVBoxLayout;
    middle->addLayout(right, 1);
    m_panSection = new QLabel(this);
    m_panSection->setObjectName(QStringLiteral("panSection"));
    m_panSection->setMargin(6);
    QFont f = m_panSection->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    m_panSection->setFont(f);
    m_panSection->setFrameShape(QFrame::StyledPanel);
    m_panSection->setAutoFillBackground(true);
    m_panSection->setBackgroundRole(QPalette::Base);
    right->addWidget(m_panSection);

    m_pcntOptionen = new QTabWidget(this);
    m_pcntOptionen->setObjectName(QStringLiteral("pcntOptionen"));
    // The category list takes the place of the tabs. The tab widget still holds the page order,
    // the captions and the enabled state that fillCategoryList reads.
    m_pcntOptionen->tabBar()->hide();
    m_pcntOptionen->setDocumentMode(true);
    right->addWidget(m_pcntOptionen, 1);
    buildPages();
    setupListPages();

    auto *buttons = new QHBoxLayout;
    outer->addLayout(buttons);
    auto button = [this, buttons](const char *name, int tag) {
        auto *b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        setTag(b, tag);
        buttons->addWidget(b);
        return b;
    };
    m_btnReset = button("btnReset", 1109);
    buttons->addStretch(1);
    QPushButton *ok = button("btnOK", 1101);
    QPushButton *cancel = button("btnAbbrechen", 1102);
    m_btnAnwenden = button("btnAnwenden", 1103);
    ok->setDefault(true);
    // Both buttons start disabled and are enabled by OptionHasChanged. Apply's enabled state
    // doubles as the record of unapplied changes, which ApplyEnabled reads.
    m_btnAnwenden->setEnabled(false);
    m_btnReset->setEnabled(false);
    connect(ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(cancel, &QPushButton::clicked, this, [this] { btnAbbrechenClick(); });
    connect(m_btnAnwenden, &QPushButton::clicked, this, [this] { btnAnwendenClick(); });
    connect(m_btnReset, &QPushButton::clicked, this, [this] { btnResetClick(); });
}

namespace
{

// The widget of one page or sub-page and its group boxes while the rows are added.
struct PageContent {
    QWidget *widget = nullptr;
    QVBoxLayout *layout = nullptr; // the page: group boxes and forms in row order
    QHash<QString, QFormLayout *> boxes;
    QFormLayout *looseForm = nullptr; // form for rows outside a box, after the last box
    // The row that a following SameRow setting may join. lastLineOwner remembers the form of that
    // row, so a setting from another box starts a row of its own.
    QHBoxLayout *lastLine = nullptr;
    QFormLayout *lastLineOwner = nullptr;
};

QFormLayout *newForm()
{
    auto *f = new QFormLayout;
    f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    f->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return f;
}

// Adds w to a line, before the stretch that closes it.
void addToLine(QHBoxLayout *line, QWidget *w, int stretch = 0)
{
    // The line must already end in its stretch: with a caption and the stretch in it the count is
    // 2, and the new widget goes in at index 1, between them.
    line->insertWidget(line->count() - 1, w, stretch);
}

// The scroll area takes ownership of the content. The area itself is returned without a parent, so
// the caller has to put it into a layout or notebook.
QWidget *scrolled(QWidget *content)
{
    auto *area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(content);
    return area;
}

} // namespace

// Works in three passes: sheets with their content widgets, then the group boxes, then one control
// per setting in catalogue order. Boxes come before settings because a setting looks up its box by
// name, and the order of the settings decides where boxes and rows appear.
void TfrmOptionen::buildPages()
{
    const auto pages = Catalogue::pages();
    // Indexed by page and then by sub-page. A page without a notebook has a single entry, which is
    // why a negative sub-page number is read as 0 below.
    std::vector<std::vector<PageContent>> content(pages.size());
    for (size_t i = 0; i < pages.size(); ++i) {
        const Catalogue::Page &p = pages[i];
        auto *sheet = new QWidget;
        sheet->setObjectName(QString::fromLatin1(p.sheet));
        setTag(sheet, p.caption);
        // Tabs are added in catalogue order, so a page's index in the catalogue is also its tab
        // index; SelectCategoryOf relies on this. The caption stays empty until ReloadTexts.
        m_pcntOptionen->addTab(sheet, QString());
        auto *sheetLayout = new QVBoxLayout(sheet);
        sheetLayout->setContentsMargins(0, 4, 0, 0);
        auto newContent = [] {
            PageContent c;
            c.widget = new QWidget;
            c.layout = new QVBoxLayout(c.widget);
            return c;
        };
        if (p.notebook) {
            auto *nb = new TNotebook(sheet);
            nb->setObjectName(QString::fromLatin1(p.notebook));
            setTag(nb, p.caption);
            sheetLayout->addWidget(nb);
            for (int j = 0; j < p.subPageCount(); ++j) {
                content[i].push_back(newContent());
                nb->addPage(scrolled(content[i].back().widget), QString(), p.subPages[j]);
            }
            // Changing the sub-page changes the header line too, and showSection refreshes the
            // states that go with a page.
            connect(nb, &QTabWidget::currentChanged, this, [this] { showSection(); });
        } else {
            content[i].push_back(newContent());
            sheetLayout->addWidget(scrolled(content[i].back().widget));
        }
    }

    for (const Catalogue::Box &b : Catalogue::boxes()) {
        PageContent &c = content[b.page][std::max(0, b.subPage)];
        auto *box = new QGroupBox(c.widget);
        box->setObjectName(QString::fromLatin1(b.name));
        setTag(box, b.caption);
        QFormLayout *l = newForm();
        box->setLayout(l);
        c.boxes.insert(QString::fromLatin1(b.name), l);
        box->hide(); // shown once a row is placed in it, in row order
    }

    for (const Setting &s : Catalogue::settings()) {
        PageContent &c = content[s.page][std::max(0, s.subPage)];
        QFormLayout *owner = nullptr;
        if (s.box) {
            owner = c.boxes.value(QString::fromLatin1(s.box));
            Q_ASSERT_X(owner, "TfrmOptionen", s.box);
            auto *boxWidget = owner->parentWidget();
            // A box gets its place when its first row arrives. Dropping looseForm then makes later
            // rows outside a box start a new form below this box instead of joining the one above
            // it.
            if (c.layout->indexOf(boxWidget) < 0) {
                c.layout->addWidget(boxWidget);
                boxWidget->show();
                c.looseForm = nullptr;
            }
        } else {
            if (!c.looseForm) {
                c.looseForm = newForm();
                c.layout->addLayout(c.looseForm);
            }
            owner = c.looseForm;
        }
        // Hidden controls hold values only: they take no place in the form.
        const bool offForm = s.has(F::Hidden) || s.kind == Kind::Holder;
        // Joining the previous row needs a row in the same form. If there is none, the setting
        // gets a new row even though it carries SameRow.
        const bool sameRow = !offForm && s.has(F::SameRow) && c.lastLine && c.lastLineOwner == owner;
        // These kinds cannot show a caption themselves and get a separate label. Check boxes,
        // radio buttons, buttons, group boxes and panels carry the caption as their own text.
        const bool hasCaptionLabel =
            s.caption && (s.kind == Kind::Edit || s.kind == Kind::DriveEdit || s.kind == Kind::FileName ||
                          s.kind == Kind::Directory || s.kind == Kind::Spin || s.kind == Kind::Combo ||
                          s.kind == Kind::ComboText || s.kind == Kind::Date || s.kind == Kind::HotKey ||
                          s.kind == Kind::ValueLabel || s.kind == Kind::FontCombo || s.kind == Kind::Bar ||
                          s.kind == Kind::Shape);
        QHBoxLayout *line = c.lastLine;
        const QString name = nameOf(s);
        // The parent is given explicitly because an off-form control sits in a layout without a
        // widget; without it the control would belong to no page and findChild could not reach it.
        QWidget *parent = owner->parentWidget() ? owner->parentWidget() : c.widget;
        QLabel *caption = nullptr;
        if (hasCaptionLabel) {
            caption = new QLabel(parent);
            caption->setObjectName(s.label ? QString::fromLatin1(s.label) : captionOf(name));
            setTag(caption, s.caption);
        }
        // A temporary line lets the switch below treat hidden controls like the others. It is
        // destroyed at the end of the iteration, while the widgets live on with their parent.
        std::unique_ptr<QHBoxLayout> offFormLine;
        if (offForm) {
            offFormLine = std::make_unique<QHBoxLayout>();
            offFormLine->addStretch(1);
            line = offFormLine.get();
        } else if (!sameRow) {
            line = new QHBoxLayout;
            line->addStretch(1);
            if (caption)
                owner->addRow(caption, line);
            else
                owner->addRow(line);
            c.lastLine = line;
            c.lastLineOwner = owner;
        } else if (caption) {
            addToLine(line, caption);
        }

        QWidget *w = nullptr;
        // The buddy link lets the caption's mnemonic key move the focus to the field. Without a
        // caption the field is just added to the line.
        auto labelled = [&](QWidget *field, int stretch = 3) {
            if (caption)
                caption->setBuddy(field);
            addToLine(line, field, stretch);
        };
        switch (s.kind) {
        case Kind::Check:
        case Kind::UndoFlag:
            w = new QCheckBox(parent);
            setTag(w, s.caption);
            addToLine(line, w);
            break;
        case Kind::Radio:
            w = new QRadioButton(parent);
            setTag(w, s.caption);
            addToLine(line, w);
            break;
        case Kind::Edit:
        case Kind::DriveEdit: {
            auto *e = new TMaskEdit(parent);
            // Short values (times, single characters) get a short field.
            const int designLength = int(qstrlen(s.design));
            if (s.kind == Kind::DriveEdit) {
                e->setMaxLength(1);
                e->setMaximumWidth(40);
            } else if (designLength > 0 && designLength <= 6) {
                e->setMaximumWidth(80);
            }
            w = e;
            // A field narrowed above to 40 or 80 pixels gets no stretch, so the rest of the row
            // stays free. A design text of five characters, for instance, gives an 80 pixel field.
            labelled(e, e->maximumWidth() < 100 ? 0 : 3);
            break;
        }
        case Kind::FileName:
        case Kind::Directory: {
            auto *e = new QLineEdit(parent);
            e->setMinimumWidth(200);
            w = e;
            labelled(e);
            auto *pick = new QToolButton(parent);
            pick->setObjectName(name + QStringLiteral("Button"));
            pick->setText(QStringLiteral("..."));
            addToLine(line, pick);
            const bool folder = s.kind == Kind::Directory;
            // The dialog starts from the path without its quotes, and a chosen path with a blank
            // is quoted again. Setting the edit's text is enough to store it, since textChanged is
            // bound to the store. A cancelled dialog returns an empty string and leaves the value
            // alone.
            connect(pick, &QToolButton::clicked, this, [this, e, folder] {
                // Title and filter in the current language (ReloadTexts).
                const QString start = SettingsStore::unquote(e->text());
                const QString title = e->property("pickTitle").toString();
                const QString chosen =
                    folder ? QFileDialog::getExistingDirectory(this, title, start)
                           : QFileDialog::getOpenFileName(
                                 this, title, start, FileDialogFilter(e->property("pickFilter").toString()));
                if (!chosen.isEmpty())
                    e->setText(SettingsStore::quoteIfBlank(chosen));
            });
            break;
        }
        case Kind::Spin: {
            auto *sp = new QSpinBox(parent);
            sp->setRange(int(m_store.minimum(name)), int(m_store.maximum(name)));
            // A range of 0 to 0 is taken as no limits given. Without the wide range the spin box
            // would hold every value at 0.
            if (sp->minimum() == 0 && sp->maximum() == 0)
                sp->setRange(-999999, 999999);
            sp->setMinimumWidth(70);
            sp->setMaximumWidth(110);
            w = sp;
            labelled(sp, 0);
            break;
        }
        case Kind::Combo:
        case Kind::ComboText: {
            auto *cb = new QComboBox(parent);
            cb->setEditable(s.kind == Kind::ComboText);
            w = cb;
            labelled(cb);
            break;
        }
        case Kind::Color: {
            auto *panel = new QLabel(parent);
            setTag(panel, s.caption);
            panel->setFrameShape(QFrame::Panel);
            panel->setFrameShadow(QFrame::Sunken);
            panel->setAlignment(Qt::AlignCenter);
            panel->setMinimumSize(120, 28);
            panel->setWordWrap(true);
            panel->setFocusPolicy(Qt::StrongFocus);
            w = panel;
            addToLine(line, panel, 1);
            break;
        }
        case Kind::RadioGroup: {
            auto *g = new QGroupBox(parent);
            setTag(g, s.caption);
            auto *gl = new QVBoxLayout(g);
            auto *bg = new QButtonGroup(g);
            // The button ids run from 0 to itemCount - 1 and are the values the store keeps.
            // fillItems finds the group by this name to set the button texts.
            bg->setObjectName(name + QStringLiteral("Buttons"));
            for (int k = 0; k < s.itemCount; ++k) {
                auto *rb = new QRadioButton(g);
                gl->addWidget(rb);
                bg->addButton(rb, k);
            }
            w = g;
            addToLine(line, g, 1);
            break;
        }
        case Kind::Date: {
            auto *d = new QDateEdit(parent);
            d->setCalendarPopup(true);
            d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
            d->setMinimumDate(QDate(1900, 1, 1));
            if (qstrcmp(s.name, "dtpBackup") == 0)
                DateEnter(d);
            w = d;
            labelled(d, 0);
            break;
        }
        case Kind::HotKey: {
            auto *h = new QKeySequenceEdit(parent);
            h->setMinimumWidth(140);
            w = h;
            labelled(h, 0);
            break;
        }
        case Kind::Holder:
            // A holder has no place in a line; it exists so that the value has a named control
            // that syncControl can fill.
            w = new QLabel(parent);
            w->hide();
            break;
        case Kind::ValueLabel: {
            auto *l = new QLabel(parent);
            l->setTextInteractionFlags(Qt::TextSelectableByMouse);
            w = l;
            labelled(l);
            break;
        }
        case Kind::Button:
            w = new QPushButton(parent);
            setTag(w, s.caption);
            addToLine(line, w);
            break;
        case Kind::Tree: {
            auto *t = new QTreeWidget(parent);
            t->setHeaderHidden(true);
            t->setMinimumHeight(200);
            w = t;
            addToLine(line, t, 1);
            break;
        }
        case Kind::Panel:
        case Kind::Label: {
            auto *l = new QLabel(parent);
            setTag(l, s.caption);
            l->setWordWrap(true);
            if (s.kind == Kind::Panel) {
                l->setFrameShape(QFrame::Panel);
                l->setFrameShadow(QFrame::Raised);
                l->setAlignment(Qt::AlignCenter);
                l->setMinimumSize(120, 28);
            }
            w = l;
            addToLine(line, l, 1);
            break;
        }
        case Kind::FontCombo: {
            auto *fc = new QFontComboBox(parent);
            w = fc;
            labelled(fc);
            break;
        }
        case Kind::Bar: {
            auto *bar = new QProgressBar(parent);
            bar->setRange(0, 100);
            bar->setValue(0);
            bar->setAlignment(Qt::AlignCenter);
            bar->setMinimumWidth(160);
            w = bar;
            labelled(bar);
            break;
        }
        case Kind::Shape: {
            auto *shape = new QLabel(parent);
            shape->setFrameShape(QFrame::Box);
            shape->setFixedSize(18, 18);
            shape->setAutoFillBackground(true);
            w = shape;
            labelled(shape, 0);
            break;
        }
        }
        // The name ties the control to its setting: binding, syncing, texts and the setup steps
        // find it by this name, so a renamed setting needs the same change in all the places that
        // spell it out.
        w->setObjectName(name);
        if (s.has(F::Hidden)) {
            w->hide();
            if (caption)
                caption->hide();
        }
        if (s.has(F::Disabled))
            w->setEnabled(false);
        // Applies to file and folder fields as well as to plain edits, because they all are line
        // edits. Combo boxes with editable text are not reached by this cast.
        if (auto *e = qobject_cast<QLineEdit *>(w)) {
            e->setReadOnly(s.has(F::ReadOnly));
            Cp1252Validator::attach(e);
            if (s.has(F::Masked))
                e->setEchoMode(QLineEdit::Password);
        }
    }

    // The closing stretch keeps the rows at the top when a page is taller than its content.
    for (auto &page : content) {
        for (PageContent &c : page)
            c.layout->addStretch(1);
    }
}

// Sets the item texts in the current language and then shows the stored choice again. It runs with
// every ReloadTexts, so an item list has to keep its order across languages: the store holds the
// index, not the text.
void TfrmOptionen::fillItems()
{
    for (const Setting &s : Catalogue::settings()) {
        const QString name = nameOf(s);
        if (s.kind == Kind::Combo) {
            auto *cb = findChild<QComboBox *>(name);
            // Clearing and refilling a combo box moves its current index. The blocker keeps these
            // steps from reaching the store as choices of the user; syncControl afterwards selects
            // the stored index.
            const QSignalBlocker block(cb);
            cb->clear();
            cb->addItems(s.itemTexts());
        } else if (s.kind == Kind::RadioGroup) {
            auto *bg = findChild<QButtonGroup *>(name + QStringLiteral("Buttons"));
            const QStringList items = s.itemTexts();
            for (int k = 0; k < items.size(); ++k)
                bg->button(k)->setText(items[k]);
        } else {
            continue;
        }
        const bool was = m_syncing;
        m_syncing = true;
        syncControl(name);
        m_syncing = was;
    }
}

// ---------------------------------------------------------------------------------------
// Binding the controls to the store

void TfrmOptionen::bindControls()
{
    // Needs the controls from buildPages under their setting names. Each handler converts to the
    // type the store expects: a bool, a text, a double or an index.
    for (const Setting &s : Catalogue::settings()) {
        if (!s.hasValue())
            continue;
        const QString name = nameOf(s);
        QWidget *w = findChild<QWidget *>(name);
        Q_ASSERT_X(w, "TfrmOptionen", s.name);
        // Ends the circle of control, store and control: while syncControl fills a control, its
        // change signal arrives here and is dropped.
        auto edited = [this, name](const QVariant &v) {
            if (!m_syncing)
                m_store.setValue(name, v);
        };
        switch (s.kind) {
        case Kind::Check:
        case Kind::Radio:
            connect(static_cast<QAbstractButton *>(w), &QAbstractButton::toggled, this,
                    [edited](bool on) { edited(on); });
            break;
        case Kind::Edit:
        case Kind::FileName:
        case Kind::Directory:
        case Kind::DriveEdit: {
            // A masked edit's value keeps its unfilled places.
            auto *masked = qobject_cast<TMaskEdit *>(w);
            connect(static_cast<QLineEdit *>(w), &QLineEdit::textChanged, this,
                    [edited, masked](const QString &t) { edited(masked ? masked->maskText() : t); });
            break;
        }
        case Kind::Spin:
            connect(static_cast<QSpinBox *>(w), &QSpinBox::valueChanged, this,
                    [edited](int v) { edited(double(v)); });
            break;
        case Kind::Combo:
            connect(static_cast<QComboBox *>(w), &QComboBox::currentIndexChanged, this, [edited, w](int i) {
                setTag(w, i);
                edited(i);
            });
            break;
        case Kind::ComboText:
            connect(static_cast<QComboBox *>(w), &QComboBox::editTextChanged, this,
                    [edited](const QString &t) { edited(t); });
            break;
        case Kind::RadioGroup:
            // The group reports both the button that goes off and the one that goes on. Storing
            // only the latter avoids a write with the old id.
            connect(w->findChild<QButtonGroup *>(), &QButtonGroup::idToggled, this,
                    [edited](int id, bool on) {
                        if (on)
                            edited(id);
                    });
            break;
        case Kind::Date:
            // Stores whole day numbers, so the date 2 January 1900 becomes 3.
            connect(static_cast<QDateEdit *>(w), &QDateEdit::dateChanged, this,
                    [edited](const QDate &d) { edited(double(Epoch.daysTo(d))); });
            break;
        case Kind::HotKey:
            connect(static_cast<QKeySequenceEdit *>(w), &QKeySequenceEdit::keySequenceChanged, this,
                    [edited](const QKeySequence &k) { edited(HotKeyCode::fromKeySequence(k)); });
            break;
        default:
            break; // labels, colour panels and undo flags change only through the store
        }
    }
}

// Shows the stored value in the control of that name, in the form its kind needs. Names without a
// setting or a control are ignored, so callers may pass any store name. Controls whose value is
// already shown keep their text and with it the cursor.
void TfrmOptionen::syncControl(const QString &name)
{
    const Setting *s = Catalogue::find(name);
    QWidget *w = s ? findChild<QWidget *>(name) : nullptr;
    if (!w)
        return;
    const bool was = m_syncing;
    m_syncing = true;
    switch (s->kind) {
    case Kind::Check:
    case Kind::Radio:
        static_cast<QAbstractButton *>(w)->setChecked(m_store.boolValue(name));
        break;
    // The value of an undo flag is whether undoing is offered, so it switches the box enabled or
    // disabled and leaves its check mark alone.
    case Kind::UndoFlag:
        w->setEnabled(m_store.boolValue(name));
        break;
    case Kind::Edit:
    case Kind::FileName:
    case Kind::Directory:
    case Kind::DriveEdit: {
        if (auto *m = qobject_cast<TMaskEdit *>(w)) {
            if (m->maskText() != m_store.textValue(name))
                m->setMaskText(m_store.textValue(name));
            break;
        }
        auto *e = static_cast<QLineEdit *>(w);
        // Setting the text moves the cursor to the end. Without the comparison, typing in the
        // middle of a field would lose its place, because each keystroke comes back here through
        // the store.
        if (e->text() != m_store.textValue(name))
            e->setText(m_store.textValue(name));
        break;
    }
    case Kind::Spin:
        static_cast<QSpinBox *>(w)->setValue(int(std::lround(m_store.floatValue(name))));
        break;
    case Kind::Combo: {
        auto *cb = static_cast<QComboBox *>(w);
        const int i = m_store.intValue(name);
        // An index without an item shows no selection: 7 in a list of three items becomes -1.
        cb->setCurrentIndex(i >= 0 && i < cb->count() ? i : -1);
        // Has to follow setCurrentIndex, whose signal handler sets the tag to the shown index even
        // during a sync. This way the tag ends as the stored number, also when no item matches it.
        setTag(cb, i);
        break;
    }
    case Kind::ComboText: {
        auto *cb = static_cast<QComboBox *>(w);
        if (cb->currentText() != m_store.textValue(name))
            cb->setEditText(m_store.textValue(name));
        break;
    }
    case Kind::RadioGroup: {
        auto *bg = w->findChild<QButtonGroup *>();
        const int i = m_store.intValue(name);
        // A value without a button means that none is checked. An exclusive group does not allow
        // its checked button to be switched off, so exclusivity is lifted for that one step.
        if (QAbstractButton *b = bg->button(i)) {
            b->setChecked(true);
        } else if (QAbstractButton *on = bg->checkedButton()) {
            bg->setExclusive(false);
            on->setChecked(false);
            bg->setExclusive(true);
        }
        break;
    }
    case Kind::Date:
        static_cast<QDateEdit *>(w)->setDate(dateOf(m_store.floatValue(name)));
        break;
    case Kind::HotKey:
        static_cast<QKeySequenceEdit *>(w)->setKeySequence(HotKeyCode::toKeySequence(m_store.intValue(name)));
        break;
    case Kind::Holder:
    case Kind::ValueLabel:
        static_cast<QLabel *>(w)->setText(shownLabelText(name));
        break;
    case Kind::Color:
        paintPanel(w, ColorRef::toQColor(m_store.intValue(name), palette()),
                   palette().color(QPalette::WindowText));
        break;
    default:
        break;
    }
    // The former value is put back instead of false, because a caller such as fillItems may have
    // set m_syncing already.
    m_syncing = was;
}

// Runs for every change in the store, whether from a control, a load or code. The control is
// refreshed first, then the reactions that depend on the name run, and last the change is reported
// as an edit. Reactions that must not run during a load test m_loading.
void TfrmOptionen::storeChanged(const QString &name)
{
    syncControl(name);
    // A text that does not fit a masked edit is shown in the mask's places; the store
    // takes what the edit shows, and that change runs the reactions.
    auto *masked = findChild<TMaskEdit *>(name);
    if (masked && masked->isMasked() && masked->maskText() != m_store.textValue(name)) {
        m_store.setText(name, masked->maskText());
        return;
    }
    timeEditChanged(name);
    if (name == QLatin1String("rbnVeraCrypt") || name == QLatin1String("rbnTrueCrypt"))
        showCryptProgramControls();
    if (name == QLatin1String("rbnVeraCrypt") || name == QLatin1String("rbnTrueCrypt") ||
        name == QLatin1String("fnmCryptProgram") || name.startsWith(QLatin1String("fnmTC")) ||
        name.startsWith(QLatin1String("cbeTC")))
        TrueCryptChange();
    if (name == QLatin1String("edtVoice") || name == QLatin1String("edtEspeakVolume") ||
        name == QLatin1String("edtWorteProMinute"))
        eSpeakModify();
    // Held back during a load, when the related settings are not all there yet; LoadAtStart calls
    // the check itself once they are.
    if (m_loading == 0 && name == QLatin1String("fnmEspeak"))
        fnmEspeakChange();
    // The length test admits exactly one character after the ten of the prefix, so dirPublish2
    // passes 2 on and longer names are left out.
    if (m_loading == 0 && name.startsWith(QLatin1String("dirPublish")) && name.size() == 11)
        dirPublishChange(name.back().digitValue());
    if (m_loading == 0 && name == QLatin1String("edtPcId"))
        PasswortChange();
    if (name == QLatin1String("edtFontSize"))
        edtFontSizeChange();
    if (m_loading == 0 && name == QLatin1String("cbxUSBstick"))
        cbxUSBstickClick();
    if (name == QLatin1String("dirUserPath"))
        dirUserPathChange();
    if (name == QLatin1String("fnmIniPlace"))
        fnmIniPlaceChange();
    if (m_loading == 0 && name.startsWith(QLatin1String("edtProg")))
        edtProgPasswortChange();
    // The three controls together determine the date format, so a change to one of them recomputes
    // the shown format and the example date.
    if (name == QLatin1String("cbxEigenesDatumsformat") || name == QLatin1String("grpDatumTrennung") ||
        name == QLatin1String("grpDatumReihenfolge"))
        grpDatumFormatClick();
    if (m_loading == 0)
        OptionHasChanged(findChild<QWidget *>(name));
}

// The sender is not used; any change enables Apply and Reset and is remembered as user input.
void TfrmOptionen::OptionHasChanged(QObject *)
{
    // Stage 8 is reached when the window is first activated, so values set before that are no
    // edits. The other two tests keep a reset and a running load from enabling Apply.
    if (Stage.value() < 8 || ResetInProgress || m_loading > 0)
        return;
    m_btnAnwenden->setEnabled(true);
    m_btnReset->setEnabled(true);
    LastUserInput = now();
}

// Can be asked without built pages: with no button there is nothing to apply.
bool TfrmOptionen::ApplyEnabled() const
{
    return m_btnAnwenden && m_btnAnwenden->isEnabled();
}

// ---------------------------------------------------------------------------------------
// Texts and paging

void TfrmOptionen::ReloadTexts()
{
    // Comes first because the steps below change captions it has set, such as filling the program
    // name into %s. The item lists and the category list follow near the end; the latter reads the
    // tab captions.
    TranslateForm(this);
    translateListColumns();
    // Captions whose text id is too low to be a Tag (the day names).
    for (const Setting &s : Catalogue::settings()) {
        // Captions from FirstTextTag on are tags and have been handled by TranslateForm; 0 means
        // that there is no caption.
        if (s.caption <= 0 || s.caption >= FirstTextTag)
            continue;
        const QString name = nameOf(s);
        if (auto *l = findChild<QLabel *>(s.label ? QString::fromLatin1(s.label) : captionOf(name)))
            l->setText(::text(s.caption));
        else if (auto *b = findChild<QAbstractButton *>(name))
            b->setText(::text(s.caption));
    }
    // Captions that carry the name of the volume program.
    const QString program = m_store.boolValue(QStringLiteral("rbnVeraCrypt")) ? QStringLiteral("VeraCrypt")
                                                                              : QStringLiteral("TrueCrypt");
    // Only the displayed text changes here. The name follows rbnVeraCrypt, so the same captions
    // fit both programs.
    for (const char *name : {"cbxUsbTrueCryptData", "cbxUsbTrueCryptBackup"}) {
        if (auto *b = findChild<QAbstractButton *>(QString::fromLatin1(name)))
            b->setText(b->text().replace(QLatin1String("%s"), program));
    }
    if (auto *b = findChild<QAbstractButton *>(QStringLiteral("cbxUsbTrueCrypt")))
        b->setText(QLatin1Char('&') + program);
    if (auto *g = findChild<QGroupBox *>(QStringLiteral("grpBackupVolume")))
        g->setTitle(g->title().replace(QLatin1String("%s"), program));
    reloadPickerTexts(program);
    {
        auto *menu = findChild<QTreeWidget *>(QStringLiteral("tvwMenu"));
        auto *times = findChild<QTreeWidget *>(QStringLiteral("tvwZeiten"));
        const QSignalBlocker blockMenu(menu), blockTimes(times); // texts are no user change
        menutrees::ReloadTreeTexts(menu, times);
    }
    // Open dialogs of the volume page.
    if (frmKeyFiles)
        frmKeyFiles->ReloadTexts();
    if (frmVCSettings)
        frmVCSettings->ReloadTexts();
    fillItems();
    fillCategoryList();
    showBreakRule();
}

// The file pickers' dialog titles, filters and hints. Programs have no extension here, so
// the program pickers offer every file.
void TfrmOptionen::reloadPickerTexts(const QString &program)
{
    // The numbers are text numbers for title, filter and hint. A 0 for filter or hint means none,
    // and the loop below then sets an empty string, which also removes one left from before.
    static const struct {
        const char *name;
        int title, filter, hint;
    } pickers[] = {
        {"fnmIniPlace", 1594, 200, 0},
        {"fnmNormalDesk", 1605, 201, 1606},
        {"fnmProgrammStart", 1638, 202, 1639},
        {"fnmFeierabend", 1641, 202, 1639},
        {"fnmGehNachHause", 1643, 202, 1639},
        {"fnmErinnerung", 1645, 202, 1639},
        {"fnmNeueErinnerung", 1645, 202, 1639},
        {"fnmRepeat", 1645, 202, 1639},
        {"fnmVolleStunde", 1648, 202, 1639},
        {"fnmViertelNach", 1650, 202, 1639},
        {"fnmHalbeStunde", 1652, 202, 1639},
        {"fnmViertelVor", 1654, 202, 1639},
        {"fnmAnkuendigungProg", 1662, 209, 0},
        {"fnmFeierabendProg", 1664, 209, 0},
        {"fnmVorwarnungProg", 1667, 209, 0},
        {"fnmWarnungProg", 1669, 209, 0},
        {"fnmMaxArbeitProg", 1671, 209, 0},
        {"fnmAnkuendigungDesk", 1662, 201, 1606},
        {"fnmFeierabendDesk", 1664, 201, 1606},
        {"fnmVorwarnungDesk", 1667, 201, 1606},
        {"fnmWarnungDesk", 1669, 201, 1606},
        {"fnmMaxArbeitDesk", 1671, 201, 1606},
        {"fnmEspeak", 1792, 0, 0},
        {"fnmCryptProgram", 1803, 0, 0},
        {"fnmTCDataVolume", 1804, 206, 0},
        {"fnmTCBackupVolume", 1839, 206, 0},
        {"fnmSunrise", 1939, 209, 0},
        // The folder pickers.
        {"dirUserPath", 1589, 0, 0},
        {"dirBackup", 37, 0, 0},
        {"dirUpdate", 39, 0, 0},
        {"dirPublish1", 40, 0, 0},
        {"dirPublish2", 40, 0, 0},
        {"dirPublish3", 40, 0, 0},
    };
    for (const auto &p : pickers) {
        QWidget *e = findChild<QLineEdit *>(QLatin1String(p.name));
        if (!e)
            continue;
        // Kept as properties on the edit because the picker button, made once in buildPages, reads
        // them at each click. A language change therefore needs no new connection.
        e->setProperty("pickTitle", QString(text(p.title)).replace(QLatin1String("%s"), program));
        e->setProperty("pickFilter", p.filter ? text(p.filter) : QString());
        e->setToolTip(p.hint ? text(p.hint) : QString());
    }
    for (QToolButton *b : findChildren<QToolButton *>())
        if (b->objectName().endsWith(QLatin1String("Open")))
            b->setToolTip(text(8357));
}

// Rebuilds the list from the tabs. A disabled tab keeps an entry without flags, since the row
// number must stay equal to the tab index.
void TfrmOptionen::fillCategoryList()
{
    const bool was = m_syncing;
    m_syncing = true;
    // Remembered before the list is cleared; m_syncing keeps the row changes during the refill
    // from switching the page.
    const int current = m_pcntOptionen->currentIndex();
    m_lstKategorie->clear();
    for (int i = 0; i < m_pcntOptionen->count(); ++i) {
        auto *item = new QListWidgetItem(QString(m_pcntOptionen->tabText(i)).remove(QLatin1Char('&')));
        if (!m_pcntOptionen->isTabEnabled(i))
            item->setFlags(Qt::NoItemFlags);
        m_lstKategorie->addItem(item);
    }
    m_lstKategorie->setCurrentRow(current);
    m_syncing = was;
    showSection();
}

int TfrmOptionen::CurrentCategory() const
{
    return m_pcntOptionen ? m_pcntOptionen->currentIndex() : -1;
}

// An index out of range goes to the nearest page, so -1 selects the first. A disabled page is
// refused and the current one stays. The row is set under m_syncing, as the list's signal would
// otherwise call this method again.
void TfrmOptionen::SelectCategory(int index)
{
    if (!m_pcntOptionen || m_pcntOptionen->count() == 0)
        return;
    index = std::clamp(index, 0, m_pcntOptionen->count() - 1);
    if (!m_pcntOptionen->isTabEnabled(index))
        return;
    m_pcntOptionen->setCurrentIndex(index);
    const bool was = m_syncing;
    m_syncing = true;
    m_lstKategorie->setCurrentRow(index);
    m_syncing = was;
    showSection();
}

// Goes to the notebooks of the current page, so the category must be selected first. The index is
// limited to what a notebook has: 9 in one with three pages selects the last, index 2.
void TfrmOptionen::SelectSubPage(int index)
{
    if (!m_pcntOptionen)
        return;
    index = std::max(index, 0);
    const auto notebooks = m_pcntOptionen->currentWidget()->findChildren<TNotebook *>();
    for (TNotebook *nb : notebooks)
        nb->setCurrentIndex(std::min(index, nb->count() - 1));
    showSection();
}

// A sheet name that the catalogue does not hold leaves the selection as it is.
void TfrmOptionen::SelectCategoryOf(const char *sheet)
{
    const auto pages = Catalogue::pages();
    for (size_t i = 0; i < pages.size(); ++i)
        if (qstrcmp(pages[i].sheet, sheet) == 0)
            SelectCategory(int(i));
}

// The page has to be selected before the sub-page, which is looked up in the current sheet. A
// negative subPage keeps the sub-page last shown, and a null control leaves the focus alone.
void TfrmOptionen::showSettingPage(const char *sheet, int subPage, const char *control)
{
    SelectCategoryOf(sheet);
    if (subPage >= 0)
        SelectSubPage(subPage);
    // A hidden dialog gives the focus to the control when it is shown.
    if (control)
        if (auto *w = findChild<QWidget *>(QLatin1String(control)))
            w->setFocus(Qt::OtherFocusReason);
}

void TfrmOptionen::ShowWorkingTimesPage()
{
    showSettingPage("tabArbeitszeiten", 0, "edtMontag");
}

void TfrmOptionen::ShowBreakRulePage(bool focusFixedRule)
{
    showSettingPage("tabPausen", -1, focusFixedRule ? "rbtnFesteRegelung" : nullptr);
}

void TfrmOptionen::ShowStartOffsetSetting()
{
    showSettingPage("tabStart", 0, "edtOffset");
}

void TfrmOptionen::ShowEndOffsetSetting()
{
    showSettingPage("tabStart", 0, "edtNachlauf");
}

void TfrmOptionen::ShowClientStartSetting()
{
    // The focus is set after show() here, not through showSettingPage, because this method also
    // opens the window and brings it back from the minimized state.
    showSettingPage("tabStart", 0, nullptr);
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    if (auto *w = findChild<QWidget *>(QStringLiteral("cbxClientStart")))
        w->setFocus(Qt::OtherFocusReason);
}

void TfrmOptionen::ShowUpdatePage()
{
    showSettingPage("tabUpdate", 0, "cbxUpdate");
}

// Besides the header, which reads like "Category - Sub-page", this refreshes what may be stale on
// the page being shown. It is called for every change of category or sub-page and after a text
// reload, so work added here runs often.
void TfrmOptionen::showSection()
{
    if (!m_pcntOptionen || !m_panSection)
        return;
    QWidget *sheet = m_pcntOptionen->currentWidget();
    if (!sheet)
        return;
    QString header = m_pcntOptionen->tabText(m_pcntOptionen->currentIndex());
    if (auto *nb = sheet->findChild<TNotebook *>()) {
        header += QStringLiteral(" - ") + nb->tabText(nb->currentIndex());
        // Fields changed while their check was held back (a reset) show their state again.
        if (nb->currentWidget() && nb->currentWidget()->objectName() == QLatin1String("pageProgemmPasswort"))
            edtProgPasswortChange();
    }
    // The mnemonic marks are removed from the whole header at the end, for the category and the
    // sub-page together.
    m_panSection->setText(header.remove(QLatin1Char('&')));
    // A volume may have been mounted or dismounted outside the dialog meanwhile.
    TrueCryptChange();
    if (sheet->objectName() == QLatin1String("tabRestore"))
        btnRefreshRestoreListClick();
}

// ---------------------------------------------------------------------------------------
// Loading

void TfrmOptionen::LoadAtStart()
{
    // The settings files are read while m_loading is raised, so none of the loaded values counts
    // as an edit. The volume settings come before the options. Reactions that storeChanged held
    // back meanwhile, like fnmEspeakChange, are called by hand afterwards.
    if (Terminating || !m_pcntOptionen)
        return;
    ++m_loading;
    // Gives " -a 100 -s 170 " as the starting text before any stored value is read.
    m_store.setText(QStringLiteral("edtEspeakModify"), QStringLiteral(" -a %1 -s %2 ").arg(100).arg(170));
    restoreCrypt();
    if (!UserDir.isEmpty())
        QDir().mkpath(UserDir);
    restoreOptions();
    LoadKeyFileLists();
    enablePublishButton();
    eSpeakModify();
    fnmEspeakChange();
    // Called after the restores, so that the two path fields show the folder and file in use.
    btnUserPathResetClick();
    btnIniPlaceResetClick();
    LoadCityList();
    ReloadTexts();
    SelectCategory(StartPage);
    --m_loading;
    // Later restores test for a stage above 2 and then set their group back to the design values
    // first. The load above ran below that stage and skipped this step.
    Stage.raise(3);
    sunValueChanged(QString());
    enableCityButtons();
    // The stored standby choices stay as loaded: activity recording is not known yet.
    updateStandbyControls();
    for (const char *box : {"cbxAkkuEntladenMelden", "cbxAkkuLadenMelden"})
        noticeBoxChanged(QLatin1String(box));
    edtNieArbeitMakroAnzeigeChange();
}

// The field shows the folder without trailing slashes, while UserDir itself gets one so that names
// can be appended. "/data/tym" is shown unchanged and becomes "/data/tym/" in UserDir; a lone "/"
// is kept.
void TfrmOptionen::btnUserPathResetClick()
{
    QString dir = UserDir;
    while (dir.size() > 1 && dir.endsWith(u'/'))
        dir.chop(1);
    if (!UserDir.isEmpty() && !UserDir.endsWith(u'/'))
        UserDir += u'/';
    m_store.setText(QStringLiteral("dirUserPath"), dir);
}

// A path with a blank is shown in quotes, the form the file pickers write as well.
void TfrmOptionen::btnIniPlaceResetClick()
{
    m_store.setText(QStringLiteral("fnmIniPlace"),
                    UserIniFile.contains(u' ') ? u'"' + UserIniFile + u'"' : UserIniFile);
}

// Loads the settings of the volume group and the USB page. LoadAtStart and btnResetClick call it
// ahead of restoreOptions. m_loading is a counter and not a flag, because this also runs inside a
// load that has raised it already.
void TfrmOptionen::restoreCrypt()
{
    ++m_loading;
    // The USB page mirrors the [USB] flags.
    const std::pair<const char *, bool> usbBoxes[] = {
        {"cbxUSBstick", UsbMode},
        {"cbxUsbIni", Portable || IniOnUsb},
        {"cbxUsbUserDir", Portable || UserDirOnUsb},
        {"cbxUsbUpdateDir", UpdateDirOnUsb},
        {"cbxUsbBackupDir", BackupDirOnUsb},
        {"cbxUsbEventFiles", EventFilesOnUsb},
        {"cbxUsbSoundDir", SoundOnUsb},
        {"cbxUsbTrueCrypt", TrueCryptOnUsb},
        {"cbxUsbTrueCryptData", DataVolumeOnUsb},
        {"cbxUsbDataKeyfiles", DataKeyfilesOnUsb},
        {"cbxUsbTrueCryptBackup", BackupVolumeOnUsb},
        {"cbxUsbBackupKeyfiles", BackupKeyfilesOnUsb},
        {"cbxUsbEspeak", ESpeakOnUsb},
    };
    for (const auto &[name, on] : usbBoxes)
        m_store.setBool(QString::fromLatin1(name), on);

    const TMemIniFile ini(UserIniFile);
    // On a later restore, settings that the file does not hold must lose their unapplied edits
    // too, so the group starts from its design values.
    if (Stage.value() > 2)
        m_store.resetToDesign(Group::Crypt);
    const QStringList bad = m_store.restore(ini, Group::Crypt);
    if (!bad.isEmpty())
        qWarning("Settings kept their defaults for unreadable values: %s",
                 qPrintable(bad.join(QStringLiteral(", "))));

    // Collects which areas lie on the USB drive. The store gets onProgramDrive along with them,
    // which changes a path's drive letter to that of the running program.
    SettingsStore::UsbPaths usb;
    usb.usbMode = UsbMode;
    usb.sound = SoundOnUsb;
    usb.eventFiles = EventFilesOnUsb;
    usb.backupDir = BackupDirOnUsb;
    usb.updateDir = UpdateDirOnUsb;
    usb.espeak = ESpeakOnUsb;
    usb.cryptProgram = TrueCryptOnUsb;
    usb.dataVolume = DataVolumeOnUsb;
    usb.backupVolume = BackupVolumeOnUsb;
    m_store.afterCryptRestore(usb, onProgramDrive);
    cbxUSBstickClick();
    --m_loading;
}

// Loads the options group and everything derived from it: tree marks, colours, backup and update
// times, date formats. It serves the first load and every reset, so a step meant for the start
// alone has to be tied to Stage. The derived steps follow the restore because they read the store.
void TfrmOptionen::restoreOptions()
{
    ++m_loading;
    const TMemIniFile ini(UserIniFile);
    // A reset drops every unapplied change, also of settings the file does not hold yet.
    if (Stage.value() > 2)
        m_store.resetToDesign(Group::Options);
    const QStringList bad = m_store.restore(ini, Group::Options);
    if (!bad.isEmpty())
        qWarning("Settings kept their defaults for unreadable values: %s",
                 qPrintable(bad.join(QStringLiteral(", "))));
    // The limit times as the file holds them: the time edits repair what they show, but
    // a limit that cannot be read must stay off, not become another time.
    m_workEnd.ClearUnreadable();
    for (const char *edit : {"edtHoechstArbeitszeit", "edtNieArbeitNach"}) {
        const QString key = QLatin1String(edit) + QStringLiteral("_Text");
        qint64 seconds = 0;
        if (ini.ValueExists(SettingsStore::optionsSection(), key)) {
            // Looks at the raw text of the file, for example under edtNieArbeitNach_Text. A
            // missing key is no error and is not marked; only a text that is there but cannot be
            // read is.
            const QString stored = ini.ReadString(SettingsStore::optionsSection(), key, QString());
            if (!WorkEndLimit::ReadLimit(stored, seconds))
                m_workEnd.MarkUnreadable(QLatin1String(edit), stored);
        }
    }
    m_store.afterOptionsRestore();
    m_store.applyDefaultFolders(UserDir, Portable, PortableBase);
    loadTrees();
    ShowUserIdSource();
    ArbeitszeitChange(nullptr);
    showBreakRule();

    // In portable mode the paths, the source of the user ID and the two matching USB boxes are not
    // open to change. The controls are disabled at every restore.
    if (Portable) {
        for (const char *name :
             {"dirUserPath", "btnUserPathReset", "fnmIniPlace", "btnIniPlaceReset", "rbtnProduktId",
              "rbtnMacAdresse", "rbtnFestplattennummer", "rbtnMaschinenName", "cbxUsbIni", "cbxUsbUserDir"}) {
            if (QWidget *w = findChild<QWidget *>(QString::fromLatin1(name)))
                w->setEnabled(false);
        }
    }
    // First restore only. The scale values of the running program go into the store once, and both
    // trees are marked as changed so that the clock takes over the loaded marks.
    if (Stage.value() < 1) {
        Stage.raise(1);
        m_store.setFloat(QStringLiteral("edtScaleZ"), ScaleZ);
        m_store.setFloat(QStringLiteral("edtScaleN"), ScaleN);
        m_store.setBool(QStringLiteral("cbxUsePixelsPerInch"), UsePixelsPerInch);
        m_treeMarks.menuChanged = true;
        m_treeMarks.timesChanged = true;
    }
    // Every restore.
    m_store.setText(QStringLiteral("edtNieArbeitMakroAnzeige"),
                    storedmacro::Unwrap(m_store.textValue(QStringLiteral("edtNieArbeitMakro"))));
    // The client can be started with the program only if its file lies in the program folder,
    // under either name. Otherwise the box is disabled and its stored choice switched off for this
    // run.
    if (auto *client = findChild<QCheckBox *>(QStringLiteral("cbxClientStart"))) {
        const bool present = QFileInfo::exists(ExeDir + QStringLiteral("tymclient")) ||
                             QFileInfo::exists(ExeDir + QStringLiteral("tymclient.exe"));
        client->setEnabled(present);
        if (!present)
            m_store.setBool(QStringLiteral("cbxClientStart"), false);
    }
    ApplyDayKindColors();
    loadClockColours();

    // With backups off, the date offered is tomorrow: the whole part of now plus one day. This
    // comes before UpdateNextBackupTime, so that it sees the new date.
    if (!m_store.boolValue(QStringLiteral("cbxBackup")))
        m_store.setFloat(QStringLiteral("dtpBackup"), std::floor(now()) + 1);
    m_store.restore(ini, Group::Undo);
    UpdateNextBackupTime();

    // The interval is 7 days when the combo box stands at index 1, otherwise 1 day. Without a
    // readable last search the check is due 10 minutes from now, since a day has 1440 minutes.
    if (TDateTime t = 0; updatebook::ReadSearchTime(m_store.textValue(QStringLiteral("lblLetzteSuche")), t)) {
        NextUpdateCheck = t + (m_store.intValue(QStringLiteral("cbbUpdate")) == 1 ? 7 : 1);
    } else {
        NextUpdateCheck = now() + 10.0 / 1440;
    }
    ApplyDateFormats();
    if (OnDisplaySettingsChanged)
        OnDisplaySettingsChanged(this);
    if (OnIdleDetectionChanged)
        OnIdleDetectionChanged(this);
    // The break counters start over with every load.
    m_breaks->ResetMicroPause();
    m_breaks->ResetRestPause();
    // Raised at the end, with the options complete. It stays below 3, the stage LoadAtStart sets
    // after the whole load.
    Stage.raise(2);
    --m_loading;
}

// Copies the twelve panel colours from the store to the shared array and reports them afterwards,
// so the receiver finds all of them new. Stored numbers are resolved against this window's
// palette.
void TfrmOptionen::ApplyDayKindColors()
{
    for (int i = 0; i < 12; ++i)
        DayKindColors[i] = ColorRef::toQColor(
            m_store.intValue(QString::fromLatin1(clockcolours::DayKindPanels[i])), palette());
    if (OnDayKindColorsApplied)
        OnDayKindColorsApplied(this);
}

// ---------------------------------------------------------------------------------------
// Apply, OK, Cancel, Reset

void TfrmOptionen::btnAnwendenClick()
{
    // Disabled first and enabled again only if saving fails. What follows a successful save, such
    // as the date formats and the backup time, is skipped on failure, so the running program does
    // not follow settings that were not written.
    m_btnAnwenden->setEnabled(false);
    m_btnReset->setEnabled(false);
    if (OnDisplaySettingsChanged)
        OnDisplaySettingsChanged(this);
    // Recomputing the total and storing the colours change the store. m_loading keeps these
    // changes from enabling Apply again.
    ++m_loading;
    // Plan times set before the dialog was first shown did not update the total.
    ArbeitszeitChange(nullptr);
    storeClockColours();
    --m_loading;
    if (!saveSettings()) {
        // Nothing was written: the edits stay, and so does the way to apply them again.
        m_btnAnwenden->setEnabled(true);
        m_btnReset->setEnabled(true);
        return;
    }
    // The clock colours are handed on only after an edit to them, and after the save, so a failed
    // save leaves the flag set for the next try.
    if (DayColoursChanged) {
        DayColoursChanged = false;
        ApplyDayKindColors();
    }
    ApplyDateFormats();
    UpdateNextBackupTime();
    publishIfPending();
}

void TfrmOptionen::grpDatumFormatClick()
{
    // Shown values, not settings: showing them changes nothing to apply.
    const TDateFormats f = PageDateFormats(m_store);
    ++m_loading;
    m_store.setText(QStringLiteral("edtDatumFormat"), f.date);
    m_store.setText(QStringLiteral("edtBeipieldatum"), FormatDateTime(f.date, now()));
    --m_loading;
}

// Refreshes the shown format first and then puts the formats into effect. Each refused one gets
// its own message, with the refused format and the one kept in its place.
void TfrmOptionen::ApplyDateFormats()
{
    grpDatumFormatClick();
    for (const TRefusedDateFormat &r : ::ApplyDateFormats(PageDateFormats(m_store)))
        showError(Format(text(7711), {r.refused, r.kept}));
}

// Returns false if the settings themselves were not written; the caller then keeps Apply
// available. Trouble after UpdateFile, with the tree files for instance, is reported at most and
// does not change the result.
bool TfrmOptionen::saveSettings()
{
    if (UserIniFile.isEmpty())
        return false;
    // The file holds secrets: it is created readable by its owner only, and a save keeps
    // the permissions of the file it replaces.
    if (!QFileInfo::exists(UserIniFile)) {
        QDir().mkpath(QFileInfo(UserIniFile).path());
        WriteFileSafely(UserIniFile, QByteArray());
    }
    QFile::setPermissions(UserIniFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    TMemIniFile ini(UserIniFile);
    if (!ini.errorString().isEmpty()) {
        // Writing now would lose the sections other windows keep in the same file.
        showError(::text(101).replace(QLatin1String("%s"), UserIniFile));
        return false;
    }
    // Both groups go into the same ini object and reach the disk with one UpdateFile. The undo
    // flags are left out, as SaveUndoFlags writes them separately.
    m_store.save(ini, Group::Options);
    m_store.save(ini, Group::Crypt);
    if (!ini.UpdateFile()) {
        showError(::text(101).replace(QLatin1String("%s"), UserIniFile));
        return false;
    }
    // The main parameter file's part: the [USB] section and the user ID. Their read-back
    // results do not stop the save; a user ID that did not stick is offered again next time.
    WriteUsbSection();
    SaveUserId();
    QFile::setPermissions(UserIniFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The trees' files go with every save; one that cannot be written is named, and the
    // settings themselves stay saved.
    struct TreeFile {
        QString file;
        bool (*save)(const menutrees::Marks &, const QString &);
    };
    const TreeFile trees[] = {{menutrees::MenuTreeFile(UserIniFile), menutrees::SaveMenuMarks},
                              {menutrees::TimesTreeFile(UserIniFile), menutrees::SaveTimesMarks}};
    for (const TreeFile &t : trees)
        if (!t.save(m_treeMarks, t.file))
            showError(::text(101).replace(QLatin1String("%s"), t.file));
    return true;
}

// Reads the marks from the two files beside the settings file and shows them. Without a settings
// file the marks stay as they are.
void TfrmOptionen::loadTrees()
{
    if (UserIniFile.isEmpty())
        return;
    menutrees::LoadMarks(m_treeMarks, menutrees::MenuTreeFile(UserIniFile),
                         menutrees::TimesTreeFile(UserIniFile));
    auto *menu = findChild<QTreeWidget *>(QStringLiteral("tvwMenu"));
    auto *times = findChild<QTreeWidget *>(QStringLiteral("tvwZeiten"));
    // Marks from the file are no change of the user's.
    const QSignalBlocker blockMenu(menu), blockTimes(times);
    // The signals must be blocked here: the itemChanged handler copies the tree into m_treeMarks,
    // so the first changed node would overwrite loaded marks that are not shown yet with the
    // tree's old ones.
    menutrees::ShowMarks(m_treeMarks, menu, times);
}

// Writes the undo group alone into a freshly read file. Unapplied edits in the dialog therefore do
// not get into the file along with it.
bool TfrmOptionen::SaveUndoFlags()
{
    TMemIniFile ini(UserIniFile);
    if (!ini.errorString().isEmpty())
        return false;
    m_store.save(ini, Group::Undo);
    return ini.UpdateFile();
}

// Stores just the backup date, outside Apply, and leaves the other keys as the file has them. The
// time of day is cut off, so 45000.9 is kept as day 45000.
void TfrmOptionen::SaveBackupDate()
{
    TMemIniFile ini(UserIniFile);
    if (!ini.errorString().isEmpty())
        return;
    const double day = std::floor(m_store.floatValue(QStringLiteral("dtpBackup")));
    ini.WriteString(SettingsStore::optionsSection(), QStringLiteral("dtpBackup_Date"),
                    SettingsStore::formatFloat(day));
    if (!ini.UpdateFile())
        showError(::text(101).replace(QLatin1String("%s"), UserIniFile));
}

// The decision is stored before hiding, because hide() leads through hideEvent to FormHide, which
// acts on it. A window that is not visible gets no hide event, so FormHide is called directly.
void TfrmOptionen::btnOKClick()
{
    ApplyOnHide = ApplyEnabled();
    if (isVisible())
        hide();
    else
        FormHide();
}

// With ApplyOnHide off, FormHide takes the reset branch and reads the saved values back.
void TfrmOptionen::btnAbbrechenClick()
{
    ApplyOnHide = false;
    if (isVisible())
        hide();
    else
        FormHide();
}

// Reads the settings back only if there is something unapplied. ResetInProgress keeps
// OptionHasChanged quiet meanwhile. The tree flags are cleared after the restore, as the marks are
// those of the files again and the clock has nothing new to follow.
void TfrmOptionen::btnResetClick()
{
    if (ApplyEnabled()) {
        ResetInProgress = true;
        restoreCrypt();
        restoreOptions();
        m_treeMarks.menuChanged = false;
        m_treeMarks.timesChanged = false;
        setTag(findChild<QWidget *>(QStringLiteral("edtRecentCount")), 0);
        ResetInProgress = false;
        m_btnAnwenden->setEnabled(false);
    }
    showFontInUse();
    m_btnReset->setEnabled(false);
}

// btnResetClick restores only while Apply is enabled, so both buttons are enabled first to force
// the reading. Unapplied edits are lost by this.
void TfrmOptionen::ReloadSettings()
{
    m_btnAnwenden->setEnabled(true);
    m_btnReset->setEnabled(true);
    btnResetClick();
}

// ---------------------------------------------------------------------------------------
// Passwords

QString TfrmOptionen::GetProxyPassword() const
{
    // The store holds the scrambled Base64 text, so code that needs the password has to ask here
    // instead of reading edtProxyPw.
    return UnscrambleFromBase64(m_store.textValue(QStringLiteral("edtProxyPw")), ScrambleKey);
}

QString TfrmOptionen::GetPublishPassword() const
{
    return UnscrambleFromBase64(m_store.textValue(QStringLiteral("edtPubPw")), ScrambleKey);
}

// ---------------------------------------------------------------------------------------
// Window events

void TfrmOptionen::FormShow()
{
    // Stage 7 is still below the 8 that OptionHasChanged asks for, so on the first show the
    // updates below do not enable Apply.
    Stage.raise(6);
    Stage.raise(7);
    enableServiceButtons();
    updateStandbyControls();
    for (const char *name : {"cbxBackup", "dtpBackup", "lblUm", "edtBackup"}) {
        if (QWidget *w = findChild<QWidget *>(QString::fromLatin1(name)))
            w->setVisible(true);
    }
    for (const char *name : {"cbxBackup", "cbxShowStatus"}) {
        if (QWidget *w = findChild<QWidget *>(QString::fromLatin1(name)))
            w->setEnabled(true);
    }
}

// Runs at every activation, not just the first, because folders and files may have changed while
// another window was in front.
void TfrmOptionen::FormActivate()
{
    if (Terminating)
        return;
    // From this stage on, changes count as edits of the user.
    Stage.raise(8);
    Stage.raise(9);
    edtProgPasswortChange();
    dirUserPathChange();
    fnmIniPlaceChange();
    // The undo is offered only while its copy is there.
    const QString undo = restorebackup::UndoFolder(m_store.textValue(QStringLiteral("dirBackup")));
    // The two undo offers are checked separately: the settings file's by that file in the undo
    // folder, the data's by the folder itself.
    if (!QFileInfo::exists(undo + QLatin1String(restorebackup::IniInBackup)))
        setUndoFlag("cbxUndoIniDatei", false);
    if (!QFileInfo(undo).isDir())
        setUndoFlag("cbxUndoDaten", false);
    cbxRestoreClick();
    cbxUndoClick();
}

// The common end for OK, Cancel and closing the window. It applies or drops the pending edits, so
// the store holds no unapplied change once the window is gone, unless saving failed or the program
// is ending.
void TfrmOptionen::FormHide()
{
    CloseScalePreviews();
    // A stage of 16 or more means that closeEvent has begun; closing then goes on through 18 and
    // 19, plain hiding through 10 and 11.
    Stage.raise(Stage.value() >= 16 ? 18 : 10);
    // The three password fields are emptied each time. Under m_loading this does not count as an
    // edit, which would otherwise enable Apply just before it is tested.
    ++m_loading;
    for (const char *name : {"edtProgAltesPasswort", "edtProgPasswort", "edtProgWiederholung"})
        m_store.setText(QString::fromLatin1(name), QString());
    --m_loading;
    if (ApplyOnHide) {
        ApplyOnHide = false;
        if (ApplyEnabled())
            btnAnwendenClick();
    } else if (!Terminating) {
        btnResetClick();
    }
    Stage.raise(Stage.value() >= 18 ? 19 : 11);
}

void TfrmOptionen::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        FormShow();
}

// Minimizing sends a hide event from the window system, which is spontaneous. Without this test it
// would run FormHide and throw away the unapplied edits.
void TfrmOptionen::hideEvent(QHideEvent *e)
{
    QDialog::hideEvent(e);
    if (!e->spontaneous())
        FormHide();
}

// The event comes both when the window gains and when it loses activation; isActiveWindow() picks
// out the gain.
void TfrmOptionen::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

// Stage 16 must be set before the base class handles the event, because hiding happens inside that
// call and FormHide chooses its stages by it.
void TfrmOptionen::closeEvent(QCloseEvent *e)
{
    Stage.raise(16);
    QDialog::closeEvent(e);
    Stage.raise(17);
}

// Waits for the user in a modal box unless ShowErrorHook is set, which then receives title and
// message instead.
void TfrmOptionen::showError(const QString &message)
{
    const QString title = windowTitle();
    if (ShowErrorHook)
        ShowErrorHook(title, message);
    else
        QMessageBox::critical(this, title, message);
}

// ---------------------------------------------------------------------------------------
// Update bookkeeping

QString TfrmOptionen::shownLabelText(const QString &name) const
{
    // Only the last search is converted. A stored text that cannot be read as a time is shown
    // unchanged instead of being hidden.
    const QString value = m_store.textValue(name);
    // The last search is kept in ISO 8601 and shown in the date form of the day.
    if (TDateTime t = 0; name == QLatin1String("lblLetzteSuche") && updatebook::ReadSearchTime(value, t))
        return FormatDateTime(QStringLiteral("c"), t).toLower();
    return value;
}

// The store is updated first, so the dialog shows the value even if writing fails and false comes
// back. The key is the label's name with _Caption, for example lblGefundenesUpdate_Caption.
bool TfrmOptionen::writeUpdateLabel(const QString &name, const QString &value)
{
    m_store.setText(name, value);
    // Written at once: the web update runs outside the dialog's Apply.
    TMemIniFile ini(UserIniFile);
    if (ini.isUnreadable())
        return false;
    return ini.WriteString(SettingsStore::optionsSection(), name + QStringLiteral("_Caption"), value) &&
           ini.UpdateFile();
}

// The time is stored in the form ReadSearchTime understands, since restoreOptions works out the
// next update check from this entry.
bool TfrmOptionen::SaveLastUpdateSearch(TDateTime when)
{
    return writeUpdateLabel(QStringLiteral("lblLetzteSuche"), updatebook::StoredSearchTime(when));
}

bool TfrmOptionen::SaveFoundUpdate(const QString &version)
{
    return writeUpdateLabel(QStringLiteral("lblGefundenesUpdate"), version);
}

bool TfrmOptionen::SaveRejectedVersion(const QString &version)
{
    return writeUpdateLabel(QStringLiteral("lblAbgelehnteVersion"), version);
}
