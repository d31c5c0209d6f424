// The cash movement procedures and function of the embedded database, over two operators, two
// payment forms and two days: which movements a filter takes (inclusive whole days, operator 0,
// situation "T"), the summary per form against the entries' forms, the balance function against
// the summary, the operator's name, and the refusal of bad inputs.

#include <map>
#include <set>

#include "CaixaFixture.h"
#include "core/Currency.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/ServerObjects.h"
#include "reports/caixa/ObjetosCaixa.h"
#include "support/CurrencyLiteral.h"

using frota::Currency;
using frota::db::StoredProc;
using frota::test::CaixaTest;

namespace {

// Tests the cash-desk stored procedures and the balance function against seven entries seeded by
// the constructor. Each test builds a StoredProc through procedimento, which binds company 1 and
// the filter values, opens it and reads the rows. The summary test compares three procedures with
// each other and with the SQL function under the same filter. The sp member holds only the latest
// procedure, so a reference returned by procedimento stays valid only until the next call. The
// refusal test ends by counting entries, so a bad input that ran as SQL would change the count.
class ObjetosCaixa : public CaixaTest {
protected:
    // Each entry reads as code, company, operator, date, situation and its forms as (form, credit,
    // debit). The expectations name form 1 Dinheiro and form 2 Cartão, and a document prints as
    // "D" plus the code.
    ObjetosCaixa()
    {
        // The period is 2024-03-10 and 2024-03-11.
        lancamento(5, 1, 1, "2024-03-09 12:00:00", "A", {{1, "40.00", "0"}, {2, "5.00", "0"}});   // before
        // Midnight on the first day is inside the period, so DT1 starts at the day's first second.
        lancamento(1, 1, 1, "2024-03-10 00:00:00", "A", {{1, "100.00", "0"}, {2, "50.00", "0"}});
        // A pure debit: its TOTAL row must come out as 0 - 30 = -30.
        lancamento(2, 1, 2, "2024-03-10 15:30:00", "A", {{1, "0", "30.00"}});
        // Situation "F" is dropped when the filter asks for "A" and kept for "T".
        lancamento(3, 1, 1, "2024-03-11 10:00:00", "F", {{1, "20.00", "0"}});
        // The last second of the final day is inside, so DT2 covers the whole day.
        lancamento(4, 1, 2, "2024-03-11 23:59:59", "A", {{2, "70.00", "0"}});
        // Midnight of the following day is outside a period ending 2024-03-11, but inside when DT2
        // is empty.
        lancamento(7, 1, 1, "2024-03-12 00:00:00", "A", {{1, "1000.00", "0"}});                  // after
        // Never appears, because procedimento always binds @EMP to 1.
        lancamento(6, 2, 1, "2024-03-10 10:00:00", "A", {{1, "999.00", "0"}});                    // company 2
    }

    // @NOM and @MEN are bound in/out with empty strings, so the operator's name and the message
    // can be read after open().
    StoredProc &procedimento(const char *nome, int usuario, const char *situacao, const char *dt1, const char *dt2)
    {
        // Assigning a new pointer destroys the previous procedure, which leaves any earlier
        // reference to it dangling.
        sp = std::make_unique<StoredProc>(dm->ADOCRelatorio, QString::fromLatin1(nome));
        sp->setParameter("@EMP", 1);
        sp->setParameter("@USU", usuario);
        sp->setParameter("@SIT", QString::fromLatin1(situacao));
        sp->setParameter("@DT1", QString::fromLatin1(dt1));
        sp->setParameter("@DT2", QString::fromLatin1(dt2));
        sp->setParameter("@NOM", QString(), frota::db::ParamDirection::InputOutput);
        sp->setParameter("@MEN", QString(), frota::db::ParamDirection::InputOutput);
        sp->open();
        return *sp;
    }

    std::unique_ptr<StoredProc> sp;
};

} // namespace

TEST_F(ObjetosCaixa, MovementsOfAFilter)
{
    struct Caso {
        int usuario;
        const char *situacao;
        const char *dt1;
        const char *dt2;
        std::multiset<QString> movimentos;   // DOC/FORMA
        const char *nome;
    };
    const Caso casos[] = {
        {0, "T", "2024-03-10", "2024-03-11", {"D1/Dinheiro", "D1/Cartão", "D2/Dinheiro", "D3/Dinheiro", "D4/Cartão"}, "TODOS"},
        {1, "T", "2024-03-10", "2024-03-11", {"D1/Dinheiro", "D1/Cartão", "D3/Dinheiro"}, "ANA"},
        {0, "A", "2024-03-10", "2024-03-11", {"D1/Dinheiro", "D1/Cartão", "D2/Dinheiro", "D4/Cartão"}, "TODOS"},
        {0, "a", "2024-03-10", "2024-03-11", {"D1/Dinheiro", "D1/Cartão", "D2/Dinheiro", "D4/Cartão"}, "TODOS"},
        {0, "T", "2024-03-11", "2024-03-11", {"D3/Dinheiro", "D4/Cartão"}, "TODOS"},
        {0, "T", "", "2024-03-10", {"D5/Dinheiro", "D5/Cartão", "D1/Dinheiro", "D1/Cartão", "D2/Dinheiro"}, "TODOS"},
        {0, "T", "2024-03-11", "", {"D3/Dinheiro", "D4/Cartão", "D7/Dinheiro"}, "TODOS"},
        {2, "F", "", "", {}, "BRUNO"},
        {9, "T", "", "", {}, ""},
    };
    for (const Caso &c : casos) {
        // Operator, situation and dates joined into a label for failure messages.
        const std::string ctx = std::to_string(c.usuario) + c.situacao + c.dt1 + "/" + c.dt2;
        StoredProc &p = procedimento(frota::caixa::SpMovimentacao, c.usuario, c.situacao, c.dt1, c.dt2);
        EXPECT_EQ(p.fieldNames(), QStringList({"FORMA", "DAT", "DOC", "TIPO", "HIST", "DEBITO", "CREDITO", "TOTAL"}));
        std::multiset<QString> vistos;
        QString formaAnterior;
        for (; !p.eof(); p.next()) {
            // A multiset, so a row returned twice is caught; D1 still gives two items because its
            // forms differ.
            vistos.insert(p.asString("DOC") + "/" + p.asString("FORMA"));
            // Checked row by row, whatever order the rows come in.
            EXPECT_EQ(p.asCurrency("TOTAL"), p.asCurrency("CREDITO") - p.asCurrency("DEBITO")) << ctx;
            // Rows must be grouped by form without regard to case. The first row is compared with
            // an empty string and always passes.
            EXPECT_GE(p.asString("FORMA").compare(formaAnterior, Qt::CaseInsensitive), 0) << ctx << " rows by form";
            formaAnterior = p.asString("FORMA");
        }
        EXPECT_EQ(vistos, c.movimentos) << ctx;
        EXPECT_EQ(p.parameter("@NOM").asString(), QString::fromUtf8(c.nome)) << ctx;
        EXPECT_EQ(p.parameter("@MEN").asString(), QString()) << ctx;
    }
}

TEST_F(ObjetosCaixa, EntriesAndTheirFormsAddUpToTheSummaryAndTheBalanceFunction)
{
    struct Caso {
        int usuario;
        const char *situacao;
        const char *dt1;
        const char *dt2;
    };
    const Caso casos[] = {
        {0, "T", "2024-03-10", "2024-03-11"}, {1, "T", "2024-03-10", "2024-03-11"},
        {0, "A", "2024-03-11", "2024-03-11"}, {0, "T", "", ""}, {2, "T", "2024-03-10", ""},
    };
    for (const Caso &c : casos) {
        const std::string ctx = std::to_string(c.usuario) + c.situacao + c.dt1 + "/" + c.dt2;
        // The forms of every entry of _GERAL.
        std::map<QString, std::pair<Currency, Currency>> porForma;   // debits, credits
        // Only geral's rows are needed here; procedimento at the summary step replaces sp, so
        // geral must not be used after that.
        StoredProc &geral = procedimento(frota::caixa::SpMovimentacaoGeral, c.usuario, c.situacao, c.dt1, c.dt2);
        EXPECT_EQ(geral.fieldNames(), QStringList({"CODIDO", "DAT", "DOC", "TIPO", "HIST", "EMP"}));
        std::vector<std::pair<int, int>> entradas;
        for (; !geral.eof(); geral.next())
            entradas.emplace_back(geral.asInteger("EMP"), geral.asInteger("CODIDO"));
        for (const auto &[emp, cod] : entradas) {
            // A standalone procedure per entry, separate from sp, so geral is not replaced.
            StoredProc formas(dm->ADOCRelatorio, frota::caixa::SpMovimentacaoGeralForPag);
            formas.setParameter("@EMP", emp);
            formas.setParameter("@COD", cod);
            formas.setParameter("@USU", c.usuario);
            formas.setParameter("@SIT", QString::fromLatin1(c.situacao));
            formas.setParameter("@DT1", QString::fromLatin1(c.dt1));
            formas.open();
            EXPECT_EQ(formas.fieldNames(), QStringList({"FORMA", "DEBITO", "CREDITO", "TOTAL"}));
            for (; !formas.eof(); formas.next()) {
                // Debits and credits add up per form name over every entry, giving what the
                // summary row of that form must show.
                porForma[formas.asString("FORMA")].first += formas.asCurrency("DEBITO");
                porForma[formas.asString("FORMA")].second += formas.asCurrency("CREDITO");
            }
        }

        StoredProc &total = procedimento(frota::caixa::SpMovimentacaoGeralTotal, c.usuario, c.situacao, c.dt1, c.dt2);
        EXPECT_EQ(total.fieldNames(), QStringList({"FORDES", "SALINI", "VALDEB", "VALDCRE", "SALTOT"}));
        std::map<QString, Currency> saldos;
        for (; !total.eof(); total.next()) {
            const QString forma = total.asString("FORDES");
            EXPECT_EQ(total.asCurrency("VALDEB"), porForma[forma].first) << ctx << " " << forma.toStdString();
            EXPECT_EQ(total.asCurrency("VALDCRE"), porForma[forma].second) << ctx << " " << forma.toStdString();
            // Balance rule: the earlier balance plus credits minus debits.
            EXPECT_EQ(total.asCurrency("SALTOT"),
                      total.asCurrency("SALINI") + total.asCurrency("VALDCRE") - total.asCurrency("VALDEB"))
                << ctx;
            saldos[forma] = total.asCurrency("SALTOT");
            // Matched forms are erased; whatever remains had no summary row and must therefore add
            // up to zero.
            porForma.erase(forma);
        }
        for (const auto &[forma, v] : porForma)
            EXPECT_TRUE(v.first.isZero() && v.second.isZero()) << ctx << " form missing: " << forma.toStdString();

        // FN_SAL_CX_FORPAG, called from a statement as the opener calls it, equals SALTOT.
        frota::db::Query q(dm->ADOCRelatorio);
        // Each FORMA_PAGTO row calls the function with company 1 and the same filter. FORMPAGTIPO
        // must match the summary's FORDES, and a form with no summary row is compared with a
        // default Currency.
        q.setSql("SELECT FORMPAGTIPO, FN_SAL_CX_FORPAG(1, ?, FORMPAG, ?, ?, ?) AS VALOR FROM FORMA_PAGTO ORDER BY FORMPAG");
        q.addBindValue(c.usuario);
        q.addBindValue(QString::fromLatin1(c.situacao));
        q.addBindValue(QString::fromLatin1(c.dt1));
        q.addBindValue(QString::fromLatin1(c.dt2));
        q.open();
        for (; !q.eof(); q.next())
            EXPECT_EQ(q.asCurrency("VALOR"), saldos[q.asString("FORMPAGTIPO")]) << ctx << " " << q.asString("FORMPAGTIPO").toStdString();
    }
}

TEST_F(ObjetosCaixa, TheSummaryCarriesTheEarlierBalanceOfCashFormsOnly)
{
    StoredProc &total = procedimento(frota::caixa::SpMovimentacaoGeralTotal, 0, "T", "2024-03-10", "2024-03-11");
    std::map<QString, std::vector<Currency>> linhas;
    for (; !total.eof(); total.next())
        linhas[total.asString("FORDES")] = {total.asCurrency("SALINI"), total.asCurrency("VALDEB"),
                                            total.asCurrency("VALDCRE"), total.asCurrency("SALTOT")};
    // Dinheiro (kind 'A') brings 40,00 from 2024-03-09; Cartão (kind 'C') brings nothing of its 5,00.
    EXPECT_EQ(linhas["Dinheiro"], (std::vector<Currency>{C("40"), C("30"), C("120"), C("130")}));
    // Cartão: credits 50 + 70 = 120 and no earlier balance, so 120.
    EXPECT_EQ(linhas["Cartão"], (std::vector<Currency>{C("0"), C("0"), C("120"), C("120")}));
    // Only forms 1 and 2 have movement for company 1, so no other row appears.
    EXPECT_EQ(linhas.size(), 2u);
}

TEST_F(ObjetosCaixa, AmountsAddUpExactly)
{
    // A thousand entries of 0,10 and one debit of 0,30: floating sums would drift.
    exec("WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 1099) "
         "INSERT INTO CAIXA_FRENTE (CAICOD, EMPCODIGO, CAIDAT, CAIDOC, USUCOD, SITUA) "
         "SELECT i, 1, '2024-04-01 08:00:00', 'D' || i, 1, 'A' FROM n");
    // One form-1 row of 0,10 credit for each of the thousand entries 100 to 1099, so credits total
    // exactly 100.
    exec("INSERT INTO CAIXA_FRENTE_FORPAG (CAICOD, EMPCODIGO, FORPAG, VALOR, VALCRED, VALDEBI) "
         "SELECT CAICOD, 1, 1, 0.10, 0.10, 0 FROM CAIXA_FRENTE WHERE CAICOD BETWEEN 100 AND 1099");
    // The 0,30 debit on the same day, as form 1.
    lancamento(1100, 1, 1, "2024-04-01 09:00:00", "A", {{1, "0", "0.30"}});
    StoredProc &total = procedimento(frota::caixa::SpMovimentacaoGeralTotal, 0, "T", "2024-04-01", "2024-04-01");
    // Only the first row is read, so these numbers hold only if that row is form 1's.
    ASSERT_FALSE(total.eof());
    EXPECT_EQ(total.asCurrency("VALDCRE"), C("100"));
    EXPECT_EQ(total.asCurrency("VALDEB"), C("0.30"));
    // Everything of kind 'A' before: 40 + 100 + 20 - 30 + 1000.
    EXPECT_EQ(total.asCurrency("SALINI"), C("1130"));
    // 1130 + 100 - 0,30 = 1229,70.
    EXPECT_EQ(total.asCurrency("SALTOT"), C("1229.70"));
}

TEST_F(ObjetosCaixa, BadInputsAreRefusedWithAMessage)
{
    struct Caso {
        const char *usuario;
        const char *situacao;
        const char *dt1;
        const char *dt2;
        // The offending value must be quoted; an empty or non-letter situation is named by the
        // word Situação instead.
        const char *trecho;   // in the message
    };
    const Caso casos[] = {
        {"1 OR 1=1", "T", "", "", "1 OR 1=1"},
        {"-1", "T", "", "", "-1"},
        {"0", "TT", "", "", "TT"},
        {"0", "", "", "", "Situação"},
        {"0", "1", "", "", "Situação"},
        {"0", "T", "10/03/2024", "", "10/03/2024"},
        {"0", "T", "2024-02-30", "", "2024-02-30"},
        {"0", "T", "", "2024-3-1", "2024-3-1"},
        {"0", "T", "2024-03-10'; DELETE FROM CAIXA_FRENTE; --", "", "DELETE"},
    };
    for (const Caso &c : casos) {
        StoredProc p(dm->ADOCRelatorio, frota::caixa::SpMovimentacao);
        p.setParameter("@EMP", 1);
        // The operator is passed as text, so non-numeric and negative values reach the procedure's
        // own checks.
        p.setParameter("@USU", QString::fromLatin1(c.usuario));
        p.setParameter("@SIT", QString::fromLatin1(c.situacao));
        p.setParameter("@DT1", QString::fromLatin1(c.dt1));
        p.setParameter("@DT2", QString::fromLatin1(c.dt2));
        try {
            p.open();
            // Reached only when open() accepted the input.
            ADD_FAILURE() << "accepted: " << c.usuario << " " << c.situacao << " " << c.dt1 << " " << c.dt2;
        } catch (const frota::db::DbError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.trecho))) << e.message().toStdString();
        }
    }
    // Seven is the number of entries the constructor made, so the DELETE carried in a date never
    // ran.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CAIXA_FRENTE").toInt(), 7);
}
