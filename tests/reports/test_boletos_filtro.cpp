// The selection of a slip run in its command-line form.

#include <gtest/gtest.h>

#include "reports/boletos/FiltroBoleto.h"

TEST(FiltroBoleto, TextFormsAndTheirRefusals)
{
    struct Caso {
        const char *texto;
        bool valido;
        int empresa;
        int titulo;
        int pares;
    };
    const Caso casos[] = {
        {"1:120", true, 1, 120, 0},
        {" 2 : 35 ", true, 2, 35, 0},
        {"1:120/1,120/2,131/A", true, 1, 0, 3},
        {"120", false},
        {"x:120", false},
        {"0:120", false},
        {"1:", false},
        {"1:120/", false},
        {"1:abc/1", false},
        {"1:120/1,", false},
        {"1:-5", false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        QString erro;
        const auto f = TFiltroBoleto::DeTexto(QString::fromUtf8(c.texto), &erro);
        ASSERT_EQ(f.has_value(), c.valido) << erro.toStdString();
        if (!f) {
            EXPECT_TRUE(erro.startsWith(QStringLiteral("Seleção de boletos inválida"))) << erro.toStdString();
            continue;
        }
        EXPECT_EQ(f->Empresa, c.empresa);
        EXPECT_EQ(f->Titulo, c.titulo);
        EXPECT_EQ(int(f->Parcelas.size()), c.pares);
        EXPECT_FALSE(f->Vazio());
        EXPECT_EQ(TFiltroBoleto::DeTexto(f->Texto())->Texto(), f->Texto());
    }
}

TEST(FiltroBoleto, PairsAreSplitIntoStatementsOfBoundedSizeAndCountedOnce)
{
    TFiltroBoleto f;
    f.Empresa = 3;
    for (int i = 1; i <= 450; ++i)
        f.Parcelas.emplace_back(i, QStringLiteral("1"));
    f.Parcelas.emplace_back(7, QStringLiteral("1 "));   // the same installment again
    const auto condicoes = CondicoesBoleto(f);
    int valores = 0;
    for (const CondicaoBoleto &c : condicoes) {
        EXPECT_LE(c.Valores.size(), 2000) << "SQL Server takes at most 2100 parameters";
        EXPECT_EQ(c.Where.count('?'), c.Valores.size());
        valores += int(c.Valores.size());
    }
    EXPECT_EQ(valores, 450 * 3);
    EXPECT_EQ(PosicoesNoFiltro(f).size(), 450);
    EXPECT_EQ(PosicoesNoFiltro(f).value(ChaveParcela(7, QStringLiteral("1"))), 6);
}
