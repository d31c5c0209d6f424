// The one reader of whole numbers written as text: blanks, sign, digits and range.
#include "core/Integers.h"

#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <QString>

using frota::Blanks;
using frota::Sign;

namespace {

constexpr qint64 kMax64 = std::numeric_limits<qint64>::max();
constexpr qint64 kMin64 = std::numeric_limits<qint64>::min();

struct IntegerCase {
    const char16_t *text;
    Blanks blanks;
    Sign sign;
    std::optional<qint64> expected;   // as a 64-bit integer; as an int when within its range

    QString describe() const
    {
        static const char *blankNames[] = {"None", "Leading", "Around"};
        return QStringLiteral("\"%1\" blanks %2 sign %3")
            .arg(QString::fromUtf16(text), QLatin1String(blankNames[int(blanks)]),
                 sign == Sign::Allowed ? QStringLiteral("allowed") : QStringLiteral("refused"));
    }
};

const IntegerCase kCases[] = {
    // Digits, with a sign where allowed.
    {u"123", Blanks::None, Sign::Allowed, 123},
    {u"+7", Blanks::None, Sign::Allowed, 7},
    {u"-0", Blanks::None, Sign::Allowed, 0},
    {u"0042", Blanks::None, Sign::Allowed, 42},
    {u"5", Blanks::Around, Sign::Refused, 5},
    {u"+5", Blanks::Around, Sign::Refused, std::nullopt},
    {u"-5", Blanks::Around, Sign::Refused, std::nullopt},
    // No digits, or more than digits.
    {u"", Blanks::Around, Sign::Allowed, std::nullopt},
    {u"   ", Blanks::Around, Sign::Allowed, std::nullopt},
    {u"+", Blanks::Around, Sign::Allowed, std::nullopt},
    {u"-", Blanks::Leading, Sign::Allowed, std::nullopt},
    {u"+-1", Blanks::Around, Sign::Allowed, std::nullopt},
    {u"- 1", Blanks::Around, Sign::Allowed, std::nullopt},
    {u"1.5", Blanks::Around, Sign::Allowed, std::nullopt},
    {u"1,234", Blanks::Around, Sign::Allowed, std::nullopt},
    {u"1.234", Blanks::Around, Sign::Allowed, std::nullopt},
    {u"1e3", Blanks::Around, Sign::Allowed, std::nullopt},
    {u"0x10", Blanks::Around, Sign::Allowed, std::nullopt},
    {u"$1F", Blanks::Around, Sign::Allowed, std::nullopt},
    {u"12a", Blanks::Around, Sign::Allowed, std::nullopt},
    {u"1 2", Blanks::Around, Sign::Allowed, std::nullopt},
    {u"\uFF11\uFF12", Blanks::Around, Sign::Allowed, std::nullopt},   // full-width digits
    {u"\u0661\u0662", Blanks::Around, Sign::Allowed, std::nullopt},   // Arabic-Indic digits
    // Blanks: none, leading spaces only (a right-aligned field), or any white space around.
    {u" 12", Blanks::None, Sign::Allowed, std::nullopt},
    {u"12 ", Blanks::None, Sign::Allowed, std::nullopt},
    {u"        12", Blanks::Leading, Sign::Allowed, 12},
    {u"   -5", Blanks::Leading, Sign::Allowed, -5},
    {u"12 ", Blanks::Leading, Sign::Allowed, std::nullopt},
    {u"\t12", Blanks::Leading, Sign::Allowed, std::nullopt},
    {u" 12 ", Blanks::Around, Sign::Allowed, 12},
    {u"\t-12\r\n", Blanks::Around, Sign::Allowed, -12},
    {u"\u00A012", Blanks::Around, Sign::Allowed, 12},   // no-break space
    // Range: refused beyond it, never clamped.
    {u"2147483647", Blanks::None, Sign::Allowed, 2147483647},
    {u"2147483648", Blanks::None, Sign::Allowed, 2147483648LL},
    {u"-2147483648", Blanks::None, Sign::Allowed, -2147483648LL},
    {u"-2147483649", Blanks::None, Sign::Allowed, -2147483649LL},
    {u"9223372036854775807", Blanks::None, Sign::Allowed, kMax64},
    {u"9223372036854775808", Blanks::None, Sign::Allowed, std::nullopt},
    {u"-9223372036854775808", Blanks::None, Sign::Allowed, kMin64},
    {u"-9223372036854775809", Blanks::None, Sign::Allowed, std::nullopt},
    {u"000000000000000000000000000001", Blanks::None, Sign::Allowed, 1},
    {u"123456789012345678901234567890", Blanks::None, Sign::Allowed, std::nullopt},
};

} // namespace

TEST(ParseInteger, ReadsDigitsWithTheCallersBlanksSignAndRange)
{
    for (const IntegerCase &c : kCases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(frota::ParseInt64(text, c.blanks, c.sign), c.expected) << qPrintable(c.describe());
        std::optional<int> asInt;
        if (c.expected && *c.expected >= std::numeric_limits<int>::min() && *c.expected <= std::numeric_limits<int>::max())
            asInt = static_cast<int>(*c.expected);
        EXPECT_EQ(frota::ParseInt(text, c.blanks, c.sign), asInt) << qPrintable(c.describe());
    }
}
