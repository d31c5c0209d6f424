#include "reports/ParcelaAberta.h"

QString CondicaoParcelaAberta(const QString &alias)
{
    const QString a = alias + QLatin1Char('.');
    return QStringLiteral("(%1PARTITRECABFEC='A' AND %1PARTITRECSALDPG>0 AND NOT EXISTS(SELECT 1 FROM TIT_REC_BAIXA XB "
                          "WHERE XB.EMPCODIGO=%1EMPCODIGO AND XB.TITREC=%1TITREC AND XB.PARCTITREC=%1PARCTITREC "
                          "AND XB.SITUACAO='A'))")
        .arg(a);
}

QString ColunaParcelaAberta(const QString &alias)
{
    return QStringLiteral("CASE WHEN ") + CondicaoParcelaAberta(alias) + QStringLiteral(" THEN 1 ELSE 0 END");
}
