// The options window's pages, built from the catalogue: each setting's control, caption
// and group box in the order the catalogue gives, and the item texts of its lists.

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "foundation/ButtonRow.h"
#include "foundation/Cp1252Validator.h"
#include "foundation/DateEnter.h"
#include "foundation/Format.h"
#include "foundation/LeastSize.h"
#include "foundation/Notebook.h"
#include "foundation/Tag.h"
#include "foundation/Tools.h"
#include "foundation/WrappingButton.h"
#include "settings/MaskEdit.h"
#include "settings/OptionsInternal.h"
#include "settings/OptionsWindow.h"

using Catalogue::Kind;
using Catalogue::Setting;
namespace F = Catalogue::F;
using options_internal::captionOf;
using options_internal::nameOf;

namespace
{

// The widget of one page or sub-page and its group boxes while the rows are added.
struct PageContent {
    QWidget *widget = nullptr;
    QVBoxLayout *layout = nullptr; // the page: group boxes and forms in row order
    QHash<QString, QFormLayout *> boxes;
    QFormLayout *looseForm = nullptr; // form for rows outside a box, after the last box
    QHBoxLayout *lastLine = nullptr;
    QFormLayout *lastLineOwner = nullptr;
    TButtonRow *lastButtonRow = nullptr; // the buttons that began lastButtonRowLine
    QHBoxLayout *lastButtonRowLine = nullptr;
};

// A button whose caption is a letter or two (the ship's bells 1 to 8) is as wide as its
// caption needs, not the style's least width for a button: eight of them stand in a row
// beside their label on a small screen.
class ShortCaptionButton : public QPushButton
{
public:
    using QPushButton::QPushButton;
    QSize sizeHint() const override
    {
        QSize hint = QPushButton::sizeHint();
        QString shown = text();
        shown.remove(u'&');
        if (shown.size() <= 2)
            hint.setWidth(std::max(hint.height(), fontMetrics().horizontalAdvance(shown) +
                                                      2 * fontMetrics().averageCharWidth()));
        return hint;
    }
    QSize minimumSizeHint() const override { return sizeHint(); }
};

QFormLayout *newForm()
{
    auto *f = new QFormLayout;
    f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    f->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    f->setRowWrapPolicy(QFormLayout::WrapLongRows);
    return f;
}

// Adds w to a line, before the stretch that closes it. A line whose field grows and has
// buttons behind it runs to the right edge: the buttons then stand at the edge, below each
// other, whatever else the line holds (the "..." of a file field takes no share of the room
// from a text field's line).
void addToLine(QHBoxLayout *line, QWidget *w, int stretch = 0)
{
    const int end = line->count() - 1;
    line->insertWidget(end, w, stretch);
    if (stretch > 0)
        return;
    for (int i = 0; i < end; ++i)
        if (line->stretch(i) > 0) {
            line->setStretch(line->count() - 1, 0);
            return;
        }
}

QWidget *scrolled(QWidget *content)
{
    auto *area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(content);
    return area;
}

} // namespace

void OptionsWindow::buildSheets()
{
    const auto pages = Catalogue::pages();
    m_pageHolders.assign(pages.size(), {});
    for (size_t i = 0; i < pages.size(); ++i) {
        const Catalogue::Page &p = pages[i];
        auto *sheet = new QWidget;
        sheet->setObjectName(QString::fromLatin1(p.sheet));
        setTag(sheet, p.caption);
        m_pcntOptionen->addTab(sheet, QString());
        auto *sheetLayout = new QVBoxLayout(sheet);
        sheetLayout->setContentsMargins(0, 4, 0, 0);
        if (p.notebook) {
            auto *nb = new TNotebook(sheet);
            nb->setObjectName(QString::fromLatin1(p.notebook));
            setTag(nb, p.caption);
            sheetLayout->addWidget(nb);
            for (int j = 0; j < p.subPageCount(); ++j) {
                auto *holder = new QWidget;
                (new QVBoxLayout(holder))->setContentsMargins(0, 0, 0, 0);
                nb->addPage(holder, QString(), p.subPages[j]);
                m_pageHolders[i].push_back(holder);
            }
            connect(nb, &QTabWidget::currentChanged, this, [this] { showSection(); });
        } else {
            m_pageHolders[i].push_back(sheet);
        }
    }
}

void OptionsWindow::buildPageContents()
{
    const auto pages = Catalogue::pages();
    std::vector<std::vector<PageContent>> content(pages.size());
    for (size_t i = 0; i < pages.size(); ++i) {
        for (QWidget *holder : m_pageHolders[i]) {
            PageContent c;
            c.widget = new QWidget;
            c.layout = new QVBoxLayout(c.widget);
            holder->layout()->addWidget(scrolled(c.widget));
            content[i].push_back(c);
        }
    }

    for (const Catalogue::Box &b : Catalogue::boxes()) {
        if (content[b.page].empty())
            continue;
        PageContent &c = content[b.page][std::max(0, b.subPage)];
        auto *box = new QGroupBox(c.widget);
        box->setObjectName(QString::fromLatin1(b.name));
        setTag(box, b.caption);
        QFormLayout *l = newForm();
        box->setLayout(l);
        c.boxes.insert(QString::fromLatin1(b.name), l);
        box->hide(); // shown once a row is placed in it, in row order
    }

    const std::span<const Setting> all = Catalogue::settings();
    for (size_t index = 0; index < all.size(); ++index) {
        const Setting &s = all[index];
        if (content[s.page].empty())
            continue;
        PageContent &c = content[s.page][std::max(0, s.subPage)];
        QFormLayout *owner = nullptr;
        if (s.box) {
            owner = c.boxes.value(QString::fromLatin1(s.box));
            Q_ASSERT_X(owner, "options window", s.box);
            auto *boxWidget = owner->parentWidget();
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
        const bool sameRow = !offForm && s.has(F::SameRow) && c.lastLine && c.lastLineOwner == owner;
        const bool hasCaptionLabel =
            s.caption && (s.kind == Kind::Edit || s.kind == Kind::DriveEdit || s.kind == Kind::FileName ||
                          s.kind == Kind::Directory || s.kind == Kind::Spin || s.kind == Kind::Combo ||
                          s.kind == Kind::ComboText || s.kind == Kind::Date || s.kind == Kind::HotKey ||
                          s.kind == Kind::ValueLabel || s.kind == Kind::FontCombo || s.kind == Kind::Bar ||
                          s.kind == Kind::Shape);
        // A check box that switches the field beside it (a sound and its file, a notice and
        // its text) stands in the form's caption column: the fields and their buttons of
        // such rows line up below each other.
        // A radio button with the value it stands for beside it (the user ID's sources) does
        // the same, so a long value goes below its button where the row is too narrow.
        const bool leadingCheck =
            !offForm && !sameRow && (s.kind == Kind::Check || s.kind == Kind::Radio) &&
            index + 1 < all.size() && [&] {
                const Setting &n = all[index + 1];
                if (n.page != s.page || n.subPage != s.subPage || qstrcmp(n.box, s.box) != 0 ||
                    !n.has(F::SameRow) || n.has(F::Hidden) || n.caption)
                    return false;
                if (s.kind == Kind::Radio)
                    return n.kind == Kind::ValueLabel;
                return n.kind == Kind::Edit || n.kind == Kind::FileName || n.kind == Kind::Directory ||
                       n.kind == Kind::Combo || n.kind == Kind::ComboText;
            }();
        QHBoxLayout *line = c.lastLine;
        const QString name = nameOf(s);
        QWidget *parent = owner->parentWidget() ? owner->parentWidget() : c.widget;
        QLabel *caption = nullptr;
        if (hasCaptionLabel) {
            caption = new QLabel(parent);
            caption->setObjectName(s.label ? QString::fromLatin1(s.label) : captionOf(name));
            setTag(caption, s.caption);
        }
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
            else if (!leadingCheck)
                owner->addRow(line);
            c.lastLine = line;
            c.lastLineOwner = owner;
        } else if (caption) {
            addToLine(line, caption);
        }

        QWidget *w = nullptr;
        auto labelled = [&](QWidget *field, int stretch = 3) {
            if (caption)
                caption->setBuddy(field);
            addToLine(line, field, stretch);
        };
        switch (s.kind) {
        case Kind::Check:
        case Kind::UndoFlag:
            w = new TWrappingCheckBox(parent);
            setTag(w, s.caption);
            if (leadingCheck)
                owner->addRow(w, line);
            else
                addToLine(line, w);
            break;
        case Kind::Radio:
            w = new TWrappingRadioButton(parent);
            setTag(w, s.caption);
            if (leadingCheck)
                owner->addRow(w, line);
            else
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
                // In the font it shows at now and after any later change of it: at least its
                // value, at most about twice it.
                const QString design = QString::fromLatin1(s.design);
                SetWidthForText(e, design + design, 16, TextWidth::Maximum);
                SetWidthForText(e, design + u'0', 12, TextWidth::Minimum);
            }
            w = e;
            labelled(e, s.kind == Kind::DriveEdit || (designLength > 0 && designLength <= 6) ? 0 : 3);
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
            bg->setObjectName(name + QStringLiteral("Buttons"));
            for (int k = 0; k < s.itemCount; ++k) {
                auto *rb = new TWrappingRadioButton(g);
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
        case Kind::Button: {
            auto *b = new ShortCaptionButton(parent);
            setTag(b, s.caption);
            w = b;
            // A line of buttons alone takes two rows where the page is narrower than the
            // buttons side by side (a small screen, a large font).
            if (sameRow && c.lastButtonRow && c.lastButtonRowLine == line) {
                c.lastButtonRow->add(b);
            } else if (!sameRow && !caption && !offForm) {
                c.lastButtonRow = new TButtonRow(parent);
                c.lastButtonRowLine = line;
                c.lastButtonRow->add(b);
                addToLine(line, c.lastButtonRow, 1);
                line->setStretch(line->count() - 1, 0); // the row has the line to itself
            } else {
                addToLine(line, b);
            }
            break;
        }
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
        w->setObjectName(name);
        if (s.has(F::Hidden)) {
            w->hide();
            if (caption)
                caption->hide();
        }
        if (s.has(F::Disabled))
            w->setEnabled(false);
        if (auto *e = qobject_cast<QLineEdit *>(w)) {
            e->setReadOnly(s.has(F::ReadOnly));
            Cp1252Validator::attach(e);
            if (s.has(F::Masked))
                e->setEchoMode(QLineEdit::Password);
        }
    }

    for (auto &page : content) {
        for (PageContent &c : page)
            c.layout->addStretch(1);
    }
}

void OptionsWindow::fillItems()
{
    for (const Setting &s : Catalogue::settings()) {
        const QString name = nameOf(s);
        if (s.kind == Kind::Combo) {
            auto *cb = findChild<QComboBox *>(name);
            if (!cb)
                continue;
            const QSignalBlocker block(cb);
            cb->clear();
            cb->addItems(s.itemTexts());
        } else if (s.kind == Kind::RadioGroup) {
            auto *bg = findChild<QButtonGroup *>(name + QStringLiteral("Buttons"));
            if (!bg)
                continue;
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
