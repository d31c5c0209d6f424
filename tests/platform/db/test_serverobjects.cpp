// Procedures and functions of our own standing in for the server's on the embedded database.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <QFileInfo>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/ServerObjects.h"
#include "support/CurrencyLiteral.h"
#include "support/TestDb.h"

using frota::Currency;
using frota::db::Connection;
using frota::db::DbError;
using frota::db::Field;
using frota::db::ParamDirection;
using frota::db::ProcedureContext;
using frota::db::Query;
using frota::db::StoredProc;
using frota::test::TestDb;
namespace ServerObjects = frota::db::ServerObjects;

namespace {

// A small procedure: stores an amount for a code (0 = a new code, the next free one), refuses
// negative amounts with a message, and answers the stored rows when asked.
void lancamento(ProcedureContext &call)
{
    if (call.input("VALOR").asCurrency() < Currency()) {
        call.setOutput("CHE", "S");
        call.setOutput("MEN", "Valor negativo!");
        return;
    }
    int codigo = call.input("COD").asInteger();
    Query q(call.connection());
    if (codigo == 0) {
        q.setSql("select COALESCE(MAX(COD), 0) + 1 PROXIMO from L");
        q.open();
        codigo = q.asInteger("PROXIMO");
    }
    q.setSql("insert into L (COD, VALOR) values (:COD, :VALOR)");
    q.bind("COD", codigo);
    q.bind("VALOR", call.input("@VALOR").asCurrency());
    q.execSQL();
    if (call.input("FALHAR").asString() == "S")
        throw DbError("falha depois de gravar");
    call.setOutput("@COD", codigo);
    call.setOutput("CHE", "N");
    call.setOutput("MEN", QString());
    call.setResultStatement("select COD, VALOR from L where COD >= :DESDE order by COD", {{"DESDE", 1}});
}

class ServerObjectsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.exec("create table L (COD integer primary key, VALOR numeric(12,2))");
        ServerObjects::registerProcedure("SP_TESTE_LANCAMENTO", lancamento);
    }
    void TearDown() override { ServerObjects::unregister("SP_TESTE_LANCAMENTO"); }

    TestDb db{QString()};
    Connection conn{QStringLiteral("ADOCExecut"), db.description()};
};

} // namespace

TEST_F(ServerObjectsTest, ProcedureGetsInputsAndGivesOutputs)
{
    {
        StoredProc sp(conn, "SP_TESTE_LANCAMENTO;1");
        sp.setParameter("@COD", 0, ParamDirection::InputOutput);
        sp.setParameter("@VALOR", C("12.34"));
        sp.setParameter("@CHE", QString(), ParamDirection::Output);
        sp.setParameter("@MEN", QString(), ParamDirection::Output);
        sp.execProc();
        EXPECT_EQ(sp.parameter("@COD").asInteger(), 1);
        EXPECT_EQ(sp.parameter("CHE").asString(), "N");
        EXPECT_FALSE(sp.active());   // execProc reads no rows
    }
    {
        StoredProc sp(conn, "dbo.sp_teste_lancamento");
        sp.setParameter("@COD", 0, ParamDirection::InputOutput);
        sp.setParameter("@VALOR", C("-1"));
        sp.setParameter("@CHE", QString(), ParamDirection::Output);
        sp.setParameter("@MEN", QString(), ParamDirection::Output);
        sp.execProc();
        EXPECT_EQ(sp.parameter("@CHE").asString(), "S");
        EXPECT_EQ(sp.parameter("@MEN").asString(), "Valor negativo!");
        EXPECT_EQ(sp.parameter("@COD").asInteger(), 0);   // not set by the procedure: NULL
        EXPECT_THROW(sp.parameter("@NAOEXISTE"), DbError);
    }
    EXPECT_EQ(db.value("select count(*) from L").toInt(), 1);
    EXPECT_EQ(db.value("select VALOR from L where COD = 1").toString(), "12.34");
}

TEST_F(ServerObjectsTest, ProcedureThatFailsLeavesNothingWritten)
{
    StoredProc sp(conn, "SP_TESTE_LANCAMENTO");
    sp.setParameter("@COD", 0, ParamDirection::InputOutput);
    sp.setParameter("@VALOR", C("5"));
    sp.setParameter("@FALHAR", "S");
    EXPECT_THROW(sp.execProc(), DbError);
    EXPECT_EQ(db.value("select count(*) from L").toInt(), 0);
    EXPECT_FALSE(conn.inTransaction());
}

TEST_F(ServerObjectsTest, ResultSetIsReadLikeAQuery)
{
    for (const char *v : {"1.10", "2.20"}) {
        StoredProc sp(conn, "SP_TESTE_LANCAMENTO");
        sp.setParameter("@COD", 0, ParamDirection::InputOutput);
        sp.setParameter("@VALOR", C(v));
        sp.open();
        EXPECT_EQ(sp.asInteger("COD"), 1);
        EXPECT_EQ(sp.asCurrency("VALOR"), C("1.10"));
    }
    StoredProc sp(conn, "SP_TESTE_LANCAMENTO");
    sp.setParameter("@COD", 0, ParamDirection::InputOutput);
    sp.setParameter("@VALOR", C("3.30"));
    sp.open();
    Currency total;
    int rows = 0;
    for (; !sp.eof(); sp.next()) {
        total += sp.asCurrency("VALOR");
        ++rows;
    }
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(total, C("6.60"));
    // An in/out parameter keeps what the procedure answered.
    EXPECT_EQ(sp.parameter("@COD").asInteger(), 3);
    // Setting the connection disconnected closes it like any other data set.
    sp.setParameter("@COD", 0, ParamDirection::InputOutput);
    sp.open();
    EXPECT_EQ(sp.parameter("@COD").asInteger(), 4);
    conn.setDisconnected();
    EXPECT_FALSE(sp.active());
}

TEST_F(ServerObjectsTest, RowsBuiltInCodeAndRefusedBatches)
{
    ServerObjects::registerProcedure("SP_TESTE_LINHAS", [](ProcedureContext &call) {
        call.setResultRows({"N", "TEXTO"}, {{1, "um"}, {2, "dois"}});
    });
    ServerObjects::registerProcedure("SP_TESTE_TEXTO", [](ProcedureContext &call) {
        call.setResultStatement(call.input("SQL").asString());
    });
    StoredProc linhas(conn, "SP_TESTE_LINHAS");
    linhas.open();
    EXPECT_EQ(linhas.asString("texto"), "um");
    linhas.next();
    EXPECT_EQ(linhas.asInteger("N"), 2);

    StoredProc texto(conn, "SP_TESTE_TEXTO");
    texto.setParameter("@SQL", "select 1 X; delete from L");
    EXPECT_THROW(texto.open(), DbError);
    texto.setParameter("@SQL", "select 7 X");
    texto.open();
    EXPECT_EQ(texto.asInteger("X"), 7);

    StoredProc vazio(conn, "SP_TESTE_LINHAS");
    EXPECT_NO_THROW(vazio.execProc());
    StoredProc semLinhas(conn, "SP_TESTE_LANCAMENTO");
    semLinhas.setParameter("@VALOR", C("-1"));
    EXPECT_THROW(semLinhas.open(), DbError);   // gave no result set

    ServerObjects::unregister("SP_TESTE_LINHAS");
    ServerObjects::unregister("SP_TESTE_TEXTO");
    StoredProc sumiu(conn, "SP_TESTE_LINHAS");
    EXPECT_THROW(sumiu.open(), DbError);
}

TEST_F(ServerObjectsTest, ReadOnlyProcedureNeedsNoWriteLock)
{
    ServerObjects::registerReadOnlyProcedure("SP_TESTE_LEITURA", [](ProcedureContext &call) {
        call.setResultStatement("select COD from L where COD >= :DESDE order by COD", {{"DESDE", call.input("DESDE").value()}});
    });
    {
        Query q(conn);
        q.setSql("insert into L (COD, VALOR) values (1, 10), (2, 20), (3, 30)");
        q.execSQL();
    }
    // A list still reading on the connection, and another workstation holding the write lock.
    StoredProc lista(conn, "SP_TESTE_LEITURA");
    lista.setParameter("@DESDE", 1);
    lista.open();
    Connection outra(QStringLiteral("ADOCExecut"), db.description());
    outra.beginTransaction();
    Query escrita(outra);
    escrita.setSql("insert into L (COD, VALOR) values (4, 40)");
    escrita.execSQL();

    StoredProc leitura(conn, "SP_TESTE_LEITURA");
    leitura.setParameter("@DESDE", 2);
    leitura.open();
    EXPECT_EQ(leitura.asInteger("COD"), 2);
    outra.commit();
    int lidas = 0;
    for (; !lista.eof(); lista.next())
        ++lidas;
    EXPECT_EQ(lidas, 3);
    ServerObjects::unregister("SP_TESTE_LEITURA");
}

TEST_F(ServerObjectsTest, FunctionsAreCalledFromStatements)
{
    ServerObjects::registerFunction("dbo.FN_TESTE_DOBRO", 1, [](const std::vector<Field> &a) -> QVariant {
        if (a.at(0).isNull())
            return QVariant();
        return QVariant::fromValue(a.at(0).asCurrency() + a.at(0).asCurrency());
    });
    ServerObjects::registerFunction("FN_TESTE_FALHA", -1, [](const std::vector<Field> &) -> QVariant {
        throw DbError("não deu");
    });
    EXPECT_TRUE(ServerObjects::hasFunction("FN_TESTE_DOBRO"));
    conn.setDisconnected();

    db.exec("insert into L values (1, 0.35), (2, NULL)");
    Query q(conn);
    q.setSql("select " + conn.dialect().function("FN_TESTE_DOBRO", {"VALOR"}) + " D from L order by COD");
    q.open();
    EXPECT_EQ(q.asCurrency("D"), C("0.70"));
    q.next();
    EXPECT_TRUE(q.isNull("D"));

    q.setSql("select FN_TESTE_FALHA(1, 2) X");
    try {
        q.open();
        FAIL() << "opened";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains("não deu")) << e.message().toStdString();
    }
    ServerObjects::unregister("FN_TESTE_DOBRO");
    ServerObjects::unregister("FN_TESTE_FALHA");
}

// While a read-only procedure runs, its connection writes nothing, whatever the procedure (or a
// statement it was handed) tries: and the connection writes again once it is over.
TEST_F(ServerObjectsTest, ReadOnlyProcedureCannotWriteByAnyMeans)
{
    db.exec("insert into L (COD, VALOR) values (1, 10)");
    const QString anexo = db.home().file("anexo.db");
    const auto escrever = [](Connection &c, const QString &sql) {
        Query q(c);
        q.setSql(sql);
        q.execSQL();
    };
    // Straight through SQLite, past every layer of ours.
    const auto direto = [](Connection &c, const char *sql) {
        c.database();
        if (sqlite3_exec(c.sqliteHandle(), sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw DbError("recusado");
    };
    const struct {
        const char *caso;
        std::function<void(ProcedureContext &)> corpo;
    } casos[] = {
        {"insert", [&](ProcedureContext &call) { escrever(call.connection(), "insert into L (COD, VALOR) values (2, 20)"); }},
        {"update", [&](ProcedureContext &call) { escrever(call.connection(), "update L set VALOR = 0"); }},
        {"delete in a batch", [&](ProcedureContext &call) { escrever(call.connection(), "select 1; delete from L"); }},
        {"transaction", [&](ProcedureContext &call) {
             frota::db::Transaction t(call.connection());
             escrever(call.connection(), "delete from L");
             t.commit();
         }},
        {"after opening the connection again", [&](ProcedureContext &call) {
             call.connection().setDisconnected();
             escrever(call.connection(), "delete from L");
         }},
        {"create table", [&](ProcedureContext &call) { escrever(call.connection(), "create table X (Y integer)"); }},
        {"pragma", [&](ProcedureContext &call) { escrever(call.connection(), "pragma user_version = 77"); }},
        {"attach", [&](ProcedureContext &call) {
             escrever(call.connection(), "attach database '" + anexo + "' as X");
         }},
        {"sqlite3_exec", [&](ProcedureContext &call) { direto(call.connection(), "delete from L"); }},
        {"sqlite3_exec begin", [&](ProcedureContext &call) {
             direto(call.connection(), "begin immediate; delete from L; commit");
         }},
        {"result statement", [&](ProcedureContext &call) { call.setResultStatement("delete from L"); }},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        ServerObjects::registerReadOnlyProcedure("SP_TESTE_LEITURA", c.corpo);
        StoredProc sp(conn, "SP_TESTE_LEITURA");
        EXPECT_THROW(sp.open(), DbError);
        conn.setDisconnected();
        EXPECT_EQ(db.value("select count(*) || '/' || sum(VALOR) from L").toString(), "1/10");
    }
    EXPECT_EQ(db.value("pragma user_version").toInt(), 0);
    EXPECT_EQ(db.value("select count(*) from sqlite_master where name = 'X'").toInt(), 0);
    EXPECT_FALSE(QFileInfo::exists(anexo));

    // Reading still works inside, and writing works again after.
    ServerObjects::registerReadOnlyProcedure("SP_TESTE_LEITURA", [](ProcedureContext &call) {
        call.setResultStatement("select VALOR from L where COD = :COD", {{"COD", 1}});
    });
    StoredProc leitura(conn, "SP_TESTE_LEITURA");
    leitura.open();
    EXPECT_EQ(leitura.field(0).asInteger(), 10);
    leitura.close();
    Query q(conn);
    q.setSql("insert into L (COD, VALOR) values (2, 20)");
    EXPECT_NO_THROW(q.execSQL());
    ServerObjects::unregister("SP_TESTE_LEITURA");
}

// A function that reads tables sees the rows of the connection that calls it, binds its values,
// and a statement of its own that fails fails the caller's statement with its message.
TEST_F(ServerObjectsTest, ReadingFunctionsQueryTheCallingConnection)
{
    ServerObjects::registerReadingFunction("FN_TESTE_SOMA_ATE", 1, [](const frota::db::FunctionDatabase &fd,
                                                                       const std::vector<Field> &a) -> QVariant {
        Currency soma;
        for (const QVariantList &l : fd.rows("select VALOR from L where COD <= ? order by COD", {a.at(0).asInt64()}))
            soma += Currency::fromVariant(l.at(0));
        return QVariant::fromValue(soma);
    });
    ServerObjects::registerReadingFunction("FN_TESTE_LE_ERRADO", 0, [](const frota::db::FunctionDatabase &fd,
                                                                        const std::vector<Field> &) -> QVariant {
        fd.rows("select NADA from NAO_EXISTE");
        return QVariant();
    });
    conn.setDisconnected();
    db.exec("insert into L values (1, 0.35), (2, NULL), (3, 10.1)");
    Query q(conn);
    q.setSql("select COD, FN_TESTE_SOMA_ATE(COD) S from L order by COD");
    q.open();
    QStringList somas;
    for (; !q.eof(); q.next())
        somas << q.asCurrency("S").toPlainString();
    EXPECT_EQ(somas, (QStringList{"0.35", "0.35", "10.45"}));

    // Inside a transaction of the caller it sees the caller's uncommitted row.
    frota::db::Transaction t(conn);
    Query w(conn);
    w.setSql("insert into L values (4, 1)");
    w.execSQL();
    q.setSql("select FN_TESTE_SOMA_ATE(9) S");
    q.open();
    EXPECT_EQ(q.asCurrency("S"), C("11.45"));
    q.close();

    q.setSql("select FN_TESTE_LE_ERRADO() X");
    try {
        q.open();
        FAIL() << "opened";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains("NAO_EXISTE")) << e.message().toStdString();
    }
    ServerObjects::unregister("FN_TESTE_SOMA_ATE");
    ServerObjects::unregister("FN_TESTE_LE_ERRADO");
}
