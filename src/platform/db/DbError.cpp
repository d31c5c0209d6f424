#include "platform/db/DbError.h"

namespace frota::db {

DbError::DbError(const QString &message, const QString &sql)
    : std::runtime_error(message.toStdString()), m_message(message), m_sql(sql)
{
}

} // namespace frota::db
