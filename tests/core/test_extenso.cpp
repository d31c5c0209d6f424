// Amounts and dates in words, and the currency text of labels.
#include "core/Extenso.h"

#include <gtest/gtest.h>
#include <limits>

#include "support/CurrencyLiteral.h"

using frota::DataExtenso;
using frota::Extenso;
using frota::TextoMoeda;

TEST(Extenso, AmountsInWords)
{
    const struct {
        const char *valor;
        const char *texto;
    } casos[] = {
        {"0", "zero reais"},
        {"0.01", "um centavo"},
        {"1", "um real"},
        {"1.01", "um real e um centavo"},
        {"2", "dois reais"},
        {"14", "quatorze reais"},
        {"100", "cem reais"},
        {"101", "cento e um reais"},
        {"110", "cento e dez reais"},
        {"123.45", "cento e vinte e três reais e quarenta e cinco centavos"},
        {"1000", "mil reais"},
        {"1001", "mil e um reais"},
        {"1100", "mil e cem reais"},
        {"1234", "mil duzentos e trinta e quatro reais"},
        {"2000", "dois mil reais"},
        {"21000", "vinte e um mil reais"},
        {"100000", "cem mil reais"},
        {"1000000", "um milhão de reais"},
        {"1000001", "um milhão e um reais"},
        {"1200300", "um milhão duzentos mil e trezentos reais"},
        {"2500000.75", "dois milhões e quinhentos mil reais e setenta e cinco centavos"},
        {"3000000000", "três bilhões de reais"},
        // Cents beyond two decimals round half away from zero.
        {"0.005", "um centavo"},
        {"0.004", "zero reais"},
        {"-5.5", "menos cinco reais e cinquenta centavos"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(Extenso(C(c.valor)).toStdString(), c.texto) << c.valor;
}

TEST(Extenso, LargestAmountIsWritten)
{
    const QString texto = Extenso(frota::Currency::fromRaw(std::numeric_limits<std::int64_t>::max()));
    EXPECT_TRUE(texto.startsWith(QStringLiteral("novecentos e vinte e dois trilhões"))) << texto.toStdString();
    EXPECT_TRUE(texto.endsWith(QStringLiteral("centavos"))) << texto.toStdString();
}

TEST(Extenso, DatesInWords)
{
    EXPECT_EQ(DataExtenso(QDate(2024, 3, 10)).toStdString(), "10 de março de 2024");
    EXPECT_EQ(DataExtenso(QDate(2023, 1, 1)).toStdString(), "1 de janeiro de 2023");
    EXPECT_EQ(DataExtenso(QDate(2023, 12, 31)).toStdString(), "31 de dezembro de 2023");
    EXPECT_TRUE(DataExtenso(QDate()).isEmpty());
}

TEST(Extenso, CurrencyText)
{
    EXPECT_EQ(TextoMoeda(C("1234.56")).toStdString(), "R$ 1.234,56");
    EXPECT_EQ(TextoMoeda(C("33.333")).toStdString(), "R$ 33,33");
    EXPECT_EQ(TextoMoeda(C("0")).toStdString(), "R$ 0,00");
    EXPECT_EQ(TextoMoeda(C("-5")).toStdString(), "-R$ 5,00");
}
