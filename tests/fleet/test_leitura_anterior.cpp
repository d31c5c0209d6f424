// The vehicle's supplies around an entry, the one reading the entry panel and the embedded
// SP_ABASTECIMENTO_FIM share: supplies follow their codes, of any company and kind, whatever
// their dates.

#include <gtest/gtest.h>

#include "core/Formats.h"
#include "fleet/AbastecimentoFixture.h"
#include "fleet/LeituraAnterior.h"

using frota::test::AbastecimentoFixture;

namespace {

class LeituraAnteriorTest : public AbastecimentoFixture {};

TEST_F(LeituraAnteriorTest, PreviousAndNextSupplyFollowTheCodes)
{
    const int c1 = lancamentoAnterior(1, "2024-01-05", "1000");
    const int c2 = lancamentoAnterior(2, "2024-01-06", "5000");
    const int c3 = lancamentoAnterior(1, "2024-01-10", "1400", 2, "P");   // another company and kind
    const int c4 = lancamentoAnterior(1, "2024-01-08", "1200");           // an earlier date, a later code

    const struct {
        const char *caso;
        bool seguinte;
        int veiculo;
        int codigo;
        bool existe;
        const char *leitura;
        QDate data;
    } casos[] = {
        {"new entry: the highest code", false, 1, 0, true, "1200", QDate(2024, 1, 8)},
        {"change: the code just below", false, 1, c4, true, "1400", QDate(2024, 1, 10)},
        {"of another company and kind", false, 1, c3, true, "1000", QDate(2024, 1, 5)},
        {"the vehicle's first supply", false, 1, c1, false, "0", frota::ZeroDate()},
        {"another vehicle", false, 2, 0, true, "5000", QDate(2024, 1, 6)},
        {"a code of another vehicle", false, 2, c4, true, "5000", QDate(2024, 1, 6)},
        {"a vehicle without supplies", false, 3, 0, false, "0", frota::ZeroDate()},
        {"next after the first", true, 1, c1, true, "1400", QDate(2024, 1, 10)},
        {"next after the last", true, 1, c4, false, "0", frota::ZeroDate()},
        {"next of the other vehicle", true, 2, c2, false, "0", frota::ZeroDate()},
        {"next below every code", true, 2, 0, true, "5000", QDate(2024, 1, 6)},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        const LeituraVeiculo l = c.seguinte ? LeituraSeguinte(DM1->ADOCExecut, c.veiculo, c.codigo)
                                            : LeituraAnterior(DM1->ADOCExecut, c.veiculo, c.codigo);
        EXPECT_EQ(l.existe, c.existe);
        EXPECT_EQ(l.leitura, C(c.leitura));
        EXPECT_EQ(l.data, c.data);
    }
}

} // namespace
