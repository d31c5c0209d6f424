// The 80-column documents against golden debug texts (one line per printed line, the size and
// alignment in force in front, trailing blanks kept between the bars), plus the rules that read
// best as tables: the page fill and the payment condition.

#include "orderprint/PedidoFixture.h"

#include "orderprint/Recibo80Colunas.h"
#include "platform/print/DotMatrixPrinter.h"

using namespace pedido_teste;

namespace {

class Recibo80 : public PedidoTest {
protected:
    // Prints one document of the order through its handler and compares it with the golden file.
    void conferir(const QString &golden, int pedido, const std::function<bool(TFImpPedido &)> &handler)
    {
        const Impressao r = imprimir(QStringLiteral("M"), pedido, 0, [&](TFImpPedido &f) {
            return f.Carregar() && handler(f);
        });
        ASSERT_TRUE(r.ok) << r.erro.toStdString();
        ASSERT_EQ(r.matriciais.size(), 1u);
        conferirGolden(golden, texto(r.matriciais.front()).toUtf8());
    }

    // A sale to a natural person: a technician, a delivery address, item discounts, a
    // promotional item, an item whose interest raises its unit price, a return and three
    // installments collected as titles.
    Pedido vendaCompleta()
    {
        Pedido p;
        p.saidvalprod = "1397.60";
        p.valdescadi = "30";
        p.saidvaldesc = "49";
        p.vendextr = 30;
        p.pagament = "S";
        inserir(p);
        inserir(p, Item{1, 100, "4", "289.90", "40"});
        inserir(p, Item{2, 101, "3", "42.50", "0", "0", "0", "S"});
        inserir(p, Item{3, 103, "1", "189", "9", "2"});
        inserir(p, Item{4, 104, "4", "2.50", "0", "1", "0", "N", "Válvula de pneu (bico)", "PC"});
        inserir(p, Devolvido{101, "1", "42.50"});
        inserir(p, Parcela{1, "455.87", "2026-04-14", 2});
        inserir(p, Parcela{2, "455.87", "2026-05-14", 2});
        inserir(p, Parcela{3, "455.86", "2026-06-14", 2});
        return p;
    }
};

} // namespace

TEST_F(Recibo80, SaleToANaturalPerson)
{
    const Pedido p = vendaCompleta();
    conferir("venda_pessoa_fisica.txt", p.pedido, [](TFImpPedido &f) { return f.SBImpVendaClick(); });
}

TEST_F(Recibo80, PlainQuoteWithALongMessage)
{
    exec("UPDATE PARAMPROG SET MESGPROMO = ? WHERE EMPCODIGO = 1",
         {QString::fromUtf8("Orçamento válido por 10 dias. Preços sujeitos a alteração sem aviso. "
                            "Consulte condições para pagamento em cartão, boleto ou PIX.")});
    Pedido p;
    p.tipo = 2;
    p.cliente = 21;
    p.saidvalprod = "1214.60";
    p.retiradpor = "Roberto (motorista)";
    inserir(p);
    inserir(p, Item{1, 100, "4", "289.90"});
    inserir(p, Item{2, 101, "2", "42.50", "0", "0", "0", "N", "", "L"});
    inserir(p, Parcela{0, "1214.60", "2026-03-14", 1});
    conferir("orcamento_mensagem_longa.txt", p.pedido, [](TFImpPedido &f) { return f.SBImpOrcamentoClick(); });
}

TEST_F(Recibo80, QuoteInTheColourLayout)
{
    parametro(202, "S");
    Pedido p;
    p.tipo = 2;
    p.saidvalprod = "497.60";
    p.saidvaldesc = "12";
    inserir(p);
    inserir(p, Item{1, 103, "2", "189", "12", "0", "0", "N", "", "GL", 1});
    inserir(p, Item{2, 100, "1", "131.60", "0", "0", "0", "S", "", "UN", 2});
    const Impressao r = imprimir("M", p.pedido);
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    ASSERT_EQ(r.matriciais.size(), 1u);
    conferirGolden("orcamento_cor.txt", texto(r.matriciais.front()).toUtf8());
}

TEST_F(Recibo80, WalkInSaleWithAndWithoutATypedAddress)
{
    Pedido p;
    p.cliente = 10;
    p.descclie = "Ana Paula Ferreira";
    p.saidvalprod = "127.50";
    p.retiradpor = "Ana Paula";
    inserir(p);
    inserir(p, Item{1, 101, "3", "42.50"});
    inserir(p, Parcela{0, "127.50", "2026-03-14", 1});
    conferir("venda_consumidor_sem_endereco.txt", p.pedido, [](TFImpPedido &f) { return f.SBImpVendaClick(); });
    enderecoDigitado(p, QString::fromUtf8("Rua São Bento, 45"), QStringLiteral("Valinhos"), QStringLiteral("SP"));
    conferir("venda_consumidor_endereco.txt", p.pedido, [](TFImpPedido &f) { return f.SBImpVendaClick(); });
}

TEST_F(Recibo80, Parameter170PrintsThePlainGridWithNetPrices)
{
    parametro(170, "S");
    const Pedido p = vendaCompleta();
    conferir("venda_parametro170.txt", p.pedido, [](TFImpPedido &f) { return f.SBImpVendaClick(); });
}

TEST_F(Recibo80, SwitchedHeaderWithEverySwitchOnAndOff)
{
    const Pedido p = vendaCompleta();
    conferir("comutado_todos.txt", p.pedido, [](TFImpPedido &f) { return f.SBDepositConstClick(); });
    ini("[Impressao]\r\nHORA=0\r\nDOC=0\r\nENDER=0\r\nCID=0\r\nLOCENT=0\r\n");
    conferir("comutado_nenhum.txt", p.pedido, [](TFImpPedido &f) { return f.SBDepositConstClick(); });
}

TEST_F(Recibo80, ThreeSlipsTwoPageBreaksAndTheFinalEject)
{
    const Pedido p = vendaCompleta();
    inserir(p, Parcela{4, "10", "2026-07-14", 1});   // cash, not collected as a title: no slip
    Impressao r = imprimir("M", p.pedido, 0, [](TFImpPedido &f) { return f.Carregar() && f.BBFichaBCobracaClick(); });
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    ASSERT_EQ(r.matriciais.size(), 1u);
    const QString t = texto(r.matriciais.front());
    conferirGolden("fichas_tres.txt", t.toUtf8());
    EXPECT_EQ(t.count(QStringLiteral("<FF>")), 3);   // two between the slips, one at the end
    EXPECT_TRUE(t.endsWith(QStringLiteral("<FF>\n")));
    EXPECT_EQ(t.count(QStringLiteral("FICHA DE COBRANCA")), 3);

    // An order not paid to the shop gets no slip, and no document is started.
    exec("UPDATE SAIDA SET PAGAMENT = 'N'");
    r = imprimir("M", p.pedido, 0, [](TFImpPedido &f) { return f.Carregar() && f.BBFichaBCobracaClick(); });
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.matriciais.empty());
}

TEST(Recibo80Regras, PageFill)
{
    struct Caso {
        int linhas;
        int alimentar;
    };
    const Caso casos[] = {{0, 33}, {20, 13}, {33, 0}, {34, 32}, {65, 1}, {66, 33}, {67, 32}, {100, 32}};
    for (const Caso &c : casos)
        EXPECT_EQ(LinhasPreenchimento(c.linhas), c.alimentar) << c.linhas;
}

TEST(Recibo80Regras, PaymentConditionOfTheSwitchedHeader)
{
    using frota::Currency;
    const auto parcela = [](int numero, const char *valor, QDate vencimento, const char *forma) {
        ParcelaPedido p;
        p.PARCEL = numero;
        p.PARCVAL = *Currency::parse(QString::fromLatin1(valor));
        p.PARCVENC = vencimento;
        p.FORMPAGTIPO = QString::fromUtf8(forma);
        return p;
    };
    struct Caso {
        const char *nome;
        const char *total;
        const char *pagament;
        std::vector<ParcelaPedido> parcelas;
        int quantidade;
        const char *condicao;
    };
    const QDate abril(2026, 4, 14);
    const std::vector<Caso> casos = {
        {"crédito cobre tudo", "0", "S", {parcela(1, "10", abril, "BOLETO")}, 1, "PAGAMENTO COM CREDITO"},
        {"total negativo", "-5", "N", {}, 0, "PAGAMENTO COM CREDITO"},
        {"à vista", "1234.5", "N", {parcela(0, "1234.5", abril, "DINHEIRO")}, 1, "PAGTO A VISTA 1.234,50 - DINHEIRO"},
        {"sem parcelas", "100", "S", {}, 0, "PAGTO A VISTA 0,00 - "},
        {"uma parcela da loja", "100", "S", {parcela(1, "100", abril, "BOLETO")}, 1,
         "VENCIMENTO - 14/04/26 - 100,00 APOS O VENCIMENTO SERA ENVIADO BOLETO"},
        {"duas parcelas da loja", "200", "S", {parcela(1, "100", abril, "BOLETO"), parcela(2, "100", abril, "BOLETO")},
         2, ""},
        {"parcela de outra forma", "100", "N", {parcela(1, "100", abril, "CARTAO")}, 1, ""},
    };
    for (const Caso &c : casos) {
        CabecalhoPedido cab;
        cab.SAIDVALPROD = *Currency::parse(QString::fromLatin1(c.total));
        cab.PAGAMENT = QString::fromLatin1(c.pagament);
        EXPECT_EQ(CondicaoPagamento(cab, c.parcelas, c.quantidade), QString::fromUtf8(c.condicao)) << c.nome;
    }
}

// Amounts at the largest value their columns hold, one column at a time, on the sale receipt (with
// and without the discount grid), the quote and the receipt with the switched header: each prints
// whole in the Brazilian form, with a blank on both sides, and no line is wider than the paper.
TEST_F(Recibo80, AmountsAtTheirLargestValuePrintWholeApartAndWithinThePaper)
{
    struct Caso {
        const char *coluna;
        Item item;
        Pedido pedido;
        QString parcela;
        QString impresso;   // the amount as it must read
    };
    const QString maior = QStringLiteral("9999999999.99");   // NUMERIC(12,2)
    Pedido comDesconto;
    comDesconto.saidvaldesc = "1";
    Pedido descontoAdicional;
    descontoAdicional.valdescadi = maior;
    const Caso casos[] = {
        {"quantidade", Item{1, 100, "9999999999.9999", "0.01"}, Pedido(), "10", "9999999999,9999"},
        {"preço unitário", Item{1, 100, "1", "9999999999.99"}, Pedido(), "10", "9.999.999.999,99"},
        {"preço unitário, grade com desconto", Item{1, 100, "1", "9999999999.99", "1"}, comDesconto, "10",
         "9.999.999.999,99"},
        {"desconto do item", Item{1, 100, "1", "9999999999.99", "9999999998.99"}, comDesconto, "10", "9.999.999.998,99"},
        {"total do item", Item{1, 100, "999", "9999999.99"}, Pedido(), "10", "9.989.999.990,01"},
        {"desconto adicional", Item{1, 100, "1", "10"}, descontoAdicional, "10", "9.999.999.999,99"},
        {"parcela", Item{1, 100, "1", "10"}, Pedido(), maior, "9.999.999.999,99"},
    };
    using Documento = std::function<bool(TFImpPedido &)>;
    const std::pair<const char *, Documento> documentos[] = {
        {"venda", [](TFImpPedido &f) { return f.SBImpVendaClick(); }},
        {"orçamento", [](TFImpPedido &f) { return f.SBImpOrcamentoClick(); }},
        {"cabeçalho comutado", [](TFImpPedido &f) { return f.SBDepositConstClick(); }},
    };
    int numero = 700;
    for (const Caso &caso : casos) {
        Pedido p = caso.pedido;
        p.pedido = ++numero;
        inserir(p);
        inserir(p, caso.item);
        inserir(p, Parcela{1, caso.parcela, "2026-04-14", 2});
        for (const auto &[nome, acao] : documentos) {
            SCOPED_TRACE(std::string(caso.coluna) + " / " + nome);
            const Impressao r = imprimir(QStringLiteral("M"), p.pedido, 0, [&](TFImpPedido &f) { return f.Carregar() && acao(f); });
            ASSERT_TRUE(r.ok) << r.erro.toStdString();
            ASSERT_EQ(r.matriciais.size(), 1u);
            bool achado = false;
            for (const frota::print::DotMatrixLine &l : r.matriciais.front().lines) {
                // The width on paper, in columns of the default size.
                double largura = 0;
                for (const frota::print::DotMatrixRun &run : l.runs)
                    largura += run.text.size() * 80.0 / frota::print::lineWidth(run.size);
                const QString t = l.text();
                EXPECT_LE(largura, 80.001) << '|' << t.toStdString() << '|';
                for (qsizetype at = t.indexOf(caso.impresso); at >= 0; at = t.indexOf(caso.impresso, at + 1)) {
                    achado = true;
                    const qsizetype fim = at + caso.impresso.size();
                    const qsizetype inicio = at > 0 && t.at(at - 1) == QLatin1Char('-') ? at - 1 : at;   // its sign
                    EXPECT_TRUE(inicio == 0 || t.at(inicio - 1).isSpace()) << '|' << t.toStdString() << '|';
                    EXPECT_TRUE(fim == t.size() || t.at(fim).isSpace()) << '|' << t.toStdString() << '|';
                }
            }
            const bool naoImpresso = std::string(caso.coluna) == "parcela" && std::string(nome) == "cabeçalho comutado";
            EXPECT_TRUE(achado || naoImpresso) << caso.impresso.toStdString() << "\n" << texto(r.matriciais.front()).toStdString();
        }
    }
}

// Texts longer than a line, centred titles included, go on in the lines below, broken after a
// blank, every character printed once and in order; no line is wider than the paper.
TEST_F(Recibo80, TextsLongerThanALineGoOnBelow)
{
    const QString tipo = QStringLiteral("VENDA A PRAZO COM ENTREGA PROGRAMADA E MONTAGEM NO ENDERECO DO CLIENTE FINAL");
    const QString nome = QStringLiteral("COMERCIAL DE PECAS E ACESSORIOS AUTOMOTIVOS IRMAOS FERREIRA DA SILVA E FILHOS LTDA");
    exec("UPDATE TIPO_SAIDA SET TIPSAIDNOME = ? WHERE TIPSAID = 1", {tipo});
    exec("UPDATE CLIENTE SET CLIENOME = ? WHERE CLIECODIGO = 20", {nome});
    Pedido p;
    inserir(p);
    inserir(p, Item{1, 100, "1", "10"});
    const Impressao r = imprimir("M", p.pedido, 0, [](TFImpPedido &f) { return f.Carregar() && f.SBImpVendaClick(); });
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    ASSERT_EQ(r.matriciais.size(), 1u);
    QString corrido;   // the lines' texts one after the other, their leading blanks left out
    for (const frota::print::DotMatrixLine &l : r.matriciais.front().lines) {
        double largura = 0;
        for (const frota::print::DotMatrixRun &run : l.runs)
            largura += run.text.size() * 80.0 / frota::print::lineWidth(run.size);
        EXPECT_LE(largura, 80.001) << '|' << l.text().toStdString() << '|';
        QString t = l.text();
        while (t.startsWith(QLatin1Char(' ')))
            t.remove(0, 1);
        corrido += t;
    }
    const QString doc = texto(r.matriciais.front());
    EXPECT_EQ(corrido.count(tipo), 1) << doc.toStdString();
    EXPECT_EQ(corrido.count(QStringLiteral("CLIENTE: 20 - ") + nome), 1) << doc.toStdString();
    // The title's words whole, each on one line.
    EXPECT_TRUE(doc.contains(QStringLiteral("CLIENTE FINAL|"))) << doc.toStdString();
}
