#include "support/TestDb.h"

#include <sqlite3.h>
#include <QFile>

#include "core/AppFolder.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

namespace frota::test {

TestDb::TestDb(const QString &schemaResource)
{
    m_description = std::make_shared<const frota::db::ConnectionDescription>(
        frota::db::ConnectionDescription::sqlite(m_home.file(QStringLiteral("frota.db")), schemaResource));
    m_connection = std::make_unique<frota::db::Connection>(QStringLiteral("TestDb"), m_description);
    m_connection->open();
}

TestDb::~TestDb()
{
    m_connection.reset();
}

QString TestDb::path() const
{
    return m_description->sqliteFile;
}

void TestDb::exec(const QString &sql, const QVariantList &values)
{
    frota::db::Query q(*m_connection);
    q.setSql(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    q.execSQL();
}

QVariant TestDb::value(const QString &sql, const QVariantList &values)
{
    frota::db::Query q(*m_connection);
    q.setSql(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    q.open();
    return q.eof() ? QVariant() : q.field(0).value();
}

void TestDb::runScript(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw frota::db::DbError(QStringLiteral("Script não encontrado: ") + fileName);
    const QByteArray script = file.readAll();
    m_connection->open();
    char *message = nullptr;
    if (sqlite3_exec(m_connection->sqliteHandle(), script.constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = QString::fromUtf8(message ? message : "erro");
        sqlite3_free(message);
        throw frota::db::DbError(text);
    }
}

} // namespace frota::test
