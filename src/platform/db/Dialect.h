#pragma once
// The few places where the SQL of the embedded database and of the company's SQL Server really
// differ. Everything else is written once, in portable SQL (COALESCE, CASE, explicit aliases).

#include <QString>
#include <QStringList>

namespace frota::db {

enum class Engine { Sqlite, SqlServer };

class Dialect {
public:
    constexpr explicit Dialect(Engine engine = Engine::Sqlite) : m_engine(engine) {}
    constexpr Engine engine() const { return m_engine; }
    constexpr bool isSqlite() const { return m_engine == Engine::Sqlite; }

    // Text concatenation of SQL expressions: a || b || c, or a + b + c.
    QString concat(const QStringList &expressions) const;

    // A text expression (a CASE, a concatenation, an alias of one) as an ORDER BY term that sorts
    // as the text columns do, ignoring case and accents' code points ("Água" before "Bolo"):
    // SQLite gives an expression no collation of its own, so it names the columns' CI_AS; SQL
    // Server sorts by the database's default collation already.
    QString orderText(const QString &expr) const;

    // First-rows limit: "SELECT " + top(1) + "... ORDER BY x" + limit(1). One of the two is
    // always empty: "TOP 1 " on SQL Server, " LIMIT 1" on SQLite.
    QString top(int rows) const;
    QString limit(int rows) const;

    // Identity (row id) of the row inserted last by this connection; use it in the statement
    // after the INSERT, within the same batch.
    QString lastIdentity() const;

    // Date arithmetic on SQL expressions: the date dateExpr plus daysExpr days (negative goes
    // back), and the number of days from the first date to the second (whole days).
    QString addDays(const QString &dateExpr, const QString &daysExpr) const;
    QString daysBetween(const QString &fromExpr, const QString &toExpr) const;

    // A date or date-time expression as text: its date "YYYYMMDD", and its time of day
    // "hh:mm:ss" (NULL stays NULL).
    QString dateDigits(const QString &expr) const;
    QString timeOfDay(const QString &expr) const;

    // The database machine's local date (no time) and date with time.
    QString today() const;
    QString now() const;

    // A call of a server function by its plain name: dbo.NAME(args) on SQL Server, NAME(args)
    // on SQLite, where ServerObjects registers the function.
    QString function(const QString &name, const QStringList &arguments) const;

private:
    Engine m_engine;
};

} // namespace frota::db
