// The figures of a supply: kilometres driven, the 1000 km warning, the average and its
// rounding, the total, and the texts shown for them.

#include <gtest/gtest.h>
#include <optional>

#include "fleet/CalculoAbastecimento.h"
#include "support/CurrencyLiteral.h"

using frota::Currency;

namespace {

struct CasoOdometro {
    const char *caso;
    const char *odometro;   // nullptr: box empty
    const char *ultima;
    const char *quantidade;
    RecusaOdometro recusa;
    const char *km;
    bool aviso;
    const char *media;
    const char *texto;
};

class Odometro : public ::testing::TestWithParam<CasoOdometro> {};

TEST_P(Odometro, Computes)
{
    const CasoOdometro c = GetParam();
    const std::optional<Currency> odometro = c.odometro ? std::optional<Currency>(C(c.odometro)) : std::nullopt;
    const CalculoOdometro r = CalcularOdometro(odometro, C(c.ultima), C(c.quantidade));
    EXPECT_EQ(r.recusa, c.recusa);
    EXPECT_EQ(r.kmRodado, C(c.km));
    EXPECT_EQ(r.intervaloGrande, c.aviso);
    EXPECT_EQ(r.mediaConsumo, C(c.media));
    EXPECT_EQ(r.texto, QString::fromUtf8(c.texto));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Odometro,
    ::testing::Values(
        CasoOdometro{"Igual", "1000", "1000", "40", RecusaOdometro::Igual, "0", false, "0", ""},
        CasoOdometro{"Menor", "999.9", "1000", "40", RecusaOdometro::Menor, "0", false, "0", ""},
        CasoOdometro{"PrimeiroAbastecimento", "52000", "0", "40", RecusaOdometro::Nenhuma, "52000", true, "0",
                     "km Rodado 52.000,0 Média 0,0"},
        CasoOdometro{"QuantidadeZero", "1500", "1000", "0", RecusaOdometro::Nenhuma, "500", false, "0",
                     "km Rodado 500,0 Média 0,0"},
        CasoOdometro{"ExatamenteMil", "2000", "1000", "40", RecusaOdometro::Nenhuma, "1000", false, "25",
                     "km Rodado 1.000,0 Média 25,0"},
        CasoOdometro{"AcimaDeMil", "2000.1", "1000", "40", RecusaOdometro::Nenhuma, "1000.1", true, "25.0025",
                     "km Rodado 1.000,1 Média 25,0"},
        CasoOdometro{"CaixaVazia", nullptr, "1000", "40", RecusaOdometro::Nenhuma, "0", false, "0", ""},
        CasoOdometro{"Comum", "16010", "15630", "30", RecusaOdometro::Nenhuma, "380", false, "12.6667",
                     "km Rodado 380,0 Média 12,7"},
        // The average keeps four decimals with halves to even: 0.00625 -> 0.0062, 0.01875 -> 0.0188.
        CasoOdometro{"MetadeParaPar", "1000.1", "1000", "16", RecusaOdometro::Nenhuma, "0.1", false, "0.0062",
                     "km Rodado 0,1 Média 0,0"},
        CasoOdometro{"MetadeParaParAcima", "1000.3", "1000", "16", RecusaOdometro::Nenhuma, "0.3", false, "0.0188",
                     "km Rodado 0,3 Média 0,0"}),
    [](const ::testing::TestParamInfo<CasoOdometro> &i) { return std::string(i.param.caso); });

TEST(TextosAbastecimento, Messages)
{
    EXPECT_EQ(MensagemRecusaOdometro(RecusaOdometro::Menor), "O Odometro esta menor que a ultima leitura!");
    EXPECT_EQ(MensagemRecusaOdometro(RecusaOdometro::Igual), QString::fromUtf8("Este odometro já foi informado!"));
    // The distance as a whole number without thousands separator, then a carriage return.
    EXPECT_EQ(MensagemIntervaloOdometro(C("52000")),
              QString::fromUtf8("Odometro esta com intervalo de 52000 que muito grande!!!\r Esta informação pode estar errada!!!"));
    EXPECT_EQ(MensagemIntervaloOdometro(C("1000.6")).left(35), "Odometro esta com intervalo de 1001");
    EXPECT_EQ(MensagemDataAnterior(QDate(2024, 1, 10)),
              QString::fromUtf8("Já existe um lançamento com a data 10/01/2024 que é posterior a que você esta informando!"));
    // Opening a saved supply: the general number format, no thousands separator.
    EXPECT_EQ(TextoKmRodadoLancamento(C("1380"), C("12.7")), QString::fromUtf8("km rodado 1380 Média 12,7"));
}

TEST(TextosAbastecimento, TotalGoesStraightToCents)
{
    struct Caso {
        const char *quantidade, *unitario, *total;
    };
    for (const Caso c : {Caso{"40", "5.789", "231.56"}, Caso{"32.5", "5.789", "188.14"}, Caso{"1", "0.125", "0.13"},
                         Caso{"0.002", "2.479", "0"},   // 0.004958: no double rounding up to 0.01
                         Caso{"0", "5.5", "0"}, Caso{"-2", "1.005", "-2.01"}}) {
        EXPECT_EQ(CalcularTotal(C(c.quantidade), C(c.unitario)), C(c.total)) << c.quantidade << " x " << c.unitario;
    }
}

} // namespace
