// Order print speed: one order of 500 items and 100 returned items, with 12 installments, in an
// embedded database of 100 000 orders (two items and one installment each). Prints the time to
// load the order through the order print form, to write the 80-column sale receipt as ESC/P
// bytes, to write the 40-column receipt's text, to lay the canvas receipt out as a PDF, and the
// process's peak memory.
// Targets: load under 50 ms, ESC/P under 20 ms, 40-column text under 10 ms, canvas PDF under
// 500 ms, peak under 80 MB.
//
//   build/bench_pedido [--orders=100000] [--repeat=7]

#include <cstdio>
#include <cstring>
#include <memory>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "ExecucaoCI.h"
#include "Medidas.h"
#include "Padrao/ContextoLogin.h"
#include "Padrao/UDM1.h"
#include "orderprint/Recibo40Colunas.h"
#include "orderprint/Recibo80Colunas.h"
#include "orderprint/UImpPedido.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionDescription.h"
#include "platform/print/DotMatrixPrinter.h"
#include "platform/report/CanvasPrinter.h"
#include "platform/ui/UiServices.h"

using frota::bench::medirVezes;
using frota::bench::msSince;
using frota::bench::peakMb;
using frota::bench::Stats;

namespace {

// With the default of 100 000 small orders, numbered 1 to 100 000, this code is not among them, so
// the big order's rows stay apart from theirs.
constexpr int kPedido = 900001;     // the big order
constexpr int kItens = 500;
constexpr int kDevolvidos = 100;
constexpr int kParcelas = 12;
// Item and returned-item products are taken modulo this count plus one, so every product code they
// use (1 to 2000) exists in PRODUTO.
constexpr int kProdutos = 2000;

// Setup statements go through here: on failure it prints the database error and the statement,
// then ends the process with status 1, because a partly built database leaves nothing to measure.
void executar(QSqlQuery &q, const QString &sql)
{
    if (!q.exec(sql)) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(q.lastError().text()), qPrintable(sql));
        std::exit(1);
    }
}

// Fills a fresh SQLite file in three steps: the single-row registers, then clients, products and
// the small orders inside one transaction, then the big order with its items, returns and
// instalments before the commit.
void construir(const QString &arquivo, int pedidos)
{
    auto descricao = std::make_shared<const frota::db::ConnectionDescription>(
        frota::db::ConnectionDescription::sqlite(arquivo));
    frota::db::Connection c(QStringLiteral("bench_pedido_build"), descricao);
    QSqlDatabase db = c.database();
    QSqlQuery q(db);
    // Company 1 is the company the globals in main point at (CodEmpresa = 1).
    executar(q, "INSERT INTO EMPRESA (EMPCODIGO, EMPFANTASIA, EMPENDERECO, NUMERO, EMPFONE1) "
                "VALUES (1, 'Auto Peças São João', 'Rua das Flores', '120', '(19) 3232-0000')");
    executar(q, "INSERT INTO PARAMPROG (EMPCODIGO, MESGPROMO, CLIENT) VALUES (1, 'Troca somente com este cupom.', 10)");
    executar(q, "INSERT INTO USUARIO (USUCOD, USUARIO, ATIVO) VALUES (1, 'ADMIN', 'S')");
    executar(q, "INSERT INTO TIPO_SAIDA (TIPSAID, TIPSAIDNOME, GERVEND) VALUES (1, 'VENDA', 'S')");
    executar(q, "INSERT INTO VENDEDOR (VENDEDOR, VENDENOME) VALUES (1, 'Carlos Mendes')");
    executar(q, "INSERT INTO FORMA_PAGTO (FORMPAG, FORMPAGTIPO, TITINT) VALUES (1, 'DINHEIRO', 'A'), (2, 'BOLETO BANCÁRIO', 'T')");
    executar(q, "INSERT INTO FABRICANTE (FABRICANTE, FABRNOME) VALUES (1, 'Pirelli'), (2, 'Castrol'), (3, 'Suvinil')");
    executar(q, "INSERT INTO DEPOSITO (DEPOSITO, DEPONOME) VALUES (1, 'Loja')");
    // SQLite commits each statement on its own outside a transaction; wrapping the
    // hundred-thousand-row inserts in one keeps the build from paying a commit per row.
    c.beginTransaction();
    q.prepare("INSERT INTO CLIENTE (CLIECODIGO, CLIENOME, CLIEFISIJUR, CLIECPF, CLIEENDERECO, CLIECIDADE, CLIEUF) "
              "VALUES (?, ?, 'F', '123.456.789-09', 'Rua Barão de Jaguara, 1200', 'Campinas', 'SP')");
    // Client codes 10 to 1009 match the orders' 10 + p % 1000, e.g. p = 1000 gives 10 and p = 999
    // gives 1009.
    for (int i = 10; i < 1010; ++i) {
        q.addBindValue(i);
        q.addBindValue(QStringLiteral("Cliente número %1").arg(i));
        q.exec();
    }
    q.prepare("INSERT INTO PRODUTO (PRODUTO, PRODNOME, PRODCODBARRA, FABRICANTE) VALUES (?, ?, ?, ?)");
    // A second query keeps the location insert prepared beside the product insert, so neither is
    // prepared again inside the loop.
    QSqlQuery local(db);
    local.prepare("INSERT INTO PRODUTO_LOCAL (PRODUTO, DEPOSITO, LOCALIZ) VALUES (?, 1, ?)");
    for (int i = 1; i <= kProdutos; ++i) {
        q.addBindValue(i);
        q.addBindValue(QStringLiteral("Produto de catálogo número %1").arg(i));
        // Barcode is 789 then the code padded to ten digits: product 7 gives 7890000000007.
        q.addBindValue(QStringLiteral("789%1").arg(i, 10, 10, QLatin1Char('0')));
        // Manufacturers 1 to 3, the three FABRICANTE rows inserted above.
        q.addBindValue(i % 3 + 1);
        q.exec();
        local.addBindValue(i);
        local.addBindValue(QStringLiteral("P-%1").arg(i % 40));
        local.exec();
    }

    QSqlQuery saida(db);
    saida.prepare("INSERT INTO SAIDA (EMPCODIGO, PEDIDO, SAIDATA, CLIECODIGO, SAIDTIP, VENDEDOR, SAIDVALPROD, "
                  "VALFRETCOB, TOTSERV, VALJURO, VALDESCADI, VALHAVER, SAIDVALDESC, QVIAS, PAGAMENT) "
                  "VALUES (1, ?, ?, ?, 1, 1, ?, 0, 0, 0, ?, 0, ?, 1, 'S')");
    QSqlQuery item(db);
    item.prepare("INSERT INTO SAIDA_PROD (EMPCODIGO, PEDIDO, ITEM, PRODUTO, DEPOSITO, SAIDPRODQUANT, SAIDPRODUNID, "
                 "SAIDPRODVALUN, SAIDPRODVALDESC, PROMOCAO) VALUES (1, ?, ?, ?, 1, ?, 'UN', ?, ?, ?)");
    QSqlQuery devolvido(db);
    devolvido.prepare("INSERT INTO SAIDA_PROD_ENT (EMPCODIGO, PEDIDO, PRODUTO, DEPOSITO, SAIDPRODQUANT, SAIDPRODUNID, "
                      "SAIDPRODVALUN) VALUES (1, ?, ?, 1, 1, 'UN', ?)");
    QSqlQuery parcela(db);
    parcela.prepare("INSERT INTO PARCELSAIDA (EMPCODIGO, PEDIDO, PARCEL, PARCVAL, PARCVENC, FROMPAG) "
                    "VALUES (1, ?, ?, ?, ?, 2)");
    // Binds one item of `pedido`; product (pedido * 7 + n) % 2000 + 1, so order 1 item 2 gets
    // product 10. Quantity is 1 to 5, the unit price runs from 10.90 to 309.90, every fourth item
    // has a 1.50 discount and every seventeenth is flagged as a promotion.
    const auto inserirItem = [&](int pedido, int n) {
        item.addBindValue(pedido);
        item.addBindValue(n);
        item.addBindValue((pedido * 7 + n) % kProdutos + 1);
        item.addBindValue(QStringLiteral("%1").arg(n % 5 + 1));
        item.addBindValue(QStringLiteral("%1.90").arg(10 + n % 300));
        item.addBindValue(n % 4 == 0 ? QStringLiteral("1.50") : QStringLiteral("0"));
        item.addBindValue(n % 17 == 0 ? QStringLiteral("S") : QStringLiteral("N"));
        item.exec();
    };
    // Each small order has a total of 120.00, two items and one instalment of 120.00; dates cycle
    // over 700 days from 2024-01-01.
    for (int p = 1; p <= pedidos; ++p) {
        saida.addBindValue(p);
        saida.addBindValue(QDate(2024, 1, 1).addDays(p % 700).toString(Qt::ISODate) + QStringLiteral(" 10:15:00"));
        saida.addBindValue(10 + p % 1000);
        saida.addBindValue(QStringLiteral("120.00"));
        saida.addBindValue(QStringLiteral("0"));
        saida.addBindValue(QStringLiteral("0"));
        saida.exec();
        inserirItem(p, 1);
        inserirItem(p, 2);
        parcela.addBindValue(p);
        parcela.addBindValue(1);
        parcela.addBindValue(QStringLiteral("120.00"));
        parcela.addBindValue(QDate(2024, 2, 1).addDays(p % 700).toString(Qt::ISODate));
        parcela.exec();
    }

    // The prepared SAIDA insert is reused for the big order, binding the order code, date,
    // customer 20, product total 150000.00, the VALDESCADI value 30.00 and the SAIDVALDESC value
    // 187.50.
    saida.addBindValue(kPedido);
    saida.addBindValue(QStringLiteral("2026-03-14 09:30:00"));
    saida.addBindValue(20);
    saida.addBindValue(QStringLiteral("150000.00"));
    saida.addBindValue(QStringLiteral("30.00"));
    saida.addBindValue(QStringLiteral("187.50"));
    saida.exec();
    // Order 900001's first item gets product (6300007 + 1) % 2000 + 1 = 9.
    for (int n = 1; n <= kItens; ++n)
        inserirItem(kPedido, n);
    for (int n = 1; n <= kDevolvidos; ++n) {
        devolvido.addBindValue(kPedido);
        // Returned products n * 13 % 2000 + 1, from 14 (n = 1) to 1301 (n = 100), at 6.50 to
        // 105.50 each.
        devolvido.addBindValue(n * 13 % kProdutos + 1);
        devolvido.addBindValue(QStringLiteral("%1.50").arg(5 + n));
        devolvido.exec();
    }
    // Twelve monthly instalments of 12500.00 add up to the order's 150000.00, due from 2026-04-14
    // onward.
    for (int n = 1; n <= kParcelas; ++n) {
        parcela.addBindValue(kPedido);
        parcela.addBindValue(n);
        parcela.addBindValue(QStringLiteral("12500.00"));
        parcela.addBindValue(QDate(2026, 4, 14).addMonths(n - 1).toString(Qt::ISODate));
        parcela.exec();
    }
    c.commit();
    c.setDisconnected();
}

// Prints one result row; "ok" only when the median is strictly below the target, otherwise "OVER",
// followed by `extra`.
void linha(const char *nome, const Stats &s, double alvo, const char *extra = "")
{
    std::printf("%-28s median %8.2f ms   best %8.2f ms   target < %6.0f ms  %s%s\n", nome, s.median(), s.best(), alvo,
                s.median() < alvo ? "ok" : "OVER", extra);
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform lets QApplication run without a display, unless the caller has
    // already chosen a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int pedidos = frota::bench::tamanho(100000, 1000);
    int repetir = frota::bench::tamanho(7, 1);
    for (int i = 1; i < argc; ++i) {
        // max(1, …) turns zero, a negative number or a non-number (atoi gives 0) into 1.
        if (std::strncmp(argv[i], "--orders=", 9) == 0)
            pedidos = std::max(1, std::atoi(argv[i] + 9));
        else if (std::strncmp(argv[i], "--repeat=", 9) == 0)
            repetir = std::max(1, std::atoi(argv[i] + 9));
    }
    // Qt is given only the program name, so it never sees the --orders and --repeat flags; the
    // count is a variable because QApplication takes it by reference.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);

    QTemporaryDir home;
    // FROTA_HOME points at the temporary directory that also holds the database file built below.
    qputenv("FROTA_HOME", home.path().toUtf8());
    const QString arquivo = home.filePath(QStringLiteral("frota.db"));
    QElapsedTimer construcao;
    construcao.start();
    construir(arquivo, pedidos);
    std::printf("Orders: %d of 2 items, and order %d of %d items, %d returned items, %d installments "
                "(database built in %.1f s, %.0f MB)\n",
                pedidos, kPedido, kItens, kDevolvidos, kParcelas, msSince(construcao) / 1000.0,
                QFile(arquivo).size() / 1048576.0);

    frota::ui::FakeUiServices ui;
    // These globals are set before the data module and the form are created; company 1 is the one
    // construir filled.
    CodEmpresa = 1;
    CodUsuario = 1;
    NomeFantasia = QStringLiteral("Auto Peças São João");
    FoneEmpresa = QStringLiteral("(19) 3232-0000");
    EnderecoEmpresa = QStringLiteral("Rua das Flores, 120");
    auto dm1 = std::make_unique<TDM1>();

    // The print mode and the order to print are set before the form exists; "M" is the mode whose
    // load feeds the 80-column receipt.
    ModoImpressao = QStringLiteral("M");
    PedidoImpressao = kPedido;
    TFImpPedido form;
    bool ok = true;
    // The lambda runs `repetir` times, and Carregar is called before `ok` is tested, so every
    // repeat loads; a single failed load leaves `ok` false.
    const Stats carga = medirVezes(repetir, [&] { ok = form.Carregar() && ok; });
    if (!ok) {
        std::fprintf(stderr, "%s\n", qPrintable(form.ErroImpressao()));
        return 1;
    }
    // The 80-column data is copied here, before the mode switches to 40C and the form loads again.
    const DadosPedido dados80 = form.Pedido;

    Ajustes80Colunas a80;
    a80.NomeFantasia = NomeFantasia;
    a80.FoneEmpresa = FoneEmpresa;
    a80.ClientePadrao = ClientePadrao;
    a80.MensagemPromocional = MensagemPromocional;
    // The time is fixed so the receipt's content does not change from run to run.
    a80.Hora = QTime(10, 20, 30);
    qsizetype bytes = 0;
    // Each repeat uses a new printer, so the timings do not pile up output; `bytes` keeps the size
    // of the last rendering.
    const Stats escp = medirVezes(repetir, [&] {
        frota::print::DotMatrixPrinter p;
        ImprimirVendaOuOrcamento80(p, dados80, a80, true);
        p.NewPage();
        bytes = frota::print::renderEscP(p.document()).size();
    });

    ModoImpressao = QStringLiteral("40C");
    // This load is outside the timings and its result is not checked.
    form.Carregar();
    const DadosPedido dados40 = form.Pedido;
    Ajustes40Colunas a40;
    a40.NomeFantasia = NomeFantasia;
    a40.EnderecoEmpresa = EnderecoEmpresa;
    a40.FoneEmpresa = FoneEmpresa;
    a40.ClientePadrao = ClientePadrao;
    a40.MensagemPromocional = MensagemPromocional;
    a40.Hora = QTime(10, 20, 30);
    QStringList linhas;
    // `linhas` keeps the last run's lines, which become the canvas document below.
    const Stats texto40 = medirVezes(repetir, [&] { linhas = Recibo40Colunas(dados40, a40, Rota40Colunas::Canvas); });

    frota::report::CanvasDocument canvas;
    canvas.title = QStringLiteral("Dravo Vendas");
    canvas.lines = linhas;
    const QString pdf = home.filePath(QStringLiteral("recibo.pdf"));
    const Stats canvasPdf = medirVezes(repetir, [&] {
        QString erro;
        // A failed write prints its error, but the run's time is still counted.
        if (!frota::report::writeCanvasPdf(canvas, pdf, &erro))
            std::fprintf(stderr, "%s\n", qPrintable(erro));
    });

    char extra[96];
    linha("load (FormCreate's reads)", carga, 50);
    // snprintf cuts the text to the 96-byte buffer.
    std::snprintf(extra, sizeof extra, "   (%lld bytes)", static_cast<long long>(bytes));
    linha("80-column receipt, ESC/P", escp, 20, extra);
    std::snprintf(extra, sizeof extra, "   (%lld lines)", static_cast<long long>(linhas.size()));
    linha("40-column receipt, text", texto40, 10, extra);
    std::snprintf(extra, sizeof extra, "   (%.0f kB)", QFile(pdf).size() / 1024.0);
    linha("canvas receipt, PDF", canvasPdf, 500, extra);
    std::printf("peak memory %.1f MB (target < 80 MB)\n", peakMb());
    return 0;
}
