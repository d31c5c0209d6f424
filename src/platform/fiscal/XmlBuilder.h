#pragma once
// Builds a document element by element straight into the libxml2 tree that the signer and the
// validator work on, without writing and parsing text in between. Element names are kept in a
// dictionary of the thread, so a large document costs few allocations.
//
//     XmlBuilder b("NFe", "http://www.portalfiscal.inf.br/nfe");
//     b.open("infNFe");
//     b.attribute("Id", "NFe3525...");
//     b.element("cUF", "35");
//     b.close();
//     XmlDocument doc = b.take();
//
// Texts are UTF-8 as they are to be read (no escaping: the tree is written out escaped). One
// builder belongs to one thread.

#include <QByteArray>
#include <QByteArrayView>

#include "platform/fiscal/Xml.h"

struct _xmlNs;

namespace frota::fiscal {

class XmlBuilder {
public:
    // The document element, in `namespaceUri` as its default namespace (none when empty).
    XmlBuilder(const char *rootName, const char *namespaceUri);
    ~XmlBuilder();
    XmlBuilder(const XmlBuilder &) = delete;
    XmlBuilder &operator=(const XmlBuilder &) = delete;

    // A child of the current element, which becomes the current one until close().
    void open(const char *name);
    void close();
    // An attribute of the current element.
    void attribute(const char *name, QByteArrayView value);
    // A child element holding a text (an empty text gives an empty element).
    void element(const char *name, QByteArrayView text);

    // The document; the builder is empty afterwards.
    XmlDocument take();

private:
    _xmlDoc *m_doc = nullptr;
    _xmlNode *m_current = nullptr;
    _xmlNs *m_ns = nullptr;
};

} // namespace frota::fiscal
