// frota-demodb: creates the embedded databases of a new installation in the application folder
// (FROTA_HOME, or the executable's folder): frota.db from the schema plus the demo data, and
// suporte.db from its schema when it is missing. An existing frota.db is never touched.
//
// Demo login: user ADMIN, password 123.
//
// Both files are made by the program's database layer, so their CI_AS indexes are built with
// the collation every connection of the program uses.

#include <cstdio>
#include <memory>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/AppFolder.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionDescription.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/SqliteSupport.h"

namespace {

using frota::db::Connection;
using frota::db::ConnectionDescription;
using frota::db::DbError;

const QString kSchema = QStringLiteral(":/db/sqlite/schema.sql");
const QString kDemo = QStringLiteral(":/db/sqlite/demo.sql");
const QString kSupport = QStringLiteral(":/db/sqlite/suporte.sql");

void say(const QString &text)
{
    std::fprintf(stderr, "frota-demodb: %s\n", qPrintable(text));
}

QString readScript(const QString &name)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("cannot read %1").arg(name));
    return QString::fromUtf8(f.readAll());
}

void removeDatabaseFiles(const QString &path)
{
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

// The main database with the demo data, built in a temporary file beside the target that takes
// the final name only when complete: a failure leaves nothing behind, and a file that appeared
// meanwhile is not replaced.
void createMainDatabase(const QString &target)
{
    const QString temporary = QFileInfo(target).absoluteDir().filePath(
        QStringLiteral(".frota.db.demo-%1").arg(QCoreApplication::applicationPid()));
    removeDatabaseFiles(temporary);
    try {
        Connection connection(QStringLiteral("frota-demodb"),
                              std::make_shared<const ConnectionDescription>(ConnectionDescription::sqlite(temporary, kSchema)));
        frota::db::Query demo(connection);
        demo.setSql(readScript(kDemo));
        demo.execSQL();   // one batch: all the demo rows or none
        demo.close();
        connection.setDisconnected();
    } catch (...) {
        removeDatabaseFiles(temporary);
        throw;
    }
    const bool renamed = QFile::rename(temporary, target);
    removeDatabaseFiles(temporary);
    if (!renamed)
        throw DbError(QStringLiteral("%1 appeared meanwhile; it was left as it is").arg(target));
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
    try {
        createMainDatabase(mainFile);
        say(QStringLiteral("created %1 with the demo data (login ADMIN, password 123)").arg(mainFile));
        if (!QFileInfo::exists(supportFile)) {
            frota::db::sqlite::createDatabaseFile(supportFile, kSupport);
            say(QStringLiteral("created %1").arg(supportFile));
        }
    } catch (const DbError &e) {
        say(e.message());
        return 2;
    }
    return 0;
}
