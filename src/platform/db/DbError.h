#pragma once
// The one exception type of the database layer: the database's (or our own) message, in the
// user's language where it is ours, plus the statement that failed when there is one.

#include <stdexcept>
#include <QByteArray>
#include <QString>

class QSqlError;

namespace frota::db {

class DbError : public std::runtime_error {
public:
    // What kind of refusal the database answered, where the caller words it for the user.
    enum class Kind {
        Other,
        // A foreign key refused the statement: a row still used by others was to be deleted
        // (or a row was to point at one that does not exist).
        ForeignKey,
    };

    explicit DbError(const QString &message, const QString &sql = QString(), Kind kind = Kind::Other);

    // The kind of a driver's error, read from the engine's code and text.
    static Kind kindOf(const QSqlError &error);

    // Text to show to the user.
    const QString &message() const { return m_message; }
    // The statement that failed (empty when the failure is not a statement's).
    const QString &sql() const { return m_sql; }
    Kind kind() const { return m_kind; }

private:
    QString m_message;
    QString m_sql;
    Kind m_kind = Kind::Other;
};

} // namespace frota::db
