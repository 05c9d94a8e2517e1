// The client's chooser shows each activity whole, the long sub-activities too, not behind a
// scroll bar sideways: opened at the usual font and at 14 pt, given a new font while it is
// open, and filled anew while it is open, in either language, on the small screen and on the
// wide one; and it stays on the screen.

#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "client/ClientActivityChooser.h"
#include "foundation/ProgramStateCommon.h"
#include "foundation/ScreenFit.h"
#include "foundation/Texts.h"
#include "tests/common/WaitUntil.h"

namespace
{

const QStringList Entries = {QStringLiteral("Feierabend"), QStringLiteral("Pause"),
                             QStringLiteral("Administration\u00afReport working hours"),
                             QStringLiteral("Verwaltung\u00afArbeitszeiten melden und abrechnen"),
                             QStringLiteral("Projekt\u00afBesprechung")};

class SmallScreenClientChooser : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { OverlayTextTable(QStringLiteral(":/tymclient/texts-client.txt")); }
    void SetUp() override
    {
        ASSERT_TRUE(data.isValid());
        UserDir = data.path() + u'/';
        UserIniFile = UserDir + QStringLiteral("tymclock.ini");
        usual = AppFont;
    }
    void TearDown() override
    {
        delete chooser.data();
        AppFont = usual;
        LanguageOffset = LanguageGerman;
    }

    static QFont sized(int points)
    {
        QFont f = QApplication::font();
        f.setFamily(QFontInfo(f).family());
        f.setPointSize(points);
        return f;
    }

    // What of the chooser the user does not see: entries cut or behind a scroll bar, the
    // window off the screen.
    static QStringList hidden(ClientActivityChooser *c)
    {
        QStringList out;
        QListWidget *list = c->lbxAktivitaeten;
        // The scroll bar comes and goes as the list is laid out for its new size.
        waitUntil([list] { return !list->horizontalScrollBar()->isVisible(); }, 300);
        if (list->horizontalScrollBar()->isVisible())
            out << QStringLiteral("a scroll bar sideways");
        for (int i = 0; i < list->count(); ++i) {
            const QRect item = list->visualItemRect(list->item(i));
            const int text = list->fontMetrics().horizontalAdvance(list->item(i)->text());
            // Where the entry's text ends, less how far the list is scrolled sideways.
            const int end = item.left() + list->horizontalScrollBar()->value() + text;
            if (end > list->viewport()->width() || item.width() < text)
                out << QStringLiteral("'%1' %2 of %3 px in a view of %4")
                           .arg(list->item(i)->text())
                           .arg(item.width())
                           .arg(text)
                           .arg(list->viewport()->width());
        }
        const QRect area = c->screen()->availableGeometry();
        if (!area.contains(c->geometry().marginsAdded(AssumedFrame)))
            out << QStringLiteral("the window at %1,%2 %3x%4 runs off the screen")
                       .arg(c->x())
                       .arg(c->y())
                       .arg(c->width())
                       .arg(c->height());
        return out;
    }

    QTemporaryDir data;
    QFont usual;
    QPointer<ClientActivityChooser> chooser;
};

void eachEntryShowsWhole(QPointer<ClientActivityChooser> &chooser,
                         const std::function<QStringList(ClientActivityChooser *)> &hidden,
                         const std::function<QFont(int)> &sized)
{
    // How the chooser comes to show its entries at a font, as the client does it.
    const std::vector<std::pair<const char *, std::function<void(int)>>> ways = {
        {"opened at the font",
         [&](int points) {
             AppFont = sized(points);
             chooser = new ClientActivityChooser;
             chooser->SetList(Entries);
             chooser->show();
         }},
        {"given the font while open",
         [&](int points) {
             chooser = new ClientActivityChooser;
             chooser->SetList(Entries);
             chooser->show();
             QApplication::processEvents();
             chooser->ApplyFont(sized(points));
         }},
        {"filled while open",
         [&](int points) {
             AppFont = sized(points);
             chooser = new ClientActivityChooser;
             chooser->SetList(Entries.mid(0, 2));
             chooser->show();
             QApplication::processEvents();
             chooser->SetList(Entries);
         }},
    };
    for (const int offset : {LanguageGerman, LanguageEnglish})
        for (const int points : {9, 14})
            for (const auto &[how, open] : ways) {
                LanguageOffset = offset;
                open(points);
                QApplication::processEvents();
                for (const QString &h : hidden(chooser))
                    ADD_FAILURE() << (offset ? "English, " : "German, ") << points << " pt, " << how << ": "
                                  << h.toStdString();
                delete chooser.data();
            }
}

TEST_F(SmallScreenClientChooser, EachEntryShowsWhole)
{
    eachEntryShowsWhole(chooser, hidden, sized);
}

class WideScreenClientChooser : public SmallScreenClientChooser
{
};

TEST_F(WideScreenClientChooser, EachEntryShowsWhole)
{
    eachEntryShowsWhole(chooser, hidden, sized);
}

} // namespace
