#include "support/CupsCapture.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <pwd.h>
#include <unistd.h>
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

int capturedJobCopies(const QString &queue, const QString &title)
{
    const QString ipptool = QStandardPaths::findExecutable(QStringLiteral("ipptool"));
    if (ipptool.isEmpty())
        return 0;
    const passwd *usuario = getpwuid(getuid());
    QTemporaryFile pedido;
    if (!usuario || !pedido.open())
        return 0;
    // The job names are private to their owner: the request names the user that printed them.
    pedido.write("{\n OPERATION Get-Jobs\n GROUP operation-attributes-tag\n"
                 " ATTR charset attributes-charset utf-8\n ATTR naturalLanguage attributes-natural-language en\n"
                 " ATTR uri printer-uri $uri\n ATTR name requesting-user-name " + QByteArray(usuario->pw_name) + "\n"
                 " ATTR keyword which-jobs completed\n ATTR keyword requested-attributes job-name,copies\n}\n");
    pedido.flush();
    // The job counts as completed a moment after its bytes are captured.
    QElapsedTimer espera;
    espera.start();
    do {
        QProcess p;
        p.start(ipptool, {QStringLiteral("-tv"), QStringLiteral("ipp://localhost/printers/%1").arg(queue), pedido.fileName()});
        if (!p.waitForFinished(30000))
            return 0;
        // One group of attributes per job, "-- separator --" between them.
        QStringList linhas = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
        linhas << QStringLiteral("-- separator --");
        QString nome;
        int copias = 1;
        for (const QString &linha : linhas) {
            const QString l = linha.trimmed();
            if (l.startsWith(QLatin1String("job-name ")))
                nome = l.section(QStringLiteral(" = "), 1);
            else if (l.startsWith(QLatin1String("copies ")))
                copias = l.section(QStringLiteral(" = "), 1).toInt();
            else if (l == QLatin1String("-- separator --")) {
                if (nome == title)
                    return copias;
                nome.clear();
                copias = 1;
            }
        }
        QThread::msleep(200);
    } while (espera.elapsed() < 10000);
    return 0;
}

} // namespace frota::test
