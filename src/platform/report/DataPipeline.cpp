#include "platform/report/DataPipeline.h"

#include <QSqlError>
#include <QSqlRecord>

#include "platform/db/DataSet.h"

namespace frota::report {

QStringList DataPipeline::fieldNames()
{
    ensureFetched();
    return m_fields;
}

bool DataPipeline::hasField(const QString &field)
{
    return column(field) >= 0;
}

int DataPipeline::rowCount()
{
    ensureFetched();
    return static_cast<int>(m_rows.size());
}

int DataPipeline::column(const QString &field)
{
    ensureFetched();
    const auto exact = m_exact.constFind(field);
    if (exact != m_exact.constEnd())
        return *exact;
    return m_index.value(field.toUpper(), -1);
}

QVariant DataPipeline::value(const QString &field)
{
    const int c = column(field);
    if (c < 0)
        return {};
    return value(m_current, c);
}

QVariant DataPipeline::value(int row, int col)
{
    ensureFetched();
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return {};
    const QVariantList &r = m_rows[static_cast<size_t>(row)];
    if (col < 0 || col >= r.size())
        return {};
    return r.at(col);
}

Currency DataPipeline::currency(const QString &field)
{
    const QVariant v = value(field);
    if (v.metaType() == QMetaType::fromType<Currency>())
        return v.value<Currency>();
    return Currency::fromVariant(v);
}

void DataPipeline::setAmountFields(const QStringList &fields)
{
    m_amountNames = fields;
    m_amount.assign(static_cast<size_t>(m_fields.size()), false);
    for (const QString &f : fields) {
        const int c = m_index.value(f.toUpper(), -1);
        if (c >= 0)
            m_amount[static_cast<size_t>(c)] = true;
    }
    // Rows already in memory take the new kinds too.
    for (QVariantList &row : m_rows)
        for (int c = 0; c < row.size(); ++c)
            row[c] = normalise(c, row.at(c));
}

void DataPipeline::setFields(const QStringList &names)
{
    m_fields = names;
    m_index.clear();
    m_exact.clear();
    for (int i = 0; i < names.size(); ++i) {
        m_index.insert(names.at(i).toUpper(), i);
        if (!m_exact.contains(names.at(i)))
            m_exact.insert(names.at(i), i);
    }
    setAmountFields(m_amountNames);
}

void DataPipeline::addRowInternal(QVariantList row)
{
    while (row.size() < m_fields.size())
        row.append(QVariant());
    for (int c = 0; c < row.size(); ++c)
        row[c] = normalise(c, row.at(c));
    m_rows.push_back(std::move(row));
}

void DataPipeline::clearRows()
{
    m_rows.clear();
}

QVariant DataPipeline::normalise(int column, QVariant v) const
{
    if (column < 0 || static_cast<size_t>(column) >= m_amount.size() || !m_amount[static_cast<size_t>(column)])
        return v;
    if (v.metaType() == QMetaType::fromType<Currency>())
        return v;
    if (v.isNull() || !v.isValid())
        return QVariant::fromValue(Currency());
    return QVariant::fromValue(Currency::fromVariant(v));
}

MemoryPipeline::MemoryPipeline(const QString &userName, const QStringList &fields)
    : DataPipeline(userName)
{
    setFields(fields);
}

void MemoryPipeline::addRow(const QVariantList &values)
{
    addRowInternal(values);
}

SqlPipeline::SqlPipeline(const QString &userName, QSqlQuery query)
    : DataPipeline(userName)
{
    setQuery(std::move(query));
}

void SqlPipeline::setQuery(QSqlQuery query)
{
    m_query = std::make_unique<QSqlQuery>(std::move(query));
    m_fetched = false;
    m_error.clear();
    clearRows();
    m_current = 0;
}

bool SqlPipeline::open(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.prepare(sql)) {
        setQuery(QSqlQuery());
        m_fetched = true;
        setError(q.lastError().text());
        return false;
    }
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        setQuery(QSqlQuery());
        m_fetched = true;
        setError(q.lastError().text());
        return false;
    }
    setQuery(std::move(q));
    return true;
}

void SqlPipeline::ensureFetched()
{
    if (m_fetched)
        return;
    m_fetched = true;
    if (!m_query || !m_query->isActive()) {
        m_query.reset();
        return;
    }
    const QSqlRecord rec = m_query->record();
    QStringList names;
    names.reserve(rec.count());
    int unnamed = 0;
    for (int i = 0; i < rec.count(); ++i) {
        QString n = rec.fieldName(i);
        // Unnamed computed columns are numbered COLUMN1, COLUMN2, ... as the database
        // components of the original platform named them.
        if (n.isEmpty())
            n = QStringLiteral("COLUMN%1").arg(++unnamed);
        names << n;
    }
    setFields(names);
    const int n = rec.count();
    while (m_query->next()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i) {
            QVariant v = m_query->value(i);
            // A double here means the caller did not ask for high precision; its shortest
            // decimal text is what the database held for decimal columns.
            if (v.metaType().id() == QMetaType::Double)
                v = QVariant::fromValue(Currency::fromVariant(v));
            row.append(std::move(v));
        }
        addRowInternal(std::move(row));
    }
    if (m_query->lastError().isValid())
        setError(m_query->lastError().text());
    m_query.reset();
}

void DataSetPipeline::setDataSet(db::DataSet *dataSet)
{
    m_set = dataSet;
    m_holdsRows = false;
    clearRows();
    m_current = 0;
}

void DataSetPipeline::ensureFetched()
{
    if (!m_set || !m_set->active() || m_set->isEmpty()) {
        // Closed or empty: no rows (the field names stay known while the set is open).
        if (m_holdsRows || !m_rows.empty()) {
            clearRows();
            m_holdsRows = false;
        }
        if (m_set && m_set->active() && m_fields.isEmpty())
            setFields(m_set->fieldNames());
        return;
    }
    if (m_set->eof())
        return;  // read before: the rows are already here
    // Freshly opened (or opened again): read from the current row to the end.
    clearRows();
    m_current = 0;
    setFields(m_set->fieldNames());
    do {
        QVariantList row = m_set->currentRow();
        for (QVariant &v : row)
            if (v.metaType().id() == QMetaType::Double)
                v = QVariant::fromValue(Currency::fromVariant(v));
        addRowInternal(std::move(row));
    } while (m_set->next());
    m_holdsRows = true;
}

} // namespace frota::report
