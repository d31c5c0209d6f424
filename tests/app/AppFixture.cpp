#include "AppFixture.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

#include "app/ContextoLogin.h"
#include "app/Principal.h"
#include "app/ULogin.h"

namespace frota::test {

namespace {
int compareCiAs(void *, int lenA, const void *a, int lenB, const void *b)
{
    const QString sa = QString::fromUtf8(static_cast<const char *>(a), lenA).toCaseFolded();
    const QString sb = QString::fromUtf8(static_cast<const char *>(b), lenB).toCaseFolded();
    return sa.compare(sb);
}
void openConnection(const QString &path)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("ADOCExecut"));
    db.setDatabaseName(path);
    ASSERT_TRUE(db.open());
    const QVariant v = db.driver()->handle();
    sqlite3 *h = *static_cast<sqlite3 *const *>(v.constData());
    sqlite3_create_collation_v2(h, "CI_AS", SQLITE_UTF8, nullptr, compareCiAs, nullptr);
}
void closeConnection()
{
    {
        QSqlDatabase db = QSqlDatabase::database(QStringLiteral("ADOCExecut"), false);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("ADOCExecut"));
}
} // namespace

AppFixture::AppFixture()
{
    LimparContextoLogin();
    m_path = m_home.file(QStringLiteral("frota.db"));
    openConnection(m_path);
    QFile f(QStringLiteral(":/db/sqlite/schema.sql"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("ADOCExecut"));
    sqlite3 *h = *static_cast<sqlite3 *const *>(db.driver()->handle().constData());
    char *err = nullptr;
    EXPECT_EQ(sqlite3_exec(h, f.readAll().constData(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
}

AppFixture::~AppFixture()
{
    login.reset();
    principal.reset();
    closeConnection();
    LimparContextoLogin();
}

void AppFixture::exec(const QString &sql, std::initializer_list<QVariant> values)
{
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("ADOCExecut")));
    ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
    for (const QVariant &v : values)
        q.addBindValue(v);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
}

QVariant AppFixture::value(const QString &sql, std::initializer_list<QVariant> values)
{
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("ADOCExecut")));
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec() || !q.next())
        return {};
    return q.value(0);
}

void AppFixture::setUnreachable(bool unreachable)
{
    closeConnection();
    if (!unreachable)
        openConnection(m_path);
}

void AppFixture::createWindows()
{
    principal = std::make_unique<TFPrincipal>();
    FPrincipal = principal.get();
    login = std::make_unique<TFLogin>();
    FLogin = login.get();
}

} // namespace frota::test
