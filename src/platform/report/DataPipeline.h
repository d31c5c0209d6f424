#pragma once
// Data pipelines: the named data sets a report reads. Components address a field by the
// pipeline's user name and the field name. A pipeline is read forward, one row at a time, from
// its source: rows held in memory, the rows of a Qt Sql query, or one of the program's data sets.
// Nothing is copied up front: the report reads a row, prints it and moves on, so a long report
// holds one row (and the one before it) at a time. A report that shows its page count reads its
// data twice (once to count the pages, once to print them); first() starts again from the first
// row, running the statement again when the rows are not in memory.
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

    // Field names in order (case-insensitive look-up); they are known once the data is read.
    QStringList fieldNames();
    bool hasField(const QString &field);
    int column(const QString &field);  // -1 when unknown

    // --- reading, forward ------------------------------------------------------------------
    // Moves to the first row, reading the source again from its start when it was read before;
    // false when there is none.
    bool first();
    // Moves to the next row. False when there is none: the last row then stays the current one
    // (the group footers and the summary print it) and eof() is true.
    bool next();
    bool eof() const { return m_atEnd; }
    // The place of the current row, counted from 0 at the first row (the row before it while
    // looking back); -1 when there is none.
    int currentRow() const { return m_hasRow ? m_rowNumber - (m_lookBack ? 1 : 0) : -1; }
    // True when the source has no row.
    virtual bool isEmpty();
    // The number of rows. The data is read through to count them (a query runs again); the
    // next read starts at the first row again.
    virtual int rowCount();
    // Forgets the position; the next read starts at the first row again. A pipeline that nobody
    // moves (a company or document header) is read at its first row.
    void restart();

    // Value of a field in the current row; an invalid QVariant when there is no such field or
    // no current row.
    QVariant value(const QString &field);
    QVariant valueAt(int column);
    Currency currency(const QString &field);  // value() as an amount; NULL and text that is not a number give 0
    QString text(const QString &field) { return value(field).toString(); }

    // While set, the values are those of the row before the current one: the report prints the
    // footers of the groups that a new row closes with the last row of those groups.
    void setLookBack(bool on) { m_lookBack = on && m_hasPrevious; }

    // Fields whose values are amounts: read as Currency (exact parse of text or integers).
    void setAmountFields(const QStringList &fields);

    // The error of the last read (empty when none).
    QString errorString() const { return m_error; }

protected:
    // The source. readFirst starts (again) at the first row and gives it, having given the field
    // names to setFields(); readNext gives the next row. Both answer false when there is no row.
    virtual bool readFirst(QVariantList &row) = 0;
    virtual bool readNext(QVariantList &row) = 0;

    void setFields(const QStringList &names);
    const QStringList &fields() const { return m_fields; }
    void setError(const QString &e) { m_error = e; }
    QVariant normalise(int column, QVariant v) const;

    QString m_name;
    QString m_error;

private:
    // Reads the first row when nothing was read since the last restart.
    void ensureStarted();
    void take(QVariantList &row);

    QStringList m_fields;
    QHash<QString, int> m_index;  // upper-case name -> column
    QHash<QString, int> m_exact;  // name as given -> column (the usual spelling, no case folding)
    std::vector<bool> m_amount;   // per column
    QStringList m_amountNames;
    QVariantList m_row;
    QVariantList m_previous;
    bool m_started = false;
    bool m_hasRow = false;
    bool m_hasPrevious = false;
    bool m_atEnd = false;
    bool m_lookBack = false;
    int m_rowNumber = 0;
};

// Rows built in code.
class MemoryPipeline : public DataPipeline {
public:
    MemoryPipeline(const QString &userName, const QStringList &fields);
    // One value per field, in field order; missing values are NULL.
    void addRow(const QVariantList &values);
    void clear();
    int rowCount() override { return static_cast<int>(m_rows.size()); }
    bool isEmpty() override { return m_rows.empty(); }

protected:
    bool readFirst(QVariantList &row) override;
    bool readNext(QVariantList &row) override;

private:
    std::vector<QVariantList> m_rows;
    size_t m_next = 0;
};

// The rows of a query. Hand over an executed query (forward-only is enough; set
// QSql::HighPrecision before executing it so decimals arrive as text). The rows are read as the
// report needs them; reading from the first row again runs the query again with the same bound
// values. Setting a new query starts over.
class SqlPipeline : public DataPipeline {
public:
    explicit SqlPipeline(const QString &userName) : DataPipeline(userName) {}
    SqlPipeline(const QString &userName, QSqlQuery query);

    void setQuery(QSqlQuery query);
    // Executes sql with positional bound values ("?") on db, forward-only and with high
    // precision, and keeps the query. False, with errorString(), when the statement fails.
    bool open(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});

protected:
    bool readFirst(QVariantList &row) override;
    bool readNext(QVariantList &row) override;

private:
    bool fetch(QVariantList &row);

    std::unique_ptr<QSqlQuery> m_query;
    bool m_fresh = false;   // executed and not read yet
};

// The rows of one of the program's data sets (a db::Query or db::StoredProc, not owned), read
// from its first row: a data set that has moved on from its first row is taken back to it
// (DataSet::rewind runs its statement again). A closed data set, or one whose answer was empty,
// gives no rows.
class DataSetPipeline : public DataPipeline {
public:
    DataSetPipeline(const QString &userName, db::DataSet *dataSet = nullptr)
        : DataPipeline(userName), m_set(dataSet) {}
    void setDataSet(db::DataSet *dataSet);
    db::DataSet *dataSet() const { return m_set; }
    bool isEmpty() override;

protected:
    bool readFirst(QVariantList &row) override;
    bool readNext(QVariantList &row) override;

private:
    db::DataSet *m_set = nullptr;
};

} // namespace frota::report
