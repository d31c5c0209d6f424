// Many programs creating the embedded database at once: each round starts N frota-demodb
// processes together on a folder without databases (half of them making the demo, half an empty
// database) and checks what is left: exactly one of them created frota.db, the others found it,
// and frota.db and suporte.db are whole databases (integrity check, one user). Prints, per
// round count, the rounds that went wrong and the time of a round.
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

// What is wrong with the folder after a round; empty when nothing.
QString check(const QString &home, int created, int found, int programs)
{
    if (created != 1 || found != programs - 1)
        return QStringLiteral("%1 created, %2 found it").arg(created).arg(found);
    try {
        for (const char *name : {"frota.db", "suporte.db"}) {
            const QString file = QDir(home).filePath(QLatin1String(name));
            if (valueIn(file, QStringLiteral("PRAGMA integrity_check")).toString() != QLatin1String("ok"))
                return QStringLiteral("%1 damaged").arg(QLatin1String(name));
        }
        if (valueIn(QDir(home).filePath(QStringLiteral("frota.db")), QStringLiteral("SELECT COUNT(*) FROM USUARIO")).toInt() != 1)
            return QStringLiteral("frota.db without its user");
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
    int rounds = 50;
    int programs = 8;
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
            p->start(tool, i % 2 ? QStringList{QStringLiteral("--empty"), QStringLiteral("--user"), QStringLiteral("Gerente"),
                                               QStringLiteral("--password"), QStringLiteral("x"),
                                               QStringLiteral("--empresa"), QStringLiteral("Frota Ltda"),
                                               QStringLiteral("--cnpj"), QStringLiteral("11.222.333/0001-81"),
                                               QStringLiteral("--cidade"), QStringLiteral("Campinas"),
                                               QStringLiteral("--uf"), QStringLiteral("SP")}
                                 : QStringList{});
            running.push_back(std::move(p));
        }
        int created = 0, found = 0;
        for (auto &p : running) {
            p->waitForFinished(120000);
            if (p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0)
                ++created;
            else if (p->exitStatus() == QProcess::NormalExit && p->exitCode() == 1)
                ++found;
        }
        tempos.ms.push_back(msSince(t));
        const QString problema = check(home, created, found, programs);
        if (!problema.isEmpty()) {
            ++errados;
            std::printf("round %d: %s\n", round + 1, qPrintable(problema));
        }
    }
    std::printf("%d rounds of %d programs at once: %d went wrong; a round takes %.0f ms (median), %.0f ms (best)\n",
                rounds, programs, errados, tempos.median(), tempos.best());
    return errados == 0 ? 0 : 1;
}
