// An embedded database this program may not write (the file, or its folder where SQLite keeps
// its journal files): it is opened read-only without writing anything at open, it can be read,
// and every save is refused with a message that says why.
//
// The checks run as a user without the right to write (support/SemGravacao.h).

#include <gtest/gtest.h>

#include <functional>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/ServerObjects.h"
#include "platform/db/SqliteSupport.h"
#include "support/DbOutcome.h"
#include "support/SemGravacao.h"

using frota::db::Connection;
using frota::db::ConnectionDescription;
using frota::db::DbError;
using frota::db::Query;

namespace {

const char *const kVariavel = "FROTA_TESTE_BANCO_SOMENTE_LEITURA";

QByteArray fingerprint(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

QString refusal(const std::function<void()> &save)
{
    return frota::test::dbOutcome(save, QStringLiteral("gravou"));
}

} // namespace

// The checks, run by SqliteReadOnly below as a user who may not write the database.
TEST(DISABLED_SqliteReadOnlyChild, ReadsAndRefusesEverySave)
{
    const QString path = qEnvironmentVariable(kVariavel);
    ASSERT_FALSE(path.isEmpty());
    ASSERT_FALSE(frota::db::sqlite::isWritable(path));

    Connection c(QStringLiteral("ADOConnection1"),
                 std::make_shared<const ConnectionDescription>(ConnectionDescription::existingSqlite(path, QString())));
    ASSERT_NO_THROW(c.open());
    EXPECT_TRUE(c.readOnly());
    Query q(c);
    q.setSql(QStringLiteral("select count(*), sum(X) from T"));
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), 3);
    EXPECT_EQ(q.field(1).asInteger(), 6);
    q.close();

    frota::db::ServerObjects::registerProcedure(QStringLiteral("SP_TESTE_GRAVA"), [](frota::db::ProcedureContext &call) {
        Query w(call.connection());
        w.setSql(QStringLiteral("insert into T values (9)"));
        w.execSQL();
    });
    const QString mensagem = QString::fromUtf8(frota::db::sqlite::ReadOnlyMessage);
    EXPECT_EQ(refusal([&] {
                  Query w(c);
                  w.setSql(QStringLiteral("insert into T values (4)"));
                  w.execSQL();
              }),
              mensagem);
    EXPECT_EQ(refusal([&] {
                  Query w(c);
                  w.setSql(QStringLiteral("update T set X = 0; delete from T"));
                  w.execSQL();
              }),
              mensagem);
    EXPECT_EQ(refusal([&] { frota::db::Transaction t(c); }), mensagem);
    EXPECT_EQ(refusal([&] {
                  frota::db::StoredProc sp(c, QStringLiteral("SP_TESTE_GRAVA"));
                  sp.execProc();
              }),
              mensagem);
    // Still readable after the refusals.
    q.setSql(QStringLiteral("select count(*) from T"));
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), 3);

    // Taken for a main database of an earlier version, it would need upgrade steps it cannot
    // get: that is said, instead of a failure half-way through a step.
    Connection principal(QStringLiteral("ADOConnection1"),
                         std::make_shared<const ConnectionDescription>(ConnectionDescription::existingSqlite(path)));
    try {
        principal.open();
        ADD_FAILURE() << "opened without its upgrade steps";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("precisa ser atualizado"))) << e.message().toStdString();
    }
}

TEST(SqliteReadOnly, DatabaseWithoutWriteRightsIsReadAndSavesAreRefused)
{
    const struct {
        const char *caso;
        QFile::Permissions arquivo;
        QFile::Permissions pasta;
    } casos[] = {
        {"the file may not be written",
         QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther,
         QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
             | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther},
        {"its folder may not be written",
         QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther,
         QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        QTemporaryDir raiz;
        ASSERT_TRUE(QFile::setPermissions(raiz.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                            | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                                            | QFile::ExeOther));
        const QString pasta = raiz.filePath(QStringLiteral("banco"));
        ASSERT_TRUE(QDir().mkpath(pasta));
        const QString path = pasta + QStringLiteral("/frota.db");
        {
            // A database in WAL mode, as the program makes them.
            Connection criar(QStringLiteral("criar"),
                             std::make_shared<const ConnectionDescription>(ConnectionDescription::sqlite(path, QString())));
            Query q(criar);
            q.setSql(QStringLiteral("create table T (X integer); insert into T values (1), (2), (3)"));
            q.execSQL();
        }
        ASSERT_TRUE(QFile::setPermissions(path, c.arquivo));
        ASSERT_TRUE(QFile::setPermissions(pasta, c.pasta));
        const QByteArray antes = fingerprint(path);
        const QDateTime modificado = QFileInfo(path).lastModified();
        const QStringList arquivosAntes = QDir(pasta).entryList(QDir::Files | QDir::Hidden);

        const frota::test::ChildRun filho = frota::test::runDisabledTest(
            QStringLiteral("DISABLED_SqliteReadOnlyChild.*"), {{QString::fromLatin1(kVariavel), path}});
        EXPECT_TRUE(filho.passed) << filho.output.toStdString();

        // Nothing was written to the database, at open or later.
        EXPECT_EQ(fingerprint(path), antes);
        EXPECT_EQ(QFileInfo(path).lastModified(), modificado);
        if (!(c.pasta & QFile::WriteOther)) {
            EXPECT_EQ(QDir(pasta).entryList(QDir::Files | QDir::Hidden), arquivosAntes);
        }

        QFile::setPermissions(pasta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}
