// Loading an order: the computed columns worked out in fixed point, the order read in the
// caller's company, an order the header query does not find, and the settings of the INI file,
// the company and the user.

#include "orderprint/PedidoFixture.h"

#include <QFile>

#include "Padrao/ContextoLogin.h"
#include "core/Currency.h"

using frota::Currency;
using namespace pedido_teste;

namespace {

// Parses a dot-decimal literal into a Currency so that expected amounts compare exactly in fixed
// point. Every literal passed here is well formed, so the parse result is dereferenced without a
// check.
Currency C(const char *texto)
{
    return *Currency::parse(QString::fromLatin1(texto));
}

// Loads orders without printing. Each test inspects the form's loaded data, and every load must
// leave the 80-column document list empty.
class CargaPedido : public PedidoTest {
protected:
    // Loads the order in the mode and hands the loaded form to `conferir`.
    void carregar(const QString &modo, int pedido, const std::function<void(TFImpPedido &)> &conferir)
    {
        // The action replaces FormCreate, so only Carregar runs and no print handler is reached;
        // its result becomes r.ok.
        const Impressao r = imprimir(modo, pedido, 0, [&](TFImpPedido &f) {
            const bool ok = f.Carregar();
            EXPECT_TRUE(ok) << f.ErroImpressao().toStdString();
            // The checks run only after a successful load, so a failed load reports one failure
            // with the form's error text instead of a cascade of mismatches.
            if (ok)
                conferir(f);
            return ok;
        });
        EXPECT_TRUE(r.matriciais.empty());
    }
};

} // namespace

TEST_F(CargaPedido, ItemTotalsAndUnitPricesOfBothFormulas)
{
    // Each case gives the expected item total and unit price under both formulas: the 80-column
    // one adds VALJUR and the 40-column one does not.
    struct Caso {
        const char *nome;
        Item item;
        const char *total80, *unitario80, *total40, *unitario40;
    };
    // Item fields run item, product, quantity, VALUN, VALDESC, VALJUR, VALJURP. A discount above
    // the goods (5 - 6) keeps -1 as both total and unit rather than clamping it at zero.
    const Caso casos[] = {
        // 2 x 10,50 + VALJUR 0,50 + VALJURP 0,25 - 1,00: the 40-column total leaves VALJUR out.
        {"juros e desconto", {1, 100, "2", "10.5", "1", "0.5", "0.25"}, "20.75", "10.375", "20.25", "10.125"},
        // Quantity 0: the division gives the stored unit price instead of voiding the column.
        {"quantidade zero", {1, 100, "0", "7.5", "0", "1", "0"}, "1", "7.5", "0", "7.5"},
        {"fracionada", {1, 100, "0.5", "9.99", "0", "0", "0"}, "4.995", "9.99", "4.995", "9.99"},
        {"desconto maior que o valor", {1, 100, "1", "5", "6", "0", "0"}, "-1", "-1", "-1", "-1"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Both tables are emptied in each case so order 57 has exactly one item row.
        exec("DELETE FROM SAIDA");
        exec("DELETE FROM SAIDA_PROD");
        Pedido p;
        inserir(p);
        inserir(p, c.item);
        // The same rows load in both modes: M gives the 80-column figures and 40C the 40-column
        // ones.
        for (const bool de80 : {true, false}) {
            carregar(de80 ? "M" : "40C", p.pedido, [&](TFImpPedido &f) {
                ASSERT_EQ(f.Pedido.itens.size(), 1u);
                const ItemPedido &i = f.Pedido.itens.front();
                EXPECT_EQ(i.total, C(de80 ? c.total80 : c.total40));
                EXPECT_EQ(i.unitario, C(de80 ? c.unitario80 : c.unitario40));
            });
        }
    }
}

TEST_F(CargaPedido, DescriptionFallsBackOnTheProductNameAndCancelledItemsStayOut)
{
    Pedido p;
    inserir(p);
    // An empty description takes product 100's name, and the next row shows that a blank-only one
    // does too.
    inserir(p, Item{1, 100, "1", "10", "0", "0", "0", "N", ""});
    inserir(p, Item{2, 101, "1", "10", "0", "0", "0", "N", "   "});
    inserir(p, Item{3, 103, "1", "10", "0", "0", "0", "N", "Tinta azul sob medida"});
    // Item 4 is marked cancelled in its last field, so three items load, not four.
    inserir(p, Item{4, 104, "1", "10", "0", "0", "0", "N", "", "UN", QVariant(), "S"});
    // A returned item with no description also takes its product's name.
    inserir(p, Devolvido{101, "1", "10", "0", "0", "UN", ""});
    carregar("M", p.pedido, [](TFImpPedido &f) {
        ASSERT_EQ(f.Pedido.itens.size(), 3u);
        EXPECT_EQ(f.Pedido.itens[0].descricao, QStringLiteral("Pneu 175/70 R14"));
        EXPECT_EQ(f.Pedido.itens[1].descricao, QString::fromUtf8("Óleo de motor 5W30 1 L"));
        EXPECT_EQ(f.Pedido.itens[2].descricao, QStringLiteral("Tinta azul sob medida"));
        ASSERT_EQ(f.Pedido.devolvidos.size(), 1u);
        EXPECT_EQ(f.Pedido.devolvidos[0].descricao, QString::fromUtf8("Óleo de motor 5W30 1 L"));
    });
}

TEST_F(CargaPedido, ReturnedItemUnitValuesAndHeaderTotalCountNullAsZero)
{
    Pedido p;
    p.saidvalprod = "100";
    p.valjuro = "5";
    p.valdescadi = "10";
    p.valhaver = "20";
    inserir(p);
    // inserir writes '0' into every amount, so the NULLs are set afterwards. The expected 75 is
    // 100 + 5 - 10 - 20, which holds only if the NULL freight and service count as zero.
    exec("UPDATE SAIDA SET VALFRETCOB = NULL, TOTSERV = NULL");
    // 3 x 10 + ACRESCI 1,50 - 3,00 = 28,50; the 80-column unit is 28,50 / 3, the 40-column one
    // (3 x 10 - 3) / 3.
    inserir(p, Devolvido{100, "3", "10", "3", "1.5"});
    // Quantity 0: the total is the 2 surcharge alone, and both unit values fall back on the stored
    // 4 instead of dividing by zero.
    inserir(p, Devolvido{101, "0", "4", "0", "2"});
    carregar("M", p.pedido, [](TFImpPedido &f) {
        EXPECT_EQ(f.Pedido.cabecalho.total(), C("75"));
        ASSERT_EQ(f.Pedido.devolvidos.size(), 2u);
        const ItemDevolvido &d = f.Pedido.devolvidos[1];   // ordered by product name: "Pneu" after "Óleo"
        EXPECT_EQ(d.total, C("28.5"));
        // 28,50 / 3 = 9,50; the net unit is 27 / 3 = 9.
        EXPECT_EQ(d.unitarioTotal, C("9.5"));
        EXPECT_EQ(d.unitarioLiquido, C("9"));
        const ItemDevolvido &zero = f.Pedido.devolvidos[0];
        EXPECT_EQ(zero.total, C("2"));
        EXPECT_EQ(zero.unitarioTotal, C("4"));
        EXPECT_EQ(zero.unitarioLiquido, C("4"));
    });
}

TEST_F(CargaPedido, TheOrderIsReadInTheCallersCompany)
{
    Pedido um;
    um.cliente = 20;
    inserir(um);
    Pedido dois;
    dois.empresa = 2;
    dois.cliente = 21;
    dois.tipo = 2;
    // Company 2's order has the same number 57 but another customer, type and rows, so each figure
    // below shows which company was read.
    inserir(dois);
    inserir(dois, Item{1, 103, "2", "50"});
    inserir(dois, Parcela{1, "100", "2026-04-14", 2});
    parametro(202, "S", 2);

    // The request travels in globals that Carregar reads; EmpresaImpressao picks company 2 over
    // the login company 1.
    ModoImpressao = QStringLiteral("M");
    PedidoImpressao = 57;
    EmpresaImpressao = 2;
    TFImpPedido f;
    ASSERT_TRUE(f.Carregar()) << f.ErroImpressao().toStdString();
    EXPECT_EQ(f.Empresa, 2);
    EXPECT_EQ(f.Pedido.cabecalho.CLIECODIGO, 21);
    EXPECT_EQ(f.Pedido.itens.size(), 1u);
    EXPECT_EQ(f.Pedido.parcelas.size(), 1u);
    EXPECT_EQ(f.NomeFantasia, QStringLiteral("Filial Centro"));
    EXPECT_EQ(f.EnderecoEmpresa, QStringLiteral("Av. Brasil, 900"));
    EXPECT_EQ(f.FoneEmpresa, QStringLiteral("(19) 4004-1000"));
    EXPECT_EQ(MensagemPromocional, QStringLiteral("Filial: volte sempre"));
    EXPECT_TRUE(LayoutCor);   // company 2's parameter 202, on a quote
    // The globals outlive the form. Here 0 stands for no company of its own, and leaving 2 would
    // steer the next load.
    EmpresaImpressao = 0;

    // Without a company of its own the request reads the login company's order.
    TFImpPedido g;
    ASSERT_TRUE(g.Carregar());
    EXPECT_EQ(g.Empresa, 1);
    EXPECT_EQ(g.Pedido.cabecalho.CLIECODIGO, 20);
    EXPECT_EQ(g.NomeFantasia, QString::fromUtf8("Auto Peças São João"));
    // LayoutCor is recomputed on each load: company 1's order is a sale, so the true left by the
    // previous load becomes false.
    EXPECT_FALSE(LayoutCor);
}

TEST_F(CargaPedido, AnOrderTheHeaderDoesNotFindPrintsNothing)
{
    struct Caso {
        const char *nome;
        std::function<void(Pedido &)> ajuste;
    };
    // Each case breaks one thing the header query needs: an order number other than the requested
    // 57, a sale status other than S, or a seller, customer or exit type with no row.
    const Caso casos[] = {
        {"número que não existe", [](Pedido &p) { p.pedido = 58; }},
        {"venda não confirmada", [](Pedido &p) { p.vendstat = "N"; }},
        {"vendedor sem cadastro", [](Pedido &p) { p.vendedor = 9; }},
        {"cliente sem cadastro", [](Pedido &p) { p.cliente = 99; }},
        {"tipo de saída sem cadastro", [](Pedido &p) { p.tipo = 9; }},
    };
    for (const Caso &c : casos) {
        for (const char *modo : {"M", "40C"}) {
            SCOPED_TRACE(std::string(c.nome) + " " + modo);
            exec("DELETE FROM SAIDA");
            Pedido p;
            c.ajuste(p);
            inserir(p);
            // The item row goes under the default order 57 of company 1 in every case, so items
            // exist even when the header is not found.
            inserir(Pedido{}, Item{});
            const Impressao r = imprimir(modo, 57);
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.erro, QString::fromUtf8("Pedido não encontrado"));
            EXPECT_TRUE(r.matriciais.empty());
            EXPECT_TRUE(canvas.documents.empty());
            EXPECT_TRUE(impressoras.jobs.empty());
            // Items are cleared after each print so each iteration starts with no item rows.
            exec("DELETE FROM SAIDA_PROD");
        }
    }
}

TEST_F(CargaPedido, SettingsOfTheIniFileTheCompanyAndTheUser)
{
    struct Caso {
        const char *nome;
        const char *ini;            // nullptr: no INI file
        QVariant nomeImp;           // USUARIO.NOMEIMP (invalid: no user row)
        int quantVia;
        bool hora, doc, ender, cid, locent, fichaCob;
        const char *impressora40C;
        int copias;
    };
    // Without an INI, every print flag defaults on and the collection slips off. Keys set to 0
    // turn the flags off and FICHACOB=1 turns the slips on. HORA=abc, DOC=2 and FICHACOB=sim all
    // end at the defaults.
    const Caso casos[] = {
        {"sem INI", nullptr, "", 0, true, true, true, true, true, false, "", 0},
        {"chaves desligadas", "[Impressao]\r\nHORA=0\r\nDOC=0\r\nENDER=0\r\nCID=0\r\nLOCENT=0\r\n[Config]\r\nFICHACOB=1\r\n",
         "", 2, false, false, false, false, false, true, "", 2},
        {"valor que não é número", "[Impressao]\r\nHORA=abc\r\nDOC=2\r\n[Config]\r\nFICHACOB=sim\r\n", "", 0, true,
         true, true, true, true, false, "", 0},
        {"impressora do INI, usuário em branco", "[Impressao]\r\nIMPRESORA40C=Termica Balcao\r\n", "   ", 0, true,
         true, true, true, true, false, "Termica Balcao", 0},
        {"impressora do usuário", "[Impressao]\r\nIMPRESORA40C=Termica Balcao\r\n", " MATRICIAL ", 3, true, true,
         true, true, true, false, "MATRICIAL", 3},
        {"usuário sem cadastro", "[Impressao]\r\nIMPRESORA40C=Termica\r\n", QVariant(), 0, true, true, true, true,
         true, false, "Termica", 0},
    };
    Pedido p;
    inserir(p);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The INI is removed in each case so a case without one reads no leftover file.
        QFile::remove(w.db.home().file(QStringLiteral("frota.ini")));
        if (c.ini)
            ini(c.ini);
        exec("DELETE FROM USUARIO");
        // A user's NOMEIMP, trimmed, overrides the INI's IMPRESORA40C. A blank one or a missing
        // user row leaves the INI's printer, and the copies come from QUANTVIA or are 0.
        if (c.nomeImp.isValid())
            exec("INSERT INTO USUARIO (USUCOD, USUARIO, NOMEIMP, QUANTVIA) VALUES (1, 'ADMIN', ?, ?)",
                 {c.nomeImp, c.quantVia});
        // A stale value proves that each load writes Impressora40C, even when the result is empty.
        Impressora40C = QStringLiteral("de uma carga anterior");
        carregar("M", p.pedido, [&](TFImpPedido &f) {
            EXPECT_EQ(f.ImprimeHora, c.hora);
            EXPECT_EQ(f.ImprimeDocumento, c.doc);
            EXPECT_EQ(f.ImprimeEndereco, c.ender);
            EXPECT_EQ(f.ImprimeCidade, c.cid);
            EXPECT_EQ(f.ImprimeLocalEntrega, c.locent);
            EXPECT_EQ(f.ImprimeFichaCobranca, c.fichaCob);
            EXPECT_EQ(Impressora40C, QString::fromUtf8(c.impressora40C));
            EXPECT_EQ(f.CopiasUsuario, c.copias);
        });
    }
}

TEST_F(CargaPedido, CompanyParametersAndTheColourLayout)
{
    // Company 2 has no PARAMPROG row: no message, no walk-in customer.
    exec("DELETE FROM PARAMPROG WHERE EMPCODIGO = 2");
    Pedido venda;
    venda.empresa = 2;
    inserir(venda);
    Pedido orcamento;
    orcamento.empresa = 2;
    orcamento.pedido = 58;
    orcamento.tipo = 2;
    inserir(orcamento);

    // Only the quote (order 58) with company 2's parameter 202 set to S takes the colour layout; N
    // or no row leaves it off.
    struct Caso {
        int pedido;
        const char *parametro202;   // nullptr: no row
        bool layoutCor;
    };
    const Caso casos[] = {
        {57, "S", false},   // a sale never takes the colour layout
        {58, "S", true},
        {58, "N", false},
        {58, nullptr, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::to_string(c.pedido) + " " + (c.parametro202 ? c.parametro202 : "sem linha"));
        exec("DELETE FROM PARAM_SISTEM");
        if (c.parametro202)
            parametro(202, c.parametro202, 2);
        ModoImpressao = QStringLiteral("M");
        PedidoImpressao = c.pedido;
        EmpresaImpressao = 2;
        // Stale globals prove that a company with no PARAMPROG row clears the message and the
        // walk-in customer instead of keeping the previous values.
        MensagemPromocional = QStringLiteral("anterior");
        ClientePadrao = 77;
        TFImpPedido f;
        ASSERT_TRUE(f.Carregar()) << f.ErroImpressao().toStdString();
        EXPECT_EQ(LayoutCor, c.layoutCor);
        EXPECT_EQ(MensagemPromocional, QString());
        EXPECT_EQ(ClientePadrao, 0);
    }
    EmpresaImpressao = 0;
}

TEST_F(CargaPedido, ADatabaseFailureIsReportedAndPrintsNothing)
{
    Pedido p;
    p.qvias = 2;
    inserir(p);
    // Dropping PARCELSAIDA lets the header read succeed and the installment read fail. With two
    // copies asked, nothing may print, and the message must name the table.
    exec("DROP TABLE PARCELSAIDA");
    const Impressao r = imprimir("M", p.pedido);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.erro.startsWith(QStringLiteral("Falha ao ler o pedido no banco de dados"))) << r.erro.toStdString();
    EXPECT_TRUE(r.erro.contains(QStringLiteral("PARCELSAIDA"))) << r.erro.toStdString();
    EXPECT_TRUE(r.matriciais.empty());
    EXPECT_TRUE(impressoras.jobs.empty());
}
