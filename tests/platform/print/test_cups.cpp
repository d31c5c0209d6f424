// Against a real CUPS scheduler with the capture queues of scripts/start-test-services.sh:
// what a raw job sends must arrive in the queue's capture file byte for byte. Skipped when no
// scheduler answers or the queues are missing.
#include "platform/print/CupsPrinterSystem.h"
#include "platform/print/DotMatrixPrinter.h"
#include "platform/print/PrinterText.h"
#include "platform/print/RawRoutes.h"
#include "support/CupsCapture.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

using namespace frota::print;

namespace {

const QString kRaw = QStringLiteral("frota-test-raw");
const QString kDefault = QStringLiteral("frota-test-default");
const QString kReject = QStringLiteral("frota-test-reject");

QString captureFile(const QString &queue)
{
    return QStringLiteral("/tmp/frota-cups/%1.out").arg(queue);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// A job title no other job on this machine has: other test programs print to the same test
// queues at the same time, so a job is found by its title, never by the file's growth.
QString uniqueTitle(const char *what)
{
    static int serial = 0;
    return QStringLiteral("%1 %2-%3-%4")
        .arg(QString::fromUtf8(what))
        .arg(QCoreApplication::applicationPid())
        .arg(QDateTime::currentMSecsSinceEpoch())
        .arg(++serial);
}

// Whether the backend recorded a job of this title, as "id<TAB>title<TAB>bytes" in the queue's
// ".jobs" file once it had appended the job's bytes to the capture file; waits for it up to
// `timeoutMs`. Gives the recorded byte count, -1 when there is no such job.
qint64 waitForJob(const QString &queue, const QString &title, int timeoutMs = 30000)
{
    const QString jobs = captureFile(queue.toLower()) + ".jobs";
    QElapsedTimer timer;
    timer.start();
    do {
        for (const QByteArray &line : readFile(jobs).split('\n')) {
            const QList<QByteArray> fields = line.split('\t');
            if (fields.size() == 3 && QString::fromUtf8(fields[1]) == title)
                return fields[2].trimmed().toLongLong();
        }
        QThread::msleep(50);
    } while (timer.elapsed() < timeoutMs);
    return -1;
}

// Whether the queue's capture file holds these bytes in one piece. Each job of these tests
// starts with its unique title, so they stand nowhere else.
bool captureHolds(const QString &queue, const QByteArray &bytes)
{
    return readFile(captureFile(queue.toLower())).contains(bytes);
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
    QByteArray codes;
    for (int b = 0; b < 256; ++b)
        codes += static_cast<char>(b);
    codes += "FATURA: 0000000057\r\n\x1B@\x0C";   // printer codes go through untouched
    const struct { QString queue; QByteArray bytes; const char *title; } jobs[] = {
        {kRaw, codes, "Vendas Dravo"},
        {QStringLiteral("FROTA-TEST-RAW"), QByteArray("second\r\n"), "Vendas Dravo"},
        {kDefault, QByteArray(200 * 1024, 'x') + "end", "Relatorio grande"},   // several write chunks
    };
    for (const auto &job : jobs) {
        const QString title = uniqueTitle(job.title);
        const QByteArray bytes = title.toUtf8() + "\r\n" + job.bytes;
        QString error;
        ASSERT_TRUE(m_cups.printRaw(job.queue, title, bytes, &error)) << error.toStdString();
        // The backend's record carries the title and the byte count, and the capture holds
        // exactly those bytes: nothing added, nothing changed.
        EXPECT_EQ(waitForJob(job.queue, title), bytes.size()) << title.toStdString();
        EXPECT_TRUE(captureHolds(job.queue, bytes)) << title.toStdString();
    }
}

TEST_F(Cups, RefusalsAreReported)
{
    // Each refused job carries a text of its own, so it can be looked for in the capture files
    // whatever other programs print meanwhile.
    const auto payload = [](const QString &title) { return (title + QStringLiteral("\r\n")).toUtf8(); };
    QString error;

    const QString rejected = uniqueTitle("Vendas Dravo recusado");
    EXPECT_FALSE(m_cups.printRaw(kReject, rejected, payload(rejected), &error));
    EXPECT_FALSE(error.isEmpty());

    error.clear();
    EXPECT_FALSE(m_cups.printRaw("no-such-queue", "Vendas Dravo", "x\r\n", &error));
    EXPECT_TRUE(error.contains(QString::fromUtf8("não encontrada"))) << error.toStdString();

    // A path is no queue: nothing is written to it.
    error.clear();
    const QString asPath = uniqueTitle("Vendas Dravo caminho");
    EXPECT_FALSE(m_cups.printRaw(captureFile(kRaw), asPath, payload(asPath), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(captureHolds(kRaw, payload(asPath)));

    // Nothing to print: no job, no error, but the queue must still exist.
    error.clear();
    const QString empty = uniqueTitle("Vendas Dravo vazio");
    EXPECT_TRUE(m_cups.printRaw(kRaw, empty, QByteArray(), &error)) << error.toStdString();
    EXPECT_FALSE(m_cups.printRaw("no-such-queue", empty, QByteArray(), &error));

    // A job sent after them to the same queue: once it has arrived, any job that the calls
    // above had wrongly made would have arrived before it.
    const QString last = uniqueTitle("Vendas Dravo depois");
    ASSERT_TRUE(m_cups.printRaw(kRaw, last, payload(last), &error)) << error.toStdString();
    ASSERT_EQ(waitForJob(kRaw, last), payload(last).size());
    EXPECT_EQ(waitForJob(kRaw, empty, 0), -1);
    EXPECT_EQ(waitForJob(kRaw, asPath, 0), -1);
    EXPECT_FALSE(captureHolds(kRaw, payload(asPath)));
    EXPECT_EQ(waitForJob(kReject, rejected, 0), -1);
    EXPECT_FALSE(captureHolds(kReject, payload(rejected)));
}

// ---------------------------------------------------------------------------------------------
// The text routes against the capture queues: the captured job is the document's bytes.

TEST_F(Cups, DotMatrixDocumentArrivesAsItsEscPBytes)
{
    frota::test::TempHome home;   // no frota.ini: names are used as they are
    DotMatrixPrinter p;
    p.PrinterName = kRaw;
    p.Title = frota::test::uniqueJobTitle("VDOPrint Document");
    p.BeginDoc();
    p.setFontSize(DotMatrixSize::LargeCondensed);
    p.setAlignment(DotMatrixAlign::Centre);
    p.Print(0, QString::fromUtf8("VENDA À VISTA"), true);
    p.setFontSize(DotMatrixSize::Default);
    p.setAlignment(DotMatrixAlign::Left);
    p.Print(0, QString::fromUtf8("CONSTRUÇÃO"), false);
    p.Print(60, "FATURA: 0000000057", true);
    p.setFontSize(DotMatrixSize::Condensed);
    p.Print(0, "CODIGO", false);
    p.Print(120, "VLR TOTAL", true);
    ASSERT_TRUE(p.EndDoc(true)) << p.errorString().toStdString();

    const QByteArray job = frota::test::capturedJob(kRaw, p.Title);
    ASSERT_FALSE(job.isEmpty()) << "no job titled " << p.Title.toStdString();
    EXPECT_EQ(job, renderEscP(p.document()));
    EXPECT_TRUE(job.startsWith(QByteArray("\x1B@\x1Bx\x00", 5)));
    // PC850 selected at the start (ESC ( t 3 0 1 3 0, ESC t 1), the text in it: Ç 0x80, Ã 0xC7.
    EXPECT_TRUE(job.contains(QByteArray("\x1B(t\x03\x00\x01\x03\x00\x1Bt\x01", 10)));
    EXPECT_TRUE(job.contains("CONSTRU\x80\xC7O"));
    EXPECT_TRUE(job.endsWith("VLR TOTAL\r\n\x0C"));
}

TEST_F(Cups, SpoolerAndPrinterPathRoutesSendTheLinesAsTheyAre)
{
    frota::test::TempHome home;
    const QStringList lines = {QString::fromUtf8("CONSTRUÇÃO LTDA"), "", "FATURA: 0000000057"};
    const QByteArray bytes("CONSTRU\xC7\xC3O LTDA\r\n\r\nFATURA: 0000000057\r\n");

    const QString spooler = frota::test::uniqueJobTitle("Vendas Dravo");
    QString error;
    QString used;
    ASSERT_TRUE(printOnSpooler(kRaw, encodeLines(lines), &error, &used, spooler)) << error.toStdString();
    EXPECT_EQ(used, kRaw);
    EXPECT_EQ(frota::test::capturedJob(kRaw, spooler), bytes);

    const QString path = frota::test::uniqueJobTitle("Vendas Dravo");
    ASSERT_TRUE(printOnPrinterPath(kRaw, lines, &error, path)) << error.toStdString();
    EXPECT_EQ(frota::test::capturedJob(kRaw, path), bytes);

    // A queue that refuses the job: reported.
    EXPECT_FALSE(printOnPrinterPath(kReject, lines, &error, frota::test::uniqueJobTitle("Vendas Dravo")));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(Cups, SpoolerFallsBackOnTheDefaultDestination)
{
    frota::test::TempHome home;
    const QString byDefault = m_cups.defaultPrinter();
    if (byDefault.isEmpty())
        GTEST_SKIP() << "no default destination";
    const QString title = frota::test::uniqueJobTitle("Vendas Dravo");
    QString error;
    QString used;
    ASSERT_TRUE(printOnSpooler("EPSON TM-T20 (Caixa)", "A\r\n", &error, &used, title)) << error.toStdString();
    EXPECT_EQ(used, byDefault);
    if (m_cups.printerNames().contains(byDefault) && byDefault.startsWith("frota-test-")
        && byDefault != kReject) {
        EXPECT_EQ(frota::test::capturedJob(byDefault, title), QByteArray("A\r\n"));
    }
}
