// FEBRABAN codes shared by every bank: due factor, general check digit, amount field, barcode and
// digitable line. The slips below are real slips (the Banco do Brasil one is the example of the
// bank's technical document); each barcode and its printed line must come out of the other.
#include "platform/boleto/Febraban.h"

#include "support/CurrencyLiteral.h"

#include <gtest/gtest.h>

using namespace frota::boleto;

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

struct FactorCase {
    QDate date;
    int factor;
};

struct IssuedSlip {
    const char *bank;
    const char *barcode;
    const char *line;
};

// Barcodes and lines as the slips print them.
const IssuedSlip kIssued[] = {
    {"Banco do Brasil", "00193373700000001000500940144816060680935031",
     "00190.50095 40144.816069 06809.350314 3 37370000000100"},
    {"Santander", "03396740800000289989897294000000000008660101",
     "03399.89725 94000.000003 00086.601010 6 74080000028998"},
    {"CAIXA", "10499650500000110005281784000100040000002410",
     "10495.28175 84000.100044 00000.024109 9 65050000011000"},
    {"Bradesco", "23794831200000010003021090189000000100521210",
     "23793.02108 90189.000004 01005.212103 4 83120000001000"},
    {"Sicredi", "74891894600001000001122200008807186201309100",
     "74891.12222 00008.807182 62013.091004 1 89460000100000"},
};

QString replaceAt(QString text, int index, QChar c)
{
    text[index] = c;
    return text;
}

} // namespace

class DueFactor : public ::testing::TestWithParam<FactorCase> {};

TEST_P(DueFactor, CountsFromTheBaseAndRestartsAfter9999)
{
    QString error;
    const auto factor = dueFactor(GetParam().date, &error);
    ASSERT_TRUE(factor.has_value()) << error.toStdString();
    EXPECT_EQ(*factor, GetParam().factor) << GetParam().date.toString(Qt::ISODate).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, DueFactor, ::testing::Values(
    FactorCase{QDate(2000, 7, 3), 1000},
    FactorCase{QDate(2000, 7, 4), 1001},
    FactorCase{QDate(2007, 12, 31), 3737},
    FactorCase{QDate(2015, 7, 30), 6505},
    FactorCase{QDate(2025, 2, 21), 9999},
    FactorCase{QDate(2025, 2, 22), 1000},
    FactorCase{QDate(2025, 2, 23), 1001},
    FactorCase{QDate(2025, 2, 22).addDays(8999), 9999},
    FactorCase{QDate(2025, 2, 22).addDays(9000), 1000}));

TEST(DueFactorRefused, DatesWithoutAFourDigitFactor)
{
    for (const QDate &date : {QDate(2000, 7, 2), QDate(1997, 10, 7), QDate(1990, 1, 1), QDate()}) {
        QString error;
        EXPECT_FALSE(dueFactor(date, &error).has_value()) << date.toString(Qt::ISODate).toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(GeneralCheckDigit, RemaindersZeroOneAndTenGiveOne)
{
    // 42 zeros and a last digit d: the weighted sum is 2d.
    const auto digits = [](int last) { return QString(42, QLatin1Char('0')) + QChar(u'0' + last); };
    EXPECT_EQ(weightedSum(digits(0)) % 11, 0);
    EXPECT_EQ(generalCheckDigit(digits(0)), 1);
    EXPECT_EQ(weightedSum(digits(6)) % 11, 1);   // 12
    EXPECT_EQ(generalCheckDigit(digits(6)), 1);
    EXPECT_EQ(weightedSum(digits(5)) % 11, 10);  // 10
    EXPECT_EQ(generalCheckDigit(digits(5)), 1);
    EXPECT_EQ(generalCheckDigit(digits(1)), 9);  // remainder 2
    EXPECT_EQ(generalCheckDigit(digits(4)), 3);  // remainder 8
}

TEST(GeneralCheckDigit, IssuedSlipsCarryIt)
{
    for (const auto &slip : kIssued) {
        const QString barcode = QString::fromLatin1(slip.barcode);
        EXPECT_TRUE(isValidBarcode(barcode)) << slip.bank;
        const QString rest = barcode.left(4) + barcode.mid(5);
        EXPECT_EQ(generalCheckDigit(rest), barcode[4].digitValue()) << slip.bank;
        for (int d = 0; d <= 9; ++d) {
            if (d != barcode[4].digitValue()) {
                EXPECT_FALSE(isValidBarcode(replaceAt(barcode, 4, QChar(u'0' + d)))) << slip.bank << " " << d;
            }
        }
    }
}

TEST(AmountField, LimitsAndCents)
{
    struct Case {
        const char *amount;
        const char *field;   // nullptr: refused
    };
    const Case cases[] = {
        {"0.01", "0000000001"},
        {"1", "0000000100"},
        {"289.98", "0000028998"},
        {"12.345", "0000001235"},          // to the cent, half away from zero
        {"0.005", "0000000001"},
        {"99999999.99", "9999999999"},
        {"99999999.994", "9999999999"},
        {"99999999.995", nullptr},         // a hundred million once taken to the cent
        {"100000000", nullptr},
        {"0", nullptr},
        {"0.0049", nullptr},
        {"-5", nullptr},
    };
    for (const auto &c : cases) {
        QString error;
        const auto field = amountField(C(c.amount), &error);
        if (c.field) {
            ASSERT_TRUE(field.has_value()) << c.amount << ": " << error.toStdString();
            EXPECT_EQ(*field, QString::fromLatin1(c.field)) << c.amount;
        } else {
            EXPECT_FALSE(field.has_value()) << c.amount;
            EXPECT_FALSE(error.isEmpty()) << c.amount;
        }
    }
}

TEST(Barcode, BuiltFromItsParts)
{
    // The Banco do Brasil slip: bank 1, due 31/12/2007, R$ 1,00.
    const auto code = buildBarcode(1, QDate(2007, 12, 31), C("1"), u"0500940144816060680935031");
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, QStringLiteral("00193373700000001000500940144816060680935031"));

    // Same slip due on the first day of the new factor cycle.
    const auto restarted = buildBarcode(1, QDate(2025, 2, 22), C("1"), u"0500940144816060680935031");
    ASSERT_TRUE(restarted.has_value());
    EXPECT_EQ(restarted->mid(5, 4), QStringLiteral("1000"));
    EXPECT_TRUE(isValidBarcode(*restarted));
}

TEST(Barcode, RefusesBadParts)
{
    const QDate due(2030, 1, 10);
    QString error;
    EXPECT_FALSE(buildBarcode(1, due, C("10"), u"123", &error).has_value());
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    EXPECT_FALSE(buildBarcode(1, due, C("10"), u"050094014481606068093503X", &error).has_value());
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    EXPECT_FALSE(buildBarcode(1000, due, C("10"), u"0500940144816060680935031", &error).has_value());
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    EXPECT_FALSE(buildBarcode(1, due, C("100000000"), u"0500940144816060680935031", &error).has_value());
    EXPECT_EQ(error, QStringLiteral("Valor do boleto acima de R$ 99.999.999,99"));
    error.clear();
    EXPECT_FALSE(buildBarcode(1, QDate(1999, 1, 1), C("10"), u"0500940144816060680935031", &error).has_value());
    EXPECT_FALSE(error.isEmpty());
}

TEST(DigitableLine, IssuedSlipsBothWays)
{
    for (const auto &slip : kIssued) {
        const QString barcode = QString::fromLatin1(slip.barcode);
        const QString line = QString::fromLatin1(slip.line);
        EXPECT_EQ(digitableLine(barcode), line) << slip.bank;
        QString error;
        const auto back = barcodeFromDigitableLine(line, &error);
        ASSERT_TRUE(back.has_value()) << slip.bank << ": " << error.toStdString();
        EXPECT_EQ(*back, barcode) << slip.bank;

        // Typed without its dots and blanks.
        QString digits = line;
        digits.remove(QLatin1Char('.')).remove(QLatin1Char(' '));
        ASSERT_EQ(digits.size(), 47);
        EXPECT_EQ(barcodeFromDigitableLine(digits).value_or(QString()), barcode) << slip.bank;
    }
}

TEST(DigitableLine, RoundTripOverManyCodes)
{
    // Free fields, amounts and due dates spread over their ranges, both factor cycles.
    quint64 seed = 12345;
    const auto next = [&seed] {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return seed >> 33;
    };
    for (int i = 0; i < 2000; ++i) {
        QString free;
        for (int k = 0; k < 25; ++k)
            free += QChar(u'0' + int(next() % 10));
        const auto cents = std::int64_t(next() % 9'999'999'999ULL) + 1;
        const QDate due = QDate(2000, 7, 3).addDays(qint64(next() % 17000));
        const int bank = int(next() % 999) + 1;
        const auto code = buildBarcode(bank, due, frota::Currency::fromRaw(cents * 100), free);
        ASSERT_TRUE(code.has_value());
        ASSERT_TRUE(isValidBarcode(*code));
        const QString line = digitableLine(*code);
        ASSERT_EQ(line.size(), 54);
        EXPECT_EQ(barcodeFromDigitableLine(line).value_or(QString()), *code) << line.toStdString();
    }
}

TEST(DigitableLine, ReadBackRefusesDamagedLines)
{
    const QString line = QString::fromLatin1(kIssued[3].line);   // Bradesco
    struct Case {
        QString line;
        QString error;
    };
    const Case cases[] = {
        {replaceAt(line, 2, u'8'), QStringLiteral("Dígito do campo 1 da linha digitável não confere")},
        {replaceAt(line, 14, u'5'), QStringLiteral("Dígito do campo 2 da linha digitável não confere")},
        {replaceAt(line, 31, u'1'), QStringLiteral("Dígito do campo 3 da linha digitável não confere")},
        {replaceAt(line, 38, u'5'), QStringLiteral("Dígito geral da linha digitável não confere")},
        {replaceAt(line, 52, u'9'), QStringLiteral("Dígito geral da linha digitável não confere")},
        {line.left(53), QStringLiteral("Linha digitável deve ter 47 dígitos (tem 46)")},
        {line + QLatin1Char('0'), QStringLiteral("Linha digitável deve ter 47 dígitos (tem 48)")},
        {replaceAt(line, 20, u'A'), QStringLiteral("Linha digitável com caractere inválido: A")},
    };
    for (const auto &c : cases) {
        QString error;
        EXPECT_FALSE(barcodeFromDigitableLine(c.line, &error).has_value()) << c.line.toStdString();
        EXPECT_EQ(error, c.error) << c.line.toStdString();
    }
}

TEST(DigitableLine, NothingForAnInvalidBarcode)
{
    EXPECT_TRUE(digitableLine(u"2379483120000001000302109018900000010052121").isEmpty());   // 43 digits
    EXPECT_TRUE(digitableLine(u"23795831200000010003021090189000000100521210").isEmpty());  // wrong digit
}
