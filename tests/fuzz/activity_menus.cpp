// The clock window's activity menus from any definitions file: the first item is always the
// break, no item or sub-item is empty, sub-items keep to the title length, every item gives
// its names, and the items written back as flagged lines read back the same.

#include <algorithm>

#include "FuzzSupport.h"
#include "activities/ActivityNames.h"
#include "clock/ActivityMenuLines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::init();
    const QString breakCaption = QStringLiteral("Pause");
    const QList<TActivityMenuItem> items = ActivityMenuItemsOfBytes(fuzz::bytes(data, size), breakCaption);
    FUZZ_CHECK(!items.isEmpty() && items.first().Caption == breakCaption);

    qsizetype names = 0;
    QStringList lines;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const TActivityMenuItem &item = items.at(i);
        FUZZ_CHECK(!item.Caption.isEmpty() && !item.Caption.contains(u'\n'));
        names += std::max<qsizetype>(1, item.Children.size());
        // A caption longer than a flagged line holds came from a line without a flag, which
        // takes the flag of the line before: 0 here, as every line written has it. The
        // break's sub-items come first, before any top-level line.
        if (i > 0)
            lines << (item.Caption.size() > MaxActivityTitleLength ? item.Caption
                                                                   : QStringLiteral("0\t") + item.Caption);
        for (const QString &child : item.Children) {
            FUZZ_CHECK(!child.isEmpty() && !child.contains(u'\n') && child.size() <= MaxActivityTitleLength);
            lines << QStringLiteral("\t0\t") + child;
        }
    }
    FUZZ_CHECK(ActivityNamesOfMenu(items).size() == names);
    // The lines rebuilt here stand for the file only where no caption holds a tab or a
    // carriage return; elsewhere the reading is checked for its shape alone.
    const bool plain = std::none_of(lines.begin(), lines.end(),
                                    [](const QString &l) { return l.count(u'\t') > 2 || l.contains(u'\r'); });
    if (plain)
        FUZZ_CHECK(ParseActivityMenuLines(lines, breakCaption) == items);
    return 0;
}
