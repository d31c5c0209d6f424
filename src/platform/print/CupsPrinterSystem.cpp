#include "platform/print/CupsPrinterSystem.h"

#include <cups/cups.h>

#include "core/RuntimeLibrary.h"

namespace frota::print {

namespace {

// The spooler's library, opened when a job or a question first goes to the spooler rather than
// linked into the program (see core/RuntimeLibrary.h).
struct Cups {
    decltype(&::cupsLastErrorString) lastErrorString = nullptr;
    decltype(&::cupsLastError) lastError = nullptr;
    decltype(&::ippNewRequest) newRequest = nullptr;
    decltype(&::ippAddStrings) addStrings = nullptr;
    decltype(&::cupsDoRequest) doRequest = nullptr;
    decltype(&::ippFirstAttribute) firstAttribute = nullptr;
    decltype(&::ippNextAttribute) nextAttribute = nullptr;
    decltype(&::ippGetName) getName = nullptr;
    decltype(&::ippGetValueTag) getValueTag = nullptr;
    decltype(&::ippGetString) getString = nullptr;
    decltype(&::ippDelete) deleteIpp = nullptr;
    decltype(&::cupsGetNamedDest) getNamedDest = nullptr;
    decltype(&::cupsFreeDests) freeDests = nullptr;
    decltype(&::cupsAddOption) addOption = nullptr;
    decltype(&::cupsCreateJob) createJob = nullptr;
    decltype(&::cupsFreeOptions) freeOptions = nullptr;
    decltype(&::cupsCancelJob2) cancelJob = nullptr;
    decltype(&::cupsStartDocument) startDocument = nullptr;
    decltype(&::cupsWriteRequestData) writeRequestData = nullptr;
    decltype(&::cupsFinishDocument) finishDocument = nullptr;
};

bool findCups(RuntimeLibrary &lib, Cups &c)
{
    return lib.resolve(c.lastErrorString, "cupsLastErrorString") && lib.resolve(c.lastError, "cupsLastError")
           && lib.resolve(c.newRequest, "ippNewRequest") && lib.resolve(c.addStrings, "ippAddStrings")
           && lib.resolve(c.doRequest, "cupsDoRequest") && lib.resolve(c.firstAttribute, "ippFirstAttribute")
           && lib.resolve(c.nextAttribute, "ippNextAttribute") && lib.resolve(c.getName, "ippGetName")
           && lib.resolve(c.getValueTag, "ippGetValueTag") && lib.resolve(c.getString, "ippGetString")
           && lib.resolve(c.deleteIpp, "ippDelete") && lib.resolve(c.getNamedDest, "cupsGetNamedDest")
           && lib.resolve(c.freeDests, "cupsFreeDests") && lib.resolve(c.addOption, "cupsAddOption")
           && lib.resolve(c.createJob, "cupsCreateJob") && lib.resolve(c.freeOptions, "cupsFreeOptions")
           && lib.resolve(c.cancelJob, "cupsCancelJob2") && lib.resolve(c.startDocument, "cupsStartDocument")
           && lib.resolve(c.writeRequestData, "cupsWriteRequestData")
           && lib.resolve(c.finishDocument, "cupsFinishDocument");
}

// The library's functions; nullptr (and why in `error`) when it cannot be had.
const Cups *cupsLibrary(QString *error)
{
    QString why;
    const Cups *cups = loadFunctions<Cups>("libcups.so.2", findCups, &why);
    if (!cups && error)
        *error = QStringLiteral("O serviço de impressão (CUPS) não está disponível: %1").arg(why);
    return cups;
}

QString lastCupsError(const Cups &cups)
{
    return QString::fromUtf8(cups.lastErrorString());
}

bool failed(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

} // namespace

std::optional<QStringList> CupsPrinterSystem::queryQueues(QString *error)
{
    // CUPS-Get-Printers asks the scheduler for its own queues (printers and classes) only:
    // no network discovery, so the answer is immediate and a name is a queue or nothing.
    const Cups *cups = cupsLibrary(error);
    if (!cups)
        return std::nullopt;
    ipp_t *request = cups->newRequest(IPP_OP_CUPS_GET_PRINTERS);
    static const char *const attributes[] = {"printer-name"};
    cups->addStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 1, nullptr, attributes);
    ipp_t *response = cups->doRequest(CUPS_HTTP_DEFAULT, request, "/");
    const ipp_status_t status = cups->lastError();
    if (!response) {
        if (status == IPP_STATUS_ERROR_NOT_FOUND)   // the scheduler has no queue at all
            return QStringList();
        if (error)
            *error = QStringLiteral("O serviço de impressão (CUPS) não respondeu: %1").arg(lastCupsError(*cups));
        return std::nullopt;
    }
    QStringList names;
    for (ipp_attribute_t *attr = cups->firstAttribute(response); attr; attr = cups->nextAttribute(response)) {
        const char *attrName = cups->getName(attr);
        if (attrName && qstrcmp(attrName, "printer-name") == 0 && cups->getValueTag(attr) == IPP_TAG_NAME)
            names << QString::fromUtf8(cups->getString(attr, 0, nullptr));
    }
    cups->deleteIpp(response);
    if (status > IPP_STATUS_OK_EVENTS_COMPLETE && status != IPP_STATUS_ERROR_NOT_FOUND) {
        if (error)
            *error = QStringLiteral("O serviço de impressão (CUPS) recusou a consulta: %1").arg(lastCupsError(*cups));
        return std::nullopt;
    }
    return names;
}

bool CupsPrinterSystem::schedulerReachable(QString *why)
{
    return queryQueues(why).has_value();
}

QStringList CupsPrinterSystem::printerNames()
{
    return queryQueues(nullptr).value_or(QStringList());
}

bool CupsPrinterSystem::printerExists(const QString &name)
{
    return !name.isEmpty() && printerNames().contains(name, Qt::CaseInsensitive);
}

QString CupsPrinterSystem::defaultPrinter()
{
    // The user's default (LPDEST, PRINTER, lpoptions) first, then the scheduler's.
    const Cups *cups = cupsLibrary(nullptr);
    cups_dest_t *dest = cups ? cups->getNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr) : nullptr;
    if (!dest)
        return QString();
    const QString name = QString::fromUtf8(dest->name);
    cups->freeDests(1, dest);
    return name;
}

bool CupsPrinterSystem::printRaw(const QString &printer, const QString &documentName, const QByteArray &data,
                                 QString *error)
{
    return submit(printer, documentName, data, CUPS_FORMAT_RAW, {}, error);
}

bool CupsPrinterSystem::printPdf(const QString &printer, const QString &documentName, const QByteArray &pdf,
                                 const QSizeF &pageMm, QString *error)
{
    // The paper as CUPS names a size of its own ("Custom.WxHmm"), so that a printer with a
    // driver feeds a page of the document's size (a receipt roll is cut to its length).
    std::vector<std::pair<QByteArray, QByteArray>> options;
    if (pageMm.isValid() && !pageMm.isEmpty()) {
        options.emplace_back("media", QByteArray("Custom.") + QByteArray::number(pageMm.width(), 'f', 2) + "x"
                                          + QByteArray::number(pageMm.height(), 'f', 2) + "mm");
    }
    return submit(printer, documentName, pdf, CUPS_FORMAT_PDF, options, error);
}

bool CupsPrinterSystem::submit(const QString &printer, const QString &documentName, const QByteArray &data,
                               const char *format, const std::vector<std::pair<QByteArray, QByteArray>> &options,
                               QString *error)
{
    QString queryError;
    const std::optional<QStringList> queues = queryQueues(&queryError);
    if (!queues)
        return failed(error, queryError);
    QString queue;
    for (const QString &q : *queues) {
        if (!printer.isEmpty() && q.compare(printer, Qt::CaseInsensitive) == 0) {
            queue = q;
            break;
        }
    }
    if (queue.isEmpty())
        return failed(error, QStringLiteral("Impressora não encontrada: \"%1\"").arg(printer));

    // CUPS refuses a document without bytes; there is nothing to print either.
    if (data.isEmpty())
        return true;

    const Cups &cups = *cupsLibrary(nullptr);   // the queues were read through it
    const QByteArray name = queue.toUtf8();
    const QByteArray title = documentName.toUtf8();
    cups_option_t *jobOptions = nullptr;
    int optionCount = 0;
    for (const auto &[option, value] : options)
        optionCount = cups.addOption(option.constData(), value.constData(), optionCount, &jobOptions);
    const int job = cups.createJob(CUPS_HTTP_DEFAULT, name.constData(), title.constData(), optionCount, jobOptions);
    cups.freeOptions(optionCount, jobOptions);
    if (job <= 0) {
        return failed(error, QStringLiteral("A impressora \"%1\" não aceitou o documento: %2")
                                 .arg(queue, lastCupsError(cups)));
    }
    auto abandon = [&](const QString &why) {
        cups.cancelJob(CUPS_HTTP_DEFAULT, name.constData(), job, 0);
        return failed(error, QStringLiteral("Falha ao enviar o documento para a impressora \"%1\": %2").arg(queue, why));
    };
    if (cups.startDocument(CUPS_HTTP_DEFAULT, name.constData(), job, title.constData(), format, 1)
        != HTTP_STATUS_CONTINUE) {
        return abandon(lastCupsError(cups));
    }
    constexpr qsizetype chunk = 64 * 1024;
    for (qsizetype offset = 0; offset < data.size(); offset += chunk) {
        const qsizetype length = std::min(chunk, data.size() - offset);
        if (cups.writeRequestData(CUPS_HTTP_DEFAULT, data.constData() + offset, static_cast<size_t>(length))
            != HTTP_STATUS_CONTINUE) {
            const QString why = lastCupsError(cups);
            cups.finishDocument(CUPS_HTTP_DEFAULT, name.constData());
            return abandon(why);
        }
    }
    if (cups.finishDocument(CUPS_HTTP_DEFAULT, name.constData()) > IPP_STATUS_OK_EVENTS_COMPLETE)
        return abandon(lastCupsError(cups));
    return true;
}

} // namespace frota::print
