// Placeholder expansion and text-block inclusion from any text (text blocks, clipboard
// entries and history rows are the user's or another program's bytes). Blocks come from
// the input too, so a block may include itself: the inclusion ends at its limit with
// nothing to type, as does one that grows past its length, and a text without any
// placeholder comes out as it went in.
// Input: the text, NUL, a block (named "a"), NUL, a block (named "b"), NUL, the clipboard.

#include "tools/Placeholders.h"
#include "FuzzSupport.h"
#include "tools/KeyNames.h"
#include "tools/TextOutput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::init();
    fuzz::dataFolder();
    const QList<QString> in = fuzz::parts(data, size, 4);
    const QString &text = in[0], &clipboard = in[3];

    TPlaceholderValues values;
    values.Now = EncodeDate(2025, 4, 20) + EncodeTime(10, 30, 15, 250);
    values.DateFormat = DateFormat;
    values.LongTimeFormat = QStringLiteral("hh:nn:ss");
    values.UserName = QStringLiteral("Ann");
    values.ProgramVersion = QStringLiteral("1.2.3");
    int errors = 0;
    const QString expanded = ExpandPlaceholders(text, values, &errors);
    FUZZ_CHECK(errors >= 0);
    const QString plain = QString(text).remove(u'{').remove(u'<');
    FUZZ_CHECK(ExpandPlaceholders(plain, values) == plain);

    const QStringList history = {in[1], in[2], clipboard};
    ExpandClipboardPlaceholder(text, clipboard, true, history);

    auto lookup = [&in](const QString &name) {
        const QString n = name.trimmed().toLower();
        return n == QLatin1String("a") ? in[1] : n == QLatin1String("b") ? in[2] : QString();
    };
    auto expand = [&values](const QString &block) { return ExpandPlaceholders(block, values); };
    auto clip = [&](const QString &token) {
        return ExpandClipboardPlaceholder(token, clipboard, true, history);
    };
    const TTypedPieces typed = BuildTypedPieces(text, lookup, expand, clip);
    if (typed.limitReached || typed.tooLong)
        FUZZ_CHECK(typed.pieces.isEmpty());
    qsizetype length = 0;
    for (const QString &piece : typed.pieces)
        length += piece.size();
    FUZZ_CHECK(length <= MaxTypedTextLength);
    for (const QString &piece : typed.pieces)
        FUZZ_CHECK(!piece.isEmpty());
    // A text without blocks and clipboard tokens goes out whole.
    if (text.size() <= MaxTypedTextLength && !text.contains(QLatin1String("#BLOCK{"), Qt::CaseInsensitive) &&
        !text.contains(QLatin1String("<CLIPBOARD-")))
        FUZZ_CHECK(typed.pieces.join(QString()) == text);

    const TSecretParts secret = SplitSecretValue(text);
    FUZZ_CHECK(text.startsWith(secret.text));
    FUZZ_CHECK(secret.key.isEmpty() || secret.key.startsWith(QLatin1String("<FK_")));
    return 0;
}
