// The price rules of the sale documents as a table: print-menu discount visibility, quantity 0
// or not, the two cash factors, and amounts that fall on half a cent. And the texts that the
// header builds in the program (month names, signature line).

#include <gtest/gtest.h>

#include "reports/vendas/RegrasVenda.h"

using frota::Currency;

namespace {

Currency C(const char *text) { return *Currency::parse(QString::fromLatin1(text)); }

} // namespace

TEST(RegrasVenda, PricesOfALine)
{
    struct Caso {
        const char *nome;
        const char *quant, *unit, *jurosItem, *descItem, *jurosVenda, *descVenda;
        bool descontoVisivel;
        const char *fator;
        // expected
        const char *total, *unitario, *aVista, *totalAVista;
    };
    const Caso casos[] = {
        {"menu S", "3", "10", "0.5", "1", "0.3", "0.2", true, "0.95", "29.5", "9.83", "9.34", "28.03"},
        {"menu N folds the sale's interest and discount into the unit price only", "3", "10", "0.5", "1", "0.3", "0.2",
         false, "0.95", "29.5", "9.87", "9.34", "28.03"},
        {"customer with factor 0.92", "3", "10", "0.5", "1", "0.3", "0.2", true, "0.92", "29.5", "9.83", "9.05", "27.14"},
        {"quantity 0: list price, cash price x 0.98 whatever the factor", "0", "12.5", "0.5", "0", "0.3", "0.2", true,
         "0.92", "0.5", "12.5", "12.25", "0.46"},
        {"quantity 0, menu N", "0", "12.5", "0", "0", "9", "9", false, "0.95", "0", "12.5", "12.25", "0"},
        // Half a cent goes up (away from zero), also where binary floating point would fall short.
        {"half cent in the unit price", "2", "1.005", "0", "0", "0", "0", true, "0.95", "2.01", "1.01", "0.95", "1.91"},
        {"half cent in the cash prices", "1", "0.10", "0", "0", "0", "0", true, "0.95", "0.1", "0.1", "0.1", "0.1"},
        {"half cent after a discount", "4", "2.5", "0", "0.02", "0", "0", true, "0.95", "9.98", "2.5", "2.37", "9.48"},
        {"fractional quantity", "1.5", "3.33", "0", "0", "0", "0", true, "0.95", "4.995", "3.33", "3.16", "4.75"},
        {"discount larger than the line", "1", "5", "0", "7", "0", "0", true, "0.95", "-2", "-2", "-1.9", "-1.9"},
    };
    for (const Caso &c : casos) {
        const vendas::ItemVenda item{C(c.quant), C(c.unit), C(c.jurosItem), C(c.descItem), C(c.jurosVenda), C(c.descVenda)};
        const vendas::PrecoItem p = vendas::PrecoDoItem(item, c.descontoVisivel, C(c.fator));
        EXPECT_EQ(p.total, C(c.total)) << c.nome;
        EXPECT_EQ(p.unitario, C(c.unitario)) << c.nome;
        EXPECT_EQ(p.aVista, C(c.aVista)) << c.nome;
        EXPECT_EQ(p.totalAVista, C(c.totalAVista)) << c.nome;
        EXPECT_EQ(p.descAcre, C(c.jurosItem) - C(c.descItem)) << c.nome;
    }
}

TEST(RegrasVenda, LineTotalOfTheSoldAndReturnedListFollowsTheMenu)
{
    const vendas::ItemVenda item{C("3"), C("10"), C("0.5"), C("1"), C("0.3"), C("0.2")};
    EXPECT_EQ(vendas::TotalItemLista(item, true), C("29.5"));
    EXPECT_EQ(vendas::TotalItemLista(item, false), C("29.6"));
}

TEST(RegrasVenda, CashFactorOfTheCustomer)
{
    EXPECT_EQ(vendas::FatorAVista(111975), C("0.92"));
    EXPECT_EQ(vendas::FatorAVista(111976), C("0.95"));
    EXPECT_EQ(vendas::FatorAVista(0), C("0.95"));
}

TEST(RegrasVenda, HeaderTexts)
{
    struct Caso {
        QDateTime data;
        const char *entrega;
    };
    const Caso casos[] = {
        {QDateTime(QDate(2024, 1, 31), QTime(8, 0)), "Entraga programada para 31 De Janeiro de 2024"},
        {QDateTime(QDate(2025, 3, 1), QTime(0, 0)), "Entraga programada para 1 De Março de 2025"},
        {QDateTime(QDate(2023, 12, 9), QTime(23, 59)), "Entraga programada para 9 De Dezembro de 2023"},
        {QDateTime(), ""},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(vendas::TextoEntrega(c.data).toStdString(), c.entrega);
    EXPECT_EQ(vendas::NomeMes(0), QString());
    EXPECT_EQ(vendas::NomeMes(13), QString());

    struct Retirado {
        const char *valor, *impresso;
    };
    for (const Retirado &r : {Retirado{"", "Assinatura"}, Retirado{"   ", "Assinatura"}, Retirado{" Ana", " Ana"},
                              Retirado{"Ana  ", "Ana  "}})
        EXPECT_EQ(vendas::TextoRetiradoPor(QString::fromLatin1(r.valor)).toStdString(), r.impresso) << '"' << r.valor << '"';
    EXPECT_EQ(vendas::TextoDocumento("J", "1", "2").toStdString(), "C.N.P.J 1");
    EXPECT_EQ(vendas::TextoDocumento("", "1", "2").toStdString(), "C.P.F. 2");
    EXPECT_EQ(vendas::TextoCliente("", 7, "").toStdString(), "7 - ");
    // A sale whose customer code is not registered: neither the name nor the number prints,
    // only a name typed at the sale.
    EXPECT_EQ(vendas::TextoDocumento("F", std::nullopt, std::nullopt), QString());
    EXPECT_EQ(vendas::TextoDocumento("J", std::nullopt, std::nullopt), QString());
    EXPECT_EQ(vendas::TextoCliente("", 9999, std::nullopt), QString());
    EXPECT_EQ(vendas::TextoCliente("Balcão", 9999, std::nullopt), QStringLiteral("Balcão"));
}
