// The sale documents' data on a small embedded database: the header's columns by the system
// parameters, the address in its order of choice, the text columns, the copies, the walk-in
// customer of the sale's company, refused sales; the items' decimals and names; the sold and
// returned list; the kitchen lines; the detail sets and the footer message.

#include <QRegularExpression>

#include "VendasFixture.h"
#include "core/Formats.h"
#include "platform/report/DataPipeline.h"

using frota::Currency;
using frota::test::C;
using frota::test::S;
using frota::test::DadosVenda;


// Each case writes parameters 266, 267 and 217 and reopens the sale header. 266 "S" turns the
// seller column from the code "7" into the seller's name. 267 "S" does the same for the referrer.
// With 217 "S" that name is the customer's rather than the external referrer's.
TEST_F(DadosVenda, SellerAndReferrerColumnsFollowTheParameters)
{
    struct Caso {
        const char *p266, *p267, *p217;
        const char *vendedor, *indicador;
    };
    const Caso casos[] = {
        {"N", "N", "N", "7", "8"},                    // codes as text
        {"S", "N", "N", "ANA VENDEDORA", "8"},
        {"N", "S", "S", "7", "CLIENTE QUE INDICA"},   // the referrer is a customer
        {"S", "S", "N", "ANA VENDEDORA", "PAULO EXTERNO"},
    };
    for (const Caso &c : casos) {
        parametro(266, c.p266);
        parametro(267, c.p267);
        parametro(217, c.p217);
        // The tables are reopened after the parameters are written, so each case reads its own
        // flags and nothing is left over from the case before.
        dm->AbrirtabelasVenda();
        // The three flags joined, e.g. "SNN", label a failing case.
        const std::string ctx = std::string(c.p266) + c.p267 + c.p217;
        EXPECT_EQ(S(h("VENDENOME")), c.vendedor) << ctx;
        EXPECT_EQ(S(h("INDICADOR")), c.indicador) << ctx;
        EXPECT_EQ(S(h("VENDEDOR")), "7") << ctx;   // the seller's code for the seller field of parameter 175
        // IndicadorCliente is expected to carry parameter 217 through unchanged.
        EXPECT_EQ(S(dm->IndicadorCliente), c.p217) << ctx;
    }
}

// The address is taken from the first source that applies: the delivery address chosen on the sale
// (ENDENTREGA), then the address typed at the sale, then the walk-in customer's company town and
// UF, then the customer register.
TEST_F(DadosVenda, AddressComesFromDeliveryTypedWalkInOrRegister)
{
    // The %1 is filled with the order number by QString::arg, so the typed address belongs to the
    // case's own sale of company 1.
    const char *digitado = "INSERT INTO SAIDA_CLIENTE (EMPCODIGO, PEDIDO, ENDERECO, NUMERO, BAIRRO, CIDADE, ESTADO, CEP,"
                           " COMPLEMENTO, PONT_REF, FONE, CELULAR) VALUES (1, %1, 'Rua Digitada', '5', 'Bairro Digitado',"
                           " 'Cidade Digitada', 'RJ', '20000-000', 'Bloco B', 'Posto', '(21) 2222-0000', '(21) 98888-0000')";
    struct Caso {
        const char *nome;
        int pedido, cliente, entrega;
        bool comDigitado;
        QStringList esperado;   // CLIEENDERECO, CLIECIDADE, CLIEUF, CLIECEP, CLIEBAIRRO, COMPLENDER, PONTOREF, CLIEFONE1
    };
    // The phones come from the typed row when there is one, as the cell phone and phone joined by
    // a space; otherwise from the register, as its phone list joined by " / ". This holds even
    // when the delivery address supplies the rest, and even when that delivery address does not
    // exist (code 9).
    const Caso casos[] = {
        {"delivery address wins over the typed one", 201, 30, 2, true,
         {"Rua Entrega, 22", "Jundiaí", "SP", "13201-000", "Vila Dois", "Fundos", "Igreja",
          "(21) 98888-0000 (21) 2222-0000"}},
        {"typed at the sale", 202, 30, 0, true,
         {"Rua Digitada, 5", "Cidade Digitada", "RJ", "20000-000", "Bairro Digitado", "Bloco B", "Posto",
          "(21) 98888-0000 (21) 2222-0000"}},
        {"walk-in customer: the company's town and UF", 203, 10, 0, false, {"", "Campinas", "SP", "", "", "", "", ""}},
        {"the register, with the phone list", 204, 30, 0, false,
         {"Rua do Cadastro, 30", "Sorocaba  ", "SP", "18000-000", "Centro", "Casa", "Praça",
          "(15) 99999-0001 / (15) 3222-0002"}},
        {"a delivery address that does not exist gives empty pieces", 205, 30, 9, false,
         {"", "", "", "", "", "", "", "(15) 99999-0001 / (15) 3222-0002"}},
    };
    for (const Caso &c : casos) {
        venda(1, c.pedido, c.cliente);
        // ENDENTREGA 0 leaves no delivery address chosen, which is how the typed and register
        // cases reach their own sources.
        exec("UPDATE SAIDA SET ENDENTREGA=? WHERE PEDIDO=?", {c.entrega, c.pedido});
        if (c.comDigitado)
            exec(QString::fromLatin1(digitado).arg(c.pedido));
        // CodPedido is text; it selects which sale the next opening reads.
        dm->CodPedido = QString::number(c.pedido);
        dm->AbrirtabelasVenda();
        QStringList lido;
        for (const char *campo : {"CLIEENDERECO", "CLIECIDADE", "CLIEUF", "CLIECEP", "CLIEBAIRRO", "COMPLENDER", "PONTOREF",
                                  "CLIEFONE1"})
            lido << h(campo);
        // The whole list of eight columns is compared at once, so one mismatch shows every value
        // read.
        EXPECT_EQ(lido, c.esperado) << c.nome;
    }
}

TEST_F(DadosVenda, TextColumnsOfTheHeader)
{
    // Two blanks in RETIRADPOR give "Assinatura" in RETIRADPOR while RETIRADPOR_VENDA keeps the
    // raw blanks. An empty DESCCLIE gives CLIENTE as "code - name".
    exec("UPDATE SAIDA SET RETIRADPOR='  ', DESCCLIE='' WHERE PEDIDO=100");
    dm->AbrirtabelasVenda();
    EXPECT_EQ(S(h("TIPSAIDNOME")), "ORÇAMENTO DE SERVIÇO");
    EXPECT_EQ(S(h("DOCUMENTO")), "C.P.F. 123.456.789-09");
    EXPECT_EQ(S(h("CLIENTE")), "30 - MARIA LIMA");
    EXPECT_EQ(S(h("RETIRADPOR")), "Assinatura");
    EXPECT_EQ(S(h("RETIRADPOR_VENDA")), "  ");
    EXPECT_EQ(S(h("COMPLEMENTO")), "Sorocaba - SP - CEP 18000-000");
    EXPECT_EQ(S(h("CODVENDA")), "Nº 100");
    // The programmed delivery date is written out in long form; DAT and HORA below are the sale's
    // date and time.
    EXPECT_EQ(S(h("ENTREGA")), "Entraga programada para 5 De Março de 2024");
    EXPECT_EQ(S(h("DAT")), "09/03/2024");
    EXPECT_EQ(S(h("HORA")), "14:05:07");
    // (100 + 10 + 20 + 1.5) - (5 + 3)
    EXPECT_EQ(dm->ADOQVendas.moeda("VLRTOTAL"), C("123.5"));

    // A company, a typed name, who took the goods, no programmed delivery, missing amounts.
    venda(1, 101, 40,
          "UPDATE SAIDA SET DESCCLIE='João da Silva', RETIRADPOR='Pedro', DATPROG=NULL, VALHAVER=NULL, VALJURO=0"
          " WHERE PEDIDO=101");
    // Sale 101 is of customer 40, a company, so DOCUMENTO shows the CNPJ label, and the typed
    // DESCCLIE replaces the "code - name" text.
    dm->CodPedido = QStringLiteral("101");
    dm->AbrirtabelasVenda();
    EXPECT_EQ(S(h("DOCUMENTO")), "C.N.P.J 11.222.333/0001-81");
    EXPECT_EQ(S(h("CLIENTE")), "João da Silva");
    EXPECT_EQ(S(h("RETIRADPOR")), "Pedro");
    // A NULL DATPROG gives an empty ENTREGA, not a sentence with no date.
    EXPECT_EQ(S(h("ENTREGA")), "");
    EXPECT_EQ(dm->ADOQVendas.moeda("VLRTOTAL"), C("125"));
}

// QtdVias 0 means no copies were asked, so the sale's own count (3) is taken. Any other value,
// here 2, is kept as asked.
TEST_F(DadosVenda, CopiesComeFromTheSaleOnlyWhenNoneWereAsked)
{
    for (const auto &[pedidas, esperadas] : {std::pair{0, 3}, std::pair{2, 2}}) {
        dm->QtdVias = pedidas;
        dm->AbrirtabelasVenda();
        EXPECT_EQ(dm->QtdVias, esperadas) << pedidas;
    }
}

TEST_F(DadosVenda, WalkInCustomerIsTheSaleCompanysAndMayBeMissing)
{
    // A sale of company 2 printed while the login company is 1: company 2's walk-in customer.
    venda(2, 300, 20);
    // CodEmpresaRelatorio picks the company whose walk-in customer is read, independent of the
    // login company.
    dm->CodEmpresaRelatorio = QStringLiteral("2");
    dm->CodPedido = QStringLiteral("300");
    dm->AbrirtabelasVenda();
    // For company 2 the walk-in is 20, so customer 20 gets the company's town and an empty street.
    EXPECT_EQ(S(dm->ClienteConsumidor), "20");
    EXPECT_EQ(S(h("CLIECIDADE")), "Curitiba");
    EXPECT_EQ(S(h("CLIEENDERECO")), "");

    // Back to company 1: its own walk-in customer, not the one read before.
    venda(1, 301, 20);
    dm->CodEmpresaRelatorio = QStringLiteral("1");
    dm->CodPedido = QStringLiteral("301");
    dm->AbrirtabelasVenda();
    // The walk-in code is read again on each opening: company 1 gives 10. Customer 20 is then an
    // ordinary registered customer with a street address.
    EXPECT_EQ(S(dm->ClienteConsumidor), "10");
    EXPECT_EQ(S(h("CLIEENDERECO")), "Rua Dois, 2");   // customer 20 is a registered one here

    // No walk-in customer (NULL, or no row at all): the register, no error.
    for (const char *sem : {"UPDATE PARAMPROG SET CLIENT=NULL WHERE EMPCODIGO=1", "DELETE FROM PARAMPROG WHERE EMPCODIGO=1"}) {
        exec(sem);
        // With no walk-in set, customer 10 is treated as registered and its address comes from the
        // register.
        venda(1, 302, 10);
        dm->CodPedido = QStringLiteral("302");
        dm->AbrirtabelasVenda();
        EXPECT_EQ(S(dm->ClienteConsumidor), "") << sem;
        EXPECT_EQ(S(h("CLIEENDERECO")), "Rua Consumidor, 1") << sem;
        // Order 302 is removed so the next pass starts without it.
        exec("DELETE FROM SAIDA WHERE PEDIDO=302");
    }
}

TEST_F(DadosVenda, MissingUnconfirmedAndBadSalesAreRefused)
{
    // VENDSTAT 'N' marks sale 100 unconfirmed for the first case.
    exec("UPDATE SAIDA SET VENDSTAT='N' WHERE PEDIDO=100");
    struct Caso {
        const char *empresa, *pedido, *mensagem;
    };
    // A wrong number, an unconfirmed sale or another company's sale all give "not found". Any
    // order or company text that is not only digits is refused with the text quoted, including the
    // empty order.
    const Caso casos[] = {
        {"1", "100", "Pedido não encontrado"},        // not confirmed
        {"1", "999", "Pedido não encontrado"},        // does not exist
        {"2", "100", "Pedido não encontrado"},        // another company's number
        {"1", "12A", "Pedido inválido: \"12A\"."},
        {"1", "100;DROP TABLE SAIDA", "Pedido inválido: \"100;DROP TABLE SAIDA\"."},
        {"1", "", "Pedido inválido: \"\"."},
        {"1 OR 1=1", "100", "Código de empresa inválido: \"1 OR 1=1\"."},
    };
    for (const Caso &c : casos) {
        dm->CodEmpresaRelatorio = QString::fromLatin1(c.empresa);
        dm->CodPedido = QString::fromLatin1(c.pedido);
        // recusa yields the message of the refusal; an empty result means the call went through.
        EXPECT_EQ(S(recusa([&] { dm->Abrirtabelas(); })), c.mensagem) << c.pedido;
        // After each refusal both data sets must be empty, so no rows from an earlier sale remain
        // to be printed.
        EXPECT_TRUE(dm->ADOQVendas.vazio()) << c.pedido;
        EXPECT_TRUE(dm->ADOQProdVend.vazio()) << c.pedido;
    }
    // The command connection is expected to be closed after the refusals.
    EXPECT_EQ(dm->ADOCExecut.connected(), false);

    // "2 " with a trailing blank is accepted, while the same item with extra words is refused.
    dm->ItemCozinha = QStringLiteral("2 ");
    // Sale 100 is confirmed again so the kitchen opening reaches the item check.
    exec("UPDATE SAIDA SET VENDSTAT='S' WHERE PEDIDO=100");
    dm->CodEmpresaRelatorio = QStringLiteral("1");
    dm->CodPedido = QStringLiteral("100");
    EXPECT_EQ(S(recusa([&] { dm->AbrirtabelaCozinha(); })), "");
    dm->ItemCozinha = QStringLiteral("2 OR 1=1");
    EXPECT_EQ(S(recusa([&] { dm->AbrirtabelaCozinha(); })), "Item inválido: \"2 OR 1=1\".");

    // A walk-in customer code that is no number is refused, not pasted.
    exec("UPDATE PARAMPROG SET CLIENT='10 OR 1=1' WHERE EMPCODIGO=1");
    EXPECT_EQ(S(recusa([&] { dm->AbrirtabelasVenda(); })),
              "Cliente consumidor da empresa inválido: \"10 OR 1=1\".");
}

// Parameter 119 chooses the unit price decimals. With no row, or with the flag "N", there are 2
// whatever the value is. With "S" the value gives CasasDecimais, and MascaraValor is expected as
// written in each case.
TEST_F(DadosVenda, UnitPriceDecimalsFollowParameter119)
{
    struct Caso {
        const char *abilit, *valor;
        int casas;
        const char *mascara;
    };
    const Caso casos[] = {
        {nullptr, nullptr, 2, "#,##0.00"},   // no row
        {"N", "4", 2, "#,##0.00"},
        {"S", "4", 4, "#,####0.0000"},
        {"S", "9", 9, "#,#######0.000000"},
        {"S", "3", 3, "#,###0.000"},
    };
    for (const Caso &c : casos) {
        // The row is deleted each pass so the first case truly has none and the others insert a
        // fresh one.
        exec("DELETE FROM PARAM_SISTEM WHERE CODIGO=119");
        if (c.abilit)
            parametro(119, c.abilit, c.valor);
        dm->Abrirtabelas();
        // A null value is shown as "none", since a null char pointer cannot be streamed.
        EXPECT_EQ(dm->CasasDecimais, c.casas) << (c.valor ? c.valor : "none");
        EXPECT_EQ(S(dm->MascaraValor), c.mascara) << (c.valor ? c.valor : "none");
    }
}

TEST_F(DadosVenda, ItemsWithoutCancelledAndChildItemsWithTheirPricesAndNames)
{
    exec("INSERT INTO PRODUTO (PRODUTO, PRODNOME, PRODCODBARRA) VALUES (1, 'TINTA BASE', '789'), (2, 'PNEU', NULL),"
         " (3, 'VALVULA', NULL)");
    exec("INSERT INTO tintometria_cad_formula (cod_marca, id_formula, des_cor) VALUES (5, 50, 'Azul Sereno')");
    // Item 2 is cancelled and item 4 is a child of item 3, so only items 1, 3 and 5 remain, in
    // item order. Item 1 carries formula 50 of brand 5; item 3 has no typed name; item 5 has
    // quantity 0.
    exec("INSERT INTO SAIDA_PROD (EMPCODIGO, PEDIDO, ITEM, PRODUTO, SAIDPRODQUANT, SAIDPRODVALUN, SAIDPRODVALDESC, VALJURP,"
         " VALJUR, VALDESAD, DESCRICAO, CANCEL, ITEM_PAI, ID_FORM_AUTO, FORM_MARCA) VALUES"
         " (1, 100, 3, 2, 3, 10, 1, 0.5, 0.3, 0.2, '', 'N', 0, NULL, NULL),"
         " (1, 100, 1, 1, 1, 59.9, 0, 0, 0, 0, 'TINTA DIGITADA', 'N', 0, 50, 5),"
         " (1, 100, 2, 2, 1, 10, 0, 0, 0, 0, '', 'S', 0, NULL, NULL),"
         " (1, 100, 4, 3, 1, 0, 0, 0, 0, 0, '', 'N', 3, NULL, NULL),"
         " (1, 100, 5, 2, 0, 12.5, 0, 0, 0, 0, 'PNEU AVULSO', 'N', 0, NULL, NULL)");
    struct Caso {
        const char *ocultar;
        const char *menu;   // print-menu discount visibility of model 1
        QStringList nomes;
        const char *unitItem3;
    };
    // Item 3 is 3 x 10 = 30 with 0.5 interest and 1 discount. When the print menu shows discounts
    // ("S"), VALJUR 0.3 and VALDESAD 0.2 stay out of the unit price. When it does not ("N"), they
    // are folded into it.
    const Caso casos[] = {
        {"N", "S", {"Azul Sereno", "PNEU", "PNEU AVULSO"}, "9.83"},      // (30 + 0.5 - 1) / 3
        {"S", "S", {"TINTA DIGITADA", "PNEU", "PNEU AVULSO"}, "9.83"},
        {"N", "N", {"Azul Sereno", "PNEU", "PNEU AVULSO"}, "9.87"},      // (30 + 0.3 + 0.5 - 1 - 0.2) / 3
    };
    for (const Caso &c : casos) {
        exec("DELETE FROM EMPRESA_MENU_IMPRESSAO");
        exec("INSERT INTO EMPRESA_MENU_IMPRESSAO (EMPCOD, CODMOD, CODIMP, VISDESCPSN) VALUES (1, 1, 1, ?)",
             {QString::fromLatin1(c.menu)});
        // "S" hides the paint colour, so item 1 shows its typed description instead of "Azul
        // Sereno".
        dm->OcultarNomeCor = QString::fromLatin1(c.ocultar);
        // Model 1 matches CODMOD 1 of the menu row inserted above.
        dm->ModeloImpressao = QStringLiteral("1");
        dm->Abrirtabelas();
        const auto &itens = dm->ADOQProdVend;
        const std::string ctx = std::string(c.ocultar) + c.menu;
        ASSERT_EQ(itens.quantidade(), 3) << ctx;
        QStringList nomes;
        for (int i = 0; i < 3; ++i)
            nomes << itens.texto("NOME", i);
        EXPECT_EQ(nomes, c.nomes) << ctx;
        // Row 1 is item 3, which is why the checks below read index 1.
        EXPECT_EQ(itens.texto("ITEM", 1).toStdString(), "3") << ctx;
        EXPECT_EQ(itens.moeda("VLR_UNIT", 1), C(c.unitItem3)) << ctx;
        EXPECT_EQ(itens.moeda("VLRTOTAL", 1), C("29.5")) << ctx;   // whatever the menu says
        // -0.5 is the 0.5 interest less the 1 discount.
        EXPECT_EQ(itens.moeda("DESCACRE", 1), C("-0.5")) << ctx;
        EXPECT_EQ(itens.texto("PRODCODBARRA", 0).toStdString(), "789") << ctx;
        // Quantity 0: list price, cash price x 0.98.
        EXPECT_EQ(itens.moeda("VLR_UNIT", 2), C("12.5")) << ctx;
        // 12.5 x 0.98 = 12.25.
        EXPECT_EQ(itens.moeda("VLR_AV", 2), C("12.25")) << ctx;
    }
    // FatorAVista is 0.95, used for the cash total below, unlike the 0.98 applied to the
    // quantity-zero line.
    EXPECT_EQ(S(dm->FatorAVista), "0.95");
    EXPECT_EQ(dm->ADOQProdVend.moeda("TOT_AV", 1), C("28.03"));   // 29.5 x 0.95 = 28.025
}

TEST_F(DadosVenda, ReturnsFollowTheSoldLinesAndEqualReturnsBothPrint)
{
    exec("INSERT INTO PRODUTO (PRODUTO, PRODNOME, PRODCODBARRA) VALUES (1, 'ZEBRA', '1'), (2, 'ABACATE', '2'),"
         " (3, 'PALHETA', '3')");
    // Sold lines are item 2 (ZEBRA, 1 x 10) and item 1 (ABACATE, 2 x 5).
    exec("INSERT INTO SAIDA_PROD (EMPCODIGO, PEDIDO, ITEM, PRODUTO, SAIDPRODQUANT, SAIDPRODVALUN) VALUES"
         " (1, 100, 2, 1, 1, 10), (1, 100, 1, 2, 2, 5)");
    // Three returns of product 3; the first two are identical, and the third is 2 x 35 with 1
    // added and 3 off.
    exec("INSERT INTO SAIDA_PROD_ENT (EMPCODIGO, PEDIDO, PRODUTO, SAIDPRODQUANT, SAIDPRODVALUN, ACRESCI, SAIDPRODVALDESC)"
         " VALUES (1, 100, 3, 1, 35, 0, 0), (1, 100, 3, 1, 35, 0, 0), (1, 100, 3, 2, 35, 1, 3)");
    dm->Abrirtabelas();
    // The sold and returned list is opened after Abrirtabelas has loaded sale 100.
    dm->AbrirTabelaProdVedDev();
    const auto &l = dm->ADOQProdVenDev;
    ASSERT_EQ(l.quantidade(), 5);
    QStringList ordem;
    for (int i = 0; i < l.quantidade(); ++i)
        ordem << l.texto("TIPO", i) + "/" + l.texto("ITEM", i) + "/" + l.texto("DESCRICAO", i) + "/"
                     + frota::FormatFloat("0.00", l.moeda("TOTAL", i));
    // Sold lines come first as TIPO 0 in item order, then returns as TIPO 1 with item 0 and
    // negative totals. Both equal returns print, and the third is -(70 + 1 - 3) = -68.
    EXPECT_EQ(ordem, (QStringList{"0/1/ABACATE/10,00", "0/2/ZEBRA/10,00", "1/0/PALHETA/-35,00", "1/0/PALHETA/-35,00",
                                  "1/0/PALHETA/-68,00"}))
        << S(ordem.join(" | "));
    EXPECT_EQ(l.moeda("VALUNIT", 4), C("34"));   // (70 + 1 - 3) / 2

    // The A4 list of returns has them too, each with its own line.
    EXPECT_EQ(dm->ADOQProdDev.quantidade(), 3);
}

TEST_F(DadosVenda, KitchenLinesAreOneItemWhenAsked)
{
    exec("INSERT INTO PRODUTO (PRODUTO, PRODNOME) VALUES (1, 'X-BURGER'), (2, 'SUCO')");
    // Each item has an observation or a typed description; item 2's typed name replaces "SUCO".
    exec("INSERT INTO SAIDA_PROD (EMPCODIGO, PEDIDO, ITEM, PRODUTO, SAIDPRODQUANT, SAIDPRODVALUN, SAIPRODOSB, DESCRICAO)"
         " VALUES (1, 100, 1, 1, 1, 20, 'sem cebola', ''), (1, 100, 2, 2, 2, 6, '', 'SUCO DE LARANJA'),"
         " (1, 100, 3, 1, 1, 20, 'bem passado', '')");
    // An empty ItemCozinha gives every item, and "3" gives only item 3.
    for (const auto &[item, esperado] :
         {std::pair<QString, QStringList>{"", {"1", "2", "3"}}, std::pair<QString, QStringList>{"3", {"3"}}}) {
        dm->ItemCozinha = item;
        dm->AbrirtabelaCozinha();
        QStringList itens;
        for (int i = 0; i < dm->ADOQProdVenDev.quantidade(); ++i)
            itens << dm->ADOQProdVenDev.texto("ITEM", i);
        EXPECT_EQ(itens, esperado) << S(item);
    }
    // The loop ended on item 3, so its text is the product name, CRLF, then its observation.
    EXPECT_EQ(S(dm->ADOQProdVenDev.texto("DESCRICAO")), "X-BURGER\r\nbem passado");
    dm->ItemCozinha = QStringLiteral("2");
    dm->AbrirtabelaCozinha();
    // With an empty observation the CRLF still ends the typed name.
    EXPECT_EQ(S(dm->ADOQProdVenDev.texto("DESCRICAO")), "SUCO DE LARANJA\r\n");
}

TEST_F(DadosVenda, DetailSetsOfTheSale)
{
    exec("INSERT INTO FORMA_PAGTO (FORMPAG, FORMPAGTIPO, TITINT) VALUES (1, 'Dinheiro', 'A'), (4, 'Boleto', 'T')");
    // Company 2's installment is excluded. The rest come in PARCEL order, so the cash installment
    // (0) is row 0.
    exec("INSERT INTO PARCELSAIDA (EMPCODIGO, PEDIDO, PARCEL, PARCVAL, PARCVENC, FROMPAG) VALUES"
         " (1, 100, 1, 60, '2024-04-09', 4), (1, 100, 0, 63.5, '2024-03-09', 1), (2, 100, 0, 1, '2024-03-09', 1)");
    exec("INSERT INTO SERVICO (SERVICO, SERVDESC) VALUES (1, 'Alinhamento')");
    exec("INSERT INTO TECNICO (TECCOD, TECNOM) VALUES (1, 'Pedro'), (2, 'João')");
    // COLUMN1 is 2 x 60 - 10 = 110. From 08:10:00 to 09:15:30 the next day is 25 h 05 min 30 s,
    // shown as "25:05" without seconds.
    exec("INSERT INTO SAIDA_SERV (EMPCODIGO, PEDIDO, CODSERV, SERV, QUANT, VALUNI, DESCVLR, DATINI, DATFIM, IMPL1, LINHA1)"
         " VALUES (1, 100, 1, 1, 2, 60, 10, '2024-03-09 08:10:00', '2024-03-10 09:15:30', 'S', 'Rodízio incluso')");
    // Pedro has code 1 and João code 2, yet the list reads "João, Pedro".
    exec("INSERT INTO SAIDA_SERV_TECNICO (EMPCODIGO, PEDIDO, CODSERV, TECCOD) VALUES (1, 100, 1, 1), (1, 100, 1, 2)");
    exec("INSERT INTO MAQCOR (MAQCOR, CORDES) VALUES (1, 'Prata')");
    exec("INSERT INTO MAQUINAS (MAQCOD, PLACA, MAQANO, ANOMOD, MAQCOR) VALUES (5, 'ABC1D23', 2020, 2021, 1)");
    exec("UPDATE SAIDA SET MAQCOD=5 WHERE PEDIDO=100");
    // The footer rows are stored out of order and include another company's row.
    exec("INSERT INTO VENDA_RODAPE (EMPCOD, SEGIMP, MENSSG) VALUES (1, 2, 'Segunda linha'), (1, 1, 'Primeira linha'),"
         " (2, 1, 'Outra empresa')");
    dm->Abrirtabelas();

    const auto &p = dm->ADOQVParcel;
    ASSERT_EQ(p.quantidade(), 2);
    EXPECT_EQ(S(p.texto("FORMPAGTIPO", 0)), "Dinheiro");
    // the kind of each installment is its payment form's
    EXPECT_EQ(S(p.texto("TITINT", 0)), "A");
    EXPECT_EQ(S(p.texto("TITINT", 1)), "T");

    const auto &s = dm->ADOQVServico;
    ASSERT_EQ(s.quantidade(), 1);
    EXPECT_EQ(s.moeda("COLUMN1"), C("110"));
    EXPECT_EQ(S(s.texto("COLUMN2")), "25:05");
    EXPECT_EQ(S(s.texto("COLUMN3")), "Rodízio incluso");
    EXPECT_EQ(S(s.texto("COLUMN4")), "João, Pedro");
    EXPECT_EQ(S(s.texto("SERVDESC")), "Alinhamento");

    EXPECT_EQ(S(dm->ADOQVendVeic.texto("PLACA")), "ABC1D23");
    EXPECT_EQ(S(dm->ADOQVendVeic.texto("CORDES")), "Prata");
    ASSERT_EQ(dm->ADOQEndereco.quantidade(), 2);
    EXPECT_EQ(S(dm->ADOQEndereco.texto("COLUMN1")), "Rua Um Nro 11");
    EXPECT_EQ(S(dm->ADOQEndereco.texto("COLUMN2")), "Jundiaí - SP CEP 13200-000");
    EXPECT_EQ(dm->ADOQTelefone.quantidade(), 2);

    QStringList totais;
    for (int i = 0; i < dm->ADOSPTotalVenda.quantidade(); ++i)
        totais << dm->ADOSPTotalVenda.texto("DESCR", i) + "=" + frota::FormatFloat("0.00", dm->ADOSPTotalVenda.moeda("VAL", i));
    // The totals match the header's VLRTOTAL 123.50, with discount and credit shown as negatives.
    EXPECT_EQ(totais, (QStringList{"PRODUTOS=100,00", "FRETE=10,00", "SERVIÇOS=20,00", "JUROS=1,50", "DESCONTO=-5,00",
                                   "CRÉDITO=-3,00", "TOTAL=123,50"}))
        << S(totais.join(" | "));

    dm->MensagensRodape();
    // Company 1's messages are joined with CRLF in SEGIMP order; company 2's row is left out.
    EXPECT_EQ(S(dm->MensagemRodape), "Primeira linha\r\nSegunda linha");

    // The pipelines bound by a report see the rows of the next opening.
    auto pipeline = dm->ADOQVParcel.pipeline(QStringLiteral("DBPVParcel"));
    EXPECT_EQ(pipeline->rowCount(), 2);
    exec("DELETE FROM PARCELSAIDA");
    dm->Abrirtabelas();
    EXPECT_EQ(pipeline->rowCount(), 0);
}

TEST_F(DadosVenda, PaintFormulaCheck)
{
    struct Caso {
        QList<int> tipos;
        const char *esperado;
    };
    // No items give "N", and types 0 and 1 give "S". Any item of type 2 gives "A", even beside a
    // type 1.
    const Caso casos[] = {{{}, "N"}, {{0, 1}, "S"}, {{1, 2}, "A"}, {{2}, "A"}};
    for (const Caso &c : casos) {
        exec("DELETE FROM SAIDA_PROD");
        int item = 0;
        for (int tipo : c.tipos)
            exec("INSERT INTO SAIDA_PROD (EMPCODIGO, PEDIDO, ITEM, TIP_FORMULA) VALUES (1, 100, ?, ?)", {++item, tipo});
        // Another sale's formula does not count.
        exec("INSERT INTO SAIDA_PROD (EMPCODIGO, PEDIDO, ITEM, TIP_FORMULA) VALUES (2, 100, 1, 2)");
        // The check reads only the current sale's items, so the company 2 row inserted above never
        // changes the result.
        dm->TintometriaVerificar();
        EXPECT_EQ(S(dm->ImprimirFormula), c.esperado);
    }
}
