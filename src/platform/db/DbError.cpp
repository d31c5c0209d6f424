#include "platform/db/DbError.h"

#include <QSqlError>

namespace frota::db {

DbError::DbError(const QString &message, const QString &sql, Kind kind)
    : std::runtime_error(message.toStdString()), m_message(message), m_sql(sql), m_kind(kind)
{
}

// SQLite answers "FOREIGN KEY constraint failed" (extended code 787 when extended codes are on);
// SQL Server error 547 names the REFERENCE or FOREIGN KEY constraint that conflicted (547 also
// covers CHECK constraints, which the text tells apart).
DbError::Kind DbError::kindOf(const QSqlError &error)
{
    const QString text = error.databaseText() + QLatin1Char(' ') + error.driverText();
    if (error.nativeErrorCode() == QLatin1String("787")
        || text.contains(QLatin1String("FOREIGN KEY constraint"), Qt::CaseInsensitive)
        || text.contains(QLatin1String("REFERENCE constraint"), Qt::CaseInsensitive))
        return Kind::ForeignKey;
    return Kind::Other;
}

} // namespace frota::db
