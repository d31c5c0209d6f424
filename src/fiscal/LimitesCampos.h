#pragma once
// The longest text each field of an NF-e, NFC-e or CT-e (4.00) may hold, as the official schema
// packages declare it. A document read from a file or the database with a longer field is no
// valid document: it is refused before anything lays it out, so a hostile text of megabytes
// never reaches the printed document.

#include <QString>

namespace frota::fiscal {
class XmlDocument;
}

// The longest text allowed in an element the schemas give no length (signature values,
// certificates, numbers bounded by their pattern).
inline constexpr int LimiteGeralCampoFiscal = 20000;

// The schema's maximum length for an element of that local name; LimiteGeralCampoFiscal when the
// schemas give it none.
int LimiteCampoFiscal(const QString &nomeLocal);

// The refusal for the first element (in document order) whose text is longer than its limit,
// naming the field, its length and the limit; empty when every field fits. `documento` names the
// document in the message ("NF-e", "CT-e").
QString CampoFiscalForaDoLimite(const frota::fiscal::XmlDocument &xml, const QString &documento);
