// Payment booklets: which installments a sale, a cash receipt or a selection gives, the gate of
// parameter 56, the two layouts and what a stub prints (captions, values, the customer's Code 39).

#include <gtest/gtest.h>

#include "DocumentosFixture.h"
#include "platform/report/Report.h"
#include "support/ReportReaders.h"

using frota::ui::MsgIcon;

using frota::test::S;

namespace {

// A company that prints booklets (parameter 56 with ABILIT "N": only an empty value disables),
// two customers and a sale 500 taken in by three cash receipts: the first receipt's title is
// closed, the second has two open installments besides one for a bank slip and a closed one,
// the third has open installments too (never reached). Sale 501 has one receipt with nothing
// open; sale 502 none.
const char *const kDados = R"(
INSERT INTO EMPRESA (EMPCODIGO, EMPNOME, EMPFANTASIA, PAGAVELEM) VALUES (1, 'Loja Centro Ltda', 'Loja Centro', 'Pagável em qualquer agência');
INSERT INTO PARAM_SISTEM (EMP, CODIGO, ABILIT, VALOR) VALUES (1, 56, 'N', 1);
INSERT INTO CLIENTE (CLIECODIGO, CLIENOME, CLIEFISIJUR, CLIECPF, CLIECNPJ) VALUES (1001, 'Maria da Conceição', 'F', '123.456.789-09', '');
INSERT INTO CLIENTE (CLIECODIGO, CLIENOME, CLIEFISIJUR, CLIECPF, CLIECNPJ) VALUES (1002, 'Alvorada Comércio', 'J', '', '11.222.333/0001-81');
INSERT INTO CAIXA_RECEB_PEDIDO (EMPCOD, CODIGO, CODVEN, EMPVEN) VALUES (1, 71, 500, 1);
INSERT INTO CAIXA_RECEB_PEDIDO (EMPCOD, CODIGO, CODVEN, EMPVEN) VALUES (1, 72, 500, 1);
INSERT INTO CAIXA_RECEB_PEDIDO (EMPCOD, CODIGO, CODVEN, EMPVEN) VALUES (1, 73, 500, 1);
INSERT INTO CAIXA_RECEB_PEDIDO (EMPCOD, CODIGO, CODVEN, EMPVEN) VALUES (1, 74, 501, 1);
INSERT INTO TIT_REC (EMPCODIGO, TITREC, CLIECODIGO, TITRECNUMDOC, TITRECDATA, CAIREC) VALUES (1, 900, 1001, 'V500-A', '2024-03-01', 71);
INSERT INTO PARCEL_TITREC (EMPCODIGO, TITREC, PARCTITREC, PARTITRECVENC, PARTITRECVAL, PARTITRECSALDPG, PARTITRECABFEC) VALUES (1, 900, '1', '2024-04-01', 50, 0, 'F');
INSERT INTO TIT_REC (EMPCODIGO, TITREC, CLIECODIGO, TITRECNUMDOC, TITRECDATA, CAIREC) VALUES (1, 901, 1001, 'V500-B', '2024-03-02', 72);
INSERT INTO PARCEL_TITREC (EMPCODIGO, TITREC, PARCTITREC, PARTITRECVENC, PARTITRECVAL, PARTITRECSALDPG) VALUES (1, 901, '2', '2024-05-10', 120.5, 120.5);
INSERT INTO PARCEL_TITREC (EMPCODIGO, TITREC, PARCTITREC, PARTITRECVENC, PARTITRECVAL, PARTITRECSALDPG) VALUES (1, 901, '1', '2024-04-10', 1234.56, 1000.01);
INSERT INTO PARCEL_TITREC (EMPCODIGO, TITREC, PARCTITREC, PARTITRECVENC, PARTITRECVAL, PARTITRECSALDPG, GERABOLETO) VALUES (1, 901, '3', '2024-06-10', 77, 77, 'S');
INSERT INTO PARCEL_TITREC (EMPCODIGO, TITREC, PARCTITREC, PARTITRECVENC, PARTITRECVAL, PARTITRECSALDPG, PARTITRECABFEC) VALUES (1, 901, '4', '2024-07-10', 88, 0, 'F');
INSERT INTO TIT_REC (EMPCODIGO, TITREC, CLIECODIGO, TITRECNUMDOC, TITRECDATA, CAIREC) VALUES (1, 902, 1002, 'V500-C', '2024-03-03', 73);
INSERT INTO PARCEL_TITREC (EMPCODIGO, TITREC, PARCTITREC, PARTITRECVENC, PARTITRECVAL, PARTITRECSALDPG) VALUES (1, 902, '1', '2024-04-20', 99, 99);
INSERT INTO TIT_REC (EMPCODIGO, TITREC, CLIECODIGO, TITRECNUMDOC, TITRECDATA, CAIREC) VALUES (1, 903, 1002, 'V501', '2024-03-04', 74);
INSERT INTO PARCEL_TITREC (EMPCODIGO, TITREC, PARCTITREC, PARTITRECVENC, PARTITRECVAL, PARTITRECSALDPG, GERABOLETO) VALUES (1, 903, '1', '2024-04-30', 60, 60, 'S')
)";

class Carnes : public frota::test::DocumentosTest {
protected:
    void SetUp() override
    {
        DocumentosTest::SetUp();
        modulo();
        sql(QString::fromUtf8(kDados));
        dm->CodEmpresaRelatorio = QStringLiteral("1");
        dm->ImprimirDireto = 0;
    }
    int stubs(size_t n = 0) { return int(texto(n).count(QStringLiteral("RECIBO DO SACADO"))); }
};

} // namespace

TEST_F(Carnes, SaleTakesTheFirstReceiptWithOpenInstallments)
{
    dm->CodPedido = QStringLiteral("500");
    dm->Carne();
    EXPECT_TRUE(ui.messages.empty()) << S(mensagens().join('|'));
    ASSERT_EQ(saidas.size(), 1u);
    EXPECT_EQ(S(saidas[0].relatorio), "ppRCarne");
    EXPECT_FALSE(saidas[0].paisagem);
    EXPECT_TRUE(saidas[0].dialogoImpressao);
    EXPECT_EQ(S(dm->CodRegistro), "72");
    EXPECT_EQ(S(dm->EmpresaRegistro), "1");

    // The second receipt's open installments by due date; the slip-bound and the closed one
    // are left out, as are the other receipts' titles.
    const QString t = texto();
    const qsizetype primeira = t.indexOf(QStringLiteral("1.000,01"));
    const qsizetype segunda = t.indexOf(QStringLiteral("120,50"));
    EXPECT_GE(primeira, 0) << S(t);
    EXPECT_GT(segunda, primeira);
    for (const char *fora : {"77,00", "88,00", "V500-A", "V500-C", "99,00"})
        EXPECT_FALSE(t.contains(QLatin1String(fora))) << fora;
    EXPECT_EQ(frota::test::pdfPages(saidas[0].pdf), 1);
}

TEST_F(Carnes, MessagesWhenThereIsNothingToPrint)
{
    const struct {
        const char *pedido;
        const char *mensagem;
        MsgIcon icone;
    } casos[] = {
        {"501", "Nenhum titulo localizado!", MsgIcon::Error},            // a receipt, nothing open
        {"502", "Venda aguardado faturamento!", MsgIcon::Information},   // no receipt
        {"abc", "Número da venda inválido: \"abc\".", MsgIcon::Error},
    };
    for (const auto &c : casos) {
        ui.clear();
        dm->CodPedido = QString::fromUtf8(c.pedido);
        dm->Carne();
        ASSERT_EQ(ui.messages.size(), 1u) << c.pedido;
        EXPECT_EQ(S(ui.messages[0].text), c.mensagem);
        EXPECT_EQ(ui.messages[0].icon, c.icone) << c.pedido;
    }
    EXPECT_TRUE(saidas.empty());
    EXPECT_FALSE(dm->ADOCExecut.connected());
    EXPECT_FALSE(dm->ADOCRelatorio.connected());
}

TEST_F(Carnes, CashReceiptGivenDirectly)
{
    dm->CodPedido = QStringLiteral("0");
    dm->CodRegistro = QStringLiteral("73");
    dm->EmpresaRegistro = QStringLiteral("1");
    dm->Carne();
    ASSERT_EQ(saidas.size(), 1u);
    const QString t = texto();
    EXPECT_TRUE(t.contains(QStringLiteral("V500-C"))) << S(t);
    EXPECT_TRUE(t.contains(QStringLiteral("11.222.333/0001-81")));   // a company's CNPJ as its document
}

TEST_F(Carnes, ParameterValueZeroGivesTheLandscapeLayout)
{
    exec(QStringLiteral("UPDATE PARAM_SISTEM SET VALOR = 0 WHERE EMP = 1 AND CODIGO = 56"));
    dm->CodPedido = QStringLiteral("500");
    dm->Carne();
    ASSERT_EQ(saidas.size(), 1u);
    EXPECT_EQ(S(saidas[0].relatorio), "ppRCarneP");
    EXPECT_TRUE(saidas[0].paisagem);
    EXPECT_EQ(dm->ParametroValor, 0);
    // 152.9 mm stubs on a landscape page: one to a page.
    EXPECT_EQ(frota::test::pdfPages(saidas[0].pdf), 2);
}

TEST_F(Carnes, GateIsReadAtEachCall)
{
    // Without parameter 56 nothing happens and nothing is shown; once the parameter is there,
    // the next call of the same run prints. The caller's own "N" still stops the booklet.
    exec(QStringLiteral("DELETE FROM PARAM_SISTEM"));
    dm->CodPedido = QStringLiteral("500");
    dm->Carne();
    dm->CarneTitulo();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(saidas.empty());
    EXPECT_TRUE(dm->ParametroAbilit.isEmpty());

    exec(QStringLiteral("INSERT INTO PARAM_SISTEM (EMP, CODIGO, ABILIT, VALOR) VALUES (1, 56, 'S', 1)"));
    dm->Carne();
    EXPECT_EQ(saidas.size(), 1u);

    dm->ImprimeCarne = QStringLiteral("N");
    dm->Carne();
    EXPECT_EQ(saidas.size(), 1u);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Carnes, FourStubsMakeTwoPagesWithEveryCaption)
{
    exec(QStringLiteral("INSERT INTO PARCEL_TITREC (EMPCODIGO, TITREC, PARCTITREC, PARTITRECVENC, PARTITRECVAL, "
                        "PARTITRECSALDPG) VALUES (1, 901, '5', '2024-08-10', 10, 10), (1, 901, '6', '2024-09-10', 10, 10)"));
    dm->CodPedido = QStringLiteral("500");
    dm->Carne();
    ASSERT_EQ(saidas.size(), 1u);
    EXPECT_EQ(frota::test::pdfPages(saidas[0].pdf), 2);
    const QString t = texto();
    for (const char *legenda :
         {"RECIBO DO SACADO", "CEDENTE", "SACADO", "VENCIMENTO", "VALOR DA PARCELA", "PARCELAS", "CODIGO DO CLIENTE",
          "NUMERO DO DOCUMENTO", "VALOR COBRADO", "AUTENTICAÇÃO MECANICA", "LOCAL DE PAGAMENTO", "DATA DE EMISSÃO",
          "PARCELA", "VALOR DO DOCUMENTO", "(-) DESCONTO / ABATIMENTO", "(+) MULTA / MORA", "(+) OUTROS ACRECIMOS",
          "(=) VALOR COBRADO", "Instruções (Todas informações deste bloqueto são de exclusiva responsabilidade do cedente",
          "Pagável em qualquer agência", "Loja Centro", "Maria da Conceição", "123.456.789-09", "V500-B", "10/04/2024",
          "02/03/2024"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(legenda))) << legenda;
    EXPECT_FALSE(t.contains(QStringLiteral("cedente)")));

    // The stubs carry the customer's code as Code 39 (zbarimg reads the same code once a page).
    const QStringList codigos = frota::test::codigosDeBarras(saidas[0].pdf);
    EXPECT_EQ(codigos, (QStringList{QStringLiteral("CODE-39:1001"), QStringLiteral("CODE-39:1001")}));
}

TEST_F(Carnes, SelectionOfInstallments)
{
    // Only the selection decides: the slip-bound installment is there, the order is customer,
    // document, due date.
    dm->FiltroCarne.Limpar();
    dm->FiltroCarne.Empresa = 1;
    dm->FiltroCarne.Titulos = {901, 902};
    dm->CarneTitulo();
    ASSERT_EQ(saidas.size(), 1u) << S(mensagens().join('|'));
    const QString t = texto();
    const qsizetype alvorada = t.indexOf(QStringLiteral("V500-C"));
    const qsizetype maria = t.indexOf(QStringLiteral("V500-B"));
    EXPECT_GE(alvorada, 0);
    EXPECT_GT(maria, alvorada);   // "Alvorada" before "Maria"
    EXPECT_TRUE(t.contains(QStringLiteral("77,00")));
    EXPECT_EQ(stubs(), 5);   // the four of title 901, closed and slip-bound ones included, and 902's
    const QStringList codigos = frota::test::codigosDeBarras(saidas[0].pdf);
    EXPECT_TRUE(codigos.contains(QStringLiteral("CODE-39:1001")) && codigos.contains(QStringLiteral("CODE-39:1002")))
        << S(codigos.join(' '));

    saidas.clear();
    dm->FiltroCarne.SomenteAbertas = true;
    dm->FiltroCarne.VencimentoAte = QDate(2024, 4, 30);
    dm->CarneTitulo();
    ASSERT_EQ(saidas.size(), 1u);
    const QString t2 = texto();
    EXPECT_TRUE(t2.contains(QStringLiteral("1.000,01")));
    EXPECT_TRUE(t2.contains(QStringLiteral("99,00")));
    EXPECT_FALSE(t2.contains(QStringLiteral("120,50")));
    EXPECT_EQ(stubs(), 2);

    // A selection without criteria prints nothing and says so; one that finds nothing too.
    saidas.clear();
    ui.clear();
    dm->FiltroCarne.Limpar();
    dm->CarneTitulo();
    dm->FiltroCarne.Cliente = 4242;
    dm->CarneTitulo();
    EXPECT_TRUE(saidas.empty());
    EXPECT_EQ(mensagens(), (QStringList{QStringLiteral("Nenhum critério de seleção dos títulos do carnê foi informado."),
                                        QStringLiteral("Nenhum titulo localizado!")}));
}

TEST(FiltroCarne, TextForm)
{
    QString erro;
    const auto f = TFiltroCarne::DeTexto(QStringLiteral("empresa=1; titulos=10,11 ;cliente=5;"
                                                        "vencimento=01/03/2024-31/03/2024;abertas=S"),
                                         &erro);
    ASSERT_TRUE(f) << S(erro);
    EXPECT_EQ(f->Empresa, 1);
    EXPECT_EQ(f->Titulos, (std::vector<int>{10, 11}));
    EXPECT_EQ(f->Cliente, 5);
    EXPECT_EQ(f->VencimentoDe, QDate(2024, 3, 1));
    EXPECT_EQ(f->VencimentoAte, QDate(2024, 3, 31));
    EXPECT_TRUE(f->SomenteAbertas);
    EXPECT_EQ(S(f->Texto()), "empresa=1;titulos=10,11;cliente=5;vencimento=01/03/2024-31/03/2024;abertas=S");

    for (const char *ruim : {"empresa=x", "titulos=1,,2", "cor=azul", "empresa=1;empresa=2", "vencimento=31/03/2024-01/03/2024",
                             "abertas=talvez", "cliente=1,2", "titulos=1;drop table TIT_REC"}) {
        erro.clear();
        EXPECT_FALSE(TFiltroCarne::DeTexto(QString::fromUtf8(ruim), &erro)) << ruim;
        EXPECT_FALSE(erro.isEmpty()) << ruim;
    }
}

TEST_F(Carnes, DirectPrintOnTheDefaultPrinterWithoutADialog)
{
    // The booklet prints on its own (the default) printer: the sale printer does not apply.
    std::vector<QString> impressoras;
    dm->DesvioSaida = [&](frota::report::Report &rep) {
        impressoras.push_back(rep.printerName());
        return true;
    };
    dm->ImpressoraVenda = QStringLiteral("Balcao");
    dm->ImprimirDireto = 1;
    dm->CodPedido = QStringLiteral("500");
    dm->Carne();
    EXPECT_EQ(impressoras, std::vector<QString>{QString()});
    EXPECT_TRUE(saidas.empty());
    EXPECT_TRUE(ui.messages.empty());
}
