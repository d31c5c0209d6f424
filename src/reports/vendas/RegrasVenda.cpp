#include "reports/vendas/RegrasVenda.h"

using frota::Currency;
using frota::Rounding;

namespace vendas {

QString NomeMes(int mes)
{
    static const char *const nomes[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                        "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
    if (mes < 1 || mes > 12)
        return QString();
    return QString::fromUtf8(nomes[mes - 1]);
}

QString TextoEntrega(const QDateTime &data)
{
    if (!data.isValid())
        return QString();
    const QDate d = data.date();
    return QStringLiteral("Entraga programada para %1 De %2 de %3").arg(d.day()).arg(NomeMes(d.month())).arg(d.year());
}

QString TextoDocumento(const QString &fisicaJuridica, const std::optional<QString> &cnpj, const std::optional<QString> &cpf)
{
    if (fisicaJuridica == QLatin1String("J"))
        return cnpj ? QStringLiteral("C.N.P.J ") + *cnpj : QString();
    return cpf ? QStringLiteral("C.P.F. ") + *cpf : QString();
}

QString TextoCliente(const QString &nomeDigitado, qlonglong codigo, const std::optional<QString> &nome)
{
    if (!nomeDigitado.isEmpty())
        return nomeDigitado;
    return nome ? QString::number(codigo) + QStringLiteral(" - ") + *nome : QString();
}

QString TextoRetiradoPor(const QString &retiradoPor)
{
    // The server compares texts without their trailing blanks.
    QString semFim = retiradoPor;
    while (!semFim.isEmpty() && semFim.back() == QLatin1Char(' '))
        semFim.chop(1);
    return semFim.isEmpty() ? QStringLiteral("Assinatura") : retiradoPor;
}

QString TextoComplemento(const QString &cidade, const QString &uf, const QString &cep)
{
    QString c = cidade;
    while (!c.isEmpty() && c.back() == QLatin1Char(' '))
        c.chop(1);
    return c + QStringLiteral(" - ") + uf + QStringLiteral(" - CEP ") + cep;
}

QString TextoCodVenda(qlonglong pedido)
{
    return QStringLiteral("Nº ") + QString::number(pedido);
}

Currency TotalVenda(Currency produtos, Currency frete, Currency servicos, Currency juros, Currency descontoAdicional,
                    Currency haver)
{
    return (produtos + frete + servicos + juros) - (descontoAdicional + haver);
}

int CasasDecimais(const QString &abilit, Currency valor)
{
    if (abilit != QLatin1String("S"))
        return 2;
    return static_cast<int>(valor.toInt(Rounding::TowardZero));
}

QString MascaraValor(int casas)
{
    switch (casas) {
    case 3:
        return QStringLiteral("#,###0.000");
    case 4:
        return QStringLiteral("#,####0.0000");
    case 5:
        return QStringLiteral("#,#####0.00000");
    case 6:
        return QStringLiteral("#,######0.000000");
    default:
        return casas > 6 ? QStringLiteral("#,#######0.000000") : QStringLiteral("#,##0.00");
    }
}

Currency FatorAVista(qlonglong cliente)
{
    return cliente == ClienteFatorProprio ? FatorAVistaProprio : FatorAVistaPadrao;
}

QString NomeProduto(const QString &nomeCor, const QString &descricao, const QString &nomeProduto, bool ocultarCor)
{
    if (!ocultarCor && !nomeCor.isEmpty())
        return nomeCor;
    return descricao.isEmpty() ? nomeProduto : descricao;
}

Currency ArredondarQuociente(Currency numerador, Currency multiplicador, Currency divisor)
{
    if (divisor.isZero())
        return Currency();
    // In hundredths: n/1e4 x m/1e4 / (d/1e4) x 100 = n x m / (d x 100).
    __int128 num = static_cast<__int128>(numerador.raw()) * multiplicador.raw();
    __int128 den = static_cast<__int128>(divisor.raw()) * 100;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const bool negativo = num < 0;
    const __int128 absoluto = negativo ? -num : num;
    __int128 centavos = (absoluto * 2 + den) / (den * 2);   // half away from zero
    if (negativo)
        centavos = -centavos;
    return Currency::fromRaw(static_cast<std::int64_t>(centavos * 100));
}

namespace {

Currency semQuantidade(const ItemVenda &i)
{
    return i.quantidade.multiply(i.valorUnitario, Rounding::HalfAwayFromZero);
}

} // namespace

PrecoItem PrecoDoItem(const ItemVenda &item, bool descontoVisivel, Currency fator)
{
    const Currency bruto = semQuantidade(item);
    const Currency liquido = bruto + item.jurosItem - item.descontoItem;
    PrecoItem p;
    p.total = liquido;
    p.descAcre = item.jurosItem - item.descontoItem;
    p.totalAVista = ArredondarQuociente(liquido, fator, Currency::fromInt(1));
    if (item.quantidade.isZero()) {
        p.unitario = item.valorUnitario;
        p.aVista = item.valorUnitario.multiply(FatorAVistaSemQuantidade, Rounding::HalfAwayFromZero);
        return p;
    }
    const Currency unitarioBase = descontoVisivel
        ? liquido
        : bruto + (item.jurosVenda + item.jurosItem) - (item.descontoItem + item.descontoVenda);
    p.unitario = ArredondarQuociente(unitarioBase, Currency::fromInt(1), item.quantidade);
    p.aVista = ArredondarQuociente(liquido, fator, item.quantidade);
    return p;
}

Currency TotalItemLista(const ItemVenda &item, bool descontoVisivel)
{
    const Currency bruto = semQuantidade(item);
    if (descontoVisivel)
        return bruto + item.jurosItem - item.descontoItem;
    return bruto + (item.jurosVenda + item.jurosItem) - (item.descontoItem + item.descontoVenda);
}

} // namespace vendas
