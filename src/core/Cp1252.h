#pragma once
// Windows-1252, the Windows code page of the company's machines: the encoding of text that
// leaves the program for a printer or a text file, and of INI files written on Windows.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace frota {

// Encodes text in Windows-1252. A character the code page lacks becomes "?" (one "?" per
// character, also for characters outside the 16-bit range); *lossless tells whether any did.
QByteArray toCp1252(QStringView text, bool *lossless = nullptr);

// Decodes Windows-1252 bytes. The five bytes the code page leaves undefined become the
// control characters of the same number, as Windows does.
QString fromCp1252(QByteArrayView bytes);

// Decodes bytes that are UTF-8 when they are valid UTF-8 (a byte-order mark is skipped),
// Windows-1252 otherwise.
QString decodeUtf8OrCp1252(QByteArrayView bytes);

} // namespace frota
