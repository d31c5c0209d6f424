// The 76 mm tickets on a small sale database: what each procedure fills and prints, read from
// the report the print sequence receives (the output diversion, as frota-imprimir's PDF switch
// uses it); the delivery and table-order data; the restaurant order's default installment; the
// copies; Impresso; and a sale ticket printed on the CUPS capture queue, read back by pdftotext.

#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QRegularExpression>
#include <QSet>

#include "FilaCaptura.h"
#include "VendasFixture.h"
#include "platform/db/Query.h"
#include "platform/print/CupsPrinterSystem.h"
#include "platform/report/Report.h"
#include "platform/ui/UiServices.h"
#include "reports/tickets/RegrasTickets.h"
#include "support/QtApp.h"

using frota::db::Query;
using frota::report::Report;
using frota::test::C;
using frota::test::DadosVenda;
using frota::test::S;

namespace {

// One diverted print as the diversion saw it. The two hashes hold only the memos the report really
// has, so value() on a memo it lacks gives an empty string or false, and the tests compare against
// that.
struct Impresso {
    QString relatorio;
    QString impressora;
    int copias = 1;
    QStringList textos;                 // every text laid out, in order
    QHash<QString, QString> conteudos;  // text of every named component
    QHash<QString, bool> visiveis;
    double rodape = 0;                  // height of PageFooter1
};

// The fixture behind every ticket test. It builds a small sale database on top of DadosVenda,
// diverts every print into impressos, and offers helpers that read that record back and query the
// same database the procedures write to.
class Tickets : public DadosVenda {
protected:
    // The base fixture must run first, because it opens the database and creates dm, which exec()
    // and every later assignment use. qtApp() must come before any report is built.
    void SetUp() override
    {
        DadosVenda::SetUp();
        frota::test::qtApp();
        // Order 100 gets two items, 4 × 25,00 of product 1 and 1 × 6,00 of product 3. Products 2
        // to 4 are used again by the delivery and table orders.
        exec("INSERT INTO PRODUTO (PRODUTO, PRODNOME, PRODCODBARRA) VALUES (1, 'PNEU ARO 14', '789001'), (2, 'X-BURGUER', '2'),"
             " (3, 'REFRIGERANTE', '3'), (4, 'AGUA', '4')");
        exec("INSERT INTO SAIDA_PROD (EMPCODIGO, PEDIDO, ITEM, PRODUTO, SAIDPRODQUANT, SAIDPRODVALUN) VALUES"
             " (1, 100, 1, 1, 4, 25), (1, 100, 2, 3, 1, 6)");
        // Form 2 carries TITINT 'T', the form that asks for a signature in the signature tests.
        // Form 0 is the one an order without a payment condition falls back to.
        exec("INSERT INTO FORMA_PAGTO (FORMPAG, FORMPAGTIPO, TITINT) VALUES (1, 'DINHEIRO', ''), (2, 'CREDIARIO', 'T'),"
             " (0, 'A COMBINAR', '')");
        exec("INSERT INTO VENDA_RODAPE (EMPCOD, SEGIMP, MENSSG) VALUES (1, 1, 'Garantia da loja um')");
        // Each test starts on the preview path with no copy override. The copy test shows that
        // this mode prints exactly once whatever QtdVias holds.
        dm->ImprimirDireto = 0;
        dm->QtdVias = 0;
        capturar();
    }

    // Diverts every print; `resposta` is the diversion's answer.
    void capturar(bool resposta = true)
    {
        // Clearing here means that switching the diversion's answer with capturar(false) or
        // capturar(true) also starts a fresh record.
        impressos.clear();
        // The procedure calls this in place of the printer. The bool it returns is taken as the
        // print's outcome: ImpressoReportsAFailedPrint shows that false leaves Impresso at 0.
        dm->DesvioSaida = [this, resposta](Report &r) {
            Impresso i;
            i.relatorio = r.name();
            i.impressora = r.printerName();
            i.copias = r.copies();
            // layout() lays out every page. Only text items are kept, in page and item order, so
            // textos follows the order in which the ticket reads.
            const frota::report::Document doc = r.layout();
            for (const frota::report::Page &p : doc.pages)
                for (const frota::report::LaidItem &item : p.items)
                    if (item.kind == frota::report::ItemKind::Text)
                        i.textos << item.text;
            // These are the memos the tests read. A name the report does not have is skipped by
            // the null check rather than stored empty.
            for (const char *nome : {"Memo2", "Memo5", "Memo6", "Memo7", "Memo10", "Memo12", "Memo13", "Memo15", "Memo16",
                                     "Memo20", "Memo21", "Memo22", "Memo23", "Memo24", "Memo25"})
                if (const frota::report::Component *c = r.component(QString::fromLatin1(nome))) {
                    i.conteudos.insert(QString::fromLatin1(nome), c->text);
                    i.visiveis.insert(QString::fromLatin1(nome), c->visible);
                }
            // The footer band's height is recorded so the test can check how the footer size
            // reaches the layout.
            if (const frota::report::Band *b = r.band(QStringLiteral("PageFooter1")))
                i.rodape = b->height;
            impressos.push_back(i);
            return resposta;
        };
    }

    // This uses back() on the record. Each caller first checks that at least one print was
    // captured.
    const Impresso &ultimo() const { return impressos.back(); }
    // This joins the texts of the last print only, one per line. It gives an empty string when
    // nothing was printed, so contains() checks fail rather than crash.
    QString tudo() const { return impressos.empty() ? QString() : impressos.back().textos.join('\n'); }
    // This counts the installments written for an order of company 1. It reads through the same
    // ADOCExecut connection the procedures use.
    int parcelas(int pedido)
    {
        Query q(dm->ADOCExecut);
        q.add(QStringLiteral("SELECT COUNT(*) AS N FROM PARCELSAIDA WHERE EMPCODIGO=1 AND PEDIDO=:P"));
        q.bind(QStringLiteral("P"), pedido);
        q.open();
        const int n = q.field(QStringLiteral("N")).asInteger();
        // The shared query object is set disconnected once the count is read, as every direct
        // query in this file does before handing ADOCExecut back.
        dm->ADOCExecut.setDisconnected();
        return n;
    }

    // A marketplace delivery order 200 and a table order 201 of the walk-in customer.
    void pedidosDelivery()
    {
        // The JSON of order 200 gives a pending amount of 45,50 paid in cash with change for
        // 50,00. The delivery header therefore reads ENVIAR R$ 4,50, which is 50 − 45,50. Customer
        // 30 is given 4 earlier purchases for the COMPRASLOJA text.
        exec("INSERT INTO TIPO_SERV (TIPSER, DESCRICAO) VALUES ('I', 'Marketplace'), ('M', 'Mesa')");
        exec("INSERT INTO TIPO_SAIDA (TIPSAID, TIPSAIDNOME) VALUES (5, 'Delivery'), (6, 'Mesa')");
        exec("UPDATE CLIENTE SET QUANTCOMPR=4 WHERE CLIECODIGO=30");
        const QString json = QStringLiteral(
            R"({"orderType":"DELIVERY","total":45.5,"customer":{"documentNumber":"123.456.789-09"},"retirar":false,)"
            R"("agendamento":true,"hora_agendada":"20:15","payments":{"pending":45.5,"methods":[)"
            R"({"type":"OFFLINE","method":"CASH","cash":{"changeFor":50}},{"type":"ONLINE","card":{"brand":"VISA"}}]}})");
        // The JSON is bound as a parameter rather than spliced into the statement, so its quotes
        // and braces reach the column unchanged.
        exec("INSERT INTO SAIDA (EMPCODIGO, PEDIDO, SAIDATA, PEDDATA, CLIECODIGO, SAIDTIP, SAIDVALPROD, VALFRETCOB, VENDSTAT,"
             " ARQ_JSON, DAT_PREV_ENTREG, DIPLAYID, CODTIPSERV, CONDPAG, LOCALIZER, SAIDOBS)"
             " VALUES (1, 200, '2025-03-09', '2025-03-09 19:40:00', 30, 5, 40.5, 5, 'S', ?, '2025-03-09 20:15:00', '4521', 'I', 1,"
             " 'LOC-77', 'Sem cebola')",
             {json});
        // The address row of order 200 is joined as "Rua das Flores, 45" in the header's ENDERECO.
        exec("INSERT INTO SAIDA_CLIENTE (EMPCODIGO, PEDIDO, ENDERECO, NUMERO, BAIRRO, CIDADE, ESTADO, CEP) VALUES"
             " (1, 200, 'Rua das Flores', '45', 'Jardim', 'Campinas', 'SP', '13000-000')");
        // Delivery complements use the name/quantity/unitPrice keys. Item 2 carries an empty
        // array, so it has no complement rows.
        exec("INSERT INTO SAIDA_PROD (EMPCODIGO, PEDIDO, ITEM, PRODUTO, SAIDPRODQUANT, SAIDPRODVALUN, COMPLEMENTOS) VALUES"
             " (1, 200, 1, 2, 1, 30, ?), (1, 200, 2, 3, 2, 5.25, '[]')",
             {QStringLiteral(R"([{"name":"Bacon extra","unit":"UN","quantity":2,"unitPrice":3,"price":6}])")});
        // Order 201 is a table order with an empty DESCCLIE and table 7. CODTIPSERV 'M' is what
        // makes the header read MESA 7 instead of the sale type's name.
        exec("INSERT INTO SAIDA (EMPCODIGO, PEDIDO, SAIDATA, CLIECODIGO, SAIDTIP, SAIDVALPROD, VENDSTAT, CODMESA, CODTIPSERV,"
             " DESCCLIE) VALUES (1, 201, '2025-03-09', 10, 6, 12, 'S', 7, 'M', '')");
        // The table order's complements use the nome/qtd/valor keys. The second one has qtd 0, and
        // DeliveryHeaderTexts expects it to produce no row.
        exec("INSERT INTO SAIDA_PROD (EMPCODIGO, PEDIDO, ITEM, PRODUTO, SAIDPRODQUANT, SAIDPRODVALUN, COMPLEMENTOS) VALUES"
             " (1, 201, 1, 4, 3, 4, ?)",
             {QStringLiteral(R"([{"nome":"Gelo","qtd":1,"valor":0},{"nome":"Limão","qtd":0,"valor":1}])")});
    }

    // The sale's own cancel flag and the sale's company on a cash receipt's link come with the
    // cash-desk steps; a database without them gets them here.
    void temColuna(const char *tabela, const char *coluna, const char *definicao)
    {
        Query q(dm->ADOCExecut);
        q.add(QStringLiteral("SELECT COUNT(*) AS N FROM pragma_table_info('%1') WHERE name='%2'")
                  .arg(QString::fromLatin1(tabela), QString::fromLatin1(coluna)));
        q.open();
        const bool tem = q.field(QStringLiteral("N")).asInteger() > 0;
        dm->ADOCExecut.setDisconnected();
        // The definition is appended verbatim. A NOT NULL column needs its DEFAULT, or SQLite
        // refuses to add it to a table that already has rows.
        if (!tem)
            exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(QString::fromLatin1(tabela), QString::fromLatin1(coluna),
                                                                      QString::fromLatin1(definicao)));
    }

    // This stands in for the dialogs. It records each message shown and, through onDialog, decides
    // how a dialog ends.
    frota::ui::FakeUiServices ui;
    // This is filled by the diversion, one entry per copy actually handed to the printer.
    std::vector<Impresso> impressos;
};

} // namespace

// The first print checks the customer block, heading, footer and stamp. The second adds an
// installment to collect and a menu footer size. The third drops the installment and relies on the
// sale type's rule alone.
TEST_F(Tickets, SaleTicketCustomerBlockHeadingFooterAndStamp)
{
    exec("UPDATE SAIDA SET RETIRADPOR='JOSÉ' WHERE PEDIDO=100");
    dm->DataFinal = QStringLiteral("2024-12-31");
    // DataFinal is set beforehand so the test can show that the procedure gives it back unchanged
    // after printing.
    dm->Impressao40CFrx();
    ASSERT_EQ(impressos.size(), 1u) << S(ui.lastMessage());
    const Impresso &i = ultimo();
    EXPECT_EQ(S(i.relatorio), "RVendas");
    EXPECT_EQ(i.conteudos.value("Memo2"), dm->TextoMemo);
    // The customer block is built with CR (code 13) between lines, beginning with one. The
    // collector line comes first, and an empty entry leaves two CRs in a row before the seller
    // line.
    const QString cr(QChar(13));
    EXPECT_EQ(dm->TextoMemo, cr + "RETIRADO POR: JOSÉ" + cr + "Rua do Cadastro, 30" + cr + "Centro" + cr
                                 + "Sorocaba   - SP - CEP 18000-000" + cr + "(15) 99999-0001 / (15) 3222-0002" + cr + "Casa" + cr
                                 + "Praça" + cr + cr + "VENDEDOR: 7" + cr + "8" + cr);
    EXPECT_EQ(S(dm->TextoCidade), "Sorocaba   - SP - CEP 18000-000");
    EXPECT_EQ(S(i.conteudos.value("Memo12")), "VENCIMENTOS");
    EXPECT_TRUE(i.visiveis.value("Memo5"));
    EXPECT_EQ(S(i.conteudos.value("Memo20")), "Garantia da loja um");
    // The footer height is 200 plus TamanhoRodape in 96-dpi units, turned into millimetres. With
    // size 10 this is 210 × 25,4 / 96 ≈ 55,56 mm.
    EXPECT_NEAR(i.rodape, 210 * 25.4 / 96, 1e-6);
    EXPECT_EQ(dm->TamanhoRodape, 10);
    EXPECT_EQ(S(i.conteudos.value("Memo23")), "");
    // Without a signature line, Memo24 holds the print stamp: time, then date, as hh:mm:ss
    // dd/MM/yyyy.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d \\d\\d/\\d\\d/\\d{4}$")).match(i.conteudos.value("Memo24")).hasMatch())
        << S(i.conteudos.value("Memo24"));
    EXPECT_EQ(S(dm->DataFinal), "2024-12-31");
    EXPECT_TRUE(tudo().contains(QStringLiteral("PNEU ARO 14"))) << S(tudo());
    // The sale ticket leaves ImpressaoTermica at 1. The exchange coupon and the receipt tests show
    // other procedures leaving their own values.
    EXPECT_EQ(dm->ImpressaoTermica, 1);

    // An installment to be collected asks for a signature; the menu's footer size 50.
    exec("INSERT INTO PARCELSAIDA (EMPCODIGO, PEDIDO, PARCEL, PARCVAL, FROMPAG) VALUES (1, 100, 1, 123.5, 2)");
    exec("INSERT INTO EMPRESA_MENU_IMPRESSAO (EMPCOD, CODMOD, CODIMP, RODAPETAMANHO) VALUES (1, 1, 4, 50)");
    exec("UPDATE SAIDA SET VENDAV='S' WHERE PEDIDO=100");
    // With the menu's footer size 50 the height becomes 250 × 25,4 / 96 ≈ 66,15 mm. The
    // installment to be collected turns the stamp memo into the signature caption, with a line of
    // 30 underscores above it.
    dm->Impressao40CFrx();
    EXPECT_NEAR(ultimo().rodape, 250 * 25.4 / 96, 1e-6);
    EXPECT_EQ(ultimo().conteudos.value("Memo23"), QString(30, QLatin1Char('_')));
    EXPECT_TRUE(ultimo().conteudos.value("Memo24").startsWith(QStringLiteral("assinatura") + QChar(13)));
    EXPECT_EQ(S(ultimo().conteudos.value("Memo12")), "RECEBIMENTO");
    EXPECT_EQ(S(dm->DataFinal), "2024-12-31");

    // The sale type's own signature rule, without the installment.
    exec("DELETE FROM PARCELSAIDA");
    // TRANSFOFIC 'S' on the sale type asks for a signature even with no installment rows. The
    // restaurant order test shows the opposite for that ticket.
    exec("UPDATE TIPO_SAIDA SET TRANSFOFIC='S'");
    dm->Impressao40CFrx();
    EXPECT_EQ(ultimo().conteudos.value("Memo23"), QString(30, QLatin1Char('_')));
}

TEST_F(Tickets, SaleTicketWithoutCollectorHasNoCollectorLine)
{
    // A blank collector is stored as blanks; the header's placeholder for it is no collector.
    exec("UPDATE SAIDA SET RETIRADPOR='   ' WHERE PEDIDO=100");
    // A collector of three blanks counts as none, so neither the RETIRADO POR line nor a signature
    // label may appear.
    dm->Impressao40CFrx();
    ASSERT_EQ(impressos.size(), 1u) << S(ui.lastMessage());
    EXPECT_FALSE(ultimo().conteudos.value("Memo2").contains(QStringLiteral("RETIRADO POR"))) << S(ultimo().conteudos.value("Memo2"));
    EXPECT_FALSE(tudo().contains(QStringLiteral("Assinatura"), Qt::CaseSensitive)) << S(tudo());
}

TEST_F(Tickets, SaleTicketForAQuoteTypedInMixedCase)
{
    exec("UPDATE TIPO_SAIDA SET TIPSAIDNOME='Orçamento'");
    // A quote is recognised from the sale type's name even when it is written 'Orçamento' in mixed
    // case. Memos 5, 6 and 25 are hidden and the VENCIMENTOS/RECEBIMENTO heading is left empty.
    dm->Impressao40CFrx();
    ASSERT_EQ(impressos.size(), 1u) << S(ui.lastMessage());
    for (const char *m : {"Memo5", "Memo6", "Memo25"})
        EXPECT_FALSE(ultimo().visiveis.value(QString::fromLatin1(m))) << m;
    EXPECT_EQ(S(ultimo().conteudos.value("Memo12")), "");
}

TEST_F(Tickets, SaleTicketCashDiscountFlag)
{
    // With parameter 299 set to 'S', the flag InformaDescontoAVista reads 'S' only when neither
    // discount is present and the sale is a quote. Any discount, or ORCASN 'N', gives 'N'.
    parametro(299, "S");
    struct Caso {
        const char *descAdicional, *descItens, *orcamento, *esperado;
    };
    const Caso casos[] = {{"5", "0", "S", "N"}, {"0", "0", "S", "S"}, {"0", "1", "S", "N"}, {"0", "0", "N", "N"}};
    for (const Caso &c : casos) {
        exec("UPDATE SAIDA SET VALDESCADI=?, SAIDVALDESC=?, ORCASN=? WHERE PEDIDO=100",
             {QString::fromLatin1(c.descAdicional), QString::fromLatin1(c.descItens), QString::fromLatin1(c.orcamento)});
        // The flag is cleared before each print, so each case's value can only come from that
        // print.
        dm->InformaDescontoAVista.clear();
        dm->Impressao40CFrx();
        EXPECT_EQ(S(dm->InformaDescontoAVista), c.esperado) << c.descAdicional << c.descItens << c.orcamento;
    }
}

TEST_F(Tickets, SaleTicketCopiesOnADirectPrint)
{
    // QVIAS is set to 0 so that only QtdVias decides the copy count in the table below.
    exec("UPDATE SAIDA SET QVIAS=0 WHERE PEDIDO=100");
    struct Caso {
        int direto, qtdVias, vias, depois;
    };
    // Direct: QtdVias prints of one layout, QtdVias 0 afterwards; 0 prints once. Preview: once.
    const Caso casos[] = {{1, 3, 3, 0}, {2, 2, 2, 0}, {1, 0, 1, 0}, {1, -2, 1, 0}, {0, 3, 1, 3}};
    for (const Caso &c : casos) {
        impressos.clear();
        // Cases 1 and 2 are both direct modes. In these a positive QtdVias gives that many
        // separate diverted prints, and the count is reset to 0 afterwards. Zero or negative
        // counts print once.
        dm->ImprimirDireto = quint8(c.direto);
        dm->QtdVias = c.qtdVias;
        dm->Impressao40CFrx();
        EXPECT_EQ(int(impressos.size()), c.vias) << c.direto << "/" << c.qtdVias;
        EXPECT_EQ(dm->QtdVias, c.depois) << c.direto << "/" << c.qtdVias;
    }
    // QtdVias 0 lets the sale's own copy count apply.
    exec("UPDATE SAIDA SET QVIAS=2 WHERE PEDIDO=100");
    impressos.clear();
    dm->ImprimirDireto = 1;
    dm->QtdVias = 0;
    // With QtdVias at 0 and QVIAS 2 on the sale, the direct print goes out twice.
    dm->Impressao40CFrx();
    EXPECT_EQ(impressos.size(), 2u);
}

TEST_F(Tickets, RestaurantOrderWritesItsDefaultInstallmentOnce)
{
    // Condition 1 gives the default installment payment form 1, which is DINHEIRO.
    exec("UPDATE SAIDA SET CONDPAG=1 WHERE PEDIDO=100");
    ASSERT_EQ(parcelas(100), 0);
    dm->QtdVias = 2;
    // QtdVias 2 reaches this ticket as the report's own copy count, in one diverted print, rather
    // than as repeated prints the way the sale ticket does.
    dm->Impressao40CFrxComandaRestaurante();
    ASSERT_EQ(impressos.size(), 1u) << S(ui.lastMessage());
    EXPECT_EQ(S(ultimo().relatorio), "frxRCondaRestaurante");
    EXPECT_EQ(ultimo().copias, 2);
    ASSERT_EQ(parcelas(100), 1);
    {
        Query q(dm->ADOCExecut);
        q.add(QStringLiteral("SELECT PARCEL,PARCVAL,FROMPAG FROM PARCELSAIDA WHERE PEDIDO=100"));
        q.open();
        EXPECT_EQ(q.field(QStringLiteral("PARCEL")).asInteger(), 1);
        EXPECT_EQ(q.asCurrency(QStringLiteral("PARCVAL")), C("123.5"));   // 100 + 10 + 20 + 1,5 - 5 - 3
        EXPECT_EQ(q.field(QStringLiteral("FROMPAG")).asInteger(), 1);
        dm->ADOCExecut.setDisconnected();
    }
    // The new installment is printed, and the block goes to the footer memo.
    EXPECT_TRUE(tudo().contains(QStringLiteral("DINHEIRO"))) << S(tudo());
    // Each item shows its unit value beside the quantity and the line total (4 x 25,00).
    EXPECT_TRUE(ultimo().textos.contains(QStringLiteral("25,00"))) << S(tudo());
    EXPECT_TRUE(ultimo().textos.contains(QStringLiteral("100,00"))) << S(tudo());
    // Here the payment block goes to the footer memo Memo20 and does not begin with CR, unlike the
    // sale ticket's customer block in Memo2.
    EXPECT_EQ(ultimo().conteudos.value("Memo20"), dm->TextoMemo);
    EXPECT_FALSE(dm->TextoMemo.startsWith(QChar(13)));
    EXPECT_EQ(S(ultimo().conteudos.value("Memo23")), "");

    // A second print must not add another installment: the default one is written only while the
    // order has none.
    dm->Impressao40CFrxComandaRestaurante();
    EXPECT_EQ(parcelas(100), 1);

    // No condition: installment in condition 0; an unconfirmed sale gets none.
    exec("INSERT INTO SAIDA (EMPCODIGO, PEDIDO, SAIDATA, CLIECODIGO, SAIDTIP, SAIDVALPROD, VENDSTAT) VALUES"
         " (1, 101, '2025-01-01', 30, 1, 10, 'S'), (1, 102, '2025-01-01', 30, 1, 10, 'N')");
    // Order 101 has no CONDPAG and still gets one installment. Order 102, with VENDSTAT 'N', is
    // reported as not found and gets none.
    dm->CodPedido = QStringLiteral("101");
    dm->Impressao40CFrxComandaRestaurante();
    EXPECT_EQ(parcelas(101), 1);
    dm->CodPedido = QStringLiteral("102");
    ui.clear();
    dm->Impressao40CFrxComandaRestaurante();
    EXPECT_EQ(parcelas(102), 0);
    EXPECT_EQ(S(ui.lastMessage()), "Pedido não encontrado");
}

TEST_F(Tickets, RestaurantOrderAsksForASignatureOnlyForAnInstallmentToCollect)
{
    // Unlike the sale ticket, the sale type's own signature rule does not count here.
    exec("UPDATE TIPO_SAIDA SET TRANSFOFIC='S'");
    struct Caso {
        int forma;   // 1: cash; 2: an installment to be collected (TITINT 'T')
        const char *linha, *legenda;
    };
    // Form 1 leaves both memos empty. Form 2, the installment to be collected, gives 30
    // underscores and the caption "assinatura" alone, with no stamp after it.
    const Caso casos[] = {{1, "", ""}, {2, "______________________________", "assinatura"}};
    for (const Caso &c : casos) {
        // The installment is rewritten for each case, so the form is the only thing that changes
        // between them.
        exec("DELETE FROM PARCELSAIDA WHERE PEDIDO=100");
        exec("INSERT INTO PARCELSAIDA (EMPCODIGO, PEDIDO, PARCEL, PARCVAL, FROMPAG) VALUES (1, 100, 1, 123.5, ?)", {c.forma});
        impressos.clear();
        dm->Impressao40CFrxComandaRestaurante();
        ASSERT_EQ(impressos.size(), 1u) << S(ui.lastMessage());
        EXPECT_EQ(S(ultimo().conteudos.value("Memo23")), c.linha) << c.forma;
        EXPECT_EQ(S(ultimo().conteudos.value("Memo24")), c.legenda) << c.forma;
    }
}

TEST_F(Tickets, KitchenTicketsAndTheirItems)
{
    // The full kitchen ticket ignores ItemCozinha, printing both items of order 100, and clears it
    // afterwards.
    dm->ItemCozinha = QStringLiteral("2");
    dm->Impressao40CFrxCozinha();
    ASSERT_EQ(impressos.size(), 1u) << S(ui.lastMessage());
    EXPECT_EQ(S(ultimo().relatorio), "RCumpomCozinha");
    EXPECT_TRUE(dm->ItemCozinha.isEmpty());
    EXPECT_TRUE(tudo().contains(QStringLiteral("PNEU ARO 14")));
    EXPECT_TRUE(tudo().contains(QStringLiteral("REFRIGERANTE")));
    EXPECT_TRUE(tudo().contains(QStringLiteral("COMANDA DA COZINHA")));

    // ItemCozinha has to be set again because the previous print cleared it. Item 2 of order 100
    // is REFRIGERANTE, so the additional ticket prints that item alone.
    dm->ItemCozinha = QStringLiteral("2");
    dm->Impressao40CFrxCozinhaAdicional();
    EXPECT_EQ(S(ultimo().relatorio), "RCumpomCozinhaIndividual");
    EXPECT_FALSE(tudo().contains(QStringLiteral("PNEU ARO 14")));
    EXPECT_TRUE(tudo().contains(QStringLiteral("REFRIGERANTE")));
    EXPECT_TRUE(tudo().contains(QStringLiteral("COMANDA DA COZINHA ADICIONAL")));
}

TEST_F(Tickets, DeliveryHeaderTexts)
{
    pedidosDelivery();
    dm->CodPedido = QStringLiteral("200");
    // ClienteConsumidor is cleared first so the check further down shows that opening the delivery
    // tables fills it in.
    dm->ClienteConsumidor.clear();
    dm->AbrirTabelasDelivery();
    // This reads a text field of the delivery header query after AbrirTabelasDelivery.
    const auto h = [this](const char *c) { return S(dm->ADOQVendasDeliv.texto(QString::fromLatin1(c))); };
    EXPECT_EQ(h("ENTREGPREV"), "09/03/2025 20:15");
    EXPECT_EQ(h("TIPSAIDNOME"), "DELIVERY");
    EXPECT_EQ(dm->ADOQVendasDeliv.moeda(QStringLiteral("VLRTOTAL")), C("45.5"));
    EXPECT_EQ(h("ENDERECO"), "Rua das Flores, 45");
    EXPECT_EQ(h("CLIENTE"), "30 - MARIA LIMA");
    EXPECT_EQ(h("COMPRASLOJA"), "4 pedidos na sua loja");
    EXPECT_EQ(h("displayId"), "PEDIDO #4521");
    EXPECT_EQ(h("CPF"), "Incluri CPF na Nota Fiscal: 123.456.789-09");
    EXPECT_EQ(h("STAT"), "I");
    // The change to send is the cash changeFor minus the pending amount: 50,00 − 45,50 = 4,50. The
    // card method adds nothing to this text.
    EXPECT_EQ(h("Pagamento"), "DINHEIRO TROCO PRA R$ 50,00 ENVIAR R$ 4,50");
    EXPECT_EQ(h("PagamentoD"), "Pagamento em DINHEIRO");
    EXPECT_EQ(h("Operacao"), "Entregar no endereço");
    EXPECT_EQ(h("OperacaoD"), "Entregar no endereço");
    EXPECT_EQ(h("retirar"), "false");
    EXPECT_EQ(h("agendamento"), "AGENDADO PARA AS 20:15");
    EXPECT_EQ(S(dm->ClienteConsumidor), "10");
    // The items and the first item's complements.
    ASSERT_EQ(dm->ADOQVendProd.quantidade(), 2);
    // This is the second item (row 1): 2 × 5,25 = 10,50. Row 0 would be the X-BURGUER.
    EXPECT_EQ(dm->ADOQVendProd.moeda(QStringLiteral("VLRTOTAL"), 1), C("10.5"));
    ASSERT_EQ(dm->ADOQVendProdComp.quantidade(), 1);
    EXPECT_EQ(S(dm->ADOQVendProdComp.texto(QStringLiteral("Complemento"))), "Bacon extra");

    // The table order of the walk-in customer: table number, walk-in name, store complements.
    dm->CodPedido = QStringLiteral("201");
    // Opening another order refills the same header and item queries. The h lambda therefore now
    // reads order 201's values.
    dm->AbrirTabelasDelivery();
    EXPECT_EQ(h("TIPSAIDNOME"), "MESA 7");
    EXPECT_EQ(h("CLIENTE"), "CONSUMIDOR");
    EXPECT_EQ(h("COMPRASLOJA"), "Primeiro pedido na sua loja");
    EXPECT_EQ(h("ENDERECO"), "");
    EXPECT_EQ(h("Pagamento"), "");
    // Only "Gelo" remains. The complement with qtd 0 ("Limão") is not turned into a row here.
    ASSERT_EQ(dm->ADOQVendProdComp.quantidade(), 1);
    EXPECT_EQ(S(dm->ADOQVendProdComp.texto(QStringLiteral("Complemento"))), "Gelo");

    // A document that is not JSON is refused with its order's number.
    exec("UPDATE SAIDA SET ARQ_JSON='{quebrado' WHERE PEDIDO=200");
    dm->CodPedido = QStringLiteral("200");
    // recusa runs the call and gives back the refusal message. The message must start with the
    // order number, then the reason.
    EXPECT_TRUE(recusa([this] { dm->AbrirTabelasDelivery(); }).startsWith(QStringLiteral("Pedido 200: Documento do pedido ilegível")));
}

TEST_F(Tickets, ServerFormatsOnTheEmbeddedDatabase)
{
    Query q(dm->ADOCExecut);
    // These are functions the embedded database provides to the ticket queries. A NULL date gives
    // NULL, and a number passed as text ('0.1') is formatted like a numeric one.
    q.add(QStringLiteral("SELECT FN_DATAFORMAT('2025-03-09 20:15:00','S','H') AS H,FN_DATAFORMAT('2025-03-09','D','D') AS D,"
                         "FN_DATAFORMAT(NULL,'S','H') AS N,FN_FORMATV(1234.5,'R') AS R,FN_FORMATV('0.1','R') AS Z"));
    q.open();
    EXPECT_EQ(S(q.asString(QStringLiteral("H"))), "09/03/2025 20:15");
    EXPECT_EQ(S(q.asString(QStringLiteral("D"))), "09/03/2025");
    EXPECT_TRUE(q.field(QStringLiteral("N")).isNull());
    EXPECT_EQ(S(q.asString(QStringLiteral("R"))), "R$ 1.234,50");
    EXPECT_EQ(S(q.asString(QStringLiteral("Z"))), "R$ 0,10");
    dm->ADOCExecut.setDisconnected();
}

TEST_F(Tickets, DeliveryTicketPrintsEachItemWithItsOwnComplements)
{
    pedidosDelivery();
    // Item 2 gets its own complement, so the order check can tell each item's complements apart
    // from the other item's.
    exec("UPDATE SAIDA_PROD SET COMPLEMENTOS=? WHERE PEDIDO=200 AND ITEM=2",
         {QStringLiteral(R"([{"name":"Gelo e limão","quantity":1,"unitPrice":0,"price":0}])")});
    dm->CodPedido = QStringLiteral("200");
    dm->Impressao40CFrxDelivery();
    ASSERT_EQ(impressos.size(), 1u) << S(ui.lastMessage());
    // Impresso is set to 1 by a print the diversion accepted.
    EXPECT_EQ(dm->Impresso, 1);
    const QStringList &t = ultimo().textos;
    // This gives the index of the first laid-out text containing the word, or −1. Checking order
    // by index therefore proves that each complement follows its own item.
    const auto pos = [&t](const char *texto) {
        for (int i = 0; i < t.size(); ++i)
            if (t[i].contains(QString::fromUtf8(texto)))
                return i;
        return -1;
    };
    ASSERT_GE(pos("X-BURGUER"), 0) << S(t.join('|'));
    EXPECT_LT(pos("X-BURGUER"), pos("Bacon extra"));
    EXPECT_LT(pos("Bacon extra"), pos("REFRIGERANTE"));
    EXPECT_LT(pos("REFRIGERANTE"), pos("Gelo e limão"));
    EXPECT_GE(pos("Localizador LOC-77"), 0);
    EXPECT_GE(pos("PEDIDO #4521"), 0);

    // The kitchen delivery and table tickets are only checked for the report they build, using the
    // same order 200.
    dm->Impressao40CFrxCozinhaDelivery();
    EXPECT_EQ(S(ultimo().relatorio), "frxRDeliveryCozinha");
    dm->Impressao40CFrxComandaMesa();
    EXPECT_EQ(S(ultimo().relatorio), "frxControdemesa");
}

TEST_F(Tickets, ImpressoReportsAFailedPrint)
{
    pedidosDelivery();
    dm->CodPedido = QStringLiteral("200");
    dm->ListaPedidos = QStringLiteral("200,201");
    // These three procedures report the print's outcome through Impresso. Each is run once refused
    // and once accepted by the diversion.
    const std::function<void()> procs[] = {[this] { dm->Impressao40CFrxDelivery(); }, [this] { dm->Impressao40CFrxComandaMesa(); },
                                           [this] { dm->Impressao40CFrxComandaMultVend(); }};
    for (const auto &p : procs) {
        // A refused diversion still counts as one captured print, but Impresso falls to 0. It was
        // set to 1 beforehand so the change can be seen.
        capturar(false);
        dm->Impresso = 1;
        p();
        EXPECT_EQ(impressos.size(), 1u);
        EXPECT_EQ(dm->Impresso, 0);
        capturar(true);
        p();
        EXPECT_EQ(dm->Impresso, 1);
    }
    // An order whose document carries an amount beyond the range, or amounts whose change is
    // beyond it, is refused like an unreadable one: its number and the field in the message,
    // nothing printed, Impresso 0.
    for (const char *json : {R"({"total":1e20})", R"({"payments":{"pending":100,"methods":[{"method":"CASH","type":"OFFLINE","cash":{"changeFor":-922337203685477}}]}})"}) {
        SCOPED_TRACE(json);
        exec("UPDATE SAIDA SET ARQ_JSON=? WHERE PEDIDO=200", {QString::fromUtf8(json)});
        impressos.clear();
        ui.messages.clear();
        dm->Impresso = 1;
        // The refusal must come back as a message naming the order and "limite dos valores", never
        // as an exception out of the procedure.
        EXPECT_NO_THROW(dm->Impressao40CFrxDelivery());
        EXPECT_TRUE(impressos.empty());
        EXPECT_EQ(dm->Impresso, 0);
        EXPECT_TRUE(ui.lastMessage().startsWith(QStringLiteral("Pedido 200: "))) << S(ui.lastMessage());
        EXPECT_TRUE(ui.lastMessage().contains(QStringLiteral("limite dos valores"))) << S(ui.lastMessage());
    }

    // A refused order prints nothing and leaves Impresso 0.
    dm->CodPedido = QStringLiteral("999");
    impressos.clear();
    dm->Impresso = 1;
    dm->Impressao40CFrxDelivery();
    EXPECT_TRUE(impressos.empty());
    EXPECT_EQ(dm->Impresso, 0);
}

// The delivery, table and table-closing tickets say a failed print through Impresso alone; the
// other tickets show it.
TEST_F(Tickets, CaughtTicketsFailWithoutAMessage)
{
    pedidosDelivery();
    // Passing nullptr returns to the printer list of the real system, so the printer named in the
    // INI file is truly absent.
    frota::print::setPrinters(nullptr);   // the real printer list
    frota::test::writeHomeFile(home, QStringLiteral("frota.ini"),
                               "[Delivery]\r\nImpressora_cozinha=Impressora que nao existe\r\n"
                               "Impressora_caixa=Impressora que nao existe\r\n");
    // With no diversion and direct printing, each procedure goes to the printer named in the INI
    // file and fails there.
    dm->DesvioSaida = nullptr;
    dm->ImprimirDireto = 1;
    dm->CodPedido = QStringLiteral("200");
    dm->ListaPedidos = QStringLiteral("200,201");
    const std::pair<const char *, std::function<void()>> pegos[] = {
        {"Impressao40CFrxDelivery", [this] { dm->Impressao40CFrxDelivery(); }},
        {"Impressao40CFrxComandaMesa", [this] { dm->Impressao40CFrxComandaMesa(); }},
        {"Impressao40CFrxComandaMultVend", [this] { dm->Impressao40CFrxComandaMultVend(); }},
    };
    for (const auto &[nome, imprimir] : pegos) {
        SCOPED_TRACE(nome);
        ui.clear();
        dm->Impresso = 1;
        // These three must swallow the failure: Impresso becomes 0 and no message is shown.
        imprimir();
        EXPECT_EQ(dm->Impresso, 0);
        EXPECT_TRUE(ui.messages.empty()) << S(ui.lastMessage());
    }
    ui.clear();
    // The kitchen delivery ticket instead shows a message that names the printer it could not use.
    dm->Impressao40CFrxCozinhaDelivery();
    EXPECT_TRUE(ui.lastMessage().contains(QStringLiteral("Impressora que nao existe"))) << S(ui.lastMessage());
}

TEST_F(Tickets, TableClosingMemosAndItsOrderList)
{
    pedidosDelivery();
    dm->CodPedido = QStringLiteral("201");
    // The list may carry spaces after commas. The items of both orders end up in ADOQProdDiverso.
    dm->ListaPedidos = QStringLiteral("201, 200");
    dm->MesaNumero = QStringLiteral("7");
    // TaxaServico and DescontoMesa are cleared so the first print shows the no-discount layout.
    // The service fee is then written back as "0,00".
    dm->TaxaServico.clear();
    dm->DescontoMesa.clear();
    dm->TotalMesa = QStringLiteral("57,50");
    dm->Impressao40CFrxComandaMultVend();
    ASSERT_EQ(impressos.size(), 1u) << S(ui.lastMessage());
    const Impresso &i = ultimo();
    // Without a discount, Memo10/Memo15 hold the TOTAL label and amount, and Memo12/Memo16 stay
    // empty.
    EXPECT_EQ(S(i.conteudos.value("Memo7")), "MESA 7");
    EXPECT_EQ(S(i.conteudos.value("Memo13")), "0,00");
    EXPECT_EQ(S(dm->TaxaServico), "0,00");
    EXPECT_EQ(S(i.conteudos.value("Memo10")), "TOTAL");
    EXPECT_EQ(S(i.conteudos.value("Memo15")), "57,50");
    EXPECT_EQ(S(i.conteudos.value("Memo12")), "");
    EXPECT_EQ(S(i.conteudos.value("Memo16")), "");
    // The items of both orders, by name.
    ASSERT_EQ(dm->ADOQProdDiverso.quantidade(), 3);
    EXPECT_EQ(S(dm->ADOQProdDiverso.texto(QStringLiteral("NOME"), 0)), "AGUA");
    EXPECT_EQ(S(dm->ADOQProdDiverso.texto(QStringLiteral("NOME"), 2)), "X-BURGUER");

    // With a discount the rows shift. Memo10/Memo15 show DESCONTO 5,00, the total moves to
    // Memo12/Memo16, and the fee 4,00 goes to Memo13.
    dm->DescontoMesa = QStringLiteral("5,00");
    dm->TaxaServico = QStringLiteral("4,00");
    dm->Impressao40CFrxComandaMultVend();
    EXPECT_EQ(S(ultimo().conteudos.value("Memo10")), "DESCONTO");
    EXPECT_EQ(S(ultimo().conteudos.value("Memo15")), "5,00");
    EXPECT_EQ(S(ultimo().conteudos.value("Memo12")), "TOTAL");
    EXPECT_EQ(S(ultimo().conteudos.value("Memo16")), "57,50");
    EXPECT_EQ(S(ultimo().conteudos.value("Memo13")), "4,00");

    // An empty or invalid list prints nothing.
    for (const char *lista : {"", "200,", "200) OR (1=1"}) {
        impressos.clear();
        ui.clear();
        dm->ListaPedidos = QString::fromLatin1(lista);
        dm->Impressao40CFrxComandaMultVend();
        EXPECT_TRUE(impressos.empty()) << lista;
        EXPECT_EQ(S(ui.lastMessage()), "Nenhum pedido informado") << lista;
        EXPECT_EQ(dm->Impresso, 0);
    }
}

TEST_F(Tickets, SettlementReceiptCopiesAndCompanyLines)
{
    // The receipt's queries use these two columns. They are added only where the schema lacks
    // them.
    temColuna("SAIDA", "CANCELADO", "CHAR(1) NOT NULL DEFAULT 'N'");
    temColuna("CAIXA_RECEB_PEDIDO", "EMPVEN", "INTEGER");
    // Receipt 57 pays 130,00 with form 1 and gives 6,50 back. It is linked to sale 100 of company
    // 1.
    exec("INSERT INTO CAIXA_RECEB (EMPCOD, CODIGO, VTOTA, DATCAI) VALUES (1, 57, 123.5, '2025-03-09 10:00:00')");
    exec("INSERT INTO CAIXA_RECEB_PEDIDO (EMPCOD, CODIGO, CODVEN, EMPVEN) VALUES (1, 57, 100, 1)");
    exec("INSERT INTO CAIXA_RECEB_PARCELA (EMPCOD, PARREC, PARCEL, PARVAL, PARFOR) VALUES (1, 57, 1, 130, 1)");
    exec("INSERT INTO CAIXA_RECEB_TROCO (EMPCOD, PARREC, PARCEL, PARVAL, PARFOR) VALUES (1, 57, 1, 6.5, 1)");
    // These fixture fields feed the receipt's company lines: the trade name in Memo21, and the
    // phone prefixed "FONE " in Memo24.
    NomeFantasia = QStringLiteral("LOJA UM");
    FoneEmpresa = QStringLiteral("(19) 3333-0000");
    dm->CodRecebimento = QStringLiteral("57");
    dm->ImprimirDireto = 1;
    // ImpressaoTermica is set to 7 so the test can show that the receipt leaves it alone, unlike
    // the sale ticket, which sets it to 1.
    dm->ImpressaoTermica = 7;

    struct Caso {
        const char *parametro;   // nullptr: no row
        int vias;
    };
    // Parameter 341 gives the receipt's copy count. With no row, or with "0", it prints once; "3"
    // gives three separate diverted prints. Each case ends with QtdVias reset to 0.
    const Caso casos[] = {{nullptr, 1}, {"3", 3}, {"0", 1}};
    for (const Caso &c : casos) {
        // The parameter row is deleted before each case, so the nullptr case really has no row.
        exec("DELETE FROM PARAM_SISTEM WHERE CODIGO=341");
        if (c.parametro)
            parametro(341, "S", c.parametro);
        impressos.clear();
        dm->ImpressaoCaixaRebiboBaixa();
        EXPECT_EQ(int(impressos.size()), c.vias) << (c.parametro ? c.parametro : "none") << S(ui.lastMessage());
        EXPECT_EQ(dm->QtdVias, 0);
    }
    ASSERT_FALSE(impressos.empty());
    EXPECT_EQ(S(ultimo().relatorio), "ReciboVenda");
    EXPECT_EQ(S(ultimo().conteudos.value("Memo21")), "LOJA UM");
    EXPECT_EQ(S(ultimo().conteudos.value("Memo24")), "FONE (19) 3333-0000");
    EXPECT_EQ(dm->ImpressaoTermica, 7);
    // The receipt number is padded to ten digits: 57 becomes "NRO 0000000057".
    EXPECT_TRUE(tudo().contains(QStringLiteral("NRO 0000000057"))) << S(tudo());
    EXPECT_TRUE(tudo().contains(QStringLiteral("30 - MARIA LIMA"))) << S(tudo());
    // A NULL typed name shows the registered customer too.
    exec("UPDATE SAIDA SET DESCCLIE='' WHERE PEDIDO=100");
    // In preview mode the receipt goes out as a single report with copy count 1.
    dm->ImprimirDireto = 0;
    dm->ImpressaoCaixaRebiboBaixa();
    EXPECT_EQ(ultimo().copias, 1);
}

TEST_F(Tickets, ExchangeCouponCompanyLines)
{
    // A NULL street number still leaves the separator, giving "Rua da Loja, ". The phone gets the
    // "Fone " prefix.
    exec("UPDATE EMPRESA SET EMPENDERECO='Rua da Loja', NUMERO=NULL, EMPFONE1='3333' WHERE EMPCODIGO=1");
    dm->ImpressaoCumpoTroca();
    ASSERT_EQ(impressos.size(), 1u) << S(ui.lastMessage());
    EXPECT_EQ(S(ultimo().conteudos.value("Memo5")), "LOJA UM");
    EXPECT_EQ(S(ultimo().conteudos.value("Memo6")), "Rua da Loja, ");
    EXPECT_EQ(S(ultimo().conteudos.value("Memo7")), "Fone 3333");
    // The exchange coupon leaves ImpressaoTermica at 0.
    EXPECT_EQ(dm->ImpressaoTermica, 0);
    EXPECT_TRUE(tudo().contains(QStringLiteral("CUPOM DE TROCA DE PRESENTES")));
}

namespace {

// These are the capture queue's name and the folder where its jobs are written. Other tests may
// share the same queue.
const QString kFila = QStringLiteral("frota-test-relatorio");
const QString kPastaJobs = QStringLiteral("/tmp/frota-cups/frota-test-relatorio.out.d");

} // namespace

TEST_F(Tickets, SaleTicketPrintedOnTheQueueInTwoCopies)
{
    // The test is skipped, with the reason, when the capture queue is not set up.
    if (const QString motivo = frota::test::semFilasDeCaptura({kFila}); !motivo.isEmpty())
        GTEST_SKIP() << S(motivo);
    frota::print::setPrinters(nullptr);   // the real scheduler
    dm->DesvioSaida = nullptr;

    // The mark joins the process id and the current milliseconds. Only jobs from this run contain
    // it, even on a queue others also print to.
    const QString marca = QStringLiteral("Obs %1-%2").arg(QCoreApplication::applicationPid()).arg(QDateTime::currentMSecsSinceEpoch());
    exec("UPDATE SAIDA SET SAIDOBS=? WHERE PEDIDO=100", {marca});
    // The start time is taken before printing so that older jobs in the folder are not read.
    const QDateTime inicio = QDateTime::currentDateTime();
    dm->ImprimirDireto = 1;
    dm->QtdVias = 2;
    dm->ImpressoraVenda = kFila;
    dm->Impressao40CFrx();
    EXPECT_TRUE(ui.messages.empty()) << S(ui.lastMessage());
    // This waits for at least two jobs printed after the start that contain the mark, and returns
    // their text as extracted by pdftotext.
    const QStringList textos = frota::test::jobsCapturados(
        kPastaJobs, [&marca](const QString &t) { return t.contains(marca); }, inicio, home.path(), 2);
    // Two copies must arrive as two separate jobs, and each carries the whole ticket.
    ASSERT_EQ(textos.size(), 2) << "jobs with " << S(marca);
    for (const QString &texto : textos) {
        EXPECT_TRUE(texto.contains("CUPOM 100")) << S(texto);
        EXPECT_TRUE(texto.contains("PNEU ARO 14")) << S(texto);
        EXPECT_TRUE(texto.contains("Garantia da loja um")) << S(texto);
    }
}

// Every ticket printed straight away: the sale ticket on ImpressoraVenda, the delivery, table and
// receipt tickets on the station printers of the INI file, the others on the default queue; each
// job read back from the capture queue by pdftotext.
TEST_F(Tickets, EveryTicketPrintedOnTheCaptureQueues)
{
    const QString padrao = QStringLiteral("frota-test-default");
    if (const QString motivo = frota::test::semFilasDeCaptura({kFila, padrao}); !motivo.isEmpty())
        GTEST_SKIP() << S(motivo);
    // The tickets meant for the default queue need frota-test-default to be the system's default
    // printer. Otherwise the test is skipped.
    if (frota::print::CupsPrinterSystem().defaultPrinter() != padrao)
        GTEST_SKIP() << S(padrao) << " is not the default queue (run scripts/start-test-services.sh as root)";
    frota::print::setPrinters(nullptr);   // the real scheduler
    frota::test::writeHomeFile(home, QStringLiteral("frota.ini"),
                               "[Delivery]\r\nImpressora_cozinha=frota-test-relatorio\r\nImpressora_caixa=frota-test-relatorio\r\n");
    pedidosDelivery();
    // A short mark: the table's heading is large and the item names are narrow.
    const QString marca = QStringLiteral("T%1").arg(QDateTime::currentMSecsSinceEpoch() % 100000000);
    // The mark goes into every order's notes and typed customer name, and into each first item's
    // description. Each ticket can then show it somewhere.
    exec("UPDATE SAIDA SET SAIDOBS=?, DESCCLIE=?", {marca, marca});
    exec("UPDATE SAIDA_PROD SET DESCRICAO=? WHERE ITEM=1", {marca});
    temColuna("CAIXA_RECEB_PEDIDO", "EMPVEN", "INTEGER");
    // This receipt has no DATCAI, unlike the receipt in the settlement test.
    exec("INSERT INTO CAIXA_RECEB (EMPCOD, CODIGO, VTOTA) VALUES (1, 57, 123.5)");
    exec("INSERT INTO CAIXA_RECEB_PEDIDO (EMPCOD, CODIGO, CODVEN, EMPVEN) VALUES (1, 57, 100, 1)");
    dm->DesvioSaida = nullptr;
    dm->ImprimirDireto = 1;
    // ImpressoraVenda is cleared so only the sale ticket's own case, which sets and clears it
    // again, reaches the report queue that way.
    dm->ImpressoraVenda.clear();
    dm->CodRecebimento = QStringLiteral("57");
    dm->ListaPedidos = QStringLiteral("200,201");
    dm->MesaNumero = marca;

    struct Caso {
        const char *nome;
        const char *pedido;
        QString fila;
        const char *titulo;   // a text only this ticket prints
        std::function<void()> imprimir;
    };
    const QString relatorio = QStringLiteral("/tmp/frota-cups/frota-test-relatorio.out.d");
    const QString porPadrao = QStringLiteral("/tmp/frota-cups/frota-test-default.out.d");
    // For each ticket this gives the order it prints, the folder where its job must land, and a
    // title only that ticket has. The sale ticket's title is matched exactly as it prints.
    const Caso casos[] = {
        {"Impressao40CFrx", "100", relatorio, "Códido", [this] { dm->ImpressoraVenda = kFila; dm->QtdVias = 1; dm->Impressao40CFrx(); dm->ImpressoraVenda.clear(); }},
        {"Impressao40CFrxComandaRestaurante", "100", porPadrao, "RECEBIMENTO", [this] { dm->Impressao40CFrxComandaRestaurante(); }},
        {"Impressao40CFrxCozinha", "100", porPadrao, "COMANDA DA COZINHA", [this] { dm->Impressao40CFrxCozinha(); }},
        {"Impressao40CFrxCozinhaAdicional", "100", porPadrao, "ADICIONAL", [this] { dm->ItemCozinha = QStringLiteral("1"); dm->Impressao40CFrxCozinhaAdicional(); }},
        // The coupon asks for the printer: the dialog is accepted as it comes (the default queue).
        {"ImpressaoCumpoTroca", "100", porPadrao, "CUPOM DE TROCA DE PRESENTES", [this] {
             int dialogos = 0;
             // The coupon opens one printer dialog. Accepting it unchanged keeps the default
             // queue, and the count proves the dialog was shown exactly once.
             ui.onDialog = [&dialogos](QDialog *) {
                 ++dialogos;
                 return int(QDialog::Accepted);
             };
             dm->ImpressaoCumpoTroca();
             ui.onDialog = nullptr;
             EXPECT_EQ(dialogos, 1);
         }},
        {"ImpressaoCaixaRebiboBaixa", "100", relatorio, "RECIBO DE VENDA", [this] { dm->ImpressaoCaixaRebiboBaixa(); }},
        {"Impressao40CFrxDelivery", "200", relatorio, "Localizador", [this] { dm->Impressao40CFrxDelivery(); }},
        {"Impressao40CFrxCozinhaDelivery", "200", relatorio, "Dados do cliente", [this] { dm->Impressao40CFrxCozinhaDelivery(); }},
        {"Impressao40CFrxComandaMesa", "200", relatorio, "Item do pedido", [this] { dm->Impressao40CFrxComandaMesa(); }},
        {"Impressao40CFrxComandaMultVend", "200", relatorio, "SUB TOTAL", [this] { dm->Impressao40CFrxComandaMultVend(); }},
    };
    QSet<QString> lidos;   // the jobs already matched (the queues are shared: nothing is deleted)
    for (const Caso &c : casos) {
        dm->CodPedido = QString::fromLatin1(c.pedido);
        ui.clear();
        const QDateTime inicio = QDateTime::currentDateTime();
        c.imprimir();
        EXPECT_TRUE(ui.messages.empty()) << c.nome << ": " << S(ui.lastMessage());
        // A job matches only with both the mark and this ticket's title. lidos keeps a job already
        // matched from being counted again for a later ticket.
        const QStringList textos = frota::test::jobsCapturados(
            c.fila, [&](const QString &t) { return t.contains(marca) && t.contains(QString::fromUtf8(c.titulo)); }, inicio,
            home.path(), 1, &lidos);
        EXPECT_FALSE(textos.isEmpty()) << c.nome << ": no job with " << S(marca);
    }
}

// The table-closing ticket lists the items by name the way the text columns sort: accents and
// case aside ("Água" before "bolo" before "REFRIGERANTE").
TEST_F(Tickets, TableClosingSortsItemNamesAsTextColumnsDo)
{
    pedidosDelivery();
    // Accented and lower-case names are set so that a plain byte-order sort would place them
    // differently from the expected order.
    exec("UPDATE PRODUTO SET PRODNOME='Água' WHERE PRODUTO=4");
    exec("UPDATE PRODUTO SET PRODNOME='bolo' WHERE PRODUTO=2");
    dm->CodPedido = QStringLiteral("201");
    dm->ListaPedidos = QStringLiteral("200,201");
    dm->TotalMesa = QStringLiteral("57,50");
    dm->Impressao40CFrxComandaMultVend();
    ASSERT_EQ(impressos.size(), 1u) << S(ui.lastMessage());
    ASSERT_EQ(dm->ADOQProdDiverso.quantidade(), 3);
    QStringList nomes;
    for (int i = 0; i < 3; ++i)
        nomes << dm->ADOQProdDiverso.texto(QStringLiteral("NOME"), i);
    // The expected order ignores accents and case: Água, then bolo, then REFRIGERANTE.
    EXPECT_EQ(nomes, (QStringList{QString::fromUtf8("Água"), "bolo", "REFRIGERANTE"}));
}

// On the delivery ticket and its kitchen copy an item's rule is drawn after its complements,
// however many lines the item's name takes.
TEST_F(Tickets, DeliveryRuleComesAfterTheItemsComplements)
{
    pedidosDelivery();
    // A long name makes the item's first line wrap. The rule must still come after the last
    // complement rather than after the first line.
    exec("UPDATE PRODUTO SET PRODNOME='X-BURGUER DUPLO COM QUEIJO PRATO E MOLHO DA CASA' WHERE PRODUTO=2");
    exec("UPDATE SAIDA_PROD SET COMPLEMENTOS=? WHERE PEDIDO=200 AND ITEM=1",
         {QStringLiteral(R"([{"name":"Bacon extra","quantity":2,"unitPrice":3,"price":6},)"
                         R"({"name":"Sem cebola","quantity":1,"unitPrice":0,"price":0}])")});
    dm->CodPedido = QStringLiteral("200");
    struct Linhas {
        std::vector<double> regras;         // tops of the horizontal rules
        QHash<QString, QRectF> textos;      // first text containing each word
    };
    std::vector<Linhas> laidOut;
    // This diversion records only the first page. It keeps the tops of lines of zero height as
    // horizontal rules, and the rectangle of the first text holding each word.
    dm->DesvioSaida = [&laidOut](Report &r) {
        Linhas l;
        const frota::report::Document doc = r.layout();
        for (const frota::report::LaidItem &item : doc.pages[0].items) {
            if (item.kind == frota::report::ItemKind::Line && item.rect.height() == 0)
                l.regras.push_back(item.rect.top());
            else if (item.kind == frota::report::ItemKind::Text)
                for (const char *w : {"X-BURGUER", "Bacon extra", "Sem cebola", "REFRIGERANTE"})
                    if (item.text.contains(QLatin1String(w)) && !l.textos.contains(QLatin1String(w)))
                        l.textos.insert(QLatin1String(w), item.rect);
        }
        laidOut.push_back(l);
        return true;
    };
    dm->Impressao40CFrxDelivery();
    dm->Impressao40CFrxCozinhaDelivery();
    ASSERT_EQ(laidOut.size(), 2u) << S(ui.lastMessage());
    for (const Linhas &l : laidOut) {
        // All four words must be found on each ticket, or the position checks below would compare
        // empty rectangles.
        ASSERT_EQ(l.textos.size(), 4) << l.textos.keys().join(',').toStdString();
        const QRectF nome = l.textos.value("X-BURGUER"), sem = l.textos.value("Sem cebola"),
                     proximo = l.textos.value("REFRIGERANTE");
        EXPECT_GT(l.textos.value("Bacon extra").top(), nome.top());
        // No rule between the item and its last complement; one between that and the next item.
        for (double y : l.regras)
            EXPECT_FALSE(y > nome.top() && y < sem.bottom() - 0.01) << y;
        // At least one rule must lie between the bottom of the last complement and the top of the
        // next item. The 0,01 margin absorbs rounding in the layout.
        EXPECT_TRUE(std::any_of(l.regras.begin(), l.regras.end(),
                                [&](double y) { return y >= sem.bottom() - 0.01 && y <= proximo.top() + 0.01; }));
    }
}

// Amounts wider than their column on the delivery ticket print whole in the Brazilian form (the
// currency sign above the figure where the line cannot hold both), never cut to a shorter figure.
TEST_F(Tickets, DeliveryAmountsWiderThanTheirColumnPrintWhole)
{
    struct Caso {
        const char *coluna;
        const char *complementos;
        const char *impresso;
    };
    // The two cases are 1e9 and 99 999 999 999,99 as a complement's unit price, each expected
    // whole in the Brazilian form with thousands dots and a decimal comma.
    const Caso casos[] = {
        {"unitPrice do complemento", R"([{"name":"Bacon extra","quantity":1,"unitPrice":1e9,"price":1e9}])",
         "R$ 1.000.000.000,00"},
        {"unitPrice do complemento, maior", R"([{"name":"Bacon extra","quantity":1,"unitPrice":99999999999.99,"price":1}])",
         "R$ 99.999.999.999,99"},
    };
    pedidosDelivery();
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.coluna);
        exec("UPDATE SAIDA_PROD SET COMPLEMENTOS=? WHERE PEDIDO=200 AND ITEM=1", {QString::fromUtf8(caso.complementos)});
        dm->CodPedido = QStringLiteral("200");
        QStringList textos;
        dm->DesvioSaida = [&textos](Report &r) {
            const frota::report::Document doc = r.layout();
            for (const frota::report::LaidItem &item : doc.pages[0].items)
                if (item.kind == frota::report::ItemKind::Text)
                    textos << QString(item.text).replace('\n', ' ');
            return true;
        };
        dm->Impressao40CFrxDelivery();
        ASSERT_FALSE(textos.isEmpty()) << S(ui.lastMessage());
        EXPECT_TRUE(textos.contains(QString::fromUtf8(caso.impresso))) << S(textos.join(" | "));
    }
}

// The gift-exchange coupon names what was sold, never what came back.
TEST_F(Tickets, ExchangeCouponListsTheSoldItemsOnly)
{
    // This row records a product that came back on sale 100. The coupon must list product 4 (AGUA)
    // nowhere.
    exec("INSERT INTO SAIDA_PROD_ENT (EMPCODIGO, PEDIDO, PRODUTO, SAIDPRODQUANT, SAIDPRODVALUN, CANCEL) VALUES"
         " (1, 100, 4, 1, 3, 'N')");
    dm->ImpressaoCumpoTroca();
    ASSERT_EQ(impressos.size(), 1u) << S(ui.lastMessage());
    EXPECT_TRUE(tudo().contains(QStringLiteral("PNEU ARO 14"))) << S(tudo());
    EXPECT_TRUE(tudo().contains(QStringLiteral("REFRIGERANTE")));
    EXPECT_FALSE(tudo().contains(QStringLiteral("AGUA"))) << S(tudo());
}

// A code that names nothing is refused with a message and prints nothing, as the other
// procedures do.
TEST_F(Tickets, ReceiptAndKitchenItemThatDoNotExistAreRefused)
{
    temColuna("SAIDA", "CANCELADO", "CHAR(1) NOT NULL DEFAULT 'N'");
    temColuna("CAIXA_RECEB_PEDIDO", "EMPVEN", "INTEGER");
    struct Caso {
        const char *nome;
        std::function<void()> preparar;
        std::function<void()> imprimir;
        const char *mensagem;
    };
    // Each case names a code that exists nowhere and the exact refusal, which names the code and,
    // for the item, its order.
    const Caso casos[] = {
        {"recibo de caixa inexistente", [this] { dm->CodRecebimento = QStringLiteral("999"); },
         [this] { dm->ImpressaoCaixaRebiboBaixa(); }, "Recebimento 999 não encontrado na empresa 1."},
        {"item de cozinha inexistente", [this] { dm->ItemCozinha = QStringLiteral("9"); },
         [this] { dm->Impressao40CFrxCozinhaAdicional(); }, "Item 9 não encontrado no pedido 100."},
    };
    for (const Caso &c : casos) {
        impressos.clear();
        ui.clear();
        c.preparar();
        c.imprimir();
        EXPECT_TRUE(impressos.empty()) << c.nome;
        EXPECT_EQ(S(ui.lastMessage()), c.mensagem) << c.nome;
    }
}

// An item without complements keeps its one empty complement row, which prints nothing: no
// amount, no quantity.
TEST_F(Tickets, DeliveryItemWithoutComplementsPrintsAnEmptyRow)
{
    pedidosDelivery();
    // Order 200 is switched to service type 'M', and both its items get a single complement with
    // qtd 0, so no item has a complement that prints.
    exec("UPDATE SAIDA SET CODTIPSERV='M' WHERE PEDIDO=200");
    exec("UPDATE SAIDA_PROD SET COMPLEMENTOS=? WHERE PEDIDO=200", {QStringLiteral(R"([{"nome":"Limão","qtd":0,"valor":1}])")});
    dm->CodPedido = QStringLiteral("200");
    std::vector<QStringList> complementos;   // texts of the complement rows, per ticket
    // This keeps, for each ticket, every text that contains a zero. A printed quantity or amount
    // for the empty row would show up among them.
    dm->DesvioSaida = [&complementos](Report &r) {
        QStringList textos;
        const frota::report::Document doc = r.layout();
        for (const frota::report::Page &p : doc.pages)
            for (const frota::report::LaidItem &item : p.items)
                if (item.kind == frota::report::ItemKind::Text && item.text.contains(QLatin1String("0")))
                    textos << item.text;
        complementos.push_back(textos);
        return true;
    };
    dm->Impressao40CFrxDelivery();
    dm->Impressao40CFrxCozinhaDelivery();
    ASSERT_EQ(complementos.size(), 2u) << S(ui.lastMessage());
    for (const QStringList &t : complementos) {
        EXPECT_FALSE(t.contains(QStringLiteral("R$ 0,00"))) << S(t.join('|'));
        // Neither an amount "R$ 0,00" nor a bare quantity "0" may appear. The empty row stays
        // blank on both the delivery ticket and its kitchen copy.
        EXPECT_FALSE(t.contains(QStringLiteral("0"))) << S(t.join('|'));
    }
}
