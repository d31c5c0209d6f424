#pragma once
// Data pipelines: the named data sets a report reads. Components address a field by the
// pipeline's user name and the field name. A pipeline is either rows held in memory or the
// rows of a Qt Sql query, fetched once (forward-only) the first time they are needed.
//
// Values are QVariants: texts, integers (qlonglong), dates, and amounts as frota::Currency.
// Decimal columns never pass through double: the SQL pipeline reads with high precision (the
// driver gives them as text) and, for the fields named amount fields, parses them into Currency.
// Any value can also be read as an amount with currency(), which parses texts and integers
// exactly.

#include <memory>
#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "core/Currency.h"

namespace frota::db {
class DataSet;
}

namespace frota::report {

class DataPipeline {
public:
    explicit DataPipeline(const QString &userName) : m_name(userName) {}
    virtual ~DataPipeline() = default;
    DataPipeline(const DataPipeline &) = delete;
    DataPipeline &operator=(const DataPipeline &) = delete;

    const QString &userName() const { return m_name; }

    // Field names in order (case-insensitive look-up).
    QStringList fieldNames();
    bool hasField(const QString &field);

    int rowCount();
    bool isEmpty() { return rowCount() == 0; }

    // The current row: the report moves it over a master pipeline; every other pipeline stays
    // on its first row (a company or document header).
    int currentRow() const { return m_current; }
    void setCurrentRow(int row) { m_current = row; }

    // Value of a field in the current row; an invalid QVariant when there is no such field or
    // no current row.
    QVariant value(const QString &field);
    QVariant value(int row, int column);
    int column(const QString &field);  // -1 when unknown
    Currency currency(const QString &field);  // value() as an amount; NULL and text that is not a number give 0
    QString text(const QString &field) { return value(field).toString(); }

    // Fields whose values are amounts: stored as Currency (exact parse of text or integers).
    void setAmountFields(const QStringList &fields);

    // The error of the last fetch (empty when none).
    QString errorString() const { return m_error; }

protected:
    // Makes sure the rows are in memory.
    virtual void ensureFetched() {}
    void setFields(const QStringList &names);
    void addRowInternal(QVariantList row);
    void clearRows();
    void setError(const QString &e) { m_error = e; }
    QVariant normalise(int column, QVariant v) const;

    QString m_name;
    QStringList m_fields;
    QHash<QString, int> m_index;  // upper-case name -> column
    QHash<QString, int> m_exact;  // name as given -> column (the usual spelling, no case folding)
    std::vector<QVariantList> m_rows;
    std::vector<bool> m_amount;   // per column
    QStringList m_amountNames;
    int m_current = 0;
    QString m_error;
};

// Rows built in code.
class MemoryPipeline : public DataPipeline {
public:
    MemoryPipeline(const QString &userName, const QStringList &fields);
    // One value per field, in field order; missing values are NULL.
    void addRow(const QVariantList &values);
    void clear() { clearRows(); m_current = 0; }
};

// The rows of a query. Hand over an executed query (forward-only is enough; set
// QSql::HighPrecision before executing it so decimals arrive as text); the rows are read once,
// the first time the report or a caller needs them, and the query is released. Setting a new
// query starts over.
class SqlPipeline : public DataPipeline {
public:
    explicit SqlPipeline(const QString &userName) : DataPipeline(userName) {}
    SqlPipeline(const QString &userName, QSqlQuery query);

    void setQuery(QSqlQuery query);
    // Executes sql with positional bound values ("?") on db, forward-only and with high
    // precision, and takes the rows. False, with errorString(), when the statement fails.
    bool open(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
    bool isFetched() const { return m_fetched; }

protected:
    void ensureFetched() override;

private:
    std::unique_ptr<QSqlQuery> m_query;
    bool m_fetched = false;
};

// The rows of one of the program's data sets (a db::Query or db::StoredProc, not owned): the
// report reads them from the data set's current row to its end, once for each opening of the
// data set, and keeps them for further outputs of the same report. A closed data set, or one
// whose answer was empty, gives no rows.
class DataSetPipeline : public DataPipeline {
public:
    DataSetPipeline(const QString &userName, db::DataSet *dataSet = nullptr)
        : DataPipeline(userName), m_set(dataSet) {}
    void setDataSet(db::DataSet *dataSet);
    db::DataSet *dataSet() const { return m_set; }

protected:
    void ensureFetched() override;

private:
    db::DataSet *m_set = nullptr;
    bool m_holdsRows = false;
};

} // namespace frota::report
