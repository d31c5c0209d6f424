/*
 * Gathers the data of several miscellaneous reports over the report connection and loads it into
 * the in-memory datasets behind the constructor's pipelines. Most of the arithmetic runs in C++
 * rather than SQL. Purchased products are summed per product name. The sales summary is split into
 * the list of sales and totals by payment form, by sale type and by hour, all under the same joins
 * and conditions. The file also reads and writes the purchase filter text, and registers
 * SP_VENDA_PRODUTO_REL_LISTAR_QUANT for the embedded database, which AbrirListaNroSerie calls.
 */
#include "reports/diversos/DadosDiversos.h"

#include <algorithm>
#include <map>
#include <QSet>

#include "core/Currency.h"
#include "core/Formats.h"
#include "core/Integers.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "reports/RecusaImpressao.h"
#include "platform/db/Query.h"
#include "platform/db/ServerObjects.h"
#include "platform/report/DataPipeline.h"
#include "reports/ColunasDados.h"
#include "reports/vendas/RegrasVenda.h"

namespace frota::diversos {

namespace {

using frota::Currency;
using frota::db::Connection;
using frota::db::DbError;
using frota::db::MemoryDataSet;
using frota::db::Query;
using frota::dados::colunas;
using frota::dados::dataHora;
using frota::dados::dinheiro;
using frota::dados::pipelineDe;
using frota::dados::OrdemDoBanco;

// A quotient of amounts; empty (NULL) when the divisor is zero.
QVariant quociente(Currency dividendo, Currency divisor)
{
    if (divisor.isZero())
        return QVariant();
    // A zero divisor gives NULL at once; divide may also yield no value, which gives NULL too.
    const auto q = dividendo.divide(divisor);
    return q ? dinheiro(*q) : QVariant();
}

} // namespace

// ---------------------------------------------------------------------------------------------

FiltroCompras lerFiltroCompras(const QString &texto)
{
    // The default filter has every code 0 and no dates, which AbrirProdutosComprados reads as no
    // condition at all.
    FiltroCompras f;
    // Empty pieces are dropped, so "EMPRESA=1;;" is one pair; names are trimmed and upper-cased
    // and values trimmed, so " empresa = 1 " is accepted.
    const QStringList pares = texto.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &par : pares) {
        if (par.trimmed().isEmpty())
            continue;
        const qsizetype igual = par.indexOf(QLatin1Char('='));
        const QString nome = par.left(igual).trimmed().toUpper();
        const QString valor = igual < 0 ? QString() : par.mid(igual + 1).trimmed();
        // The converters run only after the '=' check below, so a pair without '=' is reported as
        // such, not as a bad code.
        auto codigo = [&] {
            const auto v = frota::ParseInt(valor, frota::Blanks::Around, frota::Sign::Refused);
            if (!v)
                throw RecusaImpressao(QStringLiteral("Filtro do relatório de compras: \"%1\" não é um código.").arg(par.trimmed()));
            return *v;
        };
        auto data = [&] {
            // Both the exact length of 10 and a valid date are required, so anything shorter or
            // longer than aaaa-mm-dd is refused.
            const QDate d = QDate::fromString(valor, QStringLiteral("yyyy-MM-dd"));
            if (valor.size() != 10 || !d.isValid())
                throw RecusaImpressao(QStringLiteral("Filtro do relatório de compras: \"%1\" não é uma data aaaa-mm-dd.")
                                  .arg(par.trimmed()));
            return d;
        };
        if (igual < 0)
            throw RecusaImpressao(QStringLiteral("Filtro do relatório de compras: \"%1\" não tem a forma NOME=valor.").arg(par.trimmed()));
        // A repeated name overwrites the earlier value; a code of 0 is accepted but means the same
        // as no filter.
        if (nome == QLatin1String("EMPRESA"))
            f.empresa = codigo();
        else if (nome == QLatin1String("DATAINICIAL"))
            f.dataInicial = data();
        else if (nome == QLatin1String("DATAFINAL"))
            f.dataFinal = data();
        else if (nome == QLatin1String("FORNECEDOR"))
            f.fornecedor = codigo();
        else if (nome == QLatin1String("TIPOENTRADA"))
            f.tipoEntrada = codigo();
        else
            throw RecusaImpressao(QStringLiteral("Filtro do relatório de compras: \"%1\" não é EMPRESA, DATAINICIAL, DATAFINAL, "
                                         "FORNECEDOR ou TIPOENTRADA.")
                              .arg(nome));
    }
    return f;
}

// Writes only the set fields (non-zero codes, present dates) in the fixed order EMPRESA,
// DATAINICIAL, DATAFINAL, FORNECEDOR, TIPOENTRADA, in the form lerFiltroCompras reads back; an
// empty filter gives "".
QString textoFiltroCompras(const FiltroCompras &f)
{
    QStringList pares;
    if (f.empresa)
        pares << QStringLiteral("EMPRESA=%1").arg(f.empresa);
    if (f.dataInicial)
        pares << QStringLiteral("DATAINICIAL=") + f.dataInicial->toString(QStringLiteral("yyyy-MM-dd"));
    if (f.dataFinal)
        pares << QStringLiteral("DATAFINAL=") + f.dataFinal->toString(QStringLiteral("yyyy-MM-dd"));
    if (f.fornecedor)
        pares << QStringLiteral("FORNECEDOR=%1").arg(f.fornecedor);
    if (f.tipoEntrada)
        pares << QStringLiteral("TIPOENTRADA=%1").arg(f.tipoEntrada);
    return pares.join(QLatin1Char(';'));
}

QDate diaDoResumo(const QDateTime &relogio)
{
    // Before 07:00 the business day is still the previous one: 06:59 gives the day before, 07:00
    // gives the same day.
    return relogio.time() < QTime(7, 0) ? relogio.date().addDays(-1) : relogio.date();
}

// ---------------------------------------------------------------------------------------------

TDadosDiversos::TDadosDiversos(Connection &relatorio)
    : m_relatorio(relatorio)
{
    // Each pipeline is bound to the member dataset that the matching Abrir... method fills.
    ppDBPProduto_ListV = pipelineDe("DBPProduto_ListV", ADOSPProduto_ListV, {});
    ppDBPProdutosCompradoQV = pipelineDe("DBPProdutosCompradoQV", ADOQProdutosCompradoQV,
                                         colunas({"QUANTIDADE", "VAL_DESC", "VAL_TOTAL", "VALFRET"}));
    DBDVendasDia = pipelineDe("DBDVendasDia", ADOQVendasDia, colunas({"VALFRETCOB", "TOTAL", "DESCACER"}));
    DBDVendaTotFormaPag = pipelineDe("DBDVendaTotFormaPag", ADOQVendaTotFormaPag, colunas({"VALOR"}));
    DBDVendaTotTipo = pipelineDe("DBDVendaTotTipo", ADOQVendaTotTipo, colunas({"VALOR"}));
    DBDVendaTotHora = pipelineDe("DBDVendaTotHora", ADOQVendaTotHora, colunas({"VALOR"}));
    DBDTintoMetriaProdutos = pipelineDe("DBDTintoMetriaProdutos", ADOQTintoMetriaProdutos, colunas({"QTD_FORMULA"}));
}

TDadosDiversos::~TDadosDiversos() = default;

void TDadosDiversos::AbrirListaNroSerie(int empresa, int pedido)
{
    // Runs on the report connection; on the embedded database the call reaches listarQuantidades,
    // registered by RegistrarObjetosDiversos.
    frota::db::StoredProc sp(m_relatorio, QStringLiteral("SP_VENDA_PRODUTO_REL_LISTAR_QUANT"));
    sp.setParameter(QStringLiteral("@EMP"), empresa);
    sp.setParameter(QStringLiteral("@COD"), pedido);
    // The procedure's rows are loaded as it returns them, already in item order.
    sp.open();
    ADOSPProduto_ListV.loadFrom(sp);
}

void TDadosDiversos::AbrirProdutosComprados(const FiltroCompras &f)
{
    Query q(m_relatorio);
    // The filters apply to the ENTRADA header inside EXISTS, so the joins there cannot multiply
    // the product lines returned.
    q.add(QStringLiteral("SELECT P.PRODNOME,P.PRODCODBARRA,P.CODFINAME,EP.EMPCODIGO,EP.ORDCOMP,EP.ENTPRODQUANT,"
                         "EP.ENTPRODVALTOT,EP.ENTPRODDESC,EP.ENTPRODATEFET,EP.VALCUSTO,EP.CUSTOMED,EP.VALFRET"
                         " FROM ENTRA_PROD EP"
                         " LEFT JOIN PRODUTO P ON P.PRODUTO=EP.PRODUTO"
                         " WHERE EXISTS(SELECT E.ORDCOMP FROM ENTRADA E"
                         " LEFT JOIN CLIENTE ON E.FORNCODIGO=CLIECODIGO"
                         " LEFT JOIN EMPRESA L ON E.EMPCODIGO=L.EMPCODIGO"
                         " LEFT JOIN TIPO_ENTRADA T ON E.TIPENT=T.TIPENT"
                         " WHERE E.EMPCODIGO=EP.EMPCODIGO AND E.ORDCOMP=EP.ORDCOMP"));
    if (f.empresa)
        q.add(QStringLiteral(" AND E.EMPCODIGO=:EMP"));
    if (f.dataInicial)
        q.add(QStringLiteral(" AND E.ENTDATA>=:DT1"));
    // The final date is inclusive: DT2 is bound to the next day and compared with <, so entries at
    // any hour of the final day count.
    if (f.dataFinal)
        q.add(QStringLiteral(" AND E.ENTDATA<:DT2"));
    if (f.fornecedor)
        q.add(QStringLiteral(" AND E.FORNCODIGO=:FORN"));
    if (f.tipoEntrada)
        q.add(QStringLiteral(" AND E.TIPENT=:TIPENT"));
    q.add(QStringLiteral(") ORDER BY P.PRODNOME"));
    q.bind(QStringLiteral("EMP"), f.empresa);
    if (f.dataInicial)
        q.bind(QStringLiteral("DT1"), *f.dataInicial);
    if (f.dataFinal)
        q.bind(QStringLiteral("DT2"), f.dataFinal->addDays(1));
    q.bind(QStringLiteral("FORN"), f.fornecedor);
    q.bind(QStringLiteral("TIPENT"), f.tipoEntrada);
    q.open();

    struct Produto {
        QString nome;
        QString codBarra;
        QString codFabricante;
        QSet<QString> entradas;
        Currency quantidade, total, desconto, frete, custo, custoMedio;
        QVariant ultimaEntrada;
    };
    // Lines are grouped by product name, not by product code, in the database's order of names;
    // products sharing a name are summed together.
    std::map<QString, Produto, OrdemDoBanco> produtos;
    for (; !q.eof(); q.next()) {
        const QString nome = q.asString(QStringLiteral("PRODNOME"));
        // operator[] creates an empty entry on the first line of each name, which the next line
        // names.
        Produto &p = produtos[nome];
        if (p.nome.isEmpty())
            p.nome = nome;
        // The smallest code of the product name's rows (MIN of the original).
        auto menor = [](QString &atual, const QString &novo) {
            if (!novo.isEmpty() && (atual.isEmpty() || novo < atual))
                atual = novo;
        };
        menor(p.codBarra, q.asString(QStringLiteral("PRODCODBARRA")));
        menor(p.codFabricante, q.asString(QStringLiteral("CODFINAME")));
        // QUANT_ENT counts distinct ORDCOMP values of the name, so two lines of one entry count
        // once, and so does one entry number shared by two companies.
        p.entradas.insert(q.asString(QStringLiteral("ORDCOMP")));
        const Currency quant = q.asCurrency(QStringLiteral("ENTPRODQUANT"));
        p.quantidade += quant;
        p.total += q.asCurrency(QStringLiteral("ENTPRODVALTOT"));
        p.desconto += q.asCurrency(QStringLiteral("ENTPRODDESC"));
        p.frete += q.asCurrency(QStringLiteral("VALFRET"));
        // Costs are weighted by quantity so the printed cost is per unit: 2 units at 10 and 3 at
        // 15 give 65 / 5 = 13.
        p.custo += q.asCurrency(QStringLiteral("VALCUSTO")).multiply(quant);
        p.custoMedio += q.asCurrency(QStringLiteral("CUSTOMED")).multiply(quant);
        const QVariant data = dataHora(q, QStringLiteral("ENTPRODATEFET"));
        // The latest ENTPRODATEFET is kept; a NULL date never replaces a known one.
        if (data.isValid() && (!p.ultimaEntrada.isValid() || data.toDateTime() > p.ultimaEntrada.toDateTime()))
            p.ultimaEntrada = data;
    }
    std::vector<QVariantList> linhas;
    // VAL_UNI is total divided by quantity, so it is NULL when the name's quantities sum to 0,
    // like the two costs.
    for (const auto &[chave, p] : produtos)
        linhas.push_back({p.nome, p.codBarra, p.codFabricante, qlonglong(p.entradas.size()), dinheiro(p.quantidade),
                          quociente(p.total, p.quantidade), dinheiro(p.desconto), dinheiro(p.total), p.ultimaEntrada,
                          quociente(p.custo, p.quantidade), quociente(p.custoMedio, p.quantidade), dinheiro(p.frete)});
    ADOQProdutosCompradoQV.load(colunas({"NOME", "CODBARRA", "CODFABRICANTE", "QUANT_ENT", "QUANTIDADE", "VAL_UNI",
                                         "VAL_DESC", "VAL_TOTAL", "DAT_ENTRADA", "VAL_CUSTO", "VAL_CMED", "VALFRET"}),
                                std::move(linhas));
}

QDate TDadosDiversos::AbrirResumoVendas(int empresa, int usuario)
{
    QDateTime agora;
    // `relogio`, when set, takes the place of the server's clock; otherwise the server's current
    // time is read through the dialect's now expression.
    if (relogio) {
        agora = relogio();
    } else {
        Query q(m_relatorio);
        q.add(QStringLiteral("SELECT ") + m_relatorio.dialect().now() + QStringLiteral(" AS AGORA"));
        q.open();
        agora = q.asDateTime(QStringLiteral("AGORA"));
    }
    const QDate dia = diaDoResumo(agora);

    int consumidor = 0;
    {
        Query q(m_relatorio);
        q.add(QStringLiteral("SELECT CLIENT FROM PARAMPROG WHERE EMPCODIGO=:EMP"));
        q.bind(QStringLiteral("EMP"), empresa);
        q.open();
        // -1 when the company has no PARAMPROG row or CLIENT is NULL, so no sale is then taken as
        // walk-in unless its customer code is -1.
        consumidor = q.eof() || q.isNull(QStringLiteral("CLIENT")) ? -1 : q.asInteger(QStringLiteral("CLIENT"));
    }

    // The sales the summary counts: the company's, not cancelled, of a sale type the user may
    // use and see on the sales screen, from the business day on (`soDoDia`: of that day only).
    const QString juncoes = QStringLiteral(
        " LEFT JOIN TIPO_SAIDA T ON S.SAIDTIP=T.TIPSAID"
        " LEFT JOIN USUARIO_CONTVEND U ON U.TIPSAID=T.TIPSAID AND U.USUCOD=:USU");
    // The conditions on U in WHERE make the LEFT JOIN to USUARIO_CONTVEND act as an inner join: a
    // sale type without a row for the user is left out.
    auto condicoes = [](bool soDoDia) {
        return QStringLiteral(" WHERE S.EMPCODIGO=:EMP AND S.CANCELADO='N' AND U.USUACESSA='S' AND U.VISUTELVEND='S'"
                              " AND S.SAIDATA>=:DAT")
               + (soDoDia ? QStringLiteral(" AND S.SAIDATA<:DATSEG") : QString());
    };
    const QString valores = QStringLiteral("S.SAIDVALPROD,S.VALFRETCOB,S.TOTSERV,S.VALJURO,S.VALDESCADI,S.VALHAVER");
    auto vincular = [&](Query &q) {
        q.bind(QStringLiteral("EMP"), empresa);
        q.bind(QStringLiteral("USU"), usuario);
        // DAT is midnight of the business day. At 06:30 it is the previous date's midnight, so the
        // list takes every sale since then, while DATSEG leaves out the hourly totals' sales after
        // the next midnight.
        q.bind(QStringLiteral("DAT"), dia);
        q.bind(QStringLiteral("DATSEG"), dia.addDays(1));
    };
    // One helper gives the sale total to the list, the type totals and the hourly totals, so all
    // three agree.
    auto totalDaVenda = [](const Query &q) {
        return vendas::TotalVenda(q.asCurrency(QStringLiteral("SAIDVALPROD")), q.asCurrency(QStringLiteral("VALFRETCOB")),
                                  q.asCurrency(QStringLiteral("TOTSERV")), q.asCurrency(QStringLiteral("VALJURO")),
                                  q.asCurrency(QStringLiteral("VALDESCADI")), q.asCurrency(QStringLiteral("VALHAVER")));
    };

    {
        Query q(m_relatorio);
        // The list is ordered by sale time, then order number.
        q.add(QStringLiteral("SELECT S.PEDIDO,S.SAIDATA,T.TIPSAIDNOME,S.CLIECODIGO,S.DESCCLIE,C.CLIENOME,")
              + valores + QStringLiteral(",S.ACRESCI,S.SAIDVALDESC FROM SAIDA S")
              + QStringLiteral(" LEFT JOIN CLIENTE C ON S.CLIECODIGO=C.CLIECODIGO") + juncoes + condicoes(false)
              + QStringLiteral(" ORDER BY S.SAIDATA,S.PEDIDO"));
        vincular(q);
        q.open();
        std::vector<QVariantList> linhas;
        for (; !q.eof(); q.next()) {
            // A walk-in sale prints the name typed on it (DESCCLIE); others print the customer's
            // registered name.
            const bool avulso = !q.isNull(QStringLiteral("CLIECODIGO")) && q.asInteger(QStringLiteral("CLIECODIGO")) == consumidor;
            const QVariant data = dataHora(q, QStringLiteral("SAIDATA"));
            // Positive is a net surcharge: ACRESCI 5, VALJURO 2, SAIDVALDESC 3 and VALDESCADI 1
            // give 3.
            const Currency descontoAcrescimo = q.asCurrency(QStringLiteral("ACRESCI")) + q.asCurrency(QStringLiteral("VALJURO"))
                                               - q.asCurrency(QStringLiteral("SAIDVALDESC"))
                                               - q.asCurrency(QStringLiteral("VALDESCADI"));
            linhas.push_back({q.field(QStringLiteral("PEDIDO")).value(),
                              data.isValid() ? frota::FormatDateTime(QStringLiteral("DD/MM/YYYY hh:nn"), data.toDateTime())
                                             : QString(),
                              q.asString(QStringLiteral("TIPSAIDNOME")),
                              avulso ? q.asString(QStringLiteral("DESCCLIE")) : q.asString(QStringLiteral("CLIENOME")),
                              dinheiro(q.asCurrency(QStringLiteral("VALFRETCOB"))), dinheiro(totalDaVenda(q)),
                              dinheiro(descontoAcrescimo)});
        }
        ADOQVendasDia.load(colunas({"PEDIDO", "DAT", "TIPSAIDNOME", "CLIENOME", "VALFRETCOB", "TOTAL", "DESCACER"}),
                           std::move(linhas));
    }

    // Totals kept in the order of their largest value (ties by name).
    auto porValor = [](std::map<QString, Currency, OrdemDoBanco> &&somas) {
        // The map gives the name order first; stable_sort by descending value keeps that order
        // among equal values.
        std::vector<std::pair<QString, Currency>> v(somas.begin(), somas.end());
        std::stable_sort(v.begin(), v.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
        std::vector<QVariantList> linhas;
        for (const auto &[nome, valor] : v)
            linhas.push_back({nome, dinheiro(valor)});
        return linhas;
    };
    {
        Query q(m_relatorio);
        // The payment-form totals sum the installments (PARCVAL), not the sale totals, under the
        // same conditions on the sale.
        q.add(QStringLiteral("SELECT F.FORMPAGTIPO,P.PARCVAL FROM PARCELSAIDA P"
                             " LEFT JOIN SAIDA S ON S.EMPCODIGO=P.EMPCODIGO AND S.PEDIDO=P.PEDIDO"
                             " LEFT JOIN FORMA_PAGTO F ON F.FORMPAG=P.FROMPAG")
              + juncoes + condicoes(false));
        vincular(q);
        q.open();
        std::map<QString, Currency, OrdemDoBanco> somas;
        for (; !q.eof(); q.next())
            somas[q.asString(QStringLiteral("FORMPAGTIPO"))] += q.asCurrency(QStringLiteral("PARCVAL"));
        ADOQVendaTotFormaPag.load(colunas({"FORMPAGTIPO", "VALOR"}), porValor(std::move(somas)));
    }
    {
        Query q(m_relatorio);
        q.add(QStringLiteral("SELECT T.TIPSAIDNOME,") + valores + QStringLiteral(" FROM SAIDA S") + juncoes + condicoes(false));
        vincular(q);
        q.open();
        std::map<QString, Currency, OrdemDoBanco> somas;
        for (; !q.eof(); q.next())
            somas[q.asString(QStringLiteral("TIPSAIDNOME"))] += totalDaVenda(q);
        ADOQVendaTotTipo.load(colunas({"TIPSAIDNOME", "VALOR"}), porValor(std::move(somas)));
    }
    {
        Query q(m_relatorio);
        q.add(QStringLiteral("SELECT S.PEDDATA,") + valores + QStringLiteral(" FROM SAIDA S") + juncoes + condicoes(true));
        vincular(q);
        q.open();
        // std::greater lists the latest hour first, and the -1 of sales without an order time
        // comes last, printed with a NULL hour.
        std::map<int, std::pair<Currency, qlonglong>, std::greater<int>> horas;   // -1: no order time
        for (; !q.eof(); q.next()) {
            // The hour comes from PEDDATA, while the day filter uses SAIDATA.
            const int hora = q.isNull(QStringLiteral("PEDDATA")) ? -1 : q.asDateTime(QStringLiteral("PEDDATA")).time().hour();
            horas[hora].first += totalDaVenda(q);
            // QUANT is the number of sales in that hour.
            ++horas[hora].second;
        }
        std::vector<QVariantList> linhas;
        for (const auto &[hora, v] : horas)
            linhas.push_back({hora < 0 ? QVariant() : QVariant(hora), dinheiro(v.first), v.second});
        ADOQVendaTotHora.load(colunas({"HORA", "VALOR", "QUANT"}), std::move(linhas));
    }
    return dia;
}

void TDadosDiversos::AbrirFormulas(int empresa, int pedido)
{
    Query q(m_relatorio);
    q.add(QStringLiteral(
        "SELECT S.PEDIDO,SP.ITEM,SP.SAIDPRODQUANT,SP.FORM_CON_DIL,SP.FORM_VOLUME,C.CLIENOME,V.VENDENOME,S.SAIDTRASFDAT,"
        "M.dec_marca,F.cod_form,F.des_cor,MO.des_motadora,F.cod_mot,F.cod_universal,F.ano_cor,F.linha,F.tip_base,"
        "F.cod_unid,F.veiculo,F.sistema,F.pais,F.variante,F.origem,F.utilizacao"
        " FROM SAIDA_PROD SP"
        " LEFT JOIN SAIDA S ON S.EMPCODIGO=SP.EMPCODIGO AND S.PEDIDO=SP.PEDIDO"
        " LEFT JOIN CLIENTE C ON C.CLIECODIGO=S.CLIECODIGO"
        " LEFT JOIN VENDEDOR V ON V.VENDEDOR=S.VENDEDOR"
        " LEFT JOIN tintometria_cad_formula F ON F.id_formula=SP.ID_FORM_AUTO AND F.cod_marca=SP.FORM_MARCA"
        " LEFT JOIN tintometria_cad_montadora MO ON MO.cod_motadora=F.cod_mot AND MO.id_marca=F.cod_marca"
        " LEFT JOIN tintometria_cad_marca M ON M.cod_marca=F.cod_marca"
        " WHERE SP.ID_FORM_AUTO IS NOT NULL AND SP.EMPCODIGO=:EMP AND SP.PEDIDO=:COD ORDER BY SP.ITEM"));
    q.bind(QStringLiteral("EMP"), empresa);
    q.bind(QStringLiteral("COD"), pedido);
    q.open();
    std::vector<QVariantList> linhas;
    for (; !q.eof(); q.next()) {
        // Only "C", trimmed and in any case, is CONCENTRADO; anything else, blank or NULL
        // included, prints DILUIDO.
        const QString conDil = q.asString(QStringLiteral("FORM_CON_DIL")).trimmed().compare(QLatin1String("C"), Qt::CaseInsensitive) == 0
                                   ? QStringLiteral("CONCENTRADO")
                                   : QStringLiteral("DILUIDO");
        // Without a manufacturer row, the code cod_mot is shown in place of its name.
        const QString montadora = q.isNull(QStringLiteral("des_motadora")) ? q.asString(QStringLiteral("cod_mot"))
                                                                           : q.asString(QStringLiteral("des_motadora"));
        // FORM_VOLUME goes out as text through FloatToStr, while the quantity stays an amount.
        linhas.push_back({q.field(QStringLiteral("PEDIDO")).value(), q.asInteger(QStringLiteral("ITEM")),
                          dinheiro(q.asCurrency(QStringLiteral("SAIDPRODQUANT"))), conDil,
                          frota::FloatToStr(q.asCurrency(QStringLiteral("FORM_VOLUME"))),
                          q.asString(QStringLiteral("CLIENOME")), q.asString(QStringLiteral("VENDENOME")),
                          dataHora(q, QStringLiteral("SAIDTRASFDAT")), q.asString(QStringLiteral("dec_marca")),
                          q.asString(QStringLiteral("cod_form")), q.asString(QStringLiteral("des_cor")), montadora,
                          q.asString(QStringLiteral("cod_universal")), q.asString(QStringLiteral("ano_cor")),
                          q.asString(QStringLiteral("linha")), q.asString(QStringLiteral("tip_base")),
                          q.asString(QStringLiteral("cod_unid")), q.asString(QStringLiteral("veiculo")),
                          q.asString(QStringLiteral("sistema")), q.asString(QStringLiteral("pais")),
                          q.asString(QStringLiteral("variante")), q.asString(QStringLiteral("origem")),
                          q.asString(QStringLiteral("utilizacao"))});
    }
    ADOQTintoMetriaFormula.load(colunas({"PEDIDO", "ITEM", "SAIDPRODQUANT", "FORM_CON_DIL", "FORM_VOLUME", "CLIENOME",
                                         "VENDENOME", "SAIDTRASFDAT", "dec_marca", "cod_form", "des_cor", "Montadora",
                                         "cod_universal", "ano_cor", "linha", "tip_base", "cod_unid", "veiculo",
                                         "sistema", "pais", "variante", "origem", "utilizacao"}),
                                std::move(linhas));
}

void TDadosDiversos::AbrirProdutosFormula(int empresa, int pedido, int item)
{
    Query q(m_relatorio);
    // The components of formula item `item` are the lines whose ITEM_PAI is that item; a product
    // without a base gets code '' and its product name.
    q.add(QStringLiteral("SELECT COALESCE(B.id_base,'') AS codigo,COALESCE(B.des_base,P.PRODNOME) AS nome,SP.ITEM,SP.QTD_FORMULA"
                         " FROM SAIDA_PROD SP"
                         " LEFT JOIN PRODUTO P ON P.PRODUTO=SP.PRODUTO"
                         " LEFT JOIN tintometria_cad_base B ON B.id_produto=SP.PRODUTO"
                         " WHERE SP.EMPCODIGO=:EMP AND SP.PEDIDO=:COD AND SP.ITEM_PAI=:ITEM ORDER BY SP.ITEM"));
    q.bind(QStringLiteral("EMP"), empresa);
    q.bind(QStringLiteral("COD"), pedido);
    q.bind(QStringLiteral("ITEM"), item);
    q.open();
    ADOQTintoMetriaProdutos.loadFrom(q);
}

// ---------------------------------------------------------------------------------------------

namespace {

// SP_VENDA_PRODUTO_REL_LISTAR_QUANT on the embedded database: the lines of a sale's serial-number
// list, one per whole unit sold of each item that is no part of another item (cancelled items
// left out), at least one per item; by item.
void listarQuantidades(frota::db::ProcedureContext &call)
{
    // Both parameters are parsed from their text as unsigned whole numbers; a missing or signed
    // value raises DbError before any query runs.
    const auto empresa = frota::ParseInt(call.input(QStringLiteral("@EMP")).asString(), frota::Blanks::Around, frota::Sign::Refused);
    const auto pedido = frota::ParseInt(call.input(QStringLiteral("@COD")).asString(), frota::Blanks::Around, frota::Sign::Refused);
    if (!empresa || !pedido)
        throw DbError(QStringLiteral("Empresa ou venda inválida para a lista de números de série."));
    Query q(call.connection());
    // ITEM_PAI=0 keeps only top-level items, and CANCEL='N' drops cancelled ones.
    q.add(QStringLiteral("SELECT SP.ITEM,COALESCE(P.PRODCODBARRA,SP.COD_BARRA) AS PRODCODBARRA,P.PRODNOME,SP.SAIDPRODQUANT"
                         " FROM SAIDA_PROD SP LEFT JOIN PRODUTO P ON P.PRODUTO=SP.PRODUTO"
                         " WHERE SP.EMPCODIGO=:EMP AND SP.PEDIDO=:COD AND SP.CANCEL='N' AND SP.ITEM_PAI=0"
                         " ORDER BY SP.ITEM"));
    q.bind(QStringLiteral("EMP"), *empresa);
    q.bind(QStringLiteral("COD"), *pedido);
    q.open();
    std::vector<QVariantList> linhas;
    for (; !q.eof(); q.next()) {
        const Currency quantidade = q.asCurrency(QStringLiteral("SAIDPRODQUANT"));
        // Truncation with a floor of 1: 2.9 gives 2 lines, 0.5 gives 1, and 0 or a negative
        // quantity still gives 1.
        const qint64 unidades = std::max<qint64>(1, quantidade.toInt(frota::Rounding::TowardZero));
        const QVariantList linha = {q.asInteger(QStringLiteral("ITEM")), q.asString(QStringLiteral("PRODCODBARRA")),
                                    q.asString(QStringLiteral("PRODNOME")), dinheiro(quantidade)};
        // The same row is repeated once per unit.
        for (qint64 i = 0; i < unidades; ++i)
            linhas.push_back(linha);
    }
    call.setResultRows(colunas({"ITEM", "PRODCODBARRA", "PRODNOME", "SAIDPRODQUANT"}), std::move(linhas));
}

} // namespace

void RegistrarObjetosDiversos()
{
    // Registered as read-only on ServerObjects, so the embedded database runs listarQuantidades
    // for AbrirListaNroSerie's procedure call.
    frota::db::ServerObjects::registerReadOnlyProcedure(QStringLiteral("SP_VENDA_PRODUTO_REL_LISTAR_QUANT"), listarQuantidades);
}

} // namespace frota::diversos
