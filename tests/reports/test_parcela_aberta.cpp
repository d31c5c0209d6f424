// What an open installment is, asked of every place that decides it: the slip run, the slip
// procedure of the embedded database and the two booklet queries must agree on each row.

#include <gtest/gtest.h>

#include "BoletosFixture.h"
#include "platform/db/Query.h"
#include "platform/db/ServerObjects.h"
#include "reports/boletos/ErroBoleto.h"
#include "reports/carnes/DadosCarne.h"

using frota::test::BoletosTest;

namespace {

std::string S(const QString &s) { return s.toStdString(); }

class ParcelaAberta : public BoletosTest {
public:
    void SetUp() override
    {
        BoletosTest::SetUp();
        carregarFixture();
    }

    // The slip run for installment 2 of title 100 alone: empty when it built, else its refusal.
    QString slip()
    {
        dm->FiltroBoleto.Limpar();
        dm->FiltroBoleto.Empresa = 1;
        dm->FiltroBoleto.Parcelas = {{100, QStringLiteral("2")}};
        try {
            dm->CarregarBoleto();
        } catch (const ErroBoleto &e) {
            return e.Mensagem();
        }
        return QString();
    }

    // The procedure's answer for title 100 once installment 1 is closed for good.
    QString procedimento()
    {
        exec("UPDATE PARCEL_TITREC SET PARTITRECABFEC='F', PARTITRECSALDPG=0 WHERE TITREC=100 AND PARCTITREC='1'");
        frota::db::StoredProc sp(base.db.connection(), "SP_TITULO_REC_BOLETO_ATUALIZAR_TIT");
        sp.setParameter("@EMP", 1);
        sp.setParameter("@TIT", 100);
        sp.setParameter("@USU", 7);
        sp.setParameter("@TIP", "I");
        sp.setParameter("@CHE", "S", frota::db::ParamDirection::InputOutput);
        sp.setParameter("@MEN", QString(), frota::db::ParamDirection::InputOutput);
        sp.execProc();
        return sp.parameter("@CHE").asString();
    }

    // Whether installment 2 of title 100 is in a booklet query.
    bool noCarne(bool recebimento)
    {
        frota::db::Query q(base.db.connection());
        if (recebimento) {
            AbrirCarneRecebimento(q, 500, 1);
        } else {
            TFiltroCarne f;
            f.Empresa = 1;
            f.Titulos = {100};
            f.SomenteAbertas = true;
            AbrirCarneSelecao(q, f);
        }
        bool achou = false;
        for (; !q.eof(); q.next())
            achou = achou || q.asString(QStringLiteral("PARCTITREC")) == QLatin1String("2");
        q.close();
        return achou;
    }
};

} // namespace

TEST_F(ParcelaAberta, EveryPlaceThatDecidesAgreesOnTheSameInstallment)
{
    struct Caso {
        const char *nome;
        const char *preparar;   // on installment 2 of title 100 (open, balance 430,00)
        bool aberta;
    };
    const Caso casos[] = {
        {"aberta com saldo", "", true},
        {"paga por recibo (fechada, saldo zero)",
         "UPDATE PARCEL_TITREC SET PARTITRECABFEC='F', PARTITRECSALDPG=0 WHERE TITREC=100 AND PARCTITREC='2'", false},
        {"saldo zero com a marca ainda aberta",
         "UPDATE PARCEL_TITREC SET PARTITRECSALDPG=0 WHERE TITREC=100 AND PARCTITREC='2'", false},
        {"fechada com saldo", "UPDATE PARCEL_TITREC SET PARTITRECABFEC='F' WHERE TITREC=100 AND PARCTITREC='2'", false},
        {"baixa em vigor",
         "INSERT INTO TIT_REC_BAIXA (EMPCODIGO, TITREC, PARCTITREC, RECEBTIT, SITUACAO) VALUES (1, 100, '2', 950, 'A')",
         false},
        {"baixa desfeita",
         "INSERT INTO TIT_REC_BAIXA (EMPCODIGO, TITREC, PARCTITREC, RECEBTIT, SITUACAO) VALUES (1, 100, '2', 950, 'C')",
         true},
        {"saldo parcial", "UPDATE PARCEL_TITREC SET PARTITRECSALDPG=0.01 WHERE TITREC=100 AND PARCTITREC='2'", true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Both installments open again, nothing written, before each case (the slip run writes
        // through the module's own connection, so no savepoint of the test's may hold a lock).
        exec("UPDATE PARCEL_TITREC SET PARTITRECABFEC='A', PARTITRECSALDPG=430.00, BOLCODBARRA='', BOLLINHADIG='', "
             "BOLNOSSONRO='' WHERE TITREC=100");
        exec("DELETE FROM TIT_REC_BAIXA WHERE RECEBTIT=950");
        if (*c.preparar)
            exec(c.preparar);
        const QString recusa = slip();
        if (c.aberta) {
            EXPECT_EQ(S(recusa), "");
            EXPECT_EQ(codigoBarras(100, "2").size(), 44);
        } else {
            EXPECT_EQ(S(recusa), "Parcela 2 do título 100 já paga ou baixada: não se gera boleto de parcela fechada.");
            EXPECT_EQ(S(codigoBarras(100, "2")), "") << "nothing written";
        }
        EXPECT_EQ(noCarne(true), c.aberta);
        EXPECT_EQ(noCarne(false), c.aberta);
        EXPECT_EQ(S(procedimento()), c.aberta ? "S" : "N");
    }
}

TEST_F(ParcelaAberta, AWholeTitleGetsSlipsForItsOpenInstallmentsOnly)
{
    exec("UPDATE PARCEL_TITREC SET PARTITRECABFEC='F', PARTITRECSALDPG=0 WHERE TITREC=100 AND PARCTITREC='1'");
    dm->FiltroBoleto.Empresa = 1;
    dm->FiltroBoleto.Titulo = 100;
    ASSERT_NO_THROW(dm->CarregarBoleto());
    EXPECT_EQ(dm->QtdBoletos, 1);
    EXPECT_EQ(S(codigoBarras(100, "1")), "");
    EXPECT_EQ(codigoBarras(100, "2").size(), 44);

    // With both closed the run is refused, naming them.
    exec("UPDATE PARCEL_TITREC SET BOLCODBARRA='', PARTITRECABFEC='F', PARTITRECSALDPG=0 WHERE TITREC=100");
    try {
        dm->CarregarBoleto();
        ADD_FAILURE() << "a title without open installments built slips";
    } catch (const ErroBoleto &e) {
        EXPECT_EQ(S(e.Mensagem()), "Parcelas 1 do título 100, 2 do título 100 já pagas ou baixadas: não se gera "
                                   "boleto de parcela fechada.");
    }
    EXPECT_EQ(S(codigoBarras(100, "2")), "");
}

TEST_F(BoletosTest, TheDemoTitlePaidByAReceiptGetsNoSlip)
{
    ASSERT_NO_THROW(base.db.runScript(":/db/sqlite/demo.sql"));
    dm->FiltroBoleto.Empresa = 1;
    dm->FiltroBoleto.Titulo = 3002;
    try {
        dm->CarregarBoleto();
        ADD_FAILURE() << "the paid title built slips";
    } catch (const ErroBoleto &e) {
        EXPECT_TRUE(e.Mensagem().contains(QStringLiteral("1 do título 3002, 2 do título 3002"))) << S(e.Mensagem());
    }
    EXPECT_EQ(value("SELECT COUNT(*) FROM PARCEL_TITREC WHERE TITREC=3002 AND BOLCODBARRA<>''").toInt(), 0);
}
