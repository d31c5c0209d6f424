// The server objects of the sale documents on the embedded database, called the way the
// documents call them: the total lines, the footer lines, the customer's phones, the time spent
// on a service and its technicians.

#include "ReportsFixture.h"
#include "core/Formats.h"
#include "platform/db/Query.h"
#include "platform/db/ServerObjects.h"

using frota::test::ReportsTest;

namespace {

class ObjetosVenda : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        modulo();
    }

    QString valor(const QString &sql)
    {
        frota::db::Query q(dm->ADOCExecut);
        q.setSql(sql);
        q.open();
        const QString v = q.isNull(q.fieldNames().first()) ? QStringLiteral("<null>") : q.field(0).asString();
        dm->ADOCExecut.setDisconnected();
        return v;
    }

    QStringList totais(int empresa, int pedido)
    {
        frota::db::StoredProc sp(dm->ADOCRelatorio, QStringLiteral("SP_IMPRESS_VENDA_TOTAL"));
        sp.setParameter("@COD", pedido);
        sp.setParameter("@EMP", empresa);
        sp.open();
        QStringList out;
        for (; !sp.eof(); sp.next())
            out << sp.asString("DESCR") + "=" + frota::FormatFloat("0.00", sp.asCurrency("VAL"));
        dm->ADOCRelatorio.setDisconnected();
        return out;
    }
};

} // namespace

TEST_F(ObjetosVenda, TimeSpentOnAService)
{
    struct Caso {
        const char *args;
        const char *esperado;
    };
    const Caso casos[] = {
        {"'20240309','20240309','08:10:00','08:55:59','H'", "00:45"},
        {"'20240309','20240311','23:00:00','01:30:00','H'", "26:30"},
        {"'20240309','20240309','10:00:00','10:00:00','H'", "00:00"},
        {"'20240309','20240308','10:00:00','10:00:00','H'", "<null>"},   // ends before it starts
        {"NULL,'20240309','10:00:00','11:00:00','H'", "<null>"},
        {"'20240309','20240309','10:00:00',NULL,'H'", "<null>"},
        {"'20241309','20241310','10:00:00','11:00:00','H'", "<null>"},   // no such month
        {"'20240309','20240309','25:00:00','26:00:00','H'", "<null>"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(valor(QStringLiteral("SELECT FN_TEMPO(%1) AS T").arg(QLatin1String(c.args))).toStdString(), c.esperado)
            << c.args;
    // The dates as the services' statement passes them, from date-time columns.
    exec("INSERT INTO SAIDA_SERV (EMPCODIGO, PEDIDO, CODSERV, DATINI, DATFIM) VALUES (1, 1, 1, '2024-03-09 08:10:00',"
         " '2024-03-09 17:40:20'), (1, 1, 2, '2024-03-09 08:10:00', NULL)");
    const frota::db::Dialect d = dm->ADOCExecut.dialect();
    const QString chamada = d.function("FN_TEMPO", {d.dateDigits("DATINI"), d.dateDigits("DATFIM"), d.timeOfDay("DATINI"),
                                                    d.timeOfDay("DATFIM"), "'H'"});
    EXPECT_EQ(valor("SELECT " + chamada + " FROM SAIDA_SERV WHERE CODSERV=1"), "09:30");
    EXPECT_EQ(valor("SELECT " + chamada + " FROM SAIDA_SERV WHERE CODSERV=2"), "<null>");
}

TEST_F(ObjetosVenda, PhonesAndTechniciansAsOneText)
{
    exec("INSERT INTO CLIENTE_FONE (CLIECODIGO, SEQFON, FONE) VALUES (1, 2, '(11) 2222-2222'), (1, 1, '(11) 1111-1111'),"
         " (1, 3, '   '), (2, 1, '(21) 3333-3333')");
    EXPECT_EQ(valor("SELECT CLIENTE_LIST_FONE(1)"), "(11) 1111-1111 / (11) 2222-2222");
    EXPECT_EQ(valor("SELECT CLIENTE_LIST_FONE(2)"), "(21) 3333-3333");
    EXPECT_EQ(valor("SELECT CLIENTE_LIST_FONE(3)"), "");
    EXPECT_EQ(valor("SELECT CLIENTE_LIST_FONE(NULL)"), "");

    exec("INSERT INTO TECNICO (TECCOD, TECNOM) VALUES (1, 'Pedro'), (2, 'ana'), (3, 'Bruno')");
    exec("INSERT INTO SAIDA_SERV_TECNICO (EMPCODIGO, PEDIDO, CODSERV, TECCOD) VALUES (1, 10, 1, 1), (1, 10, 1, 2),"
         " (1, 10, 2, 3), (2, 10, 1, 3)");
    EXPECT_EQ(valor("SELECT FN_SERVICO_TECNICO(10, 1, 1)"), "ana, Pedro");
    EXPECT_EQ(valor("SELECT FN_SERVICO_TECNICO(10, 1, 2)"), "Bruno");
    EXPECT_EQ(valor("SELECT FN_SERVICO_TECNICO(10, 1, 3)"), "");
}

TEST_F(ObjetosVenda, TotalLinesOfASale)
{
    exec("INSERT INTO SAIDA (EMPCODIGO, PEDIDO, SAIDVALPROD, VALFRETCOB, TOTSERV, VALJURO, VALDESCADI, VALHAVER) VALUES"
         " (1, 1, 100, 0, 20, 0, 5, NULL), (1, 2, 0, 0, 0, 0, 0, 0), (2, 1, 7, 1, 1, 1, 1, 1)");
    EXPECT_EQ(totais(1, 1), (QStringList{"PRODUTOS=100,00", "SERVIÇOS=20,00", "DESCONTO=-5,00", "TOTAL=115,00"}));
    EXPECT_EQ(totais(1, 2), QStringList{"TOTAL=0,00"});
    EXPECT_EQ(totais(2, 1), (QStringList{"PRODUTOS=7,00", "FRETE=1,00", "SERVIÇOS=1,00", "JUROS=1,00", "DESCONTO=-1,00",
                                         "CRÉDITO=-1,00", "TOTAL=8,00"}));
    EXPECT_TRUE(totais(1, 9).isEmpty());
}

TEST_F(ObjetosVenda, FooterLinesOfTheCompany)
{
    exec("INSERT INTO VENDA_RODAPE (EMPCOD, SEGIMP, MENSSG) VALUES (1, 10, 'C'), (1, 2, 'B'), (1, 1, 'A'), (2, 1, 'X')");
    frota::db::StoredProc lista(dm->ADOCRelatorio, QStringLiteral("SP_VENDA_IMPRIMIR_RODAPE_LIST"));
    lista.setParameter("@EMP", 1);
    lista.setParameter("@PED", 5);
    lista.open();
    QStringList linhas;
    for (; !lista.eof(); lista.next())
        linhas << lista.asString("SEGIMP") + ":" + lista.asString("MENSSG");
    EXPECT_EQ(linhas, (QStringList{"1:A", "2:B", "10:C"}));

    for (const auto &[empresa, mensagem] : {std::pair{1, "A\r\nB\r\nC"}, std::pair{2, "X"}, std::pair{3, ""}}) {
        frota::db::StoredProc sp(dm->ADOCExecut, QStringLiteral("SP_VENDA_IMPRIMIR_RODAPE"));
        sp.setParameter("@EMP", empresa);
        sp.setParameter("@PED", 5);
        sp.setParameter("@TXT", QString());
        sp.open();
        EXPECT_EQ(sp.asString("MENSAGEM").toStdString(), mensagem) << empresa;
    }
}
