#include "reports/tickets/RegrasTickets.h"

#include "core/Formats.h"

using frota::Currency;

namespace tickets {

namespace {

const QChar kCR(13);

bool presente(const QString &s)
{
    return !s.trimmed().isEmpty();
}

bool temDigito(const QString &s)
{
    for (const QChar c : s)
        if (c.isDigit())
            return true;
    return false;
}

QString linhaModelo(const DadosCliente &d)
{
    const QString modelo = d.modelo.trimmed(), ano = d.ano.trimmed(), anoModelo = d.anoModelo.trimmed();
    if ((modelo + ano + anoModelo).isEmpty())
        return {};
    return QStringLiteral("MODELO ") + modelo + QStringLiteral(" ANO ") + ano + QLatin1Char('/') + anoModelo;
}

} // namespace

QString LinhaCidadeVenda(const QString &cidade, const QString &uf, const QString &cep)
{
    // The restaurant order's line, which only differs without a city.
    return presente(cidade) ? LinhaCidadeComanda(cidade, uf, cep) : QString();
}

QString LinhaCidadeComanda(const QString &cidade, const QString &uf, const QString &cep)
{
    QString t;
    if (presente(cidade)) {
        t = cidade;
        if (presente(uf))
            t += QStringLiteral(" - ") + uf;
    }
    if (presente(cep))
        t += QStringLiteral(" - CEP ") + cep;
    return t.trimmed();
}

QString BlocoClienteVenda(const DadosCliente &d)
{
    QString b;
    const auto linha = [&b](const QString &l) { b += kCR + l; };
    if (presente(d.retiradoPor))
        linha(QStringLiteral("RETIRADO POR: ") + d.retiradoPor);
    for (const QString &l : {d.endereco, d.bairro, LinhaCidadeVenda(d.cidade, d.uf, d.cep)})
        if (presente(l))
            linha(l);
    if (temDigito(d.fone))
        linha(d.fone);
    for (const QString &l : {d.complemento, d.pontoReferencia})
        if (presente(l))
            linha(l);
    if (d.temVeiculo) {
        linha(QString());
        linha(QStringLiteral("PLACA ") + d.placa);
        const QString modelo = linhaModelo(d);
        if (!modelo.isEmpty())
            linha(modelo);
        if (presente(d.cor))
            linha(QStringLiteral("COR ") + d.cor);
        if (!d.km.isZero())
            linha(QStringLiteral("KM ") + frota::FloatToStr(d.km));
    }
    linha(QString());
    if (!d.vendedor.isEmpty())
        linha(QStringLiteral("VENDEDOR: ") + d.vendedor);
    if (!d.indicador.isEmpty())
        linha(d.indicador);
    linha(QString());
    return b;
}

QString BlocoClienteComanda(const DadosCliente &d)
{
    QStringList linhas;
    for (const QString &l : {d.endereco, d.bairro, LinhaCidadeComanda(d.cidade, d.uf, d.cep), d.fone, d.complemento,
                             d.pontoReferencia})
        if (presente(l))
            linhas << l;
    if (d.temVeiculo) {
        linhas << QString() << QStringLiteral("PLACA ") + d.placa;
        const QString modelo = linhaModelo(d);
        if (!modelo.isEmpty())
            linhas << modelo;
        if (presente(d.cor))
            linhas << QStringLiteral("COR ") + d.cor;
    }
    return linhas.join(kCR);
}

bool EhOrcamento(const QString &tipoSaida)
{
    return tipoSaida.toUpper() == QStringLiteral("ORÇAMENTO");
}

QString TituloParcelas(const QString &vendaAVista)
{
    return vendaAVista == QLatin1String("N") ? QStringLiteral("VENCIMENTOS") : QStringLiteral("RECEBIMENTO");
}

QString InformaDescontoAVista(Currency descontoAdicional, Currency descontoItens, const QString &orcamentoSN,
                              const QString &parametro299)
{
    if (!(descontoAdicional + descontoItens).isZero())
        return QStringLiteral("N");
    if (orcamentoSN == QLatin1String("S"))
        return parametro299.isEmpty() ? QStringLiteral("N") : parametro299;
    return QStringLiteral("N");
}

double AlturaRodapeMm(int tamanhoRodape)
{
    return (tamanhoRodape + 200) * 25.4 / 96.0;
}

QString CarimboHora(const QDateTime &momento)
{
    return momento.toString(QStringLiteral("HH:mm:ss dd/MM/yyyy"));
}

QString LinhaAssinatura()
{
    return QString(30, QLatin1Char('_'));
}

QString ImpressoraDoTicket(Ticket t, const QString &impressoraVenda, const QString &impressoraCaixa,
                           const QString &impressoraCozinha)
{
    switch (t) {
    case Ticket::Venda:
        return impressoraVenda.trimmed().isEmpty() ? QString() : impressoraVenda;
    case Ticket::Delivery:
        if (!impressoraCaixa.isEmpty())
            return impressoraCaixa;
        return impressoraVenda.trimmed().isEmpty() ? QString() : impressoraVenda;
    case Ticket::CozinhaDelivery:
        return impressoraCozinha;
    case Ticket::ComandaMesa:
    case Ticket::ComandaMultVend:
    case Ticket::ReciboCaixa:
        return impressoraCaixa;
    case Ticket::ComandaRestaurante:
    case Ticket::Cozinha:
    case Ticket::CozinhaAdicional:
    case Ticket::CupomTroca:
        break;
    }
    return {};
}

} // namespace tickets
