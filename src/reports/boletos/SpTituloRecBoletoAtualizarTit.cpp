#include "reports/boletos/SpTituloRecBoletoAtualizarTit.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/ServerObjects.h"
#include "reports/ParcelaAberta.h"

using frota::db::ProcedureContext;
using frota::db::Query;

namespace {

void responder(ProcedureContext &call, const QString &mensagem)
{
    call.setOutput(QStringLiteral("CHE"), mensagem.isEmpty() ? QStringLiteral("S") : QStringLiteral("N"));
    call.setOutput(QStringLiteral("MEN"), mensagem);
}

void spTituloRecBoletoAtualizarTit(ProcedureContext &call)
{
    const int empresa = call.input(QStringLiteral("EMP")).asInteger();
    const int titulo = call.input(QStringLiteral("TIT")).asInteger();

    Query q(call.connection());
    q.add(QStringLiteral("SELECT P.PARCTITREC,P.NROCONTA,P.NOSSONRO,CB.CONTBAN,"));
    q.add(ColunaParcelaAberta(QStringLiteral("P")) + QStringLiteral(" AS ABERTA"));
    q.add(QStringLiteral("FROM PARCEL_TITREC P"));
    q.add(QStringLiteral("LEFT JOIN CONT_BANC CB ON CB.BANCO=P.NROBANCO AND CB.CONTBAN=P.NROCONTA"));
    q.add(QStringLiteral("WHERE P.EMPCODIGO=? AND P.TITREC=?"));
    q.add(QStringLiteral("ORDER BY P.PARTITRECVENC,P.PARCTITREC"));
    q.addBindValue(empresa);
    q.addBindValue(titulo);
    q.open();
    if (q.isEmpty()) {
        responder(call, QStringLiteral("Título %1 da empresa %2 não encontrado.").arg(titulo).arg(empresa));
        return;
    }
    bool algumaAberta = false;
    for (; !q.eof(); q.next()) {
        if (q.asInteger(QStringLiteral("ABERTA")) == 0)
            continue;
        algumaAberta = true;
        const QString parcela = q.asString(QStringLiteral("PARCTITREC"));
        if (q.asString(QStringLiteral("NROCONTA")).trimmed().isEmpty() || q.isNull(QStringLiteral("CONTBAN"))) {
            responder(call, QStringLiteral("Parcela %1 do título %2 sem conta bancária cadastrada para boleto.")
                                .arg(parcela)
                                .arg(titulo));
            return;
        }
        if (q.asString(QStringLiteral("NOSSONRO")).trimmed().isEmpty()) {
            responder(call, QStringLiteral("Parcela %1 do título %2 sem nosso número.").arg(parcela).arg(titulo));
            return;
        }
    }
    if (!algumaAberta) {
        responder(call, QStringLiteral("Título %1 da empresa %2 sem parcela em aberto.").arg(titulo).arg(empresa));
        return;
    }
    responder(call, QString());
}

} // namespace

void RegistrarSpTituloRecBoletoAtualizarTit()
{
    frota::db::ServerObjects::registerReadOnlyProcedure(QLatin1String(NomeSpTituloRecBoletoAtualizarTit),
                                                        spTituloRecBoletoAtualizarTit);
}
