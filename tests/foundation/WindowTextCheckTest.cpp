// The checks of what a window says: shared Alt keys of controls shown together, and texts of
// the other language.

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <gtest/gtest.h>

#include "foundation/ProgramState.h"
#include "foundation/Texts.h"
#include "foundation/WindowFitCheck.h"
#include "foundation/WindowTextCheck.h"

namespace
{

TEST(WindowTextCheck, AnAltKeyClashesOnlyBetweenControlsShownTogether)
{
    QWidget window;
    window.setObjectName(QStringLiteral("frmBeispiel"));
    auto *layout = new QVBoxLayout(&window);
    auto *tabs = new QTabWidget(&window);
    layout->addWidget(tabs);
    auto *first = new QWidget, *second = new QWidget;
    tabs->addTab(first, QStringLiteral("&Allgemein"));
    tabs->addTab(second, QStringLiteral("&Start"));
    auto *extra = new QPushButton(QStringLiteral("&Extra"), first);
    new QCheckBox(QStringLiteral("Arbeit b&eendet"), second); // another page: no clash
    auto *ok = new QPushButton(QStringLiteral("&OK"), &window);
    layout->addWidget(ok);
    EXPECT_TRUE(windowtexts::MnemonicClashes(&window).isEmpty());

    // On the same page, beside the tab row, or through a label's buddy: each one clashes.
    const struct {
        const char *text;
        QWidget *parent;
        bool label;
        const char *key;
    } cases[] = {
        {"&Ende", first, false, "ALT+E"},
        {"&Speichern", &window, false, "ALT+S"},
        {"&Offset", first, true, "ALT+O"},
    };
    for (const auto &c : cases) {
        QWidget *added;
        if (c.label) {
            auto *label = new QLabel(QLatin1String(c.text), c.parent);
            label->setBuddy(new QLineEdit(c.parent));
            added = label;
        } else {
            added = new QPushButton(QLatin1String(c.text), c.parent);
        }
        const QStringList clashes = windowtexts::MnemonicClashes(&window);
        ASSERT_EQ(clashes.size(), 1) << c.text << ": " << clashes.join(u'|').toStdString();
        EXPECT_TRUE(clashes.first().startsWith(QStringLiteral("frmBeispiel: ")));
        EXPECT_TRUE(clashes.first().endsWith(QLatin1String(c.key))) << clashes.first().toStdString();
        delete added;
    }
    // A control hidden on purpose offers nothing.
    new QPushButton(QStringLiteral("&Extra ..."), first);
    extra->hide();
    EXPECT_TRUE(windowtexts::MnemonicClashes(&window).isEmpty());
}

TEST(WindowTextCheck, AMenuItemClashesOnlyWithinItsOwnMenuLevel)
{
    QWidget window;
    window.setObjectName(QStringLiteral("frmBeispiel"));
    auto *bar = new QMenuBar(&window);
    QMenu *file = bar->addMenu(QStringLiteral("&Datei"));
    file->setObjectName(QStringLiteral("mnuDatei"));
    file->addAction(QStringLiteral("&Speichern"));
    // A sub-menu's items are picked once it is open: the same letter as the level above is fine.
    QMenu *sub = file->addMenu(QStringLiteral("&Export"));
    sub->setObjectName(QStringLiteral("mnuExport"));
    sub->addAction(QStringLiteral("&Datei ..."));
    QAction *hidden = sub->addAction(QStringLiteral("&CSV"));
    // A context menu the window pops up itself.
    auto *context = new QMenu(&window);
    context->setObjectName(QStringLiteral("popupKontext"));
    context->addAction(QStringLiteral("&Speichern"));
    // The same letter on a button of the window is no clash with a menu item.
    new QPushButton(QStringLiteral("&Export"), &window);
    EXPECT_TRUE(windowtexts::MenuMnemonicClashes(&window).isEmpty())
        << windowtexts::MenuMnemonicClashes(&window).join(u'|').toStdString();

    // A clash on the menu bar, in a menu, in a sub-menu and in a context menu: each is found,
    // named by its menu.
    const struct {
        QWidget *level;
        const char *text;
        const char *found;
    } cases[] = {
        {bar, "&Dienste", "frmBeispiel/QMenuBar: '&Datei' and '&Dienste' share ALT+D"},
        {file, "&Schliessen", "frmBeispiel/mnuDatei: '&Speichern' and '&Schliessen' share ALT+S"},
        {sub, "&Diagramm", "frmBeispiel/mnuExport: '&Datei ...' and '&Diagramm' share ALT+D"},
        {context, "&Sichern", "frmBeispiel/popupKontext: '&Speichern' and '&Sichern' share ALT+S"},
    };
    for (const auto &c : cases) {
        auto *added = new QAction(QLatin1String(c.text), c.level);
        c.level->addAction(added);
        EXPECT_EQ(windowtexts::MenuMnemonicClashes(&window), QStringList{QLatin1String(c.found)});
        delete added;
    }
    // A hidden item offers nothing; shown, it clashes.
    QAction *second = sub->addAction(QStringLiteral("&Calc"));
    hidden->setVisible(false);
    EXPECT_TRUE(windowtexts::MenuMnemonicClashes(&window).isEmpty());
    hidden->setVisible(true);
    EXPECT_EQ(windowtexts::MenuMnemonicClashes(&window).size(), 1);
    delete second;
}

TEST(WindowTextCheck, TextsOfTheOtherLanguageAreFoundWhateverTheirMarks)
{
    QWidget window;
    window.setObjectName(QStringLiteral("frmBeispiel"));
    auto *button = new QPushButton(&window);
    button->setObjectName(QStringLiteral("btnOptionen"));
    LanguageOffset = LanguageEnglish;
    button->setText(Texts().at(1004)); // "&Optionen ...", the German one
    ASSERT_FALSE(button->text().isEmpty());
    EXPECT_EQ(windowtexts::OtherLanguageTexts(&window),
              QStringList{QStringLiteral("frmBeispiel/btnOptionen: '%1'").arg(Texts().at(1004))});
    button->setText(QString(Texts().at(1004)).remove(u'&'));
    EXPECT_EQ(windowtexts::OtherLanguageTexts(&window).size(), 1);
    // The language's own text, and words both languages share, are fine.
    button->setText(text(1004));
    EXPECT_TRUE(windowtexts::OtherLanguageTexts(&window).isEmpty());
    button->setText(QStringLiteral("OK"));
    EXPECT_TRUE(windowtexts::OtherLanguageTexts(&window).isEmpty());
    LanguageOffset = LanguageGerman;
    button->setText(Texts().at(1004 + LanguageEnglish));
    EXPECT_EQ(windowtexts::OtherLanguageTexts(&window).size(), 1);
}

} // namespace

namespace
{

// What the fit check reports, on a window laid out by hand: a label, a check box and a date
// narrower than their texts, a group squeezed below its boxes and a heading or cell narrower
// than its text; what has its room is not reported.
TEST(WindowFit, ReportsWhatIsCutAndNothingElse)
{
    QWidget window;
    window.setObjectName(QStringLiteral("frmProbe"));
    window.resize(600, 400);
    const QString longText = QStringLiteral("Bank holidays and business trips");
    auto *fits = new QLabel(longText, &window);
    fits->setObjectName(QStringLiteral("lblFits"));
    fits->setGeometry(0, 0, fits->sizeHint().width() + 10, fits->sizeHint().height());
    auto *cut = new QLabel(longText, &window);
    cut->setObjectName(QStringLiteral("lblCut"));
    cut->setGeometry(0, 30, cut->sizeHint().width() / 2, cut->sizeHint().height());
    // Lines broken by hand, as a grid's corner labels its heading rows: given the height of
    // fewer lines than it has, the first and the last are cut.
    const QString lines = QStringLiteral("Year\nMonth\nDay\nWeekday\nWeek");
    auto *linesFit = new QLabel(lines, &window);
    linesFit->setObjectName(QStringLiteral("lblLinesFit"));
    linesFit->setGeometry(200, 200, linesFit->sizeHint().width(), linesFit->sizeHint().height());
    auto *linesCut = new QLabel(lines, &window);
    linesCut->setObjectName(QStringLiteral("lblLinesCut"));
    linesCut->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    linesCut->setGeometry(0, 200, linesCut->sizeHint().width(), linesCut->fontMetrics().lineSpacing() * 4);
    auto *box = new QCheckBox(longText, &window);
    box->setObjectName(QStringLiteral("cbxCut"));
    box->setGeometry(0, 60, box->sizeHint().width() - 30, box->sizeHint().height());
    auto *date = new QDateEdit(QDate(2026, 1, 1), &window);
    date->setObjectName(QStringLiteral("dtpCut"));
    date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    date->setGeometry(0, 90, 30, date->sizeHint().height());
    auto *group = new QGroupBox(QStringLiteral("Absences"), &window);
    group->setObjectName(QStringLiteral("grpSqueezed"));
    auto *inner = new QVBoxLayout(group);
    for (int i = 0; i < 4; ++i)
        inner->addWidget(new QCheckBox(QStringLiteral("Kind %1").arg(i)));
    group->setGeometry(0, 130, 300, 20);
    auto *table = new QTableWidget(1, 2, &window);
    table->setObjectName(QStringLiteral("grdCut"));
    table->setHorizontalHeaderLabels({QStringLiteral("Reminder"), QStringLiteral("Date")});
    table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("R")));
    table->setItem(0, 1, new QTableWidgetItem(QStringLiteral("17.12.2026")));
    table->setColumnWidth(0, 20);
    table->setColumnWidth(1, 20);
    table->horizontalHeader()->setStretchLastSection(false);
    table->setGeometry(310, 0, 280, 200);
    window.show();
    QCoreApplication::processEvents();

    const QStringList found = windowfit::CutControls(&window);
    const auto reported = [&found](const QString &control, const QString &what = QString()) {
        return std::any_of(found.cbegin(), found.cend(), [&](const QString &line) {
            return line.startsWith(QStringLiteral("frmProbe/") + control + u':') && line.contains(what);
        });
    };
    for (const QString &control : {QStringLiteral("lblFits"), QStringLiteral("lblLinesFit")})
        EXPECT_FALSE(reported(control)) << control.toStdString() << "\n" << found.join(u'\n').toStdString();
    for (const QString &control :
         {QStringLiteral("lblCut"), QStringLiteral("cbxCut"), QStringLiteral("dtpCut"),
          QStringLiteral("grpSqueezed"), QStringLiteral("lblLinesCut")})
        EXPECT_TRUE(reported(control)) << control.toStdString() << "\n" << found.join(u'\n').toStdString();
    EXPECT_TRUE(reported(QStringLiteral("grdCut"), QStringLiteral("heading 'Reminder'")));
    EXPECT_TRUE(reported(QStringLiteral("grdCut"), QStringLiteral("cell '17.12.2026'")));

    // Given their room, nothing is left to report.
    cut->resize(cut->sizeHint());
    linesCut->resize(linesCut->sizeHint());
    box->resize(box->sizeHint());
    date->resize(date->sizeHint());
    group->resize(group->minimumSizeHint().expandedTo(QSize(300, 0)));
    table->resizeColumnsToContents();
    QCoreApplication::processEvents();
    const QStringList none = windowfit::CutControls(&window);
    EXPECT_TRUE(none.isEmpty()) << none.join(u'\n').toStdString();
}

// A text made longer in a page that scrolls, inside pages of tabs (a language switch in the
// bank holidays): once the layouts have settled, the control has the room of its new text.
// Measured after one round of the layouts' requests, the page had not yet grown in its
// scroll area and the check box was reported cut.
TEST(WindowFit, ATextMadeLongerIsMeasuredOnceTheLayoutsHaveSettled)
{
    QWidget window;
    window.setObjectName(QStringLiteral("frmProbe"));
    auto *tabs = new QTabWidget(&window);
    (new QVBoxLayout(&window))->addWidget(tabs);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    auto *box = new QCheckBox(QStringLiteral("Short:"));
    box->setObjectName(QStringLiteral("cbxLonger"));
    grid->addWidget(box, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("18.11.2026")), 0, 1);
    grid->setColumnStretch(2, 1);
    scroll->setWidget(page);
    tabs->addTab(scroll, QStringLiteral("Bank holidays"));
    window.resize(300, 200);
    window.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(windowfit::CutControls(&window).isEmpty());

    box->setText(QStringLiteral("Day of Prayer and Repentance, a much longer text:"));
    windowfit::SettleLayouts();
    const QStringList found = windowfit::CutControls(&window);
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
}

// A cell drawn in a font of its own that sets only some of its parts (bold) takes the rest
// from its view: measured so, a column fitted to the view's smaller font before is cut once
// the view's font doubles (the scaling at the first show), and so is a row of fixed height.
TEST(WindowFit, MeasuresACellInItsFontAsTheViewDrawsIt)
{
    QWidget window;
    window.setObjectName(QStringLiteral("frmProbe"));
    window.resize(600, 400);
    auto *table = new QTableWidget(2, 1, &window);
    table->setObjectName(QStringLiteral("grdStates"));
    table->horizontalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(false);
    QFont bold;
    bold.setBold(true);
    auto *state = new QTableWidgetItem(QStringLiteral("Baden-Württemberg"));
    state->setFont(bold);
    table->setItem(0, 0, state);
    table->setItem(1, 0, new QTableWidgetItem(QStringLiteral("Bayern")));
    table->setGeometry(0, 0, 580, 380);
    window.show();
    table->resizeColumnsToContents();
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 2);
    QCoreApplication::processEvents();
    const auto found = [&window] { return windowfit::CutControls(&window).join(u'\n'); };
    ASSERT_TRUE(found().isEmpty()) << found().toStdString();

    QFont twice = table->font();
    twice.setPointSizeF(twice.pointSizeF() * 2);
    table->setFont(twice);
    QCoreApplication::processEvents();
    EXPECT_TRUE(found().contains(QStringLiteral("frmProbe/grdStates: cell 'Baden-Württemberg'")) &&
                found().contains(QStringLiteral("px wide")))
        << found().toStdString();
    EXPECT_TRUE(found().contains(QStringLiteral("px high"))) << found().toStdString();

    table->resizeColumnsToContents();
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 2);
    QCoreApplication::processEvents();
    EXPECT_TRUE(found().isEmpty()) << found().toStdString();
}

} // namespace
