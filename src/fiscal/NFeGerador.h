#pragma once
// The NF-e / NFC-e 4.00 document (element NFe, unsigned) built from an NFeFonte: access key,
// ide, NFref, emit, dest, autXML, det with its taxes, total, transp, cobr, pag, infAdic,
// exporta and, for an NFC-e, infNFeSupl with the QR code (version 3). Pure: no database, no
// files, no clock.
//
// The values follow the invoice's rows; where the rows would give a document the official
// schema refuses, the schema's form is written (digits only, CEP of eight digits, optional
// groups left out when empty). A document that cannot be right is refused with ErroFiscal:
// a number too large for the random code, an unknown tax situation, a total that does not add
// up to the invoice's NFVALTOTAL.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "core/Currency.h"
#include "fiscal/NFeFonte.h"
#include "platform/fiscal/Xml.h"

struct NFeGerada {
    frota::fiscal::XmlDocument documento;   // <NFe xmlns=...>, unsigned, ready to sign and validate
    QString chave;      // the 44-digit access key
    QString id;         // "NFe" + chave, the Id of infNFe
    frota::Currency vNF;       // the document's total
    QDateTime dhEmi;    // issue date-time as written (with its offset)
    int tpAmb = 2;
    // One message for each text cut to fit its field (the field's path in the document).
    QStringList encurtados;

    // The document as text (UTF-8, without XML declaration).
    QByteArray xml() const { return documento.toByteArray(false); }
};

// Raises ErroFiscal.
NFeGerada gerarNFe(const NFeFonte &fonte);

namespace nfe {

constexpr const char *Namespace = "http://www.portalfiscal.inf.br/nfe";
constexpr const char *VerProc = "2.2.1.1";
constexpr const char *TextoHomologacaoDestinatario = "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL";
constexpr const char *TextoHomologacaoItem = "NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL";

// Check digit (modulo 11, weights 2 to 9 from the right) of the first 43 digits of a key.
int digitoVerificador(const QString &chave43);

// A GTIN-8, -12, -13 or -14 whose GS1 check digit is right.
bool gtinValido(const QString &codigo);

// A text as the schema's TString takes it: line breaks become "|", blanks at the ends go,
// typographic quotes, dashes and other characters outside Latin-1 become their plain forms
// (letters keep their base letter, anything else is dropped).
QString textoFiscal(const QString &texto);

// Cuts `texto` to at most `maximo` characters (code points), never inside one, and drops the
// blanks the cut leaves at its end; true when something was cut.
bool cortarTexto(QString &texto, int maximo);

// The payment type (tPag) of a payment kind (FORMA_PAGTO.TITINT).
QString tipoPagamento(const QString &titint);

// A decimal with exactly `casas` decimals (rounded half-even), point as separator.
QString decimal(frota::Currency valor, int casas);

// A wall-clock date-time of the issuer with its UTC offset: `fuso` ("-03:00") when given, else
// the offset at that moment of the default zone of the issuer's state `uf` (never the
// machine's zone). Raises ErroFiscal for a `fuso` that is not an offset.
QString dataHoraUtc(const QDateTime &local, const QString &fuso, const QString &uf);

} // namespace nfe
