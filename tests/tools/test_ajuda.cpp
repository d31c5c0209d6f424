// `--help` of the command-line tools: the usage in Portuguese on the standard output, exit code 0,
// nothing else done (no database is looked for or created).
#include <gtest/gtest.h>
#include <QDir>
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
