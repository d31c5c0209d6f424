#pragma once
// Fixed-point money and quantity type: a 64-bit integer scaled by 10 000 (four decimals).
// Every amount, quantity, kilometre figure and average of the program is a Currency; never a
// double. Values read from the database come in as text (or integers) and are parsed exactly.

#include <compare>
#include <cstdint>
#include <optional>
#include <QString>
#include <QStringView>
#include <QMetaType>
#include <QVariant>

namespace frota {

enum class Rounding {
    HalfEven,          // banker's rounding: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2
    HalfAwayFromZero,  // 0.5 -> 1, -0.5 -> -1
    TowardZero         // truncation
};

class Currency {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromRaw(std::int64_t raw) { Currency c; c.m_raw = raw; return c; }
    static constexpr Currency fromInt(std::int64_t units) { return fromRaw(units * Scale); }

    // Parses a decimal number. Accepts an optional sign, digits and one decimal separator,
    // either "." or ","; when both appear, the last one is the decimal separator and the other
    // is a thousands separator ("1.234,56" and "1,234.56" are both 1234.56). Leading and
    // trailing blanks are ignored. More than four decimals round half-even. Anything else
    // (empty text, letters, exponent, overflow) gives nullopt.
    static std::optional<Currency> parse(QStringView text);

    // Reads a database value: NULL or an invalid variant is 0; a Currency as it is; integers
    // exactly; texts through parse() (unparsable text is 0); doubles through their shortest
    // decimal text.
    static Currency fromVariant(const QVariant &value);

    constexpr std::int64_t raw() const { return m_raw; }
    constexpr bool isZero() const { return m_raw == 0; }

    // Plain decimal text with a point and no thousands separator, trailing zeros removed
    // ("1234.5", "-0.25", "3"). Suitable for SQL parameters of decimal columns.
    QString toPlainString() const;
    QVariant toVariant() const { return QVariant(toPlainString()); }

    // For display code that needs a floating value (never for arithmetic that is stored).
    double toDouble() const { return static_cast<double>(m_raw) / Scale; }

    // Integral part after rounding to whole units.
    std::int64_t toInt(Rounding mode = Rounding::HalfEven) const;

    // Rounds to the given number of decimals (0..4; other values are taken as the nearest).
    Currency rounded(int decimals, Rounding mode = Rounding::HalfEven) const;

    // Product and quotient rounded to four decimals. divide() gives nullopt for a zero divisor
    // (and for a quotient beyond the range); a product beyond the range is clamped to it.
    Currency multiply(Currency other, Rounding mode = Rounding::HalfEven) const;
    std::optional<Currency> divide(Currency other, Rounding mode = Rounding::HalfEven) const;

    constexpr Currency operator+(Currency o) const { return fromRaw(m_raw + o.m_raw); }
    constexpr Currency operator-(Currency o) const { return fromRaw(m_raw - o.m_raw); }
    constexpr Currency operator-() const { return fromRaw(-m_raw); }
    Currency operator*(Currency o) const { return multiply(o); }
    Currency &operator+=(Currency o) { m_raw += o.m_raw; return *this; }
    Currency &operator-=(Currency o) { m_raw -= o.m_raw; return *this; }
    constexpr auto operator<=>(const Currency &) const = default;

private:
    std::int64_t m_raw = 0;
};

} // namespace frota

// Held in QVariants (report pipelines, grid rows, bound parameters).
Q_DECLARE_METATYPE(frota::Currency)
