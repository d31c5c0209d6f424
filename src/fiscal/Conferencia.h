#pragma once
// What the fiscal module checks before it trusts a certificate or a stored document. Pure
// functions, no database and no window: each returns the Portuguese reason of the refusal, empty
// when the check passes; the module turns a reason into an ErroFiscal and writes nothing.
//
//   const QString motivo = recusaDoCertificado(certificado, Agora(), EMPCNPJ, EMPNOME);
//   if (!motivo.isEmpty())
//       throw ErroFiscal(motivo);

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace frota::fiscal {
class Certificate;
}

// The certificate may sign for the issuer at `agora`: it is already valid and not expired, and
// the root of its CNPJ (the first 8 digits: the company, whatever the branch) is the issuer's.
// The messages: "Certificado digital vencido em DD/MM/AAAA ...", "Certificado digital válido a
// partir de DD/MM/AAAA ...", and one naming both companies when the roots differ. An issuer
// whose tax number is not a CNPJ (14 digits) is not compared.
QString recusaDoCertificado(const frota::fiscal::Certificate &certificado, const QDateTime &agora,
                            const QString &cnpjEmitente, const QString &nomeEmitente);

// The invoice a stored document must be: its model, series and number, the company's CNPJ
// (blank: not compared) and the key of its electronic-document record (blank: none recorded).
struct DocumentoEsperado {
    bool cte = false;   // a CT-e (infCte, protCTe) instead of an NF-e or NFC-e (infNFe, protNFe)
    int modelo = 0;
    int serie = 0;
    int numero = 0;
    QString cnpj;
    QString chaveRegistrada;
};

// A stored document (the NFe/CTe or its nfeProc/cteProc, as stored) may be printed or written
// again as that invoice's: the signature of infNFe/infCte verifies, the access key in its Id is
// the record's and carries the invoice's CNPJ, model, series and number, and a protocol it
// carries is for this key and this signature (its digVal is the document's DigestValue).
QString recusaDoDocumento(const QByteArray &xml, const DocumentoEsperado &esperado);
