#pragma once
// Reads values out of fiscal XML with XPath (libxml2), for the tests' assertions. The prefix
// "n" stands for the NF-e namespace, "ds" for the XML signature's.
//
//     EXPECT_EQ(xpathText(xml, "//n:dest/n:indIEDest"), "9");
//     EXPECT_EQ(xpathTexts(xml, "//n:detPag/n:tPag"), QStringList({"01", "14"}));

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace frota::test {

// The text of every node the expression selects, in document order (an attribute's value, an
// element's text); a number or string result as one text. Empty when nothing matches or the XML
// cannot be read.
QStringList xpathTexts(const QByteArray &xml, const QString &expression);
// The first of them, or an empty text.
QString xpathText(const QByteArray &xml, const QString &expression);
// How many nodes the expression selects.
int xpathCount(const QByteArray &xml, const QString &expression);

} // namespace frota::test
