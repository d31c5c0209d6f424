// The commands of the README and of its manuals (docs/*.md), taken from the texts themselves and
// run as a newcomer runs them: the README's first, then each manual's in the order the README's
// list of manuals gives, all in one sequence, from the project's folder of one fresh clone whose
// build/ holds this build's programs and nothing else (no database, no FROTA_HOME). Texts and
// programs cannot drift apart unnoticed.
//
// How a command is picked up:
//  - It is a line of an indented code block (four blanks or more) whose first word, after any
//    NOME=valor assignments, is "build/<program>", "bash", "export" or "cmake". A line ending in
//    "\" goes on with the next line. Other indented lines (INI sections, output) are no commands.
//  - A line that shows optional arguments in brackets ("build/bench_fuel [--rows=1000000]") is a
//    synopsis, not a command.
//  - Each command belongs to the section (heading) above it, in its file.
// How the commands run:
//  - In README order, in one bash shell, so an "export" holds for the commands after it; the
//    working folder is the clone's root, whose "../shared" is the shared folder of the fiscal
//    schemas, as beside the project's own folder.
//  - A command ending in "&" (the test authority) runs in the background; the next command starts
//    once it printed its first line (the authority prints it when it is ready), and the background
//    programs are stopped at the end.
//  - Every command must end with status 0, except that `build/frota-demodb` may refuse a folder
//    that already has frota.db (status 1, "já existe"), as the README says it does.
//  - kFora lists the commands the test does not run as written, each with its reason: those it
//    replaces by what they do on a new folder, and those it does not run at all (builds,
//    benchmarks, mail through a real server, programs that run until Ctrl+C). A command added to
//    the README or a manual is run unless it is listed there.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "support/FiscalCheckers.h"
#include "support/Programs.h"

namespace {

struct Comando {
    QString arquivo; // README.md or docs/<manual>.md
    QString secao;   // the heading above it
    QString texto;   // as written, continuation lines joined
    int linha = 0;   // where it starts in its file
};

enum class Tratamento {
    NaoExecuta,       // not run at all
    Substitui,        // `emVezDisso` runs in its place, in the sequence
};

struct Fora {
    const char *padrao;   // regular expression on the command (without its comment)
    Tratamento tratamento;
    const char *motivo;
    const char *emVezDisso = "";
    int vez = 0;          // only its n-th occurrence in the README (1 the first); 0 every one
};

const Fora kFora[] = {
    {"^bash scripts/run\\.sh", Tratamento::Substitui,
     "installs the packages, builds and starts the window; on a new application folder it first creates the demo "
     "database with build/frota-demodb, which is what the following commands need",
     "build/frota-demodb"},
    {"^bash scripts/test\\.sh", Tratamento::NaoExecuta, "builds and runs every test, this one among them"},
    {"^cmake ", Tratamento::NaoExecuta, "builds; the test runs on the programs of this build"},
    {"^build/bench_", Tratamento::NaoExecuta, "benchmarks run for minutes and print figures to be read"},
    {"^FROTA_ATUALIZAR_GOLDEN=", Tratamento::NaoExecuta, "rewrites the golden files of the source tree"},
    {"frota-autoridade-teste(?!.*--lista)(?!.*--help)(?!.*&$)", Tratamento::NaoExecuta,
     "runs until Ctrl+C; the fiscal examples start the same program in the background, and those run"},
    {" CTEEmail$", Tratamento::NaoExecuta,
     "sends e-mail through the company's own SMTP server, which the demo does not configure"},
};

// The commands of one text (`arquivo` its name), as described at the top of this file.
QList<Comando> comandosDoLeiaMe(const QString &leiaMe, const QString &arquivo = QStringLiteral("README.md"))
{
    static const QRegularExpression inicio(
        QStringLiteral("^(?:[A-Z_][A-Z0-9_]*=\\S*\\s+)*(?:build/|bash\\s|export\\s|cmake\\s)"));
    static const QRegularExpression sinopse(QStringLiteral("\\s\\[-"));
    QList<Comando> comandos;
    QString secao;
    const QStringList linhas = leiaMe.split(QLatin1Char('\n'));
    for (int i = 0; i < linhas.size(); ++i) {
        const QString &linha = linhas.at(i);
        if (linha.startsWith(QLatin1Char('#'))) {
            secao = linha.section(QLatin1Char(' '), 1).trimmed();
            continue;
        }
        if (!linha.startsWith(QLatin1String("    ")))
            continue;
        QString texto = linha.trimmed();
        if (!inicio.match(texto).hasMatch() || sinopse.match(texto).hasMatch())
            continue;
        Comando c{arquivo, secao, QString(), i + 1};
        while (texto.endsWith(QLatin1Char('\\')) && i + 1 < linhas.size()) {
            texto.chop(1);
            texto += QLatin1Char(' ') + linhas.at(++i).trimmed();
        }
        c.texto = texto.simplified();
        comandos << c;
    }
    return comandos;
}

// A command without its trailing comment.
QString semComentario(const QString &texto)
{
    static const QRegularExpression comentario(QStringLiteral("\\s+#[^'\"]*$"));
    return QString(texto).remove(comentario).trimmed();
}

// The entry of kFora for the command at `posicao` of `comandos`, or nullptr.
const Fora *foraDaSequencia(const QList<Comando> &comandos, int posicao)
{
    const QString texto = semComentario(comandos.at(posicao).texto);
    for (const Fora &f : kFora) {
        const QRegularExpression padrao(QString::fromUtf8(f.padrao));
        if (!padrao.match(texto).hasMatch())
            continue;
        int vez = 1;
        for (int i = 0; i < posicao; ++i)
            vez += padrao.match(semComentario(comandos.at(i).texto)).hasMatch() ? 1 : 0;
        if (f.vez == 0 || f.vez == vez)
            return &f;
    }
    return nullptr;
}

// A fresh clone's root under `pasta`: build/ with hard links to this build's programs (so that
// each finds its application folder beside itself, in the clone) and the shipped endpoint table,
// and "../shared" for the fiscal schemas.
QString novoClone(const QString &pasta, QString *erro)
{
    const QString raiz = pasta + QStringLiteral("/clone");
    const QString build = raiz + QStringLiteral("/build");
    if (!QDir().mkpath(build)) {
        *erro = QStringLiteral("não foi possível criar ") + build;
        return {};
    }
    const QDir origem(QFileInfo(frota::test::builtProgram(QStringLiteral("frota"))).absolutePath());
    for (const QFileInfo &f : origem.entryInfoList({QStringLiteral("frota*")}, QDir::Files | QDir::Executable)) {
        const QString destino = build + QLatin1Char('/') + f.fileName();
        if (::link(QFile::encodeName(f.absoluteFilePath()).constData(), QFile::encodeName(destino).constData()) != 0
            && !QFile::copy(f.absoluteFilePath(), destino)) {
            *erro = QStringLiteral("não foi possível copiar ") + f.absoluteFilePath();
            return {};
        }
    }
    QFile::copy(origem.filePath(QStringLiteral("fiscal-endpoints.ini")), build + QStringLiteral("/fiscal-endpoints.ini"));
    QFile::link(QFileInfo(frota::test::fiscalSchemas()).absolutePath(), pasta + QStringLiteral("/shared"));
    return raiz;
}

QProcessEnvironment ambiente()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("FROTA_HOME"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}

QString citar(const QString &texto)
{
    return QLatin1Char('\'') + QString(texto).replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\'');
}

struct Resultado {
    int status = -1;
    QString saida;
};

// Runs the commands in one bash shell from `raiz`; each command's output and status are kept in
// files of `registro` and read back.
QList<Resultado> executar(const QString &raiz, const QString &registro, const QStringList &comandos, int esperaMs)
{
    QString script = QStringLiteral("cd %1 || exit 99\ntrap 'kill $(jobs -p) 2>/dev/null; wait' EXIT\n").arg(citar(raiz));
    for (int i = 0; i < comandos.size(); ++i) {
        const QString saida = citar(QStringLiteral("%1/%2.saida").arg(registro).arg(i));
        const QString status = citar(QStringLiteral("%1/%2.status").arg(registro).arg(i));
        QString texto = semComentario(comandos.at(i));
        if (texto.endsWith(QLatin1Char('&'))) {
            texto.chop(1);
            script += QStringLiteral("%1 >%2 2>&1 </dev/null &\n").arg(texto, saida);
            script += QStringLiteral("for n in $(seq 600); do [ -s %1 ] && break; sleep 0.1; done\n").arg(saida);
            script += QStringLiteral("echo 0 >%1\n").arg(status);
        } else {
            script += QStringLiteral("{ %1\n} >%2 2>&1 </dev/null\necho $? >%3\n").arg(texto, saida, status);
        }
    }
    QProcess bash;
    bash.setProcessEnvironment(ambiente());
    bash.setProcessChannelMode(QProcess::MergedChannels);
    bash.start(QStringLiteral("bash"), {QStringLiteral("-c"), script});
    EXPECT_TRUE(bash.waitForFinished(esperaMs)) << "os comandos do README não terminaram a tempo";
    QList<Resultado> resultados;
    for (int i = 0; i < comandos.size(); ++i) {
        Resultado r;
        QFile status(QStringLiteral("%1/%2.status").arg(registro).arg(i));
        if (status.open(QIODevice::ReadOnly))
            r.status = status.readAll().trimmed().toInt();
        QFile saida(QStringLiteral("%1/%2.saida").arg(registro).arg(i));
        if (saida.open(QIODevice::ReadOnly))
            r.saida = QString::fromUtf8(saida.readAll());
        resultados << r;
    }
    return resultados;
}

QString lerTexto(const QString &arquivo)
{
    QFile f(QStringLiteral(FROTA_SOURCE_DIR "/") + arquivo);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The manuals the README lists under its heading "Manuals", in the order listed: the targets of
// its links "(docs/<name>.md)".
QStringList manuaisListados(const QString &leiaMe)
{
    static const QRegularExpression link(QStringLiteral("\\]\\((docs/[^)\\s]+\\.md)\\)"));
    QStringList manuais;
    bool naLista = false;
    for (const QString &linha : leiaMe.split(QLatin1Char('\n'))) {
        if (linha.startsWith(QLatin1Char('#'))) {
            naLista = linha.section(QLatin1Char(' '), 1).trimmed() == QLatin1String("Manuals");
            continue;
        }
        if (!naLista)
            continue;
        for (auto m = link.globalMatch(linha); m.hasNext();)
            manuais << m.next().captured(1);
    }
    return manuais;
}

// Every command of the README and of the manuals it lists, in the order a newcomer reads them.
QList<Comando> comandosDeTudo()
{
    const QString leiaMe = lerTexto(QStringLiteral("README.md"));
    QList<Comando> comandos = comandosDoLeiaMe(leiaMe);
    for (const QString &manual : manuaisListados(leiaMe))
        comandos += comandosDoLeiaMe(lerTexto(manual), manual);
    return comandos;
}

} // namespace

// The rule that picks the commands, on a small README of every kind of line.
TEST(LeiaMe, PicksTheCommandLinesOnly)
{
    const QString texto = QStringLiteral(
        "# Frota\n"
        "Text mentioning build/frota-demodb inline.\n"
        "\n"
        "    bash scripts/run.sh\n"
        "\n"
        "## Tools\n"
        "    build/frota-imprimir --var A=1 \\\n"
        "        --pdf /tmp/x Proc\n"
        "    FROTA_HOME=build/demo build/frota-autoridade-teste --lista   # scenarios\n"
        "    export FROTA_HOME=$PWD/build/demo\n"
        "    build/bench_fuel [--rows=1000000] [--repeat=5]\n"
        "    frota-fiscal [--usuario N] PROCEDIMENTO\n"
        "    [Impressoras]\n"
        "    LPT3=/dev/usb/lp0\n"
        "  build/frota-demodb   (two blanks: a list's continuation)\n");
    const QList<Comando> c = comandosDoLeiaMe(texto);
    QStringList textos, secoes;
    for (const Comando &x : c) {
        textos << x.texto;
        secoes << x.secao;
    }
    EXPECT_EQ(textos, (QStringList{"bash scripts/run.sh", "build/frota-imprimir --var A=1 --pdf /tmp/x Proc",
                                   "FROTA_HOME=build/demo build/frota-autoridade-teste --lista # scenarios",
                                   "export FROTA_HOME=$PWD/build/demo"}));
    EXPECT_EQ(secoes, (QStringList{"Frota", "Tools", "Tools", "Tools"}));
    EXPECT_EQ(semComentario("build/x --lista   # scenarios"), "build/x --lista");
    EXPECT_EQ(semComentario("build/x --var 'A=#1'"), "build/x --var 'A=#1'");
}

// The README lists every manual of docs/, each once, and every listed manual is there: a manual
// left off the list would have its commands skipped unseen.
TEST(LeiaMe, ListsEveryManualOfDocs)
{
    const QStringList listados = manuaisListados(lerTexto(QStringLiteral("README.md")));
    QStringList existentes;
    for (const QString &nome : QDir(QStringLiteral(FROTA_SOURCE_DIR "/docs")).entryList({QStringLiteral("*.md")}, QDir::Files))
        existentes << QStringLiteral("docs/") + nome;
    QStringList ordenados = listados;
    ordenados.sort();
    EXPECT_EQ(ordenados, existentes);
    EXPECT_EQ(QStringList(listados).removeDuplicates(), 0) << qPrintable(listados.join(QLatin1Char(' ')));
}

TEST(LeiaMe, EveryCommandWorksAsWrittenInOrderInOneFreshClone)
{
    const QList<Comando> todos = comandosDeTudo();
    ASSERT_GT(todos.size(), 10) << "README.md e manuais sem comandos?";

    QTemporaryDir pasta(QFileInfo(frota::test::builtProgram(QStringLiteral("frota"))).absolutePath()
                        + QStringLiteral("/leia-me-XXXXXX"));
    ASSERT_TRUE(pasta.isValid());
    QString erro;
    const QString raiz = novoClone(pasta.filePath(QStringLiteral("sequencia")), &erro);
    ASSERT_FALSE(raiz.isEmpty()) << erro.toStdString();
    const QString registro = pasta.filePath(QStringLiteral("registro"));
    ASSERT_TRUE(QDir().mkpath(registro));

    QList<Comando> sequencia;
    QStringList executados;
    for (int i = 0; i < todos.size(); ++i) {
        const Comando &c = todos.at(i);
        const Fora *f = foraDaSequencia(todos, i);
        if (!f) {
            sequencia << c;
            executados << c.texto;
        } else if (f->tratamento == Tratamento::Substitui) {
            sequencia << c;
            executados << QString::fromUtf8(f->emVezDisso);
        } else {
            std::printf("[ não executado ] %s:%d %s\n    (%s)\n", qPrintable(c.arquivo), c.linha, qPrintable(c.texto),
                        f->motivo);
        }
    }
    ASSERT_FALSE(sequencia.isEmpty());

    const QList<Resultado> r = executar(raiz, registro, executados, 480000);
    for (int i = 0; i < sequencia.size(); ++i) {
        const Comando &c = sequencia.at(i);
        std::printf("[ status %d ] %s:%d %s\n", r.at(i).status, qPrintable(c.arquivo), c.linha,
                    qPrintable(executados.at(i)));
        const bool demoJaExiste = executados.at(i).startsWith(QLatin1String("build/frota-demodb")) && r.at(i).status == 1
                                  && r.at(i).saida.contains(QStringLiteral("já existe"));
        EXPECT_TRUE(r.at(i).status == 0 || demoJaExiste)
            << c.arquivo.toStdString() << ":" << c.linha << " (" << c.secao.toStdString() << ")\n  "
            << c.texto.toStdString() << "\n  status " << r.at(i).status << ", saída:\n"
            << r.at(i).saida.toStdString();
    }
}

// The application folder of the programs started as "build/<program>" is build/ itself: the
// demo made by one tool is the one every other tool and the program use, with no FROTA_HOME.
TEST(LeiaMe, ProgramsOfABuildShareTheirFolderWithoutFrotaHome)
{
    QTemporaryDir pasta(QFileInfo(frota::test::builtProgram(QStringLiteral("frota"))).absolutePath()
                        + QStringLiteral("/leia-me-XXXXXX"));
    ASSERT_TRUE(pasta.isValid());
    QString erro;
    const QString raiz = novoClone(pasta.path(), &erro);
    ASSERT_FALSE(raiz.isEmpty()) << erro.toStdString();
    const QList<Resultado> r =
        executar(raiz, pasta.path(),
                 {QStringLiteral("build/frota-demodb"),
                  // Started from elsewhere, by its full path: the same folder.
                  QStringLiteral("cd /tmp && %1/build/frota-imprimir --var CodEmpresaRelatorio=1 --var CodPedido=1001 "
                                 "--mostrar CodPedido --pdf %2/saida RelListNroSerie")
                      .arg(citar(raiz), citar(pasta.path()))},
                 120000);
    EXPECT_EQ(r.at(0).status, 0) << r.at(0).saida.toStdString();
    EXPECT_TRUE(QFileInfo::exists(raiz + QStringLiteral("/build/frota.db")));
    EXPECT_EQ(r.at(1).status, 0) << r.at(1).saida.toStdString();
    EXPECT_TRUE(r.at(1).saida.contains(QStringLiteral("CodPedido=1001"))) << r.at(1).saida.toStdString();
}
