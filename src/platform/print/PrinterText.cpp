#include "platform/print/PrinterText.h"

#include "core/Cp1252.h"

namespace frota::print {

namespace {

bool isControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

} // namespace

QString printableText(QStringView text)
{
    QString out = text.toString();
    for (QChar &c : out) {
        if (isControl(c.unicode()))
            c = QLatin1Char(' ');
    }
    return out;
}

void placeAt(QString &line, int column, QStringView text)
{
    if (column > line.size())
        line.append(QString(column - line.size(), QLatin1Char(' ')));
    line.append(printableText(text));
}

QByteArray encodeLine(QStringView text)
{
    QByteArray bytes = toCp1252(printableText(text));
    bytes += "\r\n";
    return bytes;
}

QByteArray encodeLines(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += encodeLine(line);
    return bytes;
}

} // namespace frota::print
