#include "platform/db/Query.h"

#include <QCoreApplication>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

namespace frota::db {

namespace {

QString bindingName(const QString &name)
{
    QString n = name.trimmed();
    if (n.startsWith(QLatin1Char(':')))
        n.remove(0, 1);
    return n.toUpper();
}

} // namespace

Query::Query(Connection &connection)
{
    bindConnection(&connection);
}

Query::~Query() = default;

Connection &Query::connection() const
{
    if (!boundConnection())
        throw DbError(QCoreApplication::translate("frota::db", "A conexão desta consulta não existe mais."));
    return *boundConnection();
}

void Query::clear()
{
    close();
    m_lines.clear();
    clearBindings();
}

void Query::add(const QString &line)
{
    m_lines << line;
}

void Query::setSql(const QString &text)
{
    close();
    m_lines = QStringList{text};
}

void Query::bind(const QString &name, const QVariant &value)
{
    m_bindings.named.insert(bindingName(name), value);
}

void Query::bind(const QString &name, Currency value)
{
    bind(name, QVariant::fromValue(value));
}

void Query::addBindValue(const QVariant &value)
{
    m_bindings.positional << value;
}

void Query::addBindValue(Currency value)
{
    addBindValue(QVariant::fromValue(value));
}

void Query::clearBindings()
{
    m_bindings = detail::Bindings();
}

void Query::open()
{
    close();
    detail::BatchResult result = detail::runBatch(connection(), sql(), m_bindings, true);
    attach(std::move(result.rows));
}

int Query::execSQL()
{
    close();
    return detail::runBatch(connection(), sql(), m_bindings, false).rowsAffected;
}

} // namespace frota::db
