#include "platform/db/ConnectionDescription.h"

#include <QStringList>

namespace frota::db {

ConnectionDescription ConnectionDescription::sqlServer(const QString &server, const QString &catalog,
                                                       const QString &user, const QString &password)
{
    ConnectionDescription d;
    d.engine = Engine::SqlServer;
    d.server = server;
    d.catalog = catalog;
    d.user = user;
    d.password = password;
    return d;
}

ConnectionDescription ConnectionDescription::sqlite(const QString &file, const QString &schemaResource)
{
    ConnectionDescription d;
    d.engine = Engine::Sqlite;
    d.sqliteFile = file;
    d.schemaResource = schemaResource;
    if (schemaResource == QLatin1String(":/db/sqlite/schema.sql"))
        d.upgradeFolder = QStringLiteral(":/db/sqlite/upgrade");
    return d;
}

ConnectionDescription ConnectionDescription::existingSqlite(const QString &file, const QString &schemaResource)
{
    ConnectionDescription d = sqlite(file, schemaResource);
    d.createWhenMissing = false;
    return d;
}

QString ConnectionDescription::qtDriver() const
{
    return engine == Engine::Sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QODBC");
}

QString odbcValue(const QString &value)
{
    const bool plain = !value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('{'))
                       && !value.contains(QLatin1Char('}')) && !value.contains(QLatin1Char('='))
                       && value.trimmed() == value;
    if (plain)
        return value;
    // FreeTDS ends a braced value at the first "}" followed by ";" (or at the last "}"), and
    // takes everything in between as it is: a doubled "}}" would reach the server doubled.
    return QLatin1Char('{') + value + QLatin1Char('}');
}

bool odbcRepresentable(const QString &value)
{
    return !value.contains(QStringLiteral("};"));
}

QString ConnectionDescription::odbcConnectionString() const
{
    if (engine != Engine::SqlServer)
        return QString();

    // Windows writes "host,port"; FreeTDS takes the port as an attribute of its own.
    QString host = server.trimmed();
    if (host.startsWith(QStringLiteral("tcp:"), Qt::CaseInsensitive))
        host = host.mid(4);
    QString port;
    const qsizetype comma = host.indexOf(QLatin1Char(','));
    if (comma >= 0) {
        port = host.mid(comma + 1).trimmed();
        host = host.left(comma).trimmed();
    }

    QStringList parts;
    parts << QStringLiteral("Driver=") + odbcValue(odbcDriver);
    parts << QStringLiteral("Server=") + odbcValue(host);
    if (!port.isEmpty())
        parts << QStringLiteral("Port=") + odbcValue(port);
    if (!catalog.isEmpty())
        parts << QStringLiteral("Database=") + odbcValue(catalog);
    parts << QStringLiteral("UID=") + odbcValue(user);
    parts << QStringLiteral("PWD=") + odbcValue(password);
    parts << QStringLiteral("TDS_Version=7.4");
    parts << QStringLiteral("ClientCharset=UTF-8");
    return parts.join(QLatin1Char(';'));
}

} // namespace frota::db
