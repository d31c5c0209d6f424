#pragma once
// The text body of the slips' e-mail, line by line:
//
//     Olá,                                    (or MensagemEmail when it is not empty)
//     Atenção, segue em anexo o boleto
//
//     Cedente:    <payee>
//     Sacado:     <payer of the first slip>
//     Documento:  <document and installment>
//     Vencimento: DD/MM/YYYY
//     Valor:      R$ #,##0.00
//     Codigo:     <digitable line>
//     ------------------------------------------------------------------------   (same payer)
//     Documento:  ...
//     Sacado:     <another payer>                                                (new payer)
//     Documento:  ...

#include <QDate>
#include <QString>
#include <QStringList>

#include "core/Currency.h"

// The greeting (the caller's message, or the two standard lines), a blank line and the payee.
QStringList InicioEmailBoleto(const QString &mensagem, const QString &cedente);
QString LinhaSacadoEmail(const QString &sacado);
// 72 dashes between two slips of the same payer.
QString SeparadorEmailBoleto();
QStringList LinhasBoletoEmail(const QString &documento, const QDate &vencimento, frota::Currency valor,
                              const QString &linhaDigitavel);
