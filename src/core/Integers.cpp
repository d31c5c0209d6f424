#include "core/Integers.h"

#include <limits>

namespace frota {

std::optional<qint64> ParseInt64(QStringView text, Blanks blanks, Sign sign)
{
    if (blanks == Blanks::Around) {
        text = text.trimmed();
    } else if (blanks == Blanks::Leading) {
        qsizetype start = 0;
        while (start < text.size() && text[start] == u' ')
            ++start;
        text = text.mid(start);
    }
    bool negative = false;
    if (sign == Sign::Allowed && !text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) {
        negative = text[0] == u'-';
        text = text.mid(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    // Accumulated as a negative number, whose range reaches the most negative value.
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    qint64 value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        if (value < (lowest + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    if (value == lowest)
        return std::nullopt;
    return -value;
}

std::optional<int> ParseInt(QStringView text, Blanks blanks, Sign sign)
{
    const std::optional<qint64> v = ParseInt64(text, blanks, sign);
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*v);
}

} // namespace frota
