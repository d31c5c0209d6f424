// `--help` of the command-line tools: the usage in Portuguese on the standard output, exit code 0,
// nothing else done (no database is looked for or created).
#include <gtest/gtest.h>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "support/Programs.h"

TEST(Ajuda, HelpPrintsTheUsageOnStandardOutputAndEndsWithZero)
{
    const struct {
        const char *programa;
        const char *inicio;
    } casos[] = {
        {"frota-demodb", "Uso: frota-demodb"},
        {"frota-configdb", "Uso: frota-configdb"},
        {"frota-imprimir", "Uso: frota-imprimir"},
        {"frota", "Uso: frota [PASSAGEM]"},
    };
    for (const auto &c : casos) {
        for (const char *opcao : {"--help", "-h"}) {
            SCOPED_TRACE(std::string(c.programa) + " " + opcao);
            QTemporaryDir home;
            const frota::test::Execucao r =
                frota::test::runBuiltProgram(QString::fromUtf8(c.programa), home.path(), {QString::fromUtf8(opcao)}, 30000);
            EXPECT_EQ(r.codigo, 0);
            EXPECT_TRUE(r.saida.startsWith(QString::fromUtf8(c.inicio))) << r.saida.toStdString();
            EXPECT_TRUE(r.erros.isEmpty()) << r.erros.toStdString();
            EXPECT_TRUE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
        }
    }
}

// The program answers its command line without a display: were a window (or the application
// object) made, the run would fail for want of a display instead of answering. Nothing is made in
// its folder.
TEST(Ajuda, ProgramAnswersHelpAndRefusesUnknownOptionsWithoutADisplay)
{
    const struct {
        QStringList argumentos;
        int codigo;
        const char *saida;   // the standard output starts with it
        const char *erros;   // the standard error holds it
    } casos[] = {
        {{"--help"}, 0, "Uso: frota [PASSAGEM]", ""},
        {{"-h"}, 0, "Uso: frota [PASSAGEM]", ""},
        {{"--versao"}, 2, "", "opção desconhecida: --versao"},
        {{"-platform"}, 2, "", "falta o valor de -platform"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.argumentos.join(' ').toStdString());
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FROTA_HOME"), home.path());
        for (const char *v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromUtf8(v));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(frota::test::builtProgram(QStringLiteral("frota")), c.argumentos);
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), c.codigo);
        const QString saida = QString::fromUtf8(p.readAllStandardOutput());
        const QString erros = QString::fromUtf8(p.readAllStandardError());
        if (*c.saida) {
            EXPECT_TRUE(saida.startsWith(QString::fromUtf8(c.saida))) << saida.toStdString();
        } else {
            EXPECT_TRUE(saida.isEmpty()) << saida.toStdString();
        }
        EXPECT_TRUE(erros.contains(QString::fromUtf8(c.erros))) << erros.toStdString();
        if (c.codigo == 0) {
            EXPECT_TRUE(erros.isEmpty()) << erros.toStdString();
        }
        EXPECT_TRUE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    }
}
