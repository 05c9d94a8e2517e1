/*
 * Walks the live widgets of a window and turns what their captions say into lines of complaint: a
 * key claimed twice among controls or within one menu level, and texts that only the other
 * language has. Both key checks first collect keys and then compare them in pairs; for controls,
 * pairs that different pages of a stack keep apart are left out. The language check holds the
 * texts read from the window against a set built from the text table. RecordFaultsOfShownWindows
 * runs all this over the program's visible framed windows, and settles the layouts first because
 * it also measures cut controls.
 */
#include "foundation/WindowTextCheck.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>
#include <QWidget>

#include <functional>

#include "foundation/ProgramStateCommon.h"
#include "foundation/TestHooks.h"
#include "foundation/TestRecord.h"
#include "foundation/Texts.h"
#include "foundation/WindowFitCheck.h"
#include "foundation/WindowFrame.h"

namespace windowtexts
{

namespace
{

// One key a control claims. The text is kept with its marks for the message; the key is stored in
// upper case, and that is what gets compared.
struct Offer {
    const QWidget *owner;
    QString text;
    QString key;
};

// The page of every stack between w and window.
QList<std::pair<const QWidget *, const QWidget *>> pagesAbove(const QWidget *w, const QWidget *window)
{
    // Innermost stack first, one pair for each stack on the way up. The walk ends at window, so
    // window can be a stack here but never a page; a control outside every stack gives an empty
    // list.
    QList<std::pair<const QWidget *, const QWidget *>> pages;
    for (const QWidget *child = w; child && child != window; child = child->parentWidget())
        if (const QWidget *p = child->parentWidget(); qobject_cast<const QStackedWidget *>(p))
            pages.append(std::pair<const QWidget *, const QWidget *>(p, child));
    return pages;
}

// Hidden on purpose: the control or a widget above it is hidden, not counting the pages a
// stack hides because another page is shown.
bool hiddenOnPurpose(const QWidget *w, const QWidget *window)
{
    // isHidden() tells of the widget's own flag and not of a hidden parent, hence the walk
    // upwards. The state of window itself does not count.
    for (const QWidget *x = w; x && x != window; x = x->parentWidget())
        if (x->isHidden() && !qobject_cast<const QStackedWidget *>(x->parentWidget()))
            return true;
    return false;
}

// Two controls are apart only when one stack holds them on different pages. With a on page 1 and b
// on page 2 of the same stack the answer is false; with b outside that stack no pair matches and
// the answer is true, since b stays in view whichever page is open.
bool shownTogether(const QWidget *a, const QWidget *b, const QWidget *window)
{
    const auto pagesA = pagesAbove(a, window);
    for (const auto &[stackB, pageB] : pagesAbove(b, window))
        for (const auto &[stackA, pageA] : pagesA)
            if (stackA == stackB && pageA != pageB)
                return false;
    return true;
}

// Collects the keys of the controls in the window. The tab bar of a QTabWidget stands beside its
// stack and not in it, so a tab caption counts against the controls of every page, not just those
// of its own.
QList<Offer> offers(const QWidget *window)
{
    QList<Offer> out;
    const auto add = [&out](const QWidget *owner, const QString &text) {
        // Empty for a caption without a mark, and also where the only & is doubled to show as a
        // sign.
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (!key.isEmpty())
            out.append(Offer{owner, text, key.toString().toUpper()});
    };
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        if (hiddenOnPurpose(w, window))
            continue;
        // A label counts only with a buddy: without one its key has no control to give the focus
        // to.
        if (const auto *button = qobject_cast<const QAbstractButton *>(w))
            add(w, button->text());
        else if (const auto *group = qobject_cast<const QGroupBox *>(w))
            add(w, group->title());
        else if (const auto *label = qobject_cast<const QLabel *>(w); label && label->buddy())
            add(w, label->text());
        else if (const auto *tabs = qobject_cast<const QTabBar *>(w))
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabVisible(i))
                    add(w, tabs->tabText(i));
    }
    return out;
}

// The texts of the table only the language at offset has, with and without their marks.
QSet<QString> onlyIn(int offset)
{
    const int other = offset == LanguageGerman ? LanguageEnglish : LanguageGerman;
    QSet<QString> mine, theirs;
    // LanguageEnglish serves twice here: as the offset of the English texts and as the end of the
    // text numbers, so a number at or above it would not be read.
    for (int id = 1; id < LanguageEnglish; ++id)
        for (const auto &[set, at] : {std::pair{&mine, offset}, std::pair{&theirs, other}}) {
            const QString t = Texts().at(id + at).trimmed();
            if (!t.isEmpty()) {
                set->insert(t);
                set->insert(QString(t).remove(u'&'));
            }
        }
    // Letters alone, numbers and signs say nothing of a language.
    static const QRegularExpression word(QStringLiteral("[A-Za-z\u00c0-\u00ff]{3}"));
    // A text found in both languages, even under different numbers, proves nothing and drops out,
    // as 'Name' would. 'OK' drops out too, having no three letters in a row.
    QSet<QString> only;
    for (const QString &t : std::as_const(mine))
        if (!theirs.contains(t) && t.contains(word))
            only.insert(t);
    return only;
}

} // namespace

// Since j starts after i, each pair is looked at once; three controls on one key therefore give
// three lines.
QStringList MnemonicClashes(const QWidget *window)
{
    QStringList out;
    const QList<Offer> all = offers(window);
    for (qsizetype i = 0; i < all.size(); ++i)
        for (qsizetype j = i + 1; j < all.size(); ++j)
            if (all[i].key == all[j].key && shownTogether(all[i].owner, all[j].owner, window))
                out << QStringLiteral("%1: '%2' and '%3' share %4")
                           .arg(window->objectName(), all[i].text, all[j].text, all[i].key);
    return out;
}

QStringList MenuMnemonicClashes(const QWidget *window)
{
    // Every menu level the window holds: its menu bars and menus, the menus of its buttons and
    // of its tray icon, and the sub-menus below each of them.
    QList<const QWidget *> levels;
    // A std::function, because the lambda has to call itself by name. Noting the level before
    // going down keeps a menu reached by two ways from being reported twice, and ends the
    // recursion should a menu lead back to itself.
    const std::function<void(const QWidget *)> visit = [&levels, &visit](const QWidget *level) {
        if (!level || levels.contains(level))
            return;
        levels << level;
        for (const QAction *a : level->actions())
            visit(a->menu());
    };
    for (const QMenuBar *bar : window->findChildren<QMenuBar *>())
        visit(bar);
    for (const QMenu *menu : window->findChildren<QMenu *>())
        visit(menu);
    // Setting a menu on a button or a tray icon does not make it their child, so the search above
    // can miss it. Where none is set, visit drops the null.
    for (const QToolButton *button : window->findChildren<QToolButton *>())
        visit(button->menu());
    for (const QPushButton *button : window->findChildren<QPushButton *>())
        visit(button->menu());
    for (const QSystemTrayIcon *tray : window->findChildren<QSystemTrayIcon *>())
        visit(tray->contextMenu());

    QStringList out;
    for (const QWidget *level : std::as_const(levels)) {
        QList<std::pair<QString, QString>> items; // text, key
        for (const QAction *a : level->actions()) {
            // A disabled item still counts, so a clash shows up whatever state the items are in at
            // the moment.
            if (!a->isVisible() || a->isSeparator())
                continue;
            // '&Open' and '&Options' both give 'ALT+O' after toUpper(), and the pair is reported
            // with the key in that form.
            const QKeySequence key = QKeySequence::mnemonic(a->text());
            if (!key.isEmpty())
                items.append(std::pair(a->text(), key.toString().toUpper()));
        }
        // A level without an objectName goes by its class, such as QMenu, so that the line still
        // tells where to look.
        const QString name = level->objectName().isEmpty()
                                 ? QString::fromLatin1(level->metaObject()->className())
                                 : level->objectName();
        for (qsizetype i = 0; i < items.size(); ++i)
            for (qsizetype j = i + 1; j < items.size(); ++j)
                if (items[i].second == items[j].second)
                    out << QStringLiteral("%1/%2: '%3' and '%4' share %5")
                               .arg(window->objectName(), name, items[i].first, items[j].first,
                                    items[i].second);
    }
    return out;
}

// Does not ask whether a control is visible, so the pages of a stack that are not open are read as
// well. Empty texts stay in the list; a caller that minds them has to drop them.
QList<std::pair<QString, QString>> ShownTexts(const QWidget *window)
{
    QList<std::pair<QString, QString>> out{{window->objectName(), window->windowTitle()}};
    const auto add = [&out](const QObject *o, const QString &t) {
        out.append(std::pair(o->objectName(), t));
    };
    // QObject and not QWidget, because an action is no widget. A menu's title comes in this way
    // too, as the text of the menu's own action.
    for (const QObject *o : window->findChildren<QObject *>()) {
        if (const auto *l = qobject_cast<const QLabel *>(o))
            add(o, l->text());
        else if (const auto *b = qobject_cast<const QAbstractButton *>(o))
            add(o, b->text());
        else if (const auto *g = qobject_cast<const QGroupBox *>(o))
            add(o, g->title());
        else if (const auto *a = qobject_cast<const QAction *>(o))
            add(o, a->text());
        else if (const auto *t = qobject_cast<const QTabBar *>(o))
            for (int i = 0; i < t->count(); ++i)
                add(o, t->tabText(i));
        else if (const auto *c = qobject_cast<const QComboBox *>(o))
            for (int i = 0; i < c->count(); ++i)
                add(o, c->itemText(i));
        else if (const auto *v = qobject_cast<const QAbstractItemView *>(o);
                 v && v->model() && !qobject_cast<const QHeaderView *>(o)) {
            // What the view shows: the headers it has and does not hide (a header view is read
            // with its own view), and the columns it does not hide.
            const QAbstractItemModel *m = v->model();
            const auto *tree = qobject_cast<const QTreeView *>(v);
            const auto *table = qobject_cast<const QTableView *>(v);
            // Headers are read for trees and tables only; for another kind of view both flags stay
            // false.
            const bool across =
                (tree && !tree->isHeaderHidden()) || (table && !table->horizontalHeader()->isHidden());
            const bool down = table && !table->verticalHeader()->isHidden();
            const auto *list = qobject_cast<const QListView *>(v);
            // A null pointer drops its condition, so a view of another kind counts every column. A
            // list shows a single column of its model: with modelColumn() at 1 of three columns,
            // only c == 1 passes.
            const auto columnShown = [tree, table, list](int c) {
                return !(tree && tree->isColumnHidden(c)) && !(table && table->isColumnHidden(c)) &&
                       !(list && list->modelColumn() != c);
            };
            for (int c = 0; c < m->columnCount(); ++c)
                if (across && columnShown(c))
                    add(o, m->headerData(c, Qt::Horizontal).toString());
            for (int r = 0; r < m->rowCount(); ++r) {
                if (down)
                    add(o, m->headerData(r, Qt::Vertical).toString());
                for (int c = 0; c < m->columnCount(); ++c)
                    if (columnShown(c))
                        add(o, m->index(r, c).data().toString());
            }
        }
    }
    return out;
}

// Compares whole texts: a caption put together from a table text and a number does not match.
// Trimming, and the second look without &, follow the way onlyIn stores its texts, so a mark added
// or lost on the way to the control hides nothing. Empty texts cannot match, as the set holds only
// texts with three letters in a row.
QStringList OtherLanguageTexts(const QWidget *window)
{
    const QSet<QString> other = onlyIn(LanguageOffset == LanguageGerman ? LanguageEnglish : LanguageGerman);
    QStringList out;
    for (const auto &[where, shown] : ShownTexts(window)) {
        const QString t = shown.trimmed();
        if (other.contains(t) || other.contains(QString(t).remove(u'&')))
            out << QStringLiteral("%1/%2: '%3'").arg(window->objectName(), where, t);
    }
    return out;
}

void RecordFaultsOfShownWindows()
{
    // Leaves before anything is touched, so a run without the log is spared the layout pass.
    if (TestHookVariable("TYM_TEST_EVENT_LOG").isEmpty())
        return;
    // The layouts take the texts just set (a language switch) before the controls are measured.
    windowfit::SettleLayouts();
    for (const QWidget *w : QApplication::topLevelWidgets()) {
        // topLevelWidgets() gives menus and pop-ups as well; whatever was made without a
        // TWindowFrame is passed over.
        if (!TWindowFrame::of(w) || !w->isVisible())
            continue;
        for (const QString &clash : MnemonicClashes(w) + MenuMnemonicClashes(w))
            AppendTestRecord("TYM_TEST_EVENT_LOG", QStringLiteral("mnemonic clash"), clash);
        for (const QString &text : OtherLanguageTexts(w))
            AppendTestRecord("TYM_TEST_EVENT_LOG", QStringLiteral("other language"), text);
        // And the controls without the room they need (windowfit::CutControls).
        for (const QString &cut : windowfit::CutControls(w))
            AppendTestRecord("TYM_TEST_EVENT_LOG", QStringLiteral("cut control"), cut);
    }
}

} // namespace windowtexts
