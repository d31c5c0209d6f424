#include "platform/boleto/Febraban.h"

namespace frota::boleto {

namespace {

const QDate kFactorBase(1997, 10, 7);
constexpr int kFirstFactor = 1000;
constexpr int kFactorCycle = 9000;   // 1000 to 9999, then 1000 again

constexpr std::int64_t kMinCents = 1;
constexpr std::int64_t kMaxCents = 9'999'999'999;   // 99.999.999,99

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QString digitsOnly(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c.unicode() >= '0' && c.unicode() <= '9')
            out.append(c);
    }
    return out;
}

// Field k (1 to 3) of the digitable line without its check digit.
QString lineFieldBody(QStringView barcode, int k)
{
    switch (k) {
    case 1: return barcode.mid(0, 4).toString() + barcode.mid(19, 5).toString();
    case 2: return barcode.mid(24, 10).toString();
    default: return barcode.mid(34, 10).toString();
    }
}

} // namespace

bool isDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c.unicode() < '0' || c.unicode() > '9')
            return false;
    }
    return true;
}

int weightedSum(QStringView digits, int maxWeight)
{
    int sum = 0;
    int weight = 2;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        sum += (digits[i].unicode() - '0') * weight;
        weight = weight == maxWeight ? 2 : weight + 1;
    }
    return sum;
}

int modulo10(QStringView digits)
{
    int sum = 0;
    int weight = 2;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        const int product = (digits[i].unicode() - '0') * weight;
        sum += product / 10 + product % 10;
        weight = 3 - weight;
    }
    const int remainder = sum % 10;
    return remainder == 0 ? 0 : 10 - remainder;
}

int generalCheckDigit(QStringView digits43)
{
    const int digit = 11 - weightedSum(digits43) % 11;
    return (digit == 0 || digit == 10 || digit == 11) ? 1 : digit;
}

std::optional<int> dueFactor(const QDate &dueDate, QString *error)
{
    if (!dueDate.isValid()) {
        setError(error, QStringLiteral("Boleto sem data de vencimento"));
        return std::nullopt;
    }
    const qint64 days = kFactorBase.daysTo(dueDate);
    if (days < kFirstFactor) {
        setError(error, QStringLiteral("Vencimento %1 anterior a 03/07/2000: sem fator de vencimento")
                            .arg(dueDate.toString(QStringLiteral("dd/MM/yyyy"))));
        return std::nullopt;
    }
    return int(kFirstFactor + (days - kFirstFactor) % kFactorCycle);
}

Currency slipAmount(Currency amount)
{
    return amount.rounded(2, Rounding::HalfAwayFromZero);
}

std::optional<QString> amountField(Currency amount, QString *error)
{
    const std::int64_t cents = slipAmount(amount).raw() / (Currency::Scale / 100);
    if (cents < kMinCents) {
        setError(error, QStringLiteral("Valor do boleto deve ser de pelo menos R$ 0,01"));
        return std::nullopt;
    }
    if (cents > kMaxCents) {
        setError(error, QStringLiteral("Valor do boleto acima de R$ 99.999.999,99"));
        return std::nullopt;
    }
    return QStringLiteral("%1").arg(cents, 10, 10, QLatin1Char('0'));
}

std::optional<QString> buildBarcode(int bank, const QDate &dueDate, Currency amount,
                                    QStringView freeField, QString *error)
{
    if (bank <= 0 || bank > 999) {
        setError(error, QStringLiteral("Número de banco inválido: %1").arg(bank));
        return std::nullopt;
    }
    if (freeField.size() != FreeFieldLength || !isDigits(freeField)) {
        setError(error, QStringLiteral("Campo livre do código de barras deve ter 25 dígitos"));
        return std::nullopt;
    }
    const auto factor = dueFactor(dueDate, error);
    if (!factor)
        return std::nullopt;
    const auto value = amountField(amount, error);
    if (!value)
        return std::nullopt;

    QString code;
    code.reserve(BarcodeLength);
    code += QStringLiteral("%1").arg(bank, 3, 10, QLatin1Char('0'));
    code += QLatin1Char('9');
    code += QString::number(*factor);
    code += *value;
    code += freeField;
    code.insert(4, QChar(u'0' + generalCheckDigit(code)));
    return code;
}

bool isValidBarcode(QStringView barcode)
{
    if (barcode.size() != BarcodeLength || !isDigits(barcode))
        return false;
    const QString rest = barcode.left(4).toString() + barcode.mid(5).toString();
    return barcode[4].unicode() - '0' == generalCheckDigit(rest);
}

QString digitableLine(QStringView barcode)
{
    if (!isValidBarcode(barcode))
        return {};
    QString line;
    line.reserve(54);
    for (int k = 1; k <= 3; ++k) {
        QString field = lineFieldBody(barcode, k);
        field += QChar(u'0' + modulo10(field));
        field.insert(5, QLatin1Char('.'));
        line += field;
        line += QLatin1Char(' ');
    }
    line += barcode[4];
    line += QLatin1Char(' ');
    line += barcode.mid(5, 14);
    return line;
}

std::optional<QString> barcodeFromDigitableLine(QStringView line, QString *error)
{
    for (QChar c : line) {
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('.') && c != QLatin1Char(' ')) {
            setError(error, QStringLiteral("Linha digitável com caractere inválido: %1").arg(c));
            return std::nullopt;
        }
    }
    const QString digits = digitsOnly(line);
    if (digits.size() != DigitableLineDigits) {
        setError(error, QStringLiteral("Linha digitável deve ter 47 dígitos (tem %1)").arg(digits.size()));
        return std::nullopt;
    }
    // Fields of the line: 10, 11 and 11 digits with their check digits, then D and 14 digits.
    const QStringView f1 = QStringView(digits).mid(0, 10);
    const QStringView f2 = QStringView(digits).mid(10, 11);
    const QStringView f3 = QStringView(digits).mid(21, 11);
    const QStringView fields[] = {f1, f2, f3};
    for (int k = 0; k < 3; ++k) {
        const QStringView body = fields[k].left(fields[k].size() - 1);
        if (fields[k].back().unicode() - '0' != modulo10(body)) {
            setError(error, QStringLiteral("Dígito do campo %1 da linha digitável não confere").arg(k + 1));
            return std::nullopt;
        }
    }
    QString code;
    code.reserve(BarcodeLength);
    code += f1.left(4);
    code += digits[32];            // general check digit
    code += QStringView(digits).mid(33, 14);
    code += f1.mid(4, 5);
    code += f2.left(10);
    code += f3.left(10);
    if (!isValidBarcode(code)) {
        setError(error, QStringLiteral("Dígito geral da linha digitável não confere"));
        return std::nullopt;
    }
    return code;
}

} // namespace frota::boleto
