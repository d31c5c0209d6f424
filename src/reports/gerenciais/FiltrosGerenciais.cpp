#include "reports/gerenciais/FiltrosGerenciais.h"

#include <QStringList>

#include "core/Formats.h"
#include "reports/Condicoes.h"

namespace {

QString periodo(const std::optional<QDate> &de, const std::optional<QDate> &ate)
{
    return QStringLiteral("periodo=%1-%2")
        .arg(de ? frota::DateToStr(*de) : QString(), ate ? frota::DateToStr(*ate) : QString());
}

} // namespace

std::optional<TFiltroVendas> TFiltroVendas::DeTexto(const QString &texto, QString *erro)
{
    const auto partes =
        LerPartesSelecao(texto,
                         {QStringLiteral("empresa"), QStringLiteral("periodo"), QStringLiteral("cliente"),
                          QStringLiteral("vendedor"), QStringLiteral("tipos")},
                         erro);
    if (!partes)
        return std::nullopt;
    TFiltroVendas f;
    if (!LerUmCodigo(*partes, QStringLiteral("empresa"), QStringLiteral("Empresa"), &f.Empresa, erro)
        || !LerUmCodigo(*partes, QStringLiteral("cliente"), QStringLiteral("Cliente"), &f.Cliente, erro)
        || !LerUmCodigo(*partes, QStringLiteral("vendedor"), QStringLiteral("Vendedor"), &f.Vendedor, erro))
        return std::nullopt;
    if (partes->contains(QStringLiteral("periodo"))
        && !LerPeriodo(partes->value(QStringLiteral("periodo")), QStringLiteral("Período"), &f.De, &f.Ate, erro))
        return std::nullopt;
    if (partes->contains(QStringLiteral("tipos"))) {
        const auto c = LerCodigos(partes->value(QStringLiteral("tipos")), QStringLiteral("Tipos de venda"), erro);
        if (!c)
            return std::nullopt;
        f.TiposSaida = *c;
    }
    return f;
}

QString TFiltroVendas::Texto() const
{
    QStringList p;
    if (Empresa > 0)
        p << QStringLiteral("empresa=%1").arg(Empresa);
    if (De || Ate)
        p << periodo(De, Ate);
    if (Cliente > 0)
        p << QStringLiteral("cliente=%1").arg(Cliente);
    if (Vendedor > 0)
        p << QStringLiteral("vendedor=%1").arg(Vendedor);
    if (!TiposSaida.empty())
        p << QStringLiteral("tipos=") + TextoCodigos(TiposSaida);
    return p.join(QLatin1Char(';'));
}

void TFiltroVendas::Aplicar(Condicoes &c, const QString &s) const
{
    c.fixa(s + QStringLiteral(".CANCELADO='N'"));
    if (Empresa > 0)
        c.igual(s + QStringLiteral(".EMPCODIGO"), Empresa);
    // SAIDATA may hold a time: the last day counts whole.
    if (De)
        c.maiorIgual(s + QStringLiteral(".SAIDATA"), *De);
    if (Ate)
        c.menor(s + QStringLiteral(".SAIDATA"), Ate->addDays(1));
    if (Cliente > 0)
        c.igual(s + QStringLiteral(".CLIECODIGO"), Cliente);
    if (Vendedor > 0)
        c.igual(s + QStringLiteral(".VENDEDOR"), Vendedor);
    if (!TiposSaida.empty())
        c.em(s + QStringLiteral(".SAIDTIP"), TiposSaida);
}

std::optional<TFiltroTransferencia> TFiltroTransferencia::DeTexto(const QString &texto, QString *erro)
{
    const auto partes =
        LerPartesSelecao(texto,
                         {QStringLiteral("empresa"), QStringLiteral("periodo"), QStringLiteral("origem"),
                          QStringLiteral("destino"), QStringLiteral("situacao")},
                         erro);
    if (!partes)
        return std::nullopt;
    TFiltroTransferencia f;
    if (!LerUmCodigo(*partes, QStringLiteral("empresa"), QStringLiteral("Empresa"), &f.Empresa, erro)
        || !LerUmCodigo(*partes, QStringLiteral("origem"), QStringLiteral("Depósito de origem"), &f.DepositoOrigem, erro)
        || !LerUmCodigo(*partes, QStringLiteral("destino"), QStringLiteral("Depósito de destino"), &f.DepositoDestino, erro))
        return std::nullopt;
    if (partes->contains(QStringLiteral("periodo"))
        && !LerPeriodo(partes->value(QStringLiteral("periodo")), QStringLiteral("Período"), &f.De, &f.Ate, erro))
        return std::nullopt;
    if (partes->contains(QStringLiteral("situacao"))) {
        const QString s = partes->value(QStringLiteral("situacao")).toLower();
        if (s == QLatin1String("abertas"))
            f.Estado = Situacao::Abertas;
        else if (s == QLatin1String("recebidas"))
            f.Estado = Situacao::Recebidas;
        else if (s == QLatin1String("todas"))
            f.Estado = Situacao::Todas;
        else {
            if (erro)
                *erro = QStringLiteral("Situação: use abertas, recebidas ou todas, não \"%1\".")
                            .arg(partes->value(QStringLiteral("situacao")));
            return std::nullopt;
        }
    }
    return f;
}

QString TFiltroTransferencia::Texto() const
{
    QStringList p;
    if (Empresa > 0)
        p << QStringLiteral("empresa=%1").arg(Empresa);
    if (De || Ate)
        p << periodo(De, Ate);
    if (DepositoOrigem > 0)
        p << QStringLiteral("origem=%1").arg(DepositoOrigem);
    if (DepositoDestino > 0)
        p << QStringLiteral("destino=%1").arg(DepositoDestino);
    if (Estado == Situacao::Abertas)
        p << QStringLiteral("situacao=abertas");
    else if (Estado == Situacao::Recebidas)
        p << QStringLiteral("situacao=recebidas");
    return p.join(QLatin1Char(';'));
}

void TFiltroTransferencia::Aplicar(Condicoes &c, const QString &m) const
{
    if (Empresa > 0)
        c.igual(m + QStringLiteral(".EMPCODIGO"), Empresa);
    // MOVDATA holds a time: the last day counts whole.
    if (De)
        c.maiorIgual(m + QStringLiteral(".MOVDATA"), *De);
    if (Ate)
        c.menor(m + QStringLiteral(".MOVDATA"), Ate->addDays(1));
    if (DepositoOrigem > 0)
        c.igual(m + QStringLiteral(".DEPOSRETI"), DepositoOrigem);
    if (DepositoDestino > 0)
        c.igual(m + QStringLiteral(".DEPOSDEST"), DepositoDestino);
    if (Estado == Situacao::Abertas)
        c.fixa(m + QStringLiteral(".USUREC=0"));
    else if (Estado == Situacao::Recebidas)
        c.fixa(m + QStringLiteral(".USUREC<>0"));
}
