#pragma once
// The printers of the machine, as the print spooler knows them: queue names, the default
// destination and raw jobs (bytes that go to the printer as they are, the Windows spooler's
// "RAW" documents). The real implementation talks to CUPS; tests install a fake.

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <vector>

namespace frota::print {

class PrinterSystem {
public:
    virtual ~PrinterSystem() = default;

    // The names of the print queues. Empty when there are none or the spooler cannot be
    // reached.
    virtual QStringList printerNames() = 0;

    // Whether a queue of that name exists. Names compare without regard to case, as queue
    // names do; any text that names no queue (a file or device path included) gives false.
    virtual bool printerExists(const QString &name) = 0;

    // The default destination's name; empty when there is none.
    virtual QString defaultPrinter() = 0;

    // Sends the bytes unchanged as one raw job named documentName to the queue. False with a
    // message (in Portuguese, for the user) when the queue does not exist, the spooler cannot
    // be reached or refuses the job. Empty data prints nothing (true when the queue exists).
    virtual bool printRaw(const QString &printer, const QString &documentName, const QByteArray &data,
                          QString *error) = 0;

    // Sends a PDF document as one job named documentName, asking for paper of the page's size
    // in millimetres; the spooler converts it for the printer. Failures as printRaw.
    virtual bool printPdf(const QString &printer, const QString &documentName, const QByteArray &pdf,
                          const QSizeF &pageMm, QString *error) = 0;
};

// The printer system in force: CUPS unless a test installed its own.
PrinterSystem &printers();
// Installs a printer system (not owned); nullptr restores CUPS.
void setPrinters(PrinterSystem *system);

// A printer system for tests: queues and default from its members, jobs recorded instead of
// printed. Installs itself while it lives.
class FakePrinterSystem : public PrinterSystem {
public:
    struct Job {
        QString printer;
        QString documentName;
        QByteArray data;
        bool pdf = false;   // printPdf (else printRaw)
        QSizeF pageMm;      // printPdf: the paper asked for
    };

    FakePrinterSystem();
    ~FakePrinterSystem() override;
    FakePrinterSystem(const FakePrinterSystem &) = delete;
    FakePrinterSystem &operator=(const FakePrinterSystem &) = delete;

    QStringList queues;
    QString defaultQueue;
    std::vector<Job> jobs;
    QString failWith;   // when set, every job fails with this message

    QStringList printerNames() override;
    bool printerExists(const QString &name) override;
    QString defaultPrinter() override;
    bool printRaw(const QString &printer, const QString &documentName, const QByteArray &data,
                  QString *error) override;
    bool printPdf(const QString &printer, const QString &documentName, const QByteArray &pdf, const QSizeF &pageMm,
                  QString *error) override;

private:
    bool record(const QString &printer, Job job, QString *error);
};

} // namespace frota::print
