// frota-demodb: creates the embedded databases of a new installation in the application folder
// (FROTA_HOME, or the executable's folder): frota.db, and suporte.db from its schema when it is
// missing. An existing frota.db is never touched.
//
//     frota-demodb                                        frota.db with the demo data
//                                                         (login ADMIN, password 123)
//     frota-demodb --empty --user NOME --password SENHA   frota.db without data but one
//                                                         administrator: that user, with every
//                                                         right of the fleet module
//
// Both files are made by the program's database layer, so their CI_AS indexes are built with
// the collation every connection of the program uses. Each is built under a temporary name and
// put in place by an operation that fails when the file exists, so a file another program made
// meanwhile is left as it is.

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "core/AppFolder.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionDescription.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/SqlText.h"
#include "platform/db/SqliteSupport.h"

namespace {

using frota::db::Connection;
using frota::db::ConnectionDescription;
using frota::db::DbError;

const QString kSchema = QStringLiteral(":/db/sqlite/schema.sql");
const QString kDemo = QStringLiteral(":/db/sqlite/demo.sql");
const QString kSupport = QStringLiteral(":/db/sqlite/suporte.sql");

// The columns' sizes in the schema.
constexpr int kUserLength = 50;
constexpr int kPasswordLength = 20;

const char *const kUsage =
    "usage: frota-demodb                                       (demo data; login ADMIN, password 123)\n"
    "       frota-demodb --empty --user NAME --password PASS   (no data but one administrator)\n";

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

// The administrator of an empty database: an active user with every right of the fleet module.
void addAdministrator(Connection &connection, const QString &user, const QString &password)
{
    frota::db::Query q(connection);
    q.setSql(QStringLiteral("INSERT INTO USUARIO (USUCOD, USUARIO, USUSENHA, USUCHEC, USUNIV, PESQT, ATIVO) "
                            "VALUES (1, :USU, :SEN, 'N', 1, 'N', 'S');"
                            "INSERT INTO ACESSO (USUCOD, MODULO, USUACESSA, CONSULT, INCLUIR, ALTERAR, EXCLUIR) "
                            "VALUES (1, 64, 'S', 'S', 'S', 'S', 'S')"));
    q.bind(QStringLiteral("USU"), user);
    q.bind(QStringLiteral("SEN"), password);
    q.execSQL();   // one batch: both rows or none
}

// The main database, built in a temporary file beside the target that takes the final name only
// when complete: a failure leaves nothing behind, and a file that appeared meanwhile is not
// replaced (false).
bool createMainDatabase(const QString &target, const std::function<void(Connection &)> &fill)
{
    const QString temporary = QFileInfo(target).absoluteDir().filePath(
        QStringLiteral(".frota.db.demo-%1").arg(QCoreApplication::applicationPid()));
    removeDatabaseFiles(temporary);
    try {
        Connection connection(QStringLiteral("frota-demodb"),
                              std::make_shared<const ConnectionDescription>(ConnectionDescription::sqlite(temporary, kSchema)));
        fill(connection);
        connection.setDisconnected();
    } catch (...) {
        removeDatabaseFiles(temporary);
        throw;
    }
    return frota::db::sqlite::placeNewFile(temporary, target);
}

struct Options {
    bool empty = false;
    QString user;
    QString password;
    bool hasUser = false;
    bool hasPassword = false;
};

// nullopt (after saying why) when the command line is wrong.
std::optional<Options> readOptions(const QStringList &arguments)
{
    Options o;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        if (a == QLatin1String("--empty")) {
            o.empty = true;
        } else if ((a == QLatin1String("--user") || a == QLatin1String("--password")) && i + 1 < arguments.size()) {
            (a == QLatin1String("--user") ? o.user : o.password) = arguments.at(++i);
            (a == QLatin1String("--user") ? o.hasUser : o.hasPassword) = true;
        } else {
            say(QStringLiteral("unknown or incomplete option %1").arg(a));
            return std::nullopt;
        }
    }
    if (!o.empty && (o.hasUser || o.hasPassword)) {
        say(QStringLiteral("--user and --password go with --empty"));
        return std::nullopt;
    }
    if (o.empty) {
        if (o.user.trimmed().isEmpty() || o.password.isEmpty()) {
            say(QStringLiteral("--empty needs --user and --password, neither of them empty"));
            return std::nullopt;
        }
        if (o.user.size() > kUserLength || o.password.size() > kPasswordLength) {
            say(QStringLiteral("the user takes at most %1 characters, the password at most %2")
                    .arg(kUserLength)
                    .arg(kPasswordLength));
            return std::nullopt;
        }
        if (!frota::db::wellFormed(o.user) || !frota::db::wellFormed(o.password)) {
            say(QStringLiteral("the user or the password holds characters that cannot be stored"));
            return std::nullopt;
        }
    }
    return o;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const std::optional<Options> options = readOptions(QCoreApplication::arguments());
    if (!options) {
        std::fputs(kUsage, stderr);
        return 2;
    }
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
        bool created = false;
        if (options->empty) {
            created = createMainDatabase(mainFile, [&](Connection &c) { addAdministrator(c, options->user, options->password); });
        } else {
            created = createMainDatabase(mainFile, [](Connection &c) {
                frota::db::Query demo(c);
                demo.setSql(readScript(kDemo));
                demo.execSQL();   // one batch: all the demo rows or none
            });
        }
        if (!created) {
            say(QStringLiteral("%1 appeared meanwhile; it was left as it is.").arg(mainFile));
            return 1;
        }
        if (options->empty)
            say(QStringLiteral("created %1 without data, administrator %2").arg(mainFile, options->user));
        else
            say(QStringLiteral("created %1 with the demo data (login ADMIN, password 123)").arg(mainFile));
        if (!QFileInfo::exists(supportFile) && frota::db::sqlite::createDatabaseFile(supportFile, kSupport))
            say(QStringLiteral("created %1").arg(supportFile));
    } catch (const DbError &e) {
        say(e.message());
        return 2;
    }
    return 0;
}
