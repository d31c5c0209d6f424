// The demo data: it loads on a fresh database, lets the demo user log in and open the fuel
// page, and its past supplies agree with one another as saved supplies do.

#include <gtest/gtest.h>
#include <map>
#include <QDate>
#include <QRegularExpression>
#include <QString>

#include "DbAttempt.h"
#include "core/Currency.h"
#include "platform/db/Query.h"

using frota::Currency;
using frota::Rounding;
using frota::test::attempt;
using frota::test::TestDb;

namespace {

class Demo : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_THROW(t.runScript(":/db/sqlite/demo.sql")); }

    int count(const QString &sql, const QVariantList &values = {})
    {
        return t.value("SELECT COUNT(*) FROM (" + sql + ")", values).toInt();
    }

    TestDb t;
};

} // namespace

TEST_F(Demo, LoginFindsTheActiveDemoUser)
{
    // The login looks for an active row with the typed name and password.
    const char *login = "SELECT USUCOD FROM USUARIO WHERE ATIVO='S' AND USUARIO=? AND USUSENHA=?";
    EXPECT_EQ(t.value(login, {"ADMIN", "123"}).toInt(), 1);
    EXPECT_FALSE(t.value(login, {"ADMIN", "124"}).isValid());
}

TEST_F(Demo, DemoUserHasEveryRightOfTheFleetModule)
{
    for (const char *right : {"USUACESSA", "CONSULT", "INCLUIR", "ALTERAR", "EXCLUIR"}) {
        EXPECT_EQ(t.value(QStringLiteral("SELECT %1 FROM ACESSO WHERE USUCOD=? and MODULO=64").arg(right), {1}).toString(), "S")
            << right;
    }
}

TEST_F(Demo, DemoUserWorksForOnePrimaryCompanyWithAnAccountLevel)
{
    EXPECT_EQ(count("SELECT E.EMPCODIGO FROM EMPRESA E, USUARIO_EMPRESA UE WHERE USUCOD=? AND UE.EMPCODIGO=E.EMPCODIGO AND PRIMARIA='S'", {1}), 1);
    EXPECT_GT(t.value("SELECT QGRAU FROM PARAMPROG WHERE EMPCODIGO=1").toInt(), 0);
}

TEST_F(Demo, FuelPageBoxesHaveSomethingToOffer)
{
    EXPECT_GE(count("SELECT DESLAN FROM TIPO_LANC_VEICULO WHERE MODALI='C'"), 2);
    EXPECT_GE(count("SELECT PLACA FROM MAQUINAS WHERE STATUS=1"), 2);
    EXPECT_GE(count("SELECT CLIENOME FROM CLIENTE WHERE TIPCAD=2 AND CLIESITUACAO='L'"), 2);
    EXPECT_GE(count("SELECT FORMPAGTIPO FROM FORMA_PAGTO"), 2);
    // A vehicle out of use is not offered.
    EXPECT_GE(count("SELECT PLACA FROM MAQUINAS WHERE STATUS<>1"), 1);
}

TEST_F(Demo, VehiclesHaveTheirRegistersAndACostCentreOfTheCompanyLevel)
{
    // Every vehicle shows a type, model, brand, colour and status, and its cost centre is one of
    // those offered at the company's account level.
    EXPECT_EQ(count("SELECT MAQCOD FROM MAQUINAS M"
                    " JOIN MAQUINAS_TIPO ON MAQTIP=MAQTIPID JOIN MODELOS MO ON MO.MAQMOD=M.MAQMOD"
                    " JOIN MAQMARCA MA ON MA.MARCAS=M.MARCAS JOIN MAQCOR C ON C.MAQCOR=M.MAQCOR"
                    " JOIN MAQUINAS_STATUS ON STATUS=MAQSTAID"
                    " JOIN CENTRO_CUSTO ON CONTCENT=CONTCENCUS"
                    " AND GRAUCENT=(SELECT QGRAU FROM PARAMPROG WHERE EMPCODIGO=1)"),
              count("SELECT MAQCOD FROM MAQUINAS"));
}

TEST_F(Demo, PastSuppliesAgreeWithOneAnother)
{
    frota::db::Query q(t.connection());
    q.setSql("SELECT CODIGO,CODVEI,CONDAT,QUALTR,VALUNI,VALTOT,KMRODA,ULTKMR,ENTREV,MEDKMR"
             " FROM CONSUMO_VEICULOS WHERE TIPLAN='A' ORDER BY CODIGO");
    q.open();
    struct Last { Currency km; QDate date; };
    std::map<int, Last> last;
    int rows = 0;
    for (; !q.eof(); q.next()) {
        ++rows;
        const int code = q.asInteger("CODIGO");
        const int vehicle = q.asInteger("CODVEI");
        const QDate date = q.asDate("CONDAT");
        const Currency qty = q.asCurrency("QUALTR"), price = q.asCurrency("VALUNI");
        const Currency km = q.asCurrency("KMRODA"), previous = q.asCurrency("ULTKMR");
        SCOPED_TRACE(code);

        ASSERT_TRUE(date.isValid());
        EXPECT_LE(date, QDate::currentDate());
        const auto it = last.find(vehicle);
        EXPECT_EQ(previous, it == last.end() ? Currency() : it->second.km);
        if (it != last.end()) {
            EXPECT_GE(date, it->second.date);
        }
        EXPECT_GT(km, previous);
        EXPECT_EQ(q.asCurrency("ENTREV"), km - previous);
        EXPECT_EQ(q.asCurrency("VALTOT"), qty.multiply(price).rounded(2, Rounding::HalfAwayFromZero));
        const Currency average = previous.isZero() ? Currency()
                                                   : (km - previous).divide(qty).value().rounded(1, Rounding::HalfAwayFromZero);
        EXPECT_EQ(q.asCurrency("MEDKMR"), average);
        last[vehicle] = {km, date};
    }
    EXPECT_GE(rows, 3);
    // The newest supply is today's, so the list (which starts at today) is not empty.
    EXPECT_EQ(t.value("SELECT MAX(CONDAT) FROM CONSUMO_VEICULOS").toString(), QDate::currentDate().toString(Qt::ISODate));
}

TEST_F(Demo, EverySupplyNamesWhatTheEntryPanelOffers)
{
    const int all = count("SELECT CODIGO FROM CONSUMO_VEICULOS");
    EXPECT_EQ(count("SELECT CODIGO FROM CONSUMO_VEICULOS"
                    " JOIN MAQUINAS ON MAQCOD=CODVEI AND STATUS=1"
                    " JOIN CLIENTE ON CLIECODIGO=CODCON AND TIPCAD=2 AND CLIESITUACAO='L'"
                    " JOIN TIPO_LANC_VEICULO T ON T.TIPLAN=CODTIP AND MODALI='C'"
                    " JOIN FORMA_PAGTO ON FORMPAG=TIPPAG"
                    " JOIN EMPRESA ON EMPCODIGO=EMPCOD"),
              all);
}

TEST_F(Demo, EverySupplyHasItsCashEntryAndPayableForItsTotal)
{
    EXPECT_EQ(count("SELECT CODIGO FROM CONSUMO_VEICULOS C"
                    " JOIN CAIXA_FRENTE CX ON CX.CAICOD=C.CODCAI AND CX.EMPCODIGO=C.EMPCOD"
                    " JOIN CAIXA_FRENTE_FORPAG F ON F.CAICOD=CX.CAICOD AND F.FORPAG=C.TIPPAG AND F.VALDEBI=C.VALTOT"
                    " JOIN TIT_PAG P ON P.TITPAG=C.TITPAG AND P.EMPCODIGO=C.EMPCOD"
                    " AND P.TITPAGVALOR=C.VALTOT AND P.FORNCODIGO=C.CODCON"),
              count("SELECT CODIGO FROM CONSUMO_VEICULOS"));
}

TEST_F(Demo, ASupplyCanBeDeletedWithWhatItBooked)
{
    const QVariant cai = t.value("SELECT CODCAI FROM CONSUMO_VEICULOS WHERE CODIGO=1");
    const QVariant tit = t.value("SELECT TITPAG FROM CONSUMO_VEICULOS WHERE CODIGO=1");
    ASSERT_TRUE(cai.isValid() && !cai.isNull());
    ASSERT_TRUE(tit.isValid() && !tit.isNull());
    ASSERT_EQ(attempt(t, "DELETE FROM CONSUMO_VEICULOS WHERE CODIGO=? AND EMPCOD=?", {1, 1}), QString());
    ASSERT_EQ(attempt(t, "DELETE FROM CAIXA_FRENTE WHERE CAICOD=?", {cai}), QString());
    ASSERT_EQ(attempt(t, "DELETE FROM TIT_PAG WHERE TITPAG=? AND EMPCODIGO=?", {tit, 1}), QString());
    EXPECT_EQ(count("SELECT CAICOD FROM CAIXA_FRENTE_FORPAG WHERE CAICOD=?", {cai}), 0);
}

TEST_F(Demo, NewCodesFollowTheDemoRows)
{
    // The database goes on from the highest demo code of each identity table.
    ASSERT_EQ(attempt(t, "INSERT INTO TIPO_LANC_VEICULO(DESLAN,MODALI,AGENDA,TIPAGE) VALUES('GNV','C','N','N')"), QString());
    EXPECT_EQ(t.value("SELECT last_insert_rowid()").toLongLong(), t.value("SELECT MAX(TIPLAN) FROM TIPO_LANC_VEICULO").toLongLong());
    const qint64 before = t.value("SELECT MAX(CODIGO) FROM CONSUMO_VEICULOS").toLongLong();
    ASSERT_EQ(attempt(t, "INSERT INTO CONSUMO_VEICULOS(EMPCOD,TIPLAN,CONDAT) VALUES(1,'A',date('now'))"), QString());
    EXPECT_EQ(t.value("SELECT last_insert_rowid()").toLongLong(), before + 1);
}

// The demo sales: each case a sale document must show is there, and each sale's amounts agree:
// the products as the items add up, the total as its installments add up.
TEST_F(Demo, SalesCoverWhatTheSaleDocumentsShow)
{
    struct Case {
        const char *what;
        const char *sql;
    };
    const Case cases[] = {
        {"walk-in customer", "SELECT C.CLIECODIGO FROM PARAMPROG P JOIN CLIENTE C ON C.CLIECODIGO=P.CLIENT WHERE P.EMPCODIGO=1"},
        {"walk-in sale with a typed address",
         "SELECT S.PEDIDO FROM SAIDA S JOIN PARAMPROG P ON P.EMPCODIGO=S.EMPCODIGO AND P.CLIENT=S.CLIECODIGO "
         "JOIN SAIDA_CLIENTE A ON A.EMPCODIGO=S.EMPCODIGO AND A.PEDIDO=S.PEDIDO"},
        {"sale to a delivery address",
         "SELECT S.PEDIDO FROM SAIDA S JOIN CLIENTE_ENDERECO E ON E.CLIECODIGO=S.CLIECODIGO AND E.SEGEND=S.ENDENTREGA"},
        {"customer with addresses and phones",
         "SELECT C.CLIECODIGO FROM CLIENTE C WHERE (SELECT COUNT(*) FROM CLIENTE_ENDERECO E WHERE E.CLIECODIGO=C.CLIECODIGO) > 1 "
         "AND (SELECT COUNT(*) FROM CLIENTE_FONE F WHERE F.CLIECODIGO=C.CLIECODIGO) > 1"},
        {"promotional item", "SELECT ITEM FROM SAIDA_PROD WHERE PROMOCAO='S' AND CANCEL='N'"},
        {"cancelled item", "SELECT ITEM FROM SAIDA_PROD WHERE CANCEL='S'"},
        {"child item", "SELECT ITEM FROM SAIDA_PROD WHERE ITEM_PAI<>0"},
        {"paint item with its formula",
         "SELECT ITEM FROM SAIDA_PROD JOIN tintometria_cad_formula ON id_formula=ID_FORM_AUTO AND cod_marca=FORM_MARCA"},
        {"two identical returns",
         "SELECT PEDIDO FROM SAIDA_PROD_ENT GROUP BY EMPCODIGO,PEDIDO,PRODUTO,SAIDPRODQUANT,SAIDPRODVALUN HAVING COUNT(*)=2"},
        // the collection slips: a sale of several installments, one on a form collected as a title
        {"installment collected as a title",
         "SELECT P.PEDIDO FROM PARCELSAIDA P JOIN FORMA_PAGTO F ON F.FORMPAG=P.FROMPAG WHERE F.TITINT='T' "
         "AND (SELECT COUNT(*) FROM PARCELSAIDA X WHERE X.EMPCODIGO=P.EMPCODIGO AND X.PEDIDO=P.PEDIDO) > 1"},
        {"service with technicians",
         "SELECT S.PEDIDO FROM SAIDA_SERV S JOIN SAIDA_SERV_TECNICO T ON T.EMPCODIGO=S.EMPCODIGO AND T.PEDIDO=S.PEDIDO "
         "AND T.CODSERV=S.CODSERV JOIN TECNICO ON TECNICO.TECCOD=T.TECCOD"},
        {"sale of a vehicle", "SELECT S.PEDIDO FROM SAIDA S JOIN MAQUINAS M ON M.MAQCOD=S.MAQCOD WHERE S.ORCASN='N'"},
        {"quote", "SELECT PEDIDO FROM SAIDA WHERE ORCASN='S' AND VALDESCADI=0 AND SAIDVALDESC=0"},
        {"service order without products",
         "SELECT S.PEDIDO FROM SAIDA S WHERE EXISTS (SELECT 1 FROM SAIDA_SERV V WHERE V.PEDIDO=S.PEDIDO) "
         "AND NOT EXISTS (SELECT 1 FROM SAIDA_PROD P WHERE P.PEDIDO=S.PEDIDO)"},
        {"weighing", "SELECT S.PEDIDO FROM SAIDA S JOIN SAIDA_PESAGEM P ON P.EMPCOD=S.EMPCODIGO AND P.PEDCOD=S.PEDIDO"},
        {"seller and referrer",
         "SELECT S.PEDIDO FROM SAIDA S JOIN VENDEDOR V ON V.VENDEDOR=S.VENDEDOR JOIN VENDEDOR_EXTERNO X ON X.VENDEXTR=S.VENDEXTR"},
        {"footer lines", "SELECT SEGIMP FROM VENDA_RODAPE WHERE EMPCOD=1"},
    };
    for (const Case &c : cases)
        EXPECT_GE(count(c.sql), 1) << c.what;

    frota::db::Query q(t.connection());
    q.setSql("SELECT PEDIDO, CAST(SAIDVALPROD AS TEXT) AS PROD, "
             "CAST(SAIDVALPROD+VALFRETCOB+TOTSERV+VALJURO-VALDESCADI-VALHAVER AS TEXT) AS TOTAL, "
             "(SELECT group_concat(SAIDPRODQUANT||'*'||SAIDPRODVALUN||'-'||SAIDPRODVALDESC||'+'||VALJURP, ' ') "
             " FROM SAIDA_PROD P WHERE P.EMPCODIGO=S.EMPCODIGO AND P.PEDIDO=S.PEDIDO AND CANCEL='N' AND ITEM_PAI=0) AS ITENS, "
             "(SELECT group_concat(PARCVAL, ' ') FROM PARCELSAIDA X WHERE X.EMPCODIGO=S.EMPCODIGO AND X.PEDIDO=S.PEDIDO) AS PARCELAS, "
             "ORCASN FROM SAIDA S WHERE PEDIDO < 3000 ORDER BY PEDIDO");   // 3001: the slips' receipt, no items
    q.open();
    int sales = 0;
    for (; !q.eof(); q.next(), ++sales) {
        const QString pedido = q.asString("PEDIDO");
        Currency products;
        for (const QString &item : q.asString("ITENS").split(' ', Qt::SkipEmptyParts)) {
            const QStringList a = item.split(QRegularExpression("[*+-]"));
            ASSERT_EQ(a.size(), 4) << qPrintable(item);
            products += (Currency::fromVariant(a[0]) * Currency::fromVariant(a[1])).rounded(2, Rounding::HalfAwayFromZero)
                        - Currency::fromVariant(a[2]) + Currency::fromVariant(a[3]);
        }
        EXPECT_EQ(products, Currency::fromVariant(q.asString("PROD"))) << qPrintable(pedido);
        if (q.asString("ORCASN") == "S")
            continue;   // a quote has no installments
        Currency installments;
        for (const QString &v : q.asString("PARCELAS").split(' ', Qt::SkipEmptyParts))
            installments += Currency::fromVariant(v);
        EXPECT_EQ(installments, Currency::fromVariant(q.asString("TOTAL"))) << qPrintable(pedido);
    }
    EXPECT_GE(sales, 5);
}
