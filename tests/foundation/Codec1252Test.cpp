/*
 * Checks the Windows-1252 codec in both directions and the validator that keeps unencodable text
 * out of input fields.
 */
#include <gtest/gtest.h>

#include "foundation/Codec1252.h"

TEST(Codec1252, EveryByteRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    // Includes the few bytes to which Windows-1252 assigns no character; they must survive too.
    EXPECT_EQ(cp1252::encode(cp1252::decode(all)), all);
}

TEST(Codec1252, MapsTheHighCharacters)
{
    const QString s = QStringLiteral("Grüße €1 „x“ – ÄÖÜß");
    bool ok = false;
    const QByteArray b = cp1252::encode(s, &ok);
    EXPECT_TRUE(ok);
    // The literal is split because a hex escape would swallow a following "e" or "1" as further
    // digits.
    EXPECT_EQ(b, QByteArray("Gr\xFC\xDF"
                            "e \x80"
                            "1 \x84x\x93 \x96 \xC4\xD6\xDC\xDF"));
    EXPECT_EQ(cp1252::decode(b), s);
}

TEST(Codec1252, RefusesWhatItCannotHold)
{
    // Starts as true, so that the false below must come from encode.
    bool ok = true;
    EXPECT_EQ(cp1252::encode(QStringLiteral("a\u20BDb"), &ok), QByteArray("a?b"));
    EXPECT_FALSE(ok);
    EXPECT_FALSE(cp1252::canEncode(QStringLiteral("日本")));
    EXPECT_TRUE(cp1252::canEncode(QStringLiteral("Überstunden €")));
}

#include <QLineEdit>

#include "foundation/Cp1252Validator.h"

TEST(Cp1252Validator, FieldsRefuseWhatTheFilesCannotHold)
{
    QLineEdit edit;
    Cp1252Validator::attach(&edit);
    edit.insert(QStringLiteral("Grüße €"));
    edit.insert(QStringLiteral("日本")); // refused as a whole, the text stays
    EXPECT_EQ(edit.text(), QStringLiteral("Grüße €"));

    QLineEdit masked;
    masked.setInputMask(QStringLiteral("99:99"));
    Cp1252Validator::attach(&masked);
    // A field with an input mask gets no validator from attach.
    EXPECT_EQ(masked.validator(), nullptr);
}
