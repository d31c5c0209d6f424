#pragma once
// How the fiscal data module's texts are bound into its statements.
#include <QByteArray>
#include <QString>

#include "platform/fiscal/Xml.h"

namespace frota::fiscal {

// A text as a bound value: an empty text is '' (a null QString would be NULL).
inline QString naoNulo(const QString &s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

// A document as the database keeps it: the text after the XML declaration (an XML column of
// SQL Server takes no UTF-8 declaration in a Unicode value, and keeps none).
inline QString semDeclaracao(const QByteArray &xml)
{
    return QString::fromUtf8(XmlDocument::withoutDeclaration(xml));
}

} // namespace frota::fiscal
