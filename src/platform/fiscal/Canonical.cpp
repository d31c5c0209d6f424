#include "platform/fiscal/Canonical.h"

#include <algorithm>
#include <string>
#include <vector>

#include <libxml/c14n.h>
#include <libxml/tree.h>
#include <libxml/uri.h>

namespace frota::fiscal {

namespace {

bool isXmlNamespace(const xmlNs *ns)
{
    return ns && xmlStrEqual(ns->prefix, BAD_CAST "xml") && xmlStrEqual(ns->href, XML_XML_NAMESPACE);
}

// A prefix as the canonical form compares it: the default namespace's (null or "") first.
const xmlChar *prefixOf(const xmlNs *ns)
{
    return ns->prefix ? ns->prefix : BAD_CAST "";
}

// A namespace declaration the writer renders as libxml2 does: a name libxml2 parses as an
// absolute URI (it refuses the form of a document with a relative one) and no quote (libxml2
// would change the quoting of the value). The xml prefix only with its own name.
bool plainDeclaration(const xmlNs *ns)
{
    if (xmlStrEqual(ns->prefix, BAD_CAST "xml"))
        return xmlStrEqual(ns->href, XML_XML_NAMESPACE);
    if (!ns->href || !*ns->href)
        return !ns->prefix || !*ns->prefix;   // xmlns="" only for the default namespace
    if (xmlStrchr(ns->href, '"'))
        return false;
    xmlURIPtr uri = xmlParseURI(reinterpret_cast<const char *>(ns->href));
    const bool absolute = uri && uri->scheme && *uri->scheme;
    xmlFreeURI(uri);
    return absolute;
}

// True when every node of the document is one the writer renders itself: elements with plain
// namespace declarations and attributes of plain text, texts, CDATA, comments and processing
// instructions. libxml2 checks the namespace declarations of the whole document, not only of
// the element canonicalized, so the whole document is looked at.
bool plainDocument(xmlDocPtr doc)
{
    if (!doc || doc->charset != XML_CHAR_ENCODING_UTF8)
        return false;
    for (xmlNodePtr node = doc->children; node;) {
        switch (node->type) {
        case XML_ELEMENT_NODE:
            for (const xmlNs *ns = node->nsDef; ns; ns = ns->next)
                if (!plainDeclaration(ns))
                    return false;
            for (const xmlAttr *attr = node->properties; attr; attr = attr->next)
                for (const xmlNode *part = attr->children; part; part = part->next)
                    if (part->type != XML_TEXT_NODE)
                        return false;
            break;
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
        case XML_COMMENT_NODE:
        case XML_PI_NODE:
            break;
        default:
            return false;
        }
        if (node->type == XML_ELEMENT_NODE && node->children) {
            node = node->children;
            continue;
        }
        while (node && !node->next)
            node = node->parent && node->parent->type != XML_DOCUMENT_NODE ? node->parent : nullptr;
        if (node)
            node = node->next;
    }
    return true;
}

// The canonical form written straight from the tree.
class Writer {
public:
    explicit Writer(std::string &out) : m_out(out) {}

    void apex(xmlNodePtr element)
    {
        // Every namespace in scope, the nearest declaration of each prefix, rendered on the
        // element itself (an empty default namespace is not rendered: nothing to take back).
        std::vector<const xmlNs *> rendered;
        for (xmlNodePtr n = element; n && n->type == XML_ELEMENT_NODE; n = n->parent)
            for (const xmlNs *ns = n->nsDef; ns; ns = ns->next) {
                if (isXmlNamespace(ns) || bound(prefixOf(ns)))
                    continue;
                m_scope.push_back(ns);
                if (ns->href && *ns->href)
                    rendered.push_back(ns);
            }
        // The attributes in the xml namespace of the ancestors (the nearest of each name) that
        // the element does not carry itself.
        collectAttributes(element);
        for (xmlNodePtr n = element->parent; n && n->type == XML_ELEMENT_NODE; n = n->parent)
            for (xmlAttrPtr attr = n->properties; attr; attr = attr->next)
                if (isXmlNamespace(attr->ns)
                    && std::none_of(m_attributes.begin(), m_attributes.end(), [attr](xmlAttrPtr a) {
                           return isXmlNamespace(a->ns) && xmlStrEqual(a->name, attr->name);
                       }))
                    m_attributes.push_back(attr);
        element_(element, rendered);
    }

private:
    // The value a prefix is bound to where the writer stands; null when it is not bound.
    const xmlChar *bound(const xmlChar *prefix) const
    {
        for (auto it = m_scope.rbegin(); it != m_scope.rend(); ++it)
            if (xmlStrEqual(prefixOf(*it), prefix))
                return (*it)->href ? (*it)->href : BAD_CAST "";
        return nullptr;
    }

    void collectAttributes(xmlNodePtr element)
    {
        m_attributes.clear();
        for (xmlAttrPtr attr = element->properties; attr; attr = attr->next)
            m_attributes.push_back(attr);
    }

    // The qualified name of an element or attribute.
    void name(const xmlNs *ns, const xmlChar *local)
    {
        if (ns && ns->prefix && *ns->prefix)
            m_out.append(reinterpret_cast<const char *>(ns->prefix)).append(1, ':');
        m_out.append(reinterpret_cast<const char *>(local));
    }

    // Texts: & < > and carriage return escaped; attribute values: & < " tab, line feed and
    // carriage return.
    void escaped(const xmlChar *content, bool attribute)
    {
        const char *run = reinterpret_cast<const char *>(content);
        const char *p = run;
        for (; *p; ++p) {
            const char *escape = nullptr;
            switch (*p) {
            case '&': escape = "&amp;"; break;
            case '<': escape = "&lt;"; break;
            case '\r': escape = "&#xD;"; break;
            case '>': escape = attribute ? nullptr : "&gt;"; break;
            case '"': escape = attribute ? "&quot;" : nullptr; break;
            case '\t': escape = attribute ? "&#x9;" : nullptr; break;
            case '\n': escape = attribute ? "&#xA;" : nullptr; break;
            default: break;
            }
            if (!escape)
                continue;
            m_out.append(run, size_t(p - run)).append(escape);
            run = p + 1;
        }
        m_out.append(run, size_t(p - run));
    }

    // Namespace declarations by prefix, the default one first; attributes without a namespace
    // first, then by namespace name, each by local name.
    static bool nsBefore(const xmlNs *a, const xmlNs *b) { return xmlStrcmp(prefixOf(a), prefixOf(b)) < 0; }
    static bool attributeBefore(const xmlAttr *a, const xmlAttr *b)
    {
        if (!a->ns != !b->ns)
            return !a->ns;
        if (a->ns && a->ns != b->ns) {
            const int byNamespace = xmlStrcmp(a->ns->href, b->ns->href);
            if (byNamespace != 0)
                return byNamespace < 0;
        }
        return xmlStrcmp(a->name, b->name) < 0;
    }

    // The element with the declarations `rendered` and the attributes collected for it.
    void element_(xmlNodePtr element, std::vector<const xmlNs *> &rendered)
    {
        m_out.append(1, '<');
        name(element->ns, element->name);
        std::sort(rendered.begin(), rendered.end(), nsBefore);
        for (const xmlNs *ns : rendered) {
            if (ns->prefix && *ns->prefix) {
                m_out.append(" xmlns:").append(reinterpret_cast<const char *>(ns->prefix)).append("=\"");
            } else {
                m_out.append(" xmlns=\"");
            }
            m_out.append(reinterpret_cast<const char *>(ns->href ? ns->href : BAD_CAST "")).append(1, '"');
        }
        std::sort(m_attributes.begin(), m_attributes.end(), attributeBefore);
        for (const xmlAttr *attr : m_attributes) {
            m_out.append(1, ' ');
            name(attr->ns, attr->name);
            m_out.append("=\"");
            for (const xmlNode *part = attr->children; part; part = part->next)
                if (part->content)
                    escaped(part->content, true);
            m_out.append(1, '"');
        }
        m_out.append(1, '>');
        for (xmlNodePtr child = element->children; child; child = child->next) {
            switch (child->type) {
            case XML_ELEMENT_NODE:
                descendant(child);
                break;
            case XML_TEXT_NODE:
            case XML_CDATA_SECTION_NODE:
                if (child->content)
                    escaped(child->content, false);
                break;
            case XML_PI_NODE:
                m_out.append("<?").append(reinterpret_cast<const char *>(child->name));
                if (child->content && *child->content) {
                    m_out.append(1, ' ');
                    QByteArray content(reinterpret_cast<const char *>(child->content));
                    content.replace("\r", "&#xD;");
                    m_out.append(content.constData(), size_t(content.size()));
                }
                m_out.append("?>");
                break;
            default:   // comments are left out
                break;
            }
        }
        m_out.append("</");
        name(element->ns, element->name);
        m_out.append(1, '>');
    }

    // An element below the first: the declarations whose value differs from the one in scope.
    void descendant(xmlNodePtr element)
    {
        const size_t mark = m_scope.size();
        std::vector<const xmlNs *> rendered;
        for (const xmlNs *ns = element->nsDef; ns; ns = ns->next) {
            if (isXmlNamespace(ns))
                continue;
            const xmlChar *prefix = prefixOf(ns);
            const xmlChar *now = bound(prefix);
            const xmlChar *value = ns->href ? ns->href : BAD_CAST "";
            if (!now && !*prefix)
                now = BAD_CAST "";   // no default namespace is the empty one
            if (!now || !xmlStrEqual(now, value))
                rendered.push_back(ns);
            m_scope.push_back(ns);
        }
        collectAttributes(element);
        element_(element, rendered);
        m_scope.resize(mark);
    }

    std::string &m_out;
    std::vector<const xmlNs *> m_scope;   // the declarations in scope, the nearest last
    std::vector<xmlAttrPtr> m_attributes;
};

// C14N visibility: `element` and everything under it (its attributes and the namespaces in
// scope on its elements included), nothing else.
int insideElement(void *element, xmlNodePtr node, xmlNodePtr parent)
{
    xmlNodePtr n = (node->type == XML_NAMESPACE_DECL || node->type == XML_ATTRIBUTE_NODE) ? parent : node;
    for (; n; n = n->parent)
        if (n == element)
            return 1;
    return 0;
}

int appendBytes(void *target, const char *buffer, int length)
{
    static_cast<QByteArray *>(target)->append(buffer, length);
    return length;
}

} // namespace

bool canonicalElementByLibxml(xmlNodePtr element, QByteArray *canonical)
{
    canonical->clear();
    xmlOutputBufferPtr out = xmlOutputBufferCreateIO(appendBytes, nullptr, canonical, nullptr);
    if (!out)
        return false;
    const int written = xmlC14NExecute(element->doc, insideElement, element, XML_C14N_1_0, nullptr, 0, out);
    const int closed = xmlOutputBufferClose(out);
    return written >= 0 && closed >= 0;
}

bool canonicalElement(xmlNodePtr element, QByteArray *canonical)
{
    if (!element || element->type != XML_ELEMENT_NODE || !plainDocument(element->doc))
        return element && canonicalElementByLibxml(element, canonical);
    std::string buffer;
    buffer.reserve(16 * 1024);
    Writer(buffer).apex(element);
    *canonical = QByteArray(buffer.data(), qsizetype(buffer.size()));
    return true;
}

} // namespace frota::fiscal
