/*
 * Two checks, each returning a Portuguese refusal or an empty string. recusaDoCertificado tests
 * the current instant, in UTC, against the certificate's validity window, then compares the
 * certificate's CNPJ root with the issuer's. recusaDoDocumento parses stored XML and verifies the
 * signature of infCte or infNFe. It then takes the access key from the signed Id and compares the
 * key and its fields with the expected invoice. When a protocol is present, that protocol must
 * name this key and this signature's digest. Each function returns at its first failure, so the
 * order of the checks decides which reason is reported.
 */
#include "fiscal/Conferencia.h"

#include "Padrao/UFunctions.h"
#include "platform/fiscal/Certificate.h"
#include "platform/fiscal/Xml.h"
#include "platform/fiscal/XmlSigner.h"

using frota::fiscal::XmlDocument;

QString recusaDoCertificado(const frota::fiscal::Certificate &certificado, const QDateTime &agora,
                            const QString &cnpjEmitente, const QString &nomeEmitente)
{
    const QString data = QStringLiteral("dd/MM/yyyy");
    const QString assinante = certificado.subjectName();
    const QDateTime instante = agora.toUTC();
    // Expiry is tested before start of validity; the message shows the expiry date.
    if (instante > certificado.notAfter())
        return QStringLiteral("Certificado digital vencido em %1 (%2): nada foi assinado nem enviado; instale o "
                              "certificado renovado da empresa.")
            .arg(certificado.expiryDate().toString(data), assinante);
    if (instante < certificado.notBefore())
        return QStringLiteral("Certificado digital válido a partir de %1 (%2): nada foi assinado nem enviado.")
            .arg(certificado.notBefore().toLocalTime().date().toString(data), assinante);

    // Rejection 213 of the authorities: the CNPJ root of the issuer differs from the
    // certificate's (Manual de Orientação do Contribuinte, NF-e validation rules).
    const QString emitente = SomenteNumeros(cnpjEmitente);
    // An issuer without 14 digits, such as an 11-digit CPF or a blank, is accepted without
    // comparison.
    if (emitente.size() != 14)
        return QString();
    const QString doCertificado = certificado.cnpj();
    if (doCertificado.isEmpty())
        return QStringLiteral("O certificado digital (%1) não traz CNPJ e a empresa emitente %2 tem o CNPJ %3: assine "
                              "com o certificado da empresa.")
            .arg(assinante, nomeEmitente.trimmed(), emitente);
    // Only the root is compared: 12345678000190 and 12345678000270 share the root 12345678 and
    // pass.
    if (doCertificado.left(8) != emitente.left(8))
        return QStringLiteral("O certificado digital é de outra empresa: %1, CNPJ %2; a empresa emitente é %3, CNPJ %4 "
                              "(a raiz do CNPJ, os 8 primeiros dígitos, deve ser a mesma). Nada foi assinado nem "
                              "enviado.")
            .arg(assinante, doCertificado, nomeEmitente.trimmed(), emitente);
    return QString();
}

namespace {

// The 44-digit key's fields: cUF(2) AAMM(4) CNPJ(14) mod(2) serie(3) numero(9) tpEmis(1) codigo(8)
// DV(1).
struct CamposChave {
    QString cnpj;
    int modelo = 0;
    int serie = 0;
    int numero = 0;

    // Offsets within the key: 0–1 cUF, 2–5 AAMM, 6–19 CNPJ, 20–21 model, 22–24 series, 25–33
    // number. The caller has already checked that the key has 44 digits.
    static CamposChave de(const QString &chave)
    {
        return {chave.mid(6, 14), chave.mid(20, 2).toInt(), chave.mid(22, 3).toInt(), chave.mid(25, 9).toInt()};
    }
};

} // namespace

QString recusaDoDocumento(const QByteArray &xml, const DocumentoEsperado &esperado)
{
    const QString elemento = esperado.cte ? QStringLiteral("infCte") : QStringLiteral("infNFe");
    const QString prefixo = esperado.cte ? QStringLiteral("CTe") : QStringLiteral("NFe");
    QString erro;
    XmlDocument doc = XmlDocument::parse(xml, &erro);
    if (doc.isNull())
        return QStringLiteral("o XML não é legível (%1)").arg(erro);
    // The signature is verified before the Id is read, so the key taken from the Id is one the
    // signature covers.
    if (!frota::fiscal::XmlSigner::verify(doc, elemento, &erro))
        return QStringLiteral("a assinatura digital não confere: %1").arg(erro);

    // The key is the signed element's Id, so the signature covers it.
    const QString id = XmlDocument::attribute(doc.findElement(elemento), QStringLiteral("Id"));
    // Three characters are dropped, the length of the "CTe" or "NFe" prefix; "CTe" followed by 44
    // digits leaves the key.
    const QString chave = id.mid(3);
    if (!id.startsWith(prefixo) || chave.size() != 44 || SomenteNumeros(chave) != chave)
        return QStringLiteral("o Id \"%1\" de %2 não é uma chave de acesso").arg(id, elemento);
    const QString registrada = SomenteNumeros(esperado.chaveRegistrada);
    // A blank recorded key skips this comparison.
    if (!registrada.isEmpty() && registrada != chave)
        return QStringLiteral("a chave de acesso do XML (%1) não é a registrada para a nota (%2)").arg(chave, registrada);
    const CamposChave campos = CamposChave::de(chave);
    // The comparison is between integers, so a series of "001" in the key equals 1.
    if (campos.modelo != esperado.modelo || campos.serie != esperado.serie || campos.numero != esperado.numero)
        return QStringLiteral("a chave de acesso do XML (%1) é do modelo %2, série %3, número %4, e não do modelo %5, "
                              "série %6, número %7")
            .arg(chave)
            .arg(campos.modelo)
            .arg(campos.serie)
            .arg(campos.numero)
            .arg(esperado.modelo)
            .arg(esperado.serie)
            .arg(esperado.numero);
    const QString cnpj = SomenteNumeros(esperado.cnpj);
    if (!cnpj.isEmpty() && campos.cnpj != cnpj)
        return QStringLiteral("a chave de acesso do XML (%1) é do CNPJ %2, e a empresa da nota tem o CNPJ %3")
            .arg(chave, campos.cnpj, cnpj);

    // A protocol must be this document's: its key, and the digest of this very signature.
    _xmlNode *protocolo = doc.findElement(esperado.cte ? QStringLiteral("protCTe") : QStringLiteral("protNFe"));
    // A document without a protocol passes the protocol checks.
    if (protocolo) {
        _xmlNode *chaveProtocolo = XmlDocument::findElement(protocolo, esperado.cte ? QStringLiteral("chCTe")
                                                                                     : QStringLiteral("chNFe"));
        const QString doProtocolo = chaveProtocolo ? XmlDocument::text(chaveProtocolo).trimmed() : QString();
        // A protocol without chCTe or chNFe compares as empty and is reported as "(nenhuma)".
        if (doProtocolo != chave)
            return QStringLiteral("o protocolo de autorização do XML é da chave %1, e não da chave %2")
                .arg(doProtocolo.isEmpty() ? QStringLiteral("(nenhuma)") : doProtocolo, chave);
        _xmlNode *digVal = XmlDocument::findElement(protocolo, QStringLiteral("digVal"));
        // The DigestValue is the first in the document. If the protocol has no digVal, no digest
        // comparison is made.
        const QString resumo = doc.elementText(QStringLiteral("DigestValue")).trimmed();
        if (digVal && XmlDocument::text(digVal).trimmed() != resumo)
            return QStringLiteral("o protocolo de autorização do XML (digVal %1) não é desta assinatura (DigestValue %2)")
                .arg(XmlDocument::text(digVal).trimmed(), resumo);
    }
    return QString();
}
