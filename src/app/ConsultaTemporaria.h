#pragma once
// TEMPORARY: direct use of the shared connection until the data module's query helper is in.
#include <QSqlRecord>
#include <QVariantList>
#include <vector>
#include <QStringList>

namespace tmpdb {
std::vector<QSqlRecord> abrir(const QString &sql, const QVariantList &params = {});
void executar(const QString &sql, const QVariantList &params = {});
QString concat(const QStringList &e);
}
