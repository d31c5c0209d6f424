#include "fleet/LeituraAnterior.h"

#include "core/Formats.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace {

LeituraVeiculo ler(frota::db::Connection &conexao, int veiculo, int codigo, bool seguinte)
{
    const frota::db::Dialect d = conexao.dialect();
    QString condicao;
    if (seguinte)
        condicao = QStringLiteral(" and CODIGO>:COD order by CODIGO");
    else if (codigo != 0)
        condicao = QStringLiteral(" and CODIGO<:COD order by CODIGO desc");
    else
        condicao = QStringLiteral(" order by CODIGO desc");
    frota::db::Query q(conexao);
    q.setSql(QStringLiteral("Select ") + d.top(1) + QStringLiteral("KMRODA,CONDAT From CONSUMO_VEICULOS Where CODVEI=:CVE")
             + condicao + d.limit(1));
    q.bind(QStringLiteral("CVE"), veiculo);
    if (seguinte || codigo != 0)
        q.bind(QStringLiteral("COD"), codigo);
    q.open();
    LeituraVeiculo l;
    l.data = frota::ZeroDate();
    if (!q.eof()) {
        l.leitura = q.asCurrency(QStringLiteral("KMRODA"));
        l.data = q.asDate(QStringLiteral("CONDAT"));
        l.existe = true;
    }
    q.close();
    return l;
}

} // namespace

LeituraVeiculo LeituraAnterior(frota::db::Connection &conexao, int veiculo, int codigo)
{
    return ler(conexao, veiculo, codigo, false);
}

LeituraVeiculo LeituraSeguinte(frota::db::Connection &conexao, int veiculo, int codigo)
{
    return ler(conexao, veiculo, codigo, true);
}
