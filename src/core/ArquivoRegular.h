#pragma once
// Reading a file whose path came from the database or the settings, where the path may name
// anything: only a regular file (or a link to one) of at most `limite` bytes is read. A FIFO, a
// device, a socket or a folder is never opened for reading (a FIFO would hold the program, a
// device such as /dev/zero would fill the memory), and a larger file is refused before it is
// read. The messages are Portuguese and name the file.
//
//     QString erro;
//     const QByteArray pfx = frota::lerArquivoRegular(caminho, 1024 * 1024, &erro);
//     if (!erro.isEmpty()) recusar(erro);

#include <QByteArray>
#include <QString>

namespace frota {

// The file's bytes; empty with `erro` set when it cannot be read ("não existe", "não é um
// arquivo comum", "tem N MB, acima do limite"...). An empty regular file gives empty bytes and
// no error.
QByteArray lerArquivoRegular(const QString &caminho, qint64 limite, QString *erro);

// "1,5 MB", "300 KB", "12 bytes": a size for messages.
QString tamanhoLegivel(qint64 bytes);

} // namespace frota
