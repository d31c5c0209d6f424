#include "reports/gerenciais/DadosGerenciais.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <map>

#include "Padrao/MapaCaminhos.h"
#include "core/AppFolder.h"
#include "core/Currency.h"
#include "core/Formats.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/SqliteSupport.h"
#include "platform/ini/IniFile.h"
#include "platform/report/DataPipeline.h"
#include "reports/ColunasDados.h"
#include "reports/Condicoes.h"
#include "reports/RecusaImpressao.h"
#include "reports/vendas/RegrasVenda.h"

using frota::Currency;
using frota::dados::dinheiro;
using frota::dados::OrdemDoBanco;
using frota::db::Query;
using frota::report::MemoryPipeline;

namespace {

// Pairs of texts in the database's order: by the first text, then by the second.
struct OrdemDoBancoPar {
    bool operator()(const std::pair<QString, QString> &a, const std::pair<QString, QString> &b) const
    {
        const int c = frota::db::sqlite::compareCiAs(a.first, b.first);
        return c != 0 ? c < 0 : frota::db::sqlite::compareCiAs(a.second, b.second) < 0;
    }
};

// A value of the current row as the report shows it: amounts exact, NULL as NULL.
QVariant campo(const Query &q, const QString &nome, bool quantia = false)
{
    if (q.isNull(nome))
        return QVariant();
    return quantia ? dinheiro(q.asCurrency(nome)) : q.field(nome).value();
}

// Copies the rows of an open query into a pipeline of those fields (amount fields exact).
PipelineGerencial copiar(Query &q, const QString &pipeline, const QStringList &campos, const QSet<QString> &quantias = {})
{
    auto p = std::make_shared<MemoryPipeline>(pipeline, campos);
    for (; !q.eof(); q.next()) {
        QVariantList linha;
        for (const QString &c : campos)
            linha << campo(q, c, quantias.contains(c));
        p->addRow(linha);
    }
    q.close();
    return p;
}

// quantity x unit value.
Currency produto(const Query &q, const QString &quantidade, const QString &unitario)
{
    return q.asCurrency(quantidade).multiply(q.asCurrency(unitario));
}

// A total over a quantity; 0 when the quantity is 0.
Currency porUnidade(Currency total, Currency quantidade, int casas = 4)
{
    const std::optional<Currency> v = total.divide(quantidade);
    return v ? v->rounded(casas, frota::Rounding::HalfAwayFromZero) : Currency();
}

void exigirFichas(const std::vector<int> &fichas)
{
    if (fichas.empty())
        throw RecusaImpressao(QStringLiteral("Nenhuma ficha selecionada"));
}

// The sale types user `usuario` may work with, as a condition over the sale alias SA.
QString acessoDoUsuario()
{
    return QStringLiteral("EXISTS (SELECT 1 FROM USUARIO_CONTVEND UC WHERE UC.TIPSAID=SA.SAIDTIP AND UC.USUCOD=:USU "
                          "AND UC.USUACESSA='S')");
}

} // namespace

PipelineGerencial DadosFichas(Query &q, const std::vector<int> &fichas)
{
    exigirFichas(fichas);
    Condicoes c;
    c.em(QStringLiteral("F.cod_ficha"), fichas);
    q.close();
    q.clear();
    q.add(QStringLiteral("select F.cod_ficha,C.CLIENOME,F.dat_cad,F.cod_ped,F.descricao,F.quant_incial from FICHA F"));
    q.add(QStringLiteral("left join CLIENTE C on C.CLIECODIGO=F.cod_banca where ") + c.texto());
    q.add(QStringLiteral("order by F.cod_ficha"));
    c.aplicar(q);
    q.open();
    return copiar(q, QStringLiteral("ppDBPFicha"),
                  {QStringLiteral("cod_ficha"), QStringLiteral("CLIENOME"), QStringLiteral("dat_cad"),
                   QStringLiteral("cod_ped"), QStringLiteral("descricao"), QStringLiteral("quant_incial")},
                  {QStringLiteral("quant_incial")});
}

PipelineGerencial DadosFichasC(Query &q, const std::vector<int> &fichas)
{
    exigirFichas(fichas);
    Condicoes c;
    c.em(QStringLiteral("F.cod_ficha"), fichas);
    q.close();
    q.clear();
    q.add(QStringLiteral("select F.cod_ficha,C.CLIENOME,P.PRODNOME,P.PRODCODBARRA,P.PRODFOTO,MC.CORDES,F.dat_cad,F.cod_ped,"
                         "F.descricao,F.quant_incial,CO.NOMCOL,P.PRODPESOB,P.ATLICAC"));
    q.add(QStringLiteral("from FICHA F"));
    q.add(QStringLiteral("left join PRODUTO P on P.PRODUTO=F.cod_pro"));
    q.add(QStringLiteral("left join MAQCOR MC on MC.MAQCOR=F.COR"));
    q.add(QStringLiteral("left join CLIENTE C on C.CLIECODIGO=F.cod_cli"));
    q.add(QStringLiteral("left join COLECAO CO on CO.CODCOL=P.CODCOLECAO"));
    q.add(QStringLiteral("where ") + c.texto() + QStringLiteral(" order by F.cod_ficha"));
    c.aplicar(q);
    q.open();
    return copiar(q, QStringLiteral("ppDBPFichaC"),
                  {QStringLiteral("cod_ficha"), QStringLiteral("CLIENOME"), QStringLiteral("PRODNOME"),
                   QStringLiteral("PRODCODBARRA"), QStringLiteral("PRODFOTO"), QStringLiteral("CORDES"),
                   QStringLiteral("dat_cad"), QStringLiteral("cod_ped"), QStringLiteral("descricao"),
                   QStringLiteral("quant_incial"), QStringLiteral("NOMCOL"), QStringLiteral("PRODPESOB"),
                   QStringLiteral("ATLICAC")},
                  {QStringLiteral("quant_incial"), QStringLiteral("PRODPESOB")});
}

namespace {

struct Movimento {
    QString descricao;
    QString cliente;
    QSet<QString> vendas;   // distinct sales of the group
    Currency qVenda, totVenda;
    qint64 devolucoes = 0;
    Currency qDevol, totDevol;
};

// Sale lines (`devolucao` false) or returned lines of the selection, one call per line.
template <typename F>
void linhasMovimento(Query &q, const TFiltroVendas &filtro, int usuario, bool devolucao, bool comCliente,
                     bool comVenda, F &&porLinha)
{
    Condicoes c;
    filtro.Aplicar(c, QStringLiteral("SA"));
    const QString t = devolucao ? QStringLiteral("PE") : QStringLiteral("SP");
    q.close();
    q.clear();
    QString colunas = QStringLiteral("CASE WHEN %1.DESCRICAO<>'' THEN %1.DESCRICAO ELSE P.PRODNOME END AS DESCR,"
                                     "%1.EMPCODIGO AS EMPVENDA,%1.PEDIDO AS PEDVENDA,%1.SAIDPRODQUANT,%1.SAIDPRODVALUN,"
                                     "%1.SAIDPRODVALDESC")
                          .arg(t);
    colunas += devolucao ? QStringLiteral(",PE.ACRESCI") : QStringLiteral(",SP.VALJUR,SP.VALJURP,SP.VALDESAD");
    if (comCliente)
        colunas += QStringLiteral(",C.CLIENOME");
    if (comVenda)
        colunas += QStringLiteral(",SA.SAIDATA,SA.DESCCLIE,SA.CLIECODIGO AS CLICOD,P.PRODCODBARRA,C.CLIENOME AS NOMECLI");
    q.add(QStringLiteral("SELECT ") + colunas);
    q.add(devolucao ? QStringLiteral("FROM SAIDA_PROD_ENT PE") : QStringLiteral("FROM SAIDA_PROD SP"));
    q.add(QStringLiteral("LEFT JOIN SAIDA SA ON SA.EMPCODIGO=%1.EMPCODIGO AND SA.PEDIDO=%1.PEDIDO").arg(t));
    q.add(QStringLiteral("LEFT JOIN PRODUTO P ON P.PRODUTO=%1.PRODUTO").arg(t));
    if (comCliente || comVenda)
        q.add(QStringLiteral("LEFT JOIN CLIENTE C ON C.CLIECODIGO=SA.CLIECODIGO"));
    q.add(QStringLiteral("WHERE %1.CANCEL='N'").arg(t) + (devolucao ? QString() : QStringLiteral(" AND SP.ITEM_PAI=0")));
    q.add(QStringLiteral("AND ") + c.texto() + QStringLiteral(" AND ") + acessoDoUsuario());
    c.aplicar(q);
    q.bind(QStringLiteral("USU"), usuario);
    q.open();
    for (; !q.eof(); q.next()) {
        // Every part of a line's value counts 0 when it is NULL.
        Currency total = produto(q, QStringLiteral("SAIDPRODQUANT"), QStringLiteral("SAIDPRODVALUN"))
                         - q.asCurrency(QStringLiteral("SAIDPRODVALDESC"));
        if (devolucao)
            total += q.asCurrency(QStringLiteral("ACRESCI"));
        else
            total += q.asCurrency(QStringLiteral("VALJUR")) + q.asCurrency(QStringLiteral("VALJURP"))
                     - q.asCurrency(QStringLiteral("VALDESAD"));
        porLinha(q, q.asCurrency(QStringLiteral("SAIDPRODQUANT")), total);
    }
    q.close();
}

} // namespace

PipelineGerencial DadosProdutosVenDev(Query &q, const TFiltroVendas &filtro, int usuario, bool porCliente)
{
    // Groups by customer (when asked) and description, in the database's order.
    std::map<std::pair<QString, QString>, Movimento, OrdemDoBancoPar> grupos;
    for (const bool devolucao : {false, true}) {
        linhasMovimento(q, filtro, usuario, devolucao, porCliente, false, [&](const Query &l, Currency qtd, Currency total) {
            const QString descricao = l.asString(QStringLiteral("DESCR"));
            const QString cliente = porCliente ? l.asString(QStringLiteral("CLIENOME")) : QString();
            Movimento &m = grupos[{cliente, descricao}];
            if (m.descricao.isEmpty() && m.cliente.isEmpty()) {
                m.descricao = descricao;
                m.cliente = cliente;
            }
            if (devolucao) {
                ++m.devolucoes;
                m.qDevol += qtd;
                m.totDevol += total;
            } else {
                m.vendas.insert(l.asString(QStringLiteral("EMPVENDA")) + QLatin1Char('|') + l.asString(QStringLiteral("PEDVENDA")));
                m.qVenda += qtd;
                m.totVenda += total;
            }
        });
    }
    QStringList campos{QStringLiteral("DESCRICAO"), QStringLiteral("Q_VENDA"),    QStringLiteral("Q_VOLUME_V"),
                       QStringLiteral("VLR_TOT_V"), QStringLiteral("VLR_UNIT_V"), QStringLiteral("Q_DEVOL"),
                       QStringLiteral("Q_VOLUME_D"), QStringLiteral("VLR_UNIT_D"), QStringLiteral("VLR_TOT_D"),
                       QStringLiteral("TOTAL")};
    if (porCliente)
        campos.prepend(QStringLiteral("CLIENOME"));
    auto p = std::make_shared<MemoryPipeline>(porCliente ? QStringLiteral("ppDBPProdutosVendidosClie")
                                                         : QStringLiteral("ppDBPProdutosVendidos"),
                                              campos);
    for (const auto &[chave, m] : grupos) {
        QVariantList linha;
        if (porCliente)
            linha << m.cliente;
        linha << m.descricao << qlonglong(m.vendas.size()) << dinheiro(m.qVenda) << dinheiro(m.totVenda)
              << dinheiro(porUnidade(m.totVenda, m.qVenda)) << m.devolucoes << dinheiro(m.qDevol)
              << dinheiro(porUnidade(m.totDevol, m.qDevol)) << dinheiro(m.totDevol)
              << dinheiro(m.totVenda - m.totDevol);
        p->addRow(linha);
    }
    return p;
}

PipelineGerencial DadosProdutosVenDevVenda(Query &q, const TFiltroVendas &filtro, int usuario)
{
    struct Linha {
        qint64 pedido;
        QDate data;
        QString descricao, nome;
        qint64 cliente;
        Currency qtd, totV, qDev, totD;
    };
    std::vector<Linha> linhas;
    for (const bool devolucao : {false, true}) {
        linhasMovimento(q, filtro, usuario, devolucao, false, true, [&](const Query &l, Currency qtd, Currency total) {
            Linha x;
            x.pedido = l.field(QStringLiteral("PEDVENDA")).asInt64();
            x.data = l.isNull(QStringLiteral("SAIDATA")) ? QDate() : l.asDate(QStringLiteral("SAIDATA"));
            const QString codigo = l.asString(QStringLiteral("PRODCODBARRA"));
            const QString descricao = l.asString(QStringLiteral("DESCR"));
            x.descricao = codigo.isEmpty() ? descricao : codigo + QStringLiteral(" - ") + descricao;
            const QString digitado = l.asString(QStringLiteral("DESCCLIE"));
            x.nome = digitado.isEmpty() ? l.asString(QStringLiteral("NOMECLI")) : digitado;
            x.cliente = l.field(QStringLiteral("CLICOD")).asInt64();
            if (devolucao) {
                x.qDev = qtd;
                x.totD = total;
            } else {
                x.qtd = qtd;
                x.totV = total;
            }
            linhas.push_back(std::move(x));
        });
    }
    std::stable_sort(linhas.begin(), linhas.end(), [](const Linha &a, const Linha &b) {
        if (a.pedido != b.pedido)
            return a.pedido < b.pedido;
        if (a.data != b.data)
            return a.data < b.data;
        return frota::db::sqlite::compareCiAs(a.descricao, b.descricao) < 0;
    });
    auto p = std::make_shared<MemoryPipeline>(
        QStringLiteral("ppDBPProdutosVendidosVenda"),
        QStringList{QStringLiteral("PEDIDO"), QStringLiteral("DAT"), QStringLiteral("DESCRICAO"), QStringLiteral("QTD"),
                    QStringLiteral("VLR_TOT_V"), QStringLiteral("Q_DEVOL"), QStringLiteral("VLR_TOT_D"), QStringLiteral("NOME"),
                    QStringLiteral("clicod"), QStringLiteral("VLR_UNIT_V"), QStringLiteral("VLR_UNIT_D"), QStringLiteral("TOTAL")});
    for (const Linha &x : linhas)
        p->addRow({x.pedido, x.data.isValid() ? QVariant(x.data) : QVariant(), x.descricao, dinheiro(x.qtd),
                   dinheiro(x.totV), dinheiro(x.qDev), dinheiro(x.totD), x.nome, x.cliente,
                   dinheiro(porUnidade(x.totV, x.qtd, 2)), dinheiro(porUnidade(x.totD, x.qDev, 2)),
                   dinheiro(x.totV - x.totD)});
    return p;
}

QDate InicioDiaComercial(const QDateTime &agora)
{
    return agora.time().hour() < 9 ? agora.date().addDays(-1) : agora.date();
}

QDateTime RelogioServidor(Query &q)
{
    q.close();
    q.clear();
    q.add(QStringLiteral("SELECT ") + q.connection().dialect().now() + QStringLiteral(" AS AGORA"));
    q.open();
    const QDateTime agora = q.asDateTime(QStringLiteral("AGORA"));
    q.close();
    return agora;
}

PipelineGerencial DadosProdutosDoDia(Query &q, int empresa, const QDate &desde)
{
    q.close();
    q.clear();
    q.add(QStringLiteral("SELECT COALESCE(P.PRODNOME,SP.DESCRICAO) AS NOME,SP.SAIDPRODQUANT,SP.SAIDPRODVALUN,SP.VALJURP,"
                         "SP.VALJUR,SP.SAIDPRODVALDESC,SP.VALDESAD"));
    q.add(QStringLiteral("FROM SAIDA_PROD SP"));
    q.add(QStringLiteral("LEFT JOIN SAIDA SA ON SP.EMPCODIGO=SA.EMPCODIGO AND SP.PEDIDO=SA.PEDIDO"));
    q.add(QStringLiteral("LEFT JOIN PRODUTO P ON SP.PRODUTO=P.PRODUTO"));
    q.add(QStringLiteral("WHERE SP.CANCEL='N' AND SP.EMPCODIGO=:EMP AND SP.ITEM_PAI=0 AND SA.CANCELADO='N' "
                         "AND SA.SAIDATA>=:DIA"));
    q.bind(QStringLiteral("EMP"), empresa);
    q.bind(QStringLiteral("DIA"), desde);
    q.open();
    std::map<QString, std::pair<Currency, Currency>, OrdemDoBanco> porNome;
    for (; !q.eof(); q.next()) {
        const Currency v = produto(q, QStringLiteral("SAIDPRODQUANT"), QStringLiteral("SAIDPRODVALUN"))
                           + q.asCurrency(QStringLiteral("VALJURP")) + q.asCurrency(QStringLiteral("VALJUR"))
                           - q.asCurrency(QStringLiteral("SAIDPRODVALDESC")) - q.asCurrency(QStringLiteral("VALDESAD"));
        auto &par = porNome[q.asString(QStringLiteral("NOME"))];
        par.first += q.asCurrency(QStringLiteral("SAIDPRODQUANT"));
        par.second += v;
    }
    q.close();
    auto p = std::make_shared<MemoryPipeline>(QStringLiteral("ppDBPProdutosDia"),
                                              QStringList{QStringLiteral("NOME"), QStringLiteral("QUANT"), QStringLiteral("VALOR")});
    for (const auto &[nome, par] : porNome)
        p->addRow({nome, dinheiro(par.first), dinheiro(par.second)});
    return p;
}

PipelineGerencial DadosReciboTitPag(Query &q, int empresa, int pagamento)
{
    const frota::db::Dialect d = q.connection().dialect();
    q.close();
    q.clear();
    q.add(QStringLiteral("SELECT S.VALTOTAL,T.TITPAGNUMDOC,CLIENTE.CLIENOME,T.TITPAGORDEM,T.TITPAGOBS,")
          + d.function(QStringLiteral("Extenso"), {QStringLiteral("S.VALTOTAL")})
          + QStringLiteral(" AS valor,FORMA_PAGTO.FORMPAGTIPO,CLIENTE.CLIEFISIJUR,CLIENTE.CLIECPF,CLIENTE.CLIECNPJ,"
                           "E.EMPFANTASIA,E.EMPCIDADE,")
          + d.function(QStringLiteral("FN_DATAEXTENSO"), {QStringLiteral("S.DATABAIX")}) + QStringLiteral(" AS DATAEXT"));
    q.add(QStringLiteral("FROM TIT_PAG_BAIXA S"));
    q.add(QStringLiteral("LEFT JOIN TIT_PAG T ON T.TITPAG=S.TITPAG AND T.EMPCODIGO=S.EMPCODIGO"));
    q.add(QStringLiteral("LEFT JOIN CLIENTE ON T.FORNCODIGO=CLIENTE.CLIECODIGO"));
    q.add(QStringLiteral("LEFT JOIN FORMA_PAGTO ON T.FORMPAG = FORMA_PAGTO.FORMPAG"));
    q.add(QStringLiteral("LEFT JOIN EMPRESA E ON E.EMPCODIGO=S.EMPCODIGO"));
    q.add(QStringLiteral("WHERE S.EMPBAIXA=:EMP and S.CODPAG=:COD and S.SITUACAO='A'"));
    q.add(QStringLiteral("Order by T.TITPAGNUMDOC"));
    q.bind(QStringLiteral("EMP"), empresa);
    q.bind(QStringLiteral("COD"), pagamento);
    q.open();
    auto p = std::make_shared<MemoryPipeline>(
        QStringLiteral("ppDBPReciboTitPag"),
        QStringList{QStringLiteral("VALTOTAL"), QStringLiteral("TITPAGNUMDOC"), QStringLiteral("CLIENOME"),
                    QStringLiteral("TITPAGORDEM"), QStringLiteral("TITPAGOBS"), QStringLiteral("valor"),
                    QStringLiteral("FORMPAGTIPO"), QStringLiteral("tipd"), QStringLiteral("doc"), QStringLiteral("EMPFANTASIA"),
                    QStringLiteral("datext"), QStringLiteral("REF")});
    for (; !q.eof(); q.next()) {
        const bool fisica = q.asString(QStringLiteral("CLIEFISIJUR")) == QLatin1String("F");
        const QString forma = q.asString(QStringLiteral("FORMPAGTIPO")).trimmed();
        const QString documento = q.asString(QStringLiteral("TITPAGNUMDOC")).trimmed();
        const QString ordem = q.asString(QStringLiteral("TITPAGORDEM")).trimmed();
        // City and date in words; a NULL city leaves the whole text empty, as the server joins it.
        const QString datext = q.isNull(QStringLiteral("EMPCIDADE")) || q.isNull(QStringLiteral("DATAEXT"))
                                   ? QString()
                                   : q.asString(QStringLiteral("EMPCIDADE")) + QLatin1Char(' ') + q.asString(QStringLiteral("DATAEXT"));
        p->addRow({campo(q, QStringLiteral("VALTOTAL"), true), q.asString(QStringLiteral("TITPAGNUMDOC")),
                   q.asString(QStringLiteral("CLIENOME")), q.asString(QStringLiteral("TITPAGORDEM")),
                   q.asString(QStringLiteral("TITPAGOBS")), q.asString(QStringLiteral("valor")), forma,
                   fisica ? QStringLiteral("CPF") : QStringLiteral("CNPJ"),
                   q.asString(fisica ? QStringLiteral("CLIECPF") : QStringLiteral("CLIECNPJ")),
                   q.asString(QStringLiteral("EMPFANTASIA")), datext,
                   QStringLiteral("Referente ao pagamento de ") + forma + QStringLiteral(" Nº ") + documento
                       + QLatin1Char(' ') + ordem});
    }
    q.close();
    return p;
}

CabecalhoTransferencia LerTransferencia(Query &q, int empresa, int movimento)
{
    q.close();
    q.clear();
    q.add(QStringLiteral("Select M.MOVDATA,DR.DEPONOME AS RETIRAR,DD.DEPONOME AS DESTINO FROM MOV_ESTOQUE M"));
    q.add(QStringLiteral("left join DEPOSITO DR on DR.DEPOSITO=M.DEPOSRETI left join DEPOSITO DD on DD.DEPOSITO=M.DEPOSDEST"));
    q.add(QStringLiteral("WHERE M.CODMOVEST=:COD and M.EMPCODIGO=:EMP"));
    q.bind(QStringLiteral("COD"), movimento);
    q.bind(QStringLiteral("EMP"), empresa);
    q.open();
    CabecalhoTransferencia c;
    c.encontrada = !q.isEmpty();
    if (c.encontrada) {
        c.origem = q.asString(QStringLiteral("RETIRAR")).trimmed();
        c.destino = q.asString(QStringLiteral("DESTINO")).trimmed();
        c.data = q.isNull(QStringLiteral("MOVDATA")) ? QString() : frota::DateToStr(q.asDate(QStringLiteral("MOVDATA")));
    }
    q.close();
    return c;
}

PipelineGerencial DadosProdutosTransferencia(Query &q, int empresa, int movimento)
{
    q.close();
    q.clear();
    q.add(QStringLiteral("select MP.CODMOV,MP.EMPCOD,MP.CODPRO,MP.QUAMOV,MP.DATMOV,MP.VALUNI,P.PRODNOME,P.PRODCODBARRA,"
                         "MP.DEPENV,PL.LOCALIZ,MP.USUCON,F.FABRNOME"));
    q.add(QStringLiteral("from MOV_ESTOQUE_PROD MP"));
    q.add(QStringLiteral("LEFT JOIN PRODUTO P ON MP.CODPRO = P.PRODUTO"));
    q.add(QStringLiteral("LEFT JOIN PRODUTO_LOCAL PL ON MP.CODPRO = PL.PRODUTO AND MP.DEPENV = PL.DEPOSITO"));
    q.add(QStringLiteral("LEFT JOIN FABRICANTE F ON P.FABRICANTE = F.FABRICANTE"));
    q.add(QStringLiteral("Where MP.CODMOV = :COD and MP.EMPCOD = :EMP"));
    q.add(QStringLiteral("Order by P.PRODUNDVEND,P.PRODNOME"));
    q.bind(QStringLiteral("COD"), movimento);
    q.bind(QStringLiteral("EMP"), empresa);
    q.open();
    const QStringList campos{QStringLiteral("CODMOV"),  QStringLiteral("EMPCOD"),  QStringLiteral("CODPRO"),
                             QStringLiteral("QUAMOV"),  QStringLiteral("DATMOV"),  QStringLiteral("VALUNI"),
                             QStringLiteral("PRODNOME"), QStringLiteral("PRODCODBARRA"), QStringLiteral("COLUMN1"),
                             QStringLiteral("DEPENV"),  QStringLiteral("LOCALIZ"), QStringLiteral("USUCON"),
                             QStringLiteral("FABRNOME")};
    auto p = std::make_shared<MemoryPipeline>(QStringLiteral("ppDBPProduto"), campos);
    for (; !q.eof(); q.next()) {
        QVariantList linha;
        for (const QString &c : campos) {
            if (c == QLatin1String("COLUMN1"))
                linha << dinheiro(produto(q, QStringLiteral("QUAMOV"), QStringLiteral("VALUNI")));
            else
                linha << campo(q, c, c == QLatin1String("QUAMOV") || c == QLatin1String("VALUNI"));
        }
        p->addRow(linha);
    }
    q.close();
    return p;
}

PipelineGerencial DadosTransferencias(Query &q, const TFiltroTransferencia &filtro)
{
    Condicoes c;
    filtro.Aplicar(c, QStringLiteral("M"));
    q.close();
    q.clear();
    q.add(QStringLiteral("SELECT M.CODMOVEST,M.EMPCODIGO,M.MOVDATA,DR.DEPONOME AS RETIRAR,DD.DEPONOME AS DESTINO,"
                         "MP.CODPRO,MP.QUAMOV,MP.VALUNI"));
    q.add(QStringLiteral("FROM MOV_ESTOQUE M"));
    q.add(QStringLiteral("LEFT JOIN DEPOSITO DR ON DR.DEPOSITO=M.DEPOSRETI LEFT JOIN DEPOSITO DD ON DD.DEPOSITO=M.DEPOSDEST"));
    q.add(QStringLiteral("LEFT JOIN MOV_ESTOQUE_PROD MP ON MP.CODMOV=M.CODMOVEST AND MP.EMPCOD=M.EMPCODIGO"));
    if (!c.vazia())
        q.add(QStringLiteral("WHERE ") + c.texto());
    q.add(QStringLiteral("ORDER BY M.CODMOVEST,M.EMPCODIGO"));
    c.aplicar(q);
    q.open();
    auto p = std::make_shared<MemoryPipeline>(
        QStringLiteral("ppDBPMoviment"),
        QStringList{QStringLiteral("CODMOVEST"), QStringLiteral("MOVDATA"), QStringLiteral("Retirar"), QStringLiteral("DESTINO"),
                    QStringLiteral("QUANTITEN"), QStringLiteral("QUANTTOTA"), QStringLiteral("VALTOTMOV")});
    QString atual;
    QVariantList cabecalho;
    qlonglong itens = 0;
    Currency quantidade, total;
    auto fechar = [&] {
        if (!atual.isEmpty())
            p->addRow(cabecalho << itens << dinheiro(quantidade) << dinheiro(total));
    };
    for (; !q.eof(); q.next()) {
        const QString chave = q.asString(QStringLiteral("CODMOVEST")) + QLatin1Char('|') + q.asString(QStringLiteral("EMPCODIGO"));
        if (chave != atual) {
            fechar();
            atual = chave;
            cabecalho = {campo(q, QStringLiteral("CODMOVEST")), campo(q, QStringLiteral("MOVDATA")),
                         q.asString(QStringLiteral("RETIRAR")).trimmed(), q.asString(QStringLiteral("DESTINO")).trimmed()};
            itens = 0;
            quantidade = total = Currency();
        }
        if (!q.isNull(QStringLiteral("CODPRO"))) {
            ++itens;
            quantidade += q.asCurrency(QStringLiteral("QUAMOV"));
            total += produto(q, QStringLiteral("QUAMOV"), QStringLiteral("VALUNI"));
        }
    }
    fechar();
    q.close();
    return p;
}

PipelineGerencial DadosProdutosTransferidos(Query &q, const TFiltroTransferencia &filtro)
{
    Condicoes c;
    filtro.Aplicar(c, QStringLiteral("M"));
    q.close();
    q.clear();
    q.add(QStringLiteral("select MP.CODMOV,MP.CODPRO,MP.DATMOV,P.PRODCODBARRA,P.PRODNOME,MP.QUAMOV,MP.VALUNI,MP.USUCON,"
                         "D.DEPONOME from MOV_ESTOQUE_PROD MP"));
    q.add(QStringLiteral("LEFT JOIN PRODUTO P ON MP.CODPRO=P.PRODUTO LEFT JOIN DEPOSITO D ON D.DEPOSITO=MP.DEPENV"));
    q.add(QStringLiteral("WHERE EXISTS (Select 1 from MOV_ESTOQUE M Where M.CODMOVEST=MP.CODMOV AND M.EMPCODIGO=MP.EMPCOD")
          + (c.vazia() ? QString() : QStringLiteral(" AND ") + c.texto()) + QLatin1Char(')'));
    q.add(QStringLiteral("Order by P.PRODNOME,MP.CODMOV"));
    c.aplicar(q);
    q.open();
    auto p = std::make_shared<MemoryPipeline>(
        QStringLiteral("ppDBPProdutoTotal"),
        QStringList{QStringLiteral("CODMOV"), QStringLiteral("CODPRO"), QStringLiteral("DATMOV"), QStringLiteral("PRODCODBARRA"),
                    QStringLiteral("PRODNOME"), QStringLiteral("QUAMOV"), QStringLiteral("VALUNI"), QStringLiteral("TOTAL"),
                    QStringLiteral("USUCON"), QStringLiteral("DEPONOME")});
    for (; !q.eof(); q.next())
        p->addRow({campo(q, QStringLiteral("CODMOV")), campo(q, QStringLiteral("CODPRO")), campo(q, QStringLiteral("DATMOV")),
                   q.asString(QStringLiteral("PRODCODBARRA")), q.asString(QStringLiteral("PRODNOME")),
                   campo(q, QStringLiteral("QUAMOV"), true), campo(q, QStringLiteral("VALUNI"), true),
                   dinheiro(produto(q, QStringLiteral("QUAMOV"), QStringLiteral("VALUNI"))), campo(q, QStringLiteral("USUCON")),
                   q.asString(QStringLiteral("DEPONOME")).trimmed()});
    q.close();
    return p;
}

PipelineGerencial DadosTransferenciasPendentes(Query &q, int empresa, bool enviar)
{
    // Sending: the depot the goods go to, of transfers leaving the company's depots; receiving:
    // the depot they come from, of transfers coming to them.
    const QString mostrado = enviar ? QStringLiteral("MP.DEPENV") : QStringLiteral("MP.DEPRET");
    const QString daEmpresa = enviar ? QStringLiteral("MP.DEPRET") : QStringLiteral("MP.DEPENV");
    q.close();
    q.clear();
    q.add(QStringLiteral("select D.DEPONOME,P.PRODNOME,MP.QUAMOV,P.PRODCODBARRA from MOV_ESTOQUE_PROD MP"));
    q.add(QStringLiteral("left join MOV_ESTOQUE M ON M.CODMOVEST=MP.CODMOV AND M.EMPCODIGO=MP.EMPCOD"));
    q.add(QStringLiteral("left join PRODUTO P ON P.PRODUTO=MP.CODPRO"));
    q.add(QStringLiteral("left join DEPOSITO D ON D.DEPOSITO=") + mostrado);
    q.add(QStringLiteral("where M.USUREC=0 AND EXISTS (SELECT 1 FROM DEPOSITO X WHERE X.DEPOSITO=") + daEmpresa
          + QStringLiteral(" AND X.EMPCODIGO=:EMP)"));
    q.bind(QStringLiteral("EMP"), empresa);
    q.open();
    struct Soma {
        QString deposito, produto;
        Currency qtd;
        QString codigo;
        bool temCodigo = false;
    };
    std::map<std::pair<QString, QString>, Soma, OrdemDoBancoPar> grupos;
    for (; !q.eof(); q.next()) {
        const QString deposito = q.asString(QStringLiteral("DEPONOME")).trimmed();
        const QString nome = q.asString(QStringLiteral("PRODNOME"));
        Soma &s = grupos[{deposito, nome}];
        s.deposito = deposito;
        s.produto = nome;
        s.qtd += q.asCurrency(QStringLiteral("QUAMOV"));
        if (!q.isNull(QStringLiteral("PRODCODBARRA"))) {
            const QString codigo = q.asString(QStringLiteral("PRODCODBARRA"));
            if (!s.temCodigo || frota::db::sqlite::compareCiAs(codigo, s.codigo) < 0)
                s.codigo = codigo;
            s.temCodigo = true;
        }
    }
    q.close();
    auto p = std::make_shared<MemoryPipeline>(
        QStringLiteral("ppDBPTransfProd"),
        QStringList{QStringLiteral("DEPONOME"), QStringLiteral("PRODNOME"), QStringLiteral("QTD"), QStringLiteral("CODB")});
    for (const auto &[chave, s] : grupos)
        p->addRow({s.deposito, s.produto, dinheiro(s.qtd), s.codigo});
    return p;
}

PipelineGerencial DadosVendaMes(Query &q, const TFiltroVendas &filtro)
{
    Condicoes c;
    filtro.Aplicar(c, QStringLiteral("S"));
    q.close();
    q.clear();
    q.add(QStringLiteral("SELECT S.SAIDATA,S.SAIDVALPROD,S.VALFRETCOB,S.TOTSERV,S.VALJURO,S.VALDESCADI,S.VALHAVER,"
                         "S.VALCUSTO,S.FRETCUST,S.COMISSIND,S.CUSFINANC FROM SAIDA S"));
    q.add(QStringLiteral("WHERE ") + c.texto());
    c.aplicar(q);
    q.open();
    std::map<QString, std::pair<Currency, Currency>> porMes;
    for (; !q.eof(); q.next()) {
        const QString mes = q.isNull(QStringLiteral("SAIDATA")) ? QString()
                                                                : frota::FormatDateTime(QStringLiteral("YYYY/MM"),
                                                                                        q.asDate(QStringLiteral("SAIDATA")));
        // Each part of the value and of the cost counts 0 when NULL.
        const Currency valorVenda = vendas::TotalVenda(
            q.asCurrency(QStringLiteral("SAIDVALPROD")), q.asCurrency(QStringLiteral("VALFRETCOB")),
            q.asCurrency(QStringLiteral("TOTSERV")), q.asCurrency(QStringLiteral("VALJURO")),
            q.asCurrency(QStringLiteral("VALDESCADI")), q.asCurrency(QStringLiteral("VALHAVER")));
        const Currency custo = q.asCurrency(QStringLiteral("VALCUSTO")) + q.asCurrency(QStringLiteral("FRETCUST"))
                               + q.asCurrency(QStringLiteral("COMISSIND")) + q.asCurrency(QStringLiteral("CUSFINANC"));
        auto &par = porMes[mes];
        par.first += valorVenda;
        par.second += custo;
    }
    q.close();
    auto p = std::make_shared<MemoryPipeline>(
        QStringLiteral("ppDBPVendaMes"), QStringList{QStringLiteral("MES"), QStringLiteral("VALOR"), QStringLiteral("CUSTO"),
                                                     QStringLiteral("LUCRO"), QStringLiteral("MARGE")});
    const Currency cem = Currency::fromInt(100);
    for (const auto &[mes, par] : porMes) {
        const auto &[valorMes, custo] = par;
        // A month without sales value has no margin.
        const Currency margem = valorMes.isZero() ? Currency() : cem - porUnidade(custo.multiply(cem), valorMes);
        p->addRow({mes.isEmpty() ? QVariant() : QVariant(mes), dinheiro(valorMes), dinheiro(custo),
                   dinheiro(valorMes - custo), dinheiro(margem)});
    }
    return p;
}

QString ArquivoFotoProduto(const QString &foto)
{
    return MapaCaminhos::deIni(frota::IniFile(frota::applicationFile(QStringLiteral("frota.ini")))).mapear(foto);
}
