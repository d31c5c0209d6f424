#include "app/FiltroLancamentos.h"

#include "platform/db/Query.h"

void FiltroConsulta::aplicar(frota::db::Query &query) const
{
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        query.bind(it.key(), it.value());
}

FiltroConsulta MontarFiltroAbastecimento(int codEmpresa, const std::optional<QDate> &de,
                                         const std::optional<QDate> &ate, const QString &busca)
{
    FiltroConsulta f;
    f.condicao = QStringLiteral(" AND EMPCOD=:FILTRO_EMP");
    f.valores.insert(QStringLiteral("FILTRO_EMP"), codEmpresa);
    if (de) {
        f.condicao += QStringLiteral(" and CONDAT>=:FILTRO_DE");
        f.valores.insert(QStringLiteral("FILTRO_DE"), *de);
    }
    if (ate) {
        f.condicao += QStringLiteral(" and CONDAT<=:FILTRO_ATE");
        f.valores.insert(QStringLiteral("FILTRO_ATE"), *ate);
    }
    if (!busca.isEmpty()) {
        f.condicao += QStringLiteral(" and (MAQDES like :FILTRO_BUSCA OR DESLAN like :FILTRO_BUSCA OR PLACA like "
                                     ":FILTRO_BUSCA OR FORMPAGTIPO like :FILTRO_BUSCA OR CLIENOME like :FILTRO_BUSCA)");
        f.valores.insert(QStringLiteral("FILTRO_BUSCA"), QString(QLatin1Char('%') + busca + QLatin1Char('%')));
    }
    return f;
}
