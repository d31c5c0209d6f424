#pragma once
// Rows that come back from the database, read one after the other by column name.
//
// A DataSet is positioned on its first row when opened; next() moves forward (forward-only, so
// a list can fetch its rows lazily while it shows them); rewind() goes back to the first row by
// reading the answer again. Reading a column when there is no
// current row (an empty answer, or past the end) gives the type's empty value: "", 0, a zero
// Currency, the zero date 30/12/1899. Reading a column the answer does not have is an error.

#include <memory>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <vector>

#include "core/Currency.h"

namespace frota::db {

// One value read from the database (or passed to a procedure), with the conversions of a field.
// Conversions from text follow what the database gives: numbers as plain decimal text ("12.50"),
// dates as "YYYY-MM-DD" or "YYYY-MM-DD hh:mm:ss". A value that cannot be converted raises DbError.
class Field {
public:
    Field() = default;
    Field(QString name, QVariant value) : m_name(std::move(name)), m_value(std::move(value)) {}

    const QString &name() const { return m_name; }
    const QVariant &value() const { return m_value; }
    bool isNull() const;

    QString asString() const;        // NULL -> ""; dates as "YYYY-MM-DD[ hh:mm:ss]"
    int asInteger() const;           // NULL -> 0; decimals are truncated
    qint64 asInt64() const;
    Currency asCurrency() const;     // NULL -> 0; exact for decimal text
    QDate asDate() const;            // NULL -> 30/12/1899
    QDateTime asDateTime() const;    // NULL -> 30/12/1899 00:00

private:
    QString m_name;
    QVariant m_value;
};

// Where the rows of a DataSet come from: a live cursor or rows kept in memory.
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual QStringList columns() const = 0;
    // The next row into `row`; false (and `row` untouched) when there is none.
    virtual bool fetch(QVariantList &row) = 0;
    // True for a cursor that still holds a statement open on the database.
    virtual bool isLive() const { return false; }
    // A live cursor reads its remaining rows into memory and lets its statement go, so that
    // other statements may run on the connection; the rows are then given from memory.
    virtual void keepRestInMemory() {}
    // Starts again at the first row (a cursor runs its statement again). False when the rows
    // cannot be read again. Throws DbError when the statement fails.
    virtual bool rewind() { return false; }
};

// Rows held in memory (results of a batch, rows built by a procedure).
class MemoryRows : public RowSource {
public:
    MemoryRows(QStringList columns, std::vector<QVariantList> rows)
        : m_columns(std::move(columns)), m_rows(std::move(rows)) {}
    QStringList columns() const override { return m_columns; }
    bool fetch(QVariantList &row) override;
    bool rewind() override
    {
        m_next = 0;
        return true;
    }

private:
    QStringList m_columns;
    std::vector<QVariantList> m_rows;
    size_t m_next = 0;
};

// A cursor on the database, stepped row by row. keepRestInMemory() reads the rows it has not
// given yet and lets its statement go (the rows then come from memory); rewind() forgets them
// and runs the statement again.
class CursorRows : public RowSource {
public:
    bool isLive() const override { return !m_inMemory && statementOpen(); }
    bool fetch(QVariantList &row) override;
    void keepRestInMemory() override;
    bool rewind() override;

protected:
    // The statement's next row; false when there is none.
    virtual bool fetchFromStatement(QVariantList &row) = 0;
    // The rest of the rows is in memory: the statement lets go (it stays ready to run again).
    virtual void releaseStatement() = 0;
    // The statement runs again from its first row.
    virtual bool runAgain() = 0;
    // False once the statement has given its last row.
    virtual bool statementOpen() const { return true; }

private:
    bool m_inMemory = false;
    std::vector<QVariantList> m_rest;
    size_t m_next = 0;
};

class Connection;

class DataSet {
public:
    DataSet() = default;
    virtual ~DataSet();
    DataSet(const DataSet &) = delete;
    DataSet &operator=(const DataSet &) = delete;

    bool active() const { return m_source != nullptr; }
    // True when there is no current row: the answer was empty or next() went past the end.
    bool eof() const { return !m_hasRow; }
    // True when the answer had no row at all.
    bool isEmpty() const { return active() && m_rowNumber == 0; }
    // Moves to the next row; false (and eof()) when there is none.
    bool next();
    // Moves back to the first row, reading the answer again: rows in memory from their start, a
    // cursor on the database by running its statement again. False when the data set is closed
    // or its rows cannot be read again. Throws DbError when the statement fails again.
    bool rewind();
    // 1 for the first row, 0 when the answer was empty.
    int rowNumber() const { return m_rowNumber; }

    QStringList fieldNames() const { return m_columns; }
    // Column lookup ignores case, as the original field access did; -1 when missing.
    int fieldIndex(const QString &name) const;
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }

    // The column of the current row. Throws DbError when the data set is closed or has no such
    // column.
    Field field(const QString &name) const;
    Field field(int index) const;
    QVariantList currentRow() const { return m_row; }

    QString asString(const QString &name) const { return field(name).asString(); }
    int asInteger(const QString &name) const { return field(name).asInteger(); }
    Currency asCurrency(const QString &name) const { return field(name).asCurrency(); }
    QDate asDate(const QString &name) const { return field(name).asDate(); }
    QDateTime asDateTime(const QString &name) const { return field(name).asDateTime(); }
    bool isNull(const QString &name) const { return field(name).isNull(); }

    // Releases the rows (and the cursor on the connection).
    virtual void close();

protected:
    // Takes the rows and moves to the first one.
    void attach(std::unique_ptr<RowSource> source);
    // Set by the subclass that runs on a connection: closing the connection closes this set.
    void bindConnection(Connection *connection);
    Connection *boundConnection() const { return m_connection; }

private:
    friend class Connection;
    void connectionGone();   // the connection is being destroyed
    void keepRowsInMemory(); // reads the rest of a live cursor and lets its statement go

    std::unique_ptr<RowSource> m_source;
    QStringList m_columns;
    QHash<QString, int> m_index;
    QVariantList m_row;
    bool m_hasRow = false;
    bool m_atEnd = false;
    int m_rowNumber = 0;
    Connection *m_connection = nullptr;
};

} // namespace frota::db
