#include "platform/fiscal/Xml.h"

#include <cstring>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include "platform/fiscal/FiscalLibraries.h"

namespace frota::fiscal {

namespace {

QByteArray save(xmlDocPtr doc, xmlNodePtr node, bool declaration)
{
    xmlBufferPtr buffer = xmlBufferCreate();
    xmlSaveCtxtPtr ctxt = xmlSaveToBuffer(buffer, "UTF-8", declaration ? 0 : XML_SAVE_NO_DECL);
    if (node)
        xmlSaveTree(ctxt, node);
    else
        xmlSaveDoc(ctxt, doc);
    xmlSaveClose(ctxt);
    QByteArray bytes(reinterpret_cast<const char *>(xmlBufferContent(buffer)), int(xmlBufferLength(buffer)));
    xmlBufferFree(buffer);
    while (bytes.endsWith('\n'))
        bytes.chop(1);
    return bytes;
}

// Counts the attributes of each start tag in one linear pass over the text, without parsing:
// true when one has more than `limit`. Comments, CDATA sections, processing instructions and
// declarations are stepped over whole; quoted attribute values may hold '>' and '='.
bool tooManyAttributes(const QByteArray &xml, int limit)
{
    const char *p = xml.constData();
    const char *const end = p + xml.size();
    const auto skipPast = [&](const char *from, const char *marker, size_t length) {
        for (const char *q = from; q + length <= end; ++q) {
            if (memcmp(q, marker, length) == 0)
                return q + length;
        }
        return end;
    };
    while (p < end) {
        p = static_cast<const char *>(memchr(p, '<', size_t(end - p)));
        if (!p)
            return false;
        ++p;
        if (p < end && *p == '!') {
            if (end - p >= 3 && p[1] == '-' && p[2] == '-')
                p = skipPast(p + 3, "-->", 3);
            else if (end - p >= 8 && memcmp(p, "![CDATA[", 8) == 0)
                p = skipPast(p + 8, "]]>", 3);
            else
                p = skipPast(p, ">", 1);
            continue;
        }
        if (p < end && *p == '?') {
            p = skipPast(p, "?>", 2);
            continue;
        }
        int attributes = 0;
        char quote = 0;
        for (; p < end; ++p) {
            const char c = *p;
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '=') {
                if (++attributes > limit)
                    return true;
            } else if (c == '>') {
                ++p;
                break;
            }
        }
    }
    return false;
}

// Set by refuseDoctype during one parse on this thread.
thread_local bool doctypeSeen = false;

// A document type declaration stops the parse where it starts: its entities are never read.
// (The SAX2 handlers receive the parser context as their user data.)
void refuseDoctype(void *context, const xmlChar *, const xmlChar *, const xmlChar *)
{
    doctypeSeen = true;
    xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
}

} // namespace

QString XmlDocument::tooLargeMessage(qint64 size)
{
    return QStringLiteral("O XML tem %1 MB, acima do limite de %2 MB: não é um documento fiscal.")
        .arg(QString::number(double(size) / (1024.0 * 1024.0), 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')))
        .arg(kMaxBytes / (1024 * 1024));
}

XmlDocument::~XmlDocument()
{
    if (m_doc)
        xmlFreeDoc(m_doc);
}

XmlDocument::XmlDocument(XmlDocument &&other) noexcept : m_doc(other.m_doc)
{
    other.m_doc = nullptr;
}

XmlDocument &XmlDocument::operator=(XmlDocument &&other) noexcept
{
    if (this != &other) {
        if (m_doc)
            xmlFreeDoc(m_doc);
        m_doc = other.m_doc;
        other.m_doc = nullptr;
    }
    return *this;
}

XmlDocument XmlDocument::parse(const QByteArray &xml, QString *error)
{
    if (xml.size() > kMaxBytes) {
        if (error)
            *error = tooLargeMessage(xml.size());
        return {};
    }
    if (tooManyAttributes(xml, kMaxAttributes)) {
        if (error)
            *error = QStringLiteral("O XML tem um elemento com mais de %1 atributos: não é um documento fiscal.")
                         .arg(kMaxAttributes);
        return {};
    }
    ensureFiscalLibraries();
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt) {
        if (error)
            *error = QStringLiteral("Memória insuficiente para ler o XML.");
        return {};
    }
    doctypeSeen = false;
    ctxt->sax->internalSubset = &refuseDoctype;
    xmlDocPtr doc = xmlCtxtReadMemory(ctxt, xml.constData(), int(xml.size()), nullptr, nullptr,
                                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (doctypeSeen || (doc && (doc->intSubset || doc->extSubset))) {
        if (error)
            *error = QStringLiteral("O XML tem uma declaração de tipo de documento (DOCTYPE), que nenhum documento "
                                    "fiscal tem: recusado sem ser lido.");
        if (doc)
            xmlFreeDoc(doc);
        xmlFreeParserCtxt(ctxt);
        return {};
    }
    if (!doc || !xmlDocGetRootElement(doc)) {
        if (error) {
            const xmlError *e = xmlCtxtGetLastError(ctxt);
            const QString detail = e && e->message ? QString::fromUtf8(e->message).trimmed()
                                                   : QStringLiteral("documento vazio");
            *error = QStringLiteral("XML mal formado (linha %1): %2").arg(e ? e->line : 0).arg(detail);
        }
        if (doc)
            xmlFreeDoc(doc);
        xmlFreeParserCtxt(ctxt);
        return {};
    }
    xmlFreeParserCtxt(ctxt);
    return XmlDocument(doc);
}

XmlDocument XmlDocument::adopt(_xmlDoc *doc)
{
    return XmlDocument(doc);
}

_xmlNode *XmlDocument::root() const
{
    return m_doc ? xmlDocGetRootElement(m_doc) : nullptr;
}

QByteArray XmlDocument::toByteArray(bool declaration) const
{
    return m_doc ? save(m_doc, nullptr, declaration) : QByteArray();
}

_xmlNode *XmlDocument::findElement(const QString &localName) const
{
    return findElement(root(), localName);
}

QString XmlDocument::elementText(const QString &localName) const
{
    return text(findElement(localName));
}

_xmlNode *XmlDocument::findElement(_xmlNode *from, const QString &localName)
{
    const QByteArray name = localName.toUtf8();
    // Depth-first, document order, without recursion.
    xmlNodePtr node = from;
    while (node) {
        if (node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, BAD_CAST name.constData()))
            return node;
        if (node->children && node->type == XML_ELEMENT_NODE) {
            node = node->children;
            continue;
        }
        while (node && node != from && !node->next)
            node = node->parent;
        if (!node || node == from)
            return nullptr;
        node = node->next;
    }
    return nullptr;
}

std::vector<_xmlNode *> XmlDocument::childElements(const _xmlNode *parent, const QString &localName)
{
    std::vector<_xmlNode *> out;
    if (!parent)
        return out;
    const QByteArray name = localName.toUtf8();
    for (xmlNodePtr node = parent->children; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE && (name.isEmpty() || xmlStrEqual(node->name, BAD_CAST name.constData())))
            out.push_back(node);
    }
    return out;
}

QString XmlDocument::localName(const _xmlNode *node)
{
    return node ? QString::fromUtf8(reinterpret_cast<const char *>(node->name)) : QString();
}

QString XmlDocument::namespaceUri(const _xmlNode *node)
{
    return node && node->ns && node->ns->href ? QString::fromUtf8(reinterpret_cast<const char *>(node->ns->href)) : QString();
}

QString XmlDocument::text(const _xmlNode *node)
{
    if (!node)
        return {};
    xmlChar *content = xmlNodeGetContent(node);
    const QString value = QString::fromUtf8(reinterpret_cast<const char *>(content));
    xmlFree(content);
    return value;
}

_xmlNode *XmlDocument::firstChildElement(const _xmlNode *node)
{
    if (!node)
        return nullptr;
    for (xmlNodePtr c = node->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE)
            return c;
    return nullptr;
}

_xmlNode *XmlDocument::nextElement(const _xmlNode *node)
{
    if (!node)
        return nullptr;
    for (xmlNodePtr c = node->next; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE)
            return c;
    return nullptr;
}

_xmlNode *XmlDocument::childElement(const _xmlNode *node, const char *localName)
{
    for (xmlNodePtr c = firstChildElement(node); c; c = nextElement(c))
        if (xmlStrEqual(c->name, BAD_CAST localName))
            return c;
    return nullptr;
}

QString XmlDocument::attribute(const _xmlNode *node, const QString &name)
{
    if (!node)
        return {};
    xmlChar *value = xmlGetProp(node, BAD_CAST name.toUtf8().constData());
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(value));
    xmlFree(value);
    return text;
}

QByteArray XmlDocument::withoutDeclaration(const QByteArray &xml)
{
    if (xml.startsWith("<?xml")) {
        const qsizetype end = xml.indexOf("?>");
        if (end >= 0)
            return xml.mid(end + 2);
    }
    return xml;
}

QByteArray XmlDocument::withDeclaration(const QByteArray &xml)
{
    if (xml.startsWith("<?xml"))
        return xml;
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + xml;
}

QByteArray XmlDocument::elementToByteArray(_xmlNode *element)
{
    if (!element)
        return {};
    xmlDocPtr doc = xmlNewDoc(BAD_CAST "1.0");
    xmlNodePtr copy = xmlDocCopyNode(element, doc, 1);
    xmlDocSetRootElement(doc, copy);
    // A namespace the copy uses but the original declared on an ancestor is declared on the
    // copy's root by the copy itself. (xmlReconciliateNs is not used: it takes a default
    // namespace declared inside the copy for an undeclared one and adds "xmlns:default" on
    // the root, which changes the canonical form of every signed element below.)
    const QByteArray bytes = save(doc, nullptr, false);
    xmlFreeDoc(doc);
    return bytes;
}

} // namespace frota::fiscal
