#pragma once
// Number and date formatting with the Brazilian regional settings of the original platform:
// thousands separator ".", decimal separator ",", short date "DD/MM/YYYY", long time "hh:mm:ss".

#include <optional>
#include <QDate>
#include <QDateTime>
#include <QString>

#include "core/Currency.h"

namespace frota {

// Delphi FormatFloat mask rules: up to three sections split by ";" (positive; negative; zero),
// "0" digit placeholder, "#" optional digit, "." decimal point, "," anywhere before the point
// switches on thousands grouping, text in quotes and other characters ("R$ ", " km") copied
// literally. Rounds half away from zero to the mask's decimals, like the original platform.
// Output uses "," for decimals and "." for thousands.
// Examples: ("#,##0.00", 1234.5) -> "1.234,50"; ("#,#0.0", 0) -> "0,0"; ("0#", 5) -> "05";
// ("0.000;-0.000", -1.5) -> "-1,500"; ("#,#0.0 km", 1500) -> "1.500,0 km".
// A negative section writes the absolute value (its own text carries any sign); without one,
// "-" goes in front of the whole text ("-R$ 5,00"). An empty or missing zero section uses the
// first one. A value that the mask rounds to zero is written as zero (never "-0,00"). An empty
// mask or first section gives FloatToStr's text.
QString FormatFloat(const QString &mask, Currency value);
inline QString FormatFloat(const QString &mask, std::int64_t value) { return FormatFloat(mask, Currency::fromInt(value)); }
inline QString FormatFloat(const QString &mask, int value) { return FormatFloat(mask, Currency::fromInt(value)); }

// General number format (FloatToStr): shortest form, "," decimal separator, no thousands
// separator, no trailing zeros: 1234.5 -> "1234,5", 3 -> "3", -0.25 -> "-0,25".
QString FloatToStr(Currency value);

// Parses a number typed by a user with the Brazilian settings ("1.234,56", "12,5", "7");
// a point alone is taken as a thousands separator only when it groups three digits.
// nullopt when it is not a number.
std::optional<Currency> StrToFloatBR(const QString &text);

// Delphi FormatDateTime subset: "DD", "MM", "YYYY", "YY", "hh"/"HH", "nn", "mm" after an hour
// means minutes, "ss", "/" is the date separator ("/"), ":" the time separator, other
// characters copied. Covers "DD/MM/YYYY", "YYYYMMDD", "YYYY-MM-DD", "DDMMYYYY_HHmm".
// Specifiers are case-insensitive; also "d"/"m"/"h"/"n"/"s" without leading zero, "ddd"/"dddd"
// and "mmm"/"mmmm" (Portuguese names), "ddddd" short date, "t"/"tt" short/long time, "zzz"
// milliseconds, "c" (short date, then the long time unless midnight) and text in quotes.
// A value without a valid date (a NULL column) gives an empty text.
QString FormatDateTime(const QString &format, const QDateTime &value);
inline QString FormatDateTime(const QString &format, const QDate &value)
{ return FormatDateTime(format, QDateTime(value, QTime(0, 0), Qt::UTC)); }

// Short date "DD/MM/YYYY" and long time "hh:mm:ss" of the regional settings.
QString DateToStr(const QDate &date);
QString TimeToStr(const QTime &time);
QString DateTimeToStr(const QDateTime &value);   // "DD/MM/YYYY hh:mm:ss"; the date alone at midnight

// Parses "DD/MM/YYYY" (also "D/M/YYYY" and two-digit years as 20YY); nullopt when invalid.
std::optional<QDate> StrToDate(const QString &text);

// The zero date of the original platform (30/12/1899), the value read from an empty answer.
QDate ZeroDate();

} // namespace frota
