/*
 * Turns the report's input texts into a checked FiltroCaixa and formats its dates back for the
 * procedures. Each reader throws RecusaImpressao with a message naming the input and quoting the
 * text as given, so the first bad input stops the filter.
 */
#include "reports/caixa/FiltroCaixa.h"

#include "reports/RecusaImpressao.h"

namespace frota::caixa {

QString FiltroCaixa::textoDataInicial() const
{
    // A missing date gives an empty QString, which the procedures take as an open end.
    return dataInicial ? dataInicial->toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString FiltroCaixa::textoDataFinal() const
{
    return dataFinal ? dataFinal->toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

int lerCodigo(const QString &texto, const QString &nome)
{
    const int valor = CodigoDaVariavel(texto, nome);
    // A negative result, or a '+' anywhere in the text, is refused.
    if (valor < 0 || texto.contains(QLatin1Char('+')))
        throw RecusaImpressao(QStringLiteral("%1 inválido: \"%2\".").arg(nome, texto));
    return valor;
}

std::optional<QDate> lerData(const QString &texto, const QString &nome)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    // The length check requires exactly ten characters after trimming, besides a real calendar
    // day.
    if (t.size() != 10 || !d.isValid())
        throw RecusaImpressao(QStringLiteral("%1 inválida: \"%2\". Use o formato aaaa-mm-dd.").arg(nome, texto));
    return d;
}

QString lerSituacao(const QString &texto)
{
    const QString t = texto.trimmed();
    // Only one ASCII letter passes; it is upper-cased, so "t" becomes "T" (all situations).
    if (t.size() != 1 || !t.at(0).isLetter() || t.at(0).unicode() > 0x7f)
        throw RecusaImpressao(QStringLiteral("Situação do caixa inválida: \"%1\". Informe uma letra (T para todas).").arg(texto));
    return t.toUpper();
}

FiltroCaixa lerFiltroCaixa(const QString &empresa, const QString &usuario, const QString &situacao,
                           const QString &dataInicial, const QString &dataFinal, const QString &caixa)
{
    // The inputs are read in this order, so with several bad inputs the company's is the one
    // reported.
    FiltroCaixa f;
    f.empresa = lerCodigo(empresa, QStringLiteral("Código da empresa do relatório"));
    f.usuario = lerCodigo(usuario, QStringLiteral("Usuário do caixa"));
    f.situacao = lerSituacao(situacao);
    f.dataInicial = lerData(dataInicial, QStringLiteral("Data inicial"));
    f.dataFinal = lerData(dataFinal, QStringLiteral("Data final"));
    // A blank register code becomes 0 without going through lerCodigo.
    f.caixa = caixa.trimmed().isEmpty() ? 0 : lerCodigo(caixa, QStringLiteral("Caixa"));
    return f;
}

} // namespace frota::caixa
