#include "platform/fiscal/XmlBuilder.h"

#include <libxml/tree.h>
#include <libxml/dict.h>

#include "platform/fiscal/FiscalLibraries.h"

namespace frota::fiscal {

namespace {

// The names of the thread's documents; each document holds a reference.
xmlDictPtr threadDictionary()
{
    struct Holder {
        xmlDictPtr dict = xmlDictCreate();
        ~Holder() { xmlDictFree(dict); }
    };
    static thread_local Holder holder;
    return holder.dict;
}

} // namespace

XmlBuilder::XmlBuilder(const char *rootName, const char *namespaceUri)
{
    ensureFiscalLibraries();
    m_doc = xmlNewDoc(BAD_CAST "1.0");
    m_doc->dict = threadDictionary();
    xmlDictReference(m_doc->dict);
    m_doc->encoding = xmlStrdup(BAD_CAST "UTF-8");
    m_current = xmlNewDocNode(m_doc, nullptr, BAD_CAST rootName, nullptr);
    xmlDocSetRootElement(m_doc, m_current);
    if (namespaceUri && *namespaceUri) {
        m_ns = xmlNewNs(m_current, BAD_CAST namespaceUri, nullptr);
        xmlSetNs(m_current, m_ns);
    }
}

XmlBuilder::~XmlBuilder()
{
    if (m_doc)
        xmlFreeDoc(m_doc);
}

void XmlBuilder::open(const char *name)
{
    xmlNodePtr node = xmlNewDocNode(m_doc, m_ns, BAD_CAST name, nullptr);
    xmlAddChild(m_current, node);
    m_current = node;
}

void XmlBuilder::close()
{
    if (m_current && m_current->parent && m_current->parent->type == XML_ELEMENT_NODE)
        m_current = m_current->parent;
}

void XmlBuilder::attribute(const char *name, QByteArrayView value)
{
    const QByteArray text = value.toByteArray();   // xmlNewProp takes a terminated string
    xmlNewProp(m_current, BAD_CAST name, BAD_CAST text.constData());
}

void XmlBuilder::element(const char *name, QByteArrayView text)
{
    xmlNodePtr node = xmlNewDocNode(m_doc, m_ns, BAD_CAST name, nullptr);
    xmlAddChild(m_current, node);
    if (!text.isEmpty())
        xmlAddChild(node, xmlNewDocTextLen(m_doc, reinterpret_cast<const xmlChar *>(text.data()), int(text.size())));
}

XmlDocument XmlBuilder::take()
{
    xmlDocPtr doc = m_doc;
    m_doc = nullptr;
    m_current = nullptr;
    m_ns = nullptr;
    return XmlDocument::adopt(doc);
}

} // namespace frota::fiscal
