#pragma once
// A fresh embedded database for one test: a temporary SQLite file built from one of the
// program's schema scripts (":/db/sqlite/schema.sql", ":/db/sqlite/suporte.sql"), opened the way
// the program opens its databases.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <initializer_list>

namespace frota::test {

class TestDatabase {
public:
    explicit TestDatabase(const QString &schemaResource = QStringLiteral(":/db/sqlite/schema.sql"));
    // Opens an existing database file instead (nothing is created).
    struct Existing { QString path; };
    explicit TestDatabase(const Existing &file);
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    QString path() const { return m_path; }

    // Runs a script of several statements (a resource or a file); empty text on success,
    // otherwise the database's error.
    QString runScript(const QString &fileName);

    // Runs one statement with positional bound values; empty text on success, otherwise the
    // database's error.
    QString exec(const QString &sql, std::initializer_list<QVariant> values = {});

    // First column of the first row of a query (invalid when no row or on error).
    QVariant value(const QString &sql, std::initializer_list<QVariant> values = {});

private:
    void open(const QString &path);

    QTemporaryDir m_dir;
    QString m_path;
    QString m_name;
};

} // namespace frota::test
