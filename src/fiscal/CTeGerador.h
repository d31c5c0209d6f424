#pragma once
// The CT-e 4.00 document (element CTe, unsigned) written from a cte::CTeDocumento, with the road
// modal inside infModal and, when given, infCTeSupl with the QR code. Pure: no database, no
// files, no clock.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "fiscal/CTeDocumento.h"
#include "platform/fiscal/Xml.h"

namespace cte {

constexpr const char *Namespace = "http://www.portalfiscal.inf.br/cte";

// The CTe element. Raises ErroFiscal when the document cannot be written (no key, no RNTRC).
// Each text is cut at its field's maximum; `encurtados` gets one message for each text cut.
frota::fiscal::XmlDocument escreverCTe(const CTeDocumento &documento, QStringList *encurtados = nullptr);

// The rodo element alone (content of infModal), for its own schema.
QByteArray xmlRodo(const CTeDocumento &documento);

// The 44-digit access key: cUF, AAMM of dhEmi, CNPJ (or CPF in 14 digits), mod, serie, nCT,
// tpEmis, cCT and the check digit (modulo 11). Sets nothing.
QString chaveAcesso(const CTeDocumento &documento);

// Check digit (modulo 11, weights 2 to 9 from the right) of the first 43 digits of a key.
int digitoVerificador(const QString &chave43);

} // namespace cte
