#pragma once
// Text on its way to a printer: the characters a printer prints, lines built column by column
// the way text printers place them, and the bytes of a line (Windows-1252 and CR LF).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace frota::print {

// The text with every control character (C0, DEL and the C1 range: CR, LF, FF, ESC ...) as a
// blank, so that text taken from data can neither send printer commands nor break a line.
QString printableText(QStringView text);

// Places text on a line at a column (0 for the first position): blanks from the line's end up
// to the column first, nothing when the line already reaches it; the text is never cut, wrapped
// or moved back. The text is taken as printableText().
void placeAt(QString &line, int column, QStringView text);

// One line of printer text as its bytes: the printable text in Windows-1252, then CR LF.
QByteArray encodeLine(QStringView text);
// Lines of printer text, each ending in CR LF, in Windows-1252.
QByteArray encodeLines(const QStringList &lines);

} // namespace frota::print
