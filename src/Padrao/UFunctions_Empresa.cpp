// CarregarEmpresa and CarregarLojas: the company part of the login context.

#include <QHash>

#include "Padrao/ContextoLogin.h"
#include "Padrao/Modulos.h"
#include "Padrao/UDM1.h"
#include "Padrao/UFunctions.h"
#include "core/Integers.h"

namespace {

// Company flags of PARAM_SISTEM: parameter number, column alias, value when the row is missing.
struct FlagEmpresa {
    int codigo;
    const char *alias;
    const char *padrao;
};

constexpr FlagEmpresa FlagsEmpresa[] = {
    {55, "CAIUSU", "N"},     {111, "ENTREGA", "N"},  {136, "CONEXAOI", "N"}, {217, "INDCADCLI", "N"},
    {238, "NUMERARIO", "N"}, {276, "STATUSAT", "N"}, {296, "GRUPCLIET", "N"}, {297, "GRUPPROD", "N"},
    {313, "GROUPEMP", "N"},  {337, "MARGEM", "N"},   {340, "INDICADOR", "S"},
};

// The report module's company header follows the current company, so that a report printed
// from any window heads with the company the user works for.
void AtualizarCabecalhoRelatorios(int empresa)
{
    if (const auto &escolhida = ModuloRelatorios().EmpresaEscolhida)
        escolhida(empresa);
}

} // namespace

bool CarregarEmpresa(const QString &codigo)
{
    // A new company needs its bank account loaded again by the next bank-slip run.
    if (const auto &trocando = ModuloRelatorios().EmpresaTrocando)
        trocando();

    const std::optional<int> lido = frota::ParseInt(codigo);
    if (!lido)
        return false;   // no company has such a code
    const int empresa = *lido;

    frota::db::DisconnectGuard desligar(DM1->ADOCExecut);
    frota::db::Query &q = DM1->ADOQExecut;
    const frota::db::Dialect dialeto = DM1->ADOCExecut.dialect();
    const QString ende = dialeto.concat({QStringLiteral("EMPENDERECO"), QStringLiteral("', '"), QStringLiteral("NUMERO")});
    const QString cid = dialeto.concat({QStringLiteral("EMPCIDADE"), QStringLiteral("' - '"), QStringLiteral("EMPUF"),
                                        QStringLiteral("' - CEP '"), QStringLiteral("EMPCEP")});
    q.clear();
    q.add(QStringLiteral("Select EMPFANTASIA,COALESCE(GRUPO_COD,0) AS GRUPO_COD,COALESCE(CLICOD,0) AS CLICOD,CLIENT,"
                         "QGRAU,DEPOSITO,EMPFONE1,%1 AS ENDE,%2 AS CID,EMPDDD,EMPCNPJ,EMPBAIRRO,EMPCIDADE,EMPCEP,"
                         "EMPUF,NFSERIE,CODEST,CODCID,NUMERO,PEDIDOCOMGRADE,"
                         "COALESCE((SELECT CAIXA FROM CAIXA_FRENTE_EMPRESA_USUCOD WHERE ATIVO='S' "
                         "AND EMPCOD=E.EMPCODIGO AND USUCOD=:USU),0) AS CAIXA "
                         "from EMPRESA E LEFT JOIN PARAMPROG P ON P.EMPCODIGO=E.EMPCODIGO "
                         "LEFT JOIN EMPRESA_NFE ON COD_EMPRESA=E.EMPCODIGO WHERE E.EMPCODIGO=:EMP")
              .arg(ende, cid));
    q.bind(QStringLiteral("USU"), CodUsuario);
    q.bind(QStringLiteral("EMP"), empresa);
    q.open();
    if (q.eof())
        return false;

    // The row is kept aside while the flags are read; the context changes only when both
    // answers are in.
    QHash<QString, QString> linha;
    for (const QString &coluna : q.fieldNames())
        linha.insert(coluna.toUpper(), q.asString(coluna));
    const int cliente = q.asInteger(QStringLiteral("CLICOD"));
    const int grau = q.asInteger(QStringLiteral("QGRAU"));

    QStringList colunas;
    for (const FlagEmpresa &f : FlagsEmpresa) {
        colunas << QStringLiteral("COALESCE((SELECT ABILIT FROM PARAM_SISTEM where EMP=:EMP and CODIGO=%1),'%2') AS %3")
                       .arg(f.codigo)
                       .arg(QLatin1String(f.padrao), QLatin1String(f.alias));
    }
    q.clear();
    q.add(QStringLiteral("select ") + colunas.join(QLatin1Char(',')));
    q.bind(QStringLiteral("EMP"), empresa);
    q.open();

    const auto texto = [&linha](const char *coluna) { return linha.value(QLatin1String(coluna)); };
    NomeFantasia = texto("EMPFANTASIA");
    FoneEmpresa = texto("EMPFONE1");
    EnderecoEmpresa = texto("ENDE");
    LinhaCidadeEmpresa = texto("CID");
    DDDEmpresa = texto("EMPDDD");
    CnpjEmpresa = texto("EMPCNPJ");
    BairroEmpresa = texto("EMPBAIRRO");
    CidadeEmpresa = texto("EMPCIDADE");
    CepEmpresa = texto("EMPCEP");
    UFEmpresa = texto("EMPUF");
    NumeroEmpresa = texto("NUMERO");
    CodClienteEmpresa = cliente;
    CodGrupoEmpresa = texto("GRUPO_COD");
    ClienteEmpresa = texto("CLIENT");
    GrauConta = grau;
    DepositoEmpresa = texto("DEPOSITO");
    SerieNFEmpresa = texto("NFSERIE");
    CodEstadoEmpresa = texto("CODEST");
    CodCidadeEmpresa = texto("CODCID");
    PedidoComGrade = texto("PEDIDOCOMGRADE");
    CaixaUsuario = texto("CAIXA");

    const auto flag = [&q](const char *alias) { return q.asString(QLatin1String(alias)); };
    const auto sim = [&flag](const char *alias) { return flag(alias) == QLatin1String("S"); };
    ConexaoInternet = sim("CONEXAOI");
    IndicadorCadCliente = sim("INDCADCLI");
    StatusAtivo = flag("STATUSAT") != QLatin1String("N");
    CaixaPorUsuario = flag("CAIUSU") != QLatin1String("N") ? CodUsuario : 0;
    UsaEntrega = sim("ENTREGA");
    UsaNumerario = sim("NUMERARIO");
    UsaMargem = sim("MARGEM");
    UsaIndicador = sim("INDICADOR");
    GrupoCliente = flag("GRUPCLIET");
    GrupoProduto = flag("GRUPPROD");
    GrupoEmpresas = flag("GROUPEMP");

    AtualizarCabecalhoRelatorios(empresa);

    if (const auto &status = JanelaPrincipal().StatusEmpresa)
        status(StatusAtivo);
    return true;
}

int CarregarLojas(int empresa)
{
    struct Loja {
        int codigo;
        QString nome;
        bool primaria;
    };
    QList<Loja> lojas;
    {
        frota::db::DisconnectGuard desligar(DM1->ADOCExecut);
        frota::db::Query &q = DM1->ADOQExecut;
        q.clear();
        q.add(QStringLiteral("Select E.EMPCODIGO,EMPFANTASIA,PRIMARIA from EMPRESA E,USUARIO_EMPRESA UE "
                             "where USUCOD=:USU and UE.EMPCODIGO=E.EMPCODIGO Order by EMPFANTASIA"));
        q.bind(QStringLiteral("USU"), CodUsuario);
        q.open();
        for (; !q.eof(); q.next())
            lojas.append({q.asInteger(QStringLiteral("EMPCODIGO")), q.asString(QStringLiteral("EMPFANTASIA")),
                          q.asString(QStringLiteral("PRIMARIA")) == QLatin1String("S")});
    }

    QStringList nomes;
    int escolhida = -1;               // row shown in the box
    std::optional<int> codEscolhido;  // company that becomes current
    for (int i = 0; i < lojas.size(); ++i) {
        const Loja &l = lojas.at(i);
        nomes << l.nome;
        if (escolhida < 0)
            escolhida = i;
        const bool escolher = empresa < 1 ? l.primaria : l.codigo == empresa;
        if (escolher) {
            escolhida = i;
            codEscolhido = l.codigo;
        }
    }
    // No company matched: the first one, shown in the box, is the one the user works for.
    if (!codEscolhido && escolhida >= 0)
        codEscolhido = lojas.at(escolhida).codigo;
    if (codEscolhido)
        CodEmpresa = *codEscolhido;
    AtualizarCabecalhoRelatorios(CodEmpresa);

    const int total = static_cast<int>(lojas.size());
    if (const auto &mostrar = JanelaPrincipal().MostrarLojas)
        mostrar(nomes, escolhida);
    return total;
}
