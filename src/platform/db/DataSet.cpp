#include "platform/db/DataSet.h"

#include <QCoreApplication>
#include <QTimeZone>

#include "core/Formats.h"
#include "core/Integers.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

namespace frota::db {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("frota::db", text);
}

[[noreturn]] void conversionError(const Field &f, const char *what)
{
    throw DbError(tr("O valor \"%1\" do campo %2 não é %3.").arg(f.value().toString(), f.name(), tr(what)));
}

bool isNullValue(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

std::optional<QDateTime> parseDateTimeText(const QString &raw)
{
    const QString t = raw.trimmed();
    static const char *const formats[] = {
        "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm",
        "yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-ddTHH:mm",
        "yyyy-MM-dd", "yyyyMMdd",
    };
    for (const char *format : formats) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(format));
        if (dt.isValid())
            return dt;
        // Dates without time: QDateTime needs a time of day that exists locally.
        const QDate d = QDate::fromString(t, QLatin1String(format));
        if (d.isValid())
            return QDateTime(d, QTime(0, 0));
    }
    return std::nullopt;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Field

bool Field::isNull() const
{
    return isNullValue(m_value);
}

QString Field::asString() const
{
    if (isNull())
        return QString();
    switch (m_value.typeId()) {
    case QMetaType::QDate:
        return m_value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return m_value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QByteArray:
        return QString::fromUtf8(m_value.toByteArray());
    default:
        break;
    }
    if (m_value.metaType() == QMetaType::fromType<Currency>())
        return m_value.value<Currency>().toPlainString();
    return m_value.toString();
}

qint64 Field::asInt64() const
{
    if (isNull())
        return 0;
    switch (m_value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::Bool:
        return m_value.toLongLong();
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        return qint64(m_value.toULongLong());
    default:
        break;
    }
    if (m_value.metaType() == QMetaType::fromType<Currency>())
        return m_value.value<Currency>().toInt(Rounding::TowardZero);
    if (const std::optional<qint64> whole = ParseInt64(m_value.toString()))
        return *whole;
    // Decimals (also doubles, through their text) are truncated like the original did.
    return asCurrency().toInt(Rounding::TowardZero);
}

int Field::asInteger() const
{
    const qint64 v = asInt64();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        conversionError(*this, "um número inteiro");
    return int(v);
}

Currency Field::asCurrency() const
{
    if (isNull())
        return Currency();
    if (m_value.metaType() == QMetaType::fromType<Currency>())
        return m_value.value<Currency>();
    try {
        switch (m_value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Long:
        case QMetaType::Short:
        case QMetaType::Bool:
        case QMetaType::Double:
        case QMetaType::Float:
            return Currency::fromVariant(m_value);
        default:
            break;
        }
        const QString text = m_value.toString().trimmed();
        if (text.isEmpty())
            return Currency();
        // Decimal text, or a REAL as SQLite writes it ("1.5e-05").
        if (auto c = Currency::fromNumberText(text))
            return *c;
    } catch (const CurrencyError &e) {
        // Not finite, or beyond the range: an error of this field, as every other one.
        throw DbError(tr("O campo %1: %2").arg(m_name, QString::fromUtf8(e.what())));
    }
    conversionError(*this, "um número");
}

QDateTime Field::asDateTime() const
{
    if (isNull())
        return QDateTime(ZeroDate(), QTime(0, 0));
    switch (m_value.typeId()) {
    case QMetaType::QDateTime:
        return m_value.toDateTime();
    case QMetaType::QDate:
        return QDateTime(m_value.toDate(), QTime(0, 0));
    default:
        break;
    }
    const QString text = m_value.toString();
    if (text.trimmed().isEmpty())
        return QDateTime(ZeroDate(), QTime(0, 0));
    if (auto dt = parseDateTimeText(text))
        return *dt;
    conversionError(*this, "uma data");
}

QDate Field::asDate() const
{
    return asDateTime().date();
}

// ---------------------------------------------------------------------------------------------
// MemoryRows

bool MemoryRows::fetch(QVariantList &row)
{
    if (m_next >= m_rows.size())
        return false;
    row = m_rows[m_next++];
    return true;
}

bool CursorRows::fetch(QVariantList &row)
{
    if (!m_inMemory)
        return fetchFromStatement(row);
    if (m_next >= m_rest.size())
        return false;
    row = std::move(m_rest[m_next++]);
    return true;
}

void CursorRows::keepRestInMemory()
{
    if (m_inMemory)
        return;
    QVariantList row;
    while (fetchFromStatement(row))
        m_rest.push_back(row);
    releaseStatement();
    m_inMemory = true;
    m_next = 0;
}

bool CursorRows::rewind()
{
    m_rest.clear();
    m_inMemory = false;
    return runAgain();
}

// ---------------------------------------------------------------------------------------------
// DataSet

DataSet::~DataSet()
{
    if (m_connection)
        m_connection->detachDataSet(this);
}

void DataSet::bindConnection(Connection *connection)
{
    if (m_connection == connection)
        return;
    if (m_connection)
        m_connection->detachDataSet(this);
    m_connection = connection;
    if (m_connection)
        m_connection->attachDataSet(this);
}

void DataSet::connectionGone()
{
    close();
    m_connection = nullptr;
}

void DataSet::keepRowsInMemory()
{
    if (m_source && m_source->isLive())
        m_source->keepRestInMemory();
}

bool DataSet::rewind()
{
    if (!m_source || !m_source->rewind())
        return false;
    m_row.clear();
    m_hasRow = false;
    m_atEnd = false;
    m_rowNumber = 0;
    next();
    return true;
}

void DataSet::attach(std::unique_ptr<RowSource> source)
{
    close();
    m_columns = source->columns();
    m_index.clear();
    for (int i = 0; i < m_columns.size(); ++i) {
        const QString key = m_columns.at(i).toUpper();
        if (!m_index.contains(key))
            m_index.insert(key, i);
    }
    m_source = std::move(source);
    next();
}

bool DataSet::next()
{
    if (!m_source || m_atEnd)
        return false;
    m_hasRow = m_source->fetch(m_row);
    if (m_hasRow) {
        ++m_rowNumber;
    } else {
        m_atEnd = true;
        m_row.clear();
    }
    return m_hasRow;
}

void DataSet::close()
{
    m_source.reset();
    m_columns.clear();
    m_index.clear();
    m_row.clear();
    m_hasRow = false;
    m_atEnd = false;
    m_rowNumber = 0;
}

int DataSet::fieldIndex(const QString &name) const
{
    return m_index.value(name.toUpper(), -1);
}

Field DataSet::field(int index) const
{
    if (!active())
        throw DbError(tr("O conjunto de dados está fechado."));
    if (index < 0 || index >= m_columns.size())
        throw DbError(tr("Campo %1 não encontrado.").arg(index));
    return Field(m_columns.at(index), m_hasRow ? m_row.value(index) : QVariant());
}

Field DataSet::field(const QString &name) const
{
    if (!active())
        throw DbError(tr("O conjunto de dados está fechado."));
    const int index = fieldIndex(name);
    if (index < 0)
        throw DbError(tr("Campo %1 não encontrado.").arg(name));
    return field(index);
}

} // namespace frota::db
