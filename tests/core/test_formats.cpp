#include "core/Formats.h"

#include "support/CurrencyLiteral.h"

#include <gtest/gtest.h>

using frota::Currency;

namespace {

struct MaskCase {
    const char *mask;
    const char *value;
    const char *expected;
};

std::ostream &operator<<(std::ostream &os, const MaskCase &c)
{
    return os << "FormatFloat(\"" << c.mask << "\", " << c.value << ")";
}

} // namespace

class FormatFloatMask : public ::testing::TestWithParam<MaskCase> {};

TEST_P(FormatFloatMask, Writes)
{
    const MaskCase &c = GetParam();
    EXPECT_EQ(frota::FormatFloat(QString::fromUtf8(c.mask), C(c.value)).toStdString(), std::string(c.expected))
        << c;
}

INSTANTIATE_TEST_SUITE_P(Money, FormatFloatMask, ::testing::Values(
    MaskCase{"#,##0.00", "1234.5", "1.234,50"},
    MaskCase{"#,##0.00", "0", "0,00"},
    MaskCase{"#,##0.00", "0.5", "0,50"},
    MaskCase{"#,##0.00", "999.995", "1.000,00"},
    MaskCase{"#,##0.00", "1234567.891", "1.234.567,89"},
    MaskCase{"#,##0.00", "100", "100,00"},
    MaskCase{"#,##0.00", "100000", "100.000,00"},
    MaskCase{"#,##0.00", "-1234.5", "-1.234,50"},
    MaskCase{"#,##0.00", "-0.004", "0,00"},     // rounds to zero: no minus
    MaskCase{"#,##0.00", "-0.005", "-0,01"},    // half away from zero
    MaskCase{"#,##0.00", "0.005", "0,01"},
    MaskCase{"#,##0.00", "0.015", "0,02"},
    MaskCase{"#,##0.00", "0.025", "0,03"},      // not half-even
    MaskCase{"R$ #,##0.00", "1234.5", "R$ 1.234,50"},
    MaskCase{"R$ #,##0.00", "-5", "-R$ 5,00"},
    MaskCase{"R$ ###,##0.00", "0.1", "R$ 0,10"},
    MaskCase{"$ #,##0.00", "12", "$ 12,00"},
    MaskCase{"###,###,###,##0.00", "1234567890.12", "1.234.567.890,12"},
    MaskCase{"0,0.00", "1234", "1.234,00"}));

INSTANTIATE_TEST_SUITE_P(Quantities, FormatFloatMask, ::testing::Values(
    MaskCase{"#,#0.0", "0", "0,0"},
    MaskCase{"#,#0.0", "1500", "1.500,0"},
    MaskCase{"#,#0.0", "12.25", "12,3"},
    MaskCase{"#,#0.0", "12.35", "12,4"},
    MaskCase{"#,#0.0 km", "1500", "1.500,0 km"},
    MaskCase{"#,#0.0 km", "0", "0,0 km"},
    MaskCase{"#,#0.0%", "12.34", "12,3%"},
    MaskCase{"#,###0.000", "1234.5678", "1.234,568"},
    MaskCase{"#,###0.000", "0.0004", "0,000"},
    MaskCase{"#,####0.0000", "1.2345", "1,2345"},
    MaskCase{"#,#####0.00000", "1.2345", "1,23450"},      // beyond the four stored decimals: zeros
    MaskCase{"#,######0.000000", "98765.4321", "98.765,432100"},
    MaskCase{"###,###0", "1234567", "1.234.567"}));

INSTANTIATE_TEST_SUITE_P(Digits, FormatFloatMask, ::testing::Values(
    MaskCase{"0#", "5", "05"},
    MaskCase{"0#", "123", "123"},
    MaskCase{"#0", "7", "7"},
    MaskCase{"#0", "0", "0"},
    MaskCase{"#0", "12.5", "13"},
    MaskCase{"#0", "-12.5", "-13"},
    MaskCase{"00", "3", "03"},
    MaskCase{"000", "7", "007"},
    MaskCase{"0", "1234", "1234"},
    MaskCase{"0", "0.5", "1"},
    MaskCase{"0", "-0.4", "0"},
    MaskCase{"#", "0", ""},
    MaskCase{"#.##", "0.5", ",5"},
    MaskCase{"#.##", "1234", "1234"},
    MaskCase{"#.##", "1234.1", "1234,1"},
    MaskCase{"0.##", "2", "2"},
    MaskCase{"0.0#", "2.5", "2,5"},
    MaskCase{"0.0#", "2.125", "2,13"},
    MaskCase{"0-0", "123", "12-3"},             // literal between placeholders
    MaskCase{"00-00", "5", "00-05"},
    MaskCase{".00", "12.5", "12,50"}));

INSTANTIATE_TEST_SUITE_P(Sections, FormatFloatMask, ::testing::Values(
    MaskCase{"0.000;-0.000", "-1.5", "-1,500"},
    MaskCase{"0.000;-0.000", "1.5", "1,500"},
    MaskCase{"0.000;-0.000", "0", "0,000"},
    MaskCase{"0.0;-0.0", "-0.04", "0,0"},
    MaskCase{"0.00;-0.00", "-7", "-7,00"},
    MaskCase{"#,##0.00;(#,##0.00)", "-1234", "(1.234,00)"},
    MaskCase{"#,##0.00;;Zero", "0", "Zero"},
    MaskCase{"#,##0.00;;Zero", "-1234", "-1.234,00"},   // empty negative section: the first one
    MaskCase{"#,##0.00;;Zero", "0.001", "Zero"},        // rounds to zero
    MaskCase{"0.00 %;-,0.00 %", "-1234.5", "-1.234,50 %"},
    MaskCase{"0.00 %;-,0.00 %", "1234.5", "1234,50 %"},
    MaskCase{"0;-0;", "0", "0"},                         // empty zero section: the first one
    MaskCase{"\"Total: \"#,##0.00", "1234", "Total: 1.234,00"},
    MaskCase{"'0;#' 0", "5", "0;# 5"},                   // quoted text with mask characters
    MaskCase{"", "1234.5", "1234,5"},                    // empty mask: general format
    MaskCase{";-0", "-3", "-3"}));

TEST(FormatFloat, IntegerOverloads)
{
    EXPECT_EQ(frota::FormatFloat("#0", 57), "57");
    EXPECT_EQ(frota::FormatFloat("#,##0.00", std::int64_t(1234567)), "1.234.567,00");
}

TEST(FormatFloat, ExtremeValues)
{
    const Currency max = Currency::fromRaw(std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(frota::FormatFloat("#,##0.0000", max), "922.337.203.685.477,5807");
    EXPECT_EQ(frota::FormatFloat("#,##0.00", max), "922.337.203.685.477,58");
    EXPECT_EQ(frota::FormatFloat("#,##0.0000", -max), "-922.337.203.685.477,5807");
}

TEST(FloatToStr, GeneralFormat)
{
    const struct { const char *value; const char *text; } cases[] = {
        {"1234.5", "1234,5"}, {"3", "3"}, {"-0.25", "-0,25"}, {"0", "0"}, {"1000000", "1000000"},
        {"0.0001", "0,0001"}, {"2.5000", "2,5"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(frota::FloatToStr(C(c.value)).toStdString(), std::string(c.text));
}

TEST(StrToFloatBR, TypedNumbers)
{
    const struct { const char *text; const char *value; } good[] = {
        {"1.234,56", "1234.56"}, {"12,5", "12.5"}, {"7", "7"}, {" -7 ", "-7"}, {"1.234", "1234"},
        {"1.234.567", "1234567"}, {"1.234.567,891", "1234567.891"}, {"1.5", "1.5"}, {"12.34", "12.34"},
        {"0.500", "0.5"},   // a leading zero does not start a thousands group
        {",5", "0.5"}, {"-1.234,5", "-1234.5"}, {"+3,25", "3.25"}, {"0,00001", "0"},
    };
    for (const auto &c : good) {
        const auto v = frota::StrToFloatBR(QString::fromUtf8(c.text));
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_EQ(*v, C(c.value)) << c.text;
    }
    const char *bad[] = {"", "  ", "abc", "1,2,3", "12.34,5", "1.2.3", "1.234.56", "--1", "+-1", "1,5a",
                         "1e3", "R$ 5", "-", ","};
    for (const char *t : bad)
        EXPECT_FALSE(frota::StrToFloatBR(QString::fromUtf8(t)).has_value()) << t;
}

TEST(FormatDateTime, Patterns)
{
    const QDateTime t(QDate(2024, 3, 7), QTime(9, 5, 4, 12));
    const struct { const char *format; const char *expected; } cases[] = {
        {"DD/MM/YYYY", "07/03/2024"},
        {"dd/mm/yyyy", "07/03/2024"},
        {"YYYYMMDD", "20240307"},
        {"YYYY-MM-DD", "2024-03-07"},
        {"DDMMYYYY_HHmm", "07032024_0905"},
        {"DD/MM/YYYY HH:MM", "07/03/2024 09:05"},   // MM after an hour: minutes
        {"YYYYMMDD HH:MM:SS", "20240307 09:05:04"},
        {"DD/MM/YY", "07/03/24"},
        {"hh:nn:ss", "09:05:04"},
        {"d/m/yy h:n:s", "7/3/24 9:5:4"},
        {"hh:nn:ss.zzz", "09:05:04.012"},
        {"MM/YYYY", "03/2024"},   // MM not after an hour: month
        {"ddd dddd", "qui quinta-feira"},
        {"mmm mmmm", "mar março"},
        {"ddddd", "07/03/2024"},
        {"dddddd", "quinta-feira, 7 de março de 2024"},
        {"t", "09:05"},
        {"tt", "09:05:04"},
        {"c", "07/03/2024 09:05:04"},
        {"'Dia' dd", "Dia 07"},
        {"\"YYYY\"=yyyy", "YYYY=2024"},
        {"\"PDF_\"DDMMYYYY", "PDF_07032024"},
        {"PDF_", "P7F_"},   // unquoted, the D is a day
    };
    for (const auto &c : cases)
        EXPECT_EQ(frota::FormatDateTime(QString::fromUtf8(c.format), t).toStdString(), std::string(c.expected)) << c.format;
}

TEST(FormatDateTime, DatesAndEdges)
{
    EXPECT_EQ(frota::FormatDateTime("DD/MM/YYYY", QDate(1999, 12, 31)), "31/12/1999");
    EXPECT_EQ(frota::FormatDateTime("c", QDateTime(QDate(2024, 1, 2), QTime(0, 0))), "02/01/2024");
    EXPECT_EQ(frota::FormatDateTime("DD/MM/YYYY", QDate()), "");
    EXPECT_EQ(frota::FormatDateTime("YYYY", frota::ZeroDate()), "1899");
    EXPECT_EQ(frota::FormatDateTime("yyyy", QDate(987, 1, 1)), "0987");
}

TEST(DateTimeToStr, RegionalFormats)
{
    EXPECT_EQ(frota::DateToStr(QDate(2024, 12, 25)), "25/12/2024");
    EXPECT_EQ(frota::TimeToStr(QTime(23, 59, 58)), "23:59:58");
    EXPECT_EQ(frota::TimeToStr(QTime(0, 0)), "00:00:00");
    EXPECT_EQ(frota::DateTimeToStr(QDateTime(QDate(2024, 12, 25), QTime(8, 30, 0))), "25/12/2024 08:30:00");
    EXPECT_EQ(frota::DateTimeToStr(QDateTime(QDate(2024, 12, 25), QTime(0, 0, 0))), "25/12/2024");
    EXPECT_EQ(frota::DateTimeToStr(QDateTime(QDate(2024, 12, 25), QTime(0, 0, 1))), "25/12/2024 00:00:01");
    EXPECT_EQ(frota::ZeroDate(), QDate(1899, 12, 30));
}

TEST(StrToDate, Texts)
{
    const struct { const char *text; QDate date; } good[] = {
        {"07/03/2024", QDate(2024, 3, 7)}, {"7/3/2024", QDate(2024, 3, 7)}, {" 29/02/2024 ", QDate(2024, 2, 29)},
        {"31/12/99", QDate(2099, 12, 31)}, {"1/1/05", QDate(2005, 1, 1)}, {"30/12/1899", QDate(1899, 12, 30)},
    };
    for (const auto &c : good) {
        const auto d = frota::StrToDate(QString::fromUtf8(c.text));
        ASSERT_TRUE(d.has_value()) << c.text;
        EXPECT_EQ(*d, c.date) << c.text;
    }
    const char *bad[] = {"", "  /  /    ", "29/02/2023", "32/01/2024", "00/01/2024", "10/13/2024", "2024-03-07",
                         "07/03", "07/03/2024/1", "07/03/202", "a7/03/2024", "07/03/20245", "07/03/0000",
                         "-1/03/2024", "07 /03/2024"};
    for (const char *t : bad)
        EXPECT_FALSE(frota::StrToDate(QString::fromUtf8(t)).has_value()) << t;
}
