// Many programs creating the embedded database at once: each round starts N frota-demodb
// processes together on a folder without databases (half of them making the demo, half an empty
// database) and checks what is left: exactly one of them created frota.db, the others found it,
// and frota.db and suporte.db are whole databases (integrity check; the users of the one that
// created it, the same as that program makes alone). Prints, per round count, the rounds that
// went wrong and the time of a round.
//
//     build/bench_criacao_banco [--rounds=50] [--programs=8]

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "ExecucaoCI.h"
#include "Medidas.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionDescription.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

namespace {

using frota::bench::msSince;
using frota::bench::Stats;

QVariant valueIn(const QString &file, const QString &sql)
{
    frota::db::Connection c(QStringLiteral("check"), std::make_shared<const frota::db::ConnectionDescription>(
                                                          frota::db::ConnectionDescription::existingSqlite(file, QString())));
    frota::db::Query q(c);
    q.setSql(sql);
    q.open();
    return q.eof() ? QVariant() : q.field(0).value();
}

// The users of a database, in code order: "1 Gerente, 2 ...".
QString usersIn(const QString &file)
{
    QStringList users;
    frota::db::Connection c(QStringLiteral("check"), std::make_shared<const frota::db::ConnectionDescription>(
                                                          frota::db::ConnectionDescription::existingSqlite(file, QString())));
    frota::db::Query q(c);
    q.setSql(QStringLiteral("SELECT USUCOD, USUARIO FROM USUARIO ORDER BY USUCOD"));
    for (q.open(); !q.eof(); q.next())
        users << q.field(0).value().toString() + QLatin1Char(' ') + q.field(1).value().toString();
    return users.join(QStringLiteral(", "));
}

// The arguments of program `i` of a round: the even ones make the demo, the odd ones an empty
// database with its administrator.
QStringList argumentsOf(int i)
{
    if (i % 2 == 0)
        return {};
    return {QStringLiteral("--empty"), QStringLiteral("--user"), QStringLiteral("Gerente"),
            QStringLiteral("--password"), QStringLiteral("x"), QStringLiteral("--empresa"), QStringLiteral("Frota Ltda"),
            QStringLiteral("--cnpj"), QStringLiteral("11.222.333/0001-81"), QStringLiteral("--cidade"),
            QStringLiteral("Campinas"), QStringLiteral("--uf"), QStringLiteral("SP")};
}

// Runs program `i`'s arguments alone on a new folder; the users of the database it made, or
// empty when it failed.
QString usersMadeAlone(const QString &tool, int i)
{
    QTemporaryDir dir;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FROTA_HOME"), dir.path());
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(tool, argumentsOf(i));
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "frota-demodb %s failed: %s\n", qPrintable(argumentsOf(i).join(QLatin1Char(' '))),
                     p.readAll().constData());
        return QString();
    }
    try {
        return usersIn(QDir(dir.path()).filePath(QStringLiteral("frota.db")));
    } catch (const frota::db::DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return QString();
    }
}

// What is wrong with the folder after a round; empty when nothing. `expectedUsers` are those
// of the program that created frota.db.
QString check(const QString &home, int created, int found, int programs, const QString &expectedUsers)
{
    if (created != 1 || found != programs - 1)
        return QStringLiteral("%1 created, %2 found it").arg(created).arg(found);
    try {
        for (const char *name : {"frota.db", "suporte.db"}) {
            const QString file = QDir(home).filePath(QLatin1String(name));
            if (valueIn(file, QStringLiteral("PRAGMA integrity_check")).toString() != QLatin1String("ok"))
                return QStringLiteral("%1 damaged").arg(QLatin1String(name));
        }
        const QString users = usersIn(QDir(home).filePath(QStringLiteral("frota.db")));
        if (users != expectedUsers)
            return QStringLiteral("frota.db with the users \"%1\", not \"%2\"").arg(users, expectedUsers);
    } catch (const frota::db::DbError &e) {
        return e.message();
    }
    const QStringList files = QDir(home).entryList(QDir::Files | QDir::Hidden);
    if (files.size() != 2)
        return QStringLiteral("files left: ") + files.join(QLatin1Char(' '));
    return QString();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int rounds = frota::bench::tamanho(50, 2);
    int programs = frota::bench::tamanho(8, 4);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            rounds = std::max(1, std::atoi(argv[i] + 9));
        else if (std::strncmp(argv[i], "--programs=", 11) == 0)
            programs = std::max(2, std::atoi(argv[i] + 11));
    }
    const QString tool = QFileInfo(QCoreApplication::applicationFilePath()).absolutePath() + QStringLiteral("/frota-demodb");
    if (!QFileInfo::exists(tool)) {
        std::fprintf(stderr, "%s not found (build the target frota-demodb)\n", qPrintable(tool));
        return 2;
    }

    // What each kind of program makes alone.
    const QString demoUsers = usersMadeAlone(tool, 0);
    const QString emptyUsers = usersMadeAlone(tool, 1);
    if (demoUsers.isEmpty() || emptyUsers.isEmpty())
        return 1;

    Stats tempos;
    int errados = 0;
    for (int round = 0; round < rounds; ++round) {
        QTemporaryDir dir;
        const QString home = dir.filePath(QStringLiteral("home"));
        QElapsedTimer t;
        t.start();
        std::vector<std::unique_ptr<QProcess>> running;
        for (int i = 0; i < programs; ++i) {
            auto p = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("FROTA_HOME"), home);
            p->setProcessEnvironment(env);
            p->setProcessChannelMode(QProcess::MergedChannels);
            p->start(tool, argumentsOf(i));
            running.push_back(std::move(p));
        }
        int created = 0, found = 0;
        QString expectedUsers;
        for (size_t i = 0; i < running.size(); ++i) {
            QProcess *p = running[i].get();
            p->waitForFinished(120000);
            if (p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0) {
                ++created;
                expectedUsers = i % 2 == 0 ? demoUsers : emptyUsers;
            } else if (p->exitStatus() == QProcess::NormalExit && p->exitCode() == 1)
                ++found;
        }
        tempos.ms.push_back(msSince(t));
        const QString problema = check(home, created, found, programs, expectedUsers);
        if (!problema.isEmpty()) {
            ++errados;
            std::printf("round %d: %s\n", round + 1, qPrintable(problema));
        }
    }
    std::printf("%d rounds of %d programs at once: %d went wrong; a round takes %.0f ms (median), %.0f ms (best)\n",
                rounds, programs, errados, tempos.median(), tempos.best());
    return errados == 0 ? 0 : 1;
}
