#include "platform/fiscal/XmlSigner.h"

#include <libxml/tree.h>
#include <libxml/valid.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <xmlsec/crypto.h>
#include <xmlsec/keys.h>
#include <xmlsec/openssl/evp.h>
#include <xmlsec/openssl/x509.h>
#include <xmlsec/templates.h>
#include <xmlsec/transforms.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

#include "platform/fiscal/FiscalLibraries.h"

namespace frota::fiscal {

struct XmlSigner::Key {
    xmlSecKeyPtr key = nullptr;
    ~Key()
    {
        if (key)
            xmlSecKeyDestroy(key);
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
    EVP_PKEY_up_ref(pkey);
    xmlSecKeyDataPtr value = xmlSecOpenSSLEvpKeyAdopt(pkey);
    if (!value) {
        EVP_PKEY_free(pkey);
        m_problem = QStringLiteral("A chave privada do certificado não é aceita para assinatura (%1).")
                        .arg(takeOpenSslErrors());
        return;
    }
    m_key->key = xmlSecKeyCreate();
    if (xmlSecKeySetValue(m_key->key, value) < 0) {
        xmlSecKeyDataDestroy(value);
        m_problem = QStringLiteral("A chave privada do certificado não é aceita para assinatura.");
        return;
    }
    // The key's certificate goes into KeyInfo; the issuers of the file stay out of it.
    xmlSecKeyDataPtr x509 = xmlSecKeyEnsureData(m_key->key, xmlSecOpenSSLKeyDataX509Id);
    X509 *forKey = X509_dup(certificate.x509());
    X509 *forList = X509_dup(certificate.x509());
    if (!x509 || xmlSecOpenSSLKeyDataX509AdoptKeyCert(x509, forKey) < 0) {
        X509_free(forKey);
        X509_free(forList);
        m_problem = QStringLiteral("O certificado não pôde ser preparado para a assinatura.");
        return;
    }
    if (xmlSecOpenSSLKeyDataX509AdoptCert(x509, forList) < 0) {
        X509_free(forList);
        m_problem = QStringLiteral("O certificado não pôde ser preparado para a assinatura.");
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
    if (document.isNull())
        return fail(QStringLiteral("Documento XML vazio; nada a assinar."));

    xmlNodePtr element = document.findElement(elementName);
    if (!element)
        return fail(QStringLiteral("O elemento %1 não foi encontrado no XML a assinar.").arg(elementName));
    const QByteArray idName = idAttribute.toUtf8();
    xmlAttrPtr idAttr = xmlHasProp(element, BAD_CAST idName.constData());
    const QString id = XmlDocument::attribute(element, idAttribute);
    if (!idAttr || id.isEmpty())
        return fail(QStringLiteral("O elemento %1 não tem o atributo %2 a referenciar na assinatura.")
                        .arg(elementName, idAttribute));
    xmlNodePtr parent = element->parent;
    if (!parent || parent->type != XML_ELEMENT_NODE)
        return fail(QStringLiteral("O elemento %1 é a raiz do XML; a assinatura precisa de um elemento que o "
                                   "contenha.")
                        .arg(elementName));

    // The Id must name this element alone, and resolve to it while the signature is made.
    xmlDocPtr doc = document.doc();
    const QByteArray idValue = id.toUtf8();
    if (sameIdElsewhere(document.root(), element, idName, idValue))
        return fail(QStringLiteral("O Id %1 aparece em mais de um elemento do XML.").arg(id));
    xmlAttrPtr registered = xmlGetID(doc, BAD_CAST idValue.constData());
    bool added = false;
    if (!registered) {
        if (!xmlAddID(nullptr, doc, BAD_CAST idValue.constData(), idAttr))
            return fail(QStringLiteral("O Id %1 não pôde ser registrado para a assinatura.").arg(id));
        added = true;
    } else if (registered != idAttr) {
        return fail(QStringLiteral("O Id %1 aparece em mais de um elemento do XML.").arg(id));
    }
    // A registration of our own is taken back afterwards: the schema validator registers the
    // document's IDs itself and refuses one that is already there.
    struct Unregister {
        xmlDocPtr doc;
        xmlAttrPtr attr;
        bool active;
        ~Unregister()
        {
            if (active)
                xmlRemoveID(doc, attr);
        }
    } unregister{doc, idAttr, added};

    // A signature made before over the same element is replaced.
    const QString uri = QLatin1Char('#') + id;
    for (xmlNodePtr child = parent->children; child;) {
        xmlNodePtr next = child->next;
        if (child->type == XML_ELEMENT_NODE && xmlSecCheckNodeName(child, xmlSecNodeSignature, xmlSecDSigNs)
            && referenceUri(child) == uri) {
            xmlUnlinkNode(child);
            xmlFreeNode(child);
        }
        child = next;
    }

    xmlNodePtr signature = xmlSecTmplSignatureCreate(doc, xmlSecTransformInclC14NId, xmlSecTransformRsaSha1Id,
                                                     nullptr);
    if (!signature)
        return fail(QStringLiteral("Não foi possível montar a assinatura do elemento %1.").arg(elementName));
    xmlAddChild(parent, signature);
    const QByteArray uriBytes = uri.toUtf8();
    xmlNodePtr reference = xmlSecTmplSignatureAddReference(signature, xmlSecTransformSha1Id, nullptr,
                                                           BAD_CAST uriBytes.constData(), nullptr);
    xmlNodePtr keyInfo = xmlSecTmplSignatureEnsureKeyInfo(signature, nullptr);
    xmlNodePtr x509Data = keyInfo ? xmlSecTmplKeyInfoAddX509Data(keyInfo) : nullptr;
    if (!reference || !xmlSecTmplReferenceAddTransform(reference, xmlSecTransformEnvelopedId)
        || !xmlSecTmplReferenceAddTransform(reference, xmlSecTransformInclC14NId) || !x509Data
        || !xmlSecTmplX509DataAddCertificate(x509Data)) {
        xmlUnlinkNode(signature);
        xmlFreeNode(signature);
        return fail(QStringLiteral("Não foi possível montar a assinatura do elemento %1.").arg(elementName));
    }

    takeSignatureErrors();
    xmlSecDSigCtxPtr ctx = xmlSecDSigCtxCreate(nullptr);
    ctx->enabledReferenceUris = xmlSecTransformUriTypeSameDocument;
    ctx->signKey = m_key->key;   // lent: taken back before the context is destroyed
    const int result = xmlSecDSigCtxSign(ctx, signature);
    ctx->signKey = nullptr;
    xmlSecDSigCtxDestroy(ctx);
    if (result < 0) {
        xmlUnlinkNode(signature);
        xmlFreeNode(signature);
        QString detail = takeSignatureErrors();
        const QString openssl = takeOpenSslErrors();
        if (!openssl.isEmpty())
            detail += (detail.isEmpty() ? QString() : QStringLiteral("; ")) + openssl;
        return fail(QStringLiteral("Falha ao assinar o elemento %1%2.")
                        .arg(elementName, detail.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(detail)));
    }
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

} // namespace frota::fiscal
