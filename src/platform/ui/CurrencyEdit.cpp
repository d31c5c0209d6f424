#include "platform/ui/CurrencyEdit.h"

#include <QFocusEvent>
#include <QRegularExpressionValidator>

#include "core/Formats.h"

namespace frota::ui {

namespace {

// Rounded to the box's decimals; at the very ends of the range, where rounding away from zero
// would leave it, toward zero.
Currency paraCasas(Currency v, int casas)
{
    try {
        return v.rounded(casas, Rounding::HalfAwayFromZero);
    } catch (const CurrencyError &) {
        return v.rounded(casas, Rounding::TowardZero);
    }
}

} // namespace

CurrencyEdit::CurrencyEdit(int decimals, const QString &mask, QWidget *parent)
    : QLineEdit(parent), m_decimals(decimals), m_mask(mask)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9.,]*")), this));
}

bool CurrencyEdit::isEmpty() const
{
    return text().trimmed().isEmpty();
}

std::optional<Currency> CurrencyEdit::value() const
{
    if (isEmpty())
        return std::nullopt;
    std::optional<Currency> v = StrToFloatBR(text().trimmed());
    if (!v)
        return std::nullopt;
    return paraCasas(*v, m_decimals);
}

void CurrencyEdit::setValue(Currency value)
{
    setText(FormatFloat(m_mask, paraCasas(value, m_decimals)));
}

void CurrencyEdit::focusOutEvent(QFocusEvent *event)
{
    // A typed number is shown again with the mask; text that is no number stays as typed so
    // the user sees what to correct.
    if (!isReadOnly()) {
        if (std::optional<Currency> v = value())
            setValue(*v);
    }
    QLineEdit::focusOutEvent(event);
}

} // namespace frota::ui
