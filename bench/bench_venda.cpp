// The sale documents over a large embedded database: 100 000 sales of 1 to 50 items each, and
// one sale of 1 000 items with 50 returns, 12 installments and 10 services. It prints
//   - the time of Abrirtabelas (header, items and every detail set) for a 20-item sale and for
//     the large one (median of the repetitions),
//   - the time of RVenda (ImpressaoLogo) of the large sale written to PDF, and its pages,
//   - the process's peak memory at the end.
//
// Targets: 20-item sale < 30 ms, large sale < 200 ms, its PDF < 1,5 s, peak memory < 150 MB.
//
//     build/bench_venda [--sales=N] [--repeat=N]

#include <cstdio>
#include <cstring>
#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "ExecucaoCI.h"
#include "Medidas.h"
#include "Padrao/ContextoLogin.h"
#include "core/AppFolder.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionDescription.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayout.h"
#include "platform/ui/UiServices.h"
#include "reports/UDMPrint.h"

using frota::bench::msSince;
using frota::bench::peakMb;
using frota::bench::Stats;

namespace {

constexpr int kGrande = 999999;   // the large sale's number
constexpr int kVinte = 7;         // a sale built with 20 items

void executar(QSqlQuery &q, const char *sql)
{
    if (!q.exec(QString::fromLatin1(sql)))
        std::fprintf(stderr, "bench_venda: %s\n", qPrintable(q.lastError().text()));
}

void construir(const QString &arquivo, int vendas)
{
    auto descricao = std::make_shared<const frota::db::ConnectionDescription>(
        frota::db::ConnectionDescription::sqlite(arquivo));
    frota::db::Connection c(QStringLiteral("bench_venda"), descricao);
    QSqlDatabase db = c.database();
    QSqlQuery q(db);
    executar(q, "insert into EMPRESA(EMPCODIGO, EMPFANTASIA, EMPENDERECO, NUMERO, EMPCIDADE, EMPUF, EMPCEP, EMPFONE1)"
                " values (1, 'Loja Matriz', 'Rua Central', '100', 'Campinas', 'SP', '13000-000', '(19) 3232-0000')");
    executar(q, "insert into PARAMPROG(EMPCODIGO, CLIENT) values (1, 1)");
    executar(q, "insert into TIPO_SAIDA(TIPSAID, TIPSAIDNOME) values (1, 'Venda')");
    executar(q, "insert into FORMA_PAGTO(FORMPAG, FORMPAGTIPO, TITINT) values (1, 'Dinheiro', 'A'), (2, 'Boleto', 'T')");
    executar(q, "insert into VENDEDOR(VENDEDOR, VENDENOME) values (1, 'Vendedor')");
    executar(q, "insert into FABRICANTE(FABRICANTE, FABRNOME) values (1, 'Fabricante')");
    executar(q, "insert into GRUPO(GRUPO, GRUPNOME) values (1, 'Grupo')");
    executar(q, "insert into SERVICO(SERVICO, SERVDESC) values (1, 'Serviço de oficina')");
    executar(q, "insert into TECNICO(TECCOD, TECNOM) values (1, 'Técnico')");
    c.beginTransaction();
    q.prepare("insert into CLIENTE(CLIECODIGO, CLIENOME, CLIEENDERECO, CLIECIDADE, CLIEUF, CLIECEP, CLIEFISIJUR, CLIECPF)"
              " values (?, ?, 'Rua do Cliente, 1', 'Campinas', 'SP', '13000-000', 'F', '000.000.000-00')");
    for (int i = 1; i <= 5000; ++i) {
        q.addBindValue(i);
        q.addBindValue(QStringLiteral("Cliente %1").arg(i));
        q.exec();
    }
    q.prepare("insert into PRODUTO(PRODUTO, PRODNOME, PRODCODBARRA, FABRICANTE, GRUPO) values (?, ?, ?, 1, 1)");
    for (int i = 1; i <= 2000; ++i) {
        q.addBindValue(i);
        q.addBindValue(QStringLiteral("Produto de teste %1").arg(i));
        q.addBindValue(QStringLiteral("789%1").arg(i, 10, 10, QLatin1Char('0')));
        q.exec();
    }
    QSqlQuery venda(db), item(db);
    venda.prepare("insert into SAIDA(EMPCODIGO, PEDIDO, SAIDATA, CLIECODIGO, SAIDTIP, VENDEDOR, SAIDVALPROD, VALFRETCOB,"
                  " TOTSERV, VALDESCADI, VALHAVER, VENDSTAT) values (1, ?, '2024-05-10 10:00:00', ?, 1, 1, ?, 0, 0, 0, 0, 'S')");
    item.prepare("insert into SAIDA_PROD(EMPCODIGO, PEDIDO, ITEM, PRODUTO, DEPOSITO, SAIDPRODQUANT, SAIDPRODUNID,"
                 " SAIDPRODVALUN) values (1, ?, ?, ?, 1, ?, 'UN', ?)");
    quint32 semente = 12345;
    const auto proximo = [&semente] {
        semente = semente * 1664525u + 1013904223u;
        return semente >> 8;
    };
    for (int p = 1; p <= vendas; ++p) {
        const int itens = p == kVinte ? 20 : 1 + int(proximo() % 50);
        venda.addBindValue(p);
        venda.addBindValue(1 + int(proximo() % 5000));
        venda.addBindValue(QStringLiteral("100"));
        venda.exec();
        for (int i = 1; i <= itens; ++i) {
            item.addBindValue(p);
            item.addBindValue(i);
            item.addBindValue(1 + int(proximo() % 2000));
            item.addBindValue(1 + int(proximo() % 10));
            item.addBindValue(QStringLiteral("%1.%2").arg(1 + proximo() % 500).arg(proximo() % 100, 2, 10, QLatin1Char('0')));
            item.exec();
        }
    }
    // The large sale.
    venda.addBindValue(kGrande);
    venda.addBindValue(2);
    venda.addBindValue(QStringLiteral("50000"));
    venda.exec();
    for (int i = 1; i <= 1000; ++i) {
        item.addBindValue(kGrande);
        item.addBindValue(i);
        item.addBindValue(1 + (i % 2000));
        item.addBindValue(2);
        item.addBindValue(QStringLiteral("25"));
        item.exec();
    }
    q.prepare("insert into SAIDA_PROD_ENT(EMPCODIGO, PEDIDO, PRODUTO, DEPOSITO, SAIDPRODQUANT, SAIDPRODUNID, SAIDPRODVALUN)"
              " values (1, ?, ?, 1, 1, 'UN', 25)");
    for (int i = 1; i <= 50; ++i) {
        q.addBindValue(kGrande);
        q.addBindValue(i);
        q.exec();
    }
    q.prepare("insert into PARCELSAIDA(EMPCODIGO, PEDIDO, PARCEL, PARCVAL, PARCVENC, FROMPAG)"
              " values (1, ?, ?, 4000, '2024-06-10', 2)");
    for (int i = 1; i <= 12; ++i) {
        q.addBindValue(kGrande);
        q.addBindValue(i);
        q.exec();
    }
    q.prepare("insert into SAIDA_SERV(EMPCODIGO, PEDIDO, CODSERV, SERV, QUANT, VALUNI, DATINI, DATFIM)"
              " values (1, ?, ?, 1, 1, 80, '2024-05-10 08:00:00', '2024-05-10 09:30:00')");
    for (int i = 1; i <= 10; ++i) {
        q.addBindValue(kGrande);
        q.addBindValue(i);
        q.exec();
    }
    q.prepare("insert into SAIDA_SERV_TECNICO(EMPCODIGO, PEDIDO, CODSERV, TECCOD) values (1, ?, ?, 1)");
    for (int i = 1; i <= 10; ++i) {
        q.addBindValue(kGrande);
        q.addBindValue(i);
        q.exec();
    }
    c.commit();
}

Stats medir(TDMPrint &m, int pedido, int vezes)
{
    Stats s;
    m.CodPedido = QString::number(pedido);
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer t;
        t.start();
        m.Abrirtabelas();
        s.ms.push_back(msSince(t));
        m.ADOCRelatorio.setDisconnected();
    }
    return s;
}

} // namespace

int main(int argc, char *argv[])
{
    int vendas = frota::bench::tamanho(100000, 1000);
    int repeticoes = frota::bench::tamanho(7, 1);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--sales=", 8) == 0)
            vendas = std::atoi(argv[i] + 8);
        else if (std::strncmp(argv[i], "--repeat=", 9) == 0)
            repeticoes = std::max(1, std::atoi(argv[i] + 9));
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir pasta;
    qputenv("FROTA_HOME", pasta.path().toLocal8Bit());

    QElapsedTimer t;
    t.start();
    construir(QDir(pasta.path()).filePath(QStringLiteral("frota.db")), vendas);
    std::printf("database: %d sales built in %.1f s\n", vendas, msSince(t) / 1000);

    frota::ui::FakeUiServices ui;
    TDMPrint m;
    CodEmpresa = 1;
    m.CodEmpresaRelatorio = QStringLiteral("1");
    const Stats vinte = medir(m, kVinte, repeticoes);
    const Stats grande = medir(m, kGrande, repeticoes);
    std::printf("Abrirtabelas, 20-item sale:  median %.1f ms, best %.1f ms (target < 30 ms)\n", vinte.median(), vinte.best());
    std::printf("Abrirtabelas, large sale:    median %.1f ms, best %.1f ms (target < 200 ms)\n", grande.median(), grande.best());

    int paginas = 0;
    double pdfMs = 0;
    m.DesvioSaida = [&](frota::report::Report &r) {
        QElapsedTimer p;
        p.start();
        const bool ok = r.exportPdf(QDir(pasta.path()).filePath(QStringLiteral("venda.pdf")));
        pdfMs = msSince(p);
        paginas = static_cast<int>(r.layout().pages.size());
        return ok;
    };
    m.CodPedido = QString::number(kGrande);
    QElapsedTimer todo;
    todo.start();
    m.ImpressaoLogo();
    const double totalMs = msSince(todo);
    if (!ui.messages.empty())
        std::printf("message: %s\n", qPrintable(ui.lastMessage()));
    std::printf("RVenda of the large sale to PDF: %.0f ms (data and PDF %.0f ms), %d pages (target < 1500 ms)\n", pdfMs,
                totalMs, paginas);
    std::printf("peak memory: %.0f MB (target < 150 MB)\n", peakMb());
    return paginas > 0 ? 0 : 1;   // no PDF: the document failed
}
