// The texts of the delivery and table orders and of the 76 mm tickets that the program builds:
// the marketplace document's texts in every branch, the complements, the order list of a table,
// the two customer blocks, the quote switch, the footer height, the discount flag and the
// printer each ticket goes to.

#include <gtest/gtest.h>

#include "reports/delivery/RegrasDelivery.h"
#include "reports/tickets/RegrasTickets.h"

using frota::Currency;

namespace {

// Checks, with table-driven GoogleTest cases, the pure text and choice functions behind the
// delivery documents and the 76 mm tickets. Each case feeds one function a parsed order document,
// plain strings or Currency amounts, and compares the returned text with an expected literal. The
// helpers in this unnamed namespace serve every test: S turns a QString into std::string so
// EXPECT_EQ can compare it with literals and print readable failures, C builds a Currency from
// decimal text, doc parses a UTF-8 JSON order, and CR is the carriage return between ticket lines.
std::string S(const QString &s) { return s.toStdString(); }
// Dereferences the parsed result directly, and every caller here passes a decimal literal written
// with a point, such as "87.5".
Currency C(const char *t) { return *Currency::parse(QString::fromLatin1(t)); }
// Goes through LerDocumentoPedido, so a refused document throws JsonInvalido out of this helper,
// which the range test relies on; an empty text yields a document, not an error.
delivery::DocumentoPedido doc(const char *json) { return delivery::LerDocumentoPedido(QString::fromUtf8(json)); }
// Carriage return (character 13), the separator the customer-block tests expect between lines.
const QString CR(QChar(13));

} // namespace

// The change to send is changeFor minus pending, so 50 - 42.50 gives ENVIAR R$ 7,50. A zero or
// absent changeFor leaves just DINHEIRO. An empty method list, an unknown type or an empty
// document give an empty text.
TEST(TicketsRegras, MarketplacePaymentTextByTheFirstMethod)
{
    struct Caso {
        const char *json;
        const char *esperado;
    };
    const Caso casos[] = {
        {R"({"payments":{"pending":0,"methods":[{"type":"ONLINE","method":"CREDIT","card":{"brand":"VISA"}}]}})",
         "Pedido pago online não cobrar do cliente - VISA"},
        {R"({"payments":{"pending":42.5,"methods":[{"type":"OFFLINE","method":"CASH","cash":{"changeFor":50}}]}})",
         "DINHEIRO TROCO PRA R$ 50,00 ENVIAR R$ 7,50"},
        {R"({"payments":{"pending":42.5,"methods":[{"type":"OFFLINE","method":"CASH","cash":{"changeFor":0}}]}})", "DINHEIRO"},
        {R"({"payments":{"pending":42.5,"methods":[{"type":"OFFLINE","method":"CASH"}]}})", "DINHEIRO"},
        {R"({"payments":{"methods":[{"type":"OFFLINE","method":"CREDIT","card":{"brand":"MASTER"}}]}})",
         "CREDITO - MASTER (MAQUINA)"},
        {R"({"payments":{"methods":[{"type":"OFFLINE","method":"DEBIT","card":{"brand":"ELO"}}]}})", "DEBITO - ELO (MAQUINA)"},
        // Several methods: the first one drives the text (one header row).
        {R"({"payments":{"methods":[{"type":"OFFLINE","method":"DEBIT","card":{"brand":"ELO"}},
                                    {"type":"ONLINE","card":{"brand":"VISA"}}]}})", "DEBITO - ELO (MAQUINA)"},
        {R"({"payments":{"methods":[]}})", ""},
        {R"({"payments":{"methods":[{"type":"OUTRO"}]}})", ""},
        {"", ""},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(S(delivery::TextoPagamento(doc(c.json))), c.esperado) << c.json;
}

// The document's pagamento object wins, and ONLINE overrides the passed DINHEIRO. Only without one
// are the passed form, change and amount used. Change is taken against the document's total (100 -
// 80 = 20,00) or else against the passed 87.5 (100 - 87.5 = 12,50), and a change of 0 adds no
// change text. CARD appends (MAQUINA) to name_pay, and other methods print name_pay alone.
TEST(TicketsRegras, OrderPaymentTextInEveryBranch)
{
    struct Caso {
        const char *json;
        const char *forma;
        const char *troco;
        const char *esperado;
    };
    const Caso casos[] = {
        {R"({"pagamento":{"type_pay":"ONLINE","name_pay":"PIX"}})", "DINHEIRO", "0", "Pedido pago online não cobrar do cliente - PIX"},
        {R"({"total":80,"pagamento":{"type_pay":"OFFLINE","method_pay":"CASH","troco_para":100}})", "", "0",
         "DINHEIRO TROCO PRA R$ 100,00 ENVIAR R$ 20,00"},
        {R"({"total":80,"pagamento":{"type_pay":"OFFLINE","method_pay":"CASH"}})", "", "0", "DINHEIRO"},
        {R"({"pagamento":{"type_pay":"OFFLINE","method_pay":"CARD","name_pay":"Cartão"}})", "", "0", "Cartão (MAQUINA)"},
        {R"({"pagamento":{"type_pay":"OFFLINE","method_pay":"VALE","name_pay":"Vale refeição"}})", "", "0", "Vale refeição"},
        // No payment document: the order's payment form, with its change when it asked for one.
        {R"({"orderType":"DELIVERY"})", "DINHEIRO", "0", "Pagamento em DINHEIRO"},
        {"", "DINHEIRO", "0", "Pagamento em DINHEIRO"},
        {"", "DINHEIRO", "100", "Pagamento em DINHEIRO TROCO PRA R$ 100,00 ENVIAR R$ 12,50"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(S(delivery::TextoPagamentoD(doc(c.json), QString::fromUtf8(c.forma), C(c.troco), C("87.5"))), c.esperado)
            << c.json << " / " << c.troco;
}

// INDOOR appends indoor.table whether it is a JSON string or a number, and unknown types give
// nothing. TextoOperacaoD is filled only in the rows that carry retirar. d.retirar keeps the raw
// value as text, so "talvez" survives. TextoAgendamento follows hora_agendada alone, whatever the
// agendamento flag says.
TEST(TicketsRegras, OperationRetirarAndSchedule)
{
    struct Caso {
        const char *json;
        const char *operacao;
        const char *operacaoD;
        const char *retirar;
        const char *agendamento;
    };
    const Caso casos[] = {
        {R"({"orderType":"DELIVERY","retirar":false,"agendamento":false,"hora_agendada":"19:30"})", "Entregar no endereço",
         "Entregar no endereço", "false", ""},
        {R"({"orderType":"TAKEOUT","retirar":true,"agendamento":true,"hora_agendada":"19:30"})", "Cliente vai retirar",
         "Cliente vai retirar", "true", "AGENDADO PARA AS 19:30"},
        // A scheduled hour without the flag is printed; the flag without an hour is not.
        {R"({"orderType":"DELIVERY","hora_agendada":"20:15"})", "Entregar no endereço", "", "", "AGENDADO PARA AS 20:15"},
        {R"({"orderType":"DELIVERY","agendamento":true})", "Entregar no endereço", "", "", ""},
        {R"({"orderType":"INDOOR","indoor":{"table":"7"}})", "Entregar - 7", "", "", ""},
        {R"({"orderType":"INDOOR","indoor":{"table":12}})", "Entregar - 12", "", "", ""},
        {R"({"orderType":"OUTRO","retirar":"talvez"})", "", "", "talvez", ""},
        {"", "", "", "", ""},
    };
    for (const Caso &c : casos) {
        const delivery::DocumentoPedido d = doc(c.json);
        EXPECT_EQ(S(delivery::TextoOperacao(d)), c.operacao) << c.json;
        EXPECT_EQ(S(delivery::TextoOperacaoD(d)), c.operacaoD) << c.json;
        EXPECT_EQ(S(d.retirar), c.retirar) << c.json;
        EXPECT_EQ(S(delivery::TextoAgendamento(d)), c.agendamento) << c.json;
    }
}

TEST(TicketsRegras, HeaderTexts)
{
    EXPECT_EQ(S(delivery::TextoComprasLoja(QVariant())), "Primeiro pedido na sua loja");
    EXPECT_EQ(S(delivery::TextoComprasLoja(0)), "Primeiro pedido na sua loja");
    EXPECT_EQ(S(delivery::TextoComprasLoja(5)), "5 pedidos na sua loja");
    // With the first argument true, a given name wins and no name falls back to CONSUMIDOR. With
    // it false, the code and the registered name are joined by a dash.
    EXPECT_EQ(S(delivery::TextoClienteDelivery(true, QString(), 10, QStringLiteral("CONSUMIDOR FINAL"))), "CONSUMIDOR");
    EXPECT_EQ(S(delivery::TextoClienteDelivery(true, QStringLiteral("João"), 10, QStringLiteral("X"))), "João");
    EXPECT_EQ(S(delivery::TextoClienteDelivery(false, QStringLiteral("João"), 30, QStringLiteral("MARIA LIMA"))), "30 - MARIA LIMA");
    EXPECT_EQ(S(delivery::TextoTipoSaida(QStringLiteral("Mesa"), 0)), "MESA");
    EXPECT_EQ(S(delivery::TextoTipoSaida(QStringLiteral("Mesa"), 12)), "MESA 12");
    EXPECT_EQ(S(delivery::TextoDisplayId(QStringLiteral("4521"))), "PEDIDO #4521");
    EXPECT_EQ(S(delivery::TextoCPF(QStringLiteral("123"))), "Incluri CPF na Nota Fiscal: 123");
    // Without the marketplace's data the caption goes too (text + NULL is NULL).
    for (const QString &vazio : {QString(), QStringLiteral(""), QStringLiteral("  ")}) {
        EXPECT_EQ(S(delivery::TextoDisplayId(vazio)), "");
        EXPECT_EQ(S(delivery::TextoCPF(vazio)), "");
    }
    EXPECT_EQ(S(delivery::TextoEndereco(QStringLiteral("Rua A"), QStringLiteral("10"))), "Rua A, 10");
    // Dot for thousands, comma for decimals and two decimal places: 1234.5 becomes R$ 1.234,50.
    EXPECT_EQ(S(delivery::FormatarValor(C("1234.5"))), "R$ 1.234,50");
    const QDateTime dt(QDate(2025, 3, 9), QTime(8, 5, 7));
    // S and H add hours and minutes without seconds (08:05 from 08:05:07). D and D print the date
    // alone, and an invalid QDateTime prints nothing.
    EXPECT_EQ(S(delivery::FormatarData(dt, QStringLiteral("S"), QStringLiteral("H"))), "09/03/2025 08:05");
    EXPECT_EQ(S(delivery::FormatarData(dt, QStringLiteral("D"), QStringLiteral("D"))), "09/03/2025");
    EXPECT_EQ(S(delivery::FormatarData(QDateTime(), QStringLiteral("S"), QStringLiteral("H"))), "");
}

// Malformed JSON and a top-level array are refused for an order. For complements an object where
// an array is expected is refused, although an empty text is not (see Complements).
TEST(TicketsRegras, DocumentThatIsNotJsonIsRefused)
{
    EXPECT_THROW(delivery::LerDocumentoPedido(QStringLiteral("{orderType:")), delivery::JsonInvalido);
    EXPECT_THROW(delivery::LerDocumentoPedido(QStringLiteral("[1,2]")), delivery::JsonInvalido);
    EXPECT_THROW(delivery::Complementos(QStringLiteral("{\"a\":1}"), QStringLiteral("D"), 1), delivery::JsonInvalido);
}

// Amounts beyond the range of the program's amounts are refused, naming the field, wherever
// the order's document or an item's complements carry them; amounts within range still read.
TEST(TicketsRegras, AmountsOutOfRangeAreRefusedNamingTheField)
{
    // Each row pairs a document with the dotted path the message must quote, so a nested amount is
    // named by its full path. JSON numbers and digit strings are both checked, with both signs.
    const struct {
        const char *json;
        const char *campo;
    } documentos[] = {
        {R"({"total":1e20})", "total"},
        {R"({"total":-1e300})", "total"},
        {R"({"total":"99999999999999999999"})", "total"},
        {R"({"payments":{"pending":1e16}})", "payments.pending"},
        {R"({"payments":{"methods":[{"method":"CASH","cash":{"changeFor":"-922337203685478"}}]}})",
         "payments.methods.cash.changeFor"},
        {R"({"pagamento":{"troco_para":9.3e14}})", "pagamento.troco_para"},
    };
    for (const auto &d : documentos) {
        SCOPED_TRACE(d.json);
        try {
            doc(d.json);
            ADD_FAILURE() << "sem recusa";
        } catch (const delivery::JsonInvalido &e) {
            EXPECT_TRUE(e.mensagem().startsWith(QStringLiteral("Documento do pedido ilegível"))) << S(e.mensagem());
            EXPECT_TRUE(e.mensagem().contains(QStringLiteral("\"%1\"").arg(QString::fromLatin1(d.campo)))) << S(e.mensagem());
        }
    }
    const struct {
        const char *json;
        const char *tipo;
        const char *campo;
    } complementos[] = {
        {R"([{"name":"A","quantity":1e19,"price":1}])", "I", "quantity"},
        {R"([{"name":"A","quantity":1,"unitPrice":1e15}])", "I", "unitPrice"},
        {R"([{"name":"A","quantity":1,"price":"1000000000000000"}])", "I", "price"},
        {R"([{"nome":"A","qtd":1e30,"valor":1}])", "D", "qtd"},
        {R"([{"nome":"A","qtd":1,"valor":-1e18}])", "D", "valor"},
        {R"([{"nome":"A","qtd":1,"valor":922337203685477.5807}])", "D", "valor"},
    };
    for (const auto &c : complementos) {
        SCOPED_TRACE(c.json);
        try {
            delivery::Complementos(QString::fromUtf8(c.json), QString::fromLatin1(c.tipo), 4);
            ADD_FAILURE() << "sem recusa";
        } catch (const delivery::JsonInvalido &e) {
            EXPECT_TRUE(e.mensagem().startsWith(QStringLiteral("Complementos do item 4 ilegíveis"))) << S(e.mensagem());
            EXPECT_TRUE(e.mensagem().contains(QStringLiteral("\"%1\"").arg(QString::fromLatin1(c.campo)))) << S(e.mensagem());
        }
    }
    // The largest amounts within range, and texts that are no number, read as before.
    EXPECT_EQ(doc(R"({"total":"922337203685477.58"})").total, C("922337203685477.58"));
    // A negative amount within range still reads, so refusal depends on size, not on sign.
    EXPECT_EQ(doc(R"({"total":-900000000000000})").total, C("-900000000000000"));
    // Text that is no number raises no error; the total is only marked absent through temTotal.
    EXPECT_FALSE(doc(R"({"total":"abc"})").temTotal);
}

TEST(TicketsRegras, Complements)
{
    const QString marketplace = QStringLiteral(
        R"([{"name":"Bacon","unit":"UN","quantity":2,"unitPrice":3.5,"price":7},{"name":"Sem cebola","quantity":1,"price":0}])");
    std::vector<delivery::Complemento> c = delivery::Complementos(marketplace, QStringLiteral("I"), 3);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(S(c[0].complemento), "Bacon");
    EXPECT_EQ(S(c[0].unidade), "UN");
    EXPECT_EQ(c[0].quantidade.toLongLong(), 2);
    EXPECT_EQ(c[0].precoUnitario.value<Currency>(), C("3.5"));
    EXPECT_EQ(c[0].total.value<Currency>(), C("7"));
    EXPECT_EQ(c[1].item, 3);
    // A marketplace item without complements has none.
    EXPECT_TRUE(delivery::Complementos(QStringLiteral("[]"), QStringLiteral("I"), 3).empty());

    // The store's layout: only the entries with a quantity.
    const QString loja = QStringLiteral(
        R"([{"nome":"Queijo","unid":"UN","qtd":1,"valor":4},{"nome":"Ovo","qtd":0,"valor":2},{"nome":"Milho","qtd":3,"valor":"1.25"}])");
    // In the D layout, valor, as a number or as numeric text, becomes both unit price and total.
    // Milho with qtd 3 and valor 1.25 reports 1.25 for each, not 3.75.
    c = delivery::Complementos(loja, QStringLiteral("D"), 5);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(S(c[0].complemento), "Queijo");
    EXPECT_EQ(S(c[1].complemento), "Milho");
    EXPECT_EQ(c[1].quantidade.toLongLong(), 3);
    EXPECT_EQ(c[1].precoUnitario.value<Currency>(), C("1.25"));
    EXPECT_EQ(c[1].total.value<Currency>(), C("1.25"));

    // None with a quantity, or none at all: exactly one empty row for the item.
    for (const char *json : {R"([{"nome":"Ovo","qtd":0}])", "[]", ""}) {
        c = delivery::Complementos(QString::fromLatin1(json), QStringLiteral("D"), 5);
        ASSERT_EQ(c.size(), 1u) << json;
        EXPECT_EQ(c[0].item, 5);
        EXPECT_EQ(c[0].produto, 0);
        EXPECT_TRUE(c[0].complemento.isEmpty());
        EXPECT_TRUE(c[0].quantidade.isNull());
        EXPECT_TRUE(c[0].total.isNull());
    }
}

TEST(TicketsRegras, OrderListOfATable)
{
    // Spaces around the numbers are accepted, and the input order is kept.
    EXPECT_EQ(delivery::ListaDePedidos(QStringLiteral("12, 15,18")), (QList<qlonglong>{12, 15, 18}));
    // Each text here gives no value at all, not a partial list. A trailing comma, another
    // separator, letters, a sign or a zero each refuse the whole text.
    for (const char *ruim : {"", " ", "12,", "12;15", "12,abc", "1) OR (1=1", "-3", "0"})
        EXPECT_FALSE(delivery::ListaDePedidos(QString::fromLatin1(ruim)).has_value()) << ruim;
}

TEST(TicketsRegras, SaleTicketCustomerBlock)
{
    tickets::DadosCliente d;
    d.retiradoPor = QStringLiteral("JOSÉ");
    d.endereco = QStringLiteral("Rua A, 1");
    d.bairro = QStringLiteral("Centro");
    d.cidade = QStringLiteral("Campinas");
    d.uf = QStringLiteral("SP");
    d.cep = QStringLiteral("13000-000");
    d.fone = QStringLiteral("(19) 3333-4444");
    d.complemento = QStringLiteral("Casa 2");
    d.pontoReferencia = QStringLiteral("Praça");
    d.temVeiculo = true;
    d.placa = QStringLiteral("ABC1D23");
    d.modelo = QStringLiteral("GOL ");
    d.ano = QStringLiteral("2019");
    d.anoModelo = QStringLiteral("2020");
    d.cor = QStringLiteral("PRATA");
    d.km = C("45000");
    d.vendedor = QStringLiteral("ANA");
    d.indicador = QStringLiteral("PAULO");
    // A leading CR starts the sale block, and each present line ends with CR. A blank line
    // separates the address, vehicle and seller groups. Model text is trimmed ("GOL " prints as
    // GOL), the two years join with a slash, and KM prints without decimals.
    EXPECT_EQ(tickets::BlocoClienteVenda(d),
              CR + "RETIRADO POR: JOSÉ" + CR + "Rua A, 1" + CR + "Centro" + CR + "Campinas - SP - CEP 13000-000" + CR
                  + "(19) 3333-4444" + CR + "Casa 2" + CR + "Praça" + CR + CR + "PLACA ABC1D23" + CR + "MODELO GOL ANO 2019/2020"
                  + CR + "COR PRATA" + CR + "KM 45000" + CR + CR + "VENDEDOR: ANA" + CR + "PAULO" + CR);

    // Blank collector, no city but UF and postcode, a phone without digits, a vehicle without
    // model, colour or kilometres, no seller: only the lines that are there.
    tickets::DadosCliente e;
    e.retiradoPor = QStringLiteral("  ");
    e.endereco = QStringLiteral("Rua B");
    e.uf = QStringLiteral("SP");
    e.cep = QStringLiteral("13000-000");
    e.fone = QStringLiteral("não tem");
    e.temVeiculo = true;
    e.placa = QStringLiteral("XYZ9A87");
    // Here a blank collector and a phone with no digit are dropped. The city line disappears when
    // the city is empty, even with UF and postcode, so only the address and the plate remain.
    EXPECT_EQ(tickets::BlocoClienteVenda(e), CR + "Rua B" + CR + CR + "PLACA XYZ9A87" + CR + CR);
    EXPECT_EQ(tickets::BlocoClienteVenda(tickets::DadosCliente{}), CR + CR);
}

TEST(TicketsRegras, RestaurantOrderCustomerBlock)
{
    // The data repeat the sale test's second case plus a collector, colour, km and seller, so the
    // expected text shows which lines the restaurant block drops.
    tickets::DadosCliente e;
    e.retiradoPor = QStringLiteral("JOSÉ");
    e.endereco = QStringLiteral("Rua B");
    e.uf = QStringLiteral("SP");
    e.cep = QStringLiteral("13000-000");
    e.fone = QStringLiteral("não tem");
    e.temVeiculo = true;
    e.placa = QStringLiteral("XYZ9A87");
    e.cor = QStringLiteral("AZUL");
    e.km = C("10");
    e.vendedor = QStringLiteral("ANA");
    // No collector, no seller, no KM; the postcode without a city; the phone without a digit test.
    EXPECT_EQ(tickets::BlocoClienteComanda(e),
              QStringLiteral("Rua B") + CR + "- CEP 13000-000" + CR + "não tem" + CR + CR + "PLACA XYZ9A87" + CR + "COR AZUL");
    // LinhaCidadeVenda gives nothing without a city, while LinhaCidadeComanda keeps the postcode.
    // Neither expected restaurant line shows the UF, and without a city the line starts with the
    // dash.
    EXPECT_EQ(S(tickets::LinhaCidadeVenda(QString(), QStringLiteral("SP"), QStringLiteral("1"))), "");
    EXPECT_EQ(S(tickets::LinhaCidadeComanda(QStringLiteral("Campinas"), QString(), QStringLiteral("1"))), "Campinas - CEP 1");
    // Unlike the sale block, there is no leading or trailing carriage return, so empty data give
    // an empty text.
    EXPECT_EQ(S(tickets::BlocoClienteComanda(tickets::DadosCliente{})), "");
}

TEST(TicketsRegras, QuoteHeadingDiscountFooterAndStamp)
{
    // Only ORÇAMENTO with the cedilla matches, in any letter case. The unaccented spelling and a
    // longer heading do not match.
    for (const char *t : {"ORÇAMENTO", "Orçamento", "orçamento"})
        EXPECT_TRUE(tickets::EhOrcamento(QString::fromUtf8(t))) << t;
    for (const char *t : {"ORCAMENTO", "VENDA", "ORÇAMENTO DE SERVIÇO", ""})
        EXPECT_FALSE(tickets::EhOrcamento(QString::fromUtf8(t))) << t;
    // Only N selects VENCIMENTOS; S and a null text both give RECEBIMENTO.
    EXPECT_EQ(S(tickets::TituloParcelas(QStringLiteral("N"))), "VENCIMENTOS");
    EXPECT_EQ(S(tickets::TituloParcelas(QStringLiteral("S"))), "RECEBIMENTO");
    EXPECT_EQ(S(tickets::TituloParcelas(QString())), "RECEBIMENTO");

    struct Caso {
        const char *adicional, *itens, *orcamento, *parametro, *esperado;
    };
    // The columns are the additional amount, the items amount, the quote flag and the parameter. S
    // comes out only when both texts are S and the two amounts add to zero: 0 + 0 and -1 + 1 give
    // S, while 5 + 0 and 0 + 2 give N.
    const Caso casos[] = {{"5", "0", "S", "S", "N"}, {"0", "2", "S", "S", "N"}, {"0", "0", "S", "S", "S"},
                          {"0", "0", "S", "N", "N"}, {"0", "0", "N", "S", "N"}, {"-1", "1", "S", "S", "S"}};
    for (const Caso &c : casos)
        EXPECT_EQ(S(tickets::InformaDescontoAVista(C(c.adicional), C(c.itens), QString::fromLatin1(c.orcamento),
                                                   QString::fromLatin1(c.parametro))),
                  c.esperado)
            << c.adicional << " " << c.itens << " " << c.orcamento << " " << c.parametro;

    // Footer size 10 (no menu row) is 210 units of 1/96 inch; 50 is 250.
    EXPECT_NEAR(tickets::AlturaRodapeMm(10), 210 * 25.4 / 96, 1e-9);
    // Size 10 comes to about 55.56 mm and 50 to about 66.15 mm. The 1e-9 tolerance requires these
    // exact conversion factors.
    EXPECT_NEAR(tickets::AlturaRodapeMm(50), 250 * 25.4 / 96, 1e-9);
    // The stamp puts the zero-padded time before the date.
    EXPECT_EQ(S(tickets::CarimboHora(QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)))), "03:04:05 02/01/2025");
    EXPECT_EQ(tickets::LinhaAssinatura(), QString(30, QLatin1Char('_')));
}

TEST(TicketsRegras, PrinterOfEachTicket)
{
    using tickets::Ticket;
    struct Caso {
        Ticket t;
        const char *venda, *caixa, *cozinha, *esperada;
    };
    // Venda uses the sale printer, CozinhaDelivery the kitchen printer, and ComandaMesa and
    // ComandaMultVend the cashier printer. Delivery tries the cashier printer, then the sale
    // printer. A name made of spaces counts as none. ReciboCaixa gets no fallback when the cashier
    // name is empty. The last four kinds get an empty name whatever is configured.
    const Caso casos[] = {
        {Ticket::Venda, "VENDA", "CAIXA", "COZINHA", "VENDA"},
        {Ticket::Venda, "  ", "CAIXA", "COZINHA", ""},
        {Ticket::Delivery, "VENDA", "CAIXA", "COZINHA", "CAIXA"},   // the cashier printer wins
        {Ticket::Delivery, "VENDA", "", "COZINHA", "VENDA"},
        {Ticket::Delivery, " ", "", "COZINHA", ""},
        {Ticket::CozinhaDelivery, "VENDA", "CAIXA", "COZINHA", "COZINHA"},
        {Ticket::CozinhaDelivery, "VENDA", "CAIXA", "", ""},
        {Ticket::ComandaMesa, "VENDA", "CAIXA", "COZINHA", "CAIXA"},
        {Ticket::ComandaMultVend, "VENDA", "CAIXA", "COZINHA", "CAIXA"},
        {Ticket::ReciboCaixa, "VENDA", "", "COZINHA", ""},
        {Ticket::ComandaRestaurante, "VENDA", "CAIXA", "COZINHA", ""},
        {Ticket::Cozinha, "VENDA", "CAIXA", "COZINHA", ""},
        {Ticket::CozinhaAdicional, "VENDA", "CAIXA", "COZINHA", ""},
        {Ticket::CupomTroca, "VENDA", "CAIXA", "COZINHA", ""},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(S(tickets::ImpressoraDoTicket(c.t, QString::fromLatin1(c.venda), QString::fromLatin1(c.caixa),
                                                QString::fromLatin1(c.cozinha))),
                  c.esperada)
            << int(c.t) << " " << c.venda << "/" << c.caixa;
}
