#include "fleet/FiltroLancamentos.h"

#include "platform/db/Query.h"

void FiltroConsulta::aplicar(frota::db::Query &query) const
{
    for (const QVariant &v : valores)
        query.addBindValue(v);
}

FiltroConsulta MontarFiltroAbastecimento(int codEmpresa, const std::optional<QDate> &de,
                                         const std::optional<QDate> &ate, const QString &busca,
                                         CaminhoPeriodo caminho)
{
    const QString data = caminho == CaminhoPeriodo::PorCodigo ? QStringLiteral("+CONDAT") : QStringLiteral("CONDAT");
    FiltroConsulta f;
    f.condicao = QStringLiteral(" AND EMPCOD=?");
    f.valores << codEmpresa;
    if (de) {
        f.condicao += QStringLiteral(" and ") + data + QStringLiteral(">=?");
        f.valores << *de;
    }
    if (ate) {
        f.condicao += QStringLiteral(" and ") + data + QStringLiteral("<=?");
        f.valores << *ate;
    }
    if (!busca.isEmpty()) {
        // The five searched columns belong to small registers: their matching keys are found
        // first, and the supplies are filtered by those keys, which the list index holds.
        f.condicao += QStringLiteral(
            " and (CODVEI IN (SELECT BV.MAQCOD FROM MAQUINAS BV WHERE BV.MAQDES like ? OR BV.PLACA like ?)"
            " OR CODTIP IN (SELECT BT.TIPLAN FROM TIPO_LANC_VEICULO BT WHERE BT.DESLAN like ?)"
            " OR TIPPAG IN (SELECT BF.FORMPAG FROM FORMA_PAGTO BF WHERE BF.FORMPAGTIPO like ?)"
            " OR CODCON IN (SELECT BC.CLIECODIGO FROM CLIENTE BC WHERE BC.CLIENOME like ?))");
        const QString padrao = QLatin1Char('%') + busca + QLatin1Char('%');
        for (int i = 0; i < 5; ++i)
            f.valores << padrao;
    }
    return f;
}

CaminhoPeriodo EscolherCaminhoPeriodo(const std::optional<QDate> &de, const std::optional<QDate> &ate,
                                      const QDate &primeira, const QDate &ultima)
{
    if ((!de && !ate) || !primeira.isValid() || !ultima.isValid() || ultima <= primeira)
        return CaminhoPeriodo::PorCodigo;
    const double span = double(primeira.daysTo(ultima));
    const QDate inicio = de && *de > primeira ? *de : primeira;
    const QDate fim = ate && *ate < ultima ? *ate : ultima;
    const double antes = double(primeira.daysTo(inicio)) / span;                       // skipped in code order
    const double dentro = fim < inicio ? 0.0 : double(inicio.daysTo(fim) + 1) / span;  // sorted through the date index
    return antes < 4.0 * dentro ? CaminhoPeriodo::PorCodigo : CaminhoPeriodo::PorData;
}
