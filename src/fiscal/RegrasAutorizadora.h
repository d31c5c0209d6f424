#pragma once
// What the authorizer refuses and can be told before a document leaves: the tax numbers and
// state registrations of the parties, the code of the access key, the payments against the
// total, the responsible-technician group and the issuer's time zone. Pure: no database, no
// files, no clock; each rule is called by the NF-e/NFC-e writer or by the fiscal module before
// anything is sent or written.

#include <optional>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include "core/Currency.h"

struct NFeFonte;
namespace cte {
struct CTeDocumento;
}

namespace regras {

// Check digits of a CNPJ (14 digits) and of a CPF (11 digits), modulo 11 as the Federal
// Revenue publishes them; a number of one repeated digit is refused. Only digits are read, so
// "12.345.678/0001-95" is taken as written.
bool cnpjValido(const QString &cnpj);
bool cpfValido(const QString &cpf);
// A CPF when the number has 11 digits, a CNPJ otherwise.
bool cnpjOuCpfValido(const QString &numero);

// A state registration (IE) of a state: "ISENTO" (any case) is always taken; an empty one is
// not; the states with a public check-digit rule here (SP, RJ, RS, PR, SC, MS, PE, BA, GO, MG,
// RO, and TO's 11-digit number) have their lengths and digits checked; for the other states
// only that it is made of 2 to 14 digits.
bool inscricaoEstadualValida(const QString &uf, const QString &ie);
// Whether inscricaoEstadualValida checks the check digits of that state.
bool temRegraInscricao(const QString &uf);

// The code cNF of an access key the authorizer refuses (rejection 897, "Código numérico em
// formato inválido"): equal to nNF, a repeated digit (00000000 ... 99999999) or an ascending
// run of digits (12345678, 23456789, ... 90123456, 01234567).
bool codigoNumericoRecusado(qint64 cNF, qint64 nNF);
// The code of an invoice's key: NCHAVE when it is not 0 (a stored NCHAVE the rule refuses
// raises ErroFiscal naming the invoice), else nNF + 10,000,000, moved on by 10,000,000
// (modulo 100,000,000) while the rule refuses it. Raises ErroFiscal for a number that leaves
// no room for the code (90,000,000 on) or an NCHAVE outside 1..99,999,999.
qint64 codigoNumerico(qint64 nchave, qint64 nNF, const QString &documento);

// Refuses, with ErroFiscal naming the invoice and the rule, what the authorizer would reject:
// the CNPJ/CPF check digits of the issuer, recipient, carrier and authorised parties (rejections
// 207, 208, 237, 542, 543), the issuer's, recipient's and carrier's IE (209, 210, 544), and
// payments summing below the total (865). `vNF` is the total written in the document.
void conferirNFe(const NFeFonte &fonte, frota::Currency vNF);

// The same for a CT-e before it is signed: the CNPJ/CPF check digits and the IE (for each one's
// state) of the issuer (207, 209), the consignee (208, 210), the shipper and the other taker.
void conferirCTe(const cte::CTeDocumento &d);

// The time zone of a Brazilian state's capital, its default one (America/Sao_Paulo for SP);
// an unknown state gives America/Sao_Paulo (Brasília time, the legal reference).
QTimeZone fusoDaUF(const QString &uf);
// The issuer's zone: frota.ini [NFe] FusoHorario when set (a fixed offset, "-03:00"), else the
// state's. Raises ErroFiscal for a setting that is not an offset.
QTimeZone fusoDoEmitente(const QString &configurado, const QString &uf);
// A date-time of this machine's clock (the database's dates and the module's "now" are the
// machine's local time) as the wall-clock date-time of `fuso`, the issuer's zone: on a machine
// in UTC, 13:00 becomes 10:00 of São Paulo. Invalid stays invalid.
QDateTime daMaquinaParaOFuso(const QDateTime &daMaquina, const QTimeZone &fuso);
// A wall-clock date-time of the issuer's zone written with that zone's offset at that moment:
// "2025-11-10T10:00:00-03:00".
QString dataHoraNoFuso(const QDateTime &local, const QTimeZone &fuso);

// An instant written with its offset ("2025-11-10T13:00:05+00:00", "...Z") as the wall-clock
// date-time of the offset `fuso` ("-03:00": 10:00:05), so that a document's date-times print in
// the issuer's zone; as written when `fuso` is not an offset or the text has none.
QDateTime noFuso(const QString &dataHora, const QString &fuso);

// hashCSRT of the responsible-technician group (NT 2018.005, 2.3): Base64 of SHA-1 over the
// CSRT followed by the access key.
QByteArray hashCSRT(const QString &csrt, const QString &chave);

} // namespace regras
