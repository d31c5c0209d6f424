// Against a real CUPS scheduler with the capture queues of scripts/start-test-services.sh:
// what a raw job sends must arrive in the queue's capture file byte for byte. Skipped when no
// scheduler answers or the queues are missing.
#include "platform/print/CupsPrinterSystem.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

using frota::print::CupsPrinterSystem;

namespace {

const QString kRaw = QStringLiteral("frota-test-raw");
const QString kDefault = QStringLiteral("frota-test-default");
const QString kReject = QStringLiteral("frota-test-reject");

QString captureFile(const QString &queue)
{
    return QStringLiteral("/tmp/frota-cups/%1.out").arg(queue);
}

qint64 sizeOf(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() ? info.size() : 0;
}

QByteArray readFrom(const QString &path, qint64 offset)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(offset))
        return QByteArray();
    return f.readAll();
}

// Waits until the capture file holds at least `expected` bytes after `offset`.
QByteArray waitForCapture(const QString &path, qint64 offset, qint64 expected)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 30000) {
        if (sizeOf(path) >= offset + expected)
            break;
        QThread::msleep(50);
    }
    QThread::msleep(200);   // anything beyond the expected bytes would show up now
    return readFrom(path, offset);
}

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(10000))
        return QString();
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

class Cups : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString why;
        if (!CupsPrinterSystem::schedulerReachable(&why))
            GTEST_SKIP() << "no CUPS scheduler reachable (" << why.toStdString()
                         << "); scripts/start-test-services.sh starts one";
        const QStringList names = m_cups.printerNames();
        for (const QString &q : {kRaw, kDefault, kReject}) {
            if (!names.contains(q))
                GTEST_SKIP() << "CUPS queue " << q.toStdString()
                             << " missing; run scripts/start-test-services.sh as root";
        }
    }

    CupsPrinterSystem m_cups;
};

} // namespace

TEST_F(Cups, QueueNamesAgreeWithLpstat)
{
    const QStringList ours = m_cups.printerNames();
    // "printer NAME is idle. ..." lines of lpstat -p.
    QStringList theirs;
    for (const QString &line : run("lpstat", {"-p"}).split('\n')) {
        if (line.startsWith("printer "))
            theirs << line.section(' ', 1, 1);
    }
    ASSERT_FALSE(theirs.isEmpty());
    for (const QString &name : theirs)
        EXPECT_TRUE(ours.contains(name)) << name.toStdString();
    EXPECT_TRUE(ours.contains(kRaw));
}

TEST_F(Cups, ExistsOnlyForQueueNames)
{
    const struct { const char *name; bool exists; } cases[] = {
        {"frota-test-raw", true},
        {"FROTA-Test-Raw", true},   // queue names ignore case
        {"frota-test-reject", true},
        {"", false},
        {"frota-test", false},
        {"frota-test-raw ", false},
        {"frota-test-raw/copia", false},
        {"/tmp/frota-cups/frota-test-raw.out", false},   // a path is not a queue
        {"/dev/null", false},
        {"LPT1", false},
        {"no-such-queue", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(m_cups.printerExists(QString::fromUtf8(c.name)), c.exists) << "'" << c.name << "'";
}

TEST_F(Cups, DefaultDestination)
{
    // lpstat reads the same default independently: "system default destination: NAME".
    const QString lpstat = run("lpstat", {"-d"}).trimmed();
    const QString expected = lpstat.startsWith("system default destination: ") ? lpstat.section(": ", 1).trimmed()
                                                                              : QString();
    if (qEnvironmentVariableIsEmpty("LPDEST") && qEnvironmentVariableIsEmpty("PRINTER")) {
        EXPECT_EQ(m_cups.defaultPrinter(), expected);
        if (qgetenv("CI") == "true") {   // the test services make it the default there
            EXPECT_EQ(m_cups.defaultPrinter(), kDefault);
        }
    }

    // The user's choice comes first, as lp does.
    const QByteArray previous = qgetenv("LPDEST");
    const bool had = qEnvironmentVariableIsSet("LPDEST");
    qputenv("LPDEST", kRaw.toUtf8());
    EXPECT_EQ(m_cups.defaultPrinter(), kRaw);
    if (had)
        qputenv("LPDEST", previous);
    else
        qunsetenv("LPDEST");
}

TEST_F(Cups, RawJobArrivesByteForByte)
{
    QByteArray data;
    for (int b = 0; b < 256; ++b)
        data += static_cast<char>(b);
    data += "FATURA: 0000000057\r\n\x1B@\x0C";   // printer codes go through untouched
    const struct { QString queue; QByteArray bytes; const char *title; } jobs[] = {
        {kRaw, data, "Vendas Dravo"},
        {QStringLiteral("FROTA-TEST-RAW"), QByteArray("second\r\n"), "Vendas Dravo"},
        {kDefault, QByteArray(200 * 1024, 'x') + "end", "Relatorio grande"},   // several write chunks
    };
    for (const auto &job : jobs) {
        const QString file = captureFile(job.queue.toLower());
        const qint64 before = sizeOf(file);
        const qint64 jobsBefore = sizeOf(file + ".jobs");
        QString error;
        ASSERT_TRUE(m_cups.printRaw(job.queue, job.title, job.bytes, &error)) << error.toStdString();
        EXPECT_EQ(waitForCapture(file, before, job.bytes.size()), job.bytes) << job.queue.toStdString();
        // The backend's record of the job: id, title, byte count.
        const QByteArray record = waitForCapture(file + ".jobs", jobsBefore, 1).trimmed();
        const QList<QByteArray> fields = record.split('\t');
        ASSERT_EQ(fields.size(), 3) << record.constData();
        EXPECT_EQ(fields[1], QByteArray(job.title));
        EXPECT_EQ(fields[2].toLongLong(), job.bytes.size());
    }
}

TEST_F(Cups, RefusalsAreReported)
{
    const QString file = captureFile(kReject);
    const qint64 before = sizeOf(file);
    QString error;
    EXPECT_FALSE(m_cups.printRaw(kReject, "Vendas Dravo", "x\r\n", &error));
    EXPECT_FALSE(error.isEmpty());

    error.clear();
    EXPECT_FALSE(m_cups.printRaw("no-such-queue", "Vendas Dravo", "x\r\n", &error));
    EXPECT_TRUE(error.contains(QString::fromUtf8("não encontrada"))) << error.toStdString();

    error.clear();
    const qint64 rawBefore = sizeOf(captureFile(kRaw));
    EXPECT_FALSE(m_cups.printRaw(captureFile(kRaw), "Vendas Dravo", "x\r\n", &error));
    EXPECT_FALSE(error.isEmpty());

    // Nothing to print: no job, no error, but the queue must still exist.
    error.clear();
    EXPECT_TRUE(m_cups.printRaw(kRaw, "Vendas Dravo", QByteArray(), &error)) << error.toStdString();
    EXPECT_FALSE(m_cups.printRaw("no-such-queue", "Vendas Dravo", QByteArray(), &error));

    QThread::msleep(500);
    EXPECT_EQ(sizeOf(file), before);
    EXPECT_EQ(sizeOf(captureFile(kRaw)), rawBefore);
}
