// frota-demodb: creates the embedded databases of a new installation in the application folder
// (FROTA_HOME, or the executable's folder): frota.db from the schema plus the demo data, and
// suporte.db from its schema when it is missing. An existing frota.db is never touched.
//
// Demo login: user ADMIN, password 123.

#include <cstdio>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <sqlite3.h>

#include "platform/AppFolder.h"
#include "platform/db/SqliteSupport.h"

namespace {

void say(const QString &text)
{
    std::fprintf(stderr, "frota-demodb: %s\n", qPrintable(text));
}

QString readResource(const QString &name, QString *error)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(name);
        return {};
    }
    return QString::fromUtf8(f.readAll());
}

// Builds a database file at `path` (which must not exist) from the scripts, all in one
// transaction. On failure the file is removed and the message is returned.
QString buildDatabase(const QString &path, const QStringList &scripts)
{
    QString error;
    QString sql;
    for (const QString &script : scripts) {
        sql += readResource(script, &error);
        if (!error.isEmpty())
            return error;
        sql += QLatin1Char('\n');
    }
    const QString name = QStringLiteral("frota-demodb");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open()) {
            error = QStringLiteral("cannot create %1").arg(path);
        } else {
            sqlite3 *h = *static_cast<sqlite3 *const *>(db.driver()->handle().constData());
            // The program's own CI_AS collation: the indexes built here are searched with it.
            if (!frota::db::sqlite::registerExtensions(h, &error))
                error = QStringLiteral("cannot register the collation: ") + error;
            sqlite3_exec(h, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
            const QByteArray batch = "BEGIN;\n" + sql.toUtf8() + "\nCOMMIT;";
            char *message = nullptr;
            if (error.isEmpty() && sqlite3_exec(h, batch.constData(), nullptr, nullptr, &message) != SQLITE_OK) {
                error = QString::fromUtf8(message ? message : "error");
                sqlite3_free(message);
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (!error.isEmpty())
        QFile::remove(path);
    return error;
}

// Creates `target` through a temporary file beside it that takes the final name only when
// complete, so a failure leaves nothing behind and an existing file is never replaced.
bool createFile(const QString &target, const QStringList &scripts)
{
    const QString temporary = target + QStringLiteral(".new-%1").arg(QCoreApplication::applicationPid());
    QFile::remove(temporary);
    const QString error = buildDatabase(temporary, scripts);
    if (!error.isEmpty()) {
        say(QStringLiteral("%1 not created: %2").arg(target, error));
        return false;
    }
    if (!QFile::rename(temporary, target)) {
        QFile::remove(temporary);
        say(QStringLiteral("%1 not created: the name is taken").arg(target));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString folder = frota::applicationFolder();
    if (!QDir().mkpath(folder)) {
        say(QStringLiteral("cannot create the folder %1").arg(folder));
        return 2;
    }
    const QString mainFile = QDir(folder).filePath(QStringLiteral("frota.db"));
    const QString supportFile = QDir(folder).filePath(QStringLiteral("suporte.db"));

    if (QFileInfo::exists(mainFile)) {
        say(QStringLiteral("%1 already exists; nothing was changed.").arg(mainFile));
        return 1;
    }
    if (!createFile(mainFile, {QStringLiteral(":/db/sqlite/schema.sql"), QStringLiteral(":/db/sqlite/demo.sql")}))
        return 2;
    say(QStringLiteral("created %1 with the demo data (login ADMIN, password 123)").arg(mainFile));

    if (!QFileInfo::exists(supportFile)) {
        if (!createFile(supportFile, {QStringLiteral(":/db/sqlite/suporte.sql")}))
            return 2;
        say(QStringLiteral("created %1").arg(supportFile));
    }
    return 0;
}
