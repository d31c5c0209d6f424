#pragma once
// Validation of fiscal XML against the official schema packages (XSD, libxml2).
//
// Schemas are looked up in one folder (by default "Schemas" in the application folder). Each
// schema file is loaded on its first use and kept for the rest of the run, shared by every
// validator of the process; a schema that fails to load is tried again on the next use.
//
// Each problem becomes one message in the alert format
//     TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.
// where %TAG% is the element's name, %TAGNIVEL% its path from the document element (with the
// position of repeated elements, "NFe/infNFe/det[2]/prod/NCM"), %ID% the Id attribute of the
// nearest enclosing element that has one (the document's "NFe…" key), %DESCRICAO% the
// element's documentation in the schema and %MSG% the validator's own text.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/fiscal/Xml.h"

namespace frota::fiscal {

class SchemaValidator {
public:
    static constexpr const char *AlertFormat = "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.";

    // An empty folder means defaultFolder().
    explicit SchemaValidator(const QString &folder = QString());

    QString folder() const { return m_folder; }
    // "Schemas" in the application folder.
    static QString defaultFolder();

    // True when the document is valid against `schemaFile` (a file name inside the folder, or
    // an absolute path). Otherwise false, with one message per problem in `messages`; a schema
    // that cannot be loaded or a text that is no XML gives one message saying so.
    bool validate(const XmlDocument &document, const QString &schemaFile, QStringList *messages) const;
    bool validate(const QByteArray &xml, const QString &schemaFile, QStringList *messages) const;

    // Fills the alert format; the parts are used as given.
    static QString formatAlert(const QString &tagLevel, const QString &id, const QString &tag,
                               const QString &description, const QString &message);

private:
    QString m_folder;
};

} // namespace frota::fiscal
