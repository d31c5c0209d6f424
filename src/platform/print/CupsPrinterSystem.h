#pragma once
// Printers through the CUPS scheduler (libcups): queue list, default destination, raw and PDF
// jobs.

#include <optional>
#include <utility>
#include <vector>

#include "platform/print/PrinterSystem.h"

namespace frota::print {

class CupsPrinterSystem : public PrinterSystem {
public:
    QStringList printerNames() override;
    bool printerExists(const QString &name) override;
    QString defaultPrinter() override;
    bool printRaw(const QString &printer, const QString &documentName, const QByteArray &data,
                  QString *error) override;
    bool printPdf(const QString &printer, const QString &documentName, const QByteArray &pdf, const QSizeF &pageMm,
                  QString *error) override;

    // Whether the scheduler answers; *why says what failed when it does not.
    static bool schedulerReachable(QString *why = nullptr);

private:
    // The queue names, or nothing (with the reason) when the scheduler did not answer.
    static std::optional<QStringList> queryQueues(QString *error);
    // One job of the given document format, with the options (name, value) given, every step's
    // status checked.
    static bool submit(const QString &printer, const QString &documentName, const QByteArray &data,
                       const char *format, const std::vector<std::pair<QByteArray, QByteArray>> &options,
                       QString *error);
};

} // namespace frota::print
