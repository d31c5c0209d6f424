// One document from the command line: frota-imprimir writing a one-page sale document (order
// 1001 of the demo data, ImpressaoLogo) with --pdf, beside the anchor, a plain Qt program that
// writes one page of text with QPdfWriter (bench_pdf_simples), and frota-imprimir --lista (the
// program loaded and nothing run). Each is a whole process, started and waited for, the three
// taking turns round after round; it prints the median and best of each and the ratio of the
// document to the anchor. Run it pinned to one core (taskset -c N): the processes it starts
// inherit the core.
//
// Target: the one-page document within 2 x the plain program.
//
//     build/bench_imprimir [--rounds=N]

#include <cstdio>
#include <cstring>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "ExecucaoCI.h"
#include "Medidas.h"

using frota::bench::msSince;
using frota::bench::Stats;

namespace {

// The wall time of one run of `program`; -1 when it fails.
double rodar(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    return msSince(t);
}

} // namespace

int main(int argc, char **argv)
{
    int rodadas = frota::bench::tamanho(15, 1);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            rodadas = std::max(1, std::atoi(argv[i] + 9));
    QCoreApplication app(argc, argv);
    const QDir bin(QCoreApplication::applicationDirPath());
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FROTA_HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (rodar(bin.filePath(QStringLiteral("frota-demodb")), {}, env) < 0) {
        std::fprintf(stderr, "frota-demodb failed\n");
        return 1;
    }
    const QString imprimir = bin.filePath(QStringLiteral("frota-imprimir"));
    const QString pasta = home.filePath(QStringLiteral("pdf"));
    const QStringList documento = {QStringLiteral("--var"), QStringLiteral("CodEmpresaRelatorio=1"),
                                   QStringLiteral("--var"), QStringLiteral("CodPedido=1001"),
                                   QStringLiteral("--pdf"), pasta, QStringLiteral("ImpressaoLogo")};
    const QString simples = bin.filePath(QStringLiteral("bench_pdf_simples"));
    const QString arquivoSimples = home.filePath(QStringLiteral("simples.pdf"));

    // One of each first: the files are in the page cache and the output is checked.
    if (rodar(imprimir, documento, env) < 0 || rodar(simples, {arquivoSimples}, env) < 0
        || rodar(imprimir, {QStringLiteral("--lista")}, env) < 0) {
        std::fprintf(stderr, "a program failed\n");
        return 1;
    }
    const QStringList gerados = QDir(pasta).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    const int paginas = gerados.isEmpty() ? -1 : frota::bench::pdfPages(QDir(pasta).filePath(gerados.first()));
    Stats doc, anc, lista;
    for (int r = 0; r < rodadas; ++r) {
        QDir(pasta).removeRecursively();
        const double a = rodar(imprimir, documento, env);
        const double b = rodar(simples, {arquivoSimples}, env);
        const double c = rodar(imprimir, {QStringLiteral("--lista")}, env);
        if (a < 0 || b < 0 || c < 0) {
            std::fprintf(stderr, "a program failed in round %d\n", r + 1);
            return 1;
        }
        doc.ms.push_back(a);
        anc.ms.push_back(b);
        lista.ms.push_back(c);
    }
    std::printf("%-52s %9s %9s\n", "process (start to end)", "median ms", "best ms");
    std::printf("%-52s %9.1f %9.1f\n",
                qPrintable(QStringLiteral("frota-imprimir --pdf ImpressaoLogo (%1, %2 page)")
                               .arg(gerados.value(0), QString::number(paginas))),
                doc.median(), doc.best());
    std::printf("%-52s %9.1f %9.1f\n", "plain Qt program, one page to PDF (anchor)", anc.median(), anc.best());
    std::printf("%-52s %9.1f %9.1f\n", "frota-imprimir --lista (loaded, nothing run)", lista.median(), lista.best());
    std::printf("\n%d rounds, the three in turn. Ratio to the anchor: %.2f (medians), %.2f (best); target <= 2.00\n",
                rodadas, doc.median() / anc.median(), doc.best() / anc.best());
    return paginas == 1 ? 0 : 1;
}
