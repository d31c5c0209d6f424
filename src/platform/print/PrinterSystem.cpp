#include "platform/print/PrinterSystem.h"

#include "platform/print/CupsPrinterSystem.h"

namespace frota::print {

namespace {

PrinterSystem *g_installed = nullptr;

} // namespace

PrinterSystem &printers()
{
    if (g_installed)
        return *g_installed;
    static CupsPrinterSystem cups;
    return cups;
}

void setPrinters(PrinterSystem *system)
{
    g_installed = system;
}

// ---------------------------------------------------------------------------------------------
// FakePrinterSystem

FakePrinterSystem::FakePrinterSystem()
{
    setPrinters(this);
}

FakePrinterSystem::~FakePrinterSystem()
{
    if (g_installed == this)
        setPrinters(nullptr);
}

QStringList FakePrinterSystem::printerNames()
{
    return queues;
}

bool FakePrinterSystem::printerExists(const QString &name)
{
    return queues.contains(name, Qt::CaseInsensitive);
}

QString FakePrinterSystem::defaultPrinter()
{
    return defaultQueue;
}

bool FakePrinterSystem::record(const QString &printer, Job job, QString *error)
{
    if (!printerExists(printer)) {
        if (error)
            *error = QStringLiteral("Impressora não encontrada: \"%1\"").arg(printer);
        return false;
    }
    if (!failWith.isEmpty()) {
        if (error)
            *error = failWith;
        return false;
    }
    if (!job.data.isEmpty())   // as the real spooler: nothing to print, no job
        jobs.push_back(std::move(job));
    return true;
}

bool FakePrinterSystem::printRaw(const QString &printer, const QString &documentName, const QByteArray &data,
                                 QString *error)
{
    return record(printer, Job{printer, documentName, data}, error);
}

bool FakePrinterSystem::printPdf(const QString &printer, const QString &documentName, const QByteArray &pdf,
                                 const QSizeF &pageMm, QString *error)
{
    return record(printer, Job{printer, documentName, pdf, true, pageMm}, error);
}

} // namespace frota::print
