// Labels and the products report at volume: a purchase entry of 12 000 units over graded and
// ungraded products (the label rows, then layout 19, two columns with Code 128, written to PDF),
// and the products sold and returned over 200 000 sale items (the grouped figures, then the
// report written to PDF). Prints the times, pages and the peak memory: of the labels' PDF (as
// the label procedure writes it, page by page) and of the whole process.
//
// Targets: label rows under 300 ms; 12 000 labels to PDF under 8 s and 400 MB; the products
// report under 2 s.
//
//     build/bench_etiquetas [--unidades=N] [--itens=N]

#include <cstdio>
#include <cstring>
#include <memory>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "ExecucaoCI.h"
#include "Medidas.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionDescription.h"
#include "platform/db/Query.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/Report.h"
#include "reports/etiquetas/DadosEtiqueta.h"
#include "reports/gerenciais/DadosGerenciais.h"

using frota::bench::msSince;
using frota::bench::peakMb;
using frota::db::Connection;
using frota::db::Query;

namespace {

// Matches only the exact form name=value: "--unidades=500" gives 500, while "--unidades 500" or
// "--unidadesX=5" fall back. The first match wins, and text that is not a number gives 0 through
// atoi.
int intArg(int argc, char **argv, const char *name, int fallback)
{
    const std::size_t n = std::strlen(name);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], name, n) == 0 && argv[i][n] == '=')
            return std::atoi(argv[i] + n + 1);
    return fallback;
}

// The values are bound in list order to the ? placeholders, so the list must match their count and
// order. Statements without placeholders use the empty default.
void exec(Connection &c, const QString &sql, const QVariantList &valores = {})
{
    Query q(c);
    q.setSql(sql);
    for (const QVariant &v : valores)
        q.addBindValue(v);
    q.execSQL();
}

// Half the units on 40 ungraded products, half on 60 graded products over three slots.
void entrada(Connection &c, int unidades)
{
    // All the products and entry rows go into one transaction, committed at the end of the
    // function.
    frota::db::Transaction t(c);
    const int metade = unidades / 2;
    for (int p = 1; p <= 100; ++p)
        exec(c, QStringLiteral("INSERT INTO PRODUTO (PRODUTO, PRODNOME, PRODCODBARRA, PRODPRECVEND, PRODVLRAVISTA, CODINTERNO) "
                               "VALUES (?, ?, ?, ?, ?, ?)"),
             {p, QStringLiteral("Produto de teste %1 algodão").arg(p, 3, 10, QChar('0')),
              QStringLiteral("78900%1").arg(p, 7, 10, QChar('0')), 19.9 + p, 18.0 + p, QStringLiteral("REF-%1").arg(p)});
    exec(c, QStringLiteral("INSERT INTO ENTRADA (EMPCODIGO, ORDCOMP, DEPOSITO) VALUES (1, 1, 1)"));
    for (int p = 1; p <= 40; ++p)
        exec(c, QStringLiteral("INSERT INTO ENTRA_PROD (EMPCODIGO, ORDCOMP, PRODUTO, ENTPRODQUANT) VALUES (1, 1, ?, ?)"),
             {p, metade / 40 + (p <= metade % 40 ? 1 : 0)});
    // With an odd unit count, the extra unit lands on the graded half: 301 gives 150 ungraded and
    // 151 graded.
    const int graduados = unidades - metade;
    for (int p = 41; p <= 100; ++p) {
        // Same split over the 60 graded products, indexed by p-40 from 1 to 60. With graduados =
        // 150, 150/60 = 2 rem 30, so the first 30 get 3 and the last 30 get 2.
        const int q = graduados / 60 + (p - 40 <= graduados % 60 ? 1 : 0);
        exec(c, QStringLiteral("INSERT INTO ENTRA_PROD (EMPCODIGO, ORDCOMP, PRODUTO, ENTPRODQUANT) VALUES (1, 1, ?, ?)"), {p, q});
        // The three slot counts always add up to q: q=4 gives 1,1,2 and q=2 gives 0,0,2.
        exec(c, QStringLiteral("INSERT INTO ENTRA_PROD_GRADE (EMPCODIGO, ORDCOMP, PRODUTO, GRADE1, GRADE2, GRADE3) "
                               "VALUES (1, 1, ?, ?, ?, ?)"),
             {p, q / 3, q / 3, q - 2 * (q / 3)});
        exec(c, QStringLiteral("INSERT INTO PRODUTO_GRADE (PRODUTO, GRADE1, GRADE2, GRADE3) VALUES (?, 'P', 'M', 'G')"), {p});
    }
    t.commit();
}

// 200 000 items over 20 000 sales of 500 products, a return every 50 items.
void vendas(Connection &c, int itens)
{
    frota::db::Transaction t(c);
    for (int p = 101; p <= 600; ++p)
        exec(c, QStringLiteral("INSERT INTO PRODUTO (PRODUTO, PRODNOME) VALUES (?, ?)"),
             {p, QStringLiteral("Mercadoria %1").arg(p)});
    exec(c, QStringLiteral("INSERT INTO USUARIO_CONTVEND (USUCOD, TIPSAID, USUACESSA) VALUES (1, 1, 'S')"));
    // One sale per ten items, at least one: 200 000 items give 20 000 sales, and 5 items give 1.
    const int vendas = std::max(1, itens / 10);
    Query venda(c);
    venda.setSql(QStringLiteral("INSERT INTO SAIDA (EMPCODIGO, PEDIDO, SAIDATA, CLIECODIGO, SAIDTIP) VALUES (1, ?, ?, 1, 1)"));
    for (int v = 1; v <= vendas; ++v) {
        venda.clearBindings();
        venda.addBindValue(v);
        // Sale dates cycle through the 365 days starting at 2024-01-01.
        venda.addBindValue(QDate(2024, 1, 1).addDays(v % 365));
        venda.execSQL();
    }
    Query item(c);
    item.setSql(QStringLiteral("INSERT INTO SAIDA_PROD (EMPCODIGO, PEDIDO, ITEM, PRODUTO, SAIDPRODQUANT, SAIDPRODVALUN, VALJUR) "
                               "VALUES (1, ?, ?, ?, ?, ?, 0.1)"));
    Query devolucao(c);
    devolucao.setSql(QStringLiteral("INSERT INTO SAIDA_PROD_ENT (EMPCODIGO, PEDIDO, PRODUTO, SAIDPRODQUANT, SAIDPRODVALUN) "
                                    "VALUES (1, ?, ?, 1, ?)"));
    for (int i = 0; i < itens; ++i) {
        // Items are dealt round-robin over the sales, and products cycle through 101..600. Item i
        // goes to sale 1 + i % vendas as its item number 1 + i / vendas, so each (pedido, ITEM)
        // pair is distinct: with 20 000 sales, each sale gets items 1..10.
        const int pedido = 1 + i % vendas, produto = 101 + i % 500;
        item.clearBindings();
        item.addBindValue(pedido);
        item.addBindValue(1 + i / vendas);
        item.addBindValue(produto);
        item.addBindValue(1 + i % 7);
        // Unit price as text from 5.00 to 94.99. For i = 123: 5 + 123 % 90 = 38 and 123 % 100 =
        // 23, giving "38.23".
        item.addBindValue(QStringLiteral("%1.%2").arg(5 + i % 90).arg(i % 100, 2, 10, QChar('0')));
        item.execSQL();
        // Items 0, 50, 100 and so on also get a return of one unit of the same product and sale,
        // priced at that item's whole part plus .50.
        if (i % 50 == 0) {
            devolucao.clearBindings();
            devolucao.addBindValue(pedido);
            devolucao.addBindValue(produto);
            devolucao.addBindValue(QStringLiteral("%1.50").arg(5 + i % 90));
            devolucao.execSQL();
        }
    }
    t.commit();
}

// The report written to PDF the way the label procedure sends it out (to a PDF file, or a
// printer, the pages go out one by one as they are laid out), its pages counted afterwards from
// the file.
bool pdf(frota::report::Report &rep, const QString &arquivo, int *paginas, QString *erro)
{
    // The device type and file name must be set before print(). On failure, only erro is filled
    // and paginas is left untouched.
    rep.setDeviceType(frota::report::DeviceType::Pdf);
    rep.setTextFileName(arquivo);
    if (!rep.print()) {
        *erro = rep.errorString();
        return false;
    }
    *paginas = frota::bench::pdfPages(arquivo);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Lets the report and PDF code run without a display, while keeping any platform the caller
    // chose.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int unidades = intArg(argc, argv, "--unidades", frota::bench::tamanho(12000, 300));
    const int itens = intArg(argc, argv, "--itens", frota::bench::tamanho(200000, 2000));

    QTemporaryDir dir;
    // FROTA_HOME points at the temporary folder before any database work, and frota.db is opened
    // inside that same folder.
    qputenv("FROTA_HOME", QFile::encodeName(dir.path()));
    Connection c(QStringLiteral("bench"), std::make_shared<const frota::db::ConnectionDescription>(
                                              frota::db::ConnectionDescription::sqlite(dir.filePath(QStringLiteral("frota.db")))));

    // --- labels ---------------------------------------------------------------------------------
    entrada(c, unidades);
    Query q(c);
    PedidoEtiquetas pedido;
    pedido.Empresa = 1;
    pedido.Compra = 1;
    pedido.InformaValor = true;
    pedido.Parcelas = 3;
    // Best of three runs of the label rows. The huge start value makes the first run always
    // replace it.
    double melhorLinhas = 1e18;
    std::vector<LinhaEtiqueta> linhas;
    for (int rodada = 0; rodada < 3; ++rodada) {
        QElapsedTimer t;
        t.start();
        linhas = LinhasEtiqueta(q, pedido);
        melhorLinhas = std::min(melhorLinhas, msSince(t));
    }
    // The memory window opens after the label rows already exist, so startMb() is the level with
    // the rows held and peakMb() covers only the report and its PDF.
    frota::bench::PeakWindow janela;
    QElapsedTimer t;
    t.start();
    QString erro;
    auto rep = RelatorioEtiquetas(*LayoutDeEtiqueta(19), PipelineEtiquetas(linhas), 3, QString(), QString(), &erro);
    int paginas = 0;
    // A null report from RelatorioEtiquetas and a failed PDF both end here, with erro filled by
    // whichever step failed.
    if (!rep || !pdf(*rep, dir.filePath(QStringLiteral("etiquetas.pdf")), &paginas, &erro)) {
        std::fprintf(stderr, "etiquetas: %s\n", qPrintable(erro));
        return 1;
    }
    const double msPdf = msSince(t);
    const double picoEtiquetas = janela.peakMb();
    // Frees the labels report before the sales are inserted, so it does not stay in memory during
    // the products part.
    rep.reset();

    // --- products sold and returned -------------------------------------------------------------
    vendas(c, itens);
    // The same timer serves two readings: msDados covers only the grouping, while msProdutos also
    // takes in the template load and the PDF.
    t.restart();
    TFiltroVendas filtro;
    filtro.Empresa = 1;
    // Reuses the Query from the labels part on the same connection.
    auto dados = DadosProdutosVenDev(q, filtro, 1, false);
    const double msDados = msSince(t);
    std::unique_ptr<frota::report::Report> produtos = frota::report::Report::load(
        QStringLiteral(":/src/reports/templates/gerenciais/produtos_vendidos.json"), &erro);
    int paginasProdutos = 0;
    if (!produtos) {
        std::fprintf(stderr, "produtos: %s\n", qPrintable(erro));
        return 1;
    }
    produtos->addPipeline(dados);
    if (!pdf(*produtos, dir.filePath(QStringLiteral("produtos.pdf")), &paginasProdutos, &erro)) {
        std::fprintf(stderr, "produtos: %s\n", qPrintable(erro));
        return 1;
    }
    const double msProdutos = msSince(t);

    // Each target is compared against the figure printed beside it: the best row time, the PDF
    // time and window peak, and the whole products time. The peak of the whole process is printed
    // without a target.
    std::printf("\nlabels: %d units -> %zu rows in %.1f ms (target < 300 ms) %s\n", unidades, linhas.size(), melhorLinhas,
                melhorLinhas < 300 ? "met" : "MISSED");
    std::printf("layout 19 to PDF: %d pages in %.2f s (target < 8 s) %s, peak %.0f MB (target < 400 MB) %s "
                "(%.0f MB before, the label rows held)\n",
                paginas, msPdf / 1000, msPdf < 8000 ? "met" : "MISSED", picoEtiquetas,
                picoEtiquetas < 400 ? "met" : "MISSED", janela.startMb());
    std::printf("products sold and returned: %d items -> %d groups in %.0f ms, with the PDF (%d pages) %.2f s "
                "(target < 2 s) %s, peak of the process %.0f MB\n",
                itens, dados->rowCount(), msDados, paginasProdutos, msProdutos / 1000, msProdutos < 2000 ? "met" : "MISSED",
                peakMb());
    return 0;
}
