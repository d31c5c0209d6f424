#include "platform/ui/GridTypes.h"

#include <QDate>
#include <QTime>

#include "core/Formats.h"
#include "core/ValueFormat.h"

namespace frota::ui {

int GridRecord::indexOf(const QString &field) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant GridRecord::value(const QString &field) const
{
    const int i = indexOf(field);
    return i < 0 || i >= m_values.size() ? QVariant() : m_values.at(i);
}

qint64 GridRecord::integer(const QString &field) const
{
    const QVariant v = value(field);
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    return ok ? n : Currency::tryFromVariant(v).value_or(Currency()).toInt(Rounding::TowardZero);
}

namespace gridvalues {

bool isDateFormat(const QString &format)
{
    return KindOfMask(format) == MaskKind::DateTime;
}

QDateTime toDateTime(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return QDateTime(value.toDate(), QTime(0, 0));
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QString: {
        QString text = value.toString().trimmed();
        if (text.size() > 10 && text.at(10) == QLatin1Char(' '))
            text[10] = QLatin1Char('T');
        if (text.size() == 10) {
            const QDate d = QDate::fromString(text, Qt::ISODate);
            return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
        }
        QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!dt.isValid())
            dt = QDateTime::fromString(text, Qt::ISODate);
        return dt;
    }
    default:
        return {};
    }
}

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
        return false;
    }
}

static bool isInteger(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
        return true;
    default:
        return false;
    }
}

// Numbers in order; one that cannot be read (beyond the range, not finite) after the others.
static int compareNumbers(const QVariant &a, const QVariant &b)
{
    const auto x = Currency::tryFromVariant(a), y = Currency::tryFromVariant(b);
    if (!x || !y)
        return bool(x) == bool(y) ? 0 : (x ? -1 : 1);
    return *x < *y ? -1 : (*x > *y ? 1 : 0);
}

static bool isDateValue(const QVariant &value)
{
    const int id = value.metaType().id();
    return id == QMetaType::QDate || id == QMetaType::QDateTime;
}

int compare(const QVariant &a, const QVariant &b, const QString &format)
{
    const bool an = a.isNull(), bn = b.isNull();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    if (!format.isEmpty()) {
        if (isDateFormat(format)) {
            const QDateTime x = toDateTime(a), y = toDateTime(b);
            if (x.isValid() && y.isValid())
                return x < y ? -1 : (x > y ? 1 : 0);
        } else {
            return compareNumbers(a, b);
        }
    }
    if (isInteger(a) && isInteger(b)) {
        const qint64 x = a.toLongLong(), y = b.toLongLong();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (isNumber(a) && isNumber(b))
        return compareNumbers(a, b);
    if (isDateValue(a) && isDateValue(b)) {
        const QDateTime x = toDateTime(a), y = toDateTime(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
}

QString displaySummary(const SummaryValue &value, const QString &format)
{
    if (!value)
        return {};
    return format.isEmpty() ? FloatToStr(*value) : FormatFloat(format, *value);
}

} // namespace gridvalues

} // namespace frota::ui
