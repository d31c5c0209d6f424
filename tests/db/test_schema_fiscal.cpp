// The fiscal tables: an earlier frota.db with a company's fiscal row, customers and payment forms
// is brought up to date without losing a row, and the new columns start as the fiscal module
// reads them (library codes and copies NULL, amounts 0, texts empty).

#include <gtest/gtest.h>

#include <sqlite3.h>

#include "DbAttempt.h"
#include "SchemaChecks.h"
#include "platform/db/Connection.h"
#include "platform/db/SchemaUpgrade.h"
#include "platform/db/SqliteSupport.h"
#include "support/TempHome.h"

using frota::db::Connection;
using frota::db::ConnectionDescription;
using frota::test::attempt;
using frota::test::TestDb;
using frota::test::value;

// The file is filled with rows in its earlier state, then reopened the way the program opens it;
// the checks compare the kept rows and what the new columns read as.
TEST(FiscalTablesUpgrade, EarlierRowsKeepTheirValues)
{
    frota::test::TempHome home;
    const QString file = home.file(QStringLiteral("frota.db"));
    // The file starts from the base schema only, before any upgrade step.
    frota::db::sqlite::createDatabaseFile(file, QStringLiteral(":/db/sqlite/schema.sql"));
    {
        // Opened inside its own block so this connection is closed before the program's connection
        // opens the same file.
        Connection old(QStringLiteral("antigo"), std::make_shared<const ConnectionDescription>(
                                                     ConnectionDescription::sqlite(file, QString())));
        old.open();
        // sqlite3_exec runs all four INSERTs in one call; on failure it points message at the
        // error text, which the assertion prints.
        char *message = nullptr;
        // Company 2 gets an EMPRESA_NFE row with no EMPRESA row, and the upgrade must keep it too.
        const char *rows = "INSERT INTO EMPRESA (EMPCODIGO, EMPNOME, EMPUF, EMPCNPJ) VALUES (1, 'Loja', 'SP', '11222333000181');"
                           "INSERT INTO EMPRESA_NFE (COD_EMPRESA) VALUES (1), (2);"
                           "INSERT INTO CLIENTE (CLIECODIGO, CLIENOME) VALUES (7, 'Cliente');"
                           "INSERT INTO FORMA_PAGTO (FORMPAG, FORMPAGTIPO) VALUES (1, 'Dinheiro');";
        ASSERT_EQ(sqlite3_exec(old.sqliteHandle(), rows, nullptr, nullptr, &message), SQLITE_OK) << message;
    }

    Connection c(QStringLiteral("ADOConnection1"),
                 std::make_shared<const ConnectionDescription>(ConnectionDescription::sqlite(file)));
    // Reading user_version through the program's connection shows the upgrade has already run: it
    // must equal the highest step found under the upgrade resources.
    EXPECT_EQ(value(c, "PRAGMA user_version").toInt(), frota::db::sqlite::latestVersion(QStringLiteral(":/db/sqlite/upgrade")));
    // Both fiscal rows survive, so the list reads 1,2.
    EXPECT_EQ(value(c, "SELECT group_concat(COD_EMPRESA) FROM EMPRESA_NFE").toString(), "1,2");
    // COALESCE turns each NULL into the text null, so nullnullnull means all three columns are
    // NULL for company 1.
    EXPECT_EQ(value(c, "SELECT COALESCE(SSLLib,'null')||COALESCE(COPIA_IMPRESSAO,'null')||COALESCE(AMBIENTE,'null') "
                       "FROM EMPRESA_NFE WHERE COD_EMPRESA=1").toString(),
              "nullnullnull");
    // Concatenation with || yields NULL if any part is NULL, so getting text at all proves every
    // column is set: ISNCMUNIC is empty between the brackets, then CNAE 0, REGIMET 1 and ALIQICMS
    // 0.
    EXPECT_EQ(value(c, "SELECT EMPNOME||EMPCNPJ||'['||ISNCMUNIC||']'||CNAE||REGIMET||ALIQICMS FROM EMPRESA").toString(),
              "Loja11222333000181[]0" "1" "0");
    // Empty brackets mean CLIEIE and CLIEFANTASIA are empty text, not NULL; a NULL would turn the
    // whole value NULL.
    EXPECT_EQ(value(c, "SELECT CLIENOME||'['||CLIEIE||CLIEFANTASIA||']' FROM CLIENTE").toString(), "Cliente[]");
    // Likewise TITINT reads as empty text for the earlier payment form.
    EXPECT_EQ(value(c, "SELECT FORMPAGTIPO||'['||TITINT||']' FROM FORMA_PAGTO").toString(), "Dinheiro[]");
}

// The columns the fiscal statements name without a table prefix have one home among the tables
// they join, and those the module tests for NULL stay NULL-able.
TEST(FiscalTables, JoinedStatementsAreUnambiguous)
{
    TestDb t;
    // Each statement names columns bare across its joins; SQLite rejects a bare name found in two
    // joined tables or in none, so each one running proves the schema gives it a single home.
    const char *statements[] = {
        "select EMPFANTASIA,EMPCNPJ,EMPUF,CODCID,CODEST,ISNCMUNIC,CNAE,REGIMET,ALIQICMS,CERT_CAMINHO,AMBIENTE "
        "from EMPRESA_NFE,EMPRESA WHERE EMPCODIGO=COD_EMPRESA AND COD_EMPRESA=1",
        "select NF,NFMUNICIPIO,MUNICIPIO,DESPAIS,CPAIS from NOTA_FISCAL left join MUNICIPIOS ON CODIGO=NFMUNICIPIO "
        "left join CADASTRO_PAIS ON CPAIS=CODPAIS Where EMPCODIGO=1",
        "Select NF,EMPCODIGO,MODELO,T.ESTADO,MUNICI,MUNICIPIO From NOTA_FISCAL_TRANSP T LEFT JOIN MUNICIPIOS ON CODIGO=MUNICI",
        "Select NFVENC From NOTA_FISCAL_PARCEL,FORMA_PAGTO Where FROMPAG=FORMPAG and TITINT in('T','A','P') AND EMPCODIGO=1",
        "SELECT TITINT,NFVAL FROM NOTA_FISCAL_PARCEL,FORMA_PAGTO WHERE EMPCODIGO=1 AND NF=1 AND FORMPAG=FROMPAG",
        "select ctemodelo,cteversao,EC.ambiente,EC.dir_envio,CERT_CAMINHO,REGIMET from empresa_cte EC,EMPRESA,EMPRESA_NFE "
        "WHERE EMPCODIGO=empcod AND COD_EMPRESA=empcod",
        "select EMPFANTASIA,N.CLIECODIGO,NFDATA,E.CODCID,CODEST,ctemodelo,ambiente,CTEUFIni,CETTipTomador,CTECSTICMS,"
        "T.CLIENOME,D.CLIEFANTASIA,R.CLIEIE,R.CLIENRO,T.CODCID from NOTA_FISCAL N left join empresa_cte ON empcod=N.EMPCODIGO "
        "left join EMPRESA E ON E.EMPCODIGO=N.EMPCODIGO left join CLIENTE T on T.CLIECODIGO=N.CTECodTomador "
        "left join CLIENTE D on D.CLIECODIGO=N.CTECodDesti left join CLIENTE R on R.CLIECODIGO=N.CLIECODIGO",
    };
    // attempt returns an error text, so an empty result means the statement ran.
    for (const char *sql : statements)
        EXPECT_EQ(attempt(t, QString::fromLatin1(sql)), QString()) << sql;

    // A minimal invoice row supplies only its key columns, leaving every other column to its
    // default.
    EXPECT_EQ(attempt(t, "INSERT INTO NOTA_FISCAL (EMPCODIGO, MODELO, SERIE, NF) VALUES (1, '55', '1', 1)"), QString());
    // Four columns read null, so they stay NULL-able and start NULL; NFIMP, VALIDSN and CANCELADA
    // start as N and NFVALTOTAL as 0, giving nullnullnullnullNNN0.
    EXPECT_EQ(t.value("SELECT COALESCE(NCHAVE,'null')||COALESCE(CPAIS,'null')||COALESCE(DATENVIO,'null')||"
                      "COALESCE(CTECSTICMS,'null')||NFIMP||VALIDSN||CANCELADA||NFVALTOTAL FROM NOTA_FISCAL")
                  .toString(),
              "nullnullnullnullNNN0");
    EXPECT_EQ(attempt(t, "INSERT INTO empresa_cte (empcod) VALUES (1)"), QString());
    // An empresa_cte row given only empcod leaves RNTRC NULL.
    EXPECT_TRUE(t.value("SELECT RNTRC FROM empresa_cte").isNull());
}
