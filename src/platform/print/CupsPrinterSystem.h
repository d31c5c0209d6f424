#pragma once
// Printers through the CUPS scheduler (libcups): queue list, default destination, raw jobs.

#include <optional>

#include "platform/print/PrinterSystem.h"

namespace frota::print {

class CupsPrinterSystem : public PrinterSystem {
public:
    QStringList printerNames() override;
    bool printerExists(const QString &name) override;
    QString defaultPrinter() override;
    bool printRaw(const QString &printer, const QString &documentName, const QByteArray &data,
                  QString *error) override;

    // Whether the scheduler answers; *why says what failed when it does not.
    static bool schedulerReachable(QString *why = nullptr);

private:
    // The queue names, or nothing (with the reason) when the scheduler did not answer.
    static std::optional<QStringList> queryQueues(QString *error);
};

} // namespace frota::print
