#pragma once
// A parsed XML document (libxml2) owned by one object, with the few look-ups the fiscal layer
// needs. Parsing never reaches the network and never expands external entities.
//
// Fiscal documents, their processed forms and the web services' answers never carry a document
// type declaration, so a text with one (<!DOCTYPE ...>, where entities that expand without bound
// would be declared) is refused before anything reads it. So is a text over kMaxBytes, and an
// element with more than kMaxAttributes attributes (the parser's duplicate check is quadratic in
// their number): both are refused before the parser sees them.

#include <QByteArray>
#include <QString>
#include <vector>

struct _xmlDoc;
struct _xmlNode;

namespace frota::fiscal {

class XmlDocument {
public:
    XmlDocument() = default;
    ~XmlDocument();
    XmlDocument(XmlDocument &&other) noexcept;
    XmlDocument &operator=(XmlDocument &&other) noexcept;
    XmlDocument(const XmlDocument &) = delete;
    XmlDocument &operator=(const XmlDocument &) = delete;

    // The largest XML text read (a file or an answer): an NF-e of 990 items is about 1 MB.
    static constexpr qsizetype kMaxBytes = 10 * 1024 * 1024;
    static constexpr int kMaxAttributes = 256;
    // The message for a text of `size` bytes over kMaxBytes ("... MB, acima do limite de 10 MB").
    static QString tooLargeMessage(qint64 size);

    // A null document with a Portuguese message (line and parser text) when `xml` is not
    // well-formed, has a document type declaration, is larger than kMaxBytes or has an element
    // with more than kMaxAttributes attributes.
    static XmlDocument parse(const QByteArray &xml, QString *error);
    // Takes ownership of a libxml2 document.
    static XmlDocument adopt(_xmlDoc *doc);

    bool isNull() const { return m_doc == nullptr; }
    _xmlDoc *doc() const { return m_doc; }
    _xmlNode *root() const;

    // UTF-8 text of the whole document, unindented, with or without the declaration
    // <?xml version="1.0" encoding="UTF-8"?>; no line break at the end.
    QByteArray toByteArray(bool declaration = true) const;

    // The first element of that local name (any namespace) in document order, or null.
    _xmlNode *findElement(const QString &localName) const;
    // The text of the first element of that local name; empty when there is none.
    QString elementText(const QString &localName) const;

    // Helpers on nodes of any document.
    static _xmlNode *findElement(_xmlNode *from, const QString &localName);
    // The child elements of a node in order, all of them or those of one local name.
    static std::vector<_xmlNode *> childElements(const _xmlNode *parent, const QString &localName = QString());
    static QString localName(const _xmlNode *node);
    // The namespace of an element (empty when it has none).
    static QString namespaceUri(const _xmlNode *node);
    static QString text(const _xmlNode *node);
    static QString attribute(const _xmlNode *node, const QString &name);
    // Walking the elements of a node: its first child element, the element after it among its
    // siblings, the first child element of that local name; null when there is none.
    static _xmlNode *firstChildElement(const _xmlNode *node);
    static _xmlNode *nextElement(const _xmlNode *node);
    static _xmlNode *childElement(const _xmlNode *node, const char *localName);
    // The text after the XML declaration (<?xml ... ?>) when it starts with one; else the text
    // as it is.
    static QByteArray withoutDeclaration(const QByteArray &xml);
    // The text with the declaration <?xml version="1.0" encoding="UTF-8"?> in front, unless it
    // starts with one already (the form of every XML file the fiscal module writes).
    static QByteArray withDeclaration(const QByteArray &xml);
    // The element with its subtree as a document of its own (the namespaces it uses declared
    // on it), unindented, without declaration.
    static QByteArray elementToByteArray(_xmlNode *element);

private:
    explicit XmlDocument(_xmlDoc *doc) : m_doc(doc) {}
    _xmlDoc *m_doc = nullptr;
};

} // namespace frota::fiscal
