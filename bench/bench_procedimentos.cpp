// Every document procedure of frota-imprimir on a busy company's database at two sizes: the
// demo database (frota-demodb) with its customers, sales and their items, titles and
// instalments, receipts, payables, cash-desk entries, purchases, stock transfers and orders
// copied N times and 4 x N times, each copy under codes of its own and dated further back, so
// the copies spread over three years. Each procedure runs as frota-imprimir does for a user
// (a whole process, to PDF) on the same demo documents of both databases; it prints each one's
// two times and their ratio.
//
// Target: no procedure takes more than 6 x the time on 4 x the data. The databases have no
// statistics (no ANALYZE).
//
//     build/bench_procedimentos [--copies=N] [--rounds=N]
//
// With FROTA_BENCH_CI=1: 20 and 80 copies, one round, and only the runs' success decides the
// exit code.

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <set>

#include "ExecucaoCI.h"
#include "Medidas.h"
#include "platform/db/SqliteSupport.h"
#include "support/DocumentosDemo.h"

namespace {

using frota::bench::msSince;
using frota::bench::Stats;

// The tables of what a company does day by day; the registers (companies, users, products,
// payment forms...) are the demo's.
const char *const kMovimento[] = {
    "CLIENTE", "CLIENTE_ENDERECO", "CLIENTE_FONE", "SAIDA", "SAIDA_PROD", "SAIDA_PROD_ENT", "SAIDA_SERV",
    "SAIDA_SERV_TECNICO", "SAIDA_CLIENTE", "SAIDA_PESAGEM", "PARCELSAIDA", "TIT_REC", "PARCEL_TITREC",
    "TIT_REC_BAIXA", "RECEB_TIT", "RECEB_TIT_PAGAMENTO", "RECEB_TIT_TROCO", "TIT_REC_BAIXA_SIMULADA", "TIT_PAG",
    "TIT_PAG_BAIXA", "CAIXA_FRENTE", "CAIXA_FRENTE_FORPAG", "CAIXA_FRENTE_OCORECIA", "ENTRADA", "ENTRA_PROD",
    "ENTRA_PROD_GRADE", "MOV_ESTOQUE", "MOV_ESTOQUE_PROD", "CAIXA_RECEB", "CAIXA_RECEB_PARCELA",
    "CAIXA_RECEB_TROCO", "CAIXA_RECEB_PEDIDO", "COMISSAO_INDICACAO", "COMISSAO_INDICACAO_VENDAS", "LANC_CHEQ", "FICHA",
};

// Columns that hold the code of a document or a customer: a copy adds its offset to them, in
// every table alike, so the copy's rows refer to each other.
const std::set<QString> kCodigos = {
    "PEDIDO", "PEDCOD", "CODSAI", "CAICOD", "CODCAI", "TITPAG", "CODPAG", "TITREC", "RECEBTIT", "ORDCOMP",
    "CODMOVEST", "CODMOV", "CLIECODIGO", "CLICOD", "CODCLI", "PARREC", "LANCCHEQ", "COD_FICHA", "CODCOM", "CODVEN",
    "CAIREC", "CODIGO",
};

bool executar(sqlite3 *db, const QString &sql)
{
    char *erro = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &erro) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "bench_procedimentos: %s\n  %s\n", erro, qPrintable(sql.left(300)));
    sqlite3_free(erro);
    return false;
}

// The demo database of `home` with `copias` copies of its movement.
bool construir(const QString &home, int copias)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FROTA_HOME"), home);
    p.setProcessEnvironment(env);
    p.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("frota-demodb")), {});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return false;
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(QDir(home).filePath(QStringLiteral("frota.db"))).constData(), &db) != SQLITE_OK)
        return false;
    frota::db::sqlite::registerExtensions(db);
    bool ok = executar(db, QStringLiteral("BEGIN; CREATE TEMP TABLE COPIA (K INTEGER PRIMARY KEY);"
                                          " WITH RECURSIVE C(K) AS (SELECT 1 UNION ALL SELECT K+1 FROM C WHERE K<%1)"
                                          " INSERT INTO COPIA SELECT K FROM C")
                                .arg(copias));
    for (const char *tabela : kMovimento) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, QStringLiteral("SELECT name, type FROM pragma_table_info('%1')").arg(tabela).toUtf8().constData(),
                           -1, &st, nullptr);
        QStringList colunas, valores;
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            const QString nome = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
            const QString tipo = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1))).toUpper();
            colunas << nome;
            if (kCodigos.count(nome.toUpper()))
                valores << QStringLiteral("CASE WHEN typeof(T.%1)='integer' THEN T.%1+K*100000 ELSE T.%1 END").arg(nome);
            else if (tipo.startsWith(QLatin1String("DATE")))
                // Three years back over the copies; a date stays a date, a date and time keeps its time.
                valores << QStringLiteral("CASE WHEN T.%1 IS NULL OR length(T.%1)<10 THEN T.%1"
                                          " WHEN length(T.%1)=10 THEN date(T.%1,'-'||(K*1095/%2)||' days')"
                                          " ELSE datetime(T.%1,'-'||(K*1095/%2)||' days') END")
                               .arg(nome)
                               .arg(copias);
            else
                valores << QStringLiteral("T.") + nome;
        }
        sqlite3_finalize(st);
        if (colunas.isEmpty())
            continue;
        ok = ok && executar(db, QStringLiteral("CREATE TEMP TABLE ORIGINAL AS SELECT * FROM %1;"
                                               " INSERT OR IGNORE INTO %1 (%2) SELECT %3 FROM ORIGINAL T, COPIA;"
                                               " DROP TABLE ORIGINAL")
                                        .arg(QLatin1String(tabela), colunas.join(QLatin1Char(',')),
                                             valores.join(QLatin1Char(','))));
    }
    ok = ok && executar(db, QStringLiteral("COMMIT"));
    sqlite3_close(db);
    return ok;
}

// One run of a document: its wall time in ms, -1 when it fails (the error in `erro`).
double rodar(const QString &home, const frota::demo::Documento &d, QString *erro)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FROTA_HOME"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    const QString pasta = QDir(home).filePath(QStringLiteral("pdf"));
    QDir(pasta).removeRecursively();
    if (!frota::bench::semEstatisticas(QDir(home).filePath(QStringLiteral("frota.db")))) {
        *erro = QStringLiteral("the database could not be written");
        return -1;
    }
    QElapsedTimer t;
    t.start();
    p.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("frota-imprimir")),
            frota::demo::argumentos(d, pasta));
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *erro = QString::fromUtf8(p.readAllStandardError()).trimmed();
        return -1;
    }
    return msSince(t);
}

int contar(const QString &home, const char *tabela)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(QDir(home).filePath(QStringLiteral("frota.db"))).constData(), &db,
                    SQLITE_OPEN_READONLY, nullptr);
    frota::db::sqlite::registerExtensions(db);   // the count may read an index of CI_AS texts
    sqlite3_stmt *st = nullptr;
    int n = -1;
    if (sqlite3_prepare_v2(db, (QByteArray("SELECT COUNT(*) FROM ") + tabela).constData(), -1, &st, nullptr) == SQLITE_OK
        && sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

} // namespace

int main(int argc, char **argv)
{
    const bool ci = frota::bench::execucaoCI();
    int copias = frota::bench::tamanho(1000, 20);
    int rodadas = frota::bench::tamanho(3, 1);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--copies=", 9) == 0)
            copias = std::max(1, std::atoi(argv[i] + 9));
        else if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            rodadas = std::max(1, std::atoi(argv[i] + 9));
    }
    QCoreApplication app(argc, argv);
    QTemporaryDir menor, maior;
    QElapsedTimer t;
    t.start();
    if (!construir(menor.path(), copias) || !construir(maior.path(), 4 * copias)) {
        std::fprintf(stderr, "bench_procedimentos: the databases could not be built\n");
        return 1;
    }
    std::printf("Two databases built in %.1f s, no statistics:\n", msSince(t) / 1000.0);
    for (const char *tabela : {"CLIENTE", "SAIDA", "SAIDA_PROD", "PARCEL_TITREC", "TIT_PAG", "CAIXA_FRENTE", "ENTRADA",
                               "MOV_ESTOQUE"})
        std::printf("  %-16s %9d %9d\n", tabela, contar(menor.path(), tabela), contar(maior.path(), tabela));

    std::printf("\n%-44s %-32s %10s %10s %7s\n", "document", "procedure", "N ms", "4N ms", "ratio");
    bool falhou = false, lento = false;
    for (const frota::demo::Documento &d : frota::demo::documentos()) {
        Stats a, b;
        QString erro;
        for (int r = 0; r < rodadas && erro.isEmpty(); ++r) {
            const double x = rodar(menor.path(), d, &erro);
            const double y = erro.isEmpty() ? rodar(maior.path(), d, &erro) : -1;
            a.ms.push_back(x);
            b.ms.push_back(y);
        }
        if (!erro.isEmpty()) {
            std::printf("%-44s %-32s failed: %s\n", d.nome, d.procedimento, qPrintable(erro));
            falhou = true;
            continue;
        }
        const double razao = b.median() / a.median();
        lento = lento || razao > 6.0;
        std::printf("%-44s %-32s %10.0f %10.0f %7.2f%s\n", d.nome, d.procedimento, a.median(), b.median(), razao,
                    razao > 6.0 ? "  > 6" : "");
    }
    std::printf("\n%d and %d copies of the demo's movement, median of %d rounds; target: every ratio <= 6\n", copias,
                4 * copias, rodadas);
    return falhou || (lento && !ci) ? 1 : 0;
}
