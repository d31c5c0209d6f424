#pragma once
// Number box for amounts, quantities and readings: typed with the Brazilian settings
// ("1.234,5"), kept as a Currency rounded to the box's decimals, shown with a FormatFloat mask
// while the box has no focus. Empty text means no value.

#include <optional>
#include <QLineEdit>

#include "core/Currency.h"

namespace frota::ui {

class CurrencyEdit : public QLineEdit {
    Q_OBJECT
public:
    // decimals: how many decimals a value keeps; mask: how it is shown ("0.000;-0.000").
    explicit CurrencyEdit(int decimals = 2, const QString &mask = QStringLiteral("0.00;-0.00"),
                          QWidget *parent = nullptr);

    int decimals() const { return m_decimals; }
    QString displayMask() const { return m_mask; }

    // True when no text is typed.
    bool isEmpty() const;
    // The typed number rounded to the box's decimals; nullopt when empty or not a number.
    std::optional<Currency> value() const;
    // The value, 0 when empty or not a number.
    Currency valueOrZero() const { return value().value_or(Currency()); }
    // Shows the value with the display mask.
    void setValue(Currency value);

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    int m_decimals;
    QString m_mask;
};

} // namespace frota::ui
