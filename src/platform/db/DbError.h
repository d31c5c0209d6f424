#pragma once
// The one exception type of the database layer: the database's (or our own) message, in the
// user's language where it is ours, plus the statement that failed when there is one.

#include <stdexcept>
#include <QByteArray>
#include <QString>

namespace frota::db {

class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &message, const QString &sql = QString());

    // Text to show to the user.
    const QString &message() const { return m_message; }
    // The statement that failed (empty when the failure is not a statement's).
    const QString &sql() const { return m_sql; }

private:
    QString m_message;
    QString m_sql;
};

} // namespace frota::db
