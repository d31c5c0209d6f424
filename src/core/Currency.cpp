#include "core/Currency.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <QLocale>

namespace frota {

namespace {

using Int128 = __int128;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

std::int64_t checked(Int128 v)
{
    if (v > kMax || v < kMin)
        Currency::overflow();
    return static_cast<std::int64_t>(v);
}

// Doubles at least this large are beyond the range whatever their digits (and would make a
// long text).
constexpr double kBeyondRange = 1e16;

[[noreturn]] void notANumber(const QString &shown)
{
    throw CurrencyError(QStringLiteral("O valor \"%1\" não é um número válido.").arg(shown).toStdString());
}

[[noreturn]] void outOfRange(const QString &shown)
{
    throw CurrencyError(QStringLiteral("O valor \"%1\" excede o limite dos valores do programa "
                                       "(922.337.203.685.477,5807).").arg(shown).toStdString());
}

// A finite double in the range, through its shortest decimal text: 0.1 becomes 0.1000, not
// 0.1000000000000000055...
Currency fromDouble(double d, const QString &shown)
{
    if (!std::isfinite(d))
        notANumber(shown);
    if (std::fabs(d) >= kBeyondRange)
        outOfRange(shown);
    const auto c = Currency::parse(QString::number(d, 'f', QLocale::FloatingPointShortest));
    if (!c)
        outOfRange(shown);
    return *c;
}

// A text read from outside: a plain decimal, or a floating value in any notation ("1.5e-05",
// "Inf", "NaN"), read without regard to the locale. nullopt for text that is no number at all.
std::optional<Currency> fromText(const QString &text)
{
    if (auto c = Currency::parse(text))
        return c;
    const QString t = text.trimmed();
    const QByteArray latin = t.toLatin1();
    const char *begin = latin.constData();
    const char *end = begin + latin.size();
    if (begin != end && *begin == '+')
        ++begin;
    if (begin == end)
        return std::nullopt;
    double d = 0;
    const auto [stop, error] = std::from_chars(begin, end, d);
    if (stop != end)
        return std::nullopt;
    if (error == std::errc::result_out_of_range) {
        // Too small to tell from zero, or too large for any type.
        const qsizetype e = t.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
        if (e >= 0 && e + 1 < t.size() && t.at(e + 1) == QLatin1Char('-'))
            return Currency();
        outOfRange(t);
    }
    if (error != std::errc())
        return std::nullopt;
    return fromDouble(d, t);
}

// numerator / denominator rounded to an integer by the given mode.
Int128 divideRounded(Int128 numerator, Int128 denominator, Rounding mode)
{
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    Int128 q = numerator / denominator;   // truncates toward zero
    const Int128 r = numerator % denominator;
    if (r == 0 || mode == Rounding::TowardZero)
        return q;
    const Int128 twice = (r < 0 ? -r : r) * 2;
    const int sign = numerator < 0 ? -1 : 1;
    bool up = false;
    if (twice > denominator)
        up = true;
    else if (twice == denominator)
        up = mode == Rounding::HalfAwayFromZero || (q % 2 != 0);
    if (up)
        q += sign;
    return q;
}

} // namespace

std::optional<Currency> Currency::parse(QStringView text)
{
    text = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    const QStringView body = text.mid(i);
    if (body.isEmpty())
        return std::nullopt;

    // Which separator is the decimal one: the last separator when both kinds appear,
    // otherwise the only one (which may then appear once only).
    const qsizetype lastPoint = body.lastIndexOf(u'.');
    const qsizetype lastComma = body.lastIndexOf(u',');
    QChar decimalSep;
    QChar groupSep;
    qsizetype decimalPos = -1;
    if (lastPoint >= 0 && lastComma >= 0) {
        decimalPos = std::max(lastPoint, lastComma);
        decimalSep = body[decimalPos];
        groupSep = decimalSep == u'.' ? u',' : u'.';
        if (body.indexOf(decimalSep) != decimalPos)
            return std::nullopt;
    } else if (lastPoint >= 0 || lastComma >= 0) {
        decimalPos = std::max(lastPoint, lastComma);
        decimalSep = body[decimalPos];
        if (body.indexOf(decimalSep) != decimalPos)
            return std::nullopt;
    }

    const QStringView intPart = decimalPos >= 0 ? body.left(decimalPos) : body;
    const QStringView fracPart = decimalPos >= 0 ? body.mid(decimalPos + 1) : QStringView();

    // Integer part: digits, optionally grouped by threes with the thousands separator.
    Int128 units = 0;
    int digitsSeen = 0;
    int groupLen = -1;   // digits since the last thousands separator; -1 before the first one
    int firstGroup = 0;
    for (QChar c : intPart) {
        if (c >= u'0' && c <= u'9') {
            units = units * 10 + (c.unicode() - u'0');
            if (units > Int128(kMax / Scale) + 1)
                return std::nullopt;
            ++digitsSeen;
            if (groupLen >= 0)
                ++groupLen;
            else
                ++firstGroup;
        } else if (!groupSep.isNull() && c == groupSep) {
            if ((groupLen < 0 && (firstGroup < 1 || firstGroup > 3)) || (groupLen >= 0 && groupLen != 3))
                return std::nullopt;
            groupLen = 0;
        } else {
            return std::nullopt;
        }
    }
    if (groupLen >= 0 && groupLen != 3)
        return std::nullopt;

    // Fraction: the first four decimals exactly, the rest decides the rounding (half-even).
    Int128 frac = 0;
    int fracDigits = 0;
    int firstDropped = -1;
    bool restNonZero = false;
    for (QChar c : fracPart) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int d = c.unicode() - u'0';
        if (fracDigits < 4) {
            frac = frac * 10 + d;
        } else if (firstDropped < 0) {
            firstDropped = d;
        } else if (d != 0) {
            restNonZero = true;
        }
        ++fracDigits;
        ++digitsSeen;
    }
    if (digitsSeen == 0)
        return std::nullopt;
    for (int k = std::min(fracDigits, 4); k < 4; ++k)
        frac *= 10;

    Int128 raw = units * Scale + frac;
    if (firstDropped > 5 || (firstDropped == 5 && (restNonZero || raw % 2 != 0)))
        raw += 1;
    if (negative)
        raw = -raw;
    if (raw > kMax || raw < kMin)
        return std::nullopt;
    return fromRaw(static_cast<std::int64_t>(raw));
}

Currency Currency::fromVariant(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return Currency();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return fromInt(value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::SChar:
    case QMetaType::Long:
    case QMetaType::LongLong: {
        const qlonglong v = value.toLongLong();
        if (v > kMax / Scale || v < kMin / Scale)
            outOfRange(QString::number(v));
        return fromInt(v);
    }
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong v = value.toULongLong();
        if (v > static_cast<qulonglong>(kMax / Scale))
            outOfRange(QString::number(v));
        return fromInt(static_cast<std::int64_t>(v));
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        return fromDouble(d, QString::number(d));
    }
    case QMetaType::QByteArray:
        return fromText(QString::fromLatin1(value.toByteArray())).value_or(Currency());
    default:
        if (value.metaType() == QMetaType::fromType<Currency>())
            return value.value<Currency>();
        return fromText(value.toString()).value_or(Currency());
    }
}

std::optional<Currency> Currency::fromNumberText(const QString &text)
{
    return fromText(text);
}

std::optional<Currency> Currency::tryFromVariant(const QVariant &value)
{
    try {
        return fromVariant(value);
    } catch (const CurrencyError &) {
        return std::nullopt;
    }
}

void Currency::overflow()
{
    throw CurrencyError("O resultado da conta excede o limite dos valores do programa (922.337.203.685.477,5807).");
}

QString Currency::toPlainString() const
{
    // Unsigned arithmetic keeps the most negative value representable.
    const bool negative = m_raw < 0;
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(m_raw)
                                             : static_cast<std::uint64_t>(m_raw);
    const std::uint64_t units = magnitude / Scale;
    std::uint64_t frac = magnitude % Scale;
    QString out;
    if (negative)
        out += u'-';
    out += QString::number(units);
    if (frac != 0) {
        int digits = 4;
        while (frac % 10 == 0) {
            frac /= 10;
            --digits;
        }
        out += u'.';
        out += QString::number(frac).rightJustified(digits, u'0');
    }
    return out;
}

std::int64_t Currency::toInt(Rounding mode) const
{
    // Whole units of an int64 scaled by 10 000 always fit.
    return static_cast<std::int64_t>(divideRounded(m_raw, Scale, mode));
}

Currency Currency::rounded(int decimals, Rounding mode) const
{
    decimals = std::clamp(decimals, 0, 4);
    std::int64_t unit = 1;
    for (int k = decimals; k < 4; ++k)
        unit *= 10;
    return fromRaw(checked(divideRounded(m_raw, unit, mode) * unit));
}

Currency Currency::multiply(Currency other, Rounding mode) const
{
    return fromRaw(checked(divideRounded(Int128(m_raw) * other.m_raw, Scale, mode)));
}

std::optional<Currency> Currency::divide(Currency other, Rounding mode) const
{
    if (other.m_raw == 0)
        return std::nullopt;
    const Int128 q = divideRounded(Int128(m_raw) * Scale, other.m_raw, mode);
    if (q > kMax || q < kMin)
        return std::nullopt;
    return fromRaw(static_cast<std::int64_t>(q));
}

} // namespace frota
