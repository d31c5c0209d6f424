#include "platform/fiscal/SchemaValidator.h"

#include <map>
#include <memory>
#include <mutex>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>

#include "core/AppFolder.h"
#include "platform/fiscal/FiscalLibraries.h"

namespace frota::fiscal {

namespace {

constexpr char kXsdNs[] = "http://www.w3.org/2001/XMLSchema";

// The documentation of the schema's element declarations, read from the schema files
// themselves (libxml2 keeps no annotations it would hand out).
class Descriptions {
public:
    void load(const QString &schemaPath)
    {
        QSet<QString> seen;
        loadFile(QFileInfo(schemaPath).absoluteFilePath(), seen);
    }

    // The description of an element of the instance, given its parent's name.
    QString describe(const QString &name, const QString &parentName) const
    {
        const auto found = m_byName.constFind(name);
        if (found == m_byName.cend())
            return {};
        const QList<Entry> &entries = found.value();
        const QStringList parentTypes = m_typesOf.value(parentName);
        for (const Entry &e : entries)
            if (!e.inType && e.context == parentName)
                return e.text;
        for (const Entry &e : entries)
            if (e.inType && parentTypes.contains(e.context))
                return e.text;
        return entries.first().text;
    }

private:
    struct Entry {
        QString context;   // enclosing element declaration, or named complex type
        bool inType = false;
        QString text;
    };

    static bool isXsd(xmlNodePtr node, const char *name)
    {
        return node->type == XML_ELEMENT_NODE && node->ns && xmlStrEqual(node->ns->href, BAD_CAST kXsdNs)
               && xmlStrEqual(node->name, BAD_CAST name);
    }

    static QString documentationOf(xmlNodePtr element)
    {
        for (xmlNodePtr c = element->children; c; c = c->next) {
            if (!isXsd(c, "annotation"))
                continue;
            for (xmlNodePtr d = c->children; d; d = d->next)
                if (isXsd(d, "documentation"))
                    return XmlDocument::text(d).simplified();
        }
        return {};
    }

    static QString localPart(const QString &qname)
    {
        const int colon = qname.indexOf(QLatin1Char(':'));
        return colon < 0 ? qname : qname.mid(colon + 1);
    }

    void walk(xmlNodePtr node, const QString &context, bool inType, const QString &folder, QSet<QString> &seen)
    {
        for (xmlNodePtr c = node->children; c; c = c->next) {
            if (c->type != XML_ELEMENT_NODE)
                continue;
            QString childContext = context;
            bool childInType = inType;
            if (isXsd(c, "element")) {
                const QString name = XmlDocument::attribute(c, QStringLiteral("name"));
                if (!name.isEmpty()) {
                    const QString doc = documentationOf(c);
                    if (!doc.isEmpty())
                        m_byName[name].append(Entry{context, inType, doc});
                    const QString type = XmlDocument::attribute(c, QStringLiteral("type"));
                    if (!type.isEmpty())
                        m_typesOf[name].append(localPart(type));
                    childContext = name;
                    childInType = false;
                }
            } else if (isXsd(c, "complexType")) {
                const QString name = XmlDocument::attribute(c, QStringLiteral("name"));
                if (!name.isEmpty()) {
                    childContext = name;
                    childInType = true;
                }
            } else if (isXsd(c, "include") || isXsd(c, "import") || isXsd(c, "redefine")) {
                const QString location = XmlDocument::attribute(c, QStringLiteral("schemaLocation"));
                if (!location.isEmpty())
                    loadFile(QFileInfo(QDir(folder), location).absoluteFilePath(), seen);
                continue;
            }
            walk(c, childContext, childInType, folder, seen);
        }
    }

    void loadFile(const QString &path, QSet<QString> &seen)
    {
        if (seen.contains(path))
            return;
        seen.insert(path);
        xmlDocPtr doc = xmlReadFile(path.toLocal8Bit().constData(), nullptr,
                                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        if (!doc)
            return;
        if (xmlNodePtr root = xmlDocGetRootElement(doc))
            walk(root, QString(), false, QFileInfo(path).absolutePath(), seen);
        xmlFreeDoc(doc);
    }

    QHash<QString, QList<Entry>> m_byName;
    QHash<QString, QStringList> m_typesOf;
};

struct LoadedSchema {
    QString path;
    xmlSchemaPtr schema = nullptr;
    std::once_flag descriptionsOnce;
    Descriptions descriptions;

    ~LoadedSchema()
    {
        if (schema)
            xmlSchemaFree(schema);
    }

    const Descriptions &described()
    {
        std::call_once(descriptionsOnce, [this] { descriptions.load(path); });
        return descriptions;
    }
};

std::mutex g_schemasMutex;
std::map<QString, std::shared_ptr<LoadedSchema>> g_schemas;

void collectParserError(void *data, xmlErrorPtr error)
{
    auto *messages = static_cast<QStringList *>(data);
    if (error && error->message && messages->size() < 5)
        messages->append(QString::fromUtf8(error->message).trimmed());
}

std::shared_ptr<LoadedSchema> schemaFor(const QString &path, QString *error)
{
    std::lock_guard<std::mutex> lock(g_schemasMutex);
    const auto found = g_schemas.find(path);
    if (found != g_schemas.end())
        return found->second;

    if (!QFileInfo::exists(path)) {
        *error = QStringLiteral("Schema não encontrado: %1").arg(path);
        return {};
    }
    QStringList problems;
    xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(path.toLocal8Bit().constData());
    xmlSchemaSetParserStructuredErrors(parser, collectParserError, &problems);
    xmlSchemaPtr schema = xmlSchemaParse(parser);
    xmlSchemaFreeParserCtxt(parser);
    if (!schema) {
        *error = QStringLiteral("O schema %1 não pôde ser carregado: %2")
                     .arg(path, problems.isEmpty() ? QStringLiteral("erro desconhecido") : problems.join(QStringLiteral("; ")));
        return {};
    }
    auto loaded = std::make_shared<LoadedSchema>();
    loaded->path = path;
    loaded->schema = schema;
    g_schemas.emplace(path, loaded);
    return loaded;
}

QString elementPath(xmlNodePtr node)
{
    QStringList parts;
    for (xmlNodePtr n = node; n && n->type == XML_ELEMENT_NODE; n = n->parent) {
        int position = 0;
        int count = 0;
        if (n->parent && n->parent->type == XML_ELEMENT_NODE) {
            for (xmlNodePtr s = n->parent->children; s; s = s->next) {
                if (s->type == XML_ELEMENT_NODE && xmlStrEqual(s->name, n->name)) {
                    ++count;
                    if (s == n)
                        position = count;
                }
            }
        }
        QString part = XmlDocument::localName(n);
        if (count > 1)
            part += QStringLiteral("[%1]").arg(position);
        parts.prepend(part);
    }
    return parts.join(QLatin1Char('/'));
}

QString enclosingId(xmlNodePtr node)
{
    for (xmlNodePtr n = node; n && n->type == XML_ELEMENT_NODE; n = n->parent) {
        if (xmlHasProp(n, BAD_CAST "Id"))
            return XmlDocument::attribute(n, QStringLiteral("Id"));
    }
    return {};
}

QString cleanMessage(const char *raw)
{
    QString text = QString::fromUtf8(raw).trimmed();
    // Namespace URIs in braces make the message long without telling anything new.
    static const QRegularExpression ns(QStringLiteral("\\{[a-zA-Z][a-zA-Z0-9+.-]*:[^}]*\\}"));
    text.remove(ns);
    // "Element 'cNF': " repeats the tag the alert names already.
    static const QRegularExpression lead(QStringLiteral("^Element '[^']*': "));
    const auto match = lead.match(text);
    if (match.hasMatch())
        text = text.mid(match.capturedLength());
    while (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

struct ValidationRun {
    LoadedSchema *schema = nullptr;
    QStringList messages;
};

void collectValidationError(void *data, xmlErrorPtr error)
{
    auto *run = static_cast<ValidationRun *>(data);
    if (!error || !error->message)
        return;
    xmlNodePtr node = static_cast<xmlNodePtr>(error->node);
    QString tag;
    QString path;
    QString description;
    QString id;
    if (node && node->type == XML_ATTRIBUTE_NODE)
        node = node->parent;
    if (node && node->type == XML_ELEMENT_NODE) {
        tag = XmlDocument::localName(node);
        path = elementPath(node);
        id = enclosingId(node);
        const QString parent = node->parent && node->parent->type == XML_ELEMENT_NODE
                                   ? XmlDocument::localName(node->parent)
                                   : QString();
        description = run->schema->described().describe(tag, parent);
    }
    run->messages << SchemaValidator::formatAlert(path, id, tag, description, cleanMessage(error->message));
}

} // namespace

SchemaValidator::SchemaValidator(const QString &folder)
    : m_folder(folder.trimmed().isEmpty() ? defaultFolder() : folder)
{
}

QString SchemaValidator::defaultFolder()
{
    return applicationFolder() + QStringLiteral("/Schemas");
}

QString SchemaValidator::formatAlert(const QString &tagLevel, const QString &id, const QString &tag,
                                     const QString &description, const QString &message)
{
    QString text = QString::fromLatin1(AlertFormat);
    text.replace(QLatin1String("%TAGNIVEL%"), tagLevel);
    text.replace(QLatin1String("%ID%"), id);
    text.replace(QLatin1String("%TAG%"), tag);
    text.replace(QLatin1String("%DESCRICAO%"), description);
    text.replace(QLatin1String("%MSG%"), message);
    return text;
}

bool SchemaValidator::validate(const XmlDocument &document, const QString &schemaFile, QStringList *messages) const
{
    ensureFiscalLibraries();
    QStringList local;
    QStringList &out = messages ? *messages : local;
    out.clear();
    if (document.isNull()) {
        out << QStringLiteral("Documento XML vazio; nada a validar.");
        return false;
    }
    const QString path = QFileInfo(QDir(m_folder), schemaFile).absoluteFilePath();
    QString error;
    const std::shared_ptr<LoadedSchema> schema = schemaFor(path, &error);
    if (!schema) {
        out << error;
        return false;
    }
    ValidationRun run;
    run.schema = schema.get();
    xmlSchemaValidCtxtPtr ctxt = xmlSchemaNewValidCtxt(schema->schema);
    xmlSchemaSetValidStructuredErrors(ctxt, collectValidationError, &run);
    const int result = xmlSchemaValidateDoc(ctxt, document.doc());
    xmlSchemaFreeValidCtxt(ctxt);
    if (result == 0)
        return true;
    if (run.messages.isEmpty())
        run.messages << QStringLiteral("O XML não pôde ser validado pelo schema %1 (código %2).").arg(schemaFile).arg(result);
    out = run.messages;
    return false;
}

bool SchemaValidator::validate(const QByteArray &xml, const QString &schemaFile, QStringList *messages) const
{
    QString error;
    const XmlDocument document = XmlDocument::parse(xml, &error);
    if (document.isNull()) {
        if (messages)
            *messages = QStringList{error};
        return false;
    }
    return validate(document, schemaFile, messages);
}

} // namespace frota::fiscal
