#include "platform/boleto/BankRules.h"

#include <array>

#include "core/Integers.h"
#include "platform/boleto/Febraban.h"

namespace frota::boleto {

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QString rightDigit(int d)
{
    return QString(QChar(u'0' + d));
}

// The digits of an account text: blanks, dots, hyphens and slashes are dropped; anything else
// is refused. Empty when nothing is left.
std::optional<QString> digitsOf(QStringView text, const QString &what, QString *error)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c.unicode() >= '0' && c.unicode() <= '9')
            out.append(c);
        else if (c != QLatin1Char(' ') && c != QLatin1Char('.') && c != QLatin1Char('-')
                 && c != QLatin1Char('/')) {
            setError(error, QStringLiteral("%1 deve conter só números: \"%2\"").arg(what, text.toString()));
            return std::nullopt;
        }
    }
    return out;
}

// A numeric field of fixed width, zeros on the left. An empty field or one longer than the
// width is refused (never cut).
std::optional<QString> field(QStringView text, int width, const QString &what, QString *error)
{
    auto digits = digitsOf(text, what, error);
    if (!digits)
        return std::nullopt;
    if (digits->isEmpty()) {
        setError(error, QStringLiteral("%1 não informado").arg(what));
        return std::nullopt;
    }
    if (digits->size() > width) {
        // Leading zeros beyond the width carry nothing.
        const qsizetype extra = digits->size() - width;
        for (qsizetype i = 0; i < extra; ++i) {
            if (digits->at(i) != QLatin1Char('0')) {
                setError(error, QStringLiteral("%1 \"%2\" tem mais de %3 dígitos")
                                    .arg(what, text.toString()).arg(width));
                return std::nullopt;
            }
        }
        return digits->mid(extra);
    }
    return digits->rightJustified(width, QLatin1Char('0'));
}

// "0123" + "-5" when a digit is given.
QString withDigit(const QString &number, QStringView digit)
{
    const QString d = digit.trimmed().toString();
    return d.isEmpty() ? number : number + QLatin1Char('-') + d;
}

// Modulus 11 over weights 2 to 9 from the right, as most banks take it: 11 minus the remainder,
// with the results 10 and 11 written as 0.
int mod11Digit(QStringView digits)
{
    const int d = 11 - weightedSum(digits) % 11;
    return d > 9 ? 0 : d;
}

const QString kAgency = QStringLiteral("Agência");
const QString kAccount = QStringLiteral("Conta");
const QString kPortfolio = QStringLiteral("Carteira");
const QString kNossoNumero = QStringLiteral("Nosso número");
const QString kPayeeCode = QStringLiteral("Código do beneficiário");

// ---------------------------------------------------------------------------------------------
// 001 Banco do Brasil
// "Especificações Técnicas para Confecção de Bloqueto de Cobrança do Banco do Brasil",
// versão 3, 30/07/2010.
//   Agreement ("convênio") of 7 digits: "nosso número" of 17 digits, the agreement and a sequence
//   of 10, without check digit; free field "000000" + nosso número + portfolio (2).
//   Agreement of 4 or 6 digits: "nosso número" of 11 digits, the agreement and a sequence of 7 or
//   5, with a modulus-11 digit (weights 9 to 2 from the right, remainder 10 printed "X"); free
//   field nosso número (11) + agency (4) + account (8) + portfolio (2).
// The 17-digit free number of 6-digit agreements (code 21) belonged to collection without
// registration, which no longer exists, and is not built.
class BancoDoBrasil final : public BankRule {
public:
    int bank() const override { return 1; }

    std::optional<QString> freeField(const PayeeAccount &account, const SlipTitle &title,
                                     QString *error) const override
    {
        const auto nn = nossoNumero(account, title, error);
        if (!nn)
            return std::nullopt;
        const auto portfolio = field(title.portfolio, 2, kPortfolio, error);
        if (!portfolio)
            return std::nullopt;
        if (nn->size() == 17)
            return QStringLiteral("000000") + *nn + *portfolio;
        const auto agency = field(account.agency, 4, kAgency, error);
        if (!agency)
            return std::nullopt;
        const auto number = field(account.account, 8, kAccount, error);
        if (!number)
            return std::nullopt;
        return *nn + *agency + *number + *portfolio;
    }

    std::optional<QString> printedNossoNumero(const PayeeAccount &account, const SlipTitle &title,
                                              QString *error) const override
    {
        const auto nn = nossoNumero(account, title, error);
        if (!nn)
            return std::nullopt;
        if (nn->size() == 17)
            return *nn;
        return *nn + QLatin1Char('-') + checkDigit(*nn);
    }

    std::optional<QString> printedAgencyPayeeCode(const PayeeAccount &account,
                                                  QString *error) const override
    {
        const auto agency = field(account.agency, 4, kAgency, error);
        const auto number = agency ? digitsOf(account.account, kAccount, error) : std::nullopt;
        if (!number)
            return std::nullopt;
        if (number->isEmpty()) {
            setError(error, QStringLiteral("Conta não informada"));
            return std::nullopt;
        }
        return withDigit(*agency, account.agencyDigit) + QStringLiteral(" / ")
               + withDigit(*number, account.accountDigit);
    }

    // Check digit of an 11-digit "nosso número".
    static QChar checkDigit(QStringView nn)
    {
        const int r = weightedSum(nn) % 11;
        if (r == 0)
            return QLatin1Char('0');
        if (r == 1)
            return QLatin1Char('X');
        return QChar(u'0' + (11 - r));
    }

private:
    // The full "nosso número" without check digit: the agreement followed by the sequence. A
    // number that already starts with the agreement and has the full length is taken as it is.
    static std::optional<QString> nossoNumero(const PayeeAccount &account, const SlipTitle &title,
                                              QString *error)
    {
        const auto agreement = digitsOf(account.agreement, QStringLiteral("Convênio"), error);
        if (!agreement)
            return std::nullopt;
        int sequenceWidth = 0;
        switch (agreement->size()) {
        case 4: sequenceWidth = 7; break;
        case 6: sequenceWidth = 5; break;
        case 7: sequenceWidth = 10; break;
        default:
            setError(error, agreement->isEmpty()
                                ? QStringLiteral("Convênio do Banco do Brasil não informado na conta")
                                : QStringLiteral("Convênio do Banco do Brasil deve ter 4, 6 ou 7 dígitos: \"%1\"")
                                      .arg(account.agreement));
            return std::nullopt;
        }
        const auto given = digitsOf(title.nossoNumero, kNossoNumero, error);
        if (!given)
            return std::nullopt;
        if (given->isEmpty()) {
            setError(error, QStringLiteral("Nosso número não informado"));
            return std::nullopt;
        }
        const qsizetype full = agreement->size() + sequenceWidth;
        if (given->size() == full && given->startsWith(*agreement))
            return *given;
        const auto sequence = field(*given, sequenceWidth, kNossoNumero, error);
        if (!sequence) {
            setError(error, QStringLiteral("Nosso número \"%1\" não cabe nos %2 dígitos do convênio %3")
                                .arg(title.nossoNumero).arg(sequenceWidth).arg(*agreement));
            return std::nullopt;
        }
        return *agreement + *sequence;
    }
};

// ---------------------------------------------------------------------------------------------
// 033 Santander
// "Cash Management – Produtos Recebimentos: Código de Barras Cobrança – carteiras com ou sem
// registro", versão 2.3, setembro/2012.
//   Free field: "9" + payee code (7) + nosso número (12) and its digit + IOF "0" + portfolio (3).
//   Check digit: modulus 11, weights 2 to 9 from the right; remainders 0 and 1 give 0, 10 gives 1,
//   any other 11 minus the remainder. A 13-digit number is one the bank registered with its digit
//   (titles registered through the bank's services) and goes on the slip as it is.
class Santander final : public BankRule {
public:
    int bank() const override { return 33; }

    std::optional<QString> freeField(const PayeeAccount &account, const SlipTitle &title,
                                     QString *error) const override
    {
        const auto payee = field(account.payeeCode, 7, kPayeeCode, error);
        const auto nn = payee ? numberWithDigit(title, error) : std::nullopt;
        const auto portfolio = nn ? field(title.portfolio, 3, kPortfolio, error) : std::nullopt;
        if (!portfolio)
            return std::nullopt;
        return QStringLiteral("9") + *payee + *nn + QStringLiteral("0") + *portfolio;
    }

    std::optional<QString> printedNossoNumero(const PayeeAccount &, const SlipTitle &title,
                                              QString *error) const override
    {
        const auto nn = numberWithDigit(title, error);
        if (!nn)
            return std::nullopt;
        return nn->left(12) + QLatin1Char('-') + nn->right(1);
    }

    std::optional<QString> printedAgencyPayeeCode(const PayeeAccount &account,
                                                  QString *error) const override
    {
        const auto agency = field(account.agency, 4, kAgency, error);
        const auto payee = agency ? field(account.payeeCode, 7, kPayeeCode, error) : std::nullopt;
        if (!payee)
            return std::nullopt;
        return withDigit(*agency, account.agencyDigit) + QStringLiteral(" / ") + *payee;
    }

    static int checkDigit(QStringView nn)
    {
        const int r = weightedSum(nn) % 11;
        if (r == 0 || r == 1)
            return 0;
        return r == 10 ? 1 : 11 - r;
    }

private:
    // The 13 digits: a number of up to 12 digits gets its check digit; 13 digits are a number
    // the bank registered with its digit and are taken as they are.
    static std::optional<QString> numberWithDigit(const SlipTitle &title, QString *error)
    {
        const auto given = digitsOf(title.nossoNumero, kNossoNumero, error);
        if (!given)
            return std::nullopt;
        if (given->size() == 13)
            return *given;
        const auto nn = field(*given, 12, kNossoNumero, error);
        if (!nn)
            return std::nullopt;
        return *nn + rightDigit(checkDigit(*nn));
    }
};

// ---------------------------------------------------------------------------------------------
// 041 Banrisul
// "Cobrança Eletrônica Banrisul – Layout padrão FEBRABAN 400 posições", versão de 12/08/2013,
// edição 02.
//   Free field: product "2" (slip issued by the payee) + "1" + agency (4) + payee code (7, without
//   its two control digits) + nosso número (8) + "40" + two control digits of the 23 before them.
//   Control digits ("NC"): the first by modulus 10; the second by modulus 11 with weights 2 to 7
//   over the number and the first digit, 11 minus the remainder and 0 for remainder 0. A
//   remainder of 1 is not allowed: the first digit goes up by one (9 becomes 0) and the second
//   is worked out again. The "nosso número" prints with the same two digits.
class Banrisul final : public BankRule {
public:
    int bank() const override { return 41; }

    std::optional<QString> freeField(const PayeeAccount &account, const SlipTitle &title,
                                     QString *error) const override
    {
        const auto agency = field(account.agency, 4, kAgency, error);
        const auto payee = agency ? payeeCode(account, error) : std::nullopt;
        const auto nn = payee ? field(title.nossoNumero, 8, kNossoNumero, error) : std::nullopt;
        if (!nn)
            return std::nullopt;
        const QString body = QStringLiteral("21") + *agency + *payee + *nn + QStringLiteral("40");
        return body + controlDigits(body);
    }

    std::optional<QString> printedNossoNumero(const PayeeAccount &, const SlipTitle &title,
                                              QString *error) const override
    {
        const auto nn = field(title.nossoNumero, 8, kNossoNumero, error);
        if (!nn)
            return std::nullopt;
        return *nn + QLatin1Char('-') + controlDigits(*nn);
    }

    std::optional<QString> printedAgencyPayeeCode(const PayeeAccount &account,
                                                  QString *error) const override
    {
        const auto agency = field(account.agency, 4, kAgency, error);
        const auto code = agency ? digitsOf(account.payeeCode, kPayeeCode, error) : std::nullopt;
        if (!code || !payeeCode(account, error))
            return std::nullopt;
        const QString printed = code->size() == 9 ? code->left(7) + QLatin1Char('-') + code->right(2)
                                                  : code->rightJustified(7, QLatin1Char('0'));
        return withDigit(*agency, account.agencyDigit) + QStringLiteral(" / ") + printed;
    }

    // The two control digits ("NC") of a number.
    static QString controlDigits(QStringView digits)
    {
        int first = modulo10(digits);
        for (;;) {
            const QString withFirst = digits.toString() + rightDigit(first);
            const int r = weightedSum(withFirst, 7) % 11;
            if (r == 1) {
                first = (first + 1) % 10;
                continue;
            }
            return rightDigit(first) + rightDigit(r == 0 ? 0 : 11 - r);
        }
    }

private:
    // Payee code of 7 digits; written with its two control digits (9 digits) it is cut to 7.
    static std::optional<QString> payeeCode(const PayeeAccount &account, QString *error)
    {
        const auto code = digitsOf(account.payeeCode, kPayeeCode, error);
        if (!code)
            return std::nullopt;
        if (code->size() == 9)
            return code->left(7);
        return field(*code, 7, kPayeeCode, error);
    }
};

// ---------------------------------------------------------------------------------------------
// 104 Caixa Econômica Federal
// "Especificação do Código de Barras para Bloquetos de Cobrança Sem Registro e Registrada no
// SIGCB" (Cobrança Bancária CAIXA).
//   Nosso número of 17 digits: modality "1" (registered), issuer "4" (the payee) and a sequence of
//   15; its digit by modulus 11, weights 2 to 9, 11 minus the remainder, above 9 written 0. A
//   sequence of up to 15 digits gets the prefix "14"; a 17-digit number is taken as it is.
//   Free field: payee code (7 positions, 20 to 26) + nosso número 3-5 + its 1st digit + nosso
//   número 6-8 + its 2nd digit + nosso número 9-17 + the free field's own digit (same modulus 11
//   over the 24 before it). The payee code takes two forms (67.119 v015, note 3 of the barcode
//   layout and annex VI): a code from 000001 to 999999 is written in 6 positions followed by
//   its digit (same modulus 11); a code from 1100000 up fills the 7 positions without a digit.
//   Codes from 1000000 to 1099999 belong to neither range and are refused; 1100000 itself is
//   a 7-position code (see the README). The slip prints "agency / code-digit" for the first
//   form and "agency / code" for the second. A code typed with a separator before its last
//   digit ("245274-0") is the first form with its digit, which must agree; a 7-position code is
//   typed as digits only.
class Caixa final : public BankRule {
public:
    int bank() const override { return 104; }

    std::optional<QString> freeField(const PayeeAccount &account, const SlipTitle &title,
                                     QString *error) const override
    {
        const auto payee = payeeCode(account, error);
        const auto nn = payee ? nossoNumero(title, error) : std::nullopt;
        if (!nn)
            return std::nullopt;
        QString body = payee->inBarcode();
        body += QStringView(*nn).mid(2, 3);
        body += nn->at(0);
        body += QStringView(*nn).mid(5, 3);
        body += nn->at(1);
        body += QStringView(*nn).mid(8, 9);
        return body + rightDigit(mod11Digit(body));
    }

    std::optional<QString> printedNossoNumero(const PayeeAccount &, const SlipTitle &title,
                                              QString *error) const override
    {
        const auto nn = nossoNumero(title, error);
        if (!nn)
            return std::nullopt;
        return *nn + QLatin1Char('-') + rightDigit(mod11Digit(*nn));
    }

    std::optional<QString> printedAgencyPayeeCode(const PayeeAccount &account,
                                                  QString *error) const override
    {
        const auto agency = field(account.agency, 4, kAgency, error);
        const auto payee = agency ? payeeCode(account, error) : std::nullopt;
        if (!payee)
            return std::nullopt;
        return *agency + QStringLiteral(" / ") + payee->printed();
    }

private:
    // The payee code in one of its two forms.
    struct PayeeCode {
        QString digits;     // 6 or 7 digits
        bool withDigit;     // the 6-position form, followed by its check digit

        QString checkDigit() const { return rightDigit(mod11Digit(digits)); }
        QString inBarcode() const { return withDigit ? digits + checkDigit() : digits; }
        QString printed() const { return withDigit ? digits + QLatin1Char('-') + checkDigit() : digits; }
    };

    // The code as typed: digits only ("528178", "1242119"), or the 6-position code and its
    // check digit after a separator ("245274-0"), which must agree with the code.
    static std::optional<PayeeCode> payeeCode(const PayeeAccount &account, QString *error)
    {
        const QString typed = account.payeeCode.trimmed();
        const qsizetype last = typed.size() - 1;
        if (typed.size() >= 3 && typed.at(last).isDigit() && !typed.at(last - 1).isDigit()) {
            // "code-digit": whatever stands before the separator is the code.
            const auto code = field(QStringView(typed).left(last - 1), 7, kPayeeCode, error);
            if (!code)
                return std::nullopt;
            if (code->at(0) != QLatin1Char('0')) {
                setError(error, QStringLiteral("Código do beneficiário da CAIXA \"%1\": um código de 7 dígitos "
                                               "não tem dígito verificador")
                                    .arg(account.payeeCode));
                return std::nullopt;
            }
            const PayeeCode payee{code->mid(1), true};
            if (payee.checkDigit() != typed.at(last)) {
                setError(error, QStringLiteral("Dígito do código do beneficiário da CAIXA não confere: \"%1\" "
                                               "(o dígito de %2 é %3)")
                                    .arg(account.payeeCode, payee.digits, payee.checkDigit()));
                return std::nullopt;
            }
            return payee;
        }
        const auto code = field(account.payeeCode, 7, kPayeeCode, error);
        if (!code)
            return std::nullopt;
        if (code->at(0) == QLatin1Char('0'))
            return PayeeCode{code->mid(1), true};
        if (code->toInt() < 1100000) {
            setError(error, QStringLiteral("Código do beneficiário da CAIXA \"%1\" fora das faixas do "
                                           "leiaute (até 999999 ou a partir de 1100000)")
                                .arg(account.payeeCode));
            return std::nullopt;
        }
        return PayeeCode{*code, false};
    }

    static std::optional<QString> nossoNumero(const SlipTitle &title, QString *error)
    {
        const auto given = digitsOf(title.nossoNumero, kNossoNumero, error);
        if (!given)
            return std::nullopt;
        if (given->size() == 17) {
            if ((given->at(0) != QLatin1Char('1') && given->at(0) != QLatin1Char('2'))
                || given->at(1) != QLatin1Char('4')) {
                setError(error, QStringLiteral("Nosso número da CAIXA com 17 dígitos deve começar por 14 ou 24: \"%1\"")
                                    .arg(title.nossoNumero));
                return std::nullopt;
            }
            return *given;
        }
        const auto sequence = field(*given, 15, kNossoNumero, error);
        if (!sequence)
            return std::nullopt;
        return QStringLiteral("14") + *sequence;
    }
};

// ---------------------------------------------------------------------------------------------
// 237 Bradesco
// "Manual de Procedimentos Operacionais para Troca de Arquivos – Cobrança Bradesco" (CNAB 400),
// nº 4008.524.0121, versão 08, 11/09/2013.
//   Free field: agency (4) + portfolio (2) + nosso número (11) + account (7) + "0".
//   Check digit of the "nosso número": modulus 11 with weights 2 to 7 from the right over the
//   portfolio and the number; remainder 0 gives "0", remainder 1 gives "P", any other 11 minus
//   the remainder. Printed "portfolio/number-digit".
class Bradesco final : public BankRule {
public:
    int bank() const override { return 237; }

    std::optional<QString> freeField(const PayeeAccount &account, const SlipTitle &title,
                                     QString *error) const override
    {
        const auto agency = field(account.agency, 4, kAgency, error);
        const auto portfolio = agency ? field(title.portfolio, 2, kPortfolio, error) : std::nullopt;
        const auto nn = portfolio ? field(title.nossoNumero, 11, kNossoNumero, error) : std::nullopt;
        const auto number = nn ? field(account.account, 7, kAccount, error) : std::nullopt;
        if (!number)
            return std::nullopt;
        return *agency + *portfolio + *nn + *number + QStringLiteral("0");
    }

    std::optional<QString> printedNossoNumero(const PayeeAccount &, const SlipTitle &title,
                                              QString *error) const override
    {
        const auto portfolio = field(title.portfolio, 2, kPortfolio, error);
        const auto nn = portfolio ? field(title.nossoNumero, 11, kNossoNumero, error) : std::nullopt;
        if (!nn)
            return std::nullopt;
        return *portfolio + QLatin1Char('/') + *nn + QLatin1Char('-') + checkDigit(*portfolio + *nn);
    }

    std::optional<QString> printedAgencyPayeeCode(const PayeeAccount &account,
                                                  QString *error) const override
    {
        const auto agency = field(account.agency, 4, kAgency, error);
        const auto number = agency ? field(account.account, 7, kAccount, error) : std::nullopt;
        if (!number)
            return std::nullopt;
        return withDigit(*agency, account.agencyDigit) + QStringLiteral(" / ")
               + withDigit(*number, account.accountDigit);
    }

    // Check digit over portfolio (2) and "nosso número" (11).
    static QChar checkDigit(QStringView portfolioAndNumber)
    {
        const int r = weightedSum(portfolioAndNumber, 7) % 11;
        if (r == 0)
            return QLatin1Char('0');
        if (r == 1)
            return QLatin1Char('P');
        return QChar(u'0' + (11 - r));
    }
};

// ---------------------------------------------------------------------------------------------
// 341 Itaú
// "Cobrança Bancária – Intercâmbio Eletrônico de Arquivos – Layout de Arquivos CNAB 400",
// versão 7.0, abril/2013 (composition of the barcode and annexes on the check digits).
//   Free field: portfolio (3) + nosso número (8) + its DAC + agency (4) + account (5) + DAC of
//   agency and account + "000". Both DACs by modulus 10. The number's DAC covers agency, account,
//   portfolio and number, except for portfolios 112, 126, 131, 146, 150 and 168, where it covers
//   portfolio and number only.
//   Portfolios 106, 107, 122, 142, 143, 195, 196 and 198 carry 15 positions ("nosso número" and
//   document number) in another layout, which is not built here.
class Itau final : public BankRule {
public:
    int bank() const override { return 341; }

    std::optional<QString> freeField(const PayeeAccount &account, const SlipTitle &title,
                                     QString *error) const override
    {
        const auto portfolio = checkedPortfolio(title, error);
        const auto nn = portfolio ? field(title.nossoNumero, 8, kNossoNumero, error) : std::nullopt;
        const auto agency = nn ? field(account.agency, 4, kAgency, error) : std::nullopt;
        const auto number = agency ? field(account.account, 5, kAccount, error) : std::nullopt;
        if (!number)
            return std::nullopt;
        return *portfolio + *nn + rightDigit(nossoNumeroDac(*agency, *number, *portfolio, *nn))
               + *agency + *number + rightDigit(modulo10(*agency + *number)) + QStringLiteral("000");
    }

    std::optional<QString> printedNossoNumero(const PayeeAccount &account, const SlipTitle &title,
                                              QString *error) const override
    {
        const auto portfolio = checkedPortfolio(title, error);
        const auto nn = portfolio ? field(title.nossoNumero, 8, kNossoNumero, error) : std::nullopt;
        const auto agency = nn ? field(account.agency, 4, kAgency, error) : std::nullopt;
        const auto number = agency ? field(account.account, 5, kAccount, error) : std::nullopt;
        if (!number)
            return std::nullopt;
        return *portfolio + QLatin1Char('/') + *nn + QLatin1Char('-')
               + rightDigit(nossoNumeroDac(*agency, *number, *portfolio, *nn));
    }

    std::optional<QString> printedAgencyPayeeCode(const PayeeAccount &account,
                                                  QString *error) const override
    {
        const auto agency = field(account.agency, 4, kAgency, error);
        const auto number = agency ? field(account.account, 5, kAccount, error) : std::nullopt;
        if (!number)
            return std::nullopt;
        return *agency + QLatin1Char('/') + *number + QLatin1Char('-') + rightDigit(modulo10(*agency + *number));
    }

    static int nossoNumeroDac(const QString &agency, const QString &account, const QString &portfolio,
                              const QString &nn)
    {
        static const std::array<QLatin1StringView, 6> shortDac = {
            QLatin1StringView("112"), QLatin1StringView("126"), QLatin1StringView("131"),
            QLatin1StringView("146"), QLatin1StringView("150"), QLatin1StringView("168")};
        for (const auto p : shortDac) {
            if (portfolio == p)
                return modulo10(portfolio + nn);
        }
        return modulo10(agency + account + portfolio + nn);
    }

private:
    static std::optional<QString> checkedPortfolio(const SlipTitle &title, QString *error)
    {
        auto portfolio = field(title.portfolio, 3, kPortfolio, error);
        if (!portfolio)
            return std::nullopt;
        static const std::array<QLatin1StringView, 8> fifteenPositions = {
            QLatin1StringView("106"), QLatin1StringView("107"), QLatin1StringView("122"),
            QLatin1StringView("142"), QLatin1StringView("143"), QLatin1StringView("195"),
            QLatin1StringView("196"), QLatin1StringView("198")};
        for (const auto p : fifteenPositions) {
            if (*portfolio == p) {
                setError(error, QStringLiteral("Carteira %1 do Itaú sem regra de boleto nesta versão").arg(*portfolio));
                return std::nullopt;
            }
        }
        return portfolio;
    }
};

// ---------------------------------------------------------------------------------------------
// 748 Sicredi
// "Sicredi – Manual de Cobrança: Troca de Arquivos CNAB 400 posições (beneficiário)", sections
// "Nosso número Sicredi", "Fórmula para cálculo do dígito verificador pelo módulo 11" and the
// barcode composition.
//   Nosso número: year (2) + byte (1, "2" to "9" when the payee numbers the slips) + sequence (5)
//   + digit. The digit: modulus 11, weights 2 to 9 from the right, over cooperative (4), posto (2),
//   payee code (5), year, byte and sequence; 11 minus the remainder, above 9 written 0. A
//   sequence of up to 5 digits gets the year of the document date and byte "2"; 8 digits are
//   year, byte and sequence as given.
//   Free field: collection type "1" (registered) + portfolio "1" (simple) + nosso número (9, with
//   digit) + cooperative (4) + posto (2) + payee code (5) + "1" (amount present) + "0" + digit by
//   modulus 11 (weights 2 to 9; remainders 0 and 1 give 0, any other 11 minus the remainder).
//   The posto is the account's agency digit.
class Sicredi final : public BankRule {
public:
    int bank() const override { return 748; }

    std::optional<QString> freeField(const PayeeAccount &account, const SlipTitle &title,
                                     QString *error) const override
    {
        const auto parts = accountParts(account, error);
        const auto nn = parts ? nossoNumero(*parts, title, error) : std::nullopt;
        if (!nn)
            return std::nullopt;
        const QString body = QStringLiteral("11") + *nn + *parts + QStringLiteral("10");
        const int r = weightedSum(body) % 11;
        return body + rightDigit(r <= 1 ? 0 : 11 - r);
    }

    std::optional<QString> printedNossoNumero(const PayeeAccount &account, const SlipTitle &title,
                                              QString *error) const override
    {
        const auto parts = accountParts(account, error);
        const auto nn = parts ? nossoNumero(*parts, title, error) : std::nullopt;
        if (!nn)
            return std::nullopt;
        return nn->left(2) + QLatin1Char('/') + nn->mid(2, 6) + QLatin1Char('-') + nn->right(1);
    }

    std::optional<QString> printedAgencyPayeeCode(const PayeeAccount &account,
                                                  QString *error) const override
    {
        const auto parts = accountParts(account, error);
        if (!parts)
            return std::nullopt;
        return parts->left(4) + QLatin1Char('.') + parts->mid(4, 2) + QLatin1Char('.') + parts->mid(6, 5);
    }

private:
    // Cooperative (4) + posto (2) + payee code (5).
    static std::optional<QString> accountParts(const PayeeAccount &account, QString *error)
    {
        const auto agency = field(account.agency, 4, QStringLiteral("Cooperativa"), error);
        const auto posto = agency ? field(account.agencyDigit, 2, QStringLiteral("Posto"), error) : std::nullopt;
        const auto payee = posto ? field(account.payeeCode, 5, kPayeeCode, error) : std::nullopt;
        if (!payee)
            return std::nullopt;
        return *agency + *posto + *payee;
    }

    // The 9 digits: year, byte, sequence and digit.
    static std::optional<QString> nossoNumero(const QString &accountParts, const SlipTitle &title,
                                              QString *error)
    {
        const auto given = digitsOf(title.nossoNumero, kNossoNumero, error);
        if (!given)
            return std::nullopt;
        QString nn;
        if (given->size() == 8) {
            nn = *given;
        } else if (!given->isEmpty() && given->size() <= 5) {
            if (!title.documentDate.isValid()) {
                setError(error, QStringLiteral("Data do documento não informada (ano do nosso número)"));
                return std::nullopt;
            }
            nn = QStringLiteral("%1").arg(title.documentDate.year() % 100, 2, 10, QLatin1Char('0'))
                 + QStringLiteral("2") + given->rightJustified(5, QLatin1Char('0'));
        } else {
            setError(error, QStringLiteral("Nosso número do Sicredi deve ter até 5 dígitos (sequência) ou 8 (ano, byte e sequência): \"%1\"")
                                .arg(title.nossoNumero));
            return std::nullopt;
        }
        return nn + rightDigit(mod11Digit(accountParts + nn));
    }
};

// ---------------------------------------------------------------------------------------------
// 756 Sicoob (Bancoob)
// Sicoob, "Cobrança bancária – composição do nosso número e do código de barras" (layout sheet
// handed to payees for homologation).
//   Nosso número: 7 digits and a digit. The digit: cooperative (4), client code with its digit
//   (10) and number (7), in that order, multiplied from the left by the constant 3197 repeated;
//   11 minus the remainder by 11, remainders 0 and 1 giving 0.
//   Free field: portfolio (1) + cooperative (4) + modality (2) + client code (7) + nosso número
//   (8, with digit) + installment "001".
class Sicoob final : public BankRule {
public:
    int bank() const override { return 756; }

    std::optional<QString> freeField(const PayeeAccount &account, const SlipTitle &title,
                                     QString *error) const override
    {
        const auto portfolio = field(title.portfolio, 1, kPortfolio, error);
        const auto cooperative = portfolio ? field(account.agency, 4, QStringLiteral("Cooperativa"), error) : std::nullopt;
        const auto modality = cooperative ? field(account.modality, 2, QStringLiteral("Modalidade"), error) : std::nullopt;
        const auto client = modality ? field(account.payeeCode, 7, kPayeeCode, error) : std::nullopt;
        const auto nn = client ? field(title.nossoNumero, 7, kNossoNumero, error) : std::nullopt;
        if (!nn)
            return std::nullopt;
        return *portfolio + *cooperative + *modality + *client + *nn
               + rightDigit(checkDigit(*cooperative, *client, *nn)) + QStringLiteral("001");
    }

    std::optional<QString> printedNossoNumero(const PayeeAccount &account, const SlipTitle &title,
                                              QString *error) const override
    {
        const auto cooperative = field(account.agency, 4, QStringLiteral("Cooperativa"), error);
        const auto client = cooperative ? field(account.payeeCode, 7, kPayeeCode, error) : std::nullopt;
        const auto nn = client ? field(title.nossoNumero, 7, kNossoNumero, error) : std::nullopt;
        if (!nn)
            return std::nullopt;
        return *nn + QLatin1Char('-') + rightDigit(checkDigit(*cooperative, *client, *nn));
    }

    std::optional<QString> printedAgencyPayeeCode(const PayeeAccount &account,
                                                  QString *error) const override
    {
        const auto cooperative = field(account.agency, 4, QStringLiteral("Cooperativa"), error);
        const auto client = cooperative ? field(account.payeeCode, 7, kPayeeCode, error) : std::nullopt;
        if (!client)
            return std::nullopt;
        return *cooperative + QStringLiteral(" / ") + client->left(6) + QLatin1Char('-') + client->right(1);
    }

    static int checkDigit(const QString &cooperative, const QString &client7, const QString &nn7)
    {
        static constexpr int constant[] = {3, 1, 9, 7};
        const QString all = cooperative + client7.rightJustified(10, QLatin1Char('0')) + nn7;
        int sum = 0;
        for (qsizetype i = 0; i < all.size(); ++i)
            sum += (all[i].unicode() - '0') * constant[i % 4];
        const int r = sum % 11;
        return r <= 1 ? 0 : 11 - r;
    }
};

const std::array<const BankRule *, 8> &rules()
{
    static const BancoDoBrasil bb;
    static const Santander santander;
    static const Banrisul banrisul;
    static const Caixa caixa;
    static const Bradesco bradesco;
    static const Itau itau;
    static const Sicredi sicredi;
    static const Sicoob sicoob;
    static const std::array<const BankRule *, 8> all = {&bb, &santander, &banrisul, &caixa,
                                                       &bradesco, &itau, &sicredi, &sicoob};
    return all;
}

} // namespace

const BankRule *ruleForBank(int bank, QString *error)
{
    for (const BankRule *rule : rules()) {
        if (rule->bank() == bank)
            return rule;
    }
    setError(error, QStringLiteral("Banco %1 sem regra de boleto nesta versão")
                        .arg(bank, 3, 10, QLatin1Char('0')));
    return nullptr;
}

std::vector<int> supportedBanks()
{
    std::vector<int> banks;
    for (const BankRule *rule : rules())
        banks.push_back(rule->bank());
    return banks;
}

std::optional<SlipCodes> makeSlipCodes(const BankRule &rule, const PayeeAccount &account,
                                       const SlipTitle &title, QString *error)
{
    const auto free = rule.freeField(account, title, error);
    if (!free)
        return std::nullopt;
    const auto barcode = buildBarcode(rule.bank(), title.dueDate, title.amount, *free, error);
    if (!barcode)
        return std::nullopt;
    const auto nn = rule.printedNossoNumero(account, title, error);
    if (!nn)
        return std::nullopt;
    const auto agencyCode = rule.printedAgencyPayeeCode(account, error);
    if (!agencyCode)
        return std::nullopt;
    SlipCodes codes;
    codes.barcode = *barcode;
    codes.digitableLine = digitableLine(*barcode);
    codes.nossoNumero = *nn;
    codes.agencyPayeeCode = *agencyCode;
    codes.amount = slipAmount(title.amount);
    return codes;
}

const std::vector<CollectionTypeEntry> &collectionTypeTable()
{
    // 643 stands for both Pine types; collectionType() picks one by the portfolio.
    static const std::vector<CollectionTypeEntry> table = {
        {1, "cobBancoDoBrasil"},       {3, "cobBancoDaAmazonia"},   {4, "cobBancoDoNordeste"},
        {8, "cobSantander"},           {33, "cobSantander"},        {353, "cobSantander"},
        {21, "cobBanestes"},           {25, "cobBancoAlfa"},        {41, "cobBanrisul"},
        {47, "cobBanese"},             {70, "cobBRB"},              {77, "cobBancoInter"},
        {84, "cobUniprimeNortePR"},    {85, "cobBancoCECRED"},      {91, "cobUnicredRS"},
        {97, "cobCrediSIS"},           {99, "cobUniprime"},         {104, "cobCaixaEconomica"},
        {133, "cobBancoCresol"},       {136, "cobUnicredES"},       {218, "cobBS2"},
        {237, "cobBradesco"},          {246, "cobBancoABCBrasil"},  {274, "cobMoneyPlus"},
        {336, "cobBancoC6"},           {341, "cobItau"},            {389, "cobBancoMercantil"},
        {399, "cobHSBC"},              {422, "cobBancoSafra"},      {633, "cobBancoRendimento"},
        {637, "cobBancoSofisaSantander"}, {643, "cobBancoPine"},    {707, "cobDaycoval"},
        {745, "cobCitiBank"},          {748, "cobSicred"},          {756, "cobBancoob"},
    };
    return table;
}

std::optional<QString> collectionType(int bank, QStringView portfolio, QString *error)
{
    if (bank == 643) {
        const std::optional<int> value = ParseInt(portfolio);
        if (!value) {
            setError(error, QStringLiteral("Carteira da conta do banco 643 não é um número: \"%1\"")
                                .arg(portfolio.toString()));
            return std::nullopt;
        }
        return *value == 9 ? QStringLiteral("cobBancoPineBradesco") : QStringLiteral("cobBancoPine");
    }
    for (const auto &entry : collectionTypeTable()) {
        if (entry.bank == bank)
            return QString::fromLatin1(entry.type);
    }
    return QString();
}

} // namespace frota::boleto
