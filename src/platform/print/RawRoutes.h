#pragma once
// The ways raw printer text leaves the program:
// - a device path: a printer name that begins with "/" (after the name map of PrinterNames.h)
//   is written directly, but only when it exists and is a character device (a printer port,
//   /dev/usb/lp0) or a FIFO; nothing is ever created or truncated there. A regular file is
//   refused, unless the environment variable FROTA_IMPRESSORA_ARQUIVO is "1" (tests and support
//   staff capture output that way; the file must exist, it is then rewritten);
// - a CUPS queue: any other name; the same bytes go out as one raw job.
// Every failure comes back as a message in Portuguese, with the system's own message where the
// system gave one; nothing is thrown.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace frota::print {

// Name of the raw documents of the 40-column receipts.
inline constexpr char kReceiptDocumentName[] = "Vendas Dravo";
// The text of the failure when no printer can be used.
inline constexpr char kPrinterNotFound[] = "Impressora não encontrada";
// Set to "1", regular files are accepted as device paths.
inline constexpr char kPrinterFilesVariable[] = "FROTA_IMPRESSORA_ARQUIVO";

// A printer opened for one document: a device path written as the lines come, or a CUPS queue
// that receives every line as one raw job when the channel is closed. Lines go out as
// encodeLine() makes them (control characters as blanks, Windows-1252, CR LF). The channel
// belongs to one call: whatever happens, the device is closed when the object goes; a queue's
// job is sent only by close(), so a document that failed half way never reaches a queue.
class PrinterPathChannel {
public:
    explicit PrinterPathChannel(const QString &title = QString::fromUtf8(kReceiptDocumentName));
    ~PrinterPathChannel();
    PrinterPathChannel(const PrinterPathChannel &) = delete;
    PrinterPathChannel &operator=(const PrinterPathChannel &) = delete;

    // Opens the printer of that name (mapped). A device path must exist and be a character
    // device or a FIFO (a FIFO needs its reader already there); any other name must be a queue.
    bool open(const QString &printerName);
    bool writeLine(const QString &text);
    // Bytes as they are (printer codes included).
    bool writeBytes(const QByteArray &bytes);
    // Closes the device, or sends the job to the queue.
    bool close();

    bool isOpen() const { return m_kind != Kind::Closed; }
    // The printer after the name map: a device path or a queue name.
    QString target() const { return m_target; }
    QString errorString() const { return m_error; }

private:
    enum class Kind { Closed, Device, Queue };
    bool fail(const QString &message);
    bool systemFailure(const QString &what, int code);
    void closeDevice();

    QString m_title;
    Kind m_kind = Kind::Closed;
    QString m_target;
    int m_fd = -1;
    QByteArray m_job;
    QString m_error;
};

// The printer-path route of the 40-column receipt: every line through one channel, opened and
// closed within the call. No other printer is tried.
bool printOnPrinterPath(const QString &printerName, const QStringList &lines, QString *error,
                        const QString &title = QString::fromUtf8(kReceiptDocumentName));

// The spooler route: the whole document as one raw job. The printer is the named one (mapped);
// when that names no queue, the default destination; when there is none either, the failure is
// kPrinterNotFound. A name mapped to a device path is written there (no other printer is
// tried). *usedPrinter receives the queue or path that got the document.
bool printOnSpooler(const QString &printerName, const QByteArray &bytes, QString *error,
                    QString *usedPrinter = nullptr,
                    const QString &title = QString::fromUtf8(kReceiptDocumentName));

// Raw bytes to a printer name (mapped): a device path or a queue; an empty name means the
// default destination (kPrinterNotFound when there is none).
bool sendRaw(const QString &printerName, const QString &title, const QByteArray &bytes, QString *error);

} // namespace frota::print
