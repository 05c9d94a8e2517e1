// The chained presence ranges of the flexible break rule: one upper bound set by the user
// walks down the chain, the ranges stay ascending and gapless, and "24:00" passes on.

#include <QMap>
#include <QStringList>
#include <gtest/gtest.h>

#include "foundation/FormatSettings.h"
#include "settings/FlexibleRanges.h"

namespace
{

using F = FlexibleRanges::Field;

// Eight edits with their change events. fireAlways sends the change event on every write,
// also of the same text, as some edits do; the handlers must not depend on either.
class Edits
{
public:
    // The callbacks capture this, so a copied or moved Edits would still read and write the object
    // it came from.
    explicit Edits(bool fireAlways)
        : m_fireAlways(fireAlways),
          m_ranges({[this](F f) { return m_texts[f]; }, [this](F f, const QString &t) { write(f, t); }})
    {
        // Filled directly instead of through write, so setting up the start state raises no change
        // events. The position in the list is the Field value, which makes the order here part of
        // the contract.
        m_texts = {"00:00", "04:30", "04:31", "06:00", "06:01", "09:00", "09:01", "24:00"};
    }

    // The user types text into field.
    void type(F f, const QString &t) { write(f, t); }
    // Shared by the user's typing and the chain's own corrections, so a correction raises change
    // events just as typing does and can call back into this method while an outer call is still
    // running.
    void write(F f, const QString &t)
    {
        // The 51st nested call is refused and remembered, so an endless chain of events shows up
        // as a failed expectation instead of a stack overflow. This early return has to undo its
        // own increment because it skips the one at the end.
        if (++m_depth > 50) {
            m_runaway = true; // a handler that keeps re-entering itself
            --m_depth;
            return;
        }
        // Compared before the store, since afterwards the two texts would always match. The store
        // in turn comes before Changed, so that the handler reads the new text.
        const bool changed = m_texts[f] != t;
        m_texts[f] = t;
        if (changed || m_fireAlways)
            m_ranges.Changed(f);
        --m_depth;
    }
    QString all() const { return m_texts.join(QLatin1Char(' ')); }
    bool runaway() const { return m_runaway; }
    const FlexibleRanges &ranges() const { return m_ranges; }

private:
    bool m_fireAlways;
    QStringList m_texts;
    FlexibleRanges m_ranges;
    int m_depth = 0;
    bool m_runaway = false;
};

struct Step {
    F field;
    const char *text;
};

// Steps run in order on one Edits object, so a later step starts from what the earlier ones left
// behind.
struct Case {
    const char *what;
    std::vector<Step> steps;
    // Von1 Bis1 Von2 Bis2 Von3 Bis3 Von4 Bis4 after the steps.
    const char *expected;
};

// Every case starts from the texts set in the Edits constructor. For example, Bis2 typed as 04:00
// lies below Von2 at 04:31, so it becomes 04:32 and Von3 follows at 04:33; Bis3 at 09:00 is still
// above that, so the walk ends there.
const Case Cases[] = {
    {"a first bound of 00:00 becomes 00:01",
     {{F::Bis1, "00:00"}},
     "00:00 00:01 00:02 06:00 06:01 09:00 09:01 24:00"},
    {"an upper bound below its lower bound is pushed one minute above it",
     {{F::Bis2, "04:00"}},
     "00:00 04:30 04:31 04:32 04:33 09:00 09:01 24:00"},
    {"the same for the third range", {{F::Bis3, "06:00"}}, "00:00 04:30 04:31 06:00 06:01 06:02 06:03 24:00"},
    {"an upper bound equal to its lower bound is pushed too",
     {{F::Bis2, "04:31"}},
     "00:00 04:30 04:31 04:32 04:33 09:00 09:01 24:00"},
    {"a raised first bound pushes the next range and stops where it fits",
     {{F::Bis1, "08:00"}},
     "00:00 08:00 08:01 08:02 08:03 09:00 09:01 24:00"},
    {"a raised first bound pushes every later range",
     {{F::Bis1, "10:00"}},
     "00:00 10:00 10:01 10:02 10:03 10:04 10:05 24:00"},
    {"24:00 in the first range turns every later bound into 24:00",
     {{F::Bis1, "24:00"}},
     "00:00 24:00 24:00 24:00 24:00 24:00 24:00 24:00"},
    {"one minute after 23:59 is the end of the day",
     {{F::Bis1, "23:59"}},
     "00:00 23:59 24:00 24:00 24:00 24:00 24:00 24:00"},
    {"24:00 in the last range only moves the last lower bound",
     {{F::Bis3, "24:00"}},
     "00:00 04:30 04:31 06:00 06:01 24:00 24:00 24:00"},
    {"a typed time is repaired: blanks become zeros",
     {{F::Bis1, "05:3 "}},
     "00:00 05:30 05:31 06:00 06:01 09:00 09:01 24:00"},
    {"an hour above 24 is limited", {{F::Bis2, "25:00"}}, "00:00 04:30 04:31 23:00 23:01 23:02 23:03 24:00"},
    {"an hour of 24 keeps no minutes",
     {{F::Bis2, "24:30"}},
     "00:00 04:30 04:31 24:00 24:00 24:00 24:00 24:00"},
    {"lowering the first bound after 24:00 leaves the later ranges at the end of the day",
     {{F::Bis1, "24:00"}, {F::Bis1, "05:00"}},
     "00:00 05:00 05:01 24:00 24:00 24:00 24:00 24:00"},
    {"a later range can then be brought back below the end of the day",
     {{F::Bis1, "24:00"}, {F::Bis1, "05:00"}, {F::Bis2, "07:00"}},
     "00:00 05:00 05:01 07:00 07:01 24:00 24:00 24:00"},
};

} // namespace

TEST(FlexibleRanges, OneChangedBoundWalksDownTheChain)
{
    for (const bool fireAlways : {false, true}) {
        for (const Case &c : Cases) {
            // A fresh object for each case keeps texts, guards and the runaway flag from carrying
            // over.
            Edits edits(fireAlways);
            for (const Step &s : c.steps)
                edits.type(s.field, QString::fromLatin1(s.text));
            EXPECT_EQ(edits.all(), QString::fromLatin1(c.expected))
                << c.what << (fireAlways ? " (events on every write)" : "");
            EXPECT_FALSE(edits.runaway()) << c.what;
            EXPECT_FALSE(edits.ranges().GuardBis1 || edits.ranges().GuardBis2 || edits.ranges().GuardBis3)
                << c.what << ": a guard was left set";
        }
    }
}

TEST(FlexibleRanges, TheEndOfTheDayUsesTheRegionalSeparator)
{
    // The separator is global state and is put back on the last line. The checks in between are
    // EXPECT, which carries on after a failure; an ASSERT would return early and leave the dot set
    // for later tests.
    const QChar saved = FormatSettings.TimeSeparator;
    FormatSettings.TimeSeparator = u'.';
    EXPECT_EQ(FlexibleRanges::endOfDay(), QStringLiteral("24.00"));

    QStringList texts = {"00.00", "04.30", "04.31", "06.00", "06.01", "09.00", "09.01", "24.00"};
    // Lets the write callback reach the chain that is constructed with it. It must be set before
    // the first Changed call, because a write would otherwise go through a null pointer.
    FlexibleRanges *self = nullptr;
    FlexibleRanges chain({[&](F f) { return texts[f]; },
                          [&](F f, const QString &t) {
                              if (texts[f] != t) {
                                  texts[f] = t;
                                  self->Changed(f);
                              }
                          }});
    self = &chain;
    // Stored without the callback, so the change has to be announced by hand. One minute after
    // 23.59 is 24.00, which then fills every later bound.
    texts[F::Bis1] = QStringLiteral("23.59");
    chain.Changed(F::Bis1);
    EXPECT_EQ(texts.join(u' '), QStringLiteral("00.00 23.59 24.00 24.00 24.00 24.00 24.00 24.00"));
    FormatSettings.TimeSeparator = saved;
}

TEST(FlexibleRanges, ComponentNamesMapBothWays)
{
    // The cast relies on the fields being numbered from 0 without gaps.
    for (int i = 0; i < FlexibleRanges::FieldCount; ++i) {
        const auto f = F(i);
        EXPECT_EQ(FlexibleRanges::fieldOf(FlexibleRanges::componentName(f)), f);
    }
    // The round trip would also pass with wrong but consistent names, so one name is pinned
    // literally.
    EXPECT_EQ(FlexibleRanges::componentName(F::Von3), QStringLiteral("edtAbwesendVon3"));
    EXPECT_FALSE(FlexibleRanges::fieldOf(QStringLiteral("edtAbwesendPause1")).has_value());
}
