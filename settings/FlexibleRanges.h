#pragma once
// The four presence ranges of the flexible break rule, kept ascending and without gaps.
//
// Range i runs from edtAbwesendVon<i> to edtAbwesendBis<i>. The first lower bound is
// "00:00" and the last upper bound "24:00", both fixed; the user sets the three other
// upper bounds, and every further lower bound is the previous upper bound plus one
// minute. "24:00" marks a range that reaches the end of the day and passes on to every
// later bound.
//
// The rules run as the change events of the edits: Changed(field) is what an edit's
// change event calls, and writing a field through Access::setText must run Changed for
// it again (as setting an edit's text does), so that one change walks down the chain.
// The upper-bound handlers guard themselves against re-entry: while one runs, its own
// change events (from its own repair) do nothing.

#include <QString>
#include <functional>
#include <optional>

#include "foundation/DateTime.h"

class FlexibleRanges
{
public:
    enum Field { Von1, Bis1, Von2, Bis2, Von3, Bis3, Von4, Bis4 };
    static constexpr int FieldCount = 8;

    struct Access {
        std::function<QString(Field)> text;
        std::function<void(Field, const QString &)> setText;
    };

    explicit FlexibleRanges(Access access) : m_access(std::move(access)) {}

    // The change event of field.
    void Changed(Field field);

    // The component name of a field ("edtAbwesendBis2") and back.
    static QString componentName(Field field);
    static std::optional<Field> fieldOf(const QString &componentName);

    // The end of the day, "24:00" with the regional time separator.
    static QString endOfDay();

    bool GuardBis1 = false, GuardBis2 = false, GuardBis3 = false;

private:
    void upperBoundChanged(int range);
    void lowerBoundChanged(int range);
    // Keeps bis above von within range (2 or 3).
    void keepAscending(int range);
    QString text(Field f) const { return m_access.text(f); }
    void setText(Field f, const QString &t) { m_access.setText(f, t); }

    Access m_access;
};
