#include "orderprint/TextoPedido.h"

#include "core/Formats.h"

namespace pedido_texto {

QString Dinheiro(frota::Currency valor)
{
    return frota::FormatFloat(QStringLiteral("#,##0.00"), valor);
}

QString Direita(const QString &numero, int largura)
{
    if (numero.size() >= largura)
        return numero;
    return QString(largura - numero.size(), QLatin1Char(' ')) + numero;
}

QString DinheiroDireita(frota::Currency valor, int largura)
{
    return Direita(Dinheiro(valor), largura);
}

QString Quantidade(frota::Currency valor)
{
    return frota::FloatToStr(valor);
}

QString PedidoZeros(int pedido)
{
    const QString numero = QString::number(pedido);
    if (numero.size() >= 10)
        return numero;
    return QString(10 - numero.size(), QLatin1Char('0')) + numero;
}

QString Primeiros(const QString &texto, int n)
{
    return texto.left(n);
}

QString Traco(int n)
{
    return QString(n, QLatin1Char('-'));
}

QString DataHora(const QDateTime &valor)
{
    if (!valor.isValid())
        return QString();
    return frota::DateTimeToStr(valor);
}

QString DataHora(const QDate &valor)
{
    if (!valor.isValid())
        return QString();
    return frota::DateToStr(valor);
}

} // namespace pedido_texto
