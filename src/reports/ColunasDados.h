#pragma once
// Small pieces the data builders of the reports share when they fill their data sets.

#include <initializer_list>
#include <memory>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "core/Currency.h"
#include "platform/db/Query.h"
#include "platform/db/SqliteSupport.h"
#include "platform/report/DataPipeline.h"

namespace frota::dados {

// The field names of a data set, from their literals.
inline QStringList colunas(std::initializer_list<const char *> nomes)
{
    QStringList l;
    for (const char *n : nomes)
        l << QString::fromLatin1(n);
    return l;
}

// Texts in the order of the database's collation (case aside, accents count), as the key order
// of the maps that group rows the way the server's GROUP BY and ORDER BY would.
struct OrdemDoBanco {
    bool operator()(const QString &a, const QString &b) const { return frota::db::sqlite::compareCiAs(a, b) < 0; }
};

// An amount as a data set holds it: the exact Currency, never a double.
inline QVariant dinheiro(Currency c)
{
    return QVariant::fromValue(c);
}

// The date and time of the field `campo` of the current row; NULL stays NULL.
inline QVariant dataHora(const frota::db::Query &q, const QString &campo)
{
    return q.isNull(campo) ? QVariant() : QVariant(q.asDateTime(campo));
}

// The pipeline `nome` over the data set `set`, its fields `valores` read as exact amounts.
inline std::shared_ptr<frota::report::DataSetPipeline> pipelineDe(const char *nome, frota::db::DataSet &set,
                                                                  const QStringList &valores)
{
    auto p = std::make_shared<frota::report::DataSetPipeline>(QString::fromLatin1(nome), &set);
    p->setAmountFields(valores);
    return p;
}

} // namespace frota::dados
