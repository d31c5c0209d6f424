// The A4 sale documents: which layout each procedure prints and what it fills, read from the
// report the print sequence receives (the output diversion, as frota-imprimir's PDF switch uses
// it); the output dialog for ImprimirDireto 2 and a real direct print on the CUPS capture queue.

#include <QCoreApplication>
#include <QDateTime>

#include "FilaCaptura.h"
#include "VendasFixture.h"
#include "platform/print/PrinterSystem.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayout.h"
#include "platform/ui/UiServices.h"
#include "reports/Unit_Imp_Padrao_Geral.h"
#include "support/QtApp.h"

using frota::report::Report;
using frota::test::C;
using frota::test::DadosVenda;
using frota::test::S;

namespace {

// What the print sequence received.
struct Impresso {
    QString relatorio;
    QString impressora;
    QStringList textos;                     // every text laid out, in order
    QHash<QString, double> larguras;        // of the components asked for
    QHash<QString, bool> visiveis;
    QHash<QString, QString> conteudos;
    double alturaTitulo = 0;
};

class Documentos : public DadosVenda {
protected:
    void SetUp() override
    {
        DadosVenda::SetUp();
        frota::test::qtApp();
        exec("INSERT INTO PRODUTO (PRODUTO, PRODNOME, PRODCODBARRA, FABRICANTE) VALUES (1, 'PNEU ARO 14', '789001', 1)");
        exec("INSERT INTO FABRICANTE (FABRICANTE, FABRNOME) VALUES (1, 'PIRELLI')");
        exec("INSERT INTO SAIDA_PROD (EMPCODIGO, PEDIDO, ITEM, PRODUTO, SAIDPRODQUANT, SAIDPRODVALUN) VALUES"
             " (1, 100, 1, 1, 4, 25)");
        exec("INSERT INTO VENDA_RODAPE (EMPCOD, SEGIMP, MENSSG) VALUES (1, 1, 'Garantia da loja um'), (2, 1, 'Garantia da loja dois')");
        ui.onDialog = [this](QDialog *d) {
            dialogos << (dynamic_cast<TFrm_Imp_Padrao_Geral *>(d) ? QStringLiteral("saida") : QStringLiteral("outro"));
            return int(QDialog::Rejected);
        };
    }

    // Diverts the next prints; `componentes` are the names whose width, visibility and text are
    // kept.
    void capturar(const QStringList &componentes = {})
    {
        impressos.clear();
        dm->DesvioSaida = [this, componentes](Report &r) {
            Impresso i;
            i.relatorio = r.name();
            i.impressora = r.printerName();
            const frota::report::Document doc = r.layout();
            for (const frota::report::Page &p : doc.pages)
                for (const frota::report::LaidItem &item : p.items)
                    if (item.kind == frota::report::ItemKind::Text)
                        i.textos << item.text;
            for (const QString &nome : componentes)
                if (const frota::report::Component *c = r.component(nome)) {
                    i.larguras.insert(nome, c->width);
                    i.visiveis.insert(nome, c->visible);
                    i.conteudos.insert(nome, c->text);
                }
            if (const frota::report::Band *b = r.band(QStringLiteral("ppTitleBand1")))
                i.alturaTitulo = b->height;
            impressos.push_back(i);
            return true;
        };
    }

    bool impresso(const char *texto) const
    {
        return !impressos.empty() && impressos.back().textos.join('\n').contains(QString::fromUtf8(texto));
    }

    frota::ui::FakeUiServices ui;
    QStringList dialogos;
    std::vector<Impresso> impressos;
};

constexpr double kPol = 25.4;

} // namespace

TEST_F(Documentos, VehicleDocumentChoiceAndItsFooter)
{
    struct Caso {
        const char *nome;
        const char *descadi, *valdesc, *orcasn, *p299, *menu;
        const char *relatorio;
        const char *avista;
        bool rodapeNaLista;   // else in the quote's memo
    };
    const Caso casos[] = {
        {"cash quote", "0", "0", "S", "S", "S", "ppROrcamentoDesc", "S", false},
        {"quote with an extra discount", "5", "0", "S", "S", "S", "ppRVendaVeiculoDesc", "N", true},
        {"quote with item discounts, menu N", "0", "2", "S", "S", "N", "ppRVendaVeiculoSD", "N", true},
        {"a sale is no cash quote", "0", "0", "N", "S", "S", "ppRVendaVeiculoDesc", "N", true},
        {"quote, parameter 299 off, menu N", "0", "0", "S", "N", "N", "ppRVendaVeiculoSD", "N", true},
    };
    capturar({"ppMemoRodape", "ppSubReportMensagem"});
    for (const Caso &c : casos) {
        exec("UPDATE SAIDA SET VALDESCADI=?, SAIDVALDESC=?, ORCASN=? WHERE PEDIDO=100",
             {QString::fromLatin1(c.descadi), QString::fromLatin1(c.valdesc), QString::fromLatin1(c.orcasn)});
        parametro(299, c.p299);
        exec("DELETE FROM EMPRESA_MENU_IMPRESSAO");
        exec("INSERT INTO EMPRESA_MENU_IMPRESSAO (EMPCOD, CODMOD, CODIMP, VISDESCPSN) VALUES (1, 1, 1, ?)",
             {QString::fromLatin1(c.menu)});
        dm->ModeloImpressao = QStringLiteral("1");
        dm->ImpressaoLogoVeiculo();
        ASSERT_EQ(impressos.size(), 1u) << c.nome << " " << S(ui.lastMessage());
        const Impresso &i = impressos.back();
        EXPECT_EQ(S(i.relatorio), c.relatorio) << c.nome;
        EXPECT_EQ(S(dm->InformaDescontoAVista), c.avista) << c.nome;
        EXPECT_TRUE(impresso("Garantia da loja um")) << c.nome;
        if (c.rodapeNaLista) {
            EXPECT_TRUE(i.visiveis.value("ppSubReportMensagem")) << c.nome;
            EXPECT_TRUE(dm->MensagemRodape.isEmpty()) << c.nome;
        } else {
            EXPECT_EQ(S(i.conteudos.value("ppMemoRodape")), "Garantia da loja um") << c.nome;
            EXPECT_FALSE(i.visiveis.value("ppSubReportMensagem")) << c.nome;
        }
        EXPECT_EQ(S(dm->OcultarNomeCor), "N") << c.nome;
        impressos.clear();
    }
}

TEST_F(Documentos, BrandColumnByParameter315)
{
    const QStringList nomes = {"ppDBTextNome", "ppDBTextNomeDev", "ppLabelMarca", "ppDBTextMarca", "ppDBTextMarcaDev"};
    capturar(nomes);
    struct Caso {
        const char *p315, *menu;
        const char *relatorio;
        double vendido, devolvido;   // inches
    };
    const Caso casos[] = {
        {"S", "N", "ppRVendaVeiculoSD", 2.83, 2.83},
        {"N", "N", "ppRVendaVeiculoSD", 4.03, 4.03},
        {"S", "S", "ppRVendaVeiculoDesc", 2.33, 2.33},
        {"N", "S", "ppRVendaVeiculoDesc", 3.47, 3.47},
    };
    for (const Caso &c : casos) {
        parametro(315, c.p315);
        exec("DELETE FROM EMPRESA_MENU_IMPRESSAO");
        exec("INSERT INTO EMPRESA_MENU_IMPRESSAO (EMPCOD, CODMOD, CODIMP, VISDESCPSN) VALUES (1, 1, 1, ?)",
             {QString::fromLatin1(c.menu)});
        dm->ModeloImpressao = QStringLiteral("1");
        dm->ImpressaoLogoVeiculo();
        ASSERT_EQ(impressos.size(), 1u);
        const Impresso &i = impressos.back();
        const std::string ctx = std::string(c.p315) + c.menu;
        EXPECT_EQ(S(i.relatorio), c.relatorio) << ctx;
        EXPECT_NEAR(i.larguras.value("ppDBTextNome"), c.vendido * kPol, 0.01) << ctx;
        EXPECT_NEAR(i.larguras.value("ppDBTextNomeDev"), c.devolvido * kPol, 0.01) << ctx;
        for (const char *marca : {"ppLabelMarca", "ppDBTextMarca", "ppDBTextMarcaDev"})
            EXPECT_EQ(i.visiveis.value(marca), c.p315[0] == 'S') << ctx << " " << marca;
        EXPECT_EQ(impresso("PIRELLI"), c.p315[0] == 'S') << ctx;

        // The jewellery document reads the parameter itself.
        dm->ExibirMarca = c.p315[0] == 'S' ? 0 : 1;   // what another document might have left
        impressos.clear();
        dm->ImpressaoJoias();
        ASSERT_EQ(impressos.size(), 1u);
        const Impresso &j = impressos.back();
        EXPECT_EQ(S(j.relatorio), "ppRVendaJoias");
        EXPECT_NEAR(j.larguras.value("ppDBTextNome"), (c.p315[0] == 'S' ? 2.3956 : 3.6354) * kPol, 0.01) << ctx;
        EXPECT_NEAR(j.larguras.value("ppDBTextNomeDev"), (c.p315[0] == 'S' ? 2.5313 : 3.7083) * kPol, 0.01) << ctx;
        EXPECT_EQ(j.visiveis.value("ppDBTextMarca"), c.p315[0] == 'S') << ctx;
        impressos.clear();
    }
}

TEST_F(Documentos, CashQuoteAfterADiscountedSaleTakesItsOwnFlagAndFooter)
{
    capturar({"ppMemoRodape", "ppSubReportMensagem"});
    parametro(299, "S");
    exec("UPDATE SAIDA SET ORCASN='S', VALDESCADI=0 WHERE PEDIDO=100");
    dm->ImpressaoLogoVeiculoavpz();
    ASSERT_EQ(impressos.size(), 1u) << S(ui.lastMessage());
    EXPECT_EQ(S(dm->InformaDescontoAVista), "S");
    EXPECT_EQ(S(impressos.back().conteudos.value("ppMemoRodape")), "Garantia da loja um");

    // Then a discounted sale of the other company: its own flag, its own footer lines.
    venda(2, 500, 20, "UPDATE SAIDA SET VALDESCADI=10, ORCASN='S' WHERE PEDIDO=500");
    dm->CodEmpresaRelatorio = QStringLiteral("2");
    dm->CodPedido = QStringLiteral("500");
    impressos.clear();
    dm->ImpressaoLogoVeiculoavpz();
    ASSERT_EQ(impressos.size(), 1u) << S(ui.lastMessage());
    const Impresso &i = impressos.back();
    EXPECT_EQ(S(i.relatorio), "ppROrcamentoDesc");
    EXPECT_EQ(S(dm->InformaDescontoAVista), "N");
    EXPECT_EQ(S(i.conteudos.value("ppMemoRodape")), "");
    EXPECT_TRUE(impresso("Garantia da loja dois"));
    EXPECT_FALSE(impresso("Garantia da loja um"));
}

TEST_F(Documentos, SaleSheetNoteAndDueDateColumn)
{
    struct Caso {
        int formula;            // TIP_FORMULA of the item (0: none)
        const char *validade;   // VALIDNOME of the company
        const char *observacao;
    };
    const Caso casos[] = {
        {0, "", ""},
        {1, "", "Tinta manipulada sob encomenda não pode ser devolvida"},
        {2, "", "Tinta manipulada sob encomenda não pode ser devolvida"},
        {0, "Válido por 10 dias", "Válido por 10 dias"},
        {1, "Válido por 10 dias", "Tinta manipulada sob encomenda não pode ser devolvida\rVálido por 10 dias"},
    };
    capturar({"Memo41", "Memo43", "Memo44", "Memo5"});
    for (const Caso &c : casos) {
        exec("UPDATE SAIDA_PROD SET TIP_FORMULA=? WHERE PEDIDO=100", {c.formula});
        exec("DELETE FROM PARAM_QUANT_IMPRESSAO");
        exec("INSERT INTO PARAM_QUANT_IMPRESSAO (EMPCOD, VALIDNOME) VALUES (1, ?)", {QString::fromUtf8(c.validade)});
        dm->ImpressaoMFA4();
        ASSERT_EQ(impressos.size(), 1u) << S(ui.lastMessage());
        const Impresso &i = impressos.back();
        EXPECT_EQ(S(i.relatorio), "RVendasMFolha");
        EXPECT_EQ(S(dm->ObservacaoVenda), c.observacao) << c.formula << c.validade;
        EXPECT_EQ(S(i.conteudos.value("Memo41")), c.observacao) << c.formula << c.validade;
        EXPECT_EQ(S(dm->ModeloImpressao), "7");
        impressos.clear();
    }

    // The due-date column by the print menu of model 7; the payment form takes its room.
    for (const auto &[vencimento, largura] : {std::pair{"S", 400.0}, std::pair{"N", 600.0}}) {
        exec("DELETE FROM EMPRESA_MENU_IMPRESSAO");
        exec("INSERT INTO EMPRESA_MENU_IMPRESSAO (EMPCOD, CODMOD, CODIMP, IMP_VENCIMENTO) VALUES (1, 1, 7, ?)",
             {QString::fromLatin1(vencimento)});
        dm->ImpressaoMFA4();
        ASSERT_EQ(impressos.size(), 1u);
        const Impresso &i = impressos.back();
        EXPECT_EQ(S(i.conteudos.value("Memo44")), vencimento[0] == 'S' ? "Vencimento" : "") << vencimento;
        EXPECT_EQ(i.visiveis.value("Memo43"), vencimento[0] == 'S') << vencimento;
        EXPECT_NEAR(i.larguras.value("Memo5"), largura * 25.4 / 96, 0.01) << vencimento;
        impressos.clear();
    }
}

TEST_F(Documentos, WeighingRowsPrintFourTimes)
{
    exec("INSERT INTO SAIDA_PESAGEM (EMPCOD, PEDCOD, SEQPES, PLACA, TARA, BRUTO, LIQUIDO) VALUES"
         " (1, 100, 1, 'ABC1D23', 8500, 21300.5, 12800.5)");
    capturar();
    dm->ImprimiPesagemVenda();
    ASSERT_EQ(impressos.size(), 1u) << S(ui.lastMessage());
    EXPECT_EQ(S(impressos.back().relatorio), "ppRPesagemVenda");
    QStringList vias;
    for (int i = 0; i < dm->ADOQPesagemVenda.quantidade(); ++i)
        vias << dm->ADOQPesagemVenda.texto("DESVIA", i);
    EXPECT_EQ(vias, (QStringList{"1", "2", "3", "4"}));
    for (const char *via : {"Via 1", "Via 2", "Via 3", "Via 4"})
        EXPECT_TRUE(impresso(via)) << via;
    EXPECT_EQ(impressos.back().textos.filter("12.800,500").size(), 4);

    // Two equal items weighed: both rows, in each copy.
    exec("INSERT INTO SAIDA_PROD (EMPCODIGO, PEDIDO, ITEM, PRODUTO, SAIDPRODQUANT, SAIDPRODVALUN) VALUES (1, 100, 2, 1, 4, 25)");
    impressos.clear();
    dm->ImprimiPesagemVenda();
    EXPECT_EQ(dm->ADOQPesagemVenda.quantidade(), 8);

    // A sale without a weighing prints nothing and says so; a sale that does not exist is not found.
    exec("DELETE FROM SAIDA_PESAGEM");
    for (const auto &[pedido, mensagem] :
         {std::pair{"100", "A venda 100 não tem pesagem."}, std::pair{"999", "Pedido não encontrado"}}) {
        impressos.clear();
        dm->CodPedido = QString::fromLatin1(pedido);
        dm->ImprimiPesagemVenda();
        EXPECT_TRUE(impressos.empty()) << pedido;
        EXPECT_EQ(S(ui.lastMessage()), mensagem);
    }
}

TEST_F(Documentos, RefusedSalesPrintNothing)
{
    capturar();
    exec("UPDATE SAIDA SET VENDSTAT='N' WHERE PEDIDO=100");
    for (const auto &[pedido, mensagem] :
         {std::pair{"100", "Pedido não encontrado"}, std::pair{"100A", "Pedido inválido: \"100A\"."}}) {
        dm->CodPedido = QString::fromLatin1(pedido);
        ui.clear();
        dm->ImpressaoLogo();
        EXPECT_TRUE(impressos.empty()) << pedido;
        ASSERT_EQ(ui.messages.size(), 1u) << pedido;
        EXPECT_EQ(S(ui.messages[0].text), mensagem);
        EXPECT_EQ(ui.messages[0].icon, frota::ui::MsgIcon::Error);
        EXPECT_FALSE(dm->ADOCRelatorio.connected());
    }
}

TEST_F(Documentos, PlainSaleFollowsModel9AndItsBandsActOnThePrintedReport)
{
    // Model 9 hides the discounts (folded into the unit price), model 1 shows them.
    exec("INSERT INTO EMPRESA_MENU_IMPRESSAO (EMPCOD, CODMOD, CODIMP, VISDESCPSN) VALUES (1, 1, 9, 'N'), (1, 1, 1, 'S')");
    exec("UPDATE SAIDA_PROD SET SAIDPRODVALDESC=1, VALDESAD=2 WHERE PEDIDO=100");
    dm->ModeloImpressao = QStringLiteral("1");
    capturar({"ppShapeEntrega", "ppLabelPlaca", "ppDBTextPlaca"});
    dm->ImpressaoLogo();
    ASSERT_EQ(impressos.size(), 1u) << S(ui.lastMessage());
    const Impresso &i = impressos.back();
    EXPECT_EQ(S(i.relatorio), "RVenda");
    EXPECT_EQ(S(dm->ModeloImpressao), "9");
    EXPECT_EQ(dm->ADOQProdVend.moeda("VLR_UNIT"), C("24.25"));   // (100 - 1 - 2) / 4
    // Programmed delivery: the tall title with its frame; no vehicle: no vehicle captions.
    EXPECT_NEAR(i.alturaTitulo, 1.2292 * kPol, 0.01);
    EXPECT_TRUE(i.visiveis.value("ppShapeEntrega"));
    EXPECT_TRUE(impresso("Entraga programada para 5 De Março de 2024"));
    EXPECT_FALSE(i.visiveis.value("ppLabelPlaca"));
    EXPECT_FALSE(impresso("PLACA"));

    // With discounts shown: RVendaDesc, whose own title band the handler sets.
    exec("UPDATE EMPRESA_MENU_IMPRESSAO SET VISDESCPSN='S' WHERE CODIMP=9");
    exec("UPDATE SAIDA SET DATPROG=NULL WHERE PEDIDO=100");
    exec("INSERT INTO MAQUINAS (MAQCOD, PLACA) VALUES (3, 'XYZ9K88')");
    exec("UPDATE SAIDA SET MAQCOD=3 WHERE PEDIDO=100");
    impressos.clear();
    dm->ImpressaoLogo();
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_EQ(S(impressos.back().relatorio), "RVendaDesc");
    EXPECT_NEAR(impressos.back().alturaTitulo, 0.9583 * kPol, 0.01);
    EXPECT_FALSE(impressos.back().visiveis.value("ppShapeEntrega"));
    EXPECT_TRUE(impressos.back().visiveis.value("ppLabelPlaca"));
    EXPECT_TRUE(impresso("XYZ9K88"));
}

TEST_F(Documentos, EveryLayoutPrintsTheSale)
{
    exec("INSERT INTO EMPRESA_MENU_IMPRESSAO (EMPCOD, CODMOD, CODIMP, VISDESCPSN) VALUES (1, 1, 8, 'N')");
    struct Caso {
        void (TDMPrint::*procedimento)();
        const char *relatorio;
        const char *texto;
    };
    const Caso casos[] = {
        {&TDMPrint::ImpressaoCentralizado, "RVendaCentro", "PNEU ARO 14"},
        {&TDMPrint::ImpressaoLogoAssinat, "RVenda1", "Assinatura"},
        {&TDMPrint::ImpressaoLogoEndEntrega, "RVendaEnder", "Rua Entrega Nro 22"},
        {&TDMPrint::ImpressaoLogoEntrega, "REnterga", "(15) 3222-0002"},
        {&TDMPrint::ImpressaoLogoServico, "RServico", "PNEU ARO 14"},
        {&TDMPrint::ImpressaoOSSemProduto, "ppRServicoSProd", "MARIA LIMA"},
        {&TDMPrint::ImpressaoCheckList, "ppRCheckList", "CHECK LIST"},
        {&TDMPrint::ImpressaoMFMV, "ppRVendasMFolha", "VLR TOTAL: 123,50"},
    };
    capturar();
    for (const Caso &c : casos) {
        impressos.clear();
        (dm.get()->*c.procedimento)();
        ASSERT_EQ(impressos.size(), 1u) << c.relatorio << " " << S(ui.lastMessage());
        EXPECT_EQ(S(impressos.back().relatorio), c.relatorio);
        EXPECT_TRUE(impresso(c.texto)) << c.relatorio << "\n" << S(impressos.back().textos.join(" | "));
        EXPECT_TRUE(impresso("30 - MARIA LIMA")) << c.relatorio;
    }
}

// What the sale does not have prints nothing: a customer code that is no registered customer
// leaves the customer and the CPF/CNPJ line empty (a name typed at the sale still prints), and a
// sale without products prints no empty item heading.
TEST_F(Documentos, WhatTheSaleDoesNotHavePrintsNothing)
{
    capturar();
    struct Caso {
        const char *nome;
        const char *sql;
        void (TDMPrint::*procedimento)();
        std::vector<const char *> ausentes, presentes;
    };
    const Caso casos[] = {
        {"cliente não cadastrado", "UPDATE SAIDA SET CLIECODIGO=9999, DESCCLIE='' WHERE PEDIDO=100", &TDMPrint::ImpressaoLogo,
         {"9999", "C.P.F.", "C.N.P.J"}, {"PNEU ARO 14"}},
        {"cliente não cadastrado com nome digitado", "UPDATE SAIDA SET CLIECODIGO=9999, DESCCLIE='Balcão' WHERE PEDIDO=100",
         &TDMPrint::ImpressaoLogo, {"9999", "C.P.F.", "C.N.P.J"}, {"Balcão"}},
        {"ticket de 76 mm", "UPDATE SAIDA SET CLIECODIGO=9999, DESCCLIE='' WHERE PEDIDO=100", &TDMPrint::Impressao40CFrx,
         {"9999", "C.P.F.", "C.N.P.J"}, {"PNEU ARO 14"}},
        // The last case: the products stay deleted.
        {"serviço sem produtos", "DELETE FROM SAIDA_PROD WHERE PEDIDO=100", &TDMPrint::ImpressaoLogoServico,
         {"Descrição", "Vlr. Unit."}, {"MARIA LIMA"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QString::fromUtf8(c.sql));
        impressos.clear();
        (dm.get()->*c.procedimento)();
        exec("UPDATE SAIDA SET CLIECODIGO=30, DESCCLIE='' WHERE PEDIDO=100");   // the sale's own customer again
        ASSERT_EQ(impressos.size(), 1u) << S(ui.lastMessage());
        const QString tudo = impressos.back().textos.join('\n');
        for (const char *t : c.ausentes)
            EXPECT_FALSE(tudo.contains(QString::fromUtf8(t))) << t << "\n" << S(tudo);
        for (const char *t : c.presentes)
            EXPECT_TRUE(tudo.contains(QString::fromUtf8(t))) << t << "\n" << S(tudo);
    }
}

TEST_F(Documentos, SalePrinterOverrideDoesNotStick)
{
    capturar();
    dm->ImpressoraVenda = QStringLiteral("Balcao");
    dm->ImpressaoLogo();
    dm->ImpressoraVenda = QStringLiteral("  ");
    dm->ImpressaoLogo();
    // Documents that keep their own printer ignore the override.
    dm->ImpressoraVenda = QStringLiteral("Balcao");
    dm->ImpressaoCentralizado();
    ASSERT_EQ(impressos.size(), 3u);
    EXPECT_EQ(S(impressos[0].impressora), "Balcao");
    EXPECT_EQ(S(impressos[1].impressora), "");
    EXPECT_EQ(S(impressos[2].impressora), "");
}

TEST_F(Documentos, ImprimirDireto2OpensTheOutputDialog)
{
    dm->ImprimirDireto = 2;
    dm->ImpressaoLogo();
    EXPECT_EQ(dialogos, QStringList{"saida"});
    EXPECT_TRUE(ui.messages.empty()) << S(ui.lastMessage());
    EXPECT_FALSE(dm->ADOCRelatorio.connected());
}

// ---------------------------------------------------------------------------------------------
// A direct print captured from the report module's CUPS test queue.

namespace {

const QString kFila = QStringLiteral("frota-test-relatorio");
const QString kPastaJobs = QStringLiteral("/tmp/frota-cups/frota-test-relatorio.out.d");

} // namespace

TEST_F(Documentos, ImprimirDireto1PrintsOnTheQueue)
{
    if (const QString motivo = frota::test::semFilasDeCaptura({kFila}); !motivo.isEmpty())
        GTEST_SKIP() << S(motivo);
    frota::print::setPrinters(nullptr);   // the real scheduler

    const QString marca = QStringLiteral("Obs %1-%2").arg(QCoreApplication::applicationPid()).arg(QDateTime::currentMSecsSinceEpoch());
    exec("UPDATE SAIDA SET SAIDOBS=? WHERE PEDIDO=100", {marca});
    const QDateTime inicio = QDateTime::currentDateTime();
    dm->ImprimirDireto = 1;
    dm->ImpressoraVenda = kFila;
    dm->ImpressaoLogo();
    EXPECT_TRUE(dialogos.isEmpty());
    EXPECT_TRUE(ui.messages.empty()) << S(ui.lastMessage());
    const QStringList textos = frota::test::jobsCapturados(
        kPastaJobs, [&marca](const QString &t) { return t.contains(marca); }, inicio, home.path(), 1);
    const QString texto = textos.value(0);
    ASSERT_FALSE(texto.isEmpty()) << "no job with " << S(marca) << " captured";
    EXPECT_TRUE(texto.contains("30 - MARIA LIMA")) << S(texto);
    EXPECT_TRUE(texto.contains("PNEU ARO 14")) << S(texto);
    EXPECT_TRUE(texto.contains("123,50")) << S(texto);
}
