#include "platform/print/CupsPrinterSystem.h"

#include <cups/cups.h>

namespace frota::print {

namespace {

QString lastCupsError()
{
    return QString::fromUtf8(cupsLastErrorString());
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
    ipp_t *request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    static const char *const attributes[] = {"printer-name"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 1, nullptr, attributes);
    ipp_t *response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    const ipp_status_t status = cupsLastError();
    if (!response) {
        if (status == IPP_STATUS_ERROR_NOT_FOUND)   // the scheduler has no queue at all
            return QStringList();
        if (error)
            *error = QStringLiteral("O serviço de impressão (CUPS) não respondeu: %1").arg(lastCupsError());
        return std::nullopt;
    }
    QStringList names;
    for (ipp_attribute_t *attr = ippFirstAttribute(response); attr; attr = ippNextAttribute(response)) {
        const char *attrName = ippGetName(attr);
        if (attrName && qstrcmp(attrName, "printer-name") == 0 && ippGetValueTag(attr) == IPP_TAG_NAME)
            names << QString::fromUtf8(ippGetString(attr, 0, nullptr));
    }
    ippDelete(response);
    if (status > IPP_STATUS_OK_EVENTS_COMPLETE && status != IPP_STATUS_ERROR_NOT_FOUND) {
        if (error)
            *error = QStringLiteral("O serviço de impressão (CUPS) recusou a consulta: %1").arg(lastCupsError());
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
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (!dest)
        return QString();
    const QString name = QString::fromUtf8(dest->name);
    cupsFreeDests(1, dest);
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

    const QByteArray name = queue.toUtf8();
    const QByteArray title = documentName.toUtf8();
    cups_option_t *jobOptions = nullptr;
    int optionCount = 0;
    for (const auto &[option, value] : options)
        optionCount = cupsAddOption(option.constData(), value.constData(), optionCount, &jobOptions);
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name.constData(), title.constData(), optionCount, jobOptions);
    cupsFreeOptions(optionCount, jobOptions);
    if (job <= 0) {
        return failed(error, QStringLiteral("A impressora \"%1\" não aceitou o documento: %2")
                                 .arg(queue, lastCupsError()));
    }
    auto abandon = [&](const QString &why) {
        cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 0);
        return failed(error, QStringLiteral("Falha ao enviar o documento para a impressora \"%1\": %2").arg(queue, why));
    };
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, name.constData(), job, title.constData(), format, 1)
        != HTTP_STATUS_CONTINUE) {
        return abandon(lastCupsError());
    }
    constexpr qsizetype chunk = 64 * 1024;
    for (qsizetype offset = 0; offset < data.size(); offset += chunk) {
        const qsizetype length = std::min(chunk, data.size() - offset);
        if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, data.constData() + offset, static_cast<size_t>(length))
            != HTTP_STATUS_CONTINUE) {
            const QString why = lastCupsError();
            cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData());
            return abandon(why);
        }
    }
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData()) > IPP_STATUS_OK_EVENTS_COMPLETE)
        return abandon(lastCupsError());
    return true;
}

} // namespace frota::print
