#include "platform/db/Dialect.h"

namespace frota::db {

QString Dialect::concat(const QStringList &expressions) const
{
    return expressions.join(isSqlite() ? QStringLiteral(" || ") : QStringLiteral(" + "));
}

QString Dialect::orderText(const QString &expr) const
{
    return isSqlite() ? expr + QStringLiteral(" COLLATE CI_AS") : expr;
}

QString Dialect::top(int rows) const
{
    return isSqlite() ? QString() : QStringLiteral("TOP %1 ").arg(rows);
}

QString Dialect::limit(int rows) const
{
    return isSqlite() ? QStringLiteral(" LIMIT %1").arg(rows) : QString();
}

QString Dialect::lastIdentity() const
{
    return isSqlite() ? QStringLiteral("last_insert_rowid()") : QStringLiteral("SCOPE_IDENTITY()");
}

QString Dialect::addDays(const QString &dateExpr, const QString &daysExpr) const
{
    if (isSqlite())
        return QStringLiteral("date(%1, (%2) || ' days')").arg(dateExpr, daysExpr);
    return QStringLiteral("DATEADD(day, %2, %1)").arg(dateExpr, daysExpr);
}

QString Dialect::daysBetween(const QString &fromExpr, const QString &toExpr) const
{
    if (isSqlite())
        return QStringLiteral("CAST(julianday(date(%2)) - julianday(date(%1)) AS INTEGER)").arg(fromExpr, toExpr);
    return QStringLiteral("DATEDIFF(day, %1, %2)").arg(fromExpr, toExpr);
}

QString Dialect::dateDigits(const QString &expr) const
{
    if (isSqlite())
        return QStringLiteral("strftime('%Y%m%d', %1)").arg(expr);
    return QStringLiteral("CONVERT(VARCHAR(10), %1, 112)").arg(expr);
}

QString Dialect::timeOfDay(const QString &expr) const
{
    if (isSqlite())
        return QStringLiteral("strftime('%H:%M:%S', %1)").arg(expr);
    return QStringLiteral("CONVERT(VARCHAR(10), %1, 108)").arg(expr);
}

QString Dialect::today() const
{
    return isSqlite() ? QStringLiteral("date('now', 'localtime')") : QStringLiteral("CAST(GETDATE() AS DATE)");
}

QString Dialect::now() const
{
    return isSqlite() ? QStringLiteral("datetime('now', 'localtime')") : QStringLiteral("GETDATE()");
}

QString Dialect::function(const QString &name, const QStringList &arguments) const
{
    const QString call = name + QLatin1Char('(') + arguments.join(QStringLiteral(", ")) + QLatin1Char(')');
    return isSqlite() ? call : QStringLiteral("dbo.") + call;
}

} // namespace frota::db
