// The payment kind (TITINT) on the payment forms only: a frota.db made before the sale
// installments lost their own TITINT column is brought up to date with the kinds its
// installments knew carried to their payment forms, and the installments themselves untouched.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QFile>

#include "SchemaChecks.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/SchemaUpgrade.h"
#include "platform/db/SqliteSupport.h"
#include "support/TempHome.h"

using frota::db::Connection;
using frota::db::ConnectionDescription;
using frota::db::Query;
using frota::test::columnsOf;
using frota::test::value;

namespace {

const QString kUpgrades = QStringLiteral(":/db/sqlite/upgrade");
constexpr int kPassoTitint = 8;   // the step that moves the kind to the payment forms

// The rows of a query, one "a,b,c" per row, " | " between rows, <null> for NULL.
QString rows(Connection &c, const QString &sql)
{
    Query q(c);
    q.setSql(sql);
    q.open();
    QStringList out;
    for (; !q.eof(); q.next()) {
        QStringList row;
        for (int i = 0; i < q.fieldNames().size(); ++i) {
            const QVariant v = q.field(i).value();
            row << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        }
        out << row.join(QLatin1Char(','));
    }
    return out.join(QStringLiteral(" | "));
}

void run(sqlite3 *db, const QByteArray &sql)
{
    char *message = nullptr;
    const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message);
    ASSERT_EQ(rc, SQLITE_OK) << (message ? message : "") << "\n" << sql.left(200).constData();
}

// Payment forms and the installments that use them, as an earlier program could leave them.
// FORMA_PAGTO.TITINT is the form's own kind; PARCELSAIDA.TITINT the installment's.
const char *kEarlierRows = R"(
INSERT INTO FORMA_PAGTO (FORMPAG, FORMPAGTIPO, TITINT) VALUES
    (1, 'Boleto', ''),
    (2, 'Boleto avulso', ''),
    (3, 'Misturada', ''),
    (4, 'PIX', 'B'),
    (5, 'Dinheiro', ''),
    (6, 'Sem uso', ''),
    (7, 'Cheque', '  '),
    (8, 'Promissória', '');
INSERT INTO PARCELSAIDA (EMPCODIGO, PEDIDO, PARCEL, PARCVAL, PARCVENC, FROMPAG, TITINT) VALUES
    (1, 10, 1, 100.00, '2024-02-10', 1, 'T'),
    (1, 10, 2, 100.00, '2024-03-10', 1, 'T'),
    (2, 11, 1, 55.10, '2024-02-11', 1, 'T'),
    (1, 12, 0, 20.00, '2024-01-12', 2, 't'),
    (1, 12, 1, 30.00, '2024-02-12', 2, 'T'),
    (1, 12, 2, 30.00, '2024-03-12', 2, ''),
    (1, 13, 1, 40.00, '2024-02-13', 3, 'T'),
    (1, 13, 2, 40.00, '2024-03-13', 3, 'A'),
    (1, 14, 0, 12.34, '2024-01-14', 4, 'T'),
    (1, 15, 0, 99.99, '2024-01-15', 5, ''),
    (1, 16, 1, 70.00, '2024-02-16', 7, 'P'),
    (1, 17, 1, 80.00, '2024-02-17', NULL, 'N'),
    (1, 18, 1, 90.00, '2024-02-18', 99, 'N');
)";

} // namespace

TEST(TitintUpgrade, KindsMoveToThePaymentFormsAndTheInstallmentsKeepTheirRows)
{
    frota::test::TempHome home;
    const QString file = home.file(QStringLiteral("frota.db"));
    // The file as the program before this step made it: the schema and every step before it.
    frota::db::sqlite::createDatabaseFile(file, QStringLiteral(":/db/sqlite/schema.sql"));
    const QString installments = QStringLiteral(
        "SELECT EMPCODIGO,PEDIDO,PARCEL,PARCVAL,PARCVENC,FROMPAG FROM PARCELSAIDA ORDER BY EMPCODIGO,PEDIDO,PARCEL");
    QString before;
    {
        Connection old(QStringLiteral("antigo"), std::make_shared<const ConnectionDescription>(
                                                     ConnectionDescription::sqlite(file, QString())));
        old.open();
        for (const frota::db::sqlite::UpgradeStep &step : frota::db::sqlite::upgradeSteps(kUpgrades)) {
            if (step.version >= kPassoTitint)
                break;
            QFile f(step.resource);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(step.resource);
            run(old.sqliteHandle(), "BEGIN;\n" + f.readAll() + "\n;PRAGMA user_version = "
                                        + QByteArray::number(step.version) + ";\nCOMMIT;");
        }
        ASSERT_EQ(value(old, "PRAGMA user_version").toInt(), kPassoTitint - 1);
        ASSERT_TRUE(columnsOf(old, "PARCELSAIDA").contains("TITINT", Qt::CaseInsensitive));
        run(old.sqliteHandle(), kEarlierRows);
        before = rows(old, installments);
    }

    // The program opens it: the step runs there.
    Connection c(QStringLiteral("ADOConnection1"),
                 std::make_shared<const ConnectionDescription>(ConnectionDescription::sqlite(file)));
    EXPECT_GE(value(c, "PRAGMA user_version").toInt(), kPassoTitint);
    EXPECT_EQ(value(c, "PRAGMA integrity_check").toString(), "ok");

    EXPECT_FALSE(columnsOf(c, "PARCELSAIDA").contains("TITINT", Qt::CaseInsensitive));
    EXPECT_EQ(rows(c, installments).toStdString(), before.toStdString());
    EXPECT_EQ(value(c, "SELECT COUNT(*) FROM sqlite_master WHERE name='PARCELSAIDA_PEDIDO'").toInt(), 1);

    struct Case {
        int formpag;
        const char *kind;
        const char *why;
    };
    const Case cases[] = {
        {1, "T", "every installment says T, of two companies"},
        {2, "T", "t and T agree; a blank installment says nothing"},
        {3, "", "its installments disagree: the form is left as it was"},
        {4, "B", "a form with a kind of its own keeps it"},
        {5, "", "its installments carry no kind"},
        {6, "", "no installment uses it"},
        {7, "P", "a kind of blanks is blank"},
        {8, "", "installments without a form or of a form that does not exist give nothing"},
    };
    for (const Case &k : cases) {
        Query q(c);
        q.setSql(QStringLiteral("SELECT TITINT FROM FORMA_PAGTO WHERE FORMPAG = :F"));
        q.bind(QStringLiteral("F"), k.formpag);
        q.open();
        ASSERT_FALSE(q.eof()) << k.why;
        EXPECT_EQ(q.field(0).asString().trimmed().toStdString(), k.kind) << k.why;
    }
    EXPECT_EQ(value(c, "SELECT COUNT(*) FROM FORMA_PAGTO").toInt(), 8);

    // The sale documents read the kind through the installment's form, by its bare name.
    EXPECT_EQ(rows(c, "SELECT PEDIDO,PARCEL,TITINT FROM PARCELSAIDA, FORMA_PAGTO WHERE EMPCODIGO = 1 "
                      "AND PARCELSAIDA.FROMPAG = FORMA_PAGTO.FORMPAG AND TITINT = 'T' ORDER BY PEDIDO,PARCEL")
                  .toStdString(),
              "10,1,T | 10,2,T | 12,0,T | 12,1,T | 12,2,T");
}
