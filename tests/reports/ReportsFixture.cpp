#include "ReportsFixture.h"

#include <QFile>
#include <QFileInfo>

#include "Padrao/ContextoLogin.h"
#include "Padrao/UFunctions.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/SqliteSupport.h"

namespace frota::test {

void writeHomeFile(const TempHome &home, const QString &name, const QByteArray &text)
{
    QFile f(home.file(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
    f.write(text);
}

void writeConfigDB(const TempHome &home,
                   const std::vector<std::pair<QString, std::vector<std::pair<QString, QString>>>> &sections)
{
    QString text;
    for (const auto &[section, keys] : sections) {
        text += QLatin1Char('[') + section + QStringLiteral("]\r\n");
        for (const auto &[key, value] : keys)
            text += key + QLatin1Char('=') + CodificarTexto(value) + QStringLiteral("\r\n");
    }
    writeHomeFile(home, QStringLiteral("ConfigDB.ini"), text.toUtf8());
}

void ReportsTest::SetUp()
{
    LimparContextoLogin();
}

void ReportsTest::TearDown()
{
    dm.reset();
    LimparContextoLogin();
}

TDMPrint &ReportsTest::modulo()
{
    dm.reset();
    // The program never creates its main database; a fresh folder gets it as an installation
    // would, from the schema.
    const QString principal = home.file(QStringLiteral("frota.db"));
    if (!QFileInfo::exists(principal))
        frota::db::sqlite::createDatabaseFile(principal, QStringLiteral(":/db/sqlite/schema.sql"));
    dm = std::make_unique<TDMPrint>();
    return *dm;
}

void ReportsTest::exec(const QString &sql, std::initializer_list<QVariant> valores)
{
    if (!dm)
        modulo();
    frota::db::Query q(dm->ADOCExecut);
    q.setSql(sql);
    for (const QVariant &v : valores)
        q.addBindValue(v);
    q.execSQL();
    dm->ADOCExecut.setDisconnected();
}

} // namespace frota::test
