#include "TestDatabase.h"

#include <atomic>
#include <QFile>
#include <QSqlDriver>
#include <QSqlError>
#include <sqlite3.h>

#include "platform/db/SqliteSupport.h"

namespace frota::test {

namespace {

sqlite3 *handleOf(const QSqlDatabase &db)
{
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

QString readText(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

} // namespace

TestDatabase::TestDatabase(const QString &schemaResource)
{
    open(m_dir.filePath(QStringLiteral("test.db")));
    if (!schemaResource.isEmpty())
        runScript(schemaResource);
}

TestDatabase::TestDatabase(const Existing &file)
{
    open(file.path);
}

void TestDatabase::open(const QString &path)
{
    static std::atomic<int> counter{0};
    m_name = QStringLiteral("testdb_%1").arg(++counter);
    m_path = path;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(m_path);
    if (db.open()) {
        if (sqlite3 *h = handleOf(db))
            frota::db::sqlite::registerExtensions(h);
        QSqlQuery(db).exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    }
}

TestDatabase::~TestDatabase()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

QString TestDatabase::runScript(const QString &fileName)
{
    const QString text = readText(fileName);
    if (text.isEmpty())
        return QStringLiteral("cannot read ") + fileName;
    sqlite3 *h = handleOf(db());
    if (!h)
        return QStringLiteral("not an SQLite connection");
    char *err = nullptr;
    if (sqlite3_exec(h, text.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString msg = QString::fromUtf8(err ? err : "error");
        sqlite3_free(err);
        return msg;
    }
    return {};
}

QString TestDatabase::exec(const QString &sql, std::initializer_list<QVariant> values)
{
    QSqlQuery q(db());
    if (!q.prepare(sql))
        return q.lastError().text();
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        return q.lastError().text();
    return {};
}

QVariant TestDatabase::value(const QString &sql, std::initializer_list<QVariant> values)
{
    QSqlQuery q(db());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.prepare(sql))
        return {};
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec() || !q.next())
        return {};
    return q.value(0);
}

} // namespace frota::test
