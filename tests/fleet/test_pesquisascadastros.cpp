// SP_PESQUISAS_CADASTROS on the embedded database: one read-only SELECT runs and answers its
// rows; anything else is refused before it touches the database.

#include <gtest/gtest.h>
#include <QFileInfo>

#include "fleet/PesquisasCadastros.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/ServerObjects.h"
#include "support/TestDb.h"

using frota::db::Connection;
using frota::db::DbError;
using frota::db::Query;
using frota::db::StoredProc;
using frota::fleet::SpPesquisasCadastros;
using frota::test::TestDb;

namespace {

class PesquisasCadastrosTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frota::fleet::RegistrarPesquisasCadastros();
        db.exec("INSERT INTO MAQMARCA (MARCAS, MARDES) VALUES (1, 'FIAT')");
        db.exec("INSERT INTO MAQUINAS (MAQCOD, PLACA, MARCAS) VALUES (1, 'AAA1111', 1), (2, 'BBB2222', NULL)");
    }

    // Runs the procedure with a statement and answers the first column of every row.
    QStringList pesquisar(const QString &sql)
    {
        StoredProc sp(conexao, SpPesquisasCadastros);
        sp.setParameter("@SQL", sql);
        sp.open();
        QStringList valores;
        for (; !sp.eof(); sp.next())
            valores << sp.field(0).asString();
        return valores;
    }

    TestDb db;
    Connection conexao{QStringLiteral("ADOConnection1"), db.description()};
};

} // namespace

TEST_F(PesquisasCadastrosTest, RunsOneSelectAndAnswersItsRows)
{
    EXPECT_EQ(pesquisar("Select PLACA From MAQUINAS\rleft join MAQMARCA on MAQUINAS.MARCAS = MAQMARCA.MARCAS\r"
                        "WHERE MAQCOD>=0 Order by MAQCOD"),
              (QStringList{"AAA1111", "BBB2222"}));
    EXPECT_EQ(pesquisar("  with M as (select PLACA from MAQUINAS where MAQCOD = 2) select PLACA from M;  "),
              QStringList{"BBB2222"});
    // Texts quoted inside the statement are data, whatever they hold.
    EXPECT_TRUE(pesquisar("Select PLACA From MAQUINAS where PLACA LIKE '%''; DELETE FROM MAQUINAS; --%'").isEmpty());
    EXPECT_EQ(db.value("select count(*) from MAQUINAS").toInt(), 2);
}

TEST_F(PesquisasCadastrosTest, RefusesEverythingButOneReadOnlySelect)
{
    const QString anexo = db.home().file("anexo.db");
    const QString longo = "Select PLACA From MAQUINAS where PLACA = '" + QString(7000, QLatin1Char('x')) + "'";
    const struct {
        const char *caso;
        QString sql;
    } casos[] = {
        {"second statement", "Select PLACA From MAQUINAS; DELETE FROM MAQUINAS"},
        {"second select", "Select PLACA From MAQUINAS; Select 1"},
        {"delete", "DELETE FROM MAQUINAS"},
        {"update", "UPDATE MAQUINAS SET PLACA = 'X'"},
        {"insert", "INSERT INTO MAQUINAS (MAQCOD) VALUES (9)"},
        {"with delete", "WITH M AS (SELECT 1) DELETE FROM MAQUINAS"},
        {"drop", "DROP TABLE MAQUINAS"},
        {"pragma", "PRAGMA writable_schema = 1"},
        {"read-only pragma", "PRAGMA table_info(MAQUINAS)"},
        {"attach", "ATTACH DATABASE '" + anexo + "' AS X"},
        {"begin", "BEGIN"},
        {"comment then delete", "/* pesquisa */ DELETE FROM MAQUINAS"},
        {"parameter", "Select PLACA From MAQUINAS where MAQCOD = :COD"},
        {"empty", "   "},
        {"syntax", "Select PLACA From"},
        {"too long", longo},
        {"explain", "EXPLAIN DELETE FROM MAQUINAS"},
        {"values", "VALUES (1)"},
        {"attach after a select", "Select PLACA From MAQUINAS; ATTACH DATABASE '" + anexo + "' AS X"},
        // Texts that one reader could take differently from another: a NUL, unpaired surrogates
        // in comments and in literals, each hiding a write behind it.
        {"NUL then delete", QStringLiteral("Select PLACA From MAQUINAS") + QChar(0) + "; DELETE FROM MAQUINAS"},
        {"NUL in a comment", QStringLiteral("Select PLACA From MAQUINAS /*") + QChar(0) + "*/; DELETE FROM MAQUINAS"},
        {"NUL in a literal", QStringLiteral("Select PLACA From MAQUINAS where PLACA = '") + QChar(0)
                                 + "'; DELETE FROM MAQUINAS; --'"},
        {"lone high surrogate in a comment", QStringLiteral("Select PLACA From MAQUINAS -- ") + QChar(0xD800)
                                                 + "\n; DELETE FROM MAQUINAS"},
        {"lone low surrogate in a comment", QStringLiteral("Select PLACA From MAQUINAS /* ") + QChar(0xDC00)
                                                + " */; DELETE FROM MAQUINAS"},
        {"lone surrogate in a literal", QStringLiteral("Select PLACA From MAQUINAS where PLACA = '") + QChar(0xD83D)
                                            + "'; DELETE FROM MAQUINAS; --'"},
        {"surrogate ending the text", QStringLiteral("Select PLACA From MAQUINAS where PLACA = 'x'") + QChar(0xD83D)},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_THROW(pesquisar(c.sql), DbError);
    }
    EXPECT_EQ(db.value("select count(*) from MAQUINAS").toInt(), 2);
    EXPECT_EQ(db.value("select PLACA from MAQUINAS where MAQCOD = 1").toString(), "AAA1111");
    EXPECT_EQ(db.value("select count(*) from pragma_database_list").toInt(), 1);
    EXPECT_FALSE(QFileInfo::exists(anexo));
    // A pair of surrogates is a character like any other.
    EXPECT_TRUE(pesquisar(QStringLiteral("Select PLACA From MAQUINAS where PLACA = '") + QChar(0xD83D) + QChar(0xDE97) + "'")
                    .isEmpty());
}

TEST_F(PesquisasCadastrosTest, RefusalsSayWhyInPortuguese)
{
    try {
        pesquisar("Select PLACA From MAQUINAS; DELETE FROM MAQUINAS");
        FAIL() << "accepted a second statement";
    } catch (const DbError &e) {
        EXPECT_EQ(e.message(), "A pesquisa aceita somente um comando SELECT.");
    }
    try {
        pesquisar("Select PLACA From MAQUINAS where PLACA = '" + QString(7000, QLatin1Char('x')) + "'");
        FAIL() << "accepted a statement over the limit";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains("7000")) << e.message().toStdString();
    }
    // No piece of the statement, and none of SQLite's own words, reach the user.
    const struct {
        QString sql;
        const char *mensagem;
    } casos[] = {
        {"Select PLACA From MAQUINAS where", "O comando de pesquisa é inválido."},
        {"Select NAO_EXISTE From MAQUINAS", "O comando de pesquisa é inválido."},
        {"Select PLACA From MAQUINAS; ATTACH 'x' AS Y", "A pesquisa aceita somente um comando SELECT."},
        {QStringLiteral("Select PLACA From MAQUINAS") + QChar(0) + "; DELETE FROM MAQUINAS",
         "O comando de pesquisa contém caracteres inválidos (caractere nulo ou Unicode incompleto)."},
        {"-- só um comentário", "A pesquisa aceita somente um comando SELECT."},
    };
    for (const auto &c : casos) {
        try {
            pesquisar(c.sql);
            ADD_FAILURE() << "accepted " << c.sql.toStdString();
        } catch (const DbError &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.mensagem));
        }
    }
}

// What the procedure runs is the statement it checked: the rows come from it, with the values as
// the program reads every other list (numbers exactly, NULL as NULL).
TEST_F(PesquisasCadastrosTest, AnswersTheRowsOfTheStatementItChecked)
{
    db.exec("UPDATE MAQUINAS SET ODOMETRO = 1234.5, MAQDES = 'Caminhão' WHERE MAQCOD = 1");
    StoredProc sp(conexao, SpPesquisasCadastros);
    sp.setParameter("@SQL", QStringLiteral("/* veículos */ Select MAQCOD, ODOMETRO, MAQDES, CHASSI From MAQUINAS "
                                           "Order by MAQCOD -- fim"));
    sp.open();
    EXPECT_EQ(sp.fieldNames(), (QStringList{"MAQCOD", "ODOMETRO", "MAQDES", "CHASSI"}));
    EXPECT_EQ(sp.field("MAQCOD").asInteger(), 1);
    EXPECT_EQ(sp.field("ODOMETRO").asCurrency(), *frota::Currency::parse(u"1234.5"));
    EXPECT_EQ(sp.field("MAQDES").asString(), QStringLiteral("Caminhão"));
    EXPECT_TRUE(sp.field("CHASSI").isNull());
    ASSERT_TRUE(sp.next());
    EXPECT_EQ(sp.field("MAQCOD").asInteger(), 2);
    EXPECT_FALSE(sp.next());
}

TEST_F(PesquisasCadastrosTest, SearchesWhileAnotherWorkstationWrites)
{
    // The procedure writes nothing and takes no write lock: a search runs while another
    // workstation holds it, and sees what was committed before.
    Connection outra(QStringLiteral("ADOConnection1"), db.description());
    outra.beginTransaction();
    Query q(outra);
    q.setSql("INSERT INTO MAQUINAS (MAQCOD, PLACA) VALUES (3, 'CCC3333')");
    q.execSQL();
    EXPECT_EQ(pesquisar("Select PLACA From MAQUINAS Order by MAQCOD"), (QStringList{"AAA1111", "BBB2222"}));
    outra.commit();
    EXPECT_EQ(pesquisar("Select COUNT(*) From MAQUINAS"), QStringList{"3"});
}

TEST_F(PesquisasCadastrosTest, AnswerIsReadAgainFromItsFirstRow)
{
    // A printed list reads the answer twice (to count its pages, then to print them): going back
    // to the first row steps the checked statement again, also after a write on the same
    // connection moved the rest of the answer into memory.
    for (const bool escritaNoMeio : {false, true}) {
        SCOPED_TRACE(escritaNoMeio);
        db.exec("DELETE FROM MAQUINAS WHERE MAQCOD > 2");
        StoredProc sp(conexao, SpPesquisasCadastros);
        sp.setParameter("@SQL", QStringLiteral("Select PLACA From MAQUINAS Order by MAQCOD"));
        sp.open();
        EXPECT_EQ(sp.field("PLACA").asString(), QStringLiteral("AAA1111"));
        if (escritaNoMeio) {
            Query q(conexao);
            q.setSql("INSERT INTO MAQUINAS (MAQCOD, PLACA) VALUES (3, 'CCC3333')");
            q.execSQL();
        }
        ASSERT_TRUE(sp.next());
        EXPECT_EQ(sp.field("PLACA").asString(), QStringLiteral("BBB2222"));
        EXPECT_FALSE(sp.next());
        ASSERT_TRUE(sp.rewind());
        QStringList placas;
        for (; !sp.eof(); sp.next())
            placas << sp.field("PLACA").asString();
        EXPECT_EQ(placas, escritaNoMeio ? (QStringList{"AAA1111", "BBB2222", "CCC3333"})
                                        : (QStringList{"AAA1111", "BBB2222"}));
    }
}
