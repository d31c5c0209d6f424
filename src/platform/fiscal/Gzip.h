#pragma once
// gzip (RFC 1952) through zlib, for the web services that take a compressed document in base64.

#include <QByteArray>
#include <QString>

namespace frota::fiscal {

// The data in gzip format.
QByteArray gzip(const QByteArray &data);
// The data of a gzip stream; empty with a Portuguese message when it is not one.
QByteArray gunzip(const QByteArray &compressed, QString *error = nullptr);

} // namespace frota::fiscal
