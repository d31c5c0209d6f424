#include "platform/print/RawRoutes.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include <QFile>

#include "core/ErroSistema.h"
#include "platform/print/PrinterNames.h"
#include "platform/print/PrinterSystem.h"
#include "platform/print/PrinterText.h"

namespace frota::print {

namespace {

bool regularFilesAllowed()
{
    return qgetenv(kPrinterFilesVariable) == "1";
}

QString notFound()
{
    return QString::fromUtf8(kPrinterNotFound);
}

bool failed(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

// A FIFO whose reader went away answers a write with SIGPIPE, which would end the program. The
// signal is held back on this thread while writing; one that the write raised is taken off
// again, so the failure is an ordinary EPIPE.
class SigPipeHeld {
public:
    SigPipeHeld()
    {
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, &m_old);
        sigset_t pending;
        sigemptyset(&pending);
        sigpending(&pending);
        m_pendingBefore = sigismember(&pending, SIGPIPE) == 1;
    }
    ~SigPipeHeld()
    {
        if (m_raised && !m_pendingBefore) {
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            const timespec now{0, 0};
            while (sigtimedwait(&pipe, nullptr, &now) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
    }
    void raised() { m_raised = true; }

private:
    sigset_t m_old;
    bool m_pendingBefore = false;
    bool m_raised = false;
};

} // namespace

PrinterPathChannel::PrinterPathChannel(const QString &title)
    : m_title(title)
{
}

PrinterPathChannel::~PrinterPathChannel()
{
    closeDevice();
}

void PrinterPathChannel::closeDevice()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool PrinterPathChannel::fail(const QString &message)
{
    m_error = message;
    return false;
}

bool PrinterPathChannel::systemFailure(const QString &what, int code)
{
    return fail(QStringLiteral("%1 \"%2\": %3 (erro %4)")
                    .arg(what, m_target, frota::textoErroSistema(code))
                    .arg(code));
}

bool PrinterPathChannel::open(const QString &printerName)
{
    closeDevice();
    m_kind = Kind::Closed;
    m_job.clear();
    m_error.clear();
    m_target = mapPrinterName(printerName);
    if (m_target.trimmed().isEmpty())
        return fail(notFound());

    if (!isDevicePath(m_target)) {
        if (!printers().printerExists(m_target))
            return fail(notFound());
        m_kind = Kind::Queue;
        return true;
    }

    // Opened without O_CREAT or O_TRUNC, so that nothing comes into being or loses its
    // contents before the type is known; without waiting, so that a FIFO nobody reads is an
    // error rather than a hang.
    const QByteArray native = QFile::encodeName(m_target);
    int fd;
    do {
        fd = ::open(native.constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return systemFailure(QStringLiteral("Não foi possível abrir a impressora"), errno);

    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int code = errno;
        ::close(fd);
        return systemFailure(QStringLiteral("Não foi possível examinar a impressora"), code);
    }
    bool usable = S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode);
    if (!usable && S_ISREG(st.st_mode) && regularFilesAllowed()) {
        if (::ftruncate(fd, 0) != 0) {
            const int code = errno;
            ::close(fd);
            return systemFailure(QStringLiteral("Não foi possível esvaziar o arquivo"), code);
        }
        usable = true;
    }
    if (!usable) {
        ::close(fd);
        return fail(QStringLiteral("\"%1\" não é uma impressora: só uma porta de impressora (dispositivo) ou um FIFO "
                                   "recebe o texto. Nada foi gravado.")
                        .arg(m_target));
    }
    // Writes wait for the device, as a printer port is written.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    m_fd = fd;
    m_kind = Kind::Device;
    return true;
}

bool PrinterPathChannel::writeLine(const QString &text)
{
    return writeBytes(encodeLine(text));
}

bool PrinterPathChannel::writeBytes(const QByteArray &bytes)
{
    switch (m_kind) {
    case Kind::Closed:
        return fail(QStringLiteral("A impressora não está aberta para gravação."));
    case Kind::Queue:
        m_job += bytes;
        return true;
    case Kind::Device:
        break;
    }
    SigPipeHeld held;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0) {
            const int code = errno;
            if (code == EINTR)
                continue;
            if (code == EPIPE)
                held.raised();
            return systemFailure(QStringLiteral("Falha ao gravar na impressora"), code);
        }
        done += n;
    }
    return true;
}

bool PrinterPathChannel::close()
{
    const Kind kind = m_kind;
    m_kind = Kind::Closed;
    switch (kind) {
    case Kind::Closed:
        return fail(QStringLiteral("A impressora não está aberta."));
    case Kind::Queue: {
        QString error;
        const QByteArray job = std::exchange(m_job, QByteArray());
        if (!printers().printRaw(m_target, m_title, job, &error))
            return fail(error);
        return true;
    }
    case Kind::Device:
        break;
    }
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0 && errno != EINTR)
        return systemFailure(QStringLiteral("Falha ao fechar a impressora"), errno);
    return true;
}

bool printOnPrinterPath(const QString &printerName, const QStringList &lines, QString *error, const QString &title)
{
    PrinterPathChannel channel(title);
    bool ok = channel.open(printerName);
    for (qsizetype i = 0; ok && i < lines.size(); ++i)
        ok = channel.writeLine(lines[i]);
    if (ok)
        ok = channel.close();
    if (!ok && error)
        *error = channel.errorString();
    return ok;
}

namespace {

bool writeToDevice(const QString &path, const QString &title, const QByteArray &bytes, QString *error)
{
    PrinterPathChannel channel(title);
    if (!channel.open(path) || !channel.writeBytes(bytes) || !channel.close())
        return failed(error, channel.errorString());
    return true;
}

} // namespace

bool printOnSpooler(const QString &printerName, const QByteArray &bytes, QString *error, QString *usedPrinter,
                    const QString &title)
{
    PrinterSystem &system = printers();
    QString printer = mapPrinterName(printerName);
    if (isDevicePath(printer)) {
        if (usedPrinter)
            *usedPrinter = printer;
        return writeToDevice(printer, title, bytes, error);
    }
    if (printer.trimmed().isEmpty() || !system.printerExists(printer)) {
        printer = system.defaultPrinter();
        if (printer.isEmpty() || !system.printerExists(printer))
            return failed(error, notFound());
    }
    if (usedPrinter)
        *usedPrinter = printer;
    return system.printRaw(printer, title, bytes, error);
}

bool sendRaw(const QString &printerName, const QString &title, const QByteArray &bytes, QString *error)
{
    QString printer = mapPrinterName(printerName);
    if (printer.trimmed().isEmpty()) {
        printer = printers().defaultPrinter();
        if (printer.isEmpty())
            return failed(error, notFound());
    }
    if (isDevicePath(printer))
        return writeToDevice(printer, title, bytes, error);
    return printers().printRaw(printer, title, bytes, error);
}

} // namespace frota::print
