#include "platform/boleto/SlipBatch.h"

#include "core/Formats.h"

namespace frota::boleto {

std::optional<Occurrence> occurrenceFromCode(const QString &code)
{
    static const struct {
        const char *code;
        Occurrence occurrence;
    } table[] = {
        {"01", Occurrence::Register},      {"02", Occurrence::Remove},
        {"04", Occurrence::GrantRebate},   {"05", Occurrence::CancelRebate},
        {"06", Occurrence::ChangeDueDate}, {"07", Occurrence::GrantDiscount},
        {"08", Occurrence::ChangePayeeNumber}, {"09", Occurrence::Protest},
        {"10", Occurrence::DoNotProtest},  {"11", Occurrence::ProtestForBankruptcy},
        {"18", Occurrence::SuspendProtest},
    };
    for (const auto &entry : table) {
        if (code == QLatin1String(entry.code))
            return entry.occurrence;
    }
    return std::nullopt;
}

Title &SlipBatch::createTitle()
{
    titles.emplace_back();
    return titles.back();
}

std::optional<SlipCodes> SlipBatch::codes(const Title &title, QString *error) const
{
    const BankRule *rule = ruleForBank(bankNumber, error);
    if (!rule)
        return std::nullopt;
    SlipTitle t;
    t.dueDate = title.dueDate;
    t.documentDate = title.documentDate;
    t.amount = title.amount;
    t.portfolio = title.portfolio;
    t.nossoNumero = title.nossoNumero;
    return makeSlipCodes(*rule, payee.account, t, error);
}

QString bankCodeWithDigit(int bank)
{
    // The check digit each bank prints beside its code (modulus 11 over the three digits; the
    // banks write the result 10 their own way: Caixa "0", Sicredi "X").
    static const struct {
        int bank;
        const char *text;
    } table[] = {
        {1, "001-9"},   {33, "033-7"},  {41, "041-8"},  {104, "104-0"},
        {237, "237-2"}, {341, "341-7"}, {748, "748-X"}, {756, "756-0"},
    };
    for (const auto &entry : table) {
        if (entry.bank == bank)
            return QString::fromLatin1(entry.text);
    }
    return QStringLiteral("%1").arg(bank, 3, 10, QLatin1Char('0'));
}

QStringList standardInstructions(const Title &title)
{
    QStringList lines;
    if (title.dailyInterest > Currency() && title.interestKind == InterestKind::AmountPerDay) {
        QString line = QStringLiteral("Após o vencimento cobrar juros de %1 por dia de atraso")
                           .arg(FormatFloat(QStringLiteral("R$ #,##0.00"), title.dailyInterest));
        if (title.interestDate.isValid())
            line += QStringLiteral(" a partir de ") + FormatDateTime(QStringLiteral("DD/MM/YYYY"), title.interestDate);
        lines << line + QLatin1Char('.');
    }
    if (title.finePercent > Currency()) {
        lines << QStringLiteral("Após o vencimento cobrar multa de %1%.")
                     .arg(FormatFloat(QStringLiteral("#,##0.00"), title.finePercent));
    }
    if (title.protestDate.isValid()) {
        lines << QStringLiteral("Sujeito a protesto a partir de %1.")
                     .arg(FormatDateTime(QStringLiteral("DD/MM/YYYY"), title.protestDate));
    }
    return lines;
}

} // namespace frota::boleto
