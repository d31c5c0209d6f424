#include "support/XmlPath.h"

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

namespace frota::test {

namespace {

template <typename F>
void evaluate(const QByteArray &xml, const QString &expression, F &&use)
{
    xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), "doc.xml", nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS);
    if (!doc)
        return;
    xmlXPathContextPtr ctx = xmlXPathNewContext(doc);
    xmlXPathRegisterNs(ctx, BAD_CAST "n", BAD_CAST "http://www.portalfiscal.inf.br/nfe");
    xmlXPathRegisterNs(ctx, BAD_CAST "ds", BAD_CAST "http://www.w3.org/2000/09/xmldsig#");
    const QByteArray expr = expression.toUtf8();
    xmlXPathObjectPtr result = xmlXPathEvalExpression(BAD_CAST expr.constData(), ctx);
    if (result)
        use(result);
    xmlXPathFreeObject(result);
    xmlXPathFreeContext(ctx);
    xmlFreeDoc(doc);
}

} // namespace

QStringList xpathTexts(const QByteArray &xml, const QString &expression)
{
    QStringList out;
    evaluate(xml, expression, [&](xmlXPathObjectPtr r) {
        if (r->type == XPATH_NODESET && r->nodesetval) {
            for (int i = 0; i < r->nodesetval->nodeNr; ++i) {
                xmlChar *text = xmlNodeGetContent(r->nodesetval->nodeTab[i]);
                out << QString::fromUtf8(reinterpret_cast<const char *>(text));
                xmlFree(text);
            }
        } else if (r->type == XPATH_STRING) {
            out << QString::fromUtf8(reinterpret_cast<const char *>(r->stringval));
        } else if (r->type == XPATH_NUMBER) {
            out << QString::number(r->floatval);
        } else if (r->type == XPATH_BOOLEAN) {
            out << (r->boolval ? QStringLiteral("true") : QStringLiteral("false"));
        }
    });
    return out;
}

QString xpathText(const QByteArray &xml, const QString &expression)
{
    const QStringList all = xpathTexts(xml, expression);
    return all.isEmpty() ? QString() : all.first();
}

int xpathCount(const QByteArray &xml, const QString &expression)
{
    int n = 0;
    evaluate(xml, expression, [&](xmlXPathObjectPtr r) {
        if (r->type == XPATH_NODESET && r->nodesetval)
            n = r->nodesetval->nodeNr;
    });
    return n;
}

} // namespace frota::test
