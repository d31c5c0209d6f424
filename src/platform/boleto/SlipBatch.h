#pragma once
// A batch of bank slips for one payee account: the bank and its rule, the payee with its
// account, the options, and the titles to be collected in the order they were created. The
// batch gives each title's codes (barcode, digitable line, "nosso número" as printed) through
// the bank's rule (BankRules.h); printing and mailing the slips is done by the callers.
//
//     SlipBatch batch;
//     batch.bankNumber = 748;
//     batch.payee.account = {...};
//     Title &t = batch.createTitle();
//     t.dueDate = ...; t.amount = ...; t.nossoNumero = "00123";
//     QString error;
//     auto codes = batch.codes(t, &error);

#include <optional>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

#include "core/Currency.h"
#include "platform/boleto/BankRules.h"

namespace frota::boleto {

// What a title asks of the bank in a remittance (the occurrence of the title's first record).
enum class Occurrence {
    Register,             // 01
    Remove,               // 02
    GrantRebate,          // 04
    CancelRebate,         // 05
    ChangeDueDate,        // 06
    GrantDiscount,        // 07
    ChangePayeeNumber,    // 08
    Protest,              // 09
    DoNotProtest,         // 10
    ProtestForBankruptcy, // 11
    SuspendProtest        // 18
};

// The occurrence of a two-digit code ("01", "02", "04" to "11", "18"); nullopt for any other.
std::optional<Occurrence> occurrenceFromCode(const QString &code);

enum class DiscountKind { None, FixedUntilDate };
enum class InterestKind { AmountPerDay, MonthlyRate, Exempt };
enum class PartialPayment { DivergentNotAccepted, DivergentAccepted };
enum class CnabLayout { Cnab240, Cnab400 };

// Whoever pays the slip.
struct Payer {
    QString name;
    QString document;    // CPF or CNPJ, digits only
    QString street;
    QString number;
    QString district;
    QString city;
    QString state;
    QString zip;         // digits only
};

struct Title {
    QString documentNumber;
    QString documentKind;           // "DM": commercial bill
    bool accepted = false;          // acceptance "S"
    QDate dueDate;
    QDate documentDate;
    int installment = 1;
    QDateTime processingDate;
    QString portfolio;
    QString nossoNumero;            // the sequence as the account keeps it
    Currency amount;
    Payer payer;
    Currency rebateAmount;
    QString paymentPlace;           // empty: the usual text
    Currency discountAmount;
    DiscountKind discountKind = DiscountKind::None;
    Currency dailyInterest;         // amount per day of delay
    InterestKind interestKind = InterestKind::AmountPerDay;
    Currency finePercent;
    QDate interestDate;             // interest runs from this day
    QDate discountDate;
    QDate rebateDate;
    QDate protestDate;
    Occurrence occurrence = Occurrence::Register;
    QString instruction1;
    QString instruction2;
    QStringList messages;           // the payee's lines for the payer
    int partialPayments = 0;        // how many partial payments the bank may take
    PartialPayment partialPaymentKind = PartialPayment::DivergentNotAccepted;
    Currency minimumAmount, maximumAmount, minimumPercent, maximumPercent;
    QStringList details;            // detail lines printed in a fixed-pitch font
    bool backPage = false;
    QString companyLogo;            // picture file of the payee's logo; empty: none
};

// The payee ("beneficiário") with its account.
struct Payee {
    QString name;
    QString document;               // CNPJ or CPF as registered
    QString street;
    QString district;
    QString city;
    QString state;
    QString zip;
    QString phone;
    PayeeAccount account;
    QString transmissionCode;       // remittance transmission code of the layout in use
    bool legalEntity = true;
    // Web-service settings of the account, kept as the account row gives them.
    int distribution = 0;
    int titleCharacteristic = 0;
    int issueResponsibility = 0;
    int portfolioType = 0;
    QString clientId;
    QString clientSecret;
    QString keyUser;
};

struct SlipOptions {
    bool homologation = false;
    bool printStandardMessage = false;   // our interest, fine and protest lines on the slip
    bool readPayeeFromReturn = false;
    bool readFullNossoNumero = false;
    bool removeAccentsInRemittance = false;
};

class SlipBatch {
public:
    // The bank: number 1 until an account is loaded.
    int bankNumber = 1;
    QString bankName;
    QString collectionType = QStringLiteral("cobBancoDoBrasil");
    CnabLayout layout = CnabLayout::Cnab400;
    QString remittanceFolder;
    QString remittanceFile;
    int webServiceHttpLibrary = 0;
    Payee payee;
    SlipOptions options;

    std::vector<Title> titles;

    void clearTitles() { titles.clear(); }
    // Appends a new title and returns it (valid until the next title is created).
    Title &createTitle();

    // The codes of a title under the bank's rule; nullopt with a Portuguese message for a bank
    // without a rule or a title the rule refuses.
    std::optional<SlipCodes> codes(const Title &title, QString *error = nullptr) const;
};

// The slip's bank code with its check digit, as printed beside the bank's name ("001-9"); the
// plain three digits for a bank without a rule.
QString bankCodeWithDigit(int bank);

// The standard instruction lines of a title: interest per day from its interest date, the fine
// after the due date, protest from its protest date; only what the title carries.
QStringList standardInstructions(const Title &title);

} // namespace frota::boleto
