#pragma once
// Reading whole numbers written as text: codes typed in boxes or held in text variables, the
// fixed-width fields of the command-line hand-off, INI values, parts of dates. One reader;
// each caller says which blanks and whether a sign its text may carry.
//
// The number is ASCII digits "0"-"9" (at least one), after an optional "+" or "-" where a sign
// is allowed; nothing else: no thousands separators, decimals, exponent or hexadecimal. A
// value beyond the result's range is refused, not clamped.

#include <optional>
#include <QtGlobal>
#include <QStringView>

namespace frota {

// Where blanks may stand around the number.
enum class Blanks {
    None,     // nowhere: the text is the number
    Leading,  // spaces (" ") before it, nothing after: a right-aligned fixed-width field
    Around,   // white space (as QString::trimmed removes it) before and after
};

enum class Sign { Allowed, Refused };

std::optional<int> ParseInt(QStringView text, Blanks blanks = Blanks::Around, Sign sign = Sign::Allowed);
std::optional<qint64> ParseInt64(QStringView text, Blanks blanks = Blanks::Around, Sign sign = Sign::Allowed);

} // namespace frota
