#pragma once
// Enveloped XML signature of one element of a fiscal document (infNFe, infInut, infCte,
// infEvento, ...), as the tax authorities require it:
// - Reference URI "#" + the element's Id, transforms enveloped-signature and C14N 1.0,
//   digest SHA-1, signature RSA-SHA1, canonicalization C14N 1.0;
// - the Signature element (namespace xmldsig, no prefix) becomes the last child of the signed
//   element's parent: right after infInut or infEvento, after infNFeSupl in an NFC-e;
// - KeyInfo/X509Data holds the signer's certificate only, never the rest of the chain;
// - base64 values on one line.
// Signing again replaces the element's earlier Signature. The signer keeps the key loaded; one
// signer serves any number of documents, on one thread at a time.
//
// The reference digest is SHA-1 over the canonical form of the signed element itself (the
// enveloped transform removes nothing from it: the Signature is the element's sibling; see
// Canonical.h); SignedInfo, laid out by xmlsec's template, is put in canonical form the same way
// and signed with OpenSSL directly (RSA-SHA1, the signing set up once per signer). The output is
// the one a full xmlsec signing gives, byte for byte, without xmlsec's transform chain walking
// its node sets over the whole document. A certificate whose key is not RSA signs nothing.
//
// verify() is the other side, on xmlsec as well: the signature of a stored or received document
// checked with the certificate it carries (the certificate's chain is not judged here).

#include <memory>

#include <QByteArray>
#include <QString>

#include "platform/fiscal/Certificate.h"
#include "platform/fiscal/Xml.h"

namespace frota::fiscal {

class XmlSigner {
public:
    explicit XmlSigner(const Certificate &certificate);
    ~XmlSigner();
    XmlSigner(const XmlSigner &) = delete;
    XmlSigner &operator=(const XmlSigner &) = delete;

    // False with a Portuguese message when no signature can be made with this certificate.
    bool isReady(QString *error = nullptr) const;

    // Signs the first element named `elementName` (local name) by its attribute `idAttribute`.
    bool sign(XmlDocument &document, const QString &elementName, QString *error,
              const QString &idAttribute = QStringLiteral("Id")) const;

    // The same on text: the signed document, with the XML declaration when `xml` had one;
    // empty with a message on failure.
    QByteArray sign(const QByteArray &xml, const QString &elementName, QString *error,
                    const QString &idAttribute = QStringLiteral("Id")) const;

    // The enveloped signature of the first element named `elementName`: exactly one Signature
    // beside it refers to it ("#" + its Id, an Id no other element carries), with the transforms
    // enveloped-signature and C14N only; the digest of the element and the signature value over
    // SignedInfo verify with the key of the X509Certificate in KeyInfo. False with a Portuguese
    // message saying which check failed. `xml` with or without an XML declaration.
    static bool verify(const QByteArray &xml, const QString &elementName, QString *error,
                       const QString &idAttribute = QStringLiteral("Id"));
    static bool verify(XmlDocument &document, const QString &elementName, QString *error,
                       const QString &idAttribute = QStringLiteral("Id"));

private:
    struct Key;
    std::unique_ptr<Key> m_key;
    QString m_problem;
};

} // namespace frota::fiscal
