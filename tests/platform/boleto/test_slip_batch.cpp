// A batch of slips: the remittance occurrence of each code, and the codes of its titles through
// the bank's rule (a bank without a rule is refused).

#include <gtest/gtest.h>

#include "platform/boleto/Febraban.h"
#include "platform/boleto/SlipBatch.h"
#include "support/CurrencyLiteral.h"

using namespace frota::boleto;

TEST(SlipBatch, OccurrenceCodes)
{
    const struct {
        const char *code;
        std::optional<Occurrence> occurrence;
    } cases[] = {
        {"01", Occurrence::Register},      {"02", Occurrence::Remove},
        {"04", Occurrence::GrantRebate},   {"05", Occurrence::CancelRebate},
        {"06", Occurrence::ChangeDueDate}, {"07", Occurrence::GrantDiscount},
        {"08", Occurrence::ChangePayeeNumber}, {"09", Occurrence::Protest},
        {"10", Occurrence::DoNotProtest},  {"11", Occurrence::ProtestForBankruptcy},
        {"18", Occurrence::SuspendProtest},
        {"03", std::nullopt}, {"12", std::nullopt}, {"1", std::nullopt}, {"", std::nullopt}, {"18 ", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(occurrenceFromCode(QString::fromLatin1(c.code)), c.occurrence) << c.code;
}

TEST(SlipBatch, TitlesGetTheirCodesFromTheBanksRule)
{
    SlipBatch batch;
    batch.bankNumber = 748;
    batch.payee.account = PayeeAccount{"0718", "62", "", "", "01309", "", ""};
    Title &t = batch.createTitle();
    t.dueDate = QDate(2026, 3, 10);
    t.documentDate = QDate(2026, 2, 1);
    t.amount = C("150.75");
    t.portfolio = "1";
    t.nossoNumero = "123";
    QString error;
    const auto codes = batch.codes(batch.titles[0], &error);
    ASSERT_TRUE(codes) << error.toStdString();
    EXPECT_TRUE(isValidBarcode(codes->barcode));
    EXPECT_EQ(codes->barcode.left(3).toStdString(), "748");
    EXPECT_EQ(barcodeFromDigitableLine(codes->digitableLine).value_or(QString()), codes->barcode);
    EXPECT_TRUE(codes->nossoNumero.startsWith("26/200123-")) << codes->nossoNumero.toStdString();

    batch.bankNumber = 643;
    EXPECT_FALSE(batch.codes(batch.titles[0], &error));
    EXPECT_EQ(error.toStdString(), "Banco 643 sem regra de boleto nesta versão");
}
