#include "platform/fiscal/XmlSigner.h"

#include <libxml/tree.h>
#include <libxml/valid.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <xmlsec/base64.h>
#include <xmlsec/buffer.h>
#include <xmlsec/crypto.h>
#include <xmlsec/keyinfo.h>
#include <xmlsec/keys.h>
#include <xmlsec/openssl/x509.h>
#include <xmlsec/templates.h>
#include <xmlsec/transforms.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

#include "platform/fiscal/Canonical.h"
#include "platform/fiscal/FiscalLibraries.h"

namespace frota::fiscal {

struct XmlSigner::Key {
    EVP_PKEY *key = nullptr;
    // RSA-SHA1 signing with the key, set up once; each signature starts from a copy.
    EVP_MD_CTX *prepared = nullptr;
    QByteArray certificateBase64;   // the signer's certificate for KeyInfo: DER in base64 as xmlsec writes it
    ~Key()
    {
        EVP_MD_CTX_free(prepared);
        EVP_PKEY_free(key);
    }
};

namespace {

// The Reference URI of a Signature element, or empty.
QString referenceUri(xmlNodePtr signature)
{
    xmlNodePtr signedInfo = xmlSecFindChild(signature, xmlSecNodeSignedInfo, xmlSecDSigNs);
    xmlNodePtr reference = signedInfo ? xmlSecFindChild(signedInfo, xmlSecNodeReference, xmlSecDSigNs) : nullptr;
    return reference ? XmlDocument::attribute(reference, QStringLiteral("URI")) : QString();
}

// True when an element other than `element` carries the same Id value.
bool sameIdElsewhere(xmlNodePtr root, xmlNodePtr element, const QByteArray &name, const QByteArray &value)
{
    xmlNodePtr node = root;
    while (node) {
        if (node->type == XML_ELEMENT_NODE && node != element) {
            xmlChar *v = xmlGetProp(node, BAD_CAST name.constData());
            const bool same = v && xmlStrEqual(v, BAD_CAST value.constData());
            xmlFree(v);
            if (same)
                return true;
        }
        if (node->type == XML_ELEMENT_NODE && node->children) {
            node = node->children;
            continue;
        }
        while (node && node != root && !node->next)
            node = node->parent;
        if (!node || node == root)
            return false;
        node = node->next;
    }
    return false;
}

// The element to sign or to check (the first of that local name), its Id registered as an XML ID
// while the signature is made or checked, so that "#" + Id resolves to that element alone. A
// registration of our own is taken back afterwards: the schema validator registers the
// document's IDs itself and refuses one that is already there.
class SignedElement {
public:
    SignedElement(const XmlDocument &document, const QString &elementName, const QString &idAttribute)
        : m_doc(document.doc())
    {
        m_element = document.isNull() ? nullptr : document.findElement(elementName);
        if (!m_element) {
            m_problem = document.isNull() ? QStringLiteral("Documento XML vazio.")
                                          : QStringLiteral("O elemento %1 não foi encontrado no XML.").arg(elementName);
            return;
        }
        xmlNodePtr element = m_element;
        xmlDocPtr doc = m_doc;
        const QByteArray idName = idAttribute.toUtf8();
        xmlAttrPtr idAttr = xmlHasProp(element, BAD_CAST idName.constData());
        m_id = XmlDocument::attribute(element, idAttribute);
        if (!idAttr || m_id.isEmpty()) {
            m_problem = QStringLiteral("O elemento %1 não tem o atributo %2 a referenciar na assinatura.")
                            .arg(elementName, idAttribute);
            return;
        }
        const QByteArray idValue = m_id.toUtf8();
        if (sameIdElsewhere(document.root(), element, idName, idValue)) {
            m_problem = QStringLiteral("O Id %1 aparece em mais de um elemento do XML.").arg(m_id);
            return;
        }
        xmlAttrPtr registered = xmlGetID(doc, BAD_CAST idValue.constData());
        if (!registered) {
            if (!xmlAddID(nullptr, doc, BAD_CAST idValue.constData(), idAttr)) {
                m_problem = QStringLiteral("O Id %1 não pôde ser registrado para a assinatura.").arg(m_id);
                return;
            }
            m_added = idAttr;
        } else if (registered != idAttr) {
            m_problem = QStringLiteral("O Id %1 aparece em mais de um elemento do XML.").arg(m_id);
        }
    }
    ~SignedElement()
    {
        if (m_added)
            xmlRemoveID(m_doc, m_added);
    }
    SignedElement(const SignedElement &) = delete;
    SignedElement &operator=(const SignedElement &) = delete;

    // Empty when the element was found and its Id is its own.
    const QString &problem() const { return m_problem; }
    xmlNodePtr element() const { return m_element; }
    const QString &id() const { return m_id; }

private:
    xmlDocPtr m_doc;
    xmlNodePtr m_element = nullptr;
    xmlAttrPtr m_added = nullptr;
    QString m_id;
    QString m_problem;
};

// The value in base64 as xmlsec writes it into a node (its default line size, no line feeds).
bool writeBase64(xmlNodePtr node, const unsigned char *data, size_t size)
{
    xmlSecBufferPtr buffer = xmlSecBufferCreate(static_cast<xmlSecSize>(size));
    const bool ok = buffer && xmlSecBufferSetData(buffer, data, static_cast<xmlSecSize>(size)) == 0
                    && xmlSecBufferBase64NodeContentWrite(buffer, node, xmlSecBase64GetDefaultLineSize()) == 0;
    if (buffer)
        xmlSecBufferDestroy(buffer);
    return ok;
}

// The Signature elements among the children of `parent` whose Reference is `uri`.
std::vector<xmlNodePtr> signaturesOf(xmlNodePtr parent, const QString &uri)
{
    std::vector<xmlNodePtr> found;
    for (xmlNodePtr child = parent->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE && xmlSecCheckNodeName(child, xmlSecNodeSignature, xmlSecDSigNs)
            && referenceUri(child) == uri)
            found.push_back(child);
    return found;
}

// The signer's certificate of a Signature (the first X509Certificate of its KeyInfo), or null.
X509 *signerCertificate(xmlNodePtr signature)
{
    xmlNodePtr keyInfo = xmlSecFindChild(signature, xmlSecNodeKeyInfo, xmlSecDSigNs);
    xmlNodePtr x509Data = keyInfo ? xmlSecFindChild(keyInfo, xmlSecNodeX509Data, xmlSecDSigNs) : nullptr;
    xmlNodePtr certificate = x509Data ? xmlSecFindChild(x509Data, xmlSecNodeX509Certificate, xmlSecDSigNs) : nullptr;
    if (!certificate)
        return nullptr;
    const QByteArray der = QByteArray::fromBase64(XmlDocument::text(certificate).toLatin1());
    const unsigned char *p = reinterpret_cast<const unsigned char *>(der.constData());
    return d2i_X509(nullptr, &p, long(der.size()));
}

// The errors xmlsec and OpenSSL reported since the last call, joined by "; ".
QString libraryErrors()
{
    QString detail = takeSignatureErrors();
    const QString openssl = takeOpenSslErrors();
    if (!openssl.isEmpty())
        detail += (detail.isEmpty() ? QString() : QStringLiteral("; ")) + openssl;
    return detail;
}

} // namespace

XmlSigner::XmlSigner(const Certificate &certificate) : m_key(std::make_unique<Key>())
{
    m_problem = signatureLibraryProblem();
    if (!m_problem.isEmpty())
        return;
    if (certificate.isNull()) {
        m_problem = QStringLiteral("Nenhum certificado carregado para assinar.");
        return;
    }
    EVP_PKEY *pkey = certificate.privateKey();
    // The signature method of the fiscal documents is RSA-SHA1: another kind of key would make
    // a value no authority could check.
    if (!pkey || EVP_PKEY_get_base_id(pkey) != EVP_PKEY_RSA) {
        m_problem = QStringLiteral("A chave privada do certificado não é RSA; os documentos fiscais são assinados "
                                   "com RSA-SHA1.");
        return;
    }
    EVP_PKEY_up_ref(pkey);
    m_key->key = pkey;
    const QByteArray der = certificate.certificateDer();
    xmlChar *base64 = xmlSecBase64Encode(reinterpret_cast<const xmlSecByte *>(der.constData()),
                                         static_cast<xmlSecSize>(der.size()), xmlSecBase64GetDefaultLineSize());
    if (!base64) {
        m_problem = QStringLiteral("O certificado não pôde ser preparado para a assinatura.");
        return;
    }
    m_key->certificateBase64 = QByteArray(reinterpret_cast<const char *>(base64));
    xmlFree(base64);
    m_key->prepared = EVP_MD_CTX_new();
    if (!m_key->prepared || EVP_DigestSignInit(m_key->prepared, nullptr, EVP_sha1(), nullptr, pkey) != 1) {
        m_problem = QStringLiteral("A chave privada do certificado não é aceita para assinatura (%1).")
                        .arg(takeOpenSslErrors());
    }
}

XmlSigner::~XmlSigner() = default;

bool XmlSigner::isReady(QString *error) const
{
    if (!m_problem.isEmpty() && error)
        *error = m_problem;
    return m_problem.isEmpty();
}

bool XmlSigner::sign(XmlDocument &document, const QString &elementName, QString *error,
                     const QString &idAttribute) const
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    if (!isReady(error))
        return false;
    // The Id must name this element alone, and resolve to it while the signature is made.
    const SignedElement registration(document, elementName, idAttribute);
    if (!registration.problem().isEmpty())
        return fail(registration.problem());
    xmlNodePtr element = registration.element();
    xmlDocPtr doc = document.doc();
    const QString id = registration.id();
    xmlNodePtr parent = element->parent;
    if (!parent || parent->type != XML_ELEMENT_NODE)
        return fail(QStringLiteral("O elemento %1 é a raiz do XML; a assinatura precisa de um elemento que o "
                                   "contenha.")
                        .arg(elementName));

    // A signature made before over the same element is replaced.
    const QString uri = QLatin1Char('#') + id;
    for (xmlNodePtr old : signaturesOf(parent, uri)) {
        xmlUnlinkNode(old);
        xmlFreeNode(old);
    }

    xmlNodePtr signature = xmlSecTmplSignatureCreate(doc, xmlSecTransformInclC14NId, xmlSecTransformRsaSha1Id,
                                                     nullptr);
    if (!signature)
        return fail(QStringLiteral("Não foi possível montar a assinatura do elemento %1.").arg(elementName));
    xmlAddChild(parent, signature);
    const auto discard = [&](const QString &text) {
        xmlUnlinkNode(signature);
        xmlFreeNode(signature);
        return fail(text);
    };
    const QByteArray uriBytes = uri.toUtf8();
    xmlNodePtr reference = xmlSecTmplSignatureAddReference(signature, xmlSecTransformSha1Id, nullptr,
                                                           BAD_CAST uriBytes.constData(), nullptr);
    xmlNodePtr keyInfo = xmlSecTmplSignatureEnsureKeyInfo(signature, nullptr);
    xmlNodePtr x509Data = keyInfo ? xmlSecTmplKeyInfoAddX509Data(keyInfo) : nullptr;
    if (!reference || !xmlSecTmplReferenceAddTransform(reference, xmlSecTransformEnvelopedId)
        || !xmlSecTmplReferenceAddTransform(reference, xmlSecTransformInclC14NId) || !x509Data
        || !xmlSecTmplX509DataAddCertificate(x509Data))
        return discard(QStringLiteral("Não foi possível montar a assinatura do elemento %1.").arg(elementName));
    xmlNodePtr signedInfo = xmlSecFindChild(signature, xmlSecNodeSignedInfo, xmlSecDSigNs);
    xmlNodePtr signatureValue = xmlSecFindChild(signature, xmlSecNodeSignatureValue, xmlSecDSigNs);
    xmlNodePtr digestValue = xmlSecFindChild(reference, xmlSecNodeDigestValue, xmlSecDSigNs);
    if (!signedInfo || !signatureValue || !digestValue)
        return discard(QStringLiteral("Não foi possível montar a assinatura do elemento %1.").arg(elementName));

    const auto failure = [&](const QString &step) {
        const QString detail = libraryErrors();
        return discard(QStringLiteral("Falha ao assinar o elemento %1 (%2%3).")
                           .arg(elementName, step, detail.isEmpty() ? QString() : QStringLiteral(": ") + detail));
    };
    takeSignatureErrors();

    // 1. The reference: SHA-1 of the element's canonical form.
    QByteArray canonical;
    if (!canonicalElement(element, &canonical))
        return failure(QStringLiteral("forma canônica"));
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestSize = 0;
    if (EVP_Digest(canonical.constData(), size_t(canonical.size()), digest, &digestSize, EVP_sha1(), nullptr) != 1
        || !writeBase64(digestValue, digest, digestSize))
        return failure(QStringLiteral("resumo"));

    // 2. SignedInfo in canonical form, signed with RSA-SHA1 (PKCS #1 v1.5, the same value for the
    // same bytes and key).
    if (!canonicalElement(signedInfo, &canonical))
        return failure(QStringLiteral("forma canônica"));
    EVP_MD_CTX *rsa = EVP_MD_CTX_new();
    unsigned char value[1024];
    size_t valueSize = sizeof value;
    const bool signedOk = rsa && EVP_MD_CTX_copy_ex(rsa, m_key->prepared) == 1
                          && EVP_DigestSignUpdate(rsa, canonical.constData(), size_t(canonical.size())) == 1
                          && EVP_DigestSignFinal(rsa, nullptr, &valueSize) == 1 && valueSize <= sizeof value
                          && EVP_DigestSignFinal(rsa, value, &valueSize) == 1;
    EVP_MD_CTX_free(rsa);
    if (!signedOk || !writeBase64(signatureValue, value, valueSize))
        return failure(QStringLiteral("valor da assinatura"));

    // 3. KeyInfo: the signer's certificate.
    xmlNodePtr certificateNode = xmlSecFindChild(x509Data, xmlSecNodeX509Certificate, xmlSecDSigNs);
    if (!certificateNode)
        return failure(QStringLiteral("certificado"));
    xmlNodeAddContentLen(certificateNode, BAD_CAST m_key->certificateBase64.constData(),
                         int(m_key->certificateBase64.size()));
    return true;
}

QByteArray XmlSigner::sign(const QByteArray &xml, const QString &elementName, QString *error,
                           const QString &idAttribute) const
{
    XmlDocument document = XmlDocument::parse(xml, error);
    if (document.isNull())
        return {};
    if (!sign(document, elementName, error, idAttribute))
        return {};
    QByteArray start = xml.left(64).trimmed();
    if (start.startsWith("\xEF\xBB\xBF"))
        start = start.mid(3);
    const bool declaration = start.startsWith("<?xml");
    return document.toByteArray(declaration);
}

bool XmlSigner::verify(const QByteArray &xml, const QString &elementName, QString *error, const QString &idAttribute)
{
    QString parseError;
    XmlDocument document = XmlDocument::parse(xml, &parseError);
    if (document.isNull()) {
        if (error)
            *error = QStringLiteral("O XML não é legível: %1").arg(parseError);
        return false;
    }
    return verify(document, elementName, error, idAttribute);
}

bool XmlSigner::verify(XmlDocument &document, const QString &elementName, QString *error, const QString &idAttribute)
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    const QString problem = signatureLibraryProblem();
    if (!problem.isEmpty())
        return fail(problem);
    const SignedElement registration(document, elementName, idAttribute);
    if (!registration.problem().isEmpty())
        return fail(registration.problem());
    xmlNodePtr element = registration.element();
    xmlNodePtr parent = element->parent;
    const QString uri = QLatin1Char('#') + registration.id();
    const std::vector<xmlNodePtr> signatures =
        parent && parent->type == XML_ELEMENT_NODE ? signaturesOf(parent, uri) : std::vector<xmlNodePtr>();
    if (signatures.empty())
        return fail(QStringLiteral("O documento não está assinado: nenhuma assinatura se refere a %1 %2.")
                        .arg(elementName, registration.id()));
    if (signatures.size() > 1)
        return fail(QStringLiteral("O documento tem mais de uma assinatura de %1 %2.").arg(elementName, registration.id()));
    xmlNodePtr signature = signatures.front();
    xmlNodePtr signedInfo = xmlSecFindChild(signature, xmlSecNodeSignedInfo, xmlSecDSigNs);
    int references = 0;
    for (xmlNodePtr child = signedInfo ? signedInfo->children : nullptr; child; child = child->next)
        references += child->type == XML_ELEMENT_NODE && xmlSecCheckNodeName(child, xmlSecNodeReference, xmlSecDSigNs);
    if (references != 1)
        return fail(QStringLiteral("A assinatura de %1 deve ter uma só referência (tem %2).").arg(elementName).arg(references));

    // The key of the certificate the signature carries.
    X509 *certificate = signerCertificate(signature);
    if (!certificate) {
        takeOpenSslErrors();
        return fail(QStringLiteral("A assinatura de %1 não traz um certificado legível do assinante (X509Certificate).")
                        .arg(elementName));
    }
    xmlSecKeyDataPtr value = xmlSecOpenSSLX509CertGetKey(certificate);
    X509_free(certificate);
    xmlSecKeyPtr key = value ? xmlSecKeyCreate() : nullptr;
    if (!key || xmlSecKeySetValue(key, value) < 0) {
        if (key)
            xmlSecKeyDestroy(key);
        if (value)
            xmlSecKeyDataDestroy(value);
        takeOpenSslErrors();
        return fail(QStringLiteral("A chave do certificado do assinante de %1 não pôde ser lida.").arg(elementName));
    }

    takeSignatureErrors();
    xmlSecDSigCtxPtr ctx = xmlSecDSigCtxCreate(nullptr);
    if (!ctx) {
        xmlSecKeyDestroy(key);
        return fail(QStringLiteral("A conferência da assinatura não pôde ser preparada."));
    }
    ctx->signKey = key;   // the context's from now on
    ctx->enabledReferenceUris = xmlSecTransformUriTypeSameDocument;
    // What a fiscal signature may use, nothing else (no XPath, XSLT or external reference).
    for (xmlSecTransformId id : {xmlSecTransformEnvelopedId, xmlSecTransformInclC14NId, xmlSecTransformSha1Id,
                                 xmlSecTransformSha256Id})
        xmlSecDSigCtxEnableReferenceTransform(ctx, id);
    for (xmlSecTransformId id : {xmlSecTransformInclC14NId, xmlSecTransformRsaSha1Id, xmlSecTransformRsaSha256Id})
        xmlSecDSigCtxEnableSignatureTransform(ctx, id);
    const int result = xmlSecDSigCtxVerify(ctx, signature);
    bool ok = false;
    QString text;
    if (result < 0) {
        const QString detail = libraryErrors();
        text = QStringLiteral("A assinatura de %1 não pôde ser conferida%2.")
                   .arg(elementName, detail.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(detail));
    } else if (ctx->status == xmlSecDSigStatusSucceeded) {
        ok = true;
    } else {
        const auto *ref = static_cast<xmlSecDSigReferenceCtxPtr>(xmlSecPtrListGetItem(&ctx->signedInfoReferences, 0));
        if (ref && ref->status != xmlSecDSigStatusSucceeded)
            text = QStringLiteral("O conteúdo assinado de %1 foi alterado depois da assinatura: o resumo (DigestValue) "
                                  "não confere.")
                       .arg(elementName);
        else
            text = QStringLiteral("O valor da assinatura (SignatureValue) de %1 não confere com o certificado do "
                                  "assinante.")
                       .arg(elementName);
        libraryErrors();   // a failed check is no library error
    }
    xmlSecDSigCtxDestroy(ctx);
    return ok || fail(text);
}

} // namespace frota::fiscal
