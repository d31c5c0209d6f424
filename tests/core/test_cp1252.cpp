#include "core/Cp1252.h"

#include <gtest/gtest.h>

TEST(Cp1252, EncodesPortugueseTextAndSigns)
{
    bool lossless = false;
    EXPECT_EQ(frota::toCp1252(QString::fromUtf8("Ação São José R$ 5,00 €"), &lossless),
              QByteArray("A\xE7\xE3o S\xE3o Jos\xE9 R$ 5,00 \x80"));
    EXPECT_TRUE(lossless);
    EXPECT_EQ(frota::toCp1252(QString::fromUtf8("“aspas” – travessão…")),
              QByteArray("\x93" "aspas\x94 \x96 travess\xE3o\x85"));
}

TEST(Cp1252, MissingCharactersBecomeOneQuestionMarkEach)
{
    bool lossless = true;
    // A Cyrillic letter, a CJK ideograph and an emoji outside the 16-bit range.
    EXPECT_EQ(frota::toCp1252(QString::fromUtf8("aЖb日c😀d"), &lossless), QByteArray("a?b?c?d"));
    EXPECT_FALSE(lossless);
    EXPECT_EQ(frota::toCp1252(QString(QChar(0xD800)) + u'x'), QByteArray("?x"));   // a lone surrogate
}

TEST(Cp1252, EveryByteReadsBackToItself)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const QString text = frota::fromCp1252(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(text[0x80], QChar(0x20AC));
    EXPECT_EQ(text[0x81], QChar(0x0081));
    EXPECT_EQ(text[0x9F], QChar(0x0178));
    EXPECT_EQ(text[0xE7], QChar(0x00E7));
    bool lossless = false;
    EXPECT_EQ(frota::toCp1252(text, &lossless), all);
    EXPECT_TRUE(lossless);
}

TEST(Cp1252, Utf8WhenValidElseCp1252)
{
    EXPECT_EQ(frota::decodeUtf8OrCp1252(QByteArray("S\xC3\xA3o")), QString::fromUtf8("São"));
    EXPECT_EQ(frota::decodeUtf8OrCp1252(QByteArray("\xEF\xBB\xBFS\xC3\xA3o")), QString::fromUtf8("São"));
    EXPECT_EQ(frota::decodeUtf8OrCp1252(QByteArray("S\xE3o")), QString::fromUtf8("São"));
    EXPECT_EQ(frota::decodeUtf8OrCp1252(QByteArray("caf\xE9 \xC3\xA3")), QString::fromUtf8("café Ã£"));
    EXPECT_EQ(frota::decodeUtf8OrCp1252(QByteArray()), QString());
}
