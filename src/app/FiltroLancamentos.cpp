#include "app/FiltroLancamentos.h"

#include "platform/db/Query.h"

void FiltroConsulta::aplicar(frota::db::Query &query) const
{
    for (const QVariant &v : valores)
        query.addBindValue(v);
}

FiltroConsulta MontarFiltroAbastecimento(int codEmpresa, const std::optional<QDate> &de,
                                         const std::optional<QDate> &ate, const QString &busca)
{
    FiltroConsulta f;
    f.condicao = QStringLiteral(" AND EMPCOD=?");
    f.valores << codEmpresa;
    if (de) {
        f.condicao += QStringLiteral(" and CONDAT>=?");
        f.valores << *de;
    }
    if (ate) {
        f.condicao += QStringLiteral(" and CONDAT<=?");
        f.valores << *ate;
    }
    if (!busca.isEmpty()) {
        f.condicao += QStringLiteral(" and (MAQDES like ? OR DESLAN like ? OR PLACA like ? OR FORMPAGTIPO like ? OR CLIENOME like ?)");
        const QString padrao = QLatin1Char('%') + busca + QLatin1Char('%');
        for (int i = 0; i < 5; ++i)
            f.valores << padrao;
    }
    return f;
}
