// The cash-desk reports over three years of a busy company: 1 000 000 cash-desk entries with
// their payment forms (one in ten has two) of 20 operators on 5 registers, 500 closings, and
// 200 000 sales, in an embedded database built from the program's schema. It prints
//   - AbrirtabelasCX for one month of the company (about 30 000 movements) and the whole
//     report by payment form (ppRCaixa) laid out and written to PDF,
//   - the data of the last closing's report, with its "SALDO ANTERIOR" over every earlier
//     movement,
//   - the four queries of the day's sales summary (ResumoVendas),
//   - the process's peak memory,
//   - the whole three years' report of one company as frota-imprimir prints it to PDF
//     (ImprimirCaixa, by payment form, and ImprimirFechamentoCaixaA4Lanc, by entry) at 25 000
//     and at 100 000 movements, each its own database, and the ratio of the two.
//
// Targets: the month report under 5 s and 300 MB, the closing data under 1 s, the daily summary
// under 300 ms; the whole period at 100 000 movements under 5 s and at most 5 x the time at
// 25 000. The databases have no statistics (no ANALYZE), as a customer's has none until the
// program has kept them.
//
//     build/bench_caixa [--entries=N] [--sales=N] [--repeat=N] [--home=FOLDER]
//
// With --home the data are built into FOLDER/frota.db when it does not exist yet, and kept; a
// later run on the same folder measures at once. With FROTA_BENCH_CI=1 the whole period is
// printed at 25 000 movements only.

#include <cstdio>
#include <cstring>
#include <memory>
#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "ExecucaoCI.h"
#include "Medidas.h"
#include "Padrao/ContextoLogin.h"
#include "Padrao/UDM1.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionDescription.h"
#include "platform/db/SqliteSupport.h"
#include "platform/report/Report.h"
#include "platform/ui/UiServices.h"
#include "reports/UDMPrint.h"
#include "reports/Unit_Imp_Padrao_Geral.h"

namespace {

using frota::bench::msSince;
using frota::bench::peakMb;
using frota::bench::Stats;

// With kFechamentos these set the shape of the data. Entry i belongs to operator i % 20 + 1, who
// sits at register (operator-1) % 5 + 1.
constexpr int kOperadores = 20;
constexpr int kCaixas = 5;
constexpr int kFechamentos = 500;

// The period of the data. main replaces it with the last sale's day when it reuses a kept
// database.
struct Base {
    QDate inicio;   // three years back
    QDate fim;      // today
};

// Prints the statement and the error on failure. The callers in construir ignore the result.
bool executar(QSqlQuery &q, const char *sql)
{
    if (q.exec(QString::fromUtf8(sql)))
        return true;
    std::fprintf(stderr, "bench_caixa: %s\n  %s\n", sql, q.lastError().text().toUtf8().constData());
    return false;
}

// Creates the schema from the program's own resources with their upgrades, then fills it. The
// small tables are filled outside the transaction and the bulk rows inside it. Returns the three
// years that the rows span.
Base construir(const QString &arquivo, int entradas, int vendas)
{
    Base b{QDate::currentDate().addYears(-3), QDate::currentDate()};
    frota::db::sqlite::createDatabaseFile(arquivo, QStringLiteral(":/db/sqlite/schema.sql"), QStringLiteral(":/db/sqlite/upgrade"));
    auto descricao = std::make_shared<const frota::db::ConnectionDescription>(frota::db::ConnectionDescription::existingSqlite(arquivo));
    frota::db::Connection c(QStringLiteral("bench_caixa_build"), descricao);
    QSqlDatabase db = c.database();
    QSqlQuery q(db);
    executar(q, "INSERT INTO EMPRESA (EMPCODIGO, EMPFANTASIA) VALUES (1, 'Matriz'), (2, 'Filial')");
    executar(q, "INSERT INTO PARAMPROG (EMPCODIGO, QGRAU, CLIENT) VALUES (1, 1, 10), (2, 1, 10)");
    executar(q, "INSERT INTO PARAM_SISTEM (EMP, CODIGO, ABILIT) VALUES (1, 55, 'S')");
    executar(q, "INSERT INTO FORMA_PAGTO (FORMPAG, FORMPAGTIPO, TIPO) VALUES (1,'Dinheiro','A'),(2,'Cartão de Crédito','C'),"
                "(3,'Cartão de Débito','C'),(4,'Boleto','B'),(5,'PIX','P')");
    executar(q, "INSERT INTO CLIENTE (CLIECODIGO, CLIENOME) VALUES (10, 'CONSUMIDOR'), (11, 'Cliente Cadastrado')");
    executar(q, "INSERT INTO TIPO_SAIDA (TIPSAID, TIPSAIDNOME) VALUES (1, 'Venda'), (2, 'Orçamento'), (3, 'Interna')");
    executar(q, "INSERT INTO USUARIO_CONTVEND (USUCOD, TIPSAID, USUACESSA, VISUTELVEND) VALUES (1,1,'S','S'),(1,2,'S','S'),(1,3,'S','N')");
    c.beginTransaction();
    q.prepare(QStringLiteral("INSERT INTO USUARIO (USUCOD, USUARIO, ATIVO) VALUES (?, ?, 'S')"));
    for (int u = 1; u <= kOperadores; ++u) {
        q.addBindValue(u);
        q.addBindValue(QStringLiteral("OPERADOR%1").arg(u));
        q.exec();
    }
    // Operators 1, 6, 11 and 16 work register 1, and so on for the other registers.
    q.prepare(QStringLiteral("INSERT INTO CAIXA_FRENTE_EMPRESA_USUCOD (CAIXA, EMPCOD, USUCOD, ATIVO) VALUES (?, 1, ?, 'S')"));
    for (int u = 1; u <= kOperadores; ++u) {
        q.addBindValue((u - 1) % kCaixas + 1);
        q.addBindValue(u);
        q.exec();
    }

    // Entries spread evenly over the three years; the last few days still open.
    const qint64 segundos = QDateTime(b.inicio, QTime(7, 0)).secsTo(QDateTime(b.fim, QTime(22, 0)));
    // Entries are split into kFechamentos + 2 blocks. With 1 000 000 entries that is 1992 per
    // closing: 996 000 entries fall in closings 1 to 500, and the last 4000 stay open ('A',
    // CODFECH null). main's minimum of 1000 entries keeps this divisor at 1 or more.
    const int porFechamento = entradas / (kFechamentos + 2);
    QSqlQuery e(db);
    e.prepare(QStringLiteral("INSERT INTO CAIXA_FRENTE (CAICOD, EMPCODIGO, CAIXA, CAITIP, CAIDAT, CAIDOC, HISTORICO, USUCOD, "
                             "SITUA, CODFECH) VALUES (?, 1, ?, 'VENDA', ?, ?, ?, ?, ?, ?)"));
    QSqlQuery f(db);
    f.prepare(QStringLiteral("INSERT INTO CAIXA_FRENTE_FORPAG (CAICOD, EMPCODIGO, FORPAG, VALOR, VALCRED, VALDEBI, QPAR) "
                             "VALUES (?, 1, ?, ?, ?, ?, ?)"));
    const QDateTime zero(b.inicio, QTime(7, 0));
    for (int i = 0; i < entradas; ++i) {
        const int usuario = i % kOperadores + 1;
        const int fechamento = i / porFechamento + 1;
        e.addBindValue(i + 1);
        e.addBindValue((usuario - 1) % kCaixas + 1);
        // Times run evenly from 07:00 three years back to 22:00 today, the span computed into
        // segundos above.
        e.addBindValue(zero.addSecs(segundos * i / entradas).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        e.addBindValue(QString::number(100000 + i));
        e.addBindValue(QStringLiteral("Venda balcão %1").arg(i % 997));
        e.addBindValue(usuario);
        e.addBindValue(fechamento <= kFechamentos ? QStringLiteral("F") : QStringLiteral("A"));
        e.addBindValue(fechamento <= kFechamentos ? QVariant(fechamento) : QVariant());
        // A failed entry stops the loop. The rows inserted so far are still committed.
        if (!e.exec()) {
            std::fprintf(stderr, "bench_caixa: %s\n", e.lastError().text().toUtf8().constData());
            break;
        }
        // One entry in ten (i % 10 == 0) has two payment forms.
        const int formas = i % 10 == 0 ? 2 : 1;
        for (int k = 0; k < formas; ++k) {
            // The amount is a decimal string. For i=3 and k=0 it is "22.03".
            const QString valor = QStringLiteral("%1.%2").arg(1 + (i * 7 + k) % 500).arg((i + k) % 100, 2, 10, QLatin1Char('0'));
            // When (i + k) % 9 == 0, the amount goes to VALDEBI and VALCRED is 0. Otherwise it
            // goes to VALCRED.
            const bool debito = (i + k) % 9 == 0;
            f.addBindValue(i + 1);
            // The second form is two places further on modulo 5, so it never repeats the first:
            // i=0 gives forms 1 and 3.
            f.addBindValue((i + k * 2) % 5 + 1);
            f.addBindValue(valor);
            f.addBindValue(debito ? QStringLiteral("0") : valor);
            f.addBindValue(debito ? valor : QStringLiteral("0"));
            // Every thirteenth payment has 3 installments.
            f.addBindValue((i + k) % 13 == 0 ? 3 : 0);
            f.exec();
        }
    }

    // Sales spread over the same years, the last of them today.
    QSqlQuery s(db);
    s.prepare(QStringLiteral("INSERT INTO SAIDA (EMPCODIGO, PEDIDO, SAIDATA, PEDDATA, CLIECODIGO, SAIDTIP, SAIDVALPROD, "
                             "VALFRETCOB, TOTSERV, VALJURO, VALDESCADI, VALHAVER, DESCCLIE, CANCELADO) "
                             "VALUES (1, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, 0, ?, ?)"));
    QSqlQuery p(db);
    p.prepare(QStringLiteral("INSERT INTO PARCELSAIDA (EMPCODIGO, PEDIDO, PARCEL, PARCVAL, FROMPAG) VALUES (1, ?, 0, ?, ?)"));
    // The day count includes both ends.
    const qint64 dias = b.inicio.daysTo(b.fim) + 1;
    for (int i = 0; i < vendas; ++i) {
        // The last sale lands on fim only when vendas is at least dias, because
        // floor(dias*(vendas-1)/vendas) equals dias-1 exactly then.
        const QDate dia = b.inicio.addDays(dias * i / vendas);
        const QTime hora(8 + i % 12, (i * 7) % 60);
        const QString valor = QStringLiteral("%1.%2").arg(10 + i % 900).arg(i % 100, 2, 10, QLatin1Char('0'));
        s.addBindValue(i + 1);
        s.addBindValue(dia.toString(QStringLiteral("yyyy-MM-dd")));
        s.addBindValue(QDateTime(dia, hora).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        // One sale in four goes to the consumer customer 10, with a name in DESCCLIE. The others
        // go to customer 11.
        s.addBindValue(i % 4 == 0 ? 10 : 11);
        // The sale type cycles through Venda, Orçamento and Interna.
        s.addBindValue(i % 3 + 1);
        s.addBindValue(valor);
        s.addBindValue(i % 4 == 0 ? QStringLiteral("Cliente %1").arg(i) : QStringLiteral(""));
        // One sale in 50 is cancelled.
        s.addBindValue(i % 50 == 0 ? QStringLiteral("S") : QStringLiteral("N"));
        s.exec();
        // Each sale has one PARCELSAIDA row (PARCEL 0) for its full value. The payment form cycles
        // from 1 to 5.
        p.addBindValue(i + 1);
        p.addBindValue(valor);
        p.addBindValue(i % 5 + 1);
        p.exec();
    }
    c.commit();
    return b;
}

// Catches the report the procedure hands to the output dialog and writes it to PDF.
class Saida : public frota::ui::FakeUiServices {
public:
    // Set by the onDialog handler in main. main returns 1 when the last month report was not
    // written.
    bool escrito = false;
    QString erro;
};

// The whole period's report of one company by frota-imprimir, to PDF: its wall time in ms, -1
// when the run fails.
double imprimirPeriodo(const QString &home, const Base &b, const char *procedimento)
{
    // Runs frota-imprimir as a separate process with FROTA_HOME and the offscreen platform. Its
    // stdout is discarded, and its stderr goes to erros.txt, which periodoInteiro prints when the
    // run fails.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FROTA_HOME"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QDir(home).filePath(QStringLiteral("erros.txt")));
    const QString dir = QDir(home).filePath(QStringLiteral("pdf"));
    // Clears the previous run's PDFs before this run.
    QDir(dir).removeRecursively();
    const QStringList args = {QStringLiteral("--empresa"), QStringLiteral("1"), QStringLiteral("--usuario"),
                              QStringLiteral("1"), QStringLiteral("--var"), QStringLiteral("CodEmpresaRelatorio=1"),
                              QStringLiteral("--var"), QStringLiteral("UsuarioCaixa=0"), QStringLiteral("--var"),
                              QStringLiteral("SituacaoCaixa=T"), QStringLiteral("--var"),
                              QStringLiteral("DataInicial=") + b.inicio.toString(QStringLiteral("yyyy-MM-dd")),
                              QStringLiteral("--var"),
                              QStringLiteral("DataFinal=") + b.fim.toString(QStringLiteral("yyyy-MM-dd")),
                              QStringLiteral("--pdf"), dir, QString::fromLatin1(procedimento)};
    QElapsedTimer t;
    // The time includes the child process's start and exit.
    t.start();
    p.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("frota-imprimir")), args);
    // A run fails with -1 when it goes past 10 minutes, crashes or exits non-zero.
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    return msSince(t);
}

// The whole period at each size: one database per size, each report run `repeat` times.
// False when a run failed or a target was missed.
bool periodoInteiro(const std::vector<int> &tamanhos, int repeat)
{
    // Both procedures run on the same database for each size.
    const char *const procedimentos[] = {"ImprimirCaixa", "ImprimirFechamentoCaixaA4Lanc"};
    // tempos[procedure][size].
    std::vector<std::vector<Stats>> tempos(std::size(procedimentos), std::vector<Stats>(tamanhos.size()));
    for (size_t k = 0; k < tamanhos.size(); ++k) {
        QTemporaryDir home;
        // Each size gets its own temporary database with 1000 sales. The folder goes away at the
        // end of the loop body.
        const Base b = construir(QDir(home.path()).filePath(QStringLiteral("frota.db")), tamanhos[k], 1000);
        for (int r = 0; r < repeat; ++r) {
            for (size_t i = 0; i < std::size(procedimentos); ++i) {
                // The statistics are removed before every run, because frota-imprimir keeps them
                // when it closes.
                if (!frota::bench::semEstatisticas(QDir(home.path()).filePath(QStringLiteral("frota.db"))))
                    return false;
                const double ms = imprimirPeriodo(home.path(), b, procedimentos[i]);
                if (ms < 0) {
                    QFile erros(QDir(home.path()).filePath(QStringLiteral("erros.txt")));
                    erros.open(QIODevice::ReadOnly);
                    std::fprintf(stderr, "bench_caixa: frota-imprimir %s failed at %d movements: %s\n", procedimentos[i],
                                 tamanhos[k], erros.readAll().constData());
                    return false;
                }
                tempos[i][k].ms.push_back(ms);
            }
        }
    }
    bool ok = true;
    std::printf("\nWhole period (three years) of one company, frota-imprimir to PDF, no statistics (%d runs each)\n", repeat);
    std::printf("%-32s", "procedure");
    for (const int n : tamanhos)
        std::printf(" %14s", qPrintable(QStringLiteral("%1 mov. ms").arg(n)));
    std::printf(" %8s %s\n", "ratio", "targets");
    for (size_t i = 0; i < std::size(procedimentos); ++i) {
        std::printf("%-32s", procedimentos[i]);
        for (const Stats &s : tempos[i])
            std::printf(" %14.0f", s.median());
        // The ratio is the largest size's median over the smallest's. For example, 800 ms at 25
        // 000 and 3200 ms at 100 000 give 4.00, which passes.
        if (tamanhos.size() > 1) {
            const double razao = tempos[i].back().median() / tempos[i].front().median();
            std::printf(" %8.2f", razao);
            ok = ok && razao <= 5.0;
        } else {
            std::printf(" %8s", "");
        }
        std::printf(" largest <= 5000 ms, ratio <= 5\n");
        // The 5000 ms limit applies only when the largest size reaches 100 000 movements.
        ok = ok && (tamanhos.back() < 100000 || tempos[i].back().median() <= 5000);
    }
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int entradas = frota::bench::tamanho(1000000, 2000);
    int vendas = frota::bench::tamanho(200000, 1000);
    int repeat = frota::bench::tamanho(3, 1);
    QString guardada;
    for (int i = 1; i < argc; ++i) {
        // Unknown arguments are ignored. Values are raised to at least 1000 entries, 100 sales and
        // 1 round.
        if (std::strncmp(argv[i], "--entries=", 10) == 0)
            entradas = std::max(1000, std::atoi(argv[i] + 10));
        else if (std::strncmp(argv[i], "--sales=", 8) == 0)
            vendas = std::max(100, std::atoi(argv[i] + 8));
        else if (std::strncmp(argv[i], "--repeat=", 9) == 0)
            repeat = std::max(1, std::atoi(argv[i] + 9));
        else if (std::strncmp(argv[i], "--home=", 7) == 0)
            guardada = QString::fromLocal8Bit(argv[i] + 7);
    }
    int qtArgc = 1;
    QApplication app(qtArgc, argv);

    // Always created. caixa.pdf goes here even when --home is given.
    QTemporaryDir temporaria;
    const QString pasta = guardada.isEmpty() ? temporaria.path() : QDir(guardada).absolutePath();
    QDir().mkpath(pasta);
    QDir home(pasta);
    qputenv("FROTA_HOME", pasta.toUtf8());
    const QString arquivo = home.filePath(QStringLiteral("frota.db"));
    QElapsedTimer construcao;
    construcao.start();
    Base base{QDate::currentDate().addYears(-3), QDate::currentDate()};
    // A database that already exists is measured as it is, and the sizes given on the command line
    // are then ignored.
    if (!QFile::exists(arquivo)) {
        base = construir(arquivo, entradas, vendas);
    } else {
        // A kept database: its last sale's day stands for today.
        auto d = std::make_shared<const frota::db::ConnectionDescription>(frota::db::ConnectionDescription::existingSqlite(arquivo));
        frota::db::Connection c(QStringLiteral("bench_caixa_read"), d);
        QSqlQuery q(c.database());
        q.exec(QStringLiteral("SELECT COUNT(*) FROM CAIXA_FRENTE"));
        q.next();
        entradas = q.value(0).toInt();
        q.exec(QStringLiteral("SELECT MAX(SAIDATA), COUNT(*) FROM SAIDA"));
        q.next();
        // fim is the day part of the last SAIDATA. The period ends on that day, not on the current
        // date.
        base.fim = QDate::fromString(q.value(0).toString().left(10), QStringLiteral("yyyy-MM-dd"));
        base.inicio = base.fim.addYears(-3);
        vendas = q.value(1).toInt();
    }
    // Statistics that an earlier run kept are dropped, so the measurements start without them.
    if (!frota::bench::semEstatisticas(arquivo))
        return 1;
    std::printf("Cash desk: %d entries of %d operators on %d registers in %d closings, %d sales, %s to %s\n"
                "(database built in %.1f s, %.0f MB)\n",
                entradas, kOperadores, kCaixas, kFechamentos, vendas, qPrintable(base.inicio.toString("dd/MM/yyyy")),
                qPrintable(base.fim.toString("dd/MM/yyyy")), msSince(construcao) / 1000.0, QFile(arquivo).size() / 1048576.0);
    // Taken after the build, so the month report's figure can be set against it.
    const double depoisDaBase = peakMb();

    Saida ui;
    auto dm1 = std::make_unique<TDM1>();
    auto dm = std::make_unique<TDMPrint>();
    CodEmpresa = 1;
    CodUsuario = 1;
    NomeUsuario = QStringLiteral("OPERADOR1");
    NomeFantasia = QStringLiteral("Matriz");

    // One month six months back, every operator.
    const QDate mes = QDate(base.fim.year(), base.fim.month(), 1).addMonths(-6);
    dm->CodEmpresaRelatorio = QStringLiteral("1");
    dm->UsuarioCaixa = QStringLiteral("0");
    dm->SituacaoCaixa = QStringLiteral("T");
    dm->DataInicial = mes.toString(QStringLiteral("yyyy-MM-dd"));
    dm->DataFinal = mes.addMonths(1).addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
    dm->CodCaixa = QStringLiteral("0");
    dm->ImprimirDireto = 0;

    Stats abrir, relatorio;
    int movimentos = 0;
    int paginas = 0;
    for (int r = 0; r < repeat; ++r) {
        QElapsedTimer t;
        t.start();
        // The report type "G" is set again before each round.
        dm->TipoRelCaixa = QStringLiteral("G");
        dm->AbrirtabelasCX();
        abrir.ms.push_back(msSince(t));
        movimentos = dm->Caixa.ppDBPImpCaixa->rowCount();
        dm->ADOCRelatorio.setDisconnected();

        // The dialog of type TFrm_Imp_Padrao_Geral is where the report arrives. Its report is
        // written to caixa.pdf, and the result, error and page count are kept. Other dialogs are
        // only answered with 0.
        ui.onDialog = [&](QDialog *d) {
            if (auto *s = dynamic_cast<TFrm_Imp_Padrao_Geral *>(d)) {
                const QString pdf = temporaria.filePath(QStringLiteral("caixa.pdf"));
                ui.escrito = s->PP_Relatorio->exportPdf(pdf);
                ui.erro = s->PP_Relatorio->errorString();
                paginas = int(s->PP_Relatorio->layout().pages.size());
            }
            return 0;
        };
        // The report's time therefore includes the layout and the PDF export done in the dialog
        // handler.
        t.restart();
        dm->ImprimirFechamentoCaixaA4();
        relatorio.ms.push_back(msSince(t));
        if (!ui.escrito)
            std::printf("ppRCaixa was not written: %s\n", qPrintable(ui.erro));
    }
    const double picoRelatorio = peakMb();

    // The last closing, every operator: its "SALDO ANTERIOR" reads every earlier movement.
    Stats fechamento;
    int linhasFechamento = 0;
    for (int r = 0; r < repeat; ++r) {
        frota::caixa::FiltroFechamento filtro;
        filtro.empresa = 1;
        // kFechamentos is the highest closing number that construir assigns.
        filtro.fechamento = kFechamentos;
        QElapsedTimer t;
        t.start();
        dm->Caixa.AbrirFechamento(filtro);
        fechamento.ms.push_back(msSince(t));
        linhasFechamento = dm->Caixa.ppDBPCaixaLancamentos->rowCount();
        dm->ADOCRelatorio.setDisconnected();
    }

    // The day's summary at 15:00 today.
    Stats resumo;
    int vendasDoDia = 0;
    // The clock is fixed to 15:00 on fim, so "today" is the last sale's day, even for a kept
    // database.
    dm->Diversos.relogio = [&] { return QDateTime(base.fim, QTime(15, 0)); };
    for (int r = 0; r < repeat; ++r) {
        QElapsedTimer t;
        t.start();
        dm->Diversos.AbrirResumoVendas(1, 1);
        resumo.ms.push_back(msSince(t));
        vendasDoDia = dm->Diversos.DBDVendasDia->rowCount();
        dm->ADOCRelatorio.setDisconnected();
    }

    std::printf("\n%-62s %10s %10s %10s\n", "measure", "median ms", "best ms", "target ms");
    std::printf("%-62s %10.1f %10.1f %10s\n", qPrintable(QStringLiteral("AbrirtabelasCX, one month (%1 movements)").arg(movimentos)),
                abrir.median(), abrir.best(), "");
    std::printf("%-62s %10.1f %10.1f %10d\n",
                qPrintable(QStringLiteral("ImprimirFechamentoCaixaA4 to PDF, same month (%1 pages)").arg(paginas)),
                relatorio.median(), relatorio.best(), 5000);
    std::printf("%-62s %10.1f %10.1f %10d\n",
                qPrintable(QStringLiteral("closing %1 data with its earlier balances (%2 rows)").arg(kFechamentos).arg(linhasFechamento)),
                fechamento.median(), fechamento.best(), 1000);
    std::printf("%-62s %10.1f %10.1f %10d\n",
                qPrintable(QStringLiteral("ResumoVendas' four queries (%1 sales of the day)").arg(vendasDoDia)),
                resumo.median(), resumo.best(), 300);
    std::printf("\npeak memory: %.0f MB after building the database, %.0f MB after the month report (target 300 MB), "
                "%.0f MB at the end\n",
                depoisDaBase, picoRelatorio, peakMb());
    std::printf("(the month report's figure includes AbrirtabelasCX, the layout and the PDF; %d runs each)\n", repeat);
    // Only a failed month PDF changes the exit code here. The targets in the table above are only
    // printed.
    if (!ui.escrito)
        return 1;

    // In CI the whole period runs at 25 000 movements only, so no ratio is computed.
    const std::vector<int> tamanhos = frota::bench::tamanho(std::vector<int>{25000, 100000}, std::vector<int>{25000});
    return periodoInteiro(tamanhos, repeat) ? 0 : 1;
}
