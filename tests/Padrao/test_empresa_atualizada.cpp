// The company loading on a frota.db made by an earlier version of the program: the main data
// module opens it (and so upgrades it), and the walk-in customer, which moved from EMPRESA to
// PARAMPROG, is read without ambiguity in the statement that joins both.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include "Padrao/ContextoLogin.h"
#include "Padrao/UDM1.h"
#include "Padrao/UFunctions.h"
#include "platform/db/Connection.h"
#include "platform/db/SqliteSupport.h"
#include "support/TempHome.h"

TEST(CarregarEmpresa, ReadsTheWalkInCustomerOfAnUpgradedDatabase)
{
    frota::test::TempHome home;
    const QString file = home.file(QStringLiteral("frota.db"));
    frota::db::sqlite::createDatabaseFile(file, QStringLiteral(":/db/sqlite/schema.sql"));   // version 0
    {
        frota::db::Connection old(QStringLiteral("antigo"), std::make_shared<const frota::db::ConnectionDescription>(
                                                               frota::db::ConnectionDescription::sqlite(file, QString())));
        old.open();
        ASSERT_EQ(sqlite3_exec(old.sqliteHandle(),
                               "INSERT INTO EMPRESA (EMPCODIGO, EMPFANTASIA, CLIENT) VALUES (1, 'LOJA UM', '17'), "
                               "(2, 'LOJA DOIS', NULL);"
                               "INSERT INTO PARAMPROG (EMPCODIGO, QGRAU) VALUES (2, 3);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }

    LimparContextoLogin();
    TDM1 dm;   // no "ConfigDB.ini": the file above
    CodUsuario = 1;
    struct Case {
        const char *empresa;
        const char *cliente;
        int grau;
    };
    for (const Case &c : {Case{"1", "17", 0}, Case{"2", "", 3}}) {
        ASSERT_TRUE(CarregarEmpresa(QString::fromLatin1(c.empresa))) << c.empresa;
        EXPECT_EQ(ClienteEmpresa.toStdString(), c.cliente) << c.empresa;
        EXPECT_EQ(GrauConta, c.grau) << c.empresa;
    }
    LimparContextoLogin();
}
