#include "orderprint/PedidoDados.h"

#include "platform/db/DataSet.h"

using frota::Currency;
using frota::db::DataSet;

namespace {

QString texto(const DataSet &q, const char *coluna)
{
    return q.asString(QLatin1String(coluna));
}

Currency valor(const DataSet &q, const char *coluna)
{
    return q.asCurrency(QLatin1String(coluna));
}

// A NULL date stays invalid, so that it prints as nothing rather than as the zero date.
QDate data(const DataSet &q, const char *coluna)
{
    return q.isNull(QLatin1String(coluna)) ? QDate() : q.asDate(QLatin1String(coluna));
}

QDateTime dataHora(const DataSet &q, const char *coluna)
{
    return q.isNull(QLatin1String(coluna)) ? QDateTime() : q.asDateTime(QLatin1String(coluna));
}

// The typed description, or the product's name when none was typed (blanks count as none, as
// the server compares texts without their trailing blanks).
QString descricao(const DataSet &q)
{
    const QString digitada = texto(q, "DESCRICAO");
    return digitada.trimmed().isEmpty() ? texto(q, "PRODNOME") : digitada;
}

} // namespace

Currency CabecalhoPedido::total() const
{
    return (SAIDVALPROD + VALFRETCOB + TOTSERV + VALJURO) - (VALDESCADI + VALHAVER);
}

Currency TotalItem80Colunas(Currency quantidade, Currency unitario, Currency valJur, Currency valJurP,
                            Currency desconto)
{
    return quantidade.multiply(unitario) + valJur + valJurP - desconto;
}

Currency TotalItem40Colunas(Currency quantidade, Currency unitario, Currency valJurP, Currency desconto)
{
    return quantidade.multiply(unitario) + valJurP - desconto;
}

Currency PorQuantidade(Currency valor, Currency quantidade, Currency semQuantidade)
{
    return valor.divide(quantidade).value_or(semQuantidade);
}

CabecalhoPedido LerCabecalho(DataSet &q)
{
    CabecalhoPedido c;
    if (!q.active() || q.eof())
        return c;
    c.encontrado = true;
    c.PEDIDO = q.asInteger(QStringLiteral("PEDIDO"));
    c.SAIDATA = dataHora(q, "SAIDATA");
    c.VALDESCADI = valor(q, "VALDESCADI");
    c.CLIENOME = texto(q, "CLIENOME");
    c.VENDENOME = texto(q, "VENDENOME");
    c.TIPSAIDNOME = texto(q, "TIPSAIDNOME");
    c.VALHAVER = valor(q, "VALHAVER");
    c.GERVEND = texto(q, "GERVEND");
    c.CLIECODIGO = q.asInteger(QStringLiteral("CLIECODIGO"));
    c.SAIDVALPROD = valor(q, "SAIDVALPROD");
    c.VALFRETCOB = valor(q, "VALFRETCOB");
    c.TOTSERV = valor(q, "TOTSERV");
    c.VALJURO = valor(q, "VALJURO");
    c.SAIDVALDESC = valor(q, "SAIDVALDESC");
    c.ACRESCI = valor(q, "ACRESCI");
    c.CLIEFISIJUR = texto(q, "CLIEFISIJUR");
    c.CLIERG = texto(q, "CLIERG");
    c.CLIEIE = texto(q, "CLIEIE");
    c.CLIECPF = texto(q, "CLIECPF");
    c.CLIECNPJ = texto(q, "CLIECNPJ");
    c.CLIECEP = texto(q, "CLIECEP");
    c.CLIECIDADE = texto(q, "CLIECIDADE");
    c.CLIEUF = texto(q, "CLIEUF");
    c.CLIEENDERECO = texto(q, "CLIEENDERECO");
    c.CLIEBAIRRO = texto(q, "CLIEBAIRRO");
    c.CLIEFONE1 = texto(q, "CLIEFONE1");
    c.PAGAMENT = texto(q, "PAGAMENT");
    c.MAQCOD = q.asInteger(QStringLiteral("MAQCOD"));
    c.DESCCLIE = texto(q, "DESCCLIE");
    c.ENDENTREG = texto(q, "ENDENTREG");
    c.RETIRADPOR = texto(q, "RETIRADPOR");
    c.QVIAS = q.asInteger(QStringLiteral("QVIAS"));
    c.IDICADOR = texto(q, "IDICADOR");
    c.IMP_INFOR = texto(q, "IMP_INFOR");
    return c;
}

std::vector<ItemPedido> LerItens(DataSet &q, bool formula80)
{
    std::vector<ItemPedido> itens;
    const bool comDetalhes = q.hasField(QStringLiteral("LOCALIZ"));   // the 80-column set
    for (; q.active() && !q.eof(); q.next()) {
        ItemPedido i;
        i.PRODUTO = texto(q, "PRODUTO");
        i.SAIDPRODQUANT = valor(q, "SAIDPRODQUANT");
        i.SAIDPRODUNID = texto(q, "SAIDPRODUNID");
        i.SAIDPRODVALDESC = valor(q, "SAIDPRODVALDESC");
        i.ITEM = q.asInteger(QStringLiteral("ITEM"));
        i.PRODCODBARRA = texto(q, "PRODCODBARRA");
        i.SAIDPRODVALUN = valor(q, "SAIDPRODVALUN");
        i.descricao = descricao(q);
        i.PROMOCAO = texto(q, "PROMOCAO");
        if (comDetalhes) {
            i.NROSERIE = texto(q, "NROSERIE");
            i.LOCALIZ = texto(q, "LOCALIZ");
            i.CORDES = texto(q, "CORDES");
            i.VALDESAD = valor(q, "VALDESAD");
            i.FABRNOME = texto(q, "FABRNOME");
            i.SUBGNOME = texto(q, "SUBGNOME");
        }
        const Currency valJurP = valor(q, "VALJURP");
        i.total = formula80 ? TotalItem80Colunas(i.SAIDPRODQUANT, i.SAIDPRODVALUN, valor(q, "VALJUR"), valJurP,
                                                 i.SAIDPRODVALDESC)
                            : TotalItem40Colunas(i.SAIDPRODQUANT, i.SAIDPRODVALUN, valJurP, i.SAIDPRODVALDESC);
        i.unitario = PorQuantidade(i.total, i.SAIDPRODQUANT, i.SAIDPRODVALUN);
        itens.push_back(std::move(i));
    }
    return itens;
}

std::vector<ItemDevolvido> LerDevolvidos(DataSet &q)
{
    std::vector<ItemDevolvido> itens;
    for (; q.active() && !q.eof(); q.next()) {
        ItemDevolvido i;
        i.SAIDPRODUNID = texto(q, "SAIDPRODUNID");
        i.SAIDPRODVALUN = valor(q, "SAIDPRODVALUN");
        i.SAIDPRODVALDESC = valor(q, "SAIDPRODVALDESC");
        i.PRODCODBARRA = texto(q, "PRODCODBARRA");
        i.SAIDPRODQUANT = valor(q, "SAIDPRODQUANT");
        i.CORDES = texto(q, "CORDES");
        i.PRODUTO = texto(q, "PRODUTO");
        i.FABRNOME = texto(q, "FABRNOME");
        i.descricao = descricao(q);
        i.LOCALIZ = texto(q, "LOCALIZ");
        const Currency bruto = i.SAIDPRODQUANT.multiply(i.SAIDPRODVALUN);
        i.total = bruto + valor(q, "ACRESCI") - i.SAIDPRODVALDESC;
        i.unitarioTotal = PorQuantidade(i.total, i.SAIDPRODQUANT, i.SAIDPRODVALUN);
        i.unitarioLiquido = PorQuantidade(bruto - i.SAIDPRODVALDESC, i.SAIDPRODQUANT, i.SAIDPRODVALUN);
        itens.push_back(std::move(i));
    }
    return itens;
}

std::vector<ParcelaPedido> LerParcelas(DataSet &q)
{
    std::vector<ParcelaPedido> parcelas;
    const bool comTitulo = q.hasField(QStringLiteral("TITINT"));
    for (; q.active() && !q.eof(); q.next()) {
        ParcelaPedido p;
        p.PARCEL = q.asInteger(QStringLiteral("PARCEL"));
        p.PARCVAL = valor(q, "PARCVAL");
        p.PARCVENC = data(q, "PARCVENC");
        p.FORMPAGTIPO = texto(q, "FORMPAGTIPO");
        if (comTitulo)
            p.TITINT = texto(q, "TITINT");
        parcelas.push_back(std::move(p));
    }
    return parcelas;
}

EnderecoDigitado LerEndereco(DataSet &q)
{
    EnderecoDigitado e;
    if (!q.active() || q.eof())
        return e;
    e.existe = true;
    e.ENDERECO = texto(q, "ENDERECO");
    e.CEP = texto(q, "CEP");
    e.BAIRRO = texto(q, "BAIRRO");
    e.CIDADE = texto(q, "CIDADE");
    e.ESTADO = texto(q, "ESTADO");
    e.FONE = texto(q, "FONE");
    e.CELULAR = texto(q, "CELULAR");
    e.EMAIL = texto(q, "EMAIL");
    return e;
}
