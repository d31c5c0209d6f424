// Stored paths of the sibling programs mapped to this machine: they stay inside the folder they
// are mapped into, and a path written by the program lies inside the folders the settings name.

#include <gtest/gtest.h>

#include "Padrao/MapaCaminhos.h"
#include "support/TempHome.h"

TEST(MapaCaminhos, AStoredPathStaysInsideItsFolder)
{
    frota::test::TempHome home;
    MapaCaminhos mapa;
    mapa.adicionar(QStringLiteral("C:\\"), QStringLiteral("/srv/fiscal/"));
    mapa.adicionar(QStringLiteral("\\\\servidor\\notas\\"), QStringLiteral("/mnt/notas"));
    const struct {
        const char *nome;
        const char *guardado;
        QString local;     // empty: refused
    } casos[] = {
        {"mapeado", "C:\\NFe\\2026\\nota.xml", QStringLiteral("/srv/fiscal/NFe/2026/nota.xml")},
        {"rede, letras diferentes", "\\\\SERVIDOR\\notas\\a.xml", QStringLiteral("/mnt/notas/a.xml")},
        {"'..' que fica dentro", "C:\\NFe\\..\\CTe\\b.xml", QStringLiteral("/srv/fiscal/CTe/b.xml")},
        {"'..' que sai da pasta", "C:\\NFe\\..\\..\\etc\\passwd", QString()},
        {"'..' que sai da rede", "\\\\servidor\\notas\\..\\segredo.txt", QString()},
        {"barra absoluta depois do prefixo", "C:\\/etc/passwd", QStringLiteral("/srv/fiscal/etc/passwd")},
        {"relativo dentro da pasta do programa", "Nota Fiscal-e/c.xml", home.file(QStringLiteral("Nota Fiscal-e/c.xml"))},
        {"relativo que sai da pasta do programa", "../../etc/passwd", QString()},
        {"absoluto desta máquina", "/var/lib/frota/d.xml", QStringLiteral("/var/lib/frota/d.xml")},
        {"em branco", "  ", QString()},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        QString recusa;
        EXPECT_EQ(mapa.mapear(QString::fromUtf8(c.guardado), &recusa), c.local);
        const bool recusado = c.local.isEmpty() && !QString::fromUtf8(c.guardado).trimmed().isEmpty();
        EXPECT_EQ(!recusa.isEmpty(), recusado) << qPrintable(recusa);
        if (recusado) {
            EXPECT_TRUE(recusa.contains(QString::fromUtf8(c.guardado))) << qPrintable(recusa);
        }
    }
}

TEST(MapaCaminhos, TheFoldersWhereStoredPathsMayBeWritten)
{
    frota::test::TempHome home;
    MapaCaminhos mapa;
    mapa.adicionar(QStringLiteral("C:\\"), QStringLiteral("/srv/fiscal"));
    EXPECT_TRUE(mapa.dentroDasPastas(QStringLiteral("/srv/fiscal/NFe/a.xml")));
    EXPECT_TRUE(mapa.dentroDasPastas(home.file(QStringLiteral("Nota Fiscal-e/a.xml"))));
    EXPECT_FALSE(mapa.dentroDasPastas(QStringLiteral("/srv/fiscal-outra/a.xml")));
    EXPECT_FALSE(mapa.dentroDasPastas(QStringLiteral("/etc/cron.d/a")));
    EXPECT_FALSE(mapa.dentroDasPastas(home.file(QStringLiteral("../fora.xml"))));
    EXPECT_TRUE(MapaCaminhos::dentroDe(QStringLiteral("/srv/nfe/2026/a.xml"), QStringLiteral("/srv/nfe/")));
    EXPECT_FALSE(MapaCaminhos::dentroDe(QStringLiteral("/srv/nfe2/a.xml"), QStringLiteral("/srv/nfe")));
}
