#include "platform/fiscal/Gzip.h"

#include <zlib.h>

namespace frota::fiscal {

QByteArray gzip(const QByteArray &data)
{
    z_stream z{};
    // 15 window bits + 16: a gzip header and trailer instead of zlib's.
    if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray out;
    out.resize(int(deflateBound(&z, uLong(data.size()))) + 32);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = deflate(&z, Z_FINISH);
    const qsizetype n = qsizetype(z.total_out);
    deflateEnd(&z);
    if (rc != Z_STREAM_END)
        return {};
    out.truncate(n);
    return out;
}

QByteArray gunzip(const QByteArray &compressed, QString *error)
{
    z_stream z{};
    if (inflateInit2(&z, 15 + 16) != Z_OK) {
        if (error)
            *error = QStringLiteral("O descompressor gzip não pôde ser iniciado.");
        return {};
    }
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.constData()));
    z.avail_in = uInt(compressed.size());
    QByteArray out;
    char buffer[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef *>(buffer);
        z.avail_out = sizeof buffer;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc == Z_OK || rc == Z_STREAM_END)
            out.append(buffer, qsizetype(sizeof buffer - z.avail_out));
        if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0)
            rc = Z_DATA_ERROR;   // truncated stream
    }
    inflateEnd(&z);
    if (rc != Z_STREAM_END) {
        if (error)
            *error = QStringLiteral("Os dados não estão no formato gzip ou estão incompletos.");
        return {};
    }
    return out;
}

} // namespace frota::fiscal
