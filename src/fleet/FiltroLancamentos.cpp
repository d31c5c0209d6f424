#include "fleet/FiltroLancamentos.h"

#include <iterator>
#include <QStringList>

#include "platform/db/Query.h"

void FiltroConsulta::aplicar(frota::db::Query &query) const
{
    for (const QVariant &v : valores)
        query.addBindValue(v);
}

namespace {

// The search's registers: the supply's key column and the register rows whose text matches
// (each "?" takes the search pattern).
struct CadastroBuscado {
    bool CaminhoBusca::*buscado;
    const char *chave;
    const char *linhas;
};

const CadastroBuscado kCadastros[] = {
    {&CaminhoBusca::veiculos, "CODVEI", "SELECT BV.MAQCOD FROM MAQUINAS BV WHERE BV.MAQDES like ? OR BV.PLACA like ?"},
    {&CaminhoBusca::combustiveis, "CODTIP", "SELECT BT.TIPLAN FROM TIPO_LANC_VEICULO BT WHERE BT.DESLAN like ?"},
    {&CaminhoBusca::formasPagto, "TIPPAG", "SELECT BF.FORMPAG FROM FORMA_PAGTO BF WHERE BF.FORMPAGTIPO like ?"},
    {&CaminhoBusca::fornecedores, "CODCON", "SELECT BC.CLIECODIGO FROM CLIENTE BC WHERE BC.CLIENOME like ?"},
};

QString padraoBusca(const QString &busca)
{
    return QLatin1Char('%') + busca + QLatin1Char('%');
}

// "<key> IN (<register rows>)" for each register looked at, with the pattern once per "?".
QStringList termosBusca(const CaminhoBusca &caminho, const QString &prefixo, const QString &busca,
                        QVariantList &valores)
{
    QStringList termos;
    for (const CadastroBuscado &c : kCadastros) {
        if (!(caminho.*c.buscado))
            continue;
        const QString linhas = QLatin1String(c.linhas);
        termos << prefixo + QLatin1String(c.chave) + QStringLiteral(" IN (") + linhas + QLatin1Char(')');
        for (int i = linhas.count(QLatin1Char('?')); i > 0; --i)
            valores << padraoBusca(busca);
    }
    return termos;
}

// The company's lowest (MIN) or highest (MAX) supply code within the period, of any kind of
// entry: over each date the period holds, that date's lowest or highest code, each found by one
// seek in the company's date index (whose entries end with the code). The dates are walked one
// by one through the same index, so the cost follows the period's days, not its supplies.
// NULL when the period holds no supply.
QString limiteCodigo(const char *agregado, int codEmpresa, const std::optional<QDate> &de,
                     const std::optional<QDate> &ate, QVariantList &valores)
{
    QString sql = QStringLiteral("(WITH RECURSIVE LD(DIA) AS (SELECT MIN(LP.CONDAT) FROM CONSUMO_VEICULOS LP WHERE LP.EMPCOD=?");
    valores << codEmpresa;
    if (de) {
        sql += QStringLiteral(" AND LP.CONDAT>=?");
        valores << *de;
    }
    if (ate) {
        sql += QStringLiteral(" AND LP.CONDAT<=?");
        valores << *ate;
    }
    sql += QStringLiteral(" UNION ALL SELECT (SELECT MIN(LP.CONDAT) FROM CONSUMO_VEICULOS LP WHERE LP.EMPCOD=? AND LP.CONDAT>LD.DIA");
    valores << codEmpresa;
    if (ate) {
        sql += QStringLiteral(" AND LP.CONDAT<=?");
        valores << *ate;
    }
    sql += QStringLiteral(") FROM LD WHERE LD.DIA IS NOT NULL) SELECT %1((SELECT %1(LP.CODIGO) FROM CONSUMO_VEICULOS LP "
                          "WHERE LP.EMPCOD=? AND LP.CONDAT=LD.DIA)) FROM LD)")
               .arg(QLatin1String(agregado));
    valores << codEmpresa;
    return sql;
}

} // namespace

FiltroConsulta MontarFiltroAbastecimento(int codEmpresa, const std::optional<QDate> &de,
                                         const std::optional<QDate> &ate, const QString &busca,
                                         CaminhoPeriodo caminho, const CaminhoBusca &caminhoBusca)
{
    const bool pelasChaves = !busca.isEmpty() && caminhoBusca.forma == CaminhoBusca::Forma::PelasChaves;
    // Through the keys, the entries found are read by their codes: the company and the period
    // are checked on them, never walked through an index of their own.
    const QString data = caminho == CaminhoPeriodo::PorCodigo || pelasChaves ? QStringLiteral("+CONDAT")
                                                                              : QStringLiteral("CONDAT");
    FiltroConsulta f;
    f.condicao = pelasChaves ? QStringLiteral(" AND +EMPCOD=?") : QStringLiteral(" AND EMPCOD=?");
    f.valores << codEmpresa;
    if (de) {
        f.condicao += QStringLiteral(" and ") + data + QStringLiteral(">=?");
        f.valores << *de;
    }
    if (ate) {
        f.condicao += QStringLiteral(" and ") + data + QStringLiteral("<=?");
        f.valores << *ate;
    }
    if (caminho == CaminhoPeriodo::PorCodigo && !pelasChaves) {
        // The code order starts at the period's first code and stops after its last, so the
        // first screen never walks the supplies before the period, nor a short period the
        // supplies after it.
        if (de) {
            f.condicao += QStringLiteral(" and CODIGO>=") + limiteCodigo("MIN", codEmpresa, de, ate, f.valores);
        }
        if (ate) {
            f.condicao += QStringLiteral(" and CODIGO<=") + limiteCodigo("MAX", codEmpresa, de, ate, f.valores);
        }
    }
    if (busca.isEmpty())
        return f;
    if (!caminhoBusca.algumCadastro()) {
        // No register row matches: no entry can.
        f.condicao += QStringLiteral(" and 1=0");
        return f;
    }
    if (pelasChaves) {
        // The entries of each matching register row through the key indexes, every code once.
        const QStringList termos = termosBusca(caminhoBusca, QStringLiteral("BK."), busca, f.valores);
        QStringList partes;
        for (const QString &t : termos)
            partes << QStringLiteral("SELECT BK.CODIGO FROM CONSUMO_VEICULOS BK WHERE ") + t;
        f.condicao += QStringLiteral(" and CODIGO IN (") + partes.join(QStringLiteral(" UNION ")) + QLatin1Char(')');
        return f;
    }
    // The searched columns belong to small registers: their matching keys are found first, and
    // the supplies are filtered by those keys, which the list index holds.
    f.condicao += QStringLiteral(" and (") + termosBusca(caminhoBusca, QString(), busca, f.valores).join(QStringLiteral(" OR "))
                  + QLatin1Char(')');
    return f;
}

CaminhoBusca EscolherCaminhoBusca(frota::db::Connection &conexao, const QString &busca, qint64 limite)
{
    CaminhoBusca caminho;
    if (busca.isEmpty())
        return caminho;
    // Which registers have a matching row (each stops at the first).
    {
        QStringList existe;
        int marcas = 0;
        for (const CadastroBuscado &c : kCadastros) {
            existe << QStringLiteral("(CASE WHEN EXISTS (%1) THEN 1 ELSE 0 END) AS E%2").arg(QLatin1String(c.linhas)).arg(existe.size());
            marcas += QLatin1String(c.linhas).count(QLatin1Char('?'));
        }
        frota::db::Query q(conexao);
        q.setSql(QStringLiteral("SELECT ") + existe.join(QLatin1Char(',')));
        for (int i = 0; i < marcas; ++i)
            q.addBindValue(padraoBusca(busca));
        q.open();
        for (int i = 0; i < int(std::size(kCadastros)); ++i)
            caminho.*kCadastros[i].buscado = q.asInteger(QStringLiteral("E%1").arg(i)) != 0;
    }
    if (!caminho.algumCadastro())
        return caminho;
    // Their entries, counted through the key indexes up to the limit.
    frota::db::Query q(conexao);
    QVariantList valores;
    QStringList partes;
    for (const QString &t : termosBusca(caminho, QStringLiteral("BK."), busca, valores))
        partes << QStringLiteral("SELECT 1 AS X FROM CONSUMO_VEICULOS BK WHERE ") + t;
    q.setSql(QStringLiteral("SELECT COUNT(*) AS N FROM (") + partes.join(QStringLiteral(" UNION ALL "))
             + QStringLiteral(" LIMIT ?) BK_N"));
    for (const QVariant &v : valores)
        q.addBindValue(v);
    q.addBindValue(limite);
    q.open();
    if (q.asInteger(QStringLiteral("N")) < limite)
        caminho.forma = CaminhoBusca::Forma::PelasChaves;
    return caminho;
}
