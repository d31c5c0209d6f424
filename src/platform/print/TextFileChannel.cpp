#include "platform/print/TextFileChannel.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <QFile>

#include "platform/print/PrinterSystem.h"

namespace frota::print {

TextFileChannel::~TextFileChannel()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool TextFileChannel::fail(const QString &what, int code)
{
    m_errno = code;
    m_error = QStringLiteral("%1 \"%2\": %3 (erro %4)")
                  .arg(what, m_path, QString::fromLocal8Bit(std::strerror(code)))
                  .arg(code);
    return false;
}

void TextFileChannel::assign(const QString &path)
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_path = path;
    m_error.clear();
    m_errno = 0;
}

bool TextFileChannel::rewrite()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (m_path.isEmpty())
        return fail(QStringLiteral("Nenhum arquivo indicado para gravar"), ENOENT);
    const QByteArray native = QFile::encodeName(m_path);
    int fd;
    do {
        fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return fail(QStringLiteral("Não foi possível abrir para gravação"), errno);
    m_fd = fd;
    return true;
}

bool TextFileChannel::writeLine(const QString &text)
{
    if (m_fd < 0)
        return fail(QStringLiteral("Arquivo não aberto para gravação"), EBADF);
    const QByteArray bytes = encodeLine(text);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(QStringLiteral("Falha ao gravar em"), errno);
        }
        done += n;
    }
    return true;
}

bool TextFileChannel::close()
{
    if (m_fd < 0)
        return fail(QStringLiteral("Arquivo não aberto"), EBADF);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR)
        return fail(QStringLiteral("Falha ao fechar"), errno);
    return true;
}

bool writeTextFile(const QString &path, const QStringList &lines, QString *error)
{
    TextFileChannel channel;
    channel.assign(path);
    bool ok = channel.rewrite();
    for (qsizetype i = 0; ok && i < lines.size(); ++i)
        ok = channel.writeLine(lines[i]);
    if (ok)
        ok = channel.close();
    if (!ok && error)
        *error = channel.errorString();
    return ok;
}

} // namespace frota::print
