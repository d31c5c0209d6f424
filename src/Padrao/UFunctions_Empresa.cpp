// CarregarEmpresa and CarregarLojas: the company part of the login context.

#include <QComboBox>
#include <QLabel>
#include <QSqlRecord>
#include <QTimer>

#include "Padrao/UFunctions.h"
#include "app/ConsultaTemporaria.h"
#include "app/ContextoLogin.h"
#include "app/Principal.h"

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

QString texto(const QSqlRecord &r, const char *coluna)
{
    return r.value(QLatin1String(coluna)).toString();
}

} // namespace

bool CarregarEmpresa(const QString &codigo)
{
    // A new company needs its bank account loaded again by the next bank-slip run.
    // (The report module keeps it in ContaCarregada / ContaCarregadaRemessa.)

    bool ok = false;
    const int empresa = codigo.trimmed().toInt(&ok);
    if (!ok)
        return false;   // no company has such a code

    const QString ende = tmpdb::concat({QStringLiteral("EMPENDERECO"), QStringLiteral("', '"), QStringLiteral("NUMERO")});
    const QString cid = tmpdb::concat({QStringLiteral("EMPCIDADE"), QStringLiteral("' - '"), QStringLiteral("EMPUF"),
                                       QStringLiteral("' - CEP '"), QStringLiteral("EMPCEP")});
    const std::vector<QSqlRecord> empresas = tmpdb::abrir(
        QStringLiteral("Select EMPFANTASIA,COALESCE(GRUPO_COD,0) AS GRUPO_COD,COALESCE(CLICOD,0) AS CLICOD,CLIENT,"
                       "QGRAU,DEPOSITO,EMPFONE1,%1 AS ENDE,%2 AS CID,EMPDDD,EMPCNPJ,EMPBAIRRO,EMPCIDADE,EMPCEP,"
                       "EMPUF,NFSERIE,CODEST,CODCID,NUMERO,PEDIDOCOMGRADE,"
                       "COALESCE((SELECT CAIXA FROM CAIXA_FRENTE_EMPRESA_USUCOD WHERE ATIVO='S' "
                       "AND EMPCOD=E.EMPCODIGO AND USUCOD=?),0) AS CAIXA "
                       "from EMPRESA E LEFT JOIN PARAMPROG P ON P.EMPCODIGO=E.EMPCODIGO "
                       "LEFT JOIN EMPRESA_NFE ON COD_EMPRESA=E.EMPCODIGO WHERE E.EMPCODIGO=?")
            .arg(ende, cid),
        {CodUsuario, empresa});
    if (empresas.empty())
        return false;

    QStringList colunas;
    QVariantList params;
    for (const FlagEmpresa &f : FlagsEmpresa) {
        colunas << QStringLiteral("COALESCE((SELECT ABILIT FROM PARAM_SISTEM where EMP=? and CODIGO=%1),'%2') AS %3")
                       .arg(f.codigo)
                       .arg(QLatin1String(f.padrao), QLatin1String(f.alias));
        params << empresa;
    }
    const std::vector<QSqlRecord> flags = tmpdb::abrir(QStringLiteral("select ") + colunas.join(QLatin1Char(',')), params);

    // Both answers are in: the context changes all at once.
    const QSqlRecord &e = empresas.front();
    NomeFantasia = texto(e, "EMPFANTASIA");
    FoneEmpresa = texto(e, "EMPFONE1");
    EnderecoEmpresa = texto(e, "ENDE");
    LinhaCidadeEmpresa = texto(e, "CID");
    DDDEmpresa = texto(e, "EMPDDD");
    CnpjEmpresa = texto(e, "EMPCNPJ");
    BairroEmpresa = texto(e, "EMPBAIRRO");
    CidadeEmpresa = texto(e, "EMPCIDADE");
    CepEmpresa = texto(e, "EMPCEP");
    UFEmpresa = texto(e, "EMPUF");
    NumeroEmpresa = texto(e, "NUMERO");
    CodClienteEmpresa = e.value(QStringLiteral("CLICOD")).toInt();
    CodGrupoEmpresa = texto(e, "GRUPO_COD");
    ClienteEmpresa = texto(e, "CLIENT");
    GrauConta = e.value(QStringLiteral("QGRAU")).toInt();
    DepositoEmpresa = texto(e, "DEPOSITO");
    SerieNFEmpresa = texto(e, "NFSERIE");
    CodEstadoEmpresa = texto(e, "CODEST");
    CodCidadeEmpresa = texto(e, "CODCID");
    PedidoComGrade = texto(e, "PEDIDOCOMGRADE");
    CaixaUsuario = texto(e, "CAIXA");

    const QSqlRecord &f = flags.front();
    const auto sim = [&f](const char *alias) { return texto(f, alias) == QLatin1String("S"); };
    ConexaoInternet = sim("CONEXAOI");
    IndicadorCadCliente = sim("INDCADCLI");
    StatusAtivo = texto(f, "STATUSAT") != QLatin1String("N");
    CaixaPorUsuario = texto(f, "CAIUSU") != QLatin1String("N") ? CodUsuario : 0;
    UsaEntrega = sim("ENTREGA");
    UsaNumerario = sim("NUMERARIO");
    UsaMargem = sim("MARGEM");
    UsaIndicador = sim("INDICADOR");
    GrupoCliente = texto(f, "GRUPCLIET");
    GrupoProduto = texto(f, "GRUPPROD");
    GrupoEmpresas = texto(f, "GROUPEMP");

    if (FPrincipal) {
        if (StatusAtivo)
            FPrincipal->Timer3->start();
        else
            FPrincipal->Timer3->stop();
    }
    return true;
}

int CarregarLojas(int empresa)
{
    const std::vector<QSqlRecord> lojas = tmpdb::abrir(
        QStringLiteral("Select E.EMPCODIGO,EMPFANTASIA,PRIMARIA from EMPRESA E,USUARIO_EMPRESA UE "
                       "where USUCOD=? and UE.EMPCODIGO=E.EMPCODIGO Order by EMPFANTASIA"),
        {CodUsuario});

    QStringList nomes;
    int escolhida = -1;               // row shown in the box
    std::optional<int> codEscolhido;  // company that becomes current
    for (int i = 0; i < static_cast<int>(lojas.size()); ++i) {
        const QSqlRecord &r = lojas[i];
        const int codigo = r.value(QStringLiteral("EMPCODIGO")).toInt();
        nomes << texto(r, "EMPFANTASIA");
        if (escolhida < 0)
            escolhida = i;
        const bool escolher = empresa < 1 ? texto(r, "PRIMARIA") == QLatin1String("S") : codigo == empresa;
        if (escolher) {
            escolhida = i;
            codEscolhido = codigo;
        }
    }
    // No company matched: the first one, shown in the box, is the one the user works for.
    if (!codEscolhido && escolhida >= 0)
        codEscolhido = lojas[escolhida].value(QStringLiteral("EMPCODIGO")).toInt();
    if (codEscolhido)
        CodEmpresa = *codEscolhido;

    const int total = static_cast<int>(lojas.size());
    if (FPrincipal) {
        QComboBox *caixa = FPrincipal->cxCBLoja;
        caixa->clear();
        caixa->addItems(nomes);
        if (total <= 1) {
            FPrincipal->LNomeLoja->setText(escolhida >= 0 ? nomes.at(escolhida) : QString());
            FPrincipal->MostrarCaixaLoja(false);
        } else {
            FPrincipal->LNomeLoja->setText(QStringLiteral("Loja"));
            FPrincipal->MostrarCaixaLoja(true);
        }
        // Choosing the value in code does not run the box's change handler.
        caixa->setCurrentIndex(escolhida);
    }
    return total;
}
