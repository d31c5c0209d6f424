#pragma once
// The text of the e-mail that carries a CT-e: its subject and its seven body lines. Window-free
// and database-free; the fiscal module fills them from the loaded CT-e and its variables.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "core/Currency.h"

struct DadosEmailCTe {
    QString numero;          // NumeroNF
    QString emitente;        // EmitenteCTe
    QDateTime emissao;       // the CT-e's issue date-time
    frota::Currency valorTotal;
    QString chave;           // 44 digits
    QString remetente;       // RemetenteCTe
    QString destinatario;    // DestinatarioCTe
};

// The seven body lines, in order: number, issuer, issue date "YYYYMMDD", total "#,##0.00" with
// the Brazilian separators, access key, shipper, recipient.
QStringList LinhasEmailCTe(const DadosEmailCTe &dados);

// The subject when the caller gave none: "Cte Nro <number> Emitente <trade name>".
QString AssuntoPadraoEmailCTe(const QString &numero, const QString &nomeFantasia);
