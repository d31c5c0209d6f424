#pragma once
// Fixed-point money and quantity type: a 64-bit integer scaled by 10 000 (four decimals).
// Every amount, quantity, kilometre figure and average of the program is a Currency; never a
// double. Values read from the database come in as text (or integers) and are parsed exactly.

#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <QString>
#include <QStringView>
#include <QMetaType>
#include <QVariant>

namespace frota {

// A value that does not fit the type: a sum, difference, product or rounding beyond about
// 922 trillion, or a number read from outside (database, file) that is not finite or too large.
// what() is the Portuguese text to show.
class CurrencyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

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
    // Throws CurrencyError beyond the range.
    static constexpr Currency fromInt(std::int64_t units)
    {
        std::int64_t raw = 0;
        if (__builtin_mul_overflow(units, Scale, &raw))
            overflow();
        return fromRaw(raw);
    }

    // Parses a decimal number. Accepts an optional sign, digits and one decimal separator,
    // either "." or ","; when both appear, the last one is the decimal separator and the other
    // is a thousands separator ("1.234,56" and "1,234.56" are both 1234.56). Leading and
    // trailing blanks are ignored. More than four decimals round half-even. Anything else
    // (empty text, letters, exponent, overflow) gives nullopt.
    static std::optional<Currency> parse(QStringView text);

    // Reads a database value: NULL or an invalid variant is 0; a Currency as it is; integers
    // exactly; doubles through their shortest decimal text; texts through parse(), or as a
    // floating value when they are one ("1.5e-05", as SQLite writes a REAL); other text is 0. A
    // value that is not finite (NaN, infinity) or beyond the range throws CurrencyError.
    static Currency fromVariant(const QVariant &value);
    // The same without throwing: nullopt where fromVariant throws.
    static std::optional<Currency> tryFromVariant(const QVariant &value);
    // A number as text from outside: parse(), or a floating value in any notation; nullopt for
    // text that is no number; CurrencyError for one that is not finite or beyond the range.
    static std::optional<Currency> fromNumberText(const QString &text);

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
    // Throws CurrencyError when the rounded value leaves the range (only at its very ends).
    Currency rounded(int decimals, Rounding mode = Rounding::HalfEven) const;

    // Product and quotient rounded to four decimals. divide() gives nullopt for a zero divisor
    // and for a quotient beyond the range; a product beyond the range throws CurrencyError.
    Currency multiply(Currency other, Rounding mode = Rounding::HalfEven) const;
    std::optional<Currency> divide(Currency other, Rounding mode = Rounding::HalfEven) const;

    // Sums and differences are checked: beyond the range they throw CurrencyError.
    constexpr Currency operator+(Currency o) const
    {
        std::int64_t r = 0;
        if (__builtin_add_overflow(m_raw, o.m_raw, &r))
            overflow();
        return fromRaw(r);
    }
    constexpr Currency operator-(Currency o) const
    {
        std::int64_t r = 0;
        if (__builtin_sub_overflow(m_raw, o.m_raw, &r))
            overflow();
        return fromRaw(r);
    }
    constexpr Currency operator-() const { return Currency() - *this; }
    Currency operator*(Currency o) const { return multiply(o); }
    Currency &operator+=(Currency o) { return *this = *this + o; }
    Currency &operator-=(Currency o) { return *this = *this - o; }
    constexpr auto operator<=>(const Currency &) const = default;

    // Throws the CurrencyError of a result beyond the range.
    [[noreturn]] static void overflow();

private:
    std::int64_t m_raw = 0;
};

} // namespace frota

// Held in QVariants (report pipelines, grid rows, bound parameters).
Q_DECLARE_METATYPE(frota::Currency)
