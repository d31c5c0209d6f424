// The 76 mm tickets on an embedded database: the sale ticket of a 300-item sale with 5
// installments and the delivery ticket of a 100-item marketplace order with 5 complements per
// item. It prints, for each ticket, the median time of its data, of its layout and of its PDF,
// the whole procedure once more, and AbrirTabelasDelivery alone; then the 40-column sale receipt
// of a 1 000-item sale (Recibo40Medida.h); then the process's peak memory.
//
// Targets: each ticket < 400 ms, AbrirTabelasDelivery of the 100-item order < 50 ms, the receipt
// text < 20 ms, peak memory < 120 MB.
//
//     build/bench_tickets [--repeat=N]

#include <cstdio>
#include <cstring>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "ExecucaoCI.h"
#include "Medidas.h"
#include "Recibo40Medida.h"
#include "Padrao/ContextoLogin.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionDescription.h"
#include "platform/report/Report.h"
#include "platform/ui/UiServices.h"
#include "reports/UDMPrint.h"

using frota::bench::msSince;
using frota::bench::peakMb;
using frota::bench::Stats;
using frota::bench::recibo40::executarSql;

namespace {

// These order numbers must match the literal 500 and 600 written into the SAIDA, SAIDA_CLIENTE and
// PARCELSAIDA statements of `construir`.
constexpr int kVenda = 500;      // the 300-item sale
constexpr int kDelivery = 600;   // the 100-item delivery order

// Fills a SQLite file with one company, two clients, 300 products and the two orders. The
// statements expect the tables to exist once the connection is open; nothing in this function
// creates them.
void construir(const QString &arquivo)
{
    auto descricao = std::make_shared<const frota::db::ConnectionDescription>(
        frota::db::ConnectionDescription::sqlite(arquivo));
    frota::db::Connection c(QStringLiteral("bench_tickets"), descricao);
    QSqlDatabase db = c.database();
    QSqlQuery q(db);
    executarSql(q, "insert into EMPRESA(EMPCODIGO, EMPFANTASIA, EMPENDERECO, NUMERO, EMPCIDADE, EMPUF, EMPCEP, EMPFONE1)"
                   " values (1, 'Loja Matriz', 'Rua Central', '100', 'Campinas', 'SP', '13000-000', '(19) 3232-0000')");
    executarSql(q, "insert into PARAMPROG(EMPCODIGO, CLIENT) values (1, 1)");
    executarSql(q, "insert into TIPO_SAIDA(TIPSAID, TIPSAIDNOME) values (1, 'Venda'), (2, 'Delivery')");
    executarSql(q, "insert into TIPO_SERV(TIPSER, DESCRICAO) values ('I', 'Marketplace')");
    executarSql(q, "insert into FORMA_PAGTO(FORMPAG, FORMPAGTIPO, TITINT) values (1, 'Dinheiro', 'A'), (2, 'Boleto', 'T')");
    executarSql(q, "insert into VENDEDOR(VENDEDOR, VENDENOME) values (1, 'Vendedor')");
    executarSql(q, "insert into CLIENTE(CLIECODIGO, CLIENOME, CLIEENDERECO, CLIEBAIRRO, CLIECIDADE, CLIEUF, CLIECEP, QUANTCOMPR)"
                   " values (1, 'Consumidor', '', '', '', '', '', 0), (2, 'Cliente Fiel', 'Rua do Cliente, 1', 'Centro',"
                   " 'Campinas', 'SP', '13000-000', 12)");
    // The bulk inserts from here down run in one transaction, committed at the end of the
    // function.
    c.beginTransaction();
    q.prepare("insert into PRODUTO(PRODUTO, PRODNOME, PRODCODBARRA) values (?, ?, ?)");
    for (int i = 1; i <= 300; ++i) {
        q.addBindValue(i);
        q.addBindValue(QStringLiteral("Produto de teste %1").arg(i));
        // The barcode is "789" followed by i padded to 10 digits; i = 7 gives "7890000000007".
        q.addBindValue(QStringLiteral("789%1").arg(i, 10, 10, QLatin1Char('0')));
        q.exec();
    }
    executarSql(q, "insert into SAIDA(EMPCODIGO, PEDIDO, SAIDATA, CLIECODIGO, SAIDTIP, VENDEDOR, SAIDVALPROD, VALFRETCOB,"
                   " TOTSERV, VALDESCADI, VALHAVER, VENDSTAT, QVIAS) values (1, 500, '2024-05-10 10:00:00', 2, 1, 1, 15000, 0, 0,"
                   " 0, 0, 'S', 1)");
    // The JSON total 2507 equals SAIDVALPROD 2500 plus VALFRETCOB 7. CODTIPSERV 'I' matches the
    // TIPO_SERV row inserted above.
    executarSql(q, "insert into SAIDA(EMPCODIGO, PEDIDO, SAIDATA, PEDDATA, CLIECODIGO, SAIDTIP, SAIDVALPROD, VALFRETCOB, TOTSERV,"
                   " VALDESCADI, VALHAVER, VENDSTAT, QVIAS, CODTIPSERV, CONDPAG, DIPLAYID, DAT_PREV_ENTREG, ARQ_JSON)"
                   " values (1, 600, '2024-05-10 19:00:00', '2024-05-10 19:00:00', 2, 2, 2500, 7, 0, 0, 0, 'S', 1, 'I', 1,"
                   " '7788', '2024-05-10 19:50:00', '{\"orderType\":\"DELIVERY\",\"total\":2507,\"payments\":{\"pending\":2507,"
                   "\"methods\":[{\"type\":\"OFFLINE\",\"method\":\"CASH\",\"cash\":{\"changeFor\":2600}}]}}')");
    executarSql(q, "insert into SAIDA_CLIENTE(EMPCODIGO, PEDIDO, ENDERECO, NUMERO, BAIRRO, CIDADE, ESTADO, CEP)"
                   " values (1, 600, 'Rua das Flores', '45', 'Jardim', 'Campinas', 'SP', '13000-000')");
    // The statement is prepared once and reused by both loops below. The sale items get empty
    // COMPLEMENTOS; the delivery items get the JSON list.
    q.prepare("insert into SAIDA_PROD(EMPCODIGO, PEDIDO, ITEM, PRODUTO, SAIDPRODQUANT, SAIDPRODUNID, SAIDPRODVALUN, COMPLEMENTOS)"
              " values (1, ?, ?, ?, ?, 'UN', ?, ?)");
    // 300 items × quantity 2 × 25 = 15000, which matches the sale's SAIDVALPROD. Likewise, 100 × 1
    // × 25 = 2500 for the delivery order.
    for (int i = 1; i <= 300; ++i) {
        q.addBindValue(kVenda);
        q.addBindValue(i);
        q.addBindValue(i);
        q.addBindValue(2);
        q.addBindValue(QStringLiteral("25"));
        q.addBindValue(QStringLiteral(""));
        // A failed insert is reported on stderr and the loop continues, so the order can end up
        // with fewer items.
        if (!q.exec())
            std::fprintf(stderr, "bench_tickets: %s\n", qPrintable(q.lastError().text()));
    }
    // The five objects are joined with a leading comma from the second one onward, producing
    // "[{…Complemento 1…},{…Complemento 2…},…]". The string is built once and bound to every
    // delivery item.
    QString complementos = QStringLiteral("[");
    for (int k = 1; k <= 5; ++k)
        complementos += QStringLiteral("%1{\"name\":\"Complemento %2\",\"unit\":\"UN\",\"quantity\":1,\"unitPrice\":1.5,\"price\":1.5}")
                            .arg(k > 1 ? QStringLiteral(",") : QString())
                            .arg(k);
    complementos += QLatin1Char(']');
    for (int i = 1; i <= 100; ++i) {
        q.addBindValue(kDelivery);
        q.addBindValue(i);
        q.addBindValue(i);
        q.addBindValue(1);
        q.addBindValue(QStringLiteral("25"));
        q.addBindValue(complementos);
        if (!q.exec())
            std::fprintf(stderr, "bench_tickets: %s\n", qPrintable(q.lastError().text()));
    }
    // Five installments of 3000 sum to the sale's 15000. FROMPAG 2 refers to the 'Boleto' row of
    // FORMA_PAGTO.
    q.prepare("insert into PARCELSAIDA(EMPCODIGO, PEDIDO, PARCEL, PARCVAL, PARCVENC, FROMPAG)"
              " values (1, ?, ?, 3000, '2024-06-10', 2)");
    for (int i = 1; i <= 5; ++i) {
        q.addBindValue(kVenda);
        q.addBindValue(i);
        q.exec();
    }
    // The delivery order gets a single installment equal to its JSON total of 2507, using payment
    // form 1.
    q.prepare("insert into PARCELSAIDA(EMPCODIGO, PEDIDO, PARCEL, PARCVAL, PARCVENC, FROMPAG)"
              " values (1, 600, 1, 2507, '2024-05-10', 1)");
    q.exec();
    c.commit();
}

struct Tempos {
    Stats dados, layout, pdf, total;
};

} // namespace

int main(int argc, char *argv[])
{
    // `--repeat=N` overrides the default from `tamanho`. The value is clamped to at least 1, so a
    // non-numeric value (which `atoi` reads as 0) becomes 1.
    int repeticoes = frota::bench::tamanho(7, 1);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--repeat=", 9) == 0)
            repeticoes = std::max(1, std::atoi(argv[i] + 9));
    // Unlike the other benchmarks, this also replaces a variable that is set but empty.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    {
        // This scope destroys the folder, the module and its connections before the receipt is
        // measured.
        QTemporaryDir pasta;
        qputenv("FROTA_HOME", pasta.path().toLocal8Bit());
        construir(QDir(pasta.path()).filePath(QStringLiteral("frota.db")));

        frota::ui::FakeUiServices ui;
        TDMPrint m;
        // Company 1 matches the EMPCODIGO used in every row of `construir`.
        CodEmpresa = 1;
        m.CodEmpresaRelatorio = QStringLiteral("1");
        m.ImprimirDireto = 1;

        // The sequence's diversion times the layout and the PDF of each ticket.
        double layoutMs = 0, pdfMs = 0;
        int paginas = 0;
        // Each print calls this in place of the module's normal output and overwrites the three
        // captured values. `medir` therefore records the figures of the most recent ticket.
        m.DesvioSaida = [&](frota::report::Report &r) {
            QElapsedTimer t;
            t.start();
            const frota::report::Document doc = r.layout();
            layoutMs = msSince(t);
            paginas = static_cast<int>(doc.pages.size());
            t.restart();
            const bool ok = r.exportPdf(QDir(pasta.path()).filePath(QStringLiteral("ticket.pdf")));
            pdfMs = msSince(t);
            return ok;
        };

        const auto medir = [&](const char *nome, int pedido, const std::function<void()> &dados,
                               const std::function<void()> &procedimento) {
            Tempos t;
            // The order number is set once and used by every repetition.
            m.CodPedido = QString::number(pedido);
            for (int i = 0; i < repeticoes; ++i) {
                QElapsedTimer r;
                r.start();
                dados();
                t.dados.ms.push_back(msSince(r));
                // These resets run after the data timing stops and before the procedure's timer
                // restarts, so neither measurement includes them.
                m.ADOCRelatorio.setDisconnected();
                m.QtdVias = 1;
                r.restart();
                procedimento();
                t.total.ms.push_back(msSince(r));
                // If a procedure returns without reaching `DesvioSaida`, the layout and PDF times
                // of the previous call are recorded again, or 0 on the first call.
                t.layout.ms.push_back(layoutMs);
                t.pdf.ms.push_back(pdfMs);
            }
            // Only the last message collected by the fake UI is printed.
            if (!ui.messages.empty())
                std::printf("message: %s\n", qPrintable(ui.lastMessage()));
            std::printf("%s: data %.1f ms, layout %.1f ms, PDF %.1f ms (%d page%s); whole procedure %.1f ms (target < 400 ms)\n",
                        nome, t.dados.median(), t.layout.median(), t.pdf.median(), paginas, paginas == 1 ? "" : "s",
                        t.total.median());
            return t;
        };

        medir("sale ticket, 300 items, 5 installments", kVenda,
              [&] {
                  m.Abrirtabelas();
                  m.AbrirTabelaProdVedDev();
              },
              [&] { m.Impressao40CFrx(); });
        // The data step of the delivery ticket is `AbrirTabelasDelivery` alone, so `d.dados` is
        // the figure reported on the next line.
        const Tempos d = medir("delivery ticket, 100 items x 5 complements", kDelivery, [&] { m.AbrirTabelasDelivery(); },
                               [&] { m.Impressao40CFrxDelivery(); });
        std::printf("AbrirTabelasDelivery, 100-item order: median %.1f ms, best %.1f ms (target < 50 ms)\n", d.dados.median(),
                    d.dados.best());
    }
    // The receipt on a database of its own; the tickets' module and connections are gone.
    frota::bench::recibo40::medirRecibo40(2 * repeticoes + 1);
    // This peak covers the whole process: both tickets, the receipt and the database setup.
    std::printf("peak memory: %.0f MB (target < 120 MB)\n", peakMb());
    return 0;
}
