#pragma once
// The text of a value under a display mask: the one routine behind grid cells and report
// fields, so that a value reads the same on screen and on paper.

#include <optional>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include "core/Currency.h"

namespace frota {

// What a display mask asks for.
enum class MaskKind {
    None,      // empty, or neither of the others: the value is shown as it comes
    Number,    // a FormatFloat mask: it has a digit placeholder "0" or "#"
    DateTime,  // a FormatDateTime format: no digit placeholder, and a date or time specifier
               // (D, M, Y, H, N or S in either case): "DD/MM/YYYY", "hh:nn", "DD/MM/YYYY hh:nn:ss"
};
MaskKind KindOfMask(const QString &mask);

// A date or a date and time held in a value: QDate, QDateTime, ISO text ("2024-01-05",
// "2024-01-05 10:20:00", "2024-01-05T10:20") or Brazilian text ("05/01/2024"). nullopt for
// anything else, an invalid date included.
std::optional<QDateTime> ValueAsDateTime(const QVariant &value);

// The text shown for `value` under `mask`:
// - NULL (or no value) gives an empty text; a boolean gives "True" or "False" under any mask;
// - a number mask formats numbers (integers, floating values, Currency) and texts that read as
//   numbers through FormatFloat;
// - a date-time mask formats dates, date-times and date texts (see ValueAsDateTime) through
//   FormatDateTime, under a time-only mask too;
// - otherwise, and for a value the mask does not fit, the value as it comes: a date as
//   "DD/MM/YYYY", a date-time as "DD/MM/YYYY hh:mm:ss" (the date alone at midnight), integers
//   in decimal, other numbers and Currency in the general format ("1234,5"), texts unchanged;
//   a number beyond the range of a Currency (or not finite) as it came.
QString FormatValue(const QVariant &value, const QString &mask);

} // namespace frota
