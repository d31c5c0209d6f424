// The sale tables: an earlier frota.db with rows is brought up to date when the program opens it,
// without losing a row or a value, and the columns the sale documents read follow the schema's
// rules (texts read by concatenations are never NULL, amounts default to 0, one home per name).

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QStringList>

#include "DbAttempt.h"
#include "SchemaChecks.h"
#include "platform/db/Connection.h"
#include "platform/db/SchemaUpgrade.h"
#include "platform/db/SqliteSupport.h"
#include "support/TempHome.h"

using frota::db::Connection;
using frota::db::ConnectionDescription;
using frota::test::attempt;
using frota::test::columnsOf;
using frota::test::homesOf;
using frota::test::queryPlan;
using frota::test::TestDb;
using frota::test::value;

namespace {

const QString kUpgrades = QStringLiteral(":/db/sqlite/upgrade");

// Every row of a table as text, in rowid order, over the columns the earlier version had.
QString dump(Connection &c, const QString &table, const QStringList &columns)
{
    QStringList parts;
    for (const QString &col : columns)
        parts << QStringLiteral("COALESCE(CAST(%1 AS TEXT),'<null>')").arg(col);
    return value(c, QStringLiteral("SELECT group_concat(r, ' | ') FROM (SELECT %1 AS r FROM %2 ORDER BY rowid)")
                        .arg(parts.join(QStringLiteral("||','||")), table))
        .toString();
}

// The rows an earlier version of the program may hold: fleet data, companies with a walk-in
// customer kept on EMPRESA, sales and items with missing amounts.
const char *kEarlierRows = R"(
INSERT INTO EMPRESA (EMPCODIGO, EMPNOME, EMPFANTASIA, CLIENT, EMPCIDADE, EMPUF) VALUES
    (1, 'Loja Um Ltda', 'LOJA UM', '17', 'Campinas', 'SP'),
    (2, 'Loja Dois Ltda', 'LOJA DOIS', NULL, 'Curitiba', 'PR'),
    (3, 'Loja Três Ltda', 'LOJA TRÊS', ' 9 ', 'Londrina', 'PR'),
    (4, 'Loja Quatro Ltda', 'LOJA QUATRO', '', 'Santos', 'SP');
INSERT INTO PARAMPROG (EMPCODIGO, QGRAU, NOMEIMP1) VALUES (1, 2, 'fila1'), (2, 3, NULL);
INSERT INTO CLIENTE (CLIECODIGO, CLIENOME, TIPCAD, CLIESITUACAO) VALUES
    (17, 'CONSUMIDOR', 1, 'L'), (200, 'JOÃO COMPRADOR', 1, 'L'), (300, NULL, 2, 'L');
INSERT INTO PRODUTO (PRODUTO, PRODNOME) VALUES (500, 'PNEU 175/70'), (501, 'ÓLEO 5W30');
INSERT INTO MAQUINAS (MAQCOD, PLACA, MAQDES, MAQANO) VALUES (1, 'BRA2E19', 'Gol', 2021);
INSERT INTO TIPO_SAIDA (TIPSAID, TIPSAIDNOME, GERVEND) VALUES (1, 'Venda', 'S');
INSERT INTO SAIDA (EMPCODIGO, PEDIDO, SAIDATA, CLIECODIGO, SAIDTIP, VENDEDOR, MAQCOD, STOBS,
                   SAIDVALPROD, VALFRETCOB, TOTSERV, VALDESCADI, VALHAVER) VALUES
    (1, 40, '2023-05-01', 200, 1, 3, 1, 'TROCA DE OLEO', 1000.50, 100, 200, 50, NULL),
    (1, 41, '2023-06-01 14:30:00', 17, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO SAIDA_PROD (EMPCODIGO, PEDIDO, ITEM, PRODUTO, DEPOSITO) VALUES
    (1, 40, 1, 500, 1), (1, 40, 2, 501, NULL);
INSERT INTO SAIDA_MAQUIQ (EMPCODIGO, PEDIDO, MAQCOD, TIPO) VALUES (1, 40, 1, 'V');
INSERT INTO CONSUMO_VEICULOS (EMPCOD, TIPLAN, CONDAT, CODVEI, QUALTR, VALUNI, VALTOT) VALUES
    (1, 'A', '2023-04-01', 1, 40.5, 5.899, 238.91);
)";

} // namespace

TEST(SaleTablesUpgrade, EarlierDatabaseIsBroughtUpToDateWithoutLosingARow)
{
    frota::test::TempHome home;
    const QString file = home.file(QStringLiteral("frota.db"));
    // The file as the earlier program made it: the schema alone, version 0.
    frota::db::sqlite::createDatabaseFile(file, QStringLiteral(":/db/sqlite/schema.sql"));

    const QStringList tables = {"EMPRESA", "PARAMPROG", "CLIENTE", "PRODUTO", "MAQUINAS", "TIPO_SAIDA",
                                "SAIDA", "SAIDA_PROD", "SAIDA_MAQUIQ", "CONSUMO_VEICULOS"};
    QHash<QString, QStringList> oldColumns;
    QHash<QString, QString> before;
    {
        Connection old(QStringLiteral("antigo"), std::make_shared<const ConnectionDescription>(
                                                     ConnectionDescription::sqlite(file, QString())));
        EXPECT_EQ(value(old, "PRAGMA user_version").toInt(), 0);
        old.open();
        char *message = nullptr;
        ASSERT_EQ(sqlite3_exec(old.sqliteHandle(), kEarlierRows, nullptr, nullptr, &message), SQLITE_OK) << message;
        for (const QString &t : tables) {
            oldColumns[t] = columnsOf(old, t);
            // The walk-in customer column moves off EMPRESA; it is checked on its own below.
            if (t == QLatin1String("EMPRESA"))
                oldColumns[t].removeAll(QStringLiteral("CLIENT"));
            before[t] = dump(old, t, oldColumns[t]);
        }
    }

    // The program opens it: it is upgraded there.
    Connection c(QStringLiteral("ADOConnection1"),
                 std::make_shared<const ConnectionDescription>(ConnectionDescription::sqlite(file)));
    EXPECT_EQ(value(c, "PRAGMA user_version").toInt(), frota::db::sqlite::latestVersion(kUpgrades));
    EXPECT_EQ(value(c, "PRAGMA integrity_check").toString(), "ok");
    for (const QString &t : tables) {
        // PARAMPROG gains a row; its rows are checked on their own below.
        if (t != QLatin1String("PARAMPROG")) {
            EXPECT_EQ(dump(c, t, oldColumns[t]).toStdString(), before[t].toStdString()) << qPrintable(t);
        }
        // Every earlier column is still there.
        for (const QString &col : oldColumns[t])
            EXPECT_TRUE(columnsOf(c, t).contains(col)) << qPrintable(t + "." + col);
    }

    // The walk-in customer moved to PARAMPROG, including for a company that had no row there.
    EXPECT_FALSE(columnsOf(c, "EMPRESA").contains("CLIENT"));
    EXPECT_EQ(dump(c, "PARAMPROG", {"EMPCODIGO", "QGRAU", "NOMEIMP1", "CLIENT"}).toStdString(),
              "1,2,fila1,17 | 2,3,<null>,<null> | 3,<null>,<null>,9");

    // New columns of earlier rows take their defaults: a confirmed sale, no quote, empty texts,
    // zero amounts; earlier NULL amounts stay NULL (the program counts them as 0).
    EXPECT_EQ(value(c, "SELECT VENDSTAT||ORCASN||VENDAV||'['||SAIDOBS||RETIRADPOR||DESCCLIE||']'||VALJURO||QVIAS||ENDENTREGA "
                       "FROM SAIDA WHERE PEDIDO=41").toString(),
              "SNN[]000");
    EXPECT_TRUE(value(c, "SELECT SAIDVALPROD FROM SAIDA WHERE PEDIDO=41").isNull());
    EXPECT_EQ(value(c, "SELECT CANCEL||PROMOCAO||ITEM_PAI||SAIDPRODQUANT||'['||DESCRICAO||SAIPRODOSB||']' "
                       "FROM SAIDA_PROD WHERE ITEM=2").toString(),
              "NN00[]");
    EXPECT_EQ(value(c, "SELECT '['||CLIEENDERECO||CLIECIDADE||CLIEUF||CLIECEP||CLIECPF||CLIECNPJ||']' FROM CLIENTE "
                       "WHERE CLIECODIGO=300").toString(),
              "[]");
}

TEST(SaleTables, FreshDatabaseIsAtTheLastVersion)
{
    TestDb t;
    EXPECT_EQ(t.value("PRAGMA user_version").toInt(), frota::db::sqlite::latestVersion(kUpgrades));
    EXPECT_EQ(t.value("PRAGMA integrity_check").toString(), "ok");
    EXPECT_EQ(t.value("PRAGMA foreign_key_check").toString(), QString());
}

// Texts that the documents concatenate or compare with '' refuse NULL and start empty; amounts
// refuse NULL and start at 0.
TEST(SaleTables, ConcatenatedTextsAndAmountsAreNeverNull)
{
    struct Case {
        const char *table;
        const char *keys;     // columns and values of a minimal row
        const char *values;
        const char *column;   // the column tried with NULL
        const char *empty;    // its value when not given
    };
    const Case cases[] = {
        {"SAIDA", "EMPCODIGO,PEDIDO", "1,1", "RETIRADPOR", ""},
        {"SAIDA", "EMPCODIGO,PEDIDO", "1,1", "DESCCLIE", ""},
        {"SAIDA", "EMPCODIGO,PEDIDO", "1,1", "SAIDOBS", ""},
        {"SAIDA", "EMPCODIGO,PEDIDO", "1,1", "VALJURO", "0"},
        {"SAIDA", "EMPCODIGO,PEDIDO", "1,1", "SAIDVALDESC", "0"},
        {"SAIDA_PROD", "EMPCODIGO,PEDIDO,ITEM", "1,1,1", "DESCRICAO", ""},
        {"SAIDA_PROD", "EMPCODIGO,PEDIDO,ITEM", "1,1,1", "SAIPRODOSB", ""},
        {"SAIDA_PROD", "EMPCODIGO,PEDIDO,ITEM", "1,1,1", "SAIDPRODVALDESC", "0"},
        {"SAIDA_PROD", "EMPCODIGO,PEDIDO,ITEM", "1,1,1", "VALJURP", "0"},
        {"SAIDA_PROD_ENT", "EMPCODIGO,PEDIDO", "1,1", "ACRESCI", "0"},
        {"SAIDA_CLIENTE", "EMPCODIGO,PEDIDO", "1,1", "NUMERO", ""},
        {"SAIDA_CLIENTE", "EMPCODIGO,PEDIDO", "1,1", "CELULAR", ""},
        {"CLIENTE", "CLIECODIGO", "1", "CLIECPF", ""},
        {"CLIENTE", "CLIECODIGO", "1", "CLIECIDADE", ""},
        {"CLIENTE_ENDERECO", "CLIECODIGO,SEGEND", "1,1", "ENDERE", ""},
        {"CLIENTE_ENDERECO", "CLIECODIGO,SEGEND", "1,1", "NUMERO", ""},
        {"PARCELSAIDA", "EMPCODIGO,PEDIDO", "1,1", "PARCVAL", "0"},
        {"SAIDA_SERV", "EMPCODIGO,PEDIDO,CODSERV", "1,1,1", "LINHA1", ""},
        {"SAIDA_SERV", "EMPCODIGO,PEDIDO,CODSERV", "1,1,1", "DESCVLR", "0"},
        {"PARAM_QUANT_IMPRESSAO", "EMPCOD", "1", "VALIDNOME", ""},
        {"tintometria_cad_formula", "cod_marca,id_formula", "1,1", "des_cor", ""},
    };
    for (const Case &k : cases) {
        TestDb t;
        const QString label = QStringLiteral("%1.%2").arg(k.table, k.column);
        EXPECT_NE(attempt(t, QStringLiteral("INSERT INTO %1 (%2,%3) VALUES (%4,NULL)").arg(k.table, k.keys, k.column, k.values)),
                  QString())
            << qPrintable(label);
        ASSERT_EQ(attempt(t, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(k.table, k.keys, k.values)), QString())
            << qPrintable(label);
        EXPECT_EQ(t.value(QStringLiteral("SELECT CAST(%1 AS TEXT) FROM %2").arg(k.column, k.table)).toString(), k.empty)
            << qPrintable(label);
    }
}

// A name the statements use without a table prefix has one home among the tables they join.
TEST(SaleTables, UnprefixedNamesHaveOneHome)
{
    struct Case {
        QStringList joined;   // the tables a statement joins
        const char *column;
        const char *home;
    };
    const Case cases[] = {
        {{"SAIDA", "CLIENTE", "TIPO_SAIDA", "EMPRESA", "PARAMPROG", "VENDEDOR", "VENDEDOR_EXTERNO", "PARAM_QUANT_IMPRESSAO"},
         "DESCSER", "SAIDA"},
        {{"SAIDA", "CLIENTE", "TIPO_SAIDA", "EMPRESA", "PARAMPROG", "VENDEDOR", "CLIENTE", "PARAM_QUANT_IMPRESSAO"},
         "QVIAS", "SAIDA"},
        {{"SAIDA", "CLIENTE", "EMPRESA", "PARAMPROG", "PARAM_QUANT_IMPRESSAO"}, "ORCASN", "SAIDA"},
        {{"SAIDA", "CLIENTE", "EMPRESA", "PARAMPROG", "PARAM_QUANT_IMPRESSAO"}, "VENDAV", "SAIDA"},
        {{"SAIDA", "CLIENTE", "EMPRESA", "PARAMPROG", "PARAM_QUANT_IMPRESSAO"}, "DESCCLIE", "SAIDA"},
        {{"SAIDA", "CLIENTE", "EMPRESA", "PARAMPROG", "PARAM_QUANT_IMPRESSAO"}, "ENDENTREGA", "SAIDA"},
        {{"SAIDA", "CLIENTE", "EMPRESA", "PARAMPROG", "PARAM_QUANT_IMPRESSAO"}, "TEXTOIMPREVENDA", "PARAM_QUANT_IMPRESSAO"},
        {{"SAIDA", "CLIENTE", "EMPRESA", "PARAMPROG", "PARAM_QUANT_IMPRESSAO"}, "VALIDNOME", "PARAM_QUANT_IMPRESSAO"},
        {{"SAIDA", "CLIENTE", "EMPRESA", "PARAMPROG", "PARAM_QUANT_IMPRESSAO"}, "EMPCOD", "PARAM_QUANT_IMPRESSAO"},
        {{"EMPRESA", "PARAMPROG", "EMPRESA_NFE"}, "CLIENT", "PARAMPROG"},
        {{"SAIDA", "CLIENTE", "VENDEDOR", "VENDEDOR_EXTERNO"}, "VENDENOME", "VENDEDOR"},
        {{"SAIDA", "CLIENTE", "VENDEDOR", "VENDEDOR_EXTERNO"}, "VENDNOME", "VENDEDOR_EXTERNO"},
        {{"SAIDA_PROD", "PRODUTO", "FABRICANTE", "tintometria_cad_formula", "PRODUTO_LOCAL", "GRUPO"}, "COD_BARRA", "SAIDA_PROD"},
        {{"SAIDA_PROD", "PRODUTO", "FABRICANTE", "tintometria_cad_formula", "PRODUTO_LOCAL", "GRUPO"}, "DESCRICAO", "SAIDA_PROD"},
        {{"SAIDA_PROD", "PRODUTO", "FABRICANTE", "tintometria_cad_formula", "PRODUTO_LOCAL", "GRUPO"}, "COR", "SAIDA_PROD"},
        {{"SAIDA_PROD", "PRODUTO", "FABRICANTE", "tintometria_cad_formula", "PRODUTO_LOCAL", "GRUPO"}, "CANCEL", "SAIDA_PROD"},
        {{"SAIDA_PROD", "PRODUTO", "FABRICANTE", "tintometria_cad_formula", "PRODUTO_LOCAL", "GRUPO"}, "ITEM_PAI", "SAIDA_PROD"},
        {{"SAIDA_PROD", "PRODUTO", "FABRICANTE", "tintometria_cad_formula", "PRODUTO_LOCAL", "GRUPO"}, "des_cor", "tintometria_cad_formula"},
        {{"SAIDA_PROD_ENT", "PRODUTO", "FABRICANTE", "PRODUTO_LOCAL", "GRUPO"}, "DESCRICAO", "SAIDA_PROD_ENT"},
        {{"SAIDA_PROD_ENT", "PRODUTO", "FABRICANTE", "PRODUTO_LOCAL", "GRUPO"}, "VLRAVISTA", "SAIDA_PROD_ENT"},
        {{"SAIDA_PROD_ENT", "PRODUTO", "FABRICANTE", "PRODUTO_LOCAL", "GRUPO"}, "LOCALIZ", "PRODUTO_LOCAL"},
        {{"SAIDA_PROD_ENT", "PRODUTO", "FABRICANTE", "PRODUTO_LOCAL", "GRUPO"}, "PRODCODBARRA", "PRODUTO"},
        {{"PARCELSAIDA", "FORMA_PAGTO"}, "EMPCODIGO", "PARCELSAIDA"},
        {{"SAIDA_SERV", "SERVICO"}, "PEDIDO", "SAIDA_SERV"},
        {{"SAIDA_SERV", "SERVICO"}, "SERV", "SAIDA_SERV"},
        {{"CLIENTE_ENDERECO", "TIPO_ENDERECO", "MUNICIPIOS"}, "NUMERO", "CLIENTE_ENDERECO"},
        {{"CLIENTE_ENDERECO", "TIPO_ENDERECO", "MUNICIPIOS"}, "CLIECODIGO", "CLIENTE_ENDERECO"},
        {{"CLIENTE_ENDERECO", "TIPO_ENDERECO", "MUNICIPIOS"}, "CIDADE", "CLIENTE_ENDERECO"},
        {{"CLIENTE_ENDERECO", "TIPO_ENDERECO", "MUNICIPIOS"}, "CODIGO", "MUNICIPIOS"},
        {{"CLIENTE_FONE", "TIPO_FONE"}, "FONTIP", "CLIENTE_FONE"},
        {{"MAQUINAS", "MAQMARCA", "MODELOS", "MAQCOR"}, "ANOMOD", "MAQUINAS"},
    };
    TestDb t;
    for (const Case &k : cases)
        EXPECT_EQ(homesOf(t, k.joined, k.column), QStringList{QString::fromLatin1(k.home)}) << k.column;
}

// The look-ups of a sale's rows by (company, order) go through an index.
TEST(SaleTables, LookUpsBySaleUseAnIndex)
{
    TestDb t;
    const char *lookUps[] = {
        "SELECT * FROM SAIDA WHERE EMPCODIGO=1 AND PEDIDO=2",
        "SELECT * FROM SAIDA_PROD WHERE EMPCODIGO=1 AND PEDIDO=2",
        "SELECT * FROM SAIDA_PROD_ENT WHERE EMPCODIGO=1 AND PEDIDO=2",
        "SELECT * FROM SAIDA_SERV WHERE EMPCODIGO=1 AND PEDIDO=2",
        "SELECT * FROM SAIDA_SERV_TECNICO WHERE EMPCODIGO=1 AND PEDIDO=2 AND CODSERV=3",
        "SELECT * FROM SAIDA_CLIENTE WHERE EMPCODIGO=1 AND PEDIDO=2",
        "SELECT * FROM SAIDA_PESAGEM WHERE EMPCOD=1 AND PEDCOD=2",
        "SELECT * FROM PARCELSAIDA WHERE EMPCODIGO=1 AND PEDIDO=2 ORDER BY PARCEL",
        "SELECT * FROM CLIENTE_ENDERECO WHERE CLIECODIGO=1 AND SEGEND=2",
        "SELECT * FROM CLIENTE_FONE WHERE CLIECODIGO=1",
        "SELECT * FROM PRODUTO_LOCAL WHERE PRODUTO=1 AND DEPOSITO=2",
        "SELECT * FROM VENDA_RODAPE WHERE EMPCOD=1 ORDER BY SEGIMP",
    };
    for (const char *sql : lookUps) {
        const QString plan = queryPlan(t.connection(), sql);
        EXPECT_TRUE(plan.contains(QLatin1String("USING"))) << sql << "\n" << qPrintable(plan);
        EXPECT_FALSE(plan.contains(QLatin1String("TEMP B-TREE"))) << sql << "\n" << qPrintable(plan);
    }
}
