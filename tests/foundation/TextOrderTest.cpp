#include <QCollator>
#include <QRandomGenerator>
#include <algorithm>
#include <gtest/gtest.h>

#include "foundation/Codec1252.h"
#include "foundation/TextOrder.h"

namespace
{

int Sign(int v)
{
    return (v > 0) - (v < 0);
}

struct Orders {
    QLocale locale;
    TTextOrder order{locale};
    QCollator collator{locale};
    explicit Orders(QLocale::Language language) : locale(language)
    {
        collator.setCaseSensitivity(Qt::CaseInsensitive);
    }
};

const QLocale::Language Languages[] = {QLocale::German, QLocale::English};

// Every text of up to two Windows-1252 characters, sorted by the table, comes out in the
// collator's order with the same ties: the two orders are one on all of them (expansions
// such as "ß" and "æ", ignored control characters, the "l·" pair).
TEST(TextOrder, SortsEveryShortTextAsTheCollatorDoes)
{
    QStringList texts{QString()};
    for (int a = 0; a < 256; ++a) {
        const QString first = cp1252::decode(QByteArray(1, char(a)));
        texts << first;
        for (int b = 0; b < 256; ++b)
            texts << first + cp1252::decode(QByteArray(1, char(b)));
    }
    for (QLocale::Language language : Languages) {
        Orders o(language);
        QStringList sorted = texts;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [&o](const QString &a, const QString &b) { return o.order.compare(a, b) < 0; });
        int wrong = 0;
        for (qsizetype i = 0; i + 1 < sorted.size() && wrong < 5; ++i) {
            const int table = Sign(o.order.compare(sorted.at(i), sorted.at(i + 1)));
            const int collator = Sign(o.collator.compare(sorted.at(i), sorted.at(i + 1)));
            if (table != collator) {
                ++wrong;
                ADD_FAILURE() << QLocale::languageToString(language).toStdString() << ": \""
                              << sorted.at(i).toStdString() << "\" vs \"" << sorted.at(i + 1).toStdString()
                              << "\": table " << table << ", collator " << collator;
            }
        }
    }
}

TEST(TextOrder, AnswersAsTheCollatorForTitles)
{
    // Pairs that differ in the ways titles do, and text outside Windows-1252, which the
    // collator itself answers.
    const QStringList pairs[] = {
        {"Arbeit", "arbeit"},
        {"Straße", "Strasse"},
        {"Straße", "Strassen"},
        {"Äpfel", "Apfel"},
        {"Apfel", "apfelbaum"},
        {"Œuvre", "Oeuvre"},
        {"a-b", "ab"},
        {"a b", "ab"},
        {"Kunde 10", "Kunde 9"},
        {"½ Tag", "1/2 Tag"},
        {"Col·lecció", "Collecció"},
        {"Projekt…", "Projekt..."},
        {"Ωmega", "Omega"},
        {"Ārbeit", "Arbeit"},
        {"日本", "Büro"},
    };
    for (QLocale::Language language : Languages) {
        Orders o(language);
        for (const QStringList &p : pairs) {
            EXPECT_EQ(Sign(o.order.compare(p[0], p[1])), Sign(o.collator.compare(p[0], p[1])))
                << p[0].toStdString() << " / " << p[1].toStdString();
            EXPECT_EQ(Sign(o.order.compare(p[1], p[0])), Sign(o.collator.compare(p[1], p[0])))
                << p[1].toStdString() << " / " << p[0].toStdString();
        }
        // Titles as long as a title may be, over the letters, marks and signs they use.
        const QString alphabet = QStringLiteral("aAbBeEoOsSzZäÄöÖüÜßæÆœŒéèêçñ -._/&()0123456789·l½€\t");
        QRandomGenerator random(7);
        const auto title = [&] {
            QString t;
            for (int n = int(random.bounded(33)); n > 0; --n)
                t += alphabet.at(random.bounded(int(alphabet.size())));
            return t;
        };
        for (int i = 0; i < 20000; ++i) {
            const QString a = title();
            QString b = random.bounded(2) ? a : title();
            if (!b.isEmpty())
                b[random.bounded(int(b.size()))] = alphabet.at(random.bounded(int(alphabet.size())));
            ASSERT_EQ(Sign(o.order.compare(a, b)), Sign(o.collator.compare(a, b)))
                << "\"" << a.toStdString() << "\" vs \"" << b.toStdString() << "\"";
        }
    }
}

} // namespace
