// The query plans of the documents: every statement that frota-imprimir starts while it makes
// each document on the demo database (logged through FROTA_REGISTRO_SQL) is explained with
// EXPLAIN QUERY PLAN on a copy of that database without statistics, as a customer's database
// is, and judged as support/PlanoConsulta.h says. A statement started three times or more in one
// document is taken as run for the rows of another.
#include <gtest/gtest.h>

#include <map>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "support/DemoSuite.h"
#include "support/DocumentosDemo.h"
#include "support/PlanoConsulta.h"

namespace {

using frota::test::Execucao;

class PlanosConsulta : public frota::test::DemoSuite {
protected:
    void SetUp() override { requireDemo({}); }
};

TEST_F(PlanosConsulta, EveryStatementOfEveryDocumentReadsByItsKeys)
{
    // The plans are judged on the demo data without statistics.
    const QString semEstatisticas = saidas.filePath(QStringLiteral("sem_estatisticas.db"));
    ASSERT_TRUE(QFile::copy(QDir(home()).filePath(QStringLiteral("frota.db")), semEstatisticas));
    frota::test::PlanoConsulta planos(semEstatisticas);
    ASSERT_FALSE(planos.temEstatisticas());

    QStringList relatorio;
    int documento = 0;
    for (const frota::demo::Documento &d : frota::demo::documentos()) {
        const QString registro = saidas.filePath(QStringLiteral("sql_%1.txt").arg(++documento));
        qputenv("FROTA_REGISTRO_SQL", QFile::encodeName(registro));
        const Execucao e = runImprimir(frota::demo::argumentos(d, saidas.filePath(QStringLiteral("pdf"))));
        qunsetenv("FROTA_REGISTRO_SQL");
        EXPECT_EQ(e.codigo, 0) << d.nome << ": " << e.erros.toStdString();

        QFile f(registro);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << d.nome << ": nenhum comando registrado";
        std::map<QString, int> vezes;
        QStringList ordem;
        for (const QByteArray &linha : f.readAll().split('\n')) {
            const QString sql = QString::fromUtf8(linha).trimmed();
            static const QRegularExpression consulta(QStringLiteral("^(SELECT|WITH|INSERT|UPDATE|DELETE)\\b"),
                                                     QRegularExpression::CaseInsensitiveOption);
            // SQLite's own reading of its statistics is not the program's.
            if (!consulta.match(sql).hasMatch() || sql.contains(QLatin1String("sqlite_stat")))
                continue;
            if (vezes[sql]++ == 0)
                ordem << sql;
        }
        EXPECT_FALSE(ordem.isEmpty()) << d.nome;
        for (const QString &sql : ordem) {
            // Started three times or more in one document: run for the rows of another.
            const QStringList problemas = planos.faltas(sql, vezes[sql] >= 3);
            if (!problemas.isEmpty())
                relatorio << QStringLiteral("%1 (%2), %3x: %4\n    %5")
                                 .arg(QString::fromUtf8(d.nome), QString::fromLatin1(d.procedimento))
                                 .arg(vezes[sql])
                                 .arg(sql, problemas.join(QStringLiteral("\n    ")));
        }
    }
    EXPECT_TRUE(relatorio.isEmpty()) << relatorio.join(QStringLiteral("\n")).toStdString();
}

} // namespace
