#include "core/ValueFormat.h"

#include <QDate>
#include <QTime>

#include "core/Formats.h"

namespace frota {

namespace {

bool isNumber(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return value.metaType() == QMetaType::fromType<Currency>();
    }
}

// The value as it comes, when no mask applies.
QString plainText(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return DateToStr(value.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return dt.time() == QTime(0, 0) ? DateToStr(dt.date()) : DateTimeToStr(dt);
    }
    case QMetaType::Double:
    case QMetaType::Float:
        if (const auto amount = Currency::tryFromVariant(value))
            return FloatToStr(*amount);
        break;
    default:
        break;
    }
    return value.metaType() == QMetaType::fromType<Currency>() ? FloatToStr(value.value<Currency>()) : value.toString();
}

} // namespace

MaskKind KindOfMask(const QString &mask)
{
    if (mask.contains(u'0') || mask.contains(u'#'))
        return MaskKind::Number;
    for (QChar c : mask) {
        switch (c.toUpper().unicode()) {
        case u'D':
        case u'M':
        case u'Y':
        case u'H':
        case u'N':
        case u'S':
            return MaskKind::DateTime;
        default:
            break;
        }
    }
    return MaskKind::None;
}

std::optional<QDateTime> ValueAsDateTime(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return dt.isValid() ? std::optional<QDateTime>(dt) : std::nullopt;
    }
    case QMetaType::QDate: {
        const QDate d = value.toDate();
        return d.isValid() ? std::optional<QDateTime>(QDateTime(d, QTime(0, 0))) : std::nullopt;
    }
    case QMetaType::QString:
        break;
    default:
        return std::nullopt;
    }
    const QString s = value.toString().trimmed();
    if (s.size() >= 10 && s.at(4) == u'-') {
        const QDate d = QDate::fromString(s.left(10), Qt::ISODate);
        if (!d.isValid())
            return std::nullopt;
        QTime t(0, 0);
        if (s.size() >= 16) {
            t = QTime::fromString(s.mid(11, 8), QStringLiteral("HH:mm:ss"));
            if (!t.isValid())
                t = QTime::fromString(s.mid(11, 5), QStringLiteral("HH:mm"));
            if (!t.isValid())
                t = QTime(0, 0);
        }
        return QDateTime(d, t);
    }
    if (s.contains(u'/')) {
        if (auto d = StrToDate(s.left(10)))
            return QDateTime(*d, QTime(0, 0));
    }
    return std::nullopt;
}

QString FormatValue(const QVariant &value, const QString &mask)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    switch (KindOfMask(mask)) {
    case MaskKind::Number:
        if (isNumber(value)) {
            if (const auto amount = Currency::tryFromVariant(value))
                return FormatFloat(mask, *amount);
            break;
        }
        if (const auto parsed = Currency::parse(value.toString()))
            return FormatFloat(mask, *parsed);
        break;
    case MaskKind::DateTime:
        if (const auto dt = ValueAsDateTime(value))
            return FormatDateTime(mask, *dt);
        break;
    case MaskKind::None:
        break;
    }
    return plainText(value);
}

} // namespace frota
