#include "foundation/Translate.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTranslator>

#include "foundation/Notebook.h"
#include "foundation/ProgramStateCommon.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"

namespace
{

// The tab widget whose page w is, if any (a page's parent is the tab widget's stack).
QTabWidget *tabOwnerOf(const QWidget *w)
{
    auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget());
    return stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
}

// Set on a list-editor panel (MarkListEditorPanel). It owns its buttons and actions: they
// are translated with the panel, and only when the panel itself carries a text Tag.
constexpr char ListEditorPanelProperty[] = "tymListEditorPanel";

bool isListEditorPanel(const QObject *o)
{
    return o->property(ListEditorPanelProperty).toBool();
}

void translateListEditorPanel(QObject *panel)
{
    const auto children = panel->findChildren<QObject *>();
    for (QObject *c : children) {
        if (!hasTextTag(c))
            continue;
        if (auto *b = qobject_cast<QAbstractButton *>(c))
            b->setText(text(tagOf(c)));
        else if (auto *a = qobject_cast<QAction *>(c))
            a->setText(text(tagOf(c)));
    }
}

void translateNotebook(TNotebook *nb)
{
    for (int i = 0; i < nb->count(); ++i) {
        const int tag = tagOf(nb->widget(i));
        if (tag >= FirstTextTag) {
            nb->setPageCaption(i, text(tag));
            nb->setPageHint(i, text(tag + 1));
        }
    }
}

// Applies the first matching kind to one component with a text Tag.
void translateComponent(QObject *o)
{
    const QString caption = text(tagOf(o));
    if (auto *menu = qobject_cast<QMenu *>(o)) {
        menu->setTitle(caption);
    } else if (auto *a = qobject_cast<QAction *>(o)) {
        a->setText(caption);
    } else if (auto *nb = qobject_cast<TNotebook *>(o)) {
        translateNotebook(nb);
    } else if (isListEditorPanel(o)) {
        translateListEditorPanel(o);
    } else if (auto *b = qobject_cast<QAbstractButton *>(o)) {
        b->setText(caption);
    } else if (auto *g = qobject_cast<QGroupBox *>(o)) {
        g->setTitle(caption);
    } else if (auto *l = qobject_cast<QLabel *>(o)) {
        l->setText(caption);
    } else if (auto *w = qobject_cast<QWidget *>(o)) {
        // A page of a plain tab widget; notebook pages are done by their notebook.
        QTabWidget *tabs = tabOwnerOf(w);
        if (tabs && !qobject_cast<TNotebook *>(tabs))
            tabs->setTabText(tabs->indexOf(w), caption);
    }
}

// Visits the components held by one window in creation order. Child windows (other than
// menus) are windows of their own; a list-editor panel's parts belong to the panel.
void walk(QObject *parent)
{
    for (QObject *o : parent->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (w && w->isWindow() && !qobject_cast<QMenu *>(w))
            continue;
        if (hasTextTag(o))
            translateComponent(o);
        if (!isListEditorPanel(o))
            walk(o);
    }
}

} // namespace

void MarkListEditorPanel(QWidget *panel)
{
    panel->setProperty(ListEditorPanelProperty, true);
}

namespace
{
QTranslator *standardButtonTexts = nullptr;

// Qt's own texts (the colour and file dialogs, the edit fields' context menus) in the
// program's language: Qt's German translation when the system has it (qtbase_de.qm of
// qt6-translations-l10n); English is Qt's own. Followed at every translation of a window,
// so that each program's language switch takes it along.
void followQtLanguage()
{
    static int followed = -1;
    if (!qApp || followed == LanguageOffset)
        return;
    followed = LanguageOffset;
    static QTranslator *german = [] {
        auto *t = new QTranslator(qApp);
        if (t->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            return t;
        delete t;
        return static_cast<QTranslator *>(nullptr);
    }();
    if (!german)
        return;
    QCoreApplication::removeTranslator(german);
    if (LanguageOffset != LanguageGerman)
        return;
    QCoreApplication::installTranslator(german);
    // The translator installed last is asked first: the program's own names of the
    // standard buttons stay ahead of Qt's.
    if (standardButtonTexts) {
        QCoreApplication::removeTranslator(standardButtonTexts);
        QCoreApplication::installTranslator(standardButtonTexts);
    }
}
} // namespace

void TranslateForm(QWidget *form)
{
    followQtLanguage();
    if (!form)
        return;
    if (hasTextTag(form))
        form->setWindowTitle(text(tagOf(form)));
    walk(form);
}

void TranslateAllForms()
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        if (!qobject_cast<QMenu *>(w))
            TranslateForm(w);
    }
}

void TranslateItems(QComboBox *box, std::initializer_list<int> ids)
{
    for (int i = 0; i < box->count(); ++i)
        for (const int id : ids)
            if (box->itemText(i) == Texts().at(id + LanguageGerman) ||
                box->itemText(i) == Texts().at(id + LanguageEnglish)) {
                box->setItemText(i, text(id));
                break;
            }
}

namespace
{
// Qt names its standard buttons through this context; the ids hold "&Ja" / "&Yes" etc.
class StandardButtonTexts : public QTranslator
{
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        static const struct {
            const char *source;
            int id;
        } buttons[] = {
            {"OK", 8960},     {"Save", 8961},       {"Save All", 8962},
            {"Open", 8963},   {"&Yes", 8964},       {"Yes to &All", 8965},
            {"&No", 8966},    {"N&o to All", 8967}, {"Abort", 8968},
            {"Retry", 8969},  {"Ignore", 8970},     {"Close", 8971},
            {"Cancel", 8972}, {"Discard", 8973},    {"Help", 8974},
            {"Apply", 8975},  {"Reset", 8976},      {"Restore Defaults", 8977},
        };
        if (!context || qstrcmp(context, "QPlatformTheme") != 0 || !sourceText)
            return QString();
        for (const auto &b : buttons)
            if (qstrcmp(sourceText, b.source) == 0)
                return text(b.id);
        return QString();
    }
};
} // namespace

void InstallStandardButtonTexts()
{
    if (standardButtonTexts || !qApp)
        return;
    standardButtonTexts = new StandardButtonTexts(qApp);
    QCoreApplication::installTranslator(standardButtonTexts);
}
