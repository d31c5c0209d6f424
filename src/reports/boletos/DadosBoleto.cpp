#include "reports/boletos/DadosBoleto.h"

#include <algorithm>
#include <QSet>

#include "Padrao/UFunctions.h"
#include "core/Formats.h"
#include "core/Integers.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/SqliteSupport.h"
#include "reports/ParcelaAberta.h"
#include "reports/boletos/ErroBoleto.h"

using frota::FormatDateTime;
using frota::FormatFloat;

using frota::Currency;
using frota::db::DbError;
using frota::db::Query;

namespace {

void preparar(Query &q, const CondicaoBoleto &c, const QStringList &linhas, const QString &ordem)
{
    q.clear();
    for (const QString &linha : linhas)
        q.add(linha);
    q.add(QStringLiteral("WHERE ") + c.Where);
    if (!ordem.isEmpty())
        q.add(QStringLiteral("ORDER BY ") + ordem);
    for (const QVariant &v : c.Valores)
        q.addBindValue(v);
}

// A date column: invalid when NULL.
QDate data(const Query &q, const QString &campo)
{
    return q.isNull(campo) ? QDate() : q.asDate(campo);
}

// Orders rows of the selection's pieces by the pairs' order; a whole title keeps the statement's.
template <typename Linha>
void ordenarPeloFiltro(std::vector<Linha> &linhas, const TFiltroBoleto &filtro)
{
    if (filtro.Parcelas.empty())
        return;
    const QHash<QString, int> posicoes = PosicoesNoFiltro(filtro);
    std::stable_sort(linhas.begin(), linhas.end(), [&](const Linha &a, const Linha &b) {
        return posicoes.value(ChaveParcela(a.Titulo, a.Parcela)) < posicoes.value(ChaveParcela(b.Titulo, b.Parcela));
    });
}

} // namespace

std::vector<ContaDaParcela> LerContasDasParcelas(Query &q, const TFiltroBoleto &filtro)
{
    const frota::db::Dialect d = q.connection().dialect();
    const QStringList linhas = {
        QStringLiteral("SELECT P.EMPCODIGO,P.TITREC,P.PARCTITREC,NROBANCO,NROCONTA,CB.EMPCODIGO AS EMPBAN,VENBOLETO,")
            + d.daysBetween(QStringLiteral("PARTITRECVENC"), d.today()) + QStringLiteral(" AS DIA,")
            + ColunaParcelaAberta(QStringLiteral("P")) + QStringLiteral(" AS ABERTA"),
        QStringLiteral("FROM PARCEL_TITREC P"),
        QStringLiteral("left join CONT_BANC CB ON BANCO=NROBANCO AND CONTBAN=NROCONTA"),
    };
    std::vector<ContaDaParcela> contas;
    for (const CondicaoBoleto &c : CondicoesBoleto(filtro)) {
        preparar(q, c, linhas, c.Ordem);
        q.open();
        for (; !q.eof(); q.next()) {
            ContaDaParcela p;
            p.Empresa = q.asInteger(QStringLiteral("EMPCODIGO"));
            p.Titulo = q.asInteger(QStringLiteral("TITREC"));
            p.Parcela = q.asString(QStringLiteral("PARCTITREC"));
            p.NroBanco = QString::number(q.asInteger(QStringLiteral("NROBANCO")));
            p.NroConta = q.asString(QStringLiteral("NROCONTA"));
            p.EmpresaBanco = q.isNull(QStringLiteral("EMPBAN")) ? QString() : q.asString(QStringLiteral("EMPBAN"));
            p.VenBoleto = data(q, QStringLiteral("VENBOLETO"));
            p.Dia = q.asInteger(QStringLiteral("DIA"));
            p.Aberta = q.asInteger(QStringLiteral("ABERTA")) != 0;
            contas.push_back(p);
        }
        q.close();
    }

    // Every pair must be there: a slip run over part of what was asked for would be a surprise.
    if (!filtro.Parcelas.empty()) {
        QSet<QString> achadas;
        for (const ContaDaParcela &p : contas)
            achadas.insert(ChaveParcela(p.Titulo, p.Parcela));
        for (const auto &[titulo, parcela] : filtro.Parcelas) {
            if (!achadas.contains(ChaveParcela(titulo, parcela)))
                throw ErroBoleto(QStringLiteral("Parcela %1 do título %2 da empresa %3 não encontrada.")
                                  .arg(parcela)
                                  .arg(titulo)
                                  .arg(filtro.Empresa));
        }
    }
    ordenarPeloFiltro(contas, filtro);
    return contas;
}

std::optional<ContaBancaria> LerContaBancaria(Query &q, int empresa, int banco, const QString &conta)
{
    q.clear();
    q.add(QStringLiteral("SELECT DOCUMENT,CONTAGENCIA,CARTEIRA,CONTBANCTITULAR,SEQREM,CONTRATO,TIPPESSOA,"
                         "CODTRANSMCNAB400,CODTRANSMCNAB240,Convenio,clientID,ClientSecret,KeyUser,TIP_DIST,"
                         "CARAC_TITULO,REP_EMISSAO,TIP_CARTEIRA,SSL_Lib,BANCNOME,VARIACAO,DIGITO,DIGAGE,EMPCEP,"
                         "EMPBAIRRO,EMPCIDADE,EMPENDERECO,EMPUF,EMPFONE1,EMPCNPJ"));
    q.add(QStringLiteral("FROM CONT_BANC C LEFT JOIN BANCO B ON B.BANCO=C.BANCO LEFT JOIN EMPRESA E ON E.EMPCODIGO=C.EMPCODIGO"));
    q.add(QStringLiteral("WHERE C.EMPCODIGO=? AND C.BANCO=? AND CONTBAN=?"));
    q.addBindValue(empresa);
    q.addBindValue(banco);
    q.addBindValue(conta);
    q.open();
    if (q.isEmpty()) {
        q.close();
        return std::nullopt;
    }
    const auto s = [&](const char *campo) { return q.asString(QLatin1String(campo)); };
    const auto i = [&](const char *campo) { return q.asInteger(QLatin1String(campo)); };
    ContaBancaria c;
    c.Document = s("DOCUMENT");
    c.ContAgencia = s("CONTAGENCIA");
    c.Carteira = s("CARTEIRA");
    c.ContBancTitular = s("CONTBANCTITULAR");
    c.SeqRem = i("SEQREM");
    c.Contrato = s("CONTRATO");
    c.TipPessoa = s("TIPPESSOA");
    c.CodTransmCnab400 = s("CODTRANSMCNAB400");
    c.CodTransmCnab240 = s("CODTRANSMCNAB240");
    c.Convenio = s("Convenio");
    c.ClientId = s("clientID");
    c.ClientSecret = s("ClientSecret");
    c.KeyUser = s("KeyUser");
    c.TipDist = i("TIP_DIST");
    c.CaracTitulo = i("CARAC_TITULO");
    c.RepEmissao = i("REP_EMISSAO");
    c.TipCarteira = i("TIP_CARTEIRA");
    c.SslLib = i("SSL_Lib");
    c.BancNome = s("BANCNOME");
    c.Variacao = s("VARIACAO");
    c.Digito = s("DIGITO");
    c.DigAge = s("DIGAGE");
    c.EmpCep = s("EMPCEP");
    c.EmpBairro = s("EMPBAIRRO");
    c.EmpCidade = s("EMPCIDADE");
    c.EmpEndereco = s("EMPENDERECO");
    c.EmpUf = s("EMPUF");
    c.EmpFone1 = s("EMPFONE1");
    c.EmpCnpj = s("EMPCNPJ");
    q.close();
    return c;
}

std::vector<ParcelaBoleto> LerParcelasBoleto(Query &q, const TFiltroBoleto &filtro, bool porSacado)
{
    const frota::db::Dialect d = q.connection().dialect();
    const QStringList linhas = {
        QStringLiteral("SELECT CLIENOME,T.CLIECODIGO AS CLIE,P.EMPCODIGO,P.TITREC,PARCTITREC,T.BOLETOOBS AS BOLOBST,"
                       "P.BOLETOOBS AS BOLOBSP,MORADIA"),
        QStringLiteral(",CASE CLIEFISIJUR WHEN 'J' THEN REPLACE(REPLACE(REPLACE(CLIECNPJ,'-',''),'/',''),'.','') "
                       "ELSE REPLACE(REPLACE(CLIECPF,'-',''),'.','') END AS DOCP"),
        QStringLiteral(",") + d.concat({QStringLiteral("TITRECNUMDOC"), QStringLiteral("' '"), QStringLiteral("PARCTITREC")})
            + QStringLiteral(" AS DOCT,"),
        QStringLiteral("VALBOLETO AS VALOR,BOLETOTAXJ,BOLETOMULTA,DATJURO,DATMULTA,0 AS VLRDESC,0 AS VLRABAT,VENBOLETO,"
                       "BOLETODATCREG,TITRECDATA,NOSSONRO,CARTEIRA,MULTA,")
            + ColunaParcelaAberta(QStringLiteral("P")) + QStringLiteral(" AS ABERTA"),
        QStringLiteral("FROM PARCEL_TITREC P"),
        QStringLiteral("left join TIT_REC T ON T.EMPCODIGO=P.EMPCODIGO and T.TITREC=P.TITREC"),
        QStringLiteral("left join CLIENTE C ON C.CLIECODIGO=T.CLIECODIGO"),
        QStringLiteral("left join CONT_BANC CB ON BANCO=NROBANCO AND CONTBAN=NROCONTA"),
        QStringLiteral("left join PARAMPROG PR ON PR.EMPCODIGO=P.EMPCODIGO"),
    };
    std::vector<ParcelaBoleto> parcelas;
    for (const CondicaoBoleto &c : CondicoesBoleto(filtro)) {
        preparar(q, c, linhas, porSacado ? QStringLiteral("CLIENOME,VENBOLETO") : c.Ordem);
        q.open();
        for (; !q.eof(); q.next()) {
            if (q.asInteger(QStringLiteral("ABERTA")) == 0)
                continue;
            ParcelaBoleto p;
            p.CliNome = q.asString(QStringLiteral("CLIENOME"));
            p.Cliente = q.isNull(QStringLiteral("CLIE")) ? QString() : q.asString(QStringLiteral("CLIE"));
            p.Empresa = q.asInteger(QStringLiteral("EMPCODIGO"));
            p.Titulo = q.asInteger(QStringLiteral("TITREC"));
            p.Parcela = q.asString(QStringLiteral("PARCTITREC"));
            p.ObsTitulo = q.asString(QStringLiteral("BOLOBST"));
            p.ObsParcela = q.asString(QStringLiteral("BOLOBSP"));
            p.MoraDia = q.asCurrency(QStringLiteral("MORADIA"));
            p.DocPagador = SomenteNumeros(q.asString(QStringLiteral("DOCP")));
            p.Documento = q.asString(QStringLiteral("DOCT"));
            p.Valor = q.asCurrency(QStringLiteral("VALOR"));
            p.VenBoleto = data(q, QStringLiteral("VENBOLETO"));
            p.DataTitulo = data(q, QStringLiteral("TITRECDATA"));
            p.NossoNro = q.asString(QStringLiteral("NOSSONRO"));
            p.Carteira = q.asString(QStringLiteral("CARTEIRA"));
            p.Multa = q.asCurrency(QStringLiteral("MULTA"));
            parcelas.push_back(p);
        }
        q.close();
    }
    ordenarPeloFiltro(parcelas, filtro);
    if (porSacado) {
        // The pieces are ordered each on its own; the whole list follows the same rule.
        std::stable_sort(parcelas.begin(), parcelas.end(), [](const ParcelaBoleto &a, const ParcelaBoleto &b) {
            const int c = frota::db::sqlite::compareCiAs(a.CliNome, b.CliNome);
            if (c != 0)
                return c < 0;
            if (a.VenBoleto.isValid() != b.VenBoleto.isValid())
                return !a.VenBoleto.isValid();   // NULL first, as the database orders it
            return a.VenBoleto < b.VenBoleto;
        });
    }
    return parcelas;
}

std::array<QString, 6> LerEnderecoSacado(Query &q, const QString &cliente)
{
    std::array<QString, 6> endereco;
    const std::optional<int> codigo = frota::ParseInt(cliente);
    if (!codigo)
        return endereco;
    const frota::db::Dialect d = q.connection().dialect();
    q.clear();
    q.add(QStringLiteral("SELECT ") + d.top(1) + QStringLiteral("CLIECODIGO,ENDERE,BAIRRO,MUNICIPIO,CEP,COMPLE,ENDUF,NUMERO"));
    q.add(QStringLiteral("FROM CLIENTE_ENDERECO left join MUNICIPIOS ON CODIGO=CIDADE where CLIECODIGO=?"));
    // The billing address (type 4) first, otherwise the lowest type.
    q.add(QStringLiteral("ORDER BY CASE WHEN ENDTIP=4 THEN 0 ELSE 1 END,ENDTIP,SEGEND") + d.limit(1));
    q.addBindValue(*codigo);
    q.open();
    if (!q.isEmpty()) {
        endereco = {q.asString(QStringLiteral("ENDERE")),    q.asString(QStringLiteral("NUMERO")),
                    q.asString(QStringLiteral("BAIRRO")),    q.asString(QStringLiteral("MUNICIPIO")),
                    q.asString(QStringLiteral("ENDUF")),     q.asString(QStringLiteral("CEP"))};
    }
    q.close();
    return endereco;
}

std::vector<DetalheBoleto> LerDetalhesBoleto(Query &q, int empresa, int titulo)
{
    const frota::db::Dialect d = q.connection().dialect();
    q.clear();
    q.add(QStringLiteral("Select 1 AS ORDEM,TIPSAIDNOME AS TIPO,CLIENOME AS NOME,CAST(PEDIDO AS VARCHAR(30)) AS DOC,"
                         "SAIDATA AS DATA,"));
    q.add(QStringLiteral("SAIDVALPROD AS V1,VALFRETCOB AS V2,TOTSERV AS V3,VALJURO AS V4,VALDESCADI AS V5,VALHAVER AS V6"));
    q.add(QStringLiteral("from CAIXA_RECEB_PEDIDO CP"));
    q.add(QStringLiteral("left join SAIDA S on S.EMPCODIGO=CP.EMPCOD AND PEDIDO=CODVEN"));
    q.add(QStringLiteral("left join CLIENTE C on C.CLIECODIGO=S.CLIECODIGO"));
    q.add(QStringLiteral("left join TIPO_SAIDA T on TIPSAID=SAIDTIP"));
    q.add(QStringLiteral("where"));
    q.add(QStringLiteral("CODIGO = (select X.CAIREC from TIT_REC X where X.TITREC=? AND X.EMPCODIGO=?) AND"));
    q.add(QStringLiteral("CP.EMPCOD=? AND"));
    // A sale taken out of the receipt or cancelled itself is not on the slip.
    q.add(QStringLiteral("CP.CANCELADO='N' AND COALESCE(S.CANCELADO,'N')='N'"));
    q.add(QStringLiteral("union"));
    q.add(QStringLiteral("Select 2,'Titulo Renegociado',CLIENOME,")
          + d.concat({QStringLiteral("TITRECNUMDOC"), QStringLiteral("' - '"), QStringLiteral("P.PARCTITREC")})
          + QStringLiteral(",PARTITRECVENC,PARTITRECVAL,0,0,0,0,0"));
    q.add(QStringLiteral("From TIT_REC_BAIXA TB"));
    q.add(QStringLiteral("left join TIT_REC T on T.EMPCODIGO=TB.EMPCODIGO and T.TITREC=TB.TITREC"));
    q.add(QStringLiteral("left join PARCEL_TITREC P on P.TITREC=TB.TITREC and P.EMPCODIGO=TB.EMPCODIGO and "
                         "P.PARCTITREC=TB.PARCTITREC"));
    q.add(QStringLiteral("left join CLIENTE C on C.CLIECODIGO=T.CLIECODIGO"));
    q.add(QStringLiteral("Where"));
    q.add(QStringLiteral("SITUACAO = 'A' and"));
    q.add(QStringLiteral("TB.RECEBTIT=(select X.RECEBTIT from TIT_REC X where X.TITREC=? AND X.EMPCODIGO=?)"));
    q.add(QStringLiteral("ORDER BY 1,5,4"));
    q.addBindValue(titulo);
    q.addBindValue(empresa);
    q.addBindValue(empresa);
    q.addBindValue(titulo);
    q.addBindValue(empresa);
    q.open();
    std::vector<DetalheBoleto> detalhes;
    for (; !q.eof(); q.next()) {
        DetalheBoleto det;
        det.Tipo = q.asString(QStringLiteral("TIPO"));
        det.Nome = q.asString(QStringLiteral("NOME"));
        det.Doc = q.asString(QStringLiteral("DOC"));
        det.Data = data(q, QStringLiteral("DATA"));
        // The sale's total from its parts, a missing part counting as 0.
        det.Valor = (q.asCurrency(QStringLiteral("V1")) + q.asCurrency(QStringLiteral("V2"))
                     + q.asCurrency(QStringLiteral("V3")) + q.asCurrency(QStringLiteral("V4")))
                    - (q.asCurrency(QStringLiteral("V5")) + q.asCurrency(QStringLiteral("V6")));
        detalhes.push_back(det);
    }
    q.close();
    return detalhes;
}

QString LinhaDetalheBoleto(const DetalheBoleto &d)
{
    const QString n = QStringLiteral("N");
    return AlinharEsquerda(n, d.Tipo, 30) + QLatin1Char(' ') + AlinharEsquerda(n, d.Nome, 35) + QLatin1Char(' ')
           + AlinharEsquerda(n, d.Doc, 15) + QLatin1Char(' ')
           + AlinharEsquerda(n, d.Data.isValid() ? FormatDateTime(QStringLiteral("DD/MM/YYYY"), d.Data) : QString(), 10)
           + AlinharDireita(n, FormatFloat(QStringLiteral("#,##0.00"), d.Valor), 15);
}

QString LinhaTotalDetalheBoleto(Currency total)
{
    return QStringLiteral("TOTAL ") + QString(83, QLatin1Char('.')) + QStringLiteral(" Valor: ")
           + AlinharEsquerda(QStringLiteral("N"), FormatFloat(QStringLiteral("R$ ###,##0.00"), total), 18);
}

void GravarCodigosBoleto(Query &q, const std::vector<CodigosParcela> &codigos)
{
    frota::db::Transaction transacao(q.connection());
    for (const CodigosParcela &c : codigos) {
        q.clear();
        q.add(QStringLiteral("UPDATE PARCEL_TITREC SET BOLCODBARRA=?,BOLLINHADIG=?,BOLNOSSONRO=?"));
        q.add(QStringLiteral("WHERE EMPCODIGO=? AND TITREC=? AND PARCTITREC=?"));
        q.addBindValue(c.CodigoBarras);
        q.addBindValue(c.LinhaDigitavel);
        q.addBindValue(c.NossoNumero);
        q.addBindValue(c.Empresa);
        q.addBindValue(c.Titulo);
        q.addBindValue(c.Parcela);
        if (q.execSQL() == 0)
            throw DbError(QStringLiteral("Parcela %1 do título %2 da empresa %3 não existe mais; nenhum código de "
                                         "boleto foi gravado.")
                              .arg(c.Parcela)
                              .arg(c.Titulo)
                              .arg(c.Empresa));
    }
    transacao.commit();
}

std::optional<ConfiguracaoSmtp> LerConfiguracaoSmtp(Query &q, int empresa)
{
    q.clear();
    q.add(QStringLiteral("SELECT EMAIL_SERVIDOR_SMTP,EMAIL_PORTA,EMAIL_USUARIO,EMAIL_SENHA,CONEXAO_SEGURA "
                         "from EMPRESA_NFE where COD_EMPRESA=?"));
    q.addBindValue(empresa);
    q.open();
    if (q.isEmpty()) {
        q.close();
        return std::nullopt;
    }
    ConfiguracaoSmtp c;
    c.Servidor = q.asString(QStringLiteral("EMAIL_SERVIDOR_SMTP"));
    c.Porta = q.asString(QStringLiteral("EMAIL_PORTA"));
    c.Usuario = q.asString(QStringLiteral("EMAIL_USUARIO"));
    c.Senha = q.asString(QStringLiteral("EMAIL_SENHA"));
    c.ConexaoSegura = q.asString(QStringLiteral("CONEXAO_SEGURA"));
    q.close();
    return c;
}
