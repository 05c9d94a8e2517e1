// The checks of what a window says: shared Alt keys of controls shown together, and texts of
// the other language.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "foundation/Texts.h"
#include "foundation/Var_und_Const.h"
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
