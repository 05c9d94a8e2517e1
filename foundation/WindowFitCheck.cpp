#include "foundation/WindowFitCheck.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>

namespace windowfit
{

namespace
{

QString plain(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text.simplified();
}

QString nameOf(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// The font a cell is drawn in: its own (where it sets only some of a font's parts, bold for
// one, the rest are the view's), else the view's.
QFont cellFont(const QAbstractItemView *view, const QModelIndex &index)
{
    if (const QVariant f = index.data(Qt::FontRole); f.canConvert<QFont>())
        return f.value<QFont>().resolve(view->font());
    return view->font();
}

// The widths of a cell's text and its decorations in the view's font (a check box, an icon).
int cellTextWidth(const QAbstractItemView *view, const QModelIndex &index)
{
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty() || text.contains(u'\n'))
        return 0;
    return QFontMetrics(cellFont(view, index)).horizontalAdvance(text);
}

void checkView(const QAbstractItemView *view, const QString &where, QStringList &out)
{
    const QHeaderView *header = nullptr;
    if (const auto *t = qobject_cast<const QTableView *>(view))
        header = t->horizontalHeader();
    else if (const auto *t = qobject_cast<const QTreeView *>(view))
        header = t->header();
    if (!header || !view->model())
        return;
    const QAbstractItemModel *m = view->model();
    const int margin = 2 * view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 2;
    const int headerMargin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int c = 0; c < m->columnCount(); ++c) {
        if (header->isSectionHidden(c) || header->sectionSize(c) <= 0)
            continue;
        const int size = header->sectionSize(c);
        // A column the view stretches to the window's edge has all the room there is.
        if (c == m->columnCount() - 1 && header->stretchLastSection())
            continue;
        if (!header->isHidden()) {
            const QString caption = m->headerData(c, Qt::Horizontal).toString();
            const int needed = header->fontMetrics().horizontalAdvance(caption) + headerMargin;
            if (!caption.isEmpty() && !caption.contains(u'\n') && size < needed)
                out << QStringLiteral("%1: heading '%2' %3 of %4 px wide")
                           .arg(where, caption)
                           .arg(size)
                           .arg(needed);
        }
        const int rows = qMin(m->rowCount(), 200);
        // The first cell of the column that is too narrow and the first that is too low.
        bool narrow = false, low = false;
        for (int r = 0; r < rows && !(narrow && low); ++r) {
            const QModelIndex index = m->index(r, c);
            if (const auto *t = qobject_cast<const QTableView *>(view); t && t->isRowHidden(r))
                continue;
            // A check box or a picture before the text takes its room too.
            int before = 0;
            if (index.data(Qt::CheckStateRole).isValid())
                before += view->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, view) + 4;
            if (index.data(Qt::DecorationRole).isValid())
                before += view->iconSize().isValid() ? view->iconSize().width() + 4 : 20;
            const int needed = cellTextWidth(view, index) + margin + before;
            if (needed <= margin + before)
                continue;
            if (!narrow && size < needed) {
                narrow = true;
                out << QStringLiteral("%1: cell '%2' %3 of %4 px wide")
                           .arg(where, index.data().toString())
                           .arg(size)
                           .arg(needed);
            }
            // A row lower than its text's letters (a fixed row height under a larger font).
            if (const auto *t = qobject_cast<const QTableView *>(view); t && !low) {
                const int high = t->rowHeight(r), letters = QFontMetrics(cellFont(view, index)).ascent();
                if (high > 0 && high < letters) {
                    low = true;
                    out << QStringLiteral("%1: cell '%2' %3 of %4 px high")
                               .arg(where, index.data().toString())
                               .arg(high)
                               .arg(letters);
                }
            }
        }
    }
}

// The widget a control is judged against: its parent, or the page of the scroll area it
// lies in (whose viewport cuts it on purpose).
bool insideScrolledPage(const QWidget *w, const QWidget *window)
{
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea *>(p) && !qobject_cast<const QAbstractItemView *>(w))
            return true;
    return false;
}

} // namespace

QStringList CutControls(const QWidget *window)
{
    QStringList out;
    if (!window)
        return out;
    const QString prefix = window->objectName();
    const auto children = window->findChildren<QWidget *>();
    for (const QWidget *w : children) {
        if (!w->isVisibleTo(window) || w->isWindow())
            continue;
        const QString where = prefix + u'/' + nameOf(w);
        // An item view's own parts (its headers, its viewport, its editors) are judged with it.
        bool partOfView = false;
        for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
            if (qobject_cast<const QAbstractItemView *>(p) || qobject_cast<const QAbstractSpinBox *>(p)) {
                partOfView = true;
                break;
            }
        if (partOfView)
            continue;
        if (const auto *view = qobject_cast<const QAbstractItemView *>(w)) {
            checkView(view, where, out);
            continue;
        }
        const QWidget *parent = w->parentWidget();
        const bool scrolled = insideScrolledPage(w, window);
        // A control that the layout pushed past its parent's edge (a window too small for it).
        if (parent && !scrolled && !qobject_cast<const QAbstractScrollArea *>(parent) && w->width() > 0 &&
            w->height() > 0) {
            const QRect r = w->geometry(), room = parent->rect();
            if (r.right() > room.right() + 1 || r.bottom() > room.bottom() + 1) {
                out << QStringLiteral("%1: reaches past the edge of %2 (%3,%4 %5x%6 in %7x%8)")
                           .arg(where, nameOf(parent))
                           .arg(r.x())
                           .arg(r.y())
                           .arg(r.width())
                           .arg(r.height())
                           .arg(room.width())
                           .arg(room.height());
                continue;
            }
        }
        const QSize hint = w->sizeHint();
        const auto cut = [&](const QString &text, const QSize &needed) {
            if (w->width() < needed.width() || w->height() < needed.height())
                out << QStringLiteral("%1: '%2' %3x%4 of %5x%6 px")
                           .arg(where, text)
                           .arg(w->width())
                           .arg(w->height())
                           .arg(needed.width())
                           .arg(needed.height());
        };
        if (const auto *label = qobject_cast<const QLabel *>(w)) {
            const QString text = plain(label->text());
            // A text broken into lines needs the height of all of them at the width it has.
            if (!text.isEmpty() && label->wordWrap() && !scrolled && label->width() > 0) {
                const int high = label->heightForWidth(label->width());
                if (label->height() < high - 2)
                    out << QStringLiteral("%1: '%2' %3x%4, its lines %5 px high")
                               .arg(where, text.left(40))
                               .arg(label->width())
                               .arg(label->height())
                               .arg(high);
                continue;
            }
            if (text.isEmpty() || label->wordWrap() || label->textFormat() == Qt::RichText ||
                Qt::mightBeRichText(label->text()))
                continue;
            // Lines broken by hand need the room of the widest and the height of all of them; a
            // label centred on fewer lines cuts its first and its last.
            if (const QStringList lines = label->text().split(u'\n'); lines.size() > 1) {
                const QFontMetrics fm = label->fontMetrics();
                int widest = 0;
                for (const QString &line : lines)
                    widest = qMax(widest, fm.horizontalAdvance(plain(line)));
                const int frame = 2 * label->margin() + 2 * label->frameWidth();
                cut(text, QSize(widest + frame + qMax(0, label->indent()),
                                int(lines.size()) * fm.lineSpacing() - fm.height() / 2 + frame));
                continue;
            }
            const int needed = label->fontMetrics().horizontalAdvance(text) + 2 * label->margin() +
                               2 * label->frameWidth() + qMax(0, label->indent());
            cut(text, QSize(needed, label->fontMetrics().height() / 2));
        } else if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w)) {
            const QString text = plain(static_cast<const QAbstractButton *>(w)->text());
            // One that breaks its caption into lines needs their height at the width it has.
            if (!text.isEmpty() && w->hasHeightForWidth())
                cut(text, QSize(w->minimumSizeHint().width(), w->heightForWidth(w->width()) - 2));
            else if (!text.isEmpty())
                cut(text, QSize(hint.width(), hint.height() * 2 / 3));
        } else if (const auto *button = qobject_cast<const QAbstractButton *>(w)) {
            const QString text = plain(button->text());
            if (text.isEmpty() || (qobject_cast<const QToolButton *>(w) && !button->icon().isNull()))
                continue;
            const int needed = button->fontMetrics().horizontalAdvance(text) + 4;
            cut(text, QSize(needed, button->fontMetrics().height()));
        } else if (const auto *box = qobject_cast<const QGroupBox *>(w)) {
            // A box whose lines break (word-wrapped captions) needs their height at its width.
            if (box->layout() && box->layout()->hasHeightForWidth())
                cut(plain(box->title()),
                    QSize(box->minimumSizeHint().width(), box->heightForWidth(box->width()) - 2));
            else if (box->layout())
                cut(plain(box->title()), box->minimumSizeHint());
        } else if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(w)) {
            // A date or number field shows the whole of the text it holds.
            if (const auto *edit = spin->findChild<const QLineEdit *>()) {
                const int needed = edit->fontMetrics().horizontalAdvance(edit->text()) + 2;
                if (!edit->text().isEmpty() && edit->width() < needed)
                    out << QStringLiteral("%1: '%2' %3 of %4 px wide")
                               .arg(where, edit->text())
                               .arg(edit->width())
                               .arg(needed);
            }
        }
    }
    return out;
}

void SettleLayouts()
{
    // Each round handles the requests of one level of nesting; windows are seldom nested
    // deeper than this.
    for (int round = 0; round < 16; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

} // namespace windowfit
