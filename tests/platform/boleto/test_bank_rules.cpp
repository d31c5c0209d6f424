// Bank rules: each bank's worked example from its layout document, or a slip the bank issued,
// and the refusal of every bank without a rule.
#include "platform/boleto/BankRules.h"
#include "platform/boleto/Febraban.h"

#include "support/CurrencyLiteral.h"

#include <gtest/gtest.h>
#include <set>

using namespace frota::boleto;

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

struct WorkedSlip {
    const char *name;
    int bank;
    PayeeAccount account;
    SlipTitle title;
    const char *barcode;           // nullptr: only the printed parts are checked
    const char *nossoNumero;
    const char *agencyPayeeCode;
    const char *digitableLine = nullptr;   // as published, when the source gives it
};

SlipCodes codesOf(const WorkedSlip &slip)
{
    QString error;
    const BankRule *rule = ruleForBank(slip.bank, &error);
    EXPECT_NE(rule, nullptr) << slip.name << ": " << error.toStdString();
    if (!rule)
        return {};
    const auto codes = makeSlipCodes(*rule, slip.account, slip.title, &error);
    EXPECT_TRUE(codes.has_value()) << slip.name << ": " << error.toStdString();
    return codes.value_or(SlipCodes());
}

const WorkedSlip kWorked[] = {
    // Banco do Brasil, the example of its technical document for slips: agreement 0500 (4 digits), sequence 9401448,
    // agency 1606, account 06809350, portfolio 31, R$ 1,00 due 31/12/2007.
    {"Banco do Brasil, convênio de 4 posições", 1,
     PayeeAccount{"1606", "", "06809350", "", "", "0500", ""},
     SlipTitle{QDate(2007, 12, 31), QDate(2007, 12, 1), C("1"), "31", "9401448"},
     "00193373700000001000500940144816060680935031", "05009401448-1", "1606 / 06809350"},
    // The bank's modulus-11 digit (weights 9 to 2, remainder 10 written X) on its own examples:
    // 1584 gives 9 and 00210169 gives 6.
    {"Banco do Brasil, dígito do nosso número (1584)", 1,
     PayeeAccount{"1584", "9", "00210169", "6", "", "0000", ""},
     SlipTitle{QDate(2026, 3, 10), QDate(2026, 3, 1), C("10"), "17", "0001584"},
     nullptr, "00000001584-9", "1584-9 / 00210169-6"},
    {"Banco do Brasil, dígito do nosso número (00210169)", 1,
     PayeeAccount{"1584", "9", "00210169", "6", "", "0000", ""},
     SlipTitle{QDate(2026, 3, 10), QDate(2026, 3, 1), C("10"), "17", "210169"},
     nullptr, "00000210169-6", "1584-9 / 00210169-6"},
    // Agreement of 7 digits: 17-digit number without digit, six zeros in front.
    {"Banco do Brasil, convênio de 7 posições", 1,
     PayeeAccount{"2426", "0", "24260", "", "", "2880310", ""},
     SlipTitle{QDate(2016, 7, 20), QDate(2016, 7, 11), C("50"), "17", "1176"},
     "00193686100000050000000002880310000000117617", "28803100000001176", "2426-0 / 24260"},

    // Santander, a slip issued by the bank for a title registered with its 13-digit number:
    // payee 8972940, nosso número 000000000086-6, portfolio 101, R$ 289,98 due 18/01/2018.
    {"Santander, número registrado", 33, PayeeAccount{"3337", "", "", "", "8972940", "", ""},
     SlipTitle{QDate(2018, 1, 18), QDate(2018, 1, 2), C("289.98"), "101", "0000000000866"},
     "03396740800000289989897294000000000008660101", "000000000086-6", "3337 / 8972940"},
    // The document's digit rule on its edge remainders: 0 and 1 give 0, 10 gives 1.
    {"Santander, resto 0", 33, PayeeAccount{"3337", "", "", "", "8972940", "", ""},
     SlipTitle{QDate(2026, 1, 5), QDate(2026, 1, 2), C("10"), "101", "14"},
     nullptr, "000000000014-0", "3337 / 8972940"},
    {"Santander, resto 1", 33, PayeeAccount{"3337", "", "", "", "8972940", "", ""},
     SlipTitle{QDate(2026, 1, 5), QDate(2026, 1, 2), C("10"), "101", "6"},
     nullptr, "000000000006-0", "3337 / 8972940"},
    {"Santander, resto 10", 33, PayeeAccount{"3337", "", "", "", "8972940", "", ""},
     SlipTitle{QDate(2026, 1, 5), QDate(2026, 1, 2), C("10"), "101", "5"},
     nullptr, "000000000005-1", "3337 / 8972940"},
    {"Santander, resto 5", 33, PayeeAccount{"3337", "", "", "", "8972940", "", ""},
     SlipTitle{QDate(2026, 1, 5), QDate(2026, 1, 2), C("10"), "101", "8"},
     nullptr, "000000000008-6", "3337 / 8972940"},

    // Banrisul: the bank's answer for nosso número 270, control digits 06 (the first digit goes
    // from 9 to 0 after a remainder of 1).
    {"Banrisul", 41, PayeeAccount{"1102", "", "", "", "9000150", "", ""},
     SlipTitle{QDate(2026, 5, 4), QDate(2026, 4, 4), C("150.75"), "1", "270"},
     nullptr, "00000270-06", "1102 / 9000150"},

    // CAIXA, a registered slip in the SIGCB layout: payee 528178 (digit 4), nosso número
    // 14000000000000241, R$ 110,00 due 30/07/2015.
    {"CAIXA, nosso número completo", 104, PayeeAccount{"0180", "", "", "", "528178", "", ""},
     SlipTitle{QDate(2015, 7, 30), QDate(2015, 7, 1), C("110"), "RG", "14000000000000241"},
     "10499650500000110005281784000100040000002410", "14000000000000241-6", "0180 / 528178-4"},
    {"CAIXA, só a sequência", 104, PayeeAccount{"0180", "", "", "", "528178", "", ""},
     SlipTitle{QDate(2015, 7, 30), QDate(2015, 7, 1), C("110"), "RG", "241"},
     "10499650500000110005281784000100040000002410", "14000000000000241-6", "0180 / 528178-4"},
    {"CAIXA, código de 6 escrito em 7 posições", 104, PayeeAccount{"0180", "", "", "", "0528178", "", ""},
     SlipTitle{QDate(2015, 7, 30), QDate(2015, 7, 1), C("110"), "RG", "14000000000000241"},
     "10499650500000110005281784000100040000002410", "14000000000000241-6", "0180 / 528178-4"},
    // CAIXA, "Especificações Técnicas para Emissão de Boletos – Cobrança Bancária CAIXA – SIGCB"
    // (67.119 v015), note 3 of the barcode layout: a payee code from 1100000 up fills positions
    // 20 to 26 with no check digit. The manual's worked title above (nosso número
    // 14000000000000241, R$ 110,00 due 30/07/2015) for the payee code 1242119, its digits worked
    // by hand with the manual's annexes: free field (annex III) sum 142, remainder 10, digit 1;
    // general digit (annex I) sum 382, remainder 8, digit 3.
    {"CAIXA, código de 7 dígitos", 104, PayeeAccount{"0374", "", "", "", "1242119", "", ""},
     SlipTitle{QDate(2015, 7, 30), QDate(2015, 7, 1), C("110"), "RG", "14000000000000241"},
     "10493650500000110001242119000100040000002411", "14000000000000241-6", "0374 / 1242119"},
    // CAIXA, a published slip of a 7-digit payee code: agency 3454, code 1242119, nosso número
    // 157460299, R$ 20,00 due 04/11/2024, with its digitable line; the printed number's digit,
    // which the publication does not show, worked by hand (sum 258, remainder 5, digit 6).
    {"CAIXA, código de 7 dígitos publicado", 104, PayeeAccount{"3454", "", "", "", "1242119", "", ""},
     SlipTitle{QDate(2024, 11, 4), QDate(2024, 10, 4), C("20"), "RG", "157460299"},
     "10491989000000020001242119000100041574602991", "14000000157460299-6", "3454 / 1242119",
     "10491.24215 19000.100040 15746.029915 1 98900000002000"},

    // Bradesco, a slip issued by the bank: agency 3021, portfolio 09, nosso número 01890000001,
    // account 0052121, R$ 10,00 due 10/07/2020.
    {"Bradesco", 237, PayeeAccount{"3021", "2", "52121", "1", "", "", ""},
     SlipTitle{QDate(2020, 7, 10), QDate(2020, 7, 1), C("10"), "09", "01890000001"},
     "23794831200000010003021090189000000100521210", "09/01890000001-3", "3021-2 / 0052121-1"},
    // The manual's digit: portfolio 19, number 00000000002, sum 69, remainder 3, digit 8.
    {"Bradesco, dígito do manual", 237, PayeeAccount{"3021", "2", "52121", "1", "", "", ""},
     SlipTitle{QDate(2026, 1, 5), QDate(2026, 1, 1), C("10"), "19", "2"},
     nullptr, "19/00000000002-8", "3021-2 / 0052121-1"},

    // Itaú, the manual's example: agency 0057, account 12345 (DAC 7), portfolio 110,
    // nosso número 12345678 (DAC 8).
    {"Itaú", 341, PayeeAccount{"0057", "", "12345", "7", "", "", ""},
     SlipTitle{QDate(2026, 6, 1), QDate(2026, 5, 2), C("1234.56"), "110", "12345678"},
     nullptr, "110/12345678-8", "0057/12345-7"},

    // Sicredi, a slip issued by the cooperative: cooperative 0718, posto 62, payee 01309,
    // nosso número 22/200008-8, R$ 1.000,00 due 05/04/2022.
    {"Sicredi, nosso número completo", 748, PayeeAccount{"0718", "62", "", "", "01309", "", ""},
     SlipTitle{QDate(2022, 4, 5), QDate(2022, 3, 20), C("1000"), "1", "22200008"},
     "74891894600001000001122200008807186201309100", "22/200008-8", "0718.62.01309"},
    {"Sicredi, só a sequência", 748, PayeeAccount{"0718", "62", "", "", "1309", "", ""},
     SlipTitle{QDate(2022, 4, 5), QDate(2022, 3, 20), C("1000"), "1", "8"},
     "74891894600001000001122200008807186201309100", "22/200008-8", "0718.62.01309"},

    // Sicoob, the layout's example: cooperative 0001, client 1-9, nosso número 21, digit 8.
    {"Sicoob", 756, PayeeAccount{"0001", "", "", "", "19", "", "01"},
     SlipTitle{QDate(2026, 2, 2), QDate(2026, 1, 2), C("75"), "1", "21"},
     nullptr, "0000021-8", "0001 / 000001-9"},
};

} // namespace

TEST(BankRules, WorkedExamples)
{
    for (const auto &slip : kWorked) {
        const SlipCodes codes = codesOf(slip);
        if (slip.barcode) {
            EXPECT_EQ(codes.barcode, QString::fromLatin1(slip.barcode)) << slip.name;
            EXPECT_EQ(barcodeFromDigitableLine(codes.digitableLine).value_or(QString()), codes.barcode) << slip.name;
        }
        EXPECT_TRUE(isValidBarcode(codes.barcode)) << slip.name;
        EXPECT_EQ(codes.nossoNumero, QString::fromLatin1(slip.nossoNumero)) << slip.name;
        EXPECT_EQ(codes.agencyPayeeCode, QString::fromUtf8(slip.agencyPayeeCode)) << slip.name;
        EXPECT_EQ(codes.amount, slip.title.amount.rounded(2)) << slip.name;
        if (slip.digitableLine) {
            EXPECT_EQ(codes.digitableLine, QString::fromLatin1(slip.digitableLine)) << slip.name;
        }
    }
}

// The CAIXA payee code as the account's CONTRATO holds it: digits only, 6 or 7 of them, or the
// 6-position code and its check digit after a separator. The slip prints the code as the bank
// knows it and the barcode carries it in positions 20 to 26; a wrong digit, a digit after a
// 7-position code and a code between the two ranges are refused, naming what was typed.
TEST(BankRules, CaixaPayeeCodeAsTyped)
{
    struct Case {
        const char *typed;
        const char *printed;    // agency / code; nullptr: refused
        const char *inBarcode;  // positions 20 to 26
    };
    const Case cases[] = {
        {"245274-0", "0180 / 245274-0", "2452740"},
        {"245274", "0180 / 245274-0", "2452740"},
        {"0245274", "0180 / 245274-0", "2452740"},
        {" 245.274 - 0 ", "0180 / 245274-0", "2452740"},
        {"245274/0", "0180 / 245274-0", "2452740"},
        {"528178-4", "0180 / 528178-4", "5281784"},
        {"1242119", "0180 / 1242119", "1242119"},
        {"1100000", "0180 / 1100000", "1100000"},
        {"2452740", "0180 / 2452740", "2452740"},
        {"245274-9", nullptr, nullptr},
        {"528178-0", nullptr, nullptr},
        {"1242119-5", nullptr, nullptr},
        {"1099999", nullptr, nullptr},
    };
    const SlipTitle title{QDate(2015, 7, 30), QDate(2015, 7, 1), C("110"), "RG", "241"};
    for (const Case &c : cases) {
        const PayeeAccount account{"0180", "", "", "", c.typed, "", ""};
        QString error;
        const auto codes = makeSlipCodes(*ruleForBank(104), account, title, &error);
        if (!c.printed) {
            EXPECT_FALSE(codes.has_value()) << c.typed;
            EXPECT_TRUE(error.contains(QString::fromLatin1(c.typed).trimmed())) << c.typed << ": " << error.toStdString();
            continue;
        }
        ASSERT_TRUE(codes.has_value()) << c.typed << ": " << error.toStdString();
        EXPECT_EQ(codes->agencyPayeeCode, QString::fromLatin1(c.printed)) << c.typed;
        EXPECT_EQ(codes->barcode.mid(19, 7), QString::fromLatin1(c.inBarcode)) << c.typed;
        EXPECT_TRUE(isValidBarcode(codes->barcode)) << c.typed;
    }
}

// The free fields whose layout the documents give position by position, on the worked examples.
TEST(BankRules, FreeFieldLayouts)
{
    const auto free = [](int bank, const PayeeAccount &account, const SlipTitle &title) {
        QString error;
        const auto field = ruleForBank(bank)->freeField(account, title, &error);
        EXPECT_TRUE(field.has_value()) << bank << ": " << error.toStdString();
        return field.value_or(QString());
    };
    const SlipTitle anyDate{QDate(2026, 6, 1), QDate(2026, 5, 2), C("10"), "", ""};

    // Itaú: portfolio, number, DAC, agency, account, DAC, "000".
    SlipTitle itau = anyDate;
    itau.portfolio = "110";
    itau.nossoNumero = "12345678";
    EXPECT_EQ(free(341, PayeeAccount{"0057", "", "12345"}, itau), QStringLiteral("1101234567880057123457000"));
    // The number's DAC follows the account, except in the portfolios whose DAC covers portfolio
    // and number only.
    const auto dacs = [&](const char *portfolio) {
        SlipTitle title = itau;
        title.portfolio = portfolio;
        std::set<QString> seen;
        for (const char *account : {"12345", "12346", "54321", "00001", "99999"})
            seen.insert(free(341, PayeeAccount{"0057", "", account}, title).mid(11, 1));
        return seen.size();
    };
    EXPECT_GT(dacs("110"), 1u);
    EXPECT_EQ(dacs("126"), 1u);
    EXPECT_EQ(dacs("112"), 1u);

    // Sicoob: portfolio, cooperative, modality, client, number and digit, installment.
    SlipTitle sicoob = anyDate;
    sicoob.portfolio = "1";
    sicoob.nossoNumero = "21";
    EXPECT_EQ(free(756, PayeeAccount{"0001", "", "", "", "19", "", "01"}, sicoob),
              QStringLiteral("1000101000001900000218001"));

    // Banrisul: "21", agency, payee code without its control digits, number, "40", two digits.
    SlipTitle banrisul = anyDate;
    banrisul.nossoNumero = "270";
    const QString withControl = free(41, PayeeAccount{"1102", "", "", "", "900015022"}, banrisul);
    const QString plain = free(41, PayeeAccount{"1102", "", "", "", "9000150"}, banrisul);
    EXPECT_EQ(withControl, plain);
    EXPECT_EQ(plain.left(23), QStringLiteral("21110290001500000027040"));
}

TEST(BankRules, RefusesWhatDoesNotFit)
{
    struct Case {
        const char *name;
        int bank;
        PayeeAccount account;
        SlipTitle title;
    };
    const QDate due(2026, 6, 1);
    const QDate doc(2026, 5, 2);
    const Case cases[] = {
        {"BB convênio de 5 dígitos", 1, PayeeAccount{"1606", "", "06809350", "", "", "12345"},
         SlipTitle{due, doc, C("10"), "17", "1"}},
        {"BB sem convênio", 1, PayeeAccount{"1606", "", "06809350"}, SlipTitle{due, doc, C("10"), "17", "1"}},
        {"BB sequência longa para convênio de 6", 1, PayeeAccount{"1606", "", "06809350", "", "", "123456"},
         SlipTitle{due, doc, C("10"), "17", "123456"}},
        {"BB carteira de 3 dígitos", 1, PayeeAccount{"1606", "", "06809350", "", "", "1234567"},
         SlipTitle{due, doc, C("10"), "171", "1"}},
        {"Santander sem código do beneficiário", 33, PayeeAccount{"3337"}, SlipTitle{due, doc, C("10"), "101", "8"}},
        {"Santander nosso número de 14 dígitos", 33, PayeeAccount{"3337", "", "", "", "8972940"},
         SlipTitle{due, doc, C("10"), "101", "12345678901234"}},
        {"Banrisul código de 8 dígitos", 41, PayeeAccount{"1102", "", "", "", "19000150"},
         SlipTitle{due, doc, C("10"), "1", "270"}},
        {"CAIXA nosso número de 17 dígitos sem 14", 104, PayeeAccount{"0180", "", "", "", "528178"},
         SlipTitle{due, doc, C("10"), "RG", "34000000000000241"}},
        {"CAIXA código entre as duas faixas", 104, PayeeAccount{"0374", "", "", "", "1099999"},
         SlipTitle{due, doc, C("10"), "RG", "241"}},
        {"CAIXA código de 8 dígitos", 104, PayeeAccount{"0374", "", "", "", "12421190"},
         SlipTitle{due, doc, C("10"), "RG", "241"}},
        {"CAIXA nosso número de 16 dígitos", 104, PayeeAccount{"0180", "", "", "", "528178"},
         SlipTitle{due, doc, C("10"), "RG", "4000000000000241"}},
        {"Bradesco nosso número de 12 dígitos", 237, PayeeAccount{"3021", "", "52121"},
         SlipTitle{due, doc, C("10"), "09", "123456789012"}},
        {"Bradesco conta com letra", 237, PayeeAccount{"3021", "", "52I21"}, SlipTitle{due, doc, C("10"), "09", "1"}},
        {"Itaú carteira de 15 posições", 341, PayeeAccount{"0057", "", "12345"},
         SlipTitle{due, doc, C("10"), "198", "12345678"}},
        {"Sicredi nosso número de 6 dígitos", 748, PayeeAccount{"0718", "62", "", "", "01309"},
         SlipTitle{due, doc, C("10"), "1", "123456"}},
        {"Sicredi sem posto", 748, PayeeAccount{"0718", "", "", "", "01309"}, SlipTitle{due, doc, C("10"), "1", "8"}},
        {"Sicredi sequência sem data do documento", 748, PayeeAccount{"0718", "62", "", "", "01309"},
         SlipTitle{due, QDate(), C("10"), "1", "8"}},
        {"Sicoob sem modalidade", 756, PayeeAccount{"0001", "", "", "", "19"}, SlipTitle{due, doc, C("10"), "1", "21"}},
        {"valor zero", 237, PayeeAccount{"3021", "", "52121"}, SlipTitle{due, doc, C("0"), "09", "1"}},
        {"vencimento antigo", 237, PayeeAccount{"3021", "", "52121"}, SlipTitle{QDate(2000, 1, 1), doc, C("10"), "09", "1"}},
    };
    for (const auto &c : cases) {
        QString error;
        EXPECT_FALSE(makeSlipCodes(*ruleForBank(c.bank), c.account, c.title, &error).has_value()) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }
}

TEST(BankRules, LeadingZerosBeyondAFieldAreDropped)
{
    const PayeeAccount account{"3021", "2", "0000052121", "1"};
    SlipTitle title{QDate(2020, 7, 10), QDate(2020, 7, 1), C("10"), "009", "0000001890000001"};
    const auto codes = makeSlipCodes(*ruleForBank(237), account, title);
    ASSERT_TRUE(codes.has_value());
    EXPECT_EQ(codes->barcode, QStringLiteral("23794831200000010003021090189000000100521210"));
}

TEST(BankRules, OnlyTheEightBanksHaveARule)
{
    const std::set<int> supported = {1, 33, 41, 104, 237, 341, 748, 756};
    const std::vector<int> banks = supportedBanks();
    EXPECT_EQ(std::set<int>(banks.begin(), banks.end()), supported);
    for (int bank : supported) {
        const BankRule *rule = ruleForBank(bank);
        ASSERT_NE(rule, nullptr) << bank;
        EXPECT_EQ(rule->bank(), bank);
    }

    // Every other bank of the collection-type table, and numbers it does not know.
    std::vector<int> others;
    for (const auto &entry : collectionTypeTable()) {
        if (!supported.count(entry.bank))
            others.push_back(entry.bank);
    }
    EXPECT_EQ(others.size(), 28u);
    others.push_back(999);
    others.push_back(0);
    for (int bank : others) {
        QString error;
        EXPECT_EQ(ruleForBank(bank, &error), nullptr) << bank;
        EXPECT_EQ(error, QStringLiteral("Banco %1 sem regra de boleto nesta versão").arg(bank, 3, 10, QLatin1Char('0')));
    }
    QString error;
    ruleForBank(643, &error);
    EXPECT_EQ(error, QStringLiteral("Banco 643 sem regra de boleto nesta versão"));
}

TEST(CollectionTypes, TheWholeTable)
{
    const auto &table = collectionTypeTable();
    EXPECT_EQ(table.size(), 36u);
    std::set<int> numbers;
    for (const auto &entry : table)
        numbers.insert(entry.bank);
    EXPECT_EQ(numbers.size(), 36u);

    struct Case {
        int bank;
        const char *portfolio;
        const char *type;
    };
    const Case cases[] = {
        {1, "", "cobBancoDoBrasil"},        {8, "", "cobSantander"},       {33, "", "cobSantander"},
        {353, "", "cobSantander"},          {41, "", "cobBanrisul"},       {104, "", "cobCaixaEconomica"},
        {237, "", "cobBradesco"},           {341, "", "cobItau"},          {748, "", "cobSicred"},
        {756, "", "cobBancoob"},            {136, "", "cobUnicredES"},     {637, "", "cobBancoSofisaSantander"},
        {643, "9", "cobBancoPineBradesco"}, {643, " 9 ", "cobBancoPineBradesco"},
        {643, "5", "cobBancoPine"},         {643, "09", "cobBancoPineBradesco"},
        {999, "", ""},                      {2, "9", ""},
    };
    for (const auto &c : cases) {
        QString error;
        const auto type = collectionType(c.bank, QString::fromLatin1(c.portfolio), &error);
        ASSERT_TRUE(type.has_value()) << c.bank << ": " << error.toStdString();
        EXPECT_EQ(*type, QString::fromLatin1(c.type)) << c.bank << " " << c.portfolio;
    }

    QString error;
    EXPECT_FALSE(collectionType(643, u"A", &error).has_value());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(collectionType(643, u"", &error).has_value());
}
