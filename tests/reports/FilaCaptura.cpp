#include "FilaCaptura.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include "platform/print/CupsPrinterSystem.h"
#include "support/ReportReaders.h"

namespace frota::test {

QString semFilasDeCaptura(const QStringList &filas)
{
    QString motivo;
    if (!frota::print::CupsPrinterSystem::schedulerReachable(&motivo))
        return QStringLiteral("no CUPS scheduler: ") + motivo;
    frota::print::CupsPrinterSystem cups;
    for (const QString &fila : filas)
        if (!cups.printerExists(fila))
            return QStringLiteral("test queue %1 missing (run scripts/start-test-services.sh as root)").arg(fila);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        return QStringLiteral("pdftotext (poppler-utils) not installed");
    return {};
}

QStringList jobsCapturados(const QString &jobs, const std::function<bool(const QString &)> &aceita,
                           const QDateTime &desde, const QString &pasta, int quantos, QSet<QString> *lidos)
{
    const QDateTime fim = QDateTime::currentDateTime().addSecs(60);
    QStringList achados;
    QStringList arquivos;
    while (QDateTime::currentDateTime() < fim) {
        achados.clear();
        arquivos.clear();
        QDirIterator it(jobs, QDir::Files);
        while (it.hasNext()) {
            const QString job = it.next();
            if ((lidos && lidos->contains(job)) || QFileInfo(job).lastModified() < desde.addSecs(-2))
                continue;
            const QString copia = QDir(pasta).filePath(QStringLiteral("job.pdf"));
            QFile::remove(copia);
            QFile::copy(job, copia);
            const QString texto = pdfText(copia);
            if (aceita(texto)) {
                achados << texto;
                arquivos << job;
            }
        }
        if (achados.size() >= quantos)
            break;
        QThread::msleep(300);
    }
    if (lidos)
        for (const QString &job : arquivos)
            lidos->insert(job);
    return achados;
}

} // namespace frota::test
