#include "fleet/ConsultasAbastecimento.h"

#include <QStringList>

QString SqlListaAbastecimentos(const FiltroConsulta &filtro)
{
    QStringList sql;
    sql << QStringLiteral("Select CODIGO,CODVEI,MAQDES,DESLAN,PLACA,FORMPAGTIPO,CONDAT,CODMOT,KMRODA,QUALTR,VALUNI,ENTREV,"
                          "VALTOT,CODCON,CONOBS,C.AGENDA,DATAGE,KILOME,CODVIA,TITPAG,EMPCOD,C.USUCOD,CODTIP,ULTKMR,MEDKMR,"
                          "C.TIPLAN,CODCAI,EMPFANTASIA,CLIENOME")
        << QStringLiteral("From CONSUMO_VEICULOS C")
        << QStringLiteral("left join MAQUINAS ON MAQCOD=CODVEI")
        << QStringLiteral("left join TIPO_LANC_VEICULO T ON T.TIPLAN=CODTIP")
        << QStringLiteral("left join FORMA_PAGTO ON FORMPAG=TIPPAG")
        << QStringLiteral("left join CLIENTE CL ON CL.CLIECODIGO=CODCON")
        << QStringLiteral("left join EMPRESA ON EMPCODIGO=EMPCOD")
        << QStringLiteral("Where C.TIPLAN='A'")
        << filtro.condicao;
    return sql.join(QLatin1Char('\n'));
}

QString SqlTotaisAbastecimentos(const FiltroConsulta &filtro)
{
    return QStringLiteral("Select CODIGO,QUALTR,VALTOT,ENTREV,MEDKMR From CONSUMO_VEICULOS C Where C.TIPLAN='A'")
           + filtro.condicao;
}

QString SqlRelatorioAbastecimentos(const frota::db::Dialect &dialeto, const FiltroConsulta &filtro,
                                   RelatorioAbastecimento relatorio)
{
    const QString veiculo = dialeto.concat({QStringLiteral("PLACA"), QStringLiteral("' - '"), QStringLiteral("MAQDES")});
    // Within a group the entries follow their codes, so that a report reads the same each time.
    QString ordem;
    switch (relatorio) {
    case RelatorioAbastecimento::Combustivel: ordem = QStringLiteral(" Order by DESLAN"); break;
    case RelatorioAbastecimento::FormaPagto: ordem = QStringLiteral(" Order by FORMPAGTIPO"); break;
    case RelatorioAbastecimento::Fornecedor: ordem = QStringLiteral(" Order by CLIENOME"); break;
    case RelatorioAbastecimento::Veiculo: ordem = QStringLiteral(" Order by ") + dialeto.orderText(veiculo); break;
    }
    return QStringLiteral("Select CODIGO,CONDAT,KMRODA,QUALTR,VALUNI,ENTREV,VALTOT,ULTKMR,MEDKMR,") + veiculo
           + QStringLiteral(" AS COLUMN1,DESLAN,FORMPAGTIPO,CLIENOME From CONSUMO_VEICULOS,MAQUINAS,TIPO_LANC_VEICULO,"
                            "FORMA_PAGTO,CLIENTE where CODVEI=MAQCOD and CODTIP=TIPO_LANC_VEICULO.TIPLAN and "
                            "TIPPAG=FORMPAG and CODCON=CLIENTE.CLIECODIGO ")
           + filtro.condicao + ordem + QStringLiteral(",CODIGO");
}
