/*
 * Builds one sale in a temporary embedded database and times the stages of its 40-column receipt.
 * medirRecibo40 points FROTA_HOME at the temporary folder and fills frota.db there through
 * construirRecibo before it creates the TDMPrint module. It then installs fake UI and printer
 * services and times four stages: Abrirtabelas, the receipt text on each route, the spooler bytes,
 * and Impressao40CM as a whole. The receipt data passed to MontarRecibo40 are the queries left
 * open by the last Abrirtabelas round, so the data stage must run first. Each stage prints its
 * median and best time.
 */
#pragma once
// The 40-column sale receipt of a 1 000-item sale (50 returns, 12 installments, 10 services) on
// an embedded database of its own (FROTA_HOME is pointed at a temporary folder). It prints
//   - the time of Abrirtabelas for the sale (the receipt's data),
//   - the time of the receipt's text for each route (the lines) and of the spooler's bytes,
//   - the time of Impressao40CM as a whole (data, text, raw job to a recording spooler).
// Medians of the repetitions. Target: the receipt text under 20 ms.

#include <cstdio>
#include <memory>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "Medidas.h"
#include "Padrao/ContextoLogin.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionDescription.h"
#include "platform/print/PrinterSystem.h"
#include "platform/ui/UiServices.h"
#include "reports/UDMPrint.h"
#include "reports/vendas/Recibo40Vendas.h"

namespace frota::bench::recibo40 {

inline constexpr int kPedidoRecibo = 5000;

// One statement of the benchmark's data; a failure is printed (the figures then say it too).
inline void executarSql(QSqlQuery &q, const char *sql)
{
    // A failed statement is only reported on stderr. The build goes on with the next statement,
    // and the figures then show the missing rows.
    if (!q.exec(QString::fromUtf8(sql)))
        std::fprintf(stderr, "bench_tickets: %s\n", qPrintable(q.lastError().text()));
}

// Builds one sale. It has 1 000 items of 2 units at 25 each, so SAIDVALPROD is 50000. It also has
// 50 returned products, 12 installments of 4000 in payment form 2, and 10 services at 80, so
// TOTSERV is 800.
inline void construirRecibo(const QString &arquivo)
{
    auto descricao = std::make_shared<const frota::db::ConnectionDescription>(
        frota::db::ConnectionDescription::sqlite(arquivo));
    frota::db::Connection c(QStringLiteral("bench_tickets_recibo"), descricao);
    QSqlDatabase db = c.database();
    QSqlQuery q(db);
    executarSql(q, "insert into EMPRESA(EMPCODIGO, EMPFANTASIA, EMPENDERECO, NUMERO, EMPCIDADE, EMPUF, EMPFONE1)"
                   " values (1, 'Loja Matriz', 'Rua Central', '100', 'Campinas', 'SP', '(19) 3232-0000')");
    executarSql(q, "insert into PARAMPROG(EMPCODIGO, CLIENT, NOMEIMP1) values (1, 1, 'recibos')");
    executarSql(q, "insert into TIPO_SAIDA(TIPSAID, TIPSAIDNOME) values (1, 'Venda')");
    executarSql(q, "insert into FORMA_PAGTO(FORMPAG, FORMPAGTIPO, TITINT) values (1, 'Dinheiro', 'A'), (2, 'Boleto bancário', 'T')");
    executarSql(q, "insert into VENDEDOR(VENDEDOR, VENDENOME) values (1, 'Vendedor')");
    executarSql(q, "insert into SERVICO(SERVICO, SERVDESC) values (1, 'Serviço de oficina')");
    executarSql(q, "insert into CLIENTE(CLIECODIGO, CLIENOME, CLIEENDERECO, CLIEBAIRRO, CLIECIDADE, CLIEUF, CLIECEP, CLIEFISIJUR,"
                   " CLIECPF) values (2, 'Cliente Exemplo', 'Rua do Cliente, 1', 'Centro', 'Campinas', 'SP', '13000-000', 'F',"
                   " '000.000.000-00')");
    executarSql(q, "insert into SAIDA(EMPCODIGO, PEDIDO, SAIDATA, CLIECODIGO, SAIDTIP, VENDEDOR, SAIDVALPROD, VALFRETCOB,"
                   " TOTSERV, VALDESCADI, VALHAVER, RETIRADPOR, QVIAS, VENDSTAT) values (1, 5000, '2024-05-10 10:00:00', 2, 1, 1,"
                   " 50000, 0, 800, 0, 0, 'José Retirante', 1, 'S')");
    // Only the looped inserts share this transaction. The single-row inserts above have already
    // run on their own.
    c.beginTransaction();
    q.prepare("insert into PRODUTO(PRODUTO, PRODNOME, PRODCODBARRA) values (?, ?, ?)");
    for (int i = 1; i <= 1000; ++i) {
        q.addBindValue(i);
        q.addBindValue(QStringLiteral("Produto de teste com acentuação nº %1").arg(i));
        // The barcode is "789" followed by the item number padded to 10 digits, so item 42 gets
        // "7890000000042".
        q.addBindValue(QStringLiteral("789%1").arg(i, 10, 10, QLatin1Char('0')));
        // The loop inserts do not check their results, unlike the statements that go through
        // executarSql.
        q.exec();
    }
    q.prepare("insert into SAIDA_PROD(EMPCODIGO, PEDIDO, ITEM, PRODUTO, SAIDPRODQUANT, SAIDPRODUNID, SAIDPRODVALUN, PROMOCAO)"
              " values (1, ?, ?, ?, 2, 'UN', 25, ?)");
    for (int i = 1; i <= 1000; ++i) {
        q.addBindValue(kPedidoRecibo);
        q.addBindValue(i);
        q.addBindValue(i);
        // Every seventh item is a promotion: items 7, 14 and so on up to 994, which makes 142
        // items.
        q.addBindValue(i % 7 == 0 ? QStringLiteral("S") : QStringLiteral("N"));
        q.exec();
    }
    q.prepare("insert into SAIDA_PROD_ENT(EMPCODIGO, PEDIDO, PRODUTO, SAIDPRODQUANT, SAIDPRODUNID, SAIDPRODVALUN)"
              " values (1, ?, ?, 1, 'UN', 25)");
    // The 50 returns are products 1 to 50, one unit each at 25.
    for (int i = 1; i <= 50; ++i) {
        q.addBindValue(kPedidoRecibo);
        q.addBindValue(i);
        q.exec();
    }
    q.prepare("insert into PARCELSAIDA(EMPCODIGO, PEDIDO, PARCEL, PARCVAL, PARCVENC, FROMPAG)"
              " values (1, ?, ?, 4000, '2024-06-10', 2)");
    for (int i = 1; i <= 12; ++i) {
        q.addBindValue(kPedidoRecibo);
        q.addBindValue(i);
        q.exec();
    }
    q.prepare("insert into SAIDA_SERV(EMPCODIGO, PEDIDO, CODSERV, SERV, QUANT, VALUNI) values (1, ?, ?, 1, 1, 80)");
    for (int i = 1; i <= 10; ++i) {
        q.addBindValue(kPedidoRecibo);
        q.addBindValue(i);
        q.exec();
    }
    c.commit();
    // Runs after the commit, so the receipt's queries run with planner statistics. bench_caixa
    // removes them instead.
    executarSql(q, "analyze");
}

// `repeticoes` rounds of each stage. The stages run in a fixed order, and each one reads what the
// earlier ones left.
inline void medirRecibo40(int repeticoes)
{
    QTemporaryDir pasta;
    // Set before the module and connections are created, so they work on the folder that
    // construirRecibo fills.
    qputenv("FROTA_HOME", pasta.path().toLocal8Bit());
    construirRecibo(QDir(pasta.path()).filePath(QStringLiteral("frota.db")));

    frota::ui::FakeUiServices ui;
    frota::ui::setServices(&ui);
    frota::print::FakePrinterSystem spooler;
    spooler.queues = {QStringLiteral("recibos")};
    TDMPrint m;
    // CodEmpresa is the global company code. CodEmpresaRelatorio and CodPedido choose which sale
    // the module reads.
    CodEmpresa = 1;
    m.CodEmpresaRelatorio = QStringLiteral("1");
    m.CodPedido = QString::number(kPedidoRecibo);

    const Stats dados = medirVezes(repeticoes, [&] {
        // ADOCRelatorio is set disconnected before every round. bench_caixa does the same between
        // its rounds.
        m.ADOCRelatorio.setDisconnected();
        m.Abrirtabelas();
    });
    // Built from the queries that the last Abrirtabelas round left open. The company fields repeat
    // the EMPRESA row of construirRecibo.
    const vendas::DadosRecibo40 d{m.ADOQVendas, m.ADOQProdVend, m.ADOQProdDev, m.ADOQVServico, m.ADOQVendVeic,
                                  m.ADOSPTotalVenda, m.ADOQVParcel,
                                  {QStringLiteral("Loja Matriz"), QStringLiteral("Rua Central"), QStringLiteral("100"),
                                   QStringLiteral("(19) 3232-0000")}};
    // Filled inside the timed lambdas and printed in the header line.
    int linhas = 0;
    qsizetype bytes = 0;
    vendas::OpcoesRecibo40 spool;
    // A fixed hour keeps the text the same from one round to the next.
    spool.hora = QTime(10, 0);
    // The canvas options copy the spooler options, then change the route and set the condensed,
    // document and address flags to 1.
    vendas::OpcoesRecibo40 canvas = spool;
    canvas.rota = vendas::RotaRecibo40::Canvas;
    canvas.condensado = canvas.documento = canvas.endereco = 1;
    const Stats textoSpooler = medirVezes(repeticoes, [&] { linhas = static_cast<int>(vendas::MontarRecibo40(d, spool).linhas.size()); });
    const Stats textoCanvas = medirVezes(repeticoes, [&] { vendas::MontarRecibo40(d, canvas); });
    // One receipt is built outside any timing, so the next stage times only the conversion to
    // spooler bytes.
    const vendas::Recibo40 r = vendas::MontarRecibo40(d, spool);
    const Stats bytesSpooler = medirVezes(repeticoes, [&] { bytes = r.bytes().size(); });
    const Stats inteiro = medirVezes(repeticoes, [&] {
        spooler.jobs.clear();
        m.Impressao40CM();
    });

    std::printf("40-column receipt of a 1 000-item sale (%d lines, %lld bytes on the spooler)\n", linhas,
                static_cast<long long>(bytes));
    std::printf("  data (Abrirtabelas):        median %7.2f ms, best %7.2f ms\n", dados.median(), dados.best());
    std::printf("  text, spooler route:        median %7.2f ms, best %7.2f ms (target < 20 ms)\n", textoSpooler.median(),
                textoSpooler.best());
    std::printf("  text, canvas route:         median %7.2f ms, best %7.2f ms (target < 20 ms)\n", textoCanvas.median(),
                textoCanvas.best());
    std::printf("  spooler bytes:              median %7.2f ms, best %7.2f ms\n", bytesSpooler.median(), bytesSpooler.best());
    std::printf("  Impressao40CM (everything): median %7.2f ms, best %7.2f ms (%zu job)\n", inteiro.median(), inteiro.best(),
                spooler.jobs.size());
    // The fake UI records the messages that Impressao40CM shows. The last of them is printed with
    // the figures.
    if (!ui.messages.empty())
        std::printf("  message: %s\n", qPrintable(ui.lastMessage()));
    frota::ui::setServices(nullptr);
}

} // namespace frota::bench::recibo40
