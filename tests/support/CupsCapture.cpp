#include "support/CupsCapture.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QThread>

#include "platform/print/CupsPrinterSystem.h"

namespace frota::test {

namespace {

QString captureFile(const QString &queue)
{
    return QStringLiteral("/tmp/frota-cups/%1.out").arg(queue.toLower());
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

bool captureQueuesReady(QString *why)
{
    if (!print::CupsPrinterSystem::schedulerReachable(why))
        return false;
    print::CupsPrinterSystem cups;
    const QStringList names = cups.printerNames();
    for (const char *queue : {kRawQueue, kDefaultQueue, kRejectQueue}) {
        if (!names.contains(QString::fromLatin1(queue))) {
            if (why)
                *why = QStringLiteral("CUPS queue %1 missing; run scripts/start-test-services.sh as root").arg(queue);
            return false;
        }
    }
    return true;
}

QString uniqueJobTitle(const QString &what)
{
    static int serial = 0;
    return QStringLiteral("%1 %2-%3-%4")
        .arg(what)
        .arg(QCoreApplication::applicationPid())
        .arg(QDateTime::currentMSecsSinceEpoch())
        .arg(++serial);
}

QByteArray capturedJob(const QString &queue, const QString &title, int timeoutMs)
{
    // The backend writes the job's bytes to <capture>.d/<id> and only then appends
    // "id<TAB>title<TAB>bytes" to <capture>.jobs.
    const QString capture = captureFile(queue);
    QElapsedTimer timer;
    timer.start();
    do {
        for (const QByteArray &line : readFile(capture + QStringLiteral(".jobs")).split('\n')) {
            const QList<QByteArray> fields = line.split('\t');
            if (fields.size() == 3 && QString::fromUtf8(fields[1]) == title)
                return readFile(capture + QStringLiteral(".d/") + QString::fromUtf8(fields[0]));
        }
        QThread::msleep(50);
    } while (timer.elapsed() < timeoutMs);
    return QByteArray();
}

} // namespace frota::test
