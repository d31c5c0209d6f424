// The server functions of the report statements on the embedded database: the amount and the
// date in words, NULL in, NULL out.

#include <gtest/gtest.h>

#include "ReportsFixture.h"
#include "platform/db/Query.h"

namespace {

// Evaluates one SQL expression on the embedded database and returns its value, so server functions
// can be checked directly.
class FuncoesServidor : public frota::test::ReportsTest {
protected:
    // `de` is appended after the alias; left empty, the statement has no FROM clause, as in
    // "SELECT Extenso(123.45) AS V ".
    QVariant valor(const QString &expressao, const QString &de = QString())
    {
        frota::db::Query q(modulo().ADOCExecut);
        q.setSql(QStringLiteral("SELECT ") + expressao + QStringLiteral(" AS V ") + de);
        q.open();
        // The value is copied out before `ADOCExecut` is set disconnected, which leaves the
        // command disconnected after every call.
        const QVariant v = q.field(QStringLiteral("V")).value();
        dm->ADOCExecut.setDisconnected();
        return v;
    }
};

} // namespace

TEST_F(FuncoesServidor, AmountAndDateInWords)
{
    exec(QStringLiteral("INSERT INTO TIT_PAG_BAIXA (EMPBAIXA, CODPAG, TITPAG, EMPCODIGO, VALTOTAL, DATABAIX) "
                        "VALUES (1, 1, 1, 1, 2500000.75, '2024-03-10')"));
    // 2500000.75 is written out as millions, thousands, reais and cents.
    EXPECT_EQ(valor(QStringLiteral("Extenso(VALTOTAL)"), QStringLiteral("FROM TIT_PAG_BAIXA")).toString().toStdString(),
              "dois milhões e quinhentos mil reais e setenta e cinco centavos");
    EXPECT_EQ(valor(QStringLiteral("FN_DATAEXTENSO(DATABAIX)"), QStringLiteral("FROM TIT_PAG_BAIXA")).toString().toStdString(),
              "10 de março de 2024");
    EXPECT_EQ(valor(QStringLiteral("Extenso(123.45)")).toString().toStdString(),
              "cento e vinte e três reais e quarenta e cinco centavos");
    // A NULL argument gives NULL back from both functions, not an empty text.
    EXPECT_TRUE(valor(QStringLiteral("Extenso(NULL)")).isNull());
    EXPECT_TRUE(valor(QStringLiteral("FN_DATAEXTENSO(NULL)")).isNull());
}
