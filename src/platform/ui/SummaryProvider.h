#pragma once
// Where a grid's footer and group summaries come from. A list over a database statement has
// them computed by the database (SqlSummaryProvider, aggregate statements over the list's own
// statement and bound values); a list held in memory computes them from its rows
// (MemoryRowModel). An owner may hand a grid a provider of its own.

#include <optional>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariantList>

#include "platform/ui/GridTypes.h"

class QSqlQuery;

namespace frota::db {
class Connection;
}

namespace frota::ui {

class SummaryProvider {
public:
    struct Totals {
        qint64 rowCount = 0;
        QList<SummaryValue> values;   // one per item, in the items' order
    };

    virtual ~SummaryProvider() = default;

    // Row count and one value per item over the whole list; nullopt when it cannot be computed.
    virtual std::optional<Totals> totals(const QList<SummaryItem> &items) = 0;
    // The groups of the list by `field`, ordered by the group value in `order` (empty value
    // first when ascending), each with its row count and one value per item.
    virtual std::optional<QList<GroupSummary>> groups(const QString &field, Qt::SortOrder order,
                                                      const QList<SummaryItem> &items) = 0;
};

// The statement of a list: where it runs (a connection of the database layer, which opens
// itself with the program's settings, or else a Qt Sql connection by name), a SELECT without
// ORDER BY, the values of its "?" placeholders in order, and the order that completes every
// sort (normally the key, "CODIGO"). The grid never writes a value into the text: filters are
// bound values. The statement is used as a derived table ("SELECT ... FROM (<select>) grid_q
// ..."), so every column must have a name of its own (give computed columns an alias) and
// names must not repeat.
struct SqlListSource {
    QString connectionName;
    QString select;
    QVariantList bindValues;
    QString keyOrder;
    db::Connection *connection = nullptr;   // when set, used instead of connectionName

    // The open Qt connection; an invalid one when it cannot be opened (the reason is then in
    // openError).
    QSqlDatabase database() const;
    mutable QString openError;
};

// Statement texts and execution for lists over a SqlListSource.
namespace sqllist {

// A field name as it may stand in a statement: plain names unchanged, others quoted by the driver.
QString fieldName(const QSqlDatabase &db, const QString &field);
// "SELECT * FROM (<select>) grid_q" + where + " ORDER BY " + the sort keys, then keyOrder.
QString rowsStatement(const SqlListSource &source, const QList<SortKey> &keys, const QString &where = {});
// Prepares `sql` on the source's connection with the source's bound values followed by `extra`,
// forward only, decimals at high precision, and runs it. False with the reason in `error`.
bool run(QSqlQuery &query, const SqlListSource &source, const QString &sql, const QVariantList &extra = {},
         QSqlError *error = nullptr);

} // namespace sqllist

// Summaries computed by the database over the list's own statement and bound values.
//
// Exactness: a decimal column may be held as a binary floating value (SQLite), so a plain SUM
// drifts in the last places over many rows. A sum is therefore computed over the value scaled
// to four decimals and rounded to a whole number,
//     SUM(ROUND(field * 10000, 0))
// and read back as a whole number of ten-thousandths, the Currency's raw value. Every decimal of
// the program has at most four places, so each scaled value is exact (for values below 10^11),
// and adding whole numbers is exact as long as the total stays below 2^53 ten-thousandths
// (about 900 000 000 000) - far above any total of the fleet. On SQL Server the decimal
// arithmetic is exact anyway. An average is that exact sum divided by COUNT(field) in Currency
// arithmetic (four decimals, half-even), never the database's AVG; Min and Max read the
// database's MIN/MAX exactly through Currency.
class SqlSummaryProvider : public SummaryProvider {
public:
    explicit SqlSummaryProvider(SqlListSource source) : m_source(std::move(source)) {}

    std::optional<Totals> totals(const QList<SummaryItem> &items) override;
    std::optional<QList<GroupSummary>> groups(const QString &field, Qt::SortOrder order,
                                              const QList<SummaryItem> &items) override;

    const SqlListSource &source() const { return m_source; }
    QSqlError lastError() const { return m_error; }

private:
    SqlListSource m_source;
    QSqlError m_error;
};

} // namespace frota::ui
