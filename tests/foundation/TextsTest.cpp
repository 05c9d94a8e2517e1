/*
 * Checks the text table, the month and day names, the translation of whole windows and the
 * captions of message box buttons. One id serves both languages: the English text lies
 * LanguageEnglish above the German one, and the global LanguageOffset selects between them. The
 * tests therefore set the offset first and then load, translate or read. For windows, the expected
 * captions come straight from the table, so they do not depend on that offset.
 */
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include "foundation/Notebook.h"
#include "foundation/ProgramState.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"

namespace
{

// Resets only the offset, but on every way out of a test, including the early return of a failed
// ASSERT. Name tables already loaded keep their language.
struct GermanAfterwards {
    ~GermanAfterwards() { LanguageOffset = LanguageGerman; }
};

TEST(TextTable, ParsesBothLanguagesAndEscapes)
{
    TextTable t;
    // In these literals \t is a real tab between columns, while \\t reaches the parser as
    // backslash and t, to be unescaped inside a text. The \r of a line end must not end up in the
    // English text.
    EXPECT_TRUE(t.parse(QStringLiteral("# comment\r\n"
                                       "5\tZeile\\neins\\tTab\\\\\tLine\\none\r\n"
                                       "\n"
                                       "7\t\t\n")));
    EXPECT_EQ(t.at(5), QStringLiteral("Zeile\neins\tTab\\"));
    EXPECT_EQ(t.at(10005), QStringLiteral("Line\none"));
    // An id with two empty texts is present, yet at() answers for it as for the missing id 6. Only
    // contains() tells them apart.
    EXPECT_TRUE(t.contains(7));
    EXPECT_EQ(t.at(7), QString());
    EXPECT_EQ(t.at(6), QString());
}

TEST(TextTable, BadLinesAreReportedAndSkipped)
{
    TextTable t;
    // Four of the five lines are errors: an id that is no number, a missing column, an id that
    // would fall among the English ones, and a repeated id. The repeated one is reported but still
    // takes effect, so the last text for id 4 stands.
    EXPECT_FALSE(t.parse(QStringLiteral("x\ta\tb\n"
                                        "12\tonly German\n"
                                        "10003\ttoo\tbig\n"
                                        "4\tgut\tgood\n"
                                        "4\tdoppelt\ttwice\n")));
    EXPECT_EQ(t.errors().size(), 4);
    EXPECT_FALSE(t.contains(12));
    EXPECT_EQ(t.at(4), QStringLiteral("doppelt"));
}

TEST(TextTable, EscapeRoundTrips)
{
    const QString s = QStringLiteral("a\\b\nc\td\re");
    EXPECT_EQ(TextTable::unescape(TextTable::escape(s)), s);
}

TEST(TextTable, BuiltInTableIsCleanAndHasTheNamedTexts)
{
    EXPECT_TRUE(Texts().errors().isEmpty()) << Texts().errors().join(u'\n').toStdString();
    GermanAfterwards g;
    LanguageOffset = LanguageGerman;
    EXPECT_EQ(text(0), QStringLiteral("TfrmUhr"));
    EXPECT_EQ(text(1), QStringLiteral("KVX:QORB/QVT"));
    EXPECT_EQ(text(1300), QStringLiteral("KVX Stundenwerk"));
    EXPECT_EQ(text(999999), QString());
    // text() follows the offset at the moment of the call; the table is not parsed again.
    LanguageOffset = LanguageEnglish;
    EXPECT_EQ(text(1300), QStringLiteral("KVX HourWorks"));
    EXPECT_EQ(text(0), QStringLiteral("TfrmUhr"));
    // Every id has both languages.
    for (int id = 0; id < LanguageEnglish; ++id)
        ASSERT_EQ(Texts().contains(id), Texts().contains(id + LanguageEnglish)) << id;
}

TEST(NameTables, FollowTheLanguage)
{
    GermanAfterwards g;
    LanguageOffset = LanguageGerman;
    // The names are those of the offset at loading time, so each switch needs another load.
    // Indexes start at 1, and the week starts on Monday: DayNames[1] is Montag, ShortDayNames[7]
    // is Sunday.
    LoadNameTables();
    EXPECT_EQ(MonthNames[3], QStringLiteral("März"));
    EXPECT_EQ(ShortMonthNames[10], QStringLiteral("Okt"));
    EXPECT_EQ(DayNames[1], QStringLiteral("Montag"));
    EXPECT_EQ(ShortDayNames[7], QStringLiteral("So"));
    LanguageOffset = LanguageEnglish;
    LoadNameTables();
    EXPECT_EQ(MonthNames[12], QStringLiteral("December"));
    EXPECT_EQ(ShortDayNames[4], QStringLiteral("Th"));
    // The guard would reset the offset but leave the English names in the global tables, so they
    // are loaded again here.
    LanguageOffset = LanguageGerman;
    LoadNameTables();
}

// A list-editor panel as the desktop tools build it: it owns its buttons and actions.
class ListEditorPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ListEditorPanel(QWidget *parent) : QWidget(parent) { MarkListEditorPanel(this); }
};

// A window with one component of every kind the translation knows, plus the ones it
// must leave alone.
struct Form {
    // Must stay the first member: the others are initialized after it and take it, directly or
    // through another member, as parent. Its destructor deletes those children.
    QWidget w;
    QLabel *tag1000 = new QLabel(QStringLiteral("design"), &w);
    QLabel *label = new QLabel(QStringLiteral("design"), &w);
    QPushButton *button = new QPushButton(QStringLiteral("design"), &w);
    QCheckBox *check = new QCheckBox(&w);
    QRadioButton *radio = new QRadioButton(&w);
    QGroupBox *group = new QGroupBox(&w);
    QLabel *nested = new QLabel(group);
    QToolButton *tool = new QToolButton(&w);
    QLineEdit *edit = new QLineEdit(QStringLiteral("typed"), &w);
    QTableWidget *grid = new QTableWidget(&w);
    QMenu *menu = new QMenu(&w);
    QAction *action = menu->addAction(QStringLiteral("design"));
    QTabWidget *tabs = new QTabWidget(&w);
    QWidget *tabPage = new QWidget;
    TNotebook *notebook = new TNotebook(&w);
    QWidget *nbPage = new QWidget;
    TNotebook *plainNotebook = new TNotebook(&w);
    QWidget *plainNbPage = new QWidget;
    ListEditorPanel *panel = new ListEditorPanel(&w);
    QPushButton *panelButton = new QPushButton(QStringLiteral("design"), panel);
    // Its button has a valid Tag of its own, but the panel has none, and that keeps the button's
    // caption as designed.
    ListEditorPanel *untaggedPanel = new ListEditorPanel(&w);
    QPushButton *untaggedPanelButton = new QPushButton(QStringLiteral("design"), untaggedPanel);

    Form()
    {
        setTag(&w, 1300);
        setTag(tag1000, 1000);
        // The edit gets the same Tag as the label, so its unchanged text shows that the kind of
        // component decides, not the Tag alone.
        for (QObject *o :
             std::initializer_list<QObject *>{label, button, check, radio, group, nested, tool, edit, grid,
                                              menu, action, panelButton, untaggedPanelButton})
            setTag(o, 1546);
        setTag(panel, 1300);
        tabs->addTab(tabPage, QStringLiteral("design"));
        setTag(tabPage, 1547);
        setTag(notebook, 1300);
        // The notebook receives the text id with the page, whereas the tab widget's page above
        // carries it as its own Tag.
        notebook->addPage(nbPage, QStringLiteral("design"), 1546);
        plainNotebook->addPage(plainNbPage, QStringLiteral("design"), 1546); // notebook Tag 0
    }
};

QString de(int id)
{
    return Texts().at(id);
}
QString en(int id)
{
    return Texts().at(id + LanguageEnglish);
}

void expectCaptions(Form &f, const std::function<QString(int)> &t)
{
    EXPECT_EQ(f.w.windowTitle(), t(1300));
    // Tag 1000 leaves the caption alone, unlike the other ids used here.
    EXPECT_EQ(f.tag1000->text(), QStringLiteral("design"));
    EXPECT_EQ(f.label->text(), t(1546));
    EXPECT_EQ(f.button->text(), t(1546));
    EXPECT_EQ(f.check->text(), t(1546));
    EXPECT_EQ(f.radio->text(), t(1546));
    EXPECT_EQ(f.group->title(), t(1546));
    EXPECT_EQ(f.nested->text(), t(1546));
    EXPECT_EQ(f.tool->text(), t(1546));
    EXPECT_EQ(f.menu->title(), t(1546));
    EXPECT_EQ(f.action->text(), t(1546));
    EXPECT_EQ(f.tabs->tabText(0), t(1547));
    EXPECT_EQ(f.notebook->tabText(0), t(1546));
    // The hint is the text after the caption's: page id 1546 gives caption 1546 and hint 1547.
    EXPECT_EQ(f.notebook->pageHint(0), t(1547));
    EXPECT_EQ(f.panelButton->text(), t(1546));
    // Left alone: edits, grids, notebooks without a text Tag, parts of an untagged panel.
    EXPECT_EQ(f.edit->text(), QStringLiteral("typed"));
    EXPECT_EQ(f.plainNotebook->tabText(0), QStringLiteral("design"));
    EXPECT_EQ(f.plainNotebook->pageHint(0), QString());
    EXPECT_EQ(f.untaggedPanelButton->text(), QStringLiteral("design"));
}

TEST(TranslateForm, SetsCaptionsByKindInBothLanguagesAndBack)
{
    GermanAfterwards g;
    Form f;
    // Both sides of the later comparisons come from the table, and a missing text reads as empty.
    // These literals make sure that real texts are compared.
    ASSERT_EQ(de(1546), QStringLiteral("A&llgemein"));
    ASSERT_EQ(en(1547), QStringLiteral("General"));

    LanguageOffset = LanguageGerman;
    TranslateForm(&f.w);
    expectCaptions(f, de);
    LanguageOffset = LanguageEnglish;
    TranslateForm(&f.w);
    expectCaptions(f, en);
    // Going back to German shows that captions are found by Tag again, not derived from the text
    // they replaced.
    LanguageOffset = LanguageGerman;
    TranslateForm(&f.w);
    expectCaptions(f, de);
}

TEST(TranslateForm, AllFormsReachesEveryTopLevelWindow)
{
    GermanAfterwards g;
    // Neither window has a parent or is shown, and both must still be reached.
    Form a, b;
    LanguageOffset = LanguageEnglish;
    TranslateAllForms();
    expectCaptions(a, en);
    expectCaptions(b, en);
}

TEST(StandardButtons, MessageBoxesSpeakTheProgramsLanguage)
{
    GermanAfterwards g;
    InstallStandardButtonTexts();
    InstallStandardButtonTexts(); // once is enough; a second call changes nothing
    // Builds a new box on each call, so its buttons are made under the offset set just before. The
    // order Yes, No, Cancel, Ok must match the expected lists.
    const auto captions = [] {
        QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Ok);
        return QStringList{box.button(QMessageBox::Yes)->text(), box.button(QMessageBox::No)->text(),
                           box.button(QMessageBox::Cancel)->text(), box.button(QMessageBox::Ok)->text()};
    };
    LanguageOffset = LanguageGerman;
    EXPECT_EQ(captions(), (QStringList{QStringLiteral("&Ja"), QStringLiteral("&Nein"),
                                       QStringLiteral("Abbrechen"), QStringLiteral("OK")}));
    // The switch needs no second install: the texts put in place above follow the offset.
    LanguageOffset = LanguageEnglish;
    EXPECT_EQ(captions(), (QStringList{QStringLiteral("&Yes"), QStringLiteral("&No"),
                                       QStringLiteral("Cancel"), QStringLiteral("OK")}));
}

} // namespace

#include "TextsTest.moc"
