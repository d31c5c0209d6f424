// ConsultarParametro: one system parameter through the main data module's shared query.

#include "Padrao/UFunctions.h"

#include "Padrao/UDM1.h"
#include "platform/db/DbError.h"

QString ConsultarParametro(int empresa, int numero)
{
    if (!DM1)
        throw frota::db::DbError(QStringLiteral("O módulo de dados principal não foi criado."));
    frota::db::DisconnectGuard desconectar(DM1->ADOCExecut);
    frota::db::Query &q = DM1->ADOQExecut;
    q.clear();
    q.add(QStringLiteral("Select COALESCE((select ABILIT from PARAM_SISTEM where EMP=:EMP and CODIGO=:COD),'N') ABILIT"));
    q.bind(QStringLiteral("EMP"), empresa);
    q.bind(QStringLiteral("COD"), numero);
    q.open();
    return q.asString(QStringLiteral("ABILIT"));
}
