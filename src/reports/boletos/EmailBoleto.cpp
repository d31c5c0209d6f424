#include "reports/boletos/EmailBoleto.h"

#include "core/Formats.h"

using frota::FormatDateTime;
using frota::FormatFloat;

QStringList InicioEmailBoleto(const QString &mensagem, const QString &cedente)
{
    QStringList linhas;
    if (!mensagem.isEmpty())
        linhas << mensagem;
    else
        linhas << QStringLiteral("Olá,") << QStringLiteral("Atenção, segue em anexo o boleto");
    linhas << QString() << QStringLiteral("Cedente:    ") + cedente;
    return linhas;
}

QString LinhaSacadoEmail(const QString &sacado)
{
    return QStringLiteral("Sacado:     ") + sacado;
}

QString SeparadorEmailBoleto()
{
    return QString(72, QLatin1Char('-'));
}

QStringList LinhasBoletoEmail(const QString &documento, const QDate &vencimento, frota::Currency valor,
                              const QString &linhaDigitavel)
{
    return {QStringLiteral("Documento:  ") + documento,
            QStringLiteral("Vencimento: ") + (vencimento.isValid() ? FormatDateTime(QStringLiteral("DD/MM/YYYY"), vencimento) : QString()),
            QStringLiteral("Valor:      ") + FormatFloat(QStringLiteral("R$ #,##0.00"), valor),
            QStringLiteral("Codigo:     ") + linhaDigitavel};
}
