/*
 * Implements forward-only reading for report pipelines. The base class keeps the current row and
 * the row before it, and swaps their storage on each move, so look-back can serve the earlier row
 * without copying. Any access triggers a first read through ensureStarted: first() asks the
 * subclass's readFirst for field names (via setFields) and the first row, and take() pads each row
 * and turns amount columns into Currency. The memory, SQL and data-set pipelines supply only
 * readFirst and readNext. The SQL and data-set sources also pass each row through exactAmounts, so
 * doubles never reach a report.
 */
#include "platform/report/DataPipeline.h"

#include <QSqlError>
#include <QSqlRecord>

#include "platform/db/DataSet.h"

namespace frota::report {

namespace {

// A double means a source that did not read with high precision; its shortest decimal text is
// what the database held for decimal columns.
void exactAmounts(QVariantList &row)
{
    // Read through a const view first: a row without doubles is left shared, not copied.
    const QVariantList &view = row;
    // Index i is written only when that value is a double, which makes Currency::fromVariant
    // replace it there.
    for (qsizetype i = 0; i < view.size(); ++i)
        if (view.at(i).metaType().id() == QMetaType::Double)
            row[i] = QVariant::fromValue(Currency::fromVariant(view.at(i)));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// DataPipeline

void DataPipeline::ensureStarted()
{
    // Reading is lazy: a look-up or read before first() starts the source. restart() clears
    // m_started, so the next access reads the source again from its start.
    if (!m_started)
        first();
}

QStringList DataPipeline::fieldNames()
{
    ensureStarted();
    return m_fields;
}

bool DataPipeline::hasField(const QString &field)
{
    return column(field) >= 0;
}

int DataPipeline::column(const QString &field)
{
    ensureStarted();
    // The exact spelling is tried first; the upper-case index is the fallback. With the fields
    // "Nome" and "NOME": column("Nome") is 0 from m_exact, and column("NOME") and column("nome")
    // are both 1, because m_index kept the last insert under "NOME".
    const auto exact = m_exact.constFind(field);
    if (exact != m_exact.constEnd())
        return *exact;
    return m_index.value(field.toUpper(), -1);
}

bool DataPipeline::first()
{
    // Set before readFirst runs, so a call from the source back into a reading method cannot start
    // the read again.
    m_started = true;
    m_error.clear();
    m_hasPrevious = false;
    m_lookBack = false;
    m_hasRow = readFirst(m_row);
    m_rowNumber = 0;
    // An empty source is at its end at once, so next() returns false without reading.
    m_atEnd = !m_hasRow;
    if (m_hasRow)
        take(m_row);
    else
        m_row.clear();
    return m_hasRow;
}

bool DataPipeline::next()
{
    ensureStarted();
    // Once the end is reached, next() keeps returning false and does not touch the source again.
    if (!m_hasRow || m_atEnd)
        return false;
    // The current row becomes the previous one; its storage takes the next row.
    std::swap(m_previous, m_row);
    if (!readNext(m_row)) {
        // On failure the swap is undone: the last row stays current and m_previous still holds the
        // row before it.
        std::swap(m_previous, m_row);
        m_atEnd = true;
        return false;
    }
    m_hasPrevious = true;
    // Look-back lasts only for the row it was set on.
    m_lookBack = false;
    ++m_rowNumber;
    take(m_row);
    return true;
}

bool DataPipeline::isEmpty()
{
    ensureStarted();
    return !m_hasRow;
}

int DataPipeline::rowCount()
{
    // Every row is read to count them. With 3 rows, first() and two next() calls are true and the
    // third next() is false, so the count is 3. The position is lost afterwards. MemoryPipeline
    // overrides this with its stored size.
    int rows = 0;
    for (bool more = first(); more; more = next())
        ++rows;
    restart();
    return rows;
}

void DataPipeline::restart()
{
    // The row and the end flag are kept. eof() and currentRow() do not start a read, so they show
    // the old position until a reading call starts the source again.
    m_started = false;
    m_lookBack = false;
}

QVariant DataPipeline::value(const QString &field)
{
    const int c = column(field);
    if (c < 0)
        return {};
    return valueAt(c);
}

QVariant DataPipeline::valueAt(int col)
{
    ensureStarted();
    if (!m_hasRow)
        return {};
    // setLookBack turns on only when a previous row exists, so m_previous is filled whenever it is
    // chosen here.
    const QVariantList &r = m_lookBack ? m_previous : m_row;
    if (col < 0 || col >= r.size())
        return {};
    return r.at(col);
}

Currency DataPipeline::currency(const QString &field)
{
    const QVariant v = value(field);
    // Values already normalised into Currency are returned as they are; anything else is parsed.
    if (v.metaType() == QMetaType::fromType<Currency>())
        return v.value<Currency>();
    return Currency::fromVariant(v);
}

void DataPipeline::setAmountFields(const QStringList &fields)
{
    // The names are kept so that setFields can apply them again when the columns change. Names
    // matching no column are ignored.
    m_amountNames = fields;
    m_amount.assign(static_cast<size_t>(m_fields.size()), false);
    for (const QString &f : fields) {
        const int c = m_index.value(f.toUpper(), -1);
        if (c >= 0)
            m_amount[static_cast<size_t>(c)] = true;
    }
    // The rows already read take the new kinds too.
    for (QVariantList *row : {&m_row, &m_previous})
        for (int c = 0; c < row->size(); ++c)
            (*row)[c] = normalise(c, row->at(c));
}

void DataPipeline::setFields(const QStringList &names)
{
    // An unchanged list keeps the indexes and amount flags as they are.
    if (names == m_fields)
        return;
    m_fields = names;
    m_index.clear();
    m_exact.clear();
    for (int i = 0; i < names.size(); ++i) {
        m_index.insert(names.at(i).toUpper(), i);
        // With duplicate names, m_exact keeps the first column and m_index keeps the last.
        if (!m_exact.contains(names.at(i)))
            m_exact.insert(names.at(i), i);
    }
    setAmountFields(m_amountNames);
}

void DataPipeline::take(QVariantList &row)
{
    // Short rows are padded with invalid values. MemoryPipeline with 3 fields and addRow({"a"})
    // gives ("a", invalid, invalid). A padded amount column then becomes a zero Currency.
    while (row.size() < m_fields.size())
        row.append(QVariant());
    // The loop is bounded by both sizes: values beyond the field count are kept untouched.
    for (size_t c = 0; c < m_amount.size() && c < size_t(row.size()); ++c)
        if (m_amount[c])
            row[qsizetype(c)] = normalise(int(c), row.at(qsizetype(c)));
}

QVariant DataPipeline::normalise(int column, QVariant v) const
{
    if (column < 0 || static_cast<size_t>(column) >= m_amount.size() || !m_amount[static_cast<size_t>(column)])
        return v;
    if (v.metaType() == QMetaType::fromType<Currency>())
        return v;
    // A missing amount reads as a zero Currency, not as an invalid value.
    if (v.isNull() || !v.isValid())
        return QVariant::fromValue(Currency());
    return QVariant::fromValue(Currency::fromVariant(v));
}

// ---------------------------------------------------------------------------------------------
// MemoryPipeline

MemoryPipeline::MemoryPipeline(const QString &userName, const QStringList &fields)
    : DataPipeline(userName)
{
    // The field names are given here, because readFirst for memory rows never calls setFields.
    setFields(fields);
}

void MemoryPipeline::addRow(const QVariantList &values)
{
    m_rows.push_back(values);
}

void MemoryPipeline::clear()
{
    m_rows.clear();
    restart();
}

bool MemoryPipeline::readFirst(QVariantList &row)
{
    // Each first() replays the stored rows from the start.
    m_next = 0;
    return readNext(row);
}

bool MemoryPipeline::readNext(QVariantList &row)
{
    if (m_next >= m_rows.size())
        return false;
    // Copied, so normalisation in take() never changes the stored rows.
    row = m_rows[m_next++];
    return true;
}

// ---------------------------------------------------------------------------------------------
// SqlPipeline

SqlPipeline::SqlPipeline(const QString &userName, QSqlQuery query)
    : DataPipeline(userName)
{
    setQuery(std::move(query));
}

void SqlPipeline::setQuery(QSqlQuery query)
{
    m_query = std::make_unique<QSqlQuery>(std::move(query));
    // An already executed query is marked fresh, so its first read uses these results without
    // running the statement again.
    m_fresh = m_query->isActive();
    m_error.clear();
    restart();
}

bool SqlPipeline::open(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (q.prepare(sql)) {
        for (const QVariant &v : values)
            q.addBindValue(v);
        if (q.exec()) {
            setQuery(std::move(q));
            return true;
        }
    }
    // The error text is taken before the query is dropped. first() runs with no query, which
    // leaves no fields and no row and clears m_error. That is why setError comes after it.
    const QString error = q.lastError().text();
    m_query.reset();
    m_fresh = false;
    restart();
    first();
    setError(error);
    return false;
}

bool SqlPipeline::readFirst(QVariantList &row)
{
    if (!m_query) {
        setFields({});
        return false;
    }
    if (!m_fresh) {
        // Read before: the statement runs again, with the same values.
        const bool ok = m_query->boundValues().isEmpty() ? m_query->exec(m_query->lastQuery()) : m_query->exec();
        if (!ok) {
            setError(m_query->lastError().text());
            return false;
        }
    }
    m_fresh = false;
    if (!m_query->isActive()) {
        setFields({});
        return false;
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
    // The fields come first, because fetch sizes the row by fields().
    setFields(names);
    return fetch(row);
}

bool SqlPipeline::readNext(QVariantList &row)
{
    return m_query && fetch(row);
}

bool SqlPipeline::fetch(QVariantList &row)
{
    if (!m_query->next()) {
        // The end of the results is not an error; only a driver error is recorded.
        if (m_query->lastError().isValid())
            setError(m_query->lastError().text());
        return false;
    }
    const int n = static_cast<int>(fields().size());
    row.resize(n);
    for (int i = 0; i < n; ++i)
        row[i] = m_query->value(i);
    exactAmounts(row);
    return true;
}

// ---------------------------------------------------------------------------------------------
// DataSetPipeline

void DataSetPipeline::setDataSet(db::DataSet *dataSet)
{
    m_set = dataSet;
    // Restarting makes the next access read the new data set from its first row.
    restart();
}

bool DataSetPipeline::isEmpty()
{
    // This answers from the data set itself, without reading or moving it.
    return !m_set || !m_set->active() || m_set->isEmpty();
}

bool DataSetPipeline::readFirst(QVariantList &row)
{
    if (!m_set || !m_set->active()) {
        setFields({});
        return false;
    }
    // Field names are given even when the set is empty, so look-ups still work.
    setFields(m_set->fieldNames());
    if (m_set->isEmpty())
        return false;
    // A data set still on its first row is read from there; one that has moved on is read again.
    if ((m_set->eof() || m_set->rowNumber() != 1) && !m_set->rewind()) {
        setError(QStringLiteral("Os dados de \"%1\" não podem ser lidos de novo desde o início.").arg(m_name));
        return false;
    }
    // A rewound set can turn out to have no rows.
    if (m_set->eof())
        return false;
    row = m_set->currentRow();
    exactAmounts(row);
    return true;
}

bool DataSetPipeline::readNext(QVariantList &row)
{
    // The data set's own cursor moves with the report, so after a report run it is left where the
    // reading stopped.
    if (!m_set || !m_set->active() || !m_set->next())
        return false;
    row = m_set->currentRow();
    exactAmounts(row);
    return true;
}

} // namespace frota::report
