#include "core/Formats.h"

#include <algorithm>
#include <array>
#include <limits>

#include "core/Integers.h"

namespace frota {

namespace {

constexpr QChar kThousands = u'.';
constexpr QChar kDecimal = u',';

// ---------------------------------------------------------------------------------------------
// FormatFloat

// Splits a mask into its sections at the semicolons that are not inside quotes.
QStringList splitSections(const QString &mask)
{
    QStringList sections;
    QString current;
    QChar quote;
    for (QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            sections << current;
            current.clear();
            continue;
        }
        current += c;
    }
    sections << current;
    return sections;
}

// One section of a mask, read once: its pieces in order and what it asks of the number.
struct MaskSection {
    struct Piece {
        enum Kind { IntPlaceholder, FracPlaceholder, Point, Literal } kind;
        QString text;   // of a literal
    };
    QList<Piece> pieces;
    int intPlaceholders = 0;
    int minIntDigits = 0;   // '0' placeholders from the first one up to the point
    int minDecimals = 0;    // up to the last '0' after the point
    int maxDecimals = 0;    // every placeholder after the point
    bool thousands = false; // a ',' anywhere
};

MaskSection readSection(const QString &text)
{
    MaskSection section;
    auto literal = [&section](QChar c) {
        if (section.pieces.isEmpty() || section.pieces.last().kind != MaskSection::Piece::Literal)
            section.pieces.append({MaskSection::Piece::Literal, QString()});
        section.pieces.last().text += c;
    };
    bool beforePoint = true;
    int firstZero = -1;
    QChar quote;
    for (QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                literal(c);
            continue;
        }
        switch (c.unicode()) {
        case u'"':
        case u'\'':
            quote = c;
            break;
        case u'0':
        case u'#':
            if (beforePoint) {
                if (c == u'0' && firstZero < 0)
                    firstZero = section.intPlaceholders;
                ++section.intPlaceholders;
                section.pieces.append({MaskSection::Piece::IntPlaceholder, QString()});
            } else {
                ++section.maxDecimals;
                if (c == u'0')
                    section.minDecimals = section.maxDecimals;
                section.pieces.append({MaskSection::Piece::FracPlaceholder, QString()});
            }
            break;
        case u'.':
            // Only the first point counts; further ones are ignored.
            if (beforePoint)
                section.pieces.append({MaskSection::Piece::Point, QString()});
            beforePoint = false;
            break;
        case u',':
            section.thousands = true;
            break;
        default:
            literal(c);
            break;
        }
    }
    if (firstZero >= 0)
        section.minIntDigits = section.intPlaceholders - firstZero;
    return section;
}

// Writes a non-negative value through one section.
QString applySection(const MaskSection &section, Currency magnitude)
{
    // Integer digits, without leading zeros but with the zeros the mask requires.
    const std::int64_t units = magnitude.raw() / Currency::Scale;
    QString intDigits = units == 0 ? QString() : QString::number(units);
    if (intDigits.size() < section.minIntDigits)
        intDigits = QString(section.minIntDigits - intDigits.size(), u'0') + intDigits;

    // Decimal digits: the four stored ones, zeros beyond them, trailing zeros trimmed down to
    // what the mask requires.
    QString fracDigits = QString::number(magnitude.raw() % Currency::Scale).rightJustified(4, u'0');
    if (section.maxDecimals <= 4)
        fracDigits.truncate(section.maxDecimals);
    else
        fracDigits += QString(section.maxDecimals - 4, u'0');
    while (fracDigits.size() > section.minDecimals && fracDigits.endsWith(u'0'))
        fracDigits.chop(1);

    const qsizetype n = intDigits.size();
    QString out;
    auto emitIntDigit = [&](qsizetype index) {
        out += intDigits[index];
        const qsizetype remaining = n - 1 - index;
        if (section.thousands && remaining > 0 && remaining % 3 == 0)
            out += kThousands;
    };
    auto emitAllIntDigits = [&](qsizetype upTo) {
        for (qsizetype k = 0; k <= upTo; ++k)
            emitIntDigit(k);
    };

    int intPlaceholder = 0;
    int fracPlaceholder = 0;
    for (const MaskSection::Piece &piece : section.pieces) {
        switch (piece.kind) {
        case MaskSection::Piece::IntPlaceholder: {
            // The first placeholder takes every digit beyond the mask's placeholders.
            const qsizetype index = intPlaceholder - (section.intPlaceholders - n);
            if (intPlaceholder == 0)
                emitAllIntDigits(index);
            else if (index >= 0)
                emitIntDigit(index);
            ++intPlaceholder;
            break;
        }
        case MaskSection::Piece::FracPlaceholder:
            if (fracPlaceholder < fracDigits.size())
                out += fracDigits[fracPlaceholder];
            ++fracPlaceholder;
            break;
        case MaskSection::Piece::Point:
            if (section.intPlaceholders == 0)
                emitAllIntDigits(n - 1);
            if (!fracDigits.isEmpty())
                out += kDecimal;
            break;
        case MaskSection::Piece::Literal:
            out += piece.text;
            break;
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Dates

const std::array<const char16_t *, 7> kShortDayNames = {u"dom", u"seg", u"ter", u"qua", u"qui", u"sex", u"sáb"};
const std::array<const char16_t *, 7> kLongDayNames = {u"domingo", u"segunda-feira", u"terça-feira",
                                                       u"quarta-feira", u"quinta-feira", u"sexta-feira",
                                                       u"sábado"};
const std::array<const char16_t *, 12> kShortMonthNames = {u"jan", u"fev", u"mar", u"abr", u"mai", u"jun",
                                                           u"jul", u"ago", u"set", u"out", u"nov", u"dez"};
const std::array<const char16_t *, 12> kLongMonthNames = {u"janeiro", u"fevereiro", u"março", u"abril",
                                                          u"maio", u"junho", u"julho", u"agosto",
                                                          u"setembro", u"outubro", u"novembro", u"dezembro"};

const QString kShortDateFormat = QStringLiteral("dd/mm/yyyy");
const QString kLongDateFormat = QStringLiteral("dddd, d' de 'mmmm' de 'yyyy");
const QString kShortTimeFormat = QStringLiteral("hh:nn");
const QString kLongTimeFormat = QStringLiteral("hh:nn:ss");

QString twoDigits(int v) { return QString::number(v).rightJustified(2, u'0'); }

bool isMidnight(const QTime &t) { return t.hour() == 0 && t.minute() == 0 && t.second() == 0 && t.msec() == 0; }

void formatInto(QString &out, const QString &format, const QDate &date, const QTime &time)
{
    bool afterHour = false;   // "m" right after an hour specifier means minutes
    qsizetype i = 0;
    const qsizetype size = format.size();
    while (i < size) {
        const QChar c = format[i];
        if (c == u'"' || c == u'\'') {
            const qsizetype end = format.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? size : end;
            out += QStringView(format).mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        const QChar lower = c.toLower();
        qsizetype run = 1;
        while (i + run < size && format[i + run].toLower() == lower)
            ++run;
        auto take = [&](qsizetype most) {
            const qsizetype used = std::min(run, most);
            i += used;
            return used;
        };
        switch (lower.unicode()) {
        case u'd': {
            const qsizetype n = take(6);
            switch (n) {
            case 1: out += QString::number(date.day()); break;
            case 2: out += twoDigits(date.day()); break;
            case 3: out += QString::fromUtf16(kShortDayNames[date.dayOfWeek() % 7]); break;
            case 4: out += QString::fromUtf16(kLongDayNames[date.dayOfWeek() % 7]); break;
            case 5: formatInto(out, kShortDateFormat, date, time); break;
            default: formatInto(out, kLongDateFormat, date, time); break;
            }
            afterHour = false;
            break;
        }
        case u'm': {
            const qsizetype n = take(4);
            if (afterHour && n <= 2)
                out += n == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
            else if (n == 1)
                out += QString::number(date.month());
            else if (n == 2)
                out += twoDigits(date.month());
            else if (n == 3)
                out += QString::fromUtf16(kShortMonthNames[date.month() - 1]);
            else
                out += QString::fromUtf16(kLongMonthNames[date.month() - 1]);
            afterHour = false;
            break;
        }
        case u'y': {
            const qsizetype n = take(4);
            if (n <= 2)
                out += twoDigits(date.year() % 100);
            else
                out += QString::number(date.year()).rightJustified(4, u'0');
            afterHour = false;
            break;
        }
        case u'h':
            out += take(2) == 1 ? QString::number(time.hour()) : twoDigits(time.hour());
            afterHour = true;
            break;
        case u'n':
            out += take(2) == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
            afterHour = false;
            break;
        case u's':
            out += take(2) == 1 ? QString::number(time.second()) : twoDigits(time.second());
            afterHour = false;
            break;
        case u'z':
            out += take(3) >= 3 ? QString::number(time.msec()).rightJustified(3, u'0')
                                : QString::number(time.msec());
            afterHour = false;
            break;
        case u't':
            formatInto(out, take(2) == 1 ? kShortTimeFormat : kLongTimeFormat, date, time);
            afterHour = false;
            break;
        case u'c':
            take(1);
            formatInto(out, kShortDateFormat, date, time);
            if (!isMidnight(time)) {
                out += u' ';
                formatInto(out, kLongTimeFormat, date, time);
            }
            afterHour = false;
            break;
        case u'/':
            take(1);
            out += u'/';
            break;
        case u':':
            take(1);
            out += u':';
            break;
        default:
            take(1);
            out += c;
            break;
        }
    }
}

} // namespace

QString FormatFloat(const QString &maskText, Currency value)
{
    const QStringList sections = splitSections(maskText);
    const QString &positive = sections[0];
    if (positive.isEmpty())
        return FloatToStr(value);
    const QString *negative = sections.size() > 1 && !sections[1].isEmpty() ? &sections[1] : nullptr;
    const QString *zero = sections.size() > 2 && !sections[2].isEmpty() ? &sections[2] : nullptr;

    const QString *section = &positive;
    bool minus = false;
    if (value.raw() < 0) {
        if (negative)
            section = negative;   // the section writes its own sign
        else
            minus = true;
    } else if (value.isZero() && zero) {
        section = zero;
    }

    const Currency magnitude = value.raw() == std::numeric_limits<std::int64_t>::min()
        ? Currency::fromRaw(std::numeric_limits<std::int64_t>::max())
        : Currency::fromRaw(value.raw() < 0 ? -value.raw() : value.raw());
    MaskSection mask = readSection(*section);
    // At the top of the range rounding up would leave it: the shown figure is then cut instead.
    Currency shown;
    try {
        shown = magnitude.rounded(std::min(mask.maxDecimals, 4), Rounding::HalfAwayFromZero);
    } catch (const CurrencyError &) {
        shown = magnitude.rounded(std::min(mask.maxDecimals, 4), Rounding::TowardZero);
    }

    // A value that the mask rounds to zero is written as zero: no "-0,00".
    if (shown.isZero() && !value.isZero()) {
        minus = false;
        if (section != (zero ? zero : &positive))
            mask = readSection(zero ? *zero : positive);
    }
    const QString body = applySection(mask, shown);
    return minus ? QStringLiteral("-") + body : body;
}

QString FloatToStr(Currency value)
{
    QString text = value.toPlainString();
    text.replace(u'.', kDecimal);
    return text;
}

std::optional<Currency> StrToFloatBR(const QString &text)
{
    const QString trimmed = text.trimmed();
    QStringView body(trimmed);
    QString sign;
    if (!body.isEmpty() && (body[0] == u'-' || body[0] == u'+')) {
        sign = body[0];
        body = body.mid(1);
    }
    if (body.isEmpty() || body.count(u',') > 1)
        return std::nullopt;

    // True when the points of the integer part group its digits by threes ("1.234.567").
    auto groupedByThousands = [](QStringView intPart) {
        const QList<QStringView> groups = intPart.split(u'.');
        if (groups.size() < 2 || groups[0].isEmpty() || groups[0].size() > 3 || groups[0][0] == u'0')
            return false;
        for (qsizetype k = 1; k < groups.size(); ++k) {
            if (groups[k].size() != 3)
                return false;
        }
        return true;
    };

    QString plain;
    const qsizetype comma = body.indexOf(u',');
    if (comma >= 0) {
        const QStringView intPart = body.left(comma);
        if (intPart.contains(u'.') && !groupedByThousands(intPart))
            return std::nullopt;
        plain = intPart.toString().remove(u'.') + u'.' + body.mid(comma + 1).toString();
    } else if (body.contains(u'.')) {
        if (groupedByThousands(body))
            plain = body.toString().remove(u'.');
        else if (body.count(u'.') == 1)
            plain = body.toString();
        else
            return std::nullopt;
    } else {
        plain = body.toString();
    }
    // The sign was taken already: no second one may follow.
    if (plain.startsWith(u'-') || plain.startsWith(u'+'))
        return std::nullopt;
    return Currency::parse(QString(sign + plain));
}

QString FormatDateTime(const QString &format, const QDateTime &value)
{
    // No date at all (a NULL column) writes nothing rather than an invented date.
    if (!value.date().isValid())
        return QString();
    QString out;
    formatInto(out, format, value.date(), value.time().isValid() ? value.time() : QTime(0, 0));
    return out;
}

QString DateToStr(const QDate &date)
{
    return FormatDateTime(kShortDateFormat, date);
}

QString TimeToStr(const QTime &time)
{
    if (!time.isValid())
        return QString();
    QString out;
    formatInto(out, kLongTimeFormat, ZeroDate(), time);
    return out;
}

QString DateTimeToStr(const QDateTime &value)
{
    return FormatDateTime(QStringLiteral("c"), value);
}

std::optional<QDate> StrToDate(const QString &text)
{
    const QList<QStringView> parts = QStringView(text).trimmed().split(u'/');
    if (parts.size() != 3)
        return std::nullopt;
    int numbers[3];
    for (int k = 0; k < 3; ++k) {
        const QStringView p = parts[k];
        const qsizetype maxLen = k == 2 ? 4 : 2;
        const std::optional<int> n = ParseInt(p, Blanks::None, Sign::Refused);
        if (!n || p.size() > maxLen)
            return std::nullopt;
        numbers[k] = *n;
    }
    int year = numbers[2];
    const qsizetype yearLen = parts[2].size();
    if (yearLen <= 2)
        year += 2000;
    else if (yearLen == 3)
        return std::nullopt;
    const QDate date(year, numbers[1], numbers[0]);
    if (!date.isValid() || year < 1)
        return std::nullopt;
    return date;
}

QDate ZeroDate()
{
    return QDate(1899, 12, 30);
}

} // namespace frota
