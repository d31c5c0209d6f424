#include "core/Currency.h"

#include "support/CurrencyLiteral.h"

#include <gtest/gtest.h>
#include <functional>
#include <limits>
#include <QDate>

using frota::Currency;
using frota::Rounding;

namespace {

struct ParseCase {
    const char *text;
    std::int64_t raw;
};

struct BadParseCase {
    const char *text;
};

} // namespace

class CurrencyParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CurrencyParse, ReadsExactly)
{
    const auto c = Currency::parse(QString::fromUtf8(GetParam().text));
    ASSERT_TRUE(c.has_value()) << GetParam().text;
    EXPECT_EQ(c->raw(), GetParam().raw) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Table, CurrencyParse, ::testing::Values(
    ParseCase{"0", 0},
    ParseCase{"7", 70000},
    ParseCase{"-7", -70000},
    ParseCase{"+7", 70000},
    ParseCase{"  12.5  ", 125000},
    ParseCase{"12,5", 125000},
    ParseCase{"1234.5600", 12345600},
    ParseCase{"1.234,56", 12345600},
    ParseCase{"1,234.56", 12345600},
    ParseCase{"1.234.567,8", 12345678000},
    ParseCase{"-1,234,567.8", -12345678000},
    ParseCase{".5", 5000},
    ParseCase{"5.", 50000},
    ParseCase{"0.0001", 1},
    ParseCase{"-0.0001", -1},
    // More than four decimals: half-even on the fifth and the rest.
    ParseCase{"0.00005", 0},
    ParseCase{"0.00015", 2},
    ParseCase{"0.000051", 1},
    ParseCase{"0.00004999", 0},
    ParseCase{"-0.00015", -2},
    ParseCase{"2.123456789", 21235},
    ParseCase{"000123", 1230000},
    ParseCase{"922337203685477.5807", std::numeric_limits<std::int64_t>::max()},
    ParseCase{"-922337203685477.5808", std::numeric_limits<std::int64_t>::min()}));

class CurrencyParseRejects : public ::testing::TestWithParam<BadParseCase> {};

TEST_P(CurrencyParseRejects, GivesNothing)
{
    EXPECT_FALSE(Currency::parse(QString::fromUtf8(GetParam().text)).has_value()) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Table, CurrencyParseRejects, ::testing::Values(
    BadParseCase{""}, BadParseCase{"   "}, BadParseCase{"-"}, BadParseCase{"."}, BadParseCase{"abc"},
    BadParseCase{"12a"}, BadParseCase{"1e5"}, BadParseCase{"1 234"}, BadParseCase{"--5"}, BadParseCase{"+-5"},
    BadParseCase{"1.2.3"}, BadParseCase{"1,2,3"}, BadParseCase{"1.234.56"},
    BadParseCase{"12.34,5"},   // a thousands separator must group three digits
    BadParseCase{"1.2345,6"}, BadParseCase{".234,5"}, BadParseCase{"1,234.5.6"},
    BadParseCase{"922337203685477.5808"}, BadParseCase{"99999999999999999999999"},
    BadParseCase{"R$ 5"}));

TEST(Currency, FromVariant)
{
    EXPECT_EQ(Currency::fromVariant(QVariant()).raw(), 0);
    EXPECT_EQ(Currency::fromVariant(QVariant(QMetaType::fromType<double>())).raw(), 0);   // NULL column
    EXPECT_EQ(Currency::fromVariant(QVariant(QMetaType::fromType<QString>())).raw(), 0);
    EXPECT_EQ(Currency::fromVariant(QVariant(42)).raw(), 420000);
    EXPECT_EQ(Currency::fromVariant(QVariant(qlonglong(-3))).raw(), -30000);
    EXPECT_EQ(Currency::fromVariant(QVariant(qulonglong(5))).raw(), 50000);
    EXPECT_EQ(Currency::fromVariant(QVariant(QStringLiteral("1234.5678"))).raw(), 12345678);
    EXPECT_EQ(Currency::fromVariant(QVariant(QStringLiteral("junk"))).raw(), 0);
    EXPECT_EQ(Currency::fromVariant(QVariant(QByteArray("2.5"))).raw(), 25000);
    EXPECT_EQ(Currency::fromVariant(QVariant::fromValue(Currency::fromRaw(-12345))).raw(), -12345);   // held as itself
    // Doubles go through their shortest text, so 0.1 is exactly 0.1 and 1.005 is 1.005.
    EXPECT_EQ(Currency::fromVariant(QVariant(0.1)).raw(), 1000);
    EXPECT_EQ(Currency::fromVariant(QVariant(1.005)).raw(), 10050);
    EXPECT_EQ(Currency::fromVariant(QVariant(-2.75)).raw(), -27500);
    EXPECT_EQ(Currency::fromVariant(QVariant(QDate(2024, 1, 1))).raw(), 0);
    // A REAL as SQLite writes its text.
    EXPECT_EQ(Currency::fromVariant(QVariant(QStringLiteral("1.5e-05"))).raw(), 0);
    EXPECT_EQ(Currency::fromVariant(QVariant(QStringLiteral("1.25e+3"))).raw(), 12500000);
}

// What a crafted database can hold in a decimal column: numbers that are not finite or do not
// fit are errors, never a silent 0.
TEST(Currency, ReadingANumberThatIsNotFiniteOrDoesNotFitIsAnError)
{
    const QVariant casos[] = {
        QVariant(1e20),
        QVariant(-1e16),
        QVariant(std::numeric_limits<double>::quiet_NaN()),
        QVariant(std::numeric_limits<double>::infinity()),
        QVariant(-std::numeric_limits<double>::infinity()),
        QVariant(std::numeric_limits<qlonglong>::max()),
        QVariant(qlonglong(922337203685478)),
        QVariant(std::numeric_limits<qulonglong>::max()),
        QVariant(QStringLiteral("1.0e+300")),
        QVariant(QStringLiteral("Inf")),
        QVariant(QStringLiteral("-Inf")),
        QVariant(QStringLiteral("NaN")),
        QVariant(QStringLiteral("99999999999999999999")),
        QVariant(QStringLiteral("922337203685477.5808")),
        QVariant(QByteArray("-1e400")),
    };
    for (const QVariant &v : casos) {
        EXPECT_THROW(Currency::fromVariant(v), frota::CurrencyError) << v.toString().toStdString();
        EXPECT_FALSE(Currency::tryFromVariant(v).has_value()) << v.toString().toStdString();
    }
    // The ends of the range still read.
    EXPECT_EQ(Currency::fromVariant(QVariant(QStringLiteral("922337203685477.5807"))).raw(),
              std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(Currency::fromVariant(QVariant(qlonglong(922337203685477))).raw(), 922337203685477LL * 10000);
    try {
        Currency::fromVariant(QVariant(std::numeric_limits<double>::quiet_NaN()));
    } catch (const frota::CurrencyError &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("não é um número"))) << e.what();
    }
}

// Sums, differences, products and roundings beyond the range throw instead of wrapping around
// (undefined behaviour) or being clamped to a wrong figure.
TEST(Currency, ArithmeticBeyondTheRangeIsAnError)
{
    const Currency max = Currency::fromRaw(std::numeric_limits<std::int64_t>::max());
    const Currency min = Currency::fromRaw(std::numeric_limits<std::int64_t>::min());
    const Currency um = Currency::fromInt(1);
    const struct {
        const char *caso;
        std::function<Currency()> conta;
    } casos[] = {
        {"max + 1", [&] { return max + um; }},
        {"min - 1", [&] { return min - um; }},
        {"max - (-1)", [&] { return max - (-um); }},
        {"-min", [&] { return -min; }},
        {"0 - min", [&] { return Currency() - min; }},
        {"max += max", [&] { Currency c = max; c += max; return c; }},
        {"min -= 1", [&] { Currency c = min; c -= um; return c; }},
        {"max * 2", [&] { return max * Currency::fromInt(2); }},
        {"min * -1", [&] { return min.multiply(-um); }},
        {"fromInt beyond", [] { return Currency::fromInt(std::numeric_limits<std::int64_t>::max() / 1000); }},
        {"max rounded up", [&] { return max.rounded(0); }},
        {"min rounded away", [&] { return min.rounded(3, Rounding::HalfAwayFromZero); }},
    };
    for (const auto &c : casos)
        EXPECT_THROW(c.conta(), frota::CurrencyError) << c.caso;
    // Right up to the ends it is exact.
    EXPECT_EQ((max - um + um), max);
    EXPECT_EQ((min + um - um), min);
    EXPECT_EQ(max.rounded(0, Rounding::TowardZero).raw(), std::numeric_limits<std::int64_t>::max() / 10000 * 10000);
}

TEST(Currency, PlainStringReadsBack)
{
    const struct { std::int64_t raw; const char *text; } cases[] = {
        {0, "0"}, {30000, "3"}, {12345000, "1234.5"}, {-2500, "-0.25"}, {1, "0.0001"}, {-1, "-0.0001"},
        {10001, "1.0001"}, {std::numeric_limits<std::int64_t>::max(), "922337203685477.5807"},
        {std::numeric_limits<std::int64_t>::min(), "-922337203685477.5808"},
    };
    for (const auto &c : cases) {
        const Currency v = Currency::fromRaw(c.raw);
        EXPECT_EQ(v.toPlainString(), QString::fromUtf8(c.text));
        EXPECT_EQ(Currency::parse(v.toPlainString()), v) << c.text;
        EXPECT_EQ(Currency::fromVariant(v.toVariant()), v) << c.text;
    }
}

TEST(Currency, RoundingModes)
{
    const struct {
        const char *value;
        int decimals;
        Rounding mode;
        const char *expected;
    } cases[] = {
        {"0.5", 0, Rounding::HalfEven, "0"},
        {"1.5", 0, Rounding::HalfEven, "2"},
        {"2.5", 0, Rounding::HalfEven, "2"},
        {"-2.5", 0, Rounding::HalfEven, "-2"},
        {"-3.5", 0, Rounding::HalfEven, "-4"},
        {"2.5001", 0, Rounding::HalfEven, "3"},
        {"0.5", 0, Rounding::HalfAwayFromZero, "1"},
        {"-0.5", 0, Rounding::HalfAwayFromZero, "-1"},
        {"2.4999", 0, Rounding::HalfAwayFromZero, "2"},
        {"2.9999", 0, Rounding::TowardZero, "2"},
        {"-2.9999", 0, Rounding::TowardZero, "-2"},
        {"1.005", 2, Rounding::HalfAwayFromZero, "1.01"},
        {"1.005", 2, Rounding::HalfEven, "1"},
        {"1.015", 2, Rounding::HalfEven, "1.02"},
        {"-1.005", 2, Rounding::HalfAwayFromZero, "-1.01"},
        {"1.2345", 3, Rounding::HalfEven, "1.234"},
        {"1.2355", 3, Rounding::HalfEven, "1.236"},
        {"1.2345", 4, Rounding::HalfEven, "1.2345"},
        {"1.2345", 9, Rounding::HalfEven, "1.2345"},   // more decimals than stored: unchanged
        {"1.5", -1, Rounding::HalfEven, "2"},          // fewer than none: whole units
    };
    for (const auto &c : cases) {
        EXPECT_EQ(C(c.value).rounded(c.decimals, c.mode).toPlainString(), QString::fromUtf8(c.expected))
            << c.value << " to " << c.decimals;
    }
    EXPECT_EQ(C("2.5").toInt(), 2);
    EXPECT_EQ(C("3.5").toInt(), 4);
    EXPECT_EQ(C("2.5").toInt(Rounding::HalfAwayFromZero), 3);
    EXPECT_EQ(C("-2.7").toInt(Rounding::TowardZero), -2);
}

TEST(Currency, MultiplyAndDivide)
{
    const struct {
        const char *a;
        const char *b;
        Rounding mode;
        const char *product;
    } products[] = {
        {"3", "2.5", Rounding::HalfEven, "7.5"},
        {"45.123", "5.899", Rounding::HalfEven, "266.1806"},    // 266.180577
        {"0.0001", "0.5", Rounding::HalfEven, "0"},            // 0.00005 -> even
        {"0.0003", "0.5", Rounding::HalfEven, "0.0002"},       // 0.00015 -> even
        {"0.0001", "0.5", Rounding::HalfAwayFromZero, "0.0001"},
        {"-0.0001", "0.5", Rounding::HalfAwayFromZero, "-0.0001"},
        {"-1.5", "-1.5", Rounding::HalfEven, "2.25"},
        {"12.3456", "7.8912", Rounding::TowardZero, "97.4215"},  // 97.42159872
        {"900000000", "1000", Rounding::HalfEven, "900000000000"},   // intermediate beyond 64 bits
    };
    for (const auto &c : products)
        EXPECT_EQ(C(c.a).multiply(C(c.b), c.mode).toPlainString(), QString::fromUtf8(c.product)) << c.a << "*" << c.b;
    EXPECT_EQ((C("2") * C("0.25")).toPlainString(), "0.5");

    const struct {
        const char *a;
        const char *b;
        Rounding mode;
        const char *quotient;
    } quotients[] = {
        {"10", "4", Rounding::HalfEven, "2.5"},
        {"1", "3", Rounding::HalfEven, "0.3333"},
        {"2", "3", Rounding::HalfEven, "0.6667"},
        {"2", "3", Rounding::TowardZero, "0.6666"},
        {"-2", "3", Rounding::HalfEven, "-0.6667"},
        {"2", "-3", Rounding::HalfEven, "-0.6667"},
        {"0.0001", "2", Rounding::HalfEven, "0"},
        {"0.0003", "2", Rounding::HalfEven, "0.0002"},
        {"0.0001", "2", Rounding::HalfAwayFromZero, "0.0001"},
        {"350", "42.5", Rounding::HalfEven, "8.2353"},   // km / litres
    };
    for (const auto &c : quotients) {
        const auto q = C(c.a).divide(C(c.b), c.mode);
        ASSERT_TRUE(q.has_value());
        EXPECT_EQ(q->toPlainString(), QString::fromUtf8(c.quotient)) << c.a << "/" << c.b;
    }
    EXPECT_FALSE(C("5").divide(Currency()).has_value());
    EXPECT_FALSE(C("900000000000").divide(C("0.0001")).has_value());   // beyond the range
}

TEST(Currency, ArithmeticAndOrder)
{
    Currency total;
    total += C("0.1");
    total += C("0.2");
    EXPECT_EQ(total, C("0.3"));   // exact, unlike doubles
    total -= C("1");
    EXPECT_EQ(total.toPlainString(), "-0.7");
    EXPECT_EQ((-total).toPlainString(), "0.7");
    EXPECT_LT(C("-1"), C("0.5"));
    EXPECT_GT(C("1.0001"), C("1"));
    EXPECT_TRUE(Currency().isZero());
    EXPECT_DOUBLE_EQ(C("1234.5").toDouble(), 1234.5);
}
