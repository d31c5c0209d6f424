#include "platform/db/SchemaUpgrade.h"

#include <algorithm>
#include <sqlite3.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "core/Integers.h"
#include "platform/db/DbError.h"

namespace frota::db::sqlite {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("frota::db", text);
}

QByteArray readStep(const UpgradeStep &step)
{
    QFile file(step.resource);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(tr("O passo de atualização \"%1\" do banco de dados não pôde ser lido.").arg(step.resource));
    return file.readAll();
}

// Runs a script; on failure gives the database's message.
bool run(sqlite3 *db, const QByteArray &script, QString *error)
{
    char *message = nullptr;
    const int rc = sqlite3_exec(db, script.constData(), nullptr, nullptr, &message);
    if (rc == SQLITE_OK)
        return true;
    *error = QString::fromUtf8(message ? message : sqlite3_errstr(rc));
    sqlite3_free(message);
    return false;
}

QByteArray versionStatement(int version)
{
    return "\n;PRAGMA user_version = " + QByteArray::number(version) + ";\n";
}

} // namespace

QList<UpgradeStep> upgradeSteps(const QString &folder)
{
    QList<UpgradeStep> steps;
    if (folder.isEmpty())
        return steps;
    static const QRegularExpression name(QStringLiteral("^(\\d{4})_.*\\.sql$"));
    const QDir dir(folder);
    for (const QString &file : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        const QRegularExpressionMatch m = name.match(file);
        if (!m.hasMatch())
            throw DbError(tr("O passo de atualização \"%1\" não começa pelo seu número de quatro algarismos.")
                              .arg(dir.filePath(file)));
        steps.append({ParseInt(m.captured(1), Blanks::None, Sign::Refused).value_or(0), dir.filePath(file)});
    }
    std::sort(steps.begin(), steps.end(), [](const UpgradeStep &a, const UpgradeStep &b) { return a.version < b.version; });
    for (int i = 0; i < steps.size(); ++i) {
        if (steps[i].version != i + 1)
            throw DbError(tr("Os passos de atualização de \"%1\" não seguem a numeração 1, 2, 3...: \"%2\".")
                              .arg(folder, steps[i].resource));
    }
    return steps;
}

int latestVersion(const QString &folder)
{
    const QList<UpgradeStep> steps = upgradeSteps(folder);
    return steps.isEmpty() ? 0 : steps.last().version;
}

int databaseVersion(sqlite3 *db)
{
    sqlite3_stmt *stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr);
    int version = 0;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            version = sqlite3_column_int(stmt, 0);
            rc = SQLITE_OK;
        }
    }
    const QString error = rc == SQLITE_OK ? QString() : QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
    if (rc != SQLITE_OK)
        throw DbError(tr("A versão do banco de dados não pôde ser lida: %1").arg(error));
    return version;
}

void upgradeDatabase(sqlite3 *db, const QString &folder, const QString &shownPath)
{
    const QList<UpgradeStep> steps = upgradeSteps(folder);
    if (steps.isEmpty() || databaseVersion(db) >= steps.last().version)
        return;
    for (const UpgradeStep &step : steps) {
        QString error;
        if (!run(db, "BEGIN IMMEDIATE", &error))
            throw DbError(tr("O banco de dados \"%1\" não pôde ser atualizado: %2").arg(shownPath, error));
        // Read again under the write lock: another workstation may have run the step meanwhile.
        bool ok = true;
        try {
            if (databaseVersion(db) < step.version)
                ok = run(db, readStep(step) + versionStatement(step.version), &error) && run(db, "COMMIT", &error);
            else
                ok = run(db, "COMMIT", &error);
        } catch (...) {
            if (!sqlite3_get_autocommit(db))
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        if (!ok) {
            if (!sqlite3_get_autocommit(db))
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw DbError(tr("O banco de dados \"%1\" não pôde ser atualizado para a versão %2 (%3): %4")
                              .arg(shownPath)
                              .arg(step.version)
                              .arg(QFileInfo(step.resource).fileName(), error));
        }
    }
}

QByteArray upgradeScript(const QString &folder, int fromVersion)
{
    QByteArray script;
    for (const UpgradeStep &step : upgradeSteps(folder)) {
        if (step.version > fromVersion)
            script += "\n" + readStep(step) + versionStatement(step.version);
    }
    return script;
}

} // namespace frota::db::sqlite
