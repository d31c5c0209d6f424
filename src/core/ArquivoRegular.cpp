#include "core/ArquivoRegular.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "core/ErroSistema.h"

namespace frota {

QString tamanhoLegivel(qint64 bytes)
{
    const auto decimal = [](double v) { return QString::number(v, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')); };
    if (bytes >= 1024 * 1024)
        return decimal(double(bytes) / (1024.0 * 1024.0)) + QStringLiteral(" MB");
    if (bytes >= 1024)
        return decimal(double(bytes) / 1024.0) + QStringLiteral(" KB");
    return QStringLiteral("%1 bytes").arg(bytes);
}

QByteArray lerArquivoRegular(const QString &caminho, qint64 limite, QString *erro)
{
    const auto recusar = [&](const QString &porque) {
        if (erro)
            *erro = QStringLiteral("O arquivo %1 %2").arg(caminho, porque);
        return QByteArray();
    };
    if (erro)
        erro->clear();
    if (caminho.trimmed().isEmpty())
        return recusar(QStringLiteral("não foi informado."));
    // Non-blocking, so that opening a FIFO does not wait for a writer; the type is then checked
    // on the open descriptor itself, not on a name that could change in between.
    const QByteArray nome = QFile::encodeName(caminho);
    const int fd = ::open(nome.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int e = errno;
        return recusar(e == ENOENT ? QStringLiteral("não existe.")
                                   : QStringLiteral("não pôde ser aberto: %1.").arg(textoErroSistema(e)));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return recusar(S_ISDIR(st.st_mode) ? QStringLiteral("é uma pasta, não um arquivo.")
                                           : QStringLiteral("não é um arquivo comum (é uma fila, um dispositivo ou um "
                                                            "soquete) e não foi lido."));
    }
    if (st.st_size > limite) {
        ::close(fd);
        return recusar(QStringLiteral("tem %1, acima do limite de %2 para ele, e não foi lido.")
                           .arg(tamanhoLegivel(st.st_size), tamanhoLegivel(limite)));
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // The file may grow while it is read: never more than the limit, and a file that passes it
    // is refused like one that was larger from the start.
    QByteArray dados;
    dados.resize(qsizetype(st.st_size));
    qint64 lidos = 0;
    for (;;) {
        if (lidos == dados.size()) {
            if (lidos > limite)
                break;
            dados.resize(qsizetype(std::min<qint64>(limite + 1, lidos + 65536)));
            if (lidos == dados.size())
                break;
        }
        const ssize_t n = ::read(fd, dados.data() + lidos, size_t(dados.size() - lidos));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int e = errno;
            ::close(fd);
            return recusar(QStringLiteral("não pôde ser lido: %1.").arg(textoErroSistema(e)));
        }
        if (n == 0)
            break;
        lidos += n;
    }
    ::close(fd);
    if (lidos > limite)
        return recusar(QStringLiteral("passou do limite de %1 enquanto era lido e não foi lido.").arg(tamanhoLegivel(limite)));
    dados.resize(qsizetype(lidos));
    return dados;
}

} // namespace frota
