// The 40-column sale receipt: the layout alone on hand-made data sets (edge cases of both
// routes), then the two procedures on a small sale database with fake printers (golden line
// lists, copies, printer resolution, failures), then the spooler's raw job captured by the CUPS
// test queue and compared byte for byte with its golden file.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVariantMap>

#include "VendasFixture.h"
#include "core/Cp1252.h"
#include "platform/report/CanvasPrinter.h"
#include "platform/ui/UiServices.h"
#include "reports/vendas/ConjuntoDados.h"
#include "reports/vendas/Recibo40Vendas.h"
#include "support/CupsCapture.h"
#include "support/Golden.h"
#include "support/QtApp.h"
#include "support/ReportReaders.h"

using frota::Currency;
using frota::test::C;
using frota::test::S;
using vendas::RotaRecibo40;

namespace {

// Compares a text or bytes with tests/reports/golden/<nome>.
void conferirGolden(const QString &nome, const QByteArray &atual)
{
    // Every golden comparison in this file passes through this one directory, relative to where
    // the shared helper resolves it, so moving the golden files means changing only this call.
    frota::test::conferirGolden(QStringLiteral("tests/reports/golden"), nome, atual);
}

// --- the layout alone ---------------------------------------------------------------------------

// Opens a data set with rows given by field name (missing fields NULL).
void abrir(vendas::ConjuntoDados &c, const std::vector<QVariantMap> &linhas)
{
    // Each row is built in the order of c.campos(), so the map's key order does not matter.
    // QVariantMap::value returns an invalid QVariant for a key that is absent, which opens that
    // field as NULL. A key that is not among the data set's fields is dropped without notice.
    std::vector<QVariantList> rows;
    for (const QVariantMap &m : linhas) {
        QVariantList l;
        for (const QString &campo : c.campos())
            l << m.value(campo);
        rows.push_back(l);
    }
    // The rows are moved in, so this local vector is not used after the call.
    c.abrir(std::move(rows));
}

// Amounts are written as decimal text with a dot, as in M("1234.5"), and wrapped in a QVariant so
// that every data set receives them in the same form.
QVariant M(const char *valor)
{
    return QVariant::fromValue(C(valor));
}

// One sale: two items, no returns, one total line, one installment paid in cash.
struct Venda {
    vendas::ConjuntoDados venda{"ADOQVendas"}, produtos{"ADOQProdVend"}, devolvidos{"ADOQProdDev"},
        servicos{"ADOQVServico"}, veiculo{"ADOQVendVeic"}, totais{"ADOSPTotalVenda"}, parcelas{"ADOQVParcel"};
    // RETIRADPOR holds the placeholder "Assinatura" while RETIRADPOR_VENDA is empty. The tests
    // treat this pair as "no collector", and the placeholder must never appear on the receipt.
    QVariantMap cabecalho{{"PEDIDO", 57},
                          {"SAIDATA", "2024-03-09 14:05:07"},
                          {"TIPSAIDNOME", "VENDA"},
                          {"VENDENOME", "ANA"},
                          {"CLIENTE", "30 - JOSÉ"},
                          {"DOCUMENTO", "C.P.F. 1"},
                          {"CLIEENDERECO", "Rua Um, 1"},
                          {"CLIECIDADE", "Campinas"},
                          {"CLIEUF", "SP"},
                          {"RETIRADPOR", "Assinatura"},
                          {"RETIRADPOR_VENDA", ""}};
    // The default item values are checked elsewhere: 2 + 0.5 gives 2,5 pieces, and 20 + 2 gives
    // products of 22, which is the value of the single TOTAL line below.
    std::vector<QVariantMap> itens{
        {{"PRODCODBARRA", "789"}, {"NOME", "Pneu"}, {"SAIDPRODQUANT", M("2")}, {"VLR_UNIT", M("10")}, {"VLRTOTAL", M("20")}},
        {{"PRODCODBARRA", "12"}, {"NOME", "Cola"}, {"SAIDPRODQUANT", M("0.5")}, {"VLR_UNIT", M("4")}, {"VLRTOTAL", M("2")}}};
    std::vector<QVariantMap> devolucoes;
    std::vector<QVariantMap> servs{
        {{"SERVDESC", "Montagem"}, {"QUANT", M("1")}, {"VALUNI", M("15")}, {"COLUMN1", M("15")}}};
    std::vector<QVariantMap> veiculos;
    std::vector<QVariantMap> linhasTotal{{{"DESCR", "TOTAL"}, {"VAL", M("22")}}};
    // The only installment has an empty TITINT, so the default sale asks for no signature.
    std::vector<QVariantMap> parcs{
        {{"PARCEL", 1}, {"PARCVENC", "2024-04-09"}, {"PARCVAL", M("22")}, {"FORMPAGTIPO", "Dinheiro"}, {"TITINT", ""}}};
    vendas::OpcoesRecibo40 opcoes;

    vendas::Recibo40 montar(RotaRecibo40 rota)
    {
        abrir(venda, {cabecalho});
        abrir(produtos, itens);
        abrir(devolvidos, devolucoes);
        abrir(servicos, servs);
        abrir(veiculo, veiculos);
        abrir(totais, linhasTotal);
        abrir(parcelas, parcs);
        // The print time is fixed so that the head's "FATURA" line ends in the same time on every
        // run.
        opcoes.rota = rota;
        opcoes.hora = QTime(10, 11, 12);
        // The last group is the store's name, street, number and a fourth value. The head joins
        // street and number as "Rua Dois,5" when the company address is switched on.
        return vendas::MontarRecibo40({venda, produtos, devolvidos, servicos, veiculo, totais, parcelas,
                                       {QStringLiteral("LOJA"), QStringLiteral("Rua Dois"), QStringLiteral("5"),
                                        QStringLiteral("1234")}},
                                      opcoes);
    }
};

// QStringList::indexOf returns -1 when the text is absent. Callers assert the index is not
// negative before they read neighbouring lines.
int indice(const QStringList &l, const QString &texto)
{
    return static_cast<int>(l.indexOf(texto));
}

bool regra(const QString &linha)
{
    // A rule is a non-empty line made only of '-'. The empty padding lines are therefore never
    // counted as rules.
    return !linha.isEmpty() && linha.count(QLatin1Char('-')) == linha.size();
}

} // namespace

TEST(Recibo40Layout, HeadAndItemColumns)
{
    // A fresh Venda is built for each route, so changes made for one route never carry into the
    // other.
    for (const RotaRecibo40 rota : {RotaRecibo40::Spooler, RotaRecibo40::Canvas}) {
        Venda v;
        v.itens[0]["PROMOCAO"] = "S";
        v.itens[1]["PRODCODBARRA"] = "12345678901234";   // 14 characters, in promotion
        v.itens[1]["PROMOCAO"] = "S";
        // The name is 76 characters long, and its last character is accented. The expected lines
        // hold exactly 70 'A's after the code, so the name is cut to 70 characters and the
        // accented tail never reaches the receipt.
        v.itens[1]["NOME"] = QString(75, QLatin1Char('A')) + QStringLiteral("É");
        // Quantity 0.5 at unit value 4 is not what makes 1234.5. The total column is printed as
        // stored, which tests that it is not recomputed.
        v.itens[1]["VLRTOTAL"] = M("1234.5");
        const vendas::Recibo40 r = v.montar(rota);
        const QStringList l = r.textos();
        const bool spooler = rota == RotaRecibo40::Spooler;
        const std::string ctx = spooler ? "spooler" : "canvas";

        // The order zero-filled, the sale's date and time, the time of the print.
        EXPECT_TRUE(l.contains("FATURA: 0000000057 09/03/2024 14:05:07 - 10:11:12")) << ctx;
        // A promotional item: "%" and the code right-aligned in 13 (a longer code keeps its first
        // 13 characters) on the spooler; the plain code in 14 on the canvas.
        if (spooler) {
            EXPECT_TRUE(l.contains("%          789 Pneu")) << ctx;
            EXPECT_TRUE(l.contains("%1234567890123 " + QString(70, QLatin1Char('A')))) << ctx;
            // codigoItem matches the code column of the last item written, here the second one
            // with its '%' mark.
            EXPECT_EQ(S(r.codigoItem), "%1234567890123");
        } else {
            EXPECT_TRUE(l.contains("           789 Pneu")) << ctx;
            EXPECT_TRUE(l.contains("12345678901234 " + QString(70, QLatin1Char('A')))) << ctx;
        }
        // Quantity in 6, unit value in 10, total in 12: 35 characters.
        EXPECT_TRUE(l.contains("   0,5           4,00      1.234,50")) << ctx;
        // Pieces as the shortest decimal text.
        EXPECT_TRUE(l.contains("QUANT. ITENS: 2 QUANT. PECAS: 2,5")) << ctx;
        // Products total before the reset, returns total nothing.
        EXPECT_EQ(r.totalProdutos, C("1254.5")) << ctx;
        // With an empty returns set, the returns total stays zero on both routes.
        EXPECT_TRUE(r.totalDevolucao.isZero()) << ctx;
    }
}

TEST(Recibo40Layout, ReturnsBlockAndWhatFollowsTheCountLine)
{
    struct Caso {
        RotaRecibo40 rota;
        bool devolucao;
        const char *depoisDaContagem;   // the line after the first "QUANT. ITENS" line
    };
    // Without returns, the spooler follows the count line with a rule, and the canvas goes
    // straight to the totals. With returns, both routes leave an empty line and then the products
    // value.
    const Caso casos[] = {
        {RotaRecibo40::Spooler, false, "----------------------------------------"},
        {RotaRecibo40::Canvas, false, "TOTAL                      22,00"},   // straight to the totals
        {RotaRecibo40::Spooler, true, ""},
        {RotaRecibo40::Canvas, true, ""},
    };
    for (const Caso &c : casos) {
        Venda v;
        // Products become 1256.5 + 2 = 1258.5, which needs the thousands separator in "1.258,50".
        v.itens[0]["VLRTOTAL"] = M("1256.5");   // products 1.258,50
        if (c.devolucao)
            v.devolucoes = {{{"PRODCODBARRA", "789"}, {"NOME", "Pneu usado"}, {"SAIDPRODQUANT", M("1.5")},
                             {"VLR_UNIT", M("16")}, {"VLRTOTAL", M("24")}}};
        const vendas::Recibo40 r = v.montar(c.rota);
        const QStringList l = r.textos();
        const std::string ctx = std::string(c.rota == RotaRecibo40::Spooler ? "spooler" : "canvas")
            + (c.devolucao ? " with returns" : " without returns");
        // This is the products block's count line. The returns block writes its own count line for
        // 1 item and 1,5 pieces, which must come later in the list.
        const int contagem = indice(l, "QUANT. ITENS: 2 QUANT. PECAS: 2,5");
        ASSERT_GE(contagem, 0) << ctx;
        EXPECT_EQ(S(l[contagem + 1]), c.depoisDaContagem) << ctx;
        // Without returns, only the line after the count differs, and the returns heading must be
        // absent.
        if (!c.devolucao) {
            EXPECT_FALSE(l.contains("DEVOLUCAO DE PRODUTOS")) << ctx;
            continue;
        }
        // Products before the returns, right-aligned in 12; the pieces start again.
        EXPECT_EQ(S(l[contagem + 2]), "VALOR DOS PRODUTOS :        1.258,50") << ctx;
        EXPECT_TRUE(l.contains("           789 Pneu usado")) << ctx;
        EXPECT_TRUE(l.contains("  1,5            16,00         24,00")) << ctx;
        const int contagemDev = indice(l, "QUANT. ITENS: 1 QUANT. PECAS: 1,5");
        ASSERT_GT(contagemDev, contagem) << ctx;
        EXPECT_EQ(S(l[contagemDev + 1]), "VALOR DA DEVOLUCAO :           24,00") << ctx;
        // The canvas draws a rule before the count, the spooler after the returns total.
        EXPECT_EQ(regra(l[contagemDev - 1]), c.rota == RotaRecibo40::Canvas) << ctx;
        EXPECT_EQ(regra(l[contagemDev + 2]), c.rota == RotaRecibo40::Spooler) << ctx;
        // The products total is taken after the returns are taken off: 1258.5 − 24 = 1234.5.
        EXPECT_EQ(r.totalProdutos, C("1234.5")) << ctx;
        EXPECT_EQ(r.totalDevolucao, C("24")) << ctx;
    }
}

TEST(Recibo40Layout, RulesFollowTheCondensedSwitchOnTheCanvasOnly)
{
    struct Caso {
        RotaRecibo40 rota;
        quint8 condensado;
        int largura;
    };
    // On the canvas, only condensado == 1 widens the rules to 53 characters, while 0 and 2 both
    // keep them at 40. The spooler prints 40 whatever the switch says.
    for (const Caso &c : {Caso{RotaRecibo40::Canvas, 1, 53}, Caso{RotaRecibo40::Canvas, 0, 40},
                          Caso{RotaRecibo40::Canvas, 2, 40}, Caso{RotaRecibo40::Spooler, 1, 40}}) {
        Venda v;
        v.opcoes.condensado = c.condensado;
        // The spooler prints no vehicle block, so this row only changes the canvas output.
        v.veiculos = {{{"PLACA", "ABC1D23"}, {"MODDES", "Gol"}, {"MARDES", "VW"}, {"CORDES", "Prata"}, {"MAQANO", 2020},
                       {"ANOMOD", 2021}}};
        const QStringList l = v.montar(c.rota).textos();
        const std::string ctx = std::to_string(int(c.rota)) + "/" + std::to_string(c.condensado);
        int regras = 0;
        for (qsizetype i = 0; i < l.size(); ++i) {
            // Dash lines of 29 or 30 characters are the signature lines checked in the signature
            // test, not rules, so they are skipped before the width is measured.
            if (!regra(l[i]) || l[i].size() == 29 || l[i].size() == 30)
                continue;
            ++regras;
            // The rule closing the vehicle block stays 40 wide.
            const bool depoisDoVeiculo = i > 0 && l[i - 1] == QLatin1String("ANO 2020/2021");
            EXPECT_EQ(l[i].size(), depoisDoVeiculo ? 40 : c.largura) << ctx << " line " << i;
        }
        // At least five full rules must be found on each route, which stops the loop from passing
        // on a receipt with no rules at all.
        EXPECT_GE(regras, 5) << ctx;
        if (c.rota == RotaRecibo40::Canvas) {
            const int placa = indice(l, "PLACA ABC1D23 - Gol");
            ASSERT_GE(placa, 0) << ctx;
            EXPECT_EQ(S(l[placa + 1]), "VW - Prata") << ctx;
        } else {
            EXPECT_EQ(indice(l, "PLACA ABC1D23 - Gol"), -1) << ctx;   // no vehicle on the spooler
        }
    }
}

TEST(Recibo40Layout, SignatureBlockByInstallmentAndCollector)
{
    struct Caso {
        const char *titint;
        const char *retirado;
        RotaRecibo40 rota;
        const char *assinatura;   // nullptr: no signature block
    };
    // The text is 38 'X' followed by "YZW", 41 characters in all. The expected signature line
    // keeps the first 40, so the 'W' is cut off.
    const QByteArray longo = QByteArray(38, 'X') + "YZW";
    const Caso casos[] = {
        {"", "", RotaRecibo40::Spooler, nullptr},
        {"t", "", RotaRecibo40::Canvas, nullptr},   // only "T" asks for a signature
        {"T", "", RotaRecibo40::Spooler, "ASSINATURA"},
        {"T", "   ", RotaRecibo40::Canvas, "ASSINATURA"},
        {"T", "Joana Lima", RotaRecibo40::Spooler, "Joana Lima"},
        {"T", longo.constData(), RotaRecibo40::Canvas, "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXYZ"},
    };
    for (const Caso &c : casos) {
        Venda v;
        v.cabecalho["RETIRADPOR_VENDA"] = QString::fromUtf8(c.retirado);
        // The head is written the way the sale header stores it, with the placeholder "Assinatura"
        // whenever the collector is blank.
        v.cabecalho["RETIRADPOR"] = QString::fromUtf8(c.retirado).trimmed().isEmpty() ? "Assinatura" : c.retirado;
        // The accents are dropped from the payment name and it is cut to 15 characters, which
        // leaves "Boleto Bancario". With the number, date and amount, the whole line comes to 41
        // characters.
        v.parcs.push_back({{"PARCEL", 2}, {"PARCVENC", "2024-05-09"}, {"PARCVAL", M("1234.5")}, {"FORMPAGTIPO", "Boleto Bancário à vista"},
                           {"TITINT", c.titint}});
        const vendas::Recibo40 r = v.montar(c.rota);
        const QStringList l = r.textos();
        const bool spooler = c.rota == RotaRecibo40::Spooler;
        const std::string ctx = std::string(c.titint) + "/" + c.retirado + (spooler ? "/spooler" : "/canvas");
        // The installment line is 41 characters, its payment name without accents in 15.
        const int parcela = indice(l, "  2 09/05/2024   1.234,50 Boleto Bancario");
        ASSERT_GE(parcela, 0) << ctx;
        EXPECT_EQ(l[parcela].size(), 41) << ctx;
        // exigeAssinatura is "S" only for a case that expects a signature block, that is, an
        // installment whose TITINT is exactly "T".
        EXPECT_EQ(S(r.exigeAssinatura), c.assinatura ? "S" : "N") << ctx;
        // The collector's block in the head only for a collector that is not blank.
        const bool comRetirado = !QString::fromUtf8(c.retirado).trimmed().isEmpty();
        EXPECT_EQ(l.contains("RETIRADO POR :"), comRetirado) << ctx;
        // Neither the placeholder nor a blank collector ever prints as a name.
        EXPECT_FALSE(l.contains("Assinatura")) << ctx;
        if (!c.assinatura) {
            // The tail follows: its rule (spooler), the empty message line and its rule (canvas).
            EXPECT_TRUE(regra(l[parcela + (spooler ? 1 : 2)])) << ctx;
            continue;
        }
        // The signature block starts with six empty lines on the spooler and five on the canvas. A
        // dash line of 29 or 30 characters follows, with the collector's name or "ASSINATURA"
        // under it.
        const int vazias = spooler ? 6 : 5;
        for (int i = 1; i <= vazias; ++i)
            EXPECT_EQ(S(l[parcela + i]), "") << ctx;
        EXPECT_EQ(S(l[parcela + vazias + 1]), std::string(spooler ? 29 : 30, '-')) << ctx;
        EXPECT_EQ(S(l[parcela + vazias + 2]), c.assinatura) << ctx;
    }
}

TEST(Recibo40Layout, CanvasSwitchesAndTail)
{
    struct Caso {
        quint8 documento, endereco, localEntrega, enderecoEmpresa;
    };
    // The three cases show that only the value 1 switches these head blocks on, while 0 and 2 both
    // leave them out.
    for (const Caso &c : {Caso{1, 1, 1, 1}, Caso{0, 0, 0, 0}, Caso{2, 2, 2, 2}}) {
        Venda v;
        v.opcoes.documento = c.documento;
        v.opcoes.endereco = c.endereco;
        v.opcoes.localEntrega = c.localEntrega;
        v.opcoes.enderecoEmpresa = c.enderecoEmpresa;
        v.opcoes.mensagemCupom = QStringLiteral("Volte sempre");
        v.cabecalho["ENDENTREG"] = "Rua da Entrega, 9";
        v.cabecalho["PONTOREF"] = "Praça";
        // The stored print text holds CR LF, and the canvas writes each part on a line of its own.
        v.cabecalho["TEXTOIMPREVENDA"] = "Troca em 7 dias\r\nGarantia de 90 dias";
        // A validity holding only blanks counts as missing and adds no line.
        v.cabecalho["VALIDNOME"] = "   ";
        const QStringList l = v.montar(RotaRecibo40::Canvas).textos();
        const std::string ctx = std::to_string(c.documento);
        const bool on = c.documento == 1;
        EXPECT_EQ(l.contains("Rua Dois,5"), on) << ctx;
        EXPECT_EQ(l.contains("C.P.F. 1"), on) << ctx;
        EXPECT_EQ(l.contains("EMNDERECO: "), on) << ctx;
        // The canvas keeps accents, unlike the spooler, which writes "Praca" for the same field.
        EXPECT_EQ(l.contains("Praça"), on) << ctx;   // the reference point as stored
        EXPECT_EQ(l.contains("LOCAL DE ENTREGA :"), on) << ctx;
        // The customer as stored on the canvas.
        EXPECT_TRUE(l.contains("CLIENTE  : 30 - JOSÉ")) << ctx;
        // The service with a blank code column.
        EXPECT_TRUE(l.contains("               Montagem")) << ctx;
        EXPECT_TRUE(l.contains("     1          15,00         15,00")) << ctx;
        // Tail: the print text line by line, the blank validity skipped, the message, a rule and
        // eleven empty lines.
        const int texto = indice(l, "Troca em 7 dias");
        ASSERT_GE(texto, 0) << ctx;
        EXPECT_EQ(S(l[texto + 1]), "Garantia de 90 dias") << ctx;
        EXPECT_EQ(S(l[texto + 2]), "Volte sempre") << ctx;
        EXPECT_TRUE(regra(l[texto + 3])) << ctx;
        // The two text lines, the message and the rule fill indices texto to texto + 3. Exactly
        // eleven empty lines follow, and the list ends there.
        EXPECT_EQ(l.size(), texto + 4 + 11) << ctx;
        EXPECT_TRUE(l.back().isEmpty()) << ctx;
    }
}

TEST(Recibo40Layout, SpoolerAddressAndTotalLineCodes)
{
    Venda v;
    v.cabecalho["CLIENTE"] = "Consumidor José";
    v.cabecalho["COMPLENDER"] = "  ";
    v.cabecalho["CLIEBAIRRO"] = "Jardim São Paulo";
    v.cabecalho["PONTOREF"] = "Praça";
    v.cabecalho["CLIEFONE1"] = "(19) 9999";
    v.cabecalho["DOCUMENTO"] = "";
    // The description has 31 characters and is cut to the 20 of "DESCONTO DE FIDELIDA". The
    // negative value is right-aligned in 12 as "   -1.234,50".
    v.linhasTotal = {{{"DESCR", "DESCONTO DE FIDELIDADE ESPECIAL"}, {"VAL", M("-1234.5")}}, {{"DESCR", "TOTAL"}, {"VAL", M("22")}}};
    const vendas::Recibo40 r = v.montar(RotaRecibo40::Spooler);
    const QStringList l = r.textos();
    const int cliente = indice(l, "CLIENTE  : Consumidor Jose");
    ASSERT_GE(cliente, 0);
    // The blank complement adds no line between the street and the district, and the spooler drops
    // the accents from the district and the reference point.
    const QStringList esperado = {"", "EMNDERECO: ", "Rua Um, 1", "Jardim Sao Paulo", "Campinas - SP", "Praca", "FONE (19) 9999",
                                  "----------------------------------------"};
    EXPECT_EQ(l.mid(cliente + 1, esperado.size()), esperado);

    // The total lines: 20 + 12 characters, then ESC F ESC 5 before CR LF in the job.
    const QByteArray bytes = r.bytes();
    EXPECT_TRUE(bytes.contains(QByteArray("DESCONTO DE FIDELIDA   -1.234,50\x1B" "F\x1B" "5\r\n")));
    EXPECT_TRUE(bytes.contains(QByteArray("TOTAL                      22,00\x1B" "F\x1B" "5\r\n")));
    // Only the two total lines carry the ESC F ESC 5 pair, so no other line of the job switches
    // the printer mode.
    EXPECT_EQ(bytes.count("\x1B" "F\x1B" "5"), 2);
    // Accents reach the printer in Windows-1252; every line ends in CR LF.
    EXPECT_EQ(bytes.count("\r\n"), static_cast<qsizetype>(r.linhas.size()));
    // 0xC3 is the UTF-8 lead byte of the accented Latin letters, so its absence shows no UTF-8
    // text reached the job.
    EXPECT_FALSE(bytes.contains(QByteArray("\xC3")));
}

TEST(Recibo40Layout, ControlCharactersOfTheDataNeverReachThePrinter)
{
    Venda v;
    // The item name carries ESC @ and a CR LF of its own, and the total line an ESC E.
    v.itens[0]["NOME"] = "Pneu\x1B@\r\nX";
    v.linhasTotal = {{{"DESCR", "TOTAL\x1B" "E"}, {"VAL", M("22")}}};
    const QByteArray bytes = v.montar(RotaRecibo40::Spooler).bytes();
    EXPECT_EQ(bytes.count('\x1B'), 2);   // only the total line's own codes
    // Every LF belongs to a CR LF pair. The line break inside the name therefore does not pass as
    // a bare line feed.
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n'));
}

// --- the procedures on a sale database ----------------------------------------------------------

namespace {

// Sale 100 is built on top of the base sale data. It has two items, only the first in promotion,
// one returned product, one service with a discount, a vehicle, a collector, and two installments,
// one of which is paid by a form whose TITINT is 'T'. The program's printer is "balcao", one of
// two fake queues.
class Recibo40Venda : public frota::test::DadosVenda {
protected:
    void SetUp() override
    {
        DadosVenda::SetUp();
        exec("UPDATE EMPRESA SET EMPFANTASIA='Loja Um Peças', EMPENDERECO='Rua São Bento', NUMERO='57', EMPFONE1='(19) 3232-0000'"
             " WHERE EMPCODIGO=1");
        exec("INSERT INTO PRODUTO (PRODUTO, PRODNOME, PRODCODBARRA) VALUES (1, 'Óleo de motor 5W30 1 L', '7891234500024'),"
             " (2, 'Palheta do limpador', '88'), (3, 'Lâmpada H4', '555')");
        exec("INSERT INTO SAIDA_PROD (EMPCODIGO, PEDIDO, ITEM, PRODUTO, SAIDPRODQUANT, SAIDPRODVALUN, PROMOCAO) VALUES"
             " (1, 100, 1, 1, 4, 29.9, 'S'), (1, 100, 2, 2, 2.5, 12, 'N')");
        // One unit returned at 18.5 is the whole returns total that the spooler test expects.
        exec("INSERT INTO SAIDA_PROD_ENT (EMPCODIGO, PEDIDO, PRODUTO, SAIDPRODQUANT, SAIDPRODVALUN, ACRESCI, SAIDPRODVALDESC)"
             " VALUES (1, 100, 3, 1, 18.5, 0, 0)");
        // Boleto has TITINT 'T', so its installment makes the sale ask for a signature ("S").
        exec("INSERT INTO FORMA_PAGTO (FORMPAG, FORMPAGTIPO, TITINT) VALUES (1, 'Dinheiro', 'A'), (4, 'Boleto bancário', 'T')");
        // The installments are inserted out of number order. The golden files pin the order in
        // which they print.
        exec("INSERT INTO PARCELSAIDA (EMPCODIGO, PEDIDO, PARCEL, PARCVAL, PARCVENC, FROMPAG) VALUES"
             " (1, 100, 1, 60, '2024-04-09', 4), (1, 100, 0, 63.5, '2024-03-09', 1)");
        exec("INSERT INTO SERVICO (SERVICO, SERVDESC) VALUES (1, 'Alinhamento')");
        exec("INSERT INTO SAIDA_SERV (EMPCODIGO, PEDIDO, CODSERV, SERV, QUANT, VALUNI, DESCVLR) VALUES (1, 100, 1, 1, 2, 60, 10)");
        exec("INSERT INTO MAQCOR (MAQCOR, CORDES) VALUES (1, 'Prata')");
        exec("INSERT INTO MAQUINAS (MAQCOD, PLACA, MAQANO, ANOMOD, MAQCOR) VALUES (5, 'ABC1D23', 2020, 2021, 1)");
        exec("UPDATE SAIDA SET MAQCOD=5, RETIRADPOR='José Retirante' WHERE PEDIDO=100");
        impressoras.queues = {QStringLiteral("balcao"), QStringLiteral("padrao")};
        impressoras.defaultQueue = QStringLiteral("padrao");
        exec("UPDATE PARAMPROG SET NOMEIMP1='balcao' WHERE EMPCODIGO=1");
        // The print time comes from this hook, so the golden files do not depend on the clock.
        dm->HoraRecibo40 = [] { return QTime(10, 11, 12); };
        // Messages go to the fake for the length of the test. TearDown clears the pointer so that
        // later code never reaches a fake that has been destroyed.
        frota::ui::setServices(&ui);
    }
    void TearDown() override
    {
        frota::ui::setServices(nullptr);
        DadosVenda::TearDown();
    }

    frota::ui::FakeUiServices ui;
    // Canvas documents land here instead of on a printer. The capture-queue test swaps in the real
    // output and then puts this recorder back.
    frota::report::CanvasRecorder canvas;
};

} // namespace

TEST_F(Recibo40Venda, SpoolerReceiptIsItsGoldenJob)
{
    EXPECT_TRUE(dm->Impressao40CM()) << S(ui.lastMessage());
    ASSERT_EQ(impressoras.jobs.size(), 1u);
    const auto &job = impressoras.jobs[0];
    EXPECT_EQ(S(job.printer), "balcao");
    EXPECT_EQ(S(job.documentName), "Vendas Dravo");
    EXPECT_FALSE(job.pdf);
    // The whole raw job is compared byte for byte, codes and Windows-1252 text included.
    conferirGolden(QStringLiteral("recibo40_venda_spooler.bin"), job.data);
    // The same job, readable (Windows-1252 decoded, the codes named): the golden text file.
    QString texto;
    // The job is decoded and split on CR LF, ESC is shown as <ESC>, and each line goes between
    // bars, so trailing blanks and the printer codes can be seen in the text golden file.
    QStringList linhas = frota::fromCp1252(job.data).split(QStringLiteral("\r\n"));
    EXPECT_TRUE(linhas.takeLast().isEmpty());   // the job ends with a line end
    for (QString l : linhas) {
        l.replace(QStringLiteral("\x1B"), QStringLiteral("<ESC>"));
        texto += QLatin1Char('|') + l + QStringLiteral("|\n");
    }
    conferirGolden(QStringLiteral("recibo40_venda_spooler.txt"), texto.toUtf8());
    // TotalProdutos is left at zero after the print, while the returns total of 18.5 stays.
    EXPECT_TRUE(dm->TotalProdutos.isZero());
    EXPECT_EQ(dm->TotalDevolucao, C("18.5"));
    EXPECT_EQ(S(dm->ExigeAssinatura), "S");
    // CodigoItem holds the last item's code right-aligned in 14. It has no '%' because that item's
    // PROMOCAO is 'N'.
    EXPECT_EQ(S(dm->CodigoItem), "            88");
    EXPECT_TRUE(dm->HandleImpressora.isEmpty());
    EXPECT_TRUE(ui.messages.empty()) << S(ui.lastMessage());
}

TEST_F(Recibo40Venda, CanvasReceiptIsItsGoldenDocument)
{
    // ImprimirDireto 1 sends the document straight to the printer (preview false), and the other
    // switches are set so the test can check they are reset after the print.
    dm->ImprimirDireto = 1;
    dm->QtdVias = 4;
    dm->MensagemCupom = QStringLiteral("Obrigado pela preferência");
    dm->ImpressaoTermica = 1;
    EXPECT_TRUE(dm->Impressao40CVDO()) << S(ui.lastMessage());
    ASSERT_EQ(canvas.documents.size(), 1u);
    const frota::report::CanvasDocument &doc = canvas.documents[0];
    EXPECT_EQ(S(doc.printerName), "balcao");
    EXPECT_EQ(S(doc.title), "VDOPrint Document");
    EXPECT_FALSE(doc.preview);
    EXPECT_EQ(doc.fontSize, 8);
    QString texto;
    for (const QString &l : doc.lines)
        texto += QLatin1Char('|') + l + QStringLiteral("|\n");
    conferirGolden(QStringLiteral("recibo40_venda_canvas.txt"), texto.toUtf8());
    // The canvas route leaves the copies at 1 and the thermal switch at 0, whatever they held
    // before.
    EXPECT_EQ(dm->QtdVias, 1);
    EXPECT_EQ(dm->ImpressaoTermica, 0);
    EXPECT_TRUE(dm->TotalProdutos.isZero());
    EXPECT_TRUE(impressoras.jobs.empty());
}

TEST_F(Recibo40Venda, SpoolerCopiesCountDownAndNeverBelowZero)
{
    struct Caso {
        int qvias;
        std::vector<int> depois;   // QtdVias after each call, starting from 0
    };
    // When QtdVias is 0, a call takes the sale's QVIAS, prints one copy and leaves QVIAS − 1. For
    // QVIAS 2 that gives 1, then 0, then 1 again. QVIAS 0 and 1 both leave 0, never −1.
    for (const Caso &c : {Caso{2, {1, 0, 1}}, Caso{0, {0, 0}}, Caso{1, {0, 0}}}) {
        exec("UPDATE SAIDA SET QVIAS=? WHERE PEDIDO=100", {c.qvias});
        // Each case starts from zero, so the first call reads the QVIAS just stored.
        dm->QtdVias = 0;
        impressoras.jobs.clear();
        for (size_t i = 0; i < c.depois.size(); ++i) {
            EXPECT_TRUE(dm->Impressao40CM()) << S(ui.lastMessage());
            EXPECT_EQ(dm->QtdVias, c.depois[i]) << "QVIAS " << c.qvias << " call " << i + 1;
        }
        // Each call prints one copy.
        EXPECT_EQ(impressoras.jobs.size(), c.depois.size()) << "QVIAS " << c.qvias;
    }
}

TEST_F(Recibo40Venda, SpoolerOpensTheResolvedPrinterAndChecksEveryStatus)
{
    struct Caso {
        const char *nomeimp1;
        QStringList filas;
        const char *padrao;
        const char *falha;        // the spooler refuses every job with this
        const char *impressora;   // nullptr: nothing printed
        const char *mensagem;
    };
    // Case matters only in the name sent: "BALCAO" prints under the name as configured. A name
    // that is not a queue falls back on the default destination, or on the first queue when there
    // is no default.
    const Caso casos[] = {
        {"balcao", {"balcao", "padrao"}, "padrao", "", "balcao", ""},
        {"BALCAO", {"balcao", "padrao"}, "padrao", "", "BALCAO", ""},
        // Not a queue: the set-up falls back on the default destination, which gets the job.
        {"LPT1", {"balcao", "padrao"}, "padrao", "", "padrao", ""},
        {"LPT1", {"balcao", "padrao"}, "", "", "balcao", ""},
        // No printer at all: said, nothing read, nothing printed.
        {"LPT1", {}, "", "", nullptr, "Impressora não encontrada"},
        {"", {}, "", "", nullptr, "Impressora não encontrada"},
        // The spooler refuses the job: its message, and a false result.
        {"balcao", {"balcao"}, "", "Fila parada", nullptr, "Fila parada"},
    };
    for (const Caso &c : casos) {
        const std::string ctx = std::string(c.nomeimp1) + "/" + S(c.filas.join(",")) + "/" + c.falha;
        exec("UPDATE PARAMPROG SET NOMEIMP1=? WHERE EMPCODIGO=1", {QString::fromLatin1(c.nomeimp1)});
        impressoras.queues = c.filas;
        impressoras.defaultQueue = QString::fromLatin1(c.padrao);
        impressoras.failWith = QString::fromUtf8(c.falha);
        impressoras.jobs.clear();
        ui.clear();
        // The sale query is closed so that aberto() shows afterwards whether the sale was read at
        // all.
        dm->ADOQVendas.fechar();
        // The copies and the resolved printer are set before each case, so QtdVias can be checked
        // as untouched and no printer resolved in an earlier case is reused.
        dm->QtdVias = 3;
        dm->ImpressoraPadrao.clear();
        const bool ok = dm->Impressao40CM();
        EXPECT_EQ(ok, c.impressora != nullptr) << ctx;
        EXPECT_TRUE(dm->HandleImpressora.isEmpty()) << ctx;   // closed at the end, however it ended
        if (c.impressora) {
            ASSERT_EQ(impressoras.jobs.size(), 1u) << ctx;
            EXPECT_EQ(S(impressoras.jobs[0].printer), c.impressora) << ctx;
            EXPECT_TRUE(ui.messages.empty()) << ctx << S(ui.lastMessage());
            continue;
        }
        EXPECT_TRUE(impressoras.jobs.empty()) << ctx;
        ASSERT_EQ(ui.messages.size(), 1u) << ctx;
        EXPECT_EQ(S(ui.messages[0].text), c.mensagem) << ctx;
        EXPECT_EQ(ui.messages[0].icon, frota::ui::MsgIcon::Error) << ctx;
        // Without a printer the sale is not even read.
        if (QString::fromUtf8(c.mensagem) == QStringLiteral("Impressora não encontrada")) {
            EXPECT_FALSE(dm->ADOQVendas.aberto()) << ctx;
            EXPECT_EQ(dm->QtdVias, 3) << ctx;
        }
    }
}

TEST_F(Recibo40Venda, CanvasPrinterPreviewAndFailure)
{
    struct Caso {
        const char *impressoraVenda;
        quint8 direto;
        const char *impressora;
        bool preview;
    };
    // A blank sale printer falls back on the program's printer "balcao". Only ImprimirDireto 1
    // prints without a preview, so 0 and 2 both open one.
    const Caso casos[] = {
        {"caixa", 1, "caixa", false},
        {"  ", 1, "balcao", false},   // blank: the program's printer
        {"", 0, "balcao", true},
        {"caixa", 2, "caixa", true},   // only 1 prints straight away
    };
    for (const Caso &c : casos) {
        canvas.documents.clear();
        dm->ImpressoraVenda = QString::fromLatin1(c.impressoraVenda);
        dm->ImprimirDireto = c.direto;
        EXPECT_TRUE(dm->Impressao40CVDO()) << c.impressoraVenda;
        ASSERT_EQ(canvas.documents.size(), 1u) << c.impressoraVenda;
        EXPECT_EQ(S(canvas.documents[0].printerName), c.impressora) << c.impressoraVenda;
        EXPECT_EQ(canvas.documents[0].preview, c.preview) << int(c.direto);
        EXPECT_EQ(S(dm->ImpressoraPadrao), c.impressora);   // left set to the printer used
    }

    // A failed print is said and gives false.
    canvas.failWith = QStringLiteral("Impressora desligada");
    ui.clear();
    // The same sale that printed above now fails only because of the recorder. The result is false
    // and exactly one message is shown.
    EXPECT_FALSE(dm->Impressao40CVDO());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(S(ui.messages[0].text), "Impressora desligada");
}

TEST_F(Recibo40Venda, RefusedSalePrintsNothingOnEitherRoute)
{
    // A sale with VENDSTAT 'N' is treated as not found on both routes, and the report connection
    // is closed before each call returns.
    exec("UPDATE SAIDA SET VENDSTAT='N' WHERE PEDIDO=100");
    for (const bool spooler : {true, false}) {
        ui.clear();
        EXPECT_FALSE(spooler ? dm->Impressao40CM() : dm->Impressao40CVDO());
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(S(ui.messages[0].text), "Pedido não encontrado");
        EXPECT_FALSE(dm->ADOCRelatorio.connected());
    }
    EXPECT_TRUE(impressoras.jobs.empty());
    EXPECT_TRUE(canvas.documents.empty());
}

TEST_F(Recibo40Venda, NullColumnsOfTheSaleAndCompany)
{
    // No collector stored (blanks; the header's placeholder "Assinatura" is not a collector), no
    // company number, no typed customer name.
    exec("UPDATE SAIDA SET RETIRADPOR='   ', DESCCLIE='' WHERE PEDIDO=100");
    // With NUMERO NULL, the company line keeps its comma and nothing follows it.
    exec("UPDATE EMPRESA SET NUMERO=NULL WHERE EMPCODIGO=1");
    for (const bool spooler : {true, false}) {
        canvas.documents.clear();
        impressoras.jobs.clear();
        dm->ImprimirDireto = 1;
        ASSERT_TRUE(spooler ? dm->Impressao40CM() : dm->Impressao40CVDO()) << S(ui.lastMessage());
        // The spooler's text is read back from the Windows-1252 job, and the canvas lines are
        // taken as drawn, so one set of checks covers both routes.
        const QStringList l = spooler ? frota::fromCp1252(impressoras.jobs.at(0).data).split(QStringLiteral("\r\n"))
                                      : canvas.documents.at(0).lines;
        const std::string ctx = spooler ? "spooler" : "canvas";
        EXPECT_TRUE(l.contains("Rua Sao Bento,")) << ctx;
        // With DESCCLIE empty, the customer line falls back on the code and name from the customer
        // record.
        EXPECT_TRUE(l.contains("CLIENTE  : 30 - MARIA LIMA")) << ctx;
        EXPECT_FALSE(l.contains("RETIRADO POR :")) << ctx;
        EXPECT_FALSE(l.contains("Assinatura")) << ctx;
        // The installment collected as a title asks for a signature over "ASSINATURA".
        const int assinatura = static_cast<int>(l.indexOf("ASSINATURA"));
        ASSERT_GT(assinatura, 0) << ctx;
        EXPECT_EQ(S(l[assinatura - 1]), std::string(spooler ? 29 : 30, '-')) << ctx;
    }
}

TEST_F(Recibo40Venda, SpoolerReceiptReachesTheCaptureQueueAsItsGoldenBytes)
{
    QString porque;
    // The test is skipped when the CUPS capture queue is not set up on this machine.
    if (!frota::test::captureQueuesReady(&porque))
        GTEST_SKIP() << S(porque);
    // The fake printers are put back before the ASSERT. An early return from the ASSERT would
    // otherwise leave the real spooler in place for the later tests.
    frota::print::setPrinters(nullptr);   // the real spooler
    exec("UPDATE PARAMPROG SET NOMEIMP1=? WHERE EMPCODIGO=1", {QString::fromLatin1(frota::test::kRawQueue)});
    // A unique title lets capturedJob pick this job out among others on the shared queue.
    dm->NomeDocumentoTexto = frota::test::uniqueJobTitle(QStringLiteral("recibo 40 colunas"));
    const bool ok = dm->Impressao40CM();
    frota::print::setPrinters(&impressoras);
    ASSERT_TRUE(ok) << S(ui.lastMessage());
    const QByteArray bytes = frota::test::capturedJob(QString::fromLatin1(frota::test::kRawQueue), dm->NomeDocumentoTexto);
    ASSERT_FALSE(bytes.isEmpty()) << "no job titled " << S(dm->NomeDocumentoTexto);
    // This is the same golden file as the fake-spooler test, so the bytes CUPS receives must equal
    // the bytes the fake recorded.
    conferirGolden(QStringLiteral("recibo40_venda_spooler.bin"), bytes);
}

TEST_F(Recibo40Venda, CanvasReceiptPrintedOnTheCaptureQueueReadsBack)
{
    QString porque;
    if (!frota::test::captureQueuesReady(&porque))
        GTEST_SKIP() << S(porque);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) not installed";
    // A Qt application object is needed for the fonts and the printing. Both outputs are restored
    // before the ASSERT for the same reason as in the spooler test.
    frota::test::qtApp();                        // fonts and printing
    frota::print::setPrinters(nullptr);          // the real spooler
    frota::report::setCanvasOutput(nullptr);     // and the real canvas printer
    dm->ImpressoraVenda = QString::fromLatin1(frota::test::kRawQueue);
    dm->ImprimirDireto = 1;
    dm->VDOPrinter1.Title = frota::test::uniqueJobTitle(QStringLiteral("recibo canvas"));
    const bool ok = dm->Impressao40CVDO();
    frota::print::setPrinters(&impressoras);
    frota::report::setCanvasOutput(&canvas);
    ASSERT_TRUE(ok) << S(ui.lastMessage());
    const QByteArray pdf = frota::test::capturedJob(QString::fromLatin1(frota::test::kRawQueue), dm->VDOPrinter1.Title);
    // The canvas route reaches the queue as a PDF, which is written to a temporary file for
    // pdftotext. The directory is removed when it goes out of scope.
    ASSERT_TRUE(pdf.startsWith("%PDF")) << "no PDF job titled " << S(dm->VDOPrinter1.Title);
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("recibo.pdf"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pdf);
    f.close();
    // pdftotext joins runs of blanks; what passes the roll's edge may be lost.
    const QString t = frota::test::pdfText(arquivo).simplified();
    // The text is simplified, so the fragments are written with single spaces, as in "CLIENTE :
    // 30". The product name is written without its accent, while the collector keeps his.
    for (const char *esperado : {"ORÇAMENTO DE SERVIÇO", "FATURA: 0000000100", "PLACA ABC1D23", "CLIENTE : 30 - MARIA LIMA",
                                 "Oleo de motor 5W30 1 L", "Alinhamento", "DEVOLUCAO DE PRODUTOS", "TOTAL 123,50",
                                 "José Retirante"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << S(t);
}

TEST_F(Recibo40Venda, SpoolerClosesThePrinterWhenTheSaleCannotBeRead)
{
    // A database error while the sale is read reaches the caller; the printer is closed anyway.
    exec("DROP TABLE SAIDA_PROD_ENT");
    EXPECT_ANY_THROW(dm->Impressao40CM());
    EXPECT_TRUE(dm->HandleImpressora.isEmpty());
    EXPECT_TRUE(impressoras.jobs.empty());
}
