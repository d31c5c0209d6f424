#include "app/ConsultaTemporaria.h"
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

namespace tmpdb {
static QSqlQuery rodar(const QString &sql, const QVariantList &params)
{
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("ADOCExecut"));
    QSqlQuery q(db);
    if (!q.prepare(sql))
        throw std::runtime_error(q.lastError().text().toStdString());
    for (const QVariant &v : params)
        q.addBindValue(v);
    if (!q.exec())
        throw std::runtime_error(q.lastError().text().toStdString());
    return q;
}
std::vector<QSqlRecord> abrir(const QString &sql, const QVariantList &params)
{
    QSqlQuery q = rodar(sql, params);
    std::vector<QSqlRecord> r;
    while (q.next())
        r.push_back(q.record());
    return r;
}
void executar(const QString &sql, const QVariantList &params) { rodar(sql, params); }
QString concat(const QStringList &e) { return e.join(QStringLiteral(" || ")); }
}
