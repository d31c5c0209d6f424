#pragma once
// What each bank puts on its collection slips, behind one interface: the 25-digit free field of
// the barcode, the "nosso número" with its check digit as printed, and the agency / payee code as
// printed. Every rule follows its bank's published layout for slips printed by the payee; the
// document is named beside each rule in BankRules.cpp.
//
// Only the banks with a rule here may issue slips; every other bank number is refused with
// "Banco %1 sem regra de boleto nesta versão", whether or not the collection-type table below
// knows it.

#include <optional>
#include <QDate>
#include <QString>
#include <QStringView>
#include <vector>

#include "core/Currency.h"

namespace frota::boleto {

// The payee's bank account, as the account row gives it. Texts may carry blanks, dots or
// hyphens; the rules read their digits.
struct PayeeAccount {
    QString agency;         // agency (Sicredi: cooperative) without its check digit
    QString agencyDigit;    // agency check digit (Sicredi: the "posto")
    QString account;        // account number without its check digit
    QString accountDigit;   // account check digit
    QString payeeCode;      // payee code the bank assigned (CONTRATO)
    QString agreement;      // collection agreement ("convênio")
    QString modality;       // collection modality (VARIACAO)
};

// One title to be collected.
struct SlipTitle {
    QDate dueDate;
    QDate documentDate;
    Currency amount;
    QString portfolio;      // "carteira"
    QString nossoNumero;    // the payee's sequence (or the bank's full number where it says so)
};

// The codes of one slip.
struct SlipCodes {
    QString barcode;             // 44 digits
    QString digitableLine;       // 47 digits with dots and blanks
    QString nossoNumero;         // as printed, with its check digit
    QString agencyPayeeCode;     // "Agência / Código do beneficiário" as printed
    Currency amount;             // the amount in the barcode (to the cent)
};

class BankRule {
public:
    virtual ~BankRule() = default;

    virtual int bank() const = 0;

    // The 25 digits of positions 20 to 44.
    virtual std::optional<QString> freeField(const PayeeAccount &account, const SlipTitle &title,
                                             QString *error) const = 0;

    // The "nosso número" with its check digit, as the slip prints it.
    virtual std::optional<QString> printedNossoNumero(const PayeeAccount &account,
                                                      const SlipTitle &title,
                                                      QString *error) const = 0;

    // The agency / payee code box of the slip.
    virtual std::optional<QString> printedAgencyPayeeCode(const PayeeAccount &account,
                                                          QString *error) const = 0;
};

// The rule of a bank, or nullptr with "Banco %1 sem regra de boleto nesta versão".
const BankRule *ruleForBank(int bank, QString *error = nullptr);

// The bank numbers that have a rule, in ascending order.
std::vector<int> supportedBanks();

// Everything one slip needs from the codes: free field, barcode, digitable line, "nosso número"
// and agency / payee code as printed.
std::optional<SlipCodes> makeSlipCodes(const BankRule &rule, const PayeeAccount &account,
                                       const SlipTitle &title, QString *error = nullptr);

// The collection type ("tipo de cobrança") of each bank number that the account loader knows:
// 36 numbers; 643 gives "cobBancoPineBradesco" for portfolio 9 and "cobBancoPine" otherwise. Any
// other number has none. A bank's collection type does not mean it has a rule here.
struct CollectionTypeEntry {
    int bank;
    const char *type;
};
const std::vector<CollectionTypeEntry> &collectionTypeTable();

// The collection type of a bank for an account whose portfolio is given: empty for a number the
// table does not know. Only bank 643 looks at the portfolio; one that is not a number is refused
// there (nullopt and a message).
std::optional<QString> collectionType(int bank, QStringView portfolio, QString *error = nullptr);

} // namespace frota::boleto
