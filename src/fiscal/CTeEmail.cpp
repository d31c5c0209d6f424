/*
 * Builds the text of the e-mail that carries a CT-e: body lines pair fixed labels with the CT-e's
 * fields, and the default subject joins the number and trade name.
 */
#include "fiscal/CTeEmail.h"

#include "core/Formats.h"

QStringList LinhasEmailCTe(const DadosEmailCTe &d)
{
    return {
        QStringLiteral("Seguem em anexo os arquivos xml e pdf da CTe Nro ") + d.numero,
        QStringLiteral("Emitida por ") + d.emitente,
        QStringLiteral("Data da Emissão ") + frota::FormatDateTime(QStringLiteral("YYYYMMDD"), d.emissao),
        QStringLiteral("Valor Total ") + frota::FormatFloat(QStringLiteral("#,##0.00"), d.valorTotal),
        QStringLiteral("Chave de acesso ") + d.chave,
        QStringLiteral("Remetente ") + d.remetente,
        QStringLiteral("Destinatario ") + d.destinatario,
    };
}

QString AssuntoPadraoEmailCTe(const QString &numero, const QString &nomeFantasia)
{
    // The literals carry their own spaces, so number 123 and trade name X give "Cte Nro 123
    // Emitente X".
    return QStringLiteral("Cte") + QStringLiteral(" Nro ") + numero + QStringLiteral(" Emitente ") + nomeFantasia;
}
