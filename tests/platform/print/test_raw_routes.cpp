// Raw printer text: the bytes of a line, the printer names of frota.ini, the device-path channel
// (FIFOs, /dev/full, files it must leave alone) and the spooler route with its fallback.
#include "platform/print/RawRoutes.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/ini/IniFile.h"
#include "platform/print/PrinterNames.h"
#include "platform/print/PrinterSystem.h"
#include "platform/print/PrinterText.h"
#include "support/TempHome.h"

using namespace frota::print;

namespace {

std::string S(const QString &s)
{
    return s.toStdString();
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as this marker rather than as empty bytes, so it never
    // matches an expected empty content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // Truncate makes each call replace the whole file rather than add to it.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A FIFO with its reader open (without waiting for a writer), as a printer port's driver would
// be: what a writer sends stays in the pipe until read().
class Fifo {
public:
    // The reader is opened with O_NONBLOCK, so open returns at once instead of waiting for a
    // writer. With withReader false the FIFO exists with no reader, and a writer's non-blocking
    // open fails with ENXIO, as FifoWithoutReaderFailsAtOnce expects.
    explicit Fifo(const QString &path, bool withReader = true)
        : m_path(path)
    {
        m_made = ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
        if (m_made && withReader)
            m_reader = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    ~Fifo() { closeReader(); }
    bool ready() const { return m_made && m_reader >= 0; }
    bool made() const { return m_made; }
    // Resetting to -1 keeps a later call, or the destructor, from closing the descriptor a second
    // time.
    void closeReader()
    {
        if (m_reader >= 0)
            ::close(m_reader);
        m_reader = -1;
    }
    // Drains only what is already in the pipe. On the non-blocking descriptor, read gives -1 when
    // the pipe is empty and 0 when no writer is left, and both end the loop without waiting.
    QByteArray read()
    {
        QByteArray out;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(m_reader, buffer, sizeof buffer);
            if (n <= 0)
                break;
            out.append(buffer, n);
        }
        return out;
    }
    QString path() const { return m_path; }

private:
    QString m_path;
    bool m_made = false;
    // -1 means no reader is open: either none was asked for, mkfifo failed, or closeReader ran.
    int m_reader = -1;
};

} // namespace

TEST(PrinterText, LinesInWindows1252WithCrLfAndControlsAsBlanks)
{
    EXPECT_EQ(encodeLine(QString::fromUtf8("AÇÃO R$ 1.234,50")), QByteArray("A\xC7\xC3O R$ 1.234,50\r\n"));
    EXPECT_EQ(encodeLine(QString()), QByteArray("\r\n"));
    EXPECT_EQ(encodeLines({"a", "", QString::fromUtf8("€")}), QByteArray("a\r\n\r\n\x80\r\n"));
    EXPECT_EQ(encodeLine(QString::fromUtf8("日")), QByteArray("?\r\n"));
    // A name or a message cannot end the line, feed the form or start a printer command.
    EXPECT_EQ(encodeLine(QString::fromUtf8("JOSE\r\nDA\x0CSILVA\x1B@\x0F")), QByteArray("JOSE  DA SILVA @ \r\n"));
    // C0 controls, DEL and C1 controls such as U+0090 become blanks. The no-break space U+00A0 is
    // printable and stays.
    EXPECT_EQ(printableText(QString::fromUtf8("a\x01" "b\x7F" "c\u0090d\u00A0e")), QString::fromUtf8("a b c d\u00A0e"));

    // Trace: "AB" at 3 gives "   AB". "C" at 2 lands at the end, giving "   ABC". The empty text
    // at 8 pads to eight characters. At 9, one more blank pads, and the tab becomes a blank before
    // D, for 11 characters in all.
    QString line;
    placeAt(line, 3, u"AB");
    placeAt(line, 2, u"C");       // never moves back
    placeAt(line, 8, u"");        // an empty text still pads
    placeAt(line, 9, u"\tD");
    EXPECT_EQ(line, QStringLiteral("   ABC    D"));
}

TEST(PrinterNames, SectionImpressorasMapsNamesWithoutRegardToCase)
{
    // Only [Impressoras] is a map; the [Impressao] key here maps nothing, so "Termica" stays as it
    // is. The blanks around "=" in the LPT3 entry do not reach the mapped value.
    const frota::IniFile ini = frota::IniFile::fromData(
        "[Impressao]\r\nIMPRESORA40C=Termica\r\n"
        "[Impressoras]\r\n"
        "EPSON LX-300 (Loja)=matricial\r\n"
        "LPT3 = /dev/usb/lp0\r\n"
        "Vazia=\r\n"
        "\\\\SERVIDOR\\Bematech=bematech\r\n");
    const struct {
        const char *name;
        const char *mapped;
    } cases[] = {
        {"EPSON LX-300 (Loja)", "matricial"},
        {"epson lx-300 (loja)", "matricial"},
        {"  EPSON LX-300 (Loja) ", "matricial"},   // blanks around a stored name do not count
        {"lpt3", "/dev/usb/lp0"},
        {"\\\\SERVIDOR\\Bematech", "bematech"},
        {"Vazia", "Vazia"},                         // an empty entry maps nothing
        {"Termica", "Termica"},                     // unmapped: as it is
        {"", ""},
        {"/dev/usb/lp1", "/dev/usb/lp1"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(mapPrinterName(ini, QString::fromUtf8(c.name)), QString::fromUtf8(c.mapped)) << c.name;
    // A device path must start with "/" exactly; a leading blank is not trimmed here.
    EXPECT_TRUE(isDevicePath("/dev/usb/lp0"));
    EXPECT_FALSE(isDevicePath("LPT3"));
    EXPECT_FALSE(isDevicePath(" /dev/usb/lp0"));
}

TEST(PrinterNames, DotMatrixPrinterFromTheProgramIni)
{
    frota::test::TempHome home;
    EXPECT_EQ(dotMatrixPrinterName(), QString());   // no frota.ini
    // Section and key are found regardless of case, and the value's surrounding blanks are
    // dropped.
    writeFile(home.file("frota.ini"), "[impressao]\r\nimpressora80c= LX300 \r\n");
    EXPECT_EQ(dotMatrixPrinterName(), QString("LX300"));
    writeFile(home.file("frota.ini"), "[Impressao]\r\nIMPRESSORA80C=LX300\r\n[Impressoras]\r\nlx300=/dev/usb/lp0\r\n");
    // The INI value is then passed through [Impressoras], so the result is the device path. The
    // overload without an IniFile reads frota.ini itself.
    EXPECT_EQ(dotMatrixPrinterName(), QString("/dev/usb/lp0"));
    EXPECT_EQ(mapPrinterName(QStringLiteral("LX300")), QString("/dev/usb/lp0"));
    writeFile(home.file("frota.ini"), "[Impressao]\r\nIMPRESSORA80C=\r\n");
    EXPECT_EQ(dotMatrixPrinterName(), QString());
}

// ---------------------------------------------------------------------------------------------
// Device paths

TEST(PrinterPath, FifoGetsTheLines)
{
    // The fresh home has no frota.ini, so the FIFO's path is used as given until the map is
    // written below.
    frota::test::TempHome home;
    QTemporaryDir dir;
    Fifo fifo(dir.filePath("lp0"));
    ASSERT_TRUE(fifo.ready());
    QString error;
    ASSERT_TRUE(printOnPrinterPath(fifo.path(), {QString::fromUtf8("FATURA: 0000000057"), "", QString::fromUtf8("Ç\x1B")},
                                   &error))
        << S(error);
    // The empty line becomes a bare CRLF, Ç becomes 0xC7, and ESC becomes a blank.
    EXPECT_EQ(fifo.read(), QByteArray("FATURA: 0000000057\r\n\r\n\xC7 \r\n"));

    // Through a name of the map.
    writeFile(home.file("frota.ini"), ("[Impressoras]\r\nLPT3=" + fifo.path() + "\r\n").toUtf8());
    // "lpt3" finds the LPT3 entry whatever its case, and the mapped path leads to the same FIFO.
    ASSERT_TRUE(printOnPrinterPath("lpt3", {"A"}, &error)) << S(error);
    EXPECT_EQ(fifo.read(), QByteArray("A\r\n"));
}

TEST(PrinterPath, FifoWithoutReaderFailsAtOnce)
{
    frota::test::TempHome home;
    QTemporaryDir dir;
    Fifo fifo(dir.filePath("lp0"), false);
    ASSERT_TRUE(fifo.made());
    QString error;
    EXPECT_FALSE(printOnPrinterPath(fifo.path(), {"A"}, &error));
    EXPECT_TRUE(error.contains(fifo.path())) << S(error);
    // ENXIO is what a non-blocking open for writing gives on a FIFO with no reader, so the call
    // fails at once rather than hanging. The message carries the errno number.
    EXPECT_TRUE(error.contains(QStringLiteral("o dispositivo não está conectado ou não responde (erro %1)").arg(ENXIO))) << S(error);
}

TEST(PrinterPath, ReaderGoneIsAWriteErrorNotTheEndOfTheProgram)
{
    frota::test::TempHome home;
    QTemporaryDir dir;
    Fifo fifo(dir.filePath("lp0"));
    ASSERT_TRUE(fifo.ready());
    PrinterPathChannel channel;
    ASSERT_TRUE(channel.open(fifo.path())) << S(channel.errorString());
    // With the reader gone, a write to the pipe fails with EPIPE and by default raises SIGPIPE.
    // This test passes only if writeLine returns false with a message instead.
    fifo.closeReader();
    EXPECT_FALSE(channel.writeLine("A"));
    EXPECT_TRUE(channel.errorString().contains(QStringLiteral("não há quem receba do outro lado"))) << S(channel.errorString());
}

TEST(PrinterPath, WriteErrorThenAWorkingCall)
{
    frota::test::TempHome home;
    if (!QFileInfo::exists("/dev/full"))
        GTEST_SKIP() << "/dev/full is not available";
    QString error;
    EXPECT_FALSE(printOnPrinterPath("/dev/full", {"linha"}, &error));
    EXPECT_TRUE(error.contains("/dev/full")) << S(error);
    EXPECT_TRUE(error.contains(QStringLiteral("não há espaço livre no disco"))) << S(error);

    // Nothing of the failed call stays behind.
    QTemporaryDir dir;
    // A FIFO and then /dev/null must both print after the failure, so the failed call leaves
    // nothing in effect.
    Fifo fifo(dir.filePath("lp0"));
    ASSERT_TRUE(fifo.ready());
    error.clear();
    ASSERT_TRUE(printOnPrinterPath(fifo.path(), {"linha"}, &error)) << S(error);
    EXPECT_EQ(fifo.read(), QByteArray("linha\r\n"));
    EXPECT_TRUE(printOnPrinterPath("/dev/null", {"linha"}, &error)) << S(error);
}

TEST(PrinterPath, CreatesAndTruncatesNothing)
{
    frota::test::TempHome home;
    QTemporaryDir dir;
    const QString file = dir.filePath("impressora.txt");
    writeFile(file, "conteudo anterior\r\n");
    const QDateTime modified = QFileInfo(file).lastModified();
    const QString missing = dir.filePath("lp9");
    const QString link = dir.filePath("link");
    // On Unix QFile::link makes a symbolic link. It is refused like the regular file it points to.
    ASSERT_TRUE(QFile::link(file, link));

    const struct {
        QString path;
        const char *why;
    } refused[] = {
        {file, "a regular file"},
        {link, "a link to a regular file"},
        {missing, "a path that does not exist"},
        {dir.path(), "a folder"},
        {dir.filePath("no/such/lp0"), "a path in no folder"},
    };
    for (const auto &c : refused) {
        QString error;
        EXPECT_FALSE(printOnPrinterPath(c.path, {"X"}, &error)) << c.why;
        EXPECT_FALSE(error.isEmpty()) << c.why;
    }
    // Refusal must happen before any open that could truncate: content and modification time stay
    // as they were, and neither the missing path nor its folder is created.
    EXPECT_EQ(contents(file), QByteArray("conteudo anterior\r\n"));
    EXPECT_EQ(QFileInfo(file).lastModified(), modified);
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("no")));

    // With the setting for tests, an existing file is rewritten; a missing one still is not made.
    qputenv(kPrinterFilesVariable, "1");
    QString error;
    EXPECT_TRUE(printOnPrinterPath(file, {"X"}, &error)) << S(error);
    EXPECT_EQ(contents(file), QByteArray("X\r\n"));
    EXPECT_FALSE(printOnPrinterPath(missing, {"X"}, &error));
    EXPECT_FALSE(QFileInfo::exists(missing));
    qunsetenv(kPrinterFilesVariable);
}

// ---------------------------------------------------------------------------------------------
// Queues

TEST(PrinterPath, AQueueNameGetsTheSameBytesAsOneJob)
{
    frota::test::TempHome home;
    FakePrinterSystem fake;
    fake.queues = {"termica"};
    fake.defaultQueue = "termica";
    QString error;
    // The name is no device path but a queue, matched regardless of case. Both lines go out as one
    // job under the name as written and the document name "Vendas Dravo".
    ASSERT_TRUE(printOnPrinterPath("TERMICA", {"A", QString::fromUtf8("Ç")}, &error)) << S(error);
    ASSERT_EQ(fake.jobs.size(), 1u);
    EXPECT_EQ(fake.jobs[0].printer, "TERMICA");
    EXPECT_EQ(fake.jobs[0].documentName, "Vendas Dravo");
    EXPECT_EQ(fake.jobs[0].data, QByteArray("A\r\n\xC7\r\n"));

    // No fallback: a name that is no queue prints nowhere.
    fake.jobs.clear();
    // The default destination "termica" exists, but this route does not fall back to it. An
    // unknown or empty name fails with the not-found text and makes no job.
    EXPECT_FALSE(printOnPrinterPath("LPT1", {"A"}, &error));
    EXPECT_EQ(error, QString::fromUtf8("Impressora não encontrada"));
    EXPECT_FALSE(printOnPrinterPath("", {"A"}, &error));
    EXPECT_TRUE(fake.jobs.empty());

    // A refusal of the spooler reaches the caller.
    fake.failWith = "fila parada";
    EXPECT_FALSE(printOnPrinterPath("termica", {"A"}, &error));
    EXPECT_EQ(error, "fila parada");

    // A channel closed without close() (a document that failed half way) sends nothing.
    fake.failWith.clear();
    {
        // A channel to a queue keeps its lines until close(). Destroying it without close()
        // submits nothing.
        PrinterPathChannel channel;
        ASSERT_TRUE(channel.open("termica"));
        ASSERT_TRUE(channel.writeLine("meio documento"));
    }
    EXPECT_TRUE(fake.jobs.empty());
}

TEST(Spooler, NamedQueueElseTheDefaultDestinationElseNotFound)
{
    frota::test::TempHome home;
    // "Caixa 1" is mapped to the queue termica through [Impressoras].
    writeFile(home.file("frota.ini"), "[Impressoras]\r\nCaixa 1=termica\r\n");
    FakePrinterSystem fake;
    const struct {
        const char *name;
        QStringList queues;
        const char *defaultQueue;
        const char *used;   // empty: "Impressora não encontrada"
    } cases[] = {
        {"termica", {"termica", "laser"}, "laser", "termica"},
        {"TERMICA", {"termica"}, "", "TERMICA"},
        {"Caixa 1", {"termica", "laser"}, "laser", "termica"},
        {"Bematech", {"termica", "laser"}, "laser", "laser"},
        {"", {"termica", "laser"}, "laser", "laser"},
        {"Bematech", {"termica"}, "", ""},
        {"Bematech", {"termica"}, "laser", ""},   // a default destination that is gone
        {"", {}, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fake.queues = c.queues;
        fake.defaultQueue = QString::fromUtf8(c.defaultQueue);
        fake.jobs.clear();
        QString error;
        QString used;
        const bool ok = printOnSpooler(QString::fromUtf8(c.name), "A\r\n", &error, &used);
        // A non-empty used name means the case must print there; an empty one means the not-found
        // error.
        if (*c.used) {
            ASSERT_TRUE(ok) << S(error);
            ASSERT_EQ(fake.jobs.size(), 1u);
            EXPECT_EQ(fake.jobs[0].printer, QString::fromUtf8(c.used));
            EXPECT_EQ(used, QString::fromUtf8(c.used));
            EXPECT_EQ(fake.jobs[0].documentName, "Vendas Dravo");
            EXPECT_EQ(fake.jobs[0].data, QByteArray("A\r\n"));
        } else {
            EXPECT_FALSE(ok);
            EXPECT_EQ(error, QString::fromUtf8("Impressora não encontrada"));
            EXPECT_TRUE(fake.jobs.empty());
        }
    }

    // A refusal is reported, and no other printer is tried.
    fake.queues = {"termica", "laser"};
    fake.defaultQueue = "laser";
    // The refusal leaves no recorded job; the fake records only jobs it accepts.
    fake.failWith = "sem papel";
    QString error;
    EXPECT_FALSE(printOnSpooler("termica", "A\r\n", &error));
    EXPECT_EQ(error, "sem papel");
    EXPECT_TRUE(fake.jobs.empty());
}

TEST(Spooler, NameMappedToADevicePath)
{
    QTemporaryDir dir;
    Fifo fifo(dir.filePath("lp0"));
    ASSERT_TRUE(fifo.ready());
    frota::test::TempHome home;
    writeFile(home.file("frota.ini"), ("[Impressoras]\r\nLPT3=" + fifo.path() + "\r\n").toUtf8());
    FakePrinterSystem fake;
    fake.queues = {"laser"};
    fake.defaultQueue = "laser";
    QString error;
    QString used;
    // A name mapped to a device path goes to that path, not to a queue. The bytes are written as
    // given, with no encoding, so the caller's ESC codes arrive intact and used reports the path.
    ASSERT_TRUE(printOnSpooler("LPT3", QByteArray("\x1B" "F\x1B" "5A\r\n"), &error, &used)) << S(error);
    EXPECT_EQ(used, fifo.path());
    EXPECT_EQ(fifo.read(), QByteArray("\x1B" "F\x1B" "5A\r\n"));   // the caller's own codes go through
    EXPECT_TRUE(fake.jobs.empty());

    // sendRaw: the same; an empty name is the default destination.
    ASSERT_TRUE(sendRaw("lpt3", "t", "B", &error)) << S(error);
    // sendRaw adds no CRLF; "B" arrives alone.
    EXPECT_EQ(fifo.read(), QByteArray("B"));
    ASSERT_TRUE(sendRaw("", "t", "C", &error)) << S(error);
    ASSERT_EQ(fake.jobs.size(), 1u);
    EXPECT_EQ(fake.jobs[0].printer, "laser");
    // With no default destination, an empty name has nowhere to go.
    fake.defaultQueue.clear();
    EXPECT_FALSE(sendRaw("", "t", "C", &error));
    EXPECT_EQ(error, QString::fromUtf8("Impressora não encontrada"));
}

TEST(FakePrinterSystem, RecordsJobsAndInstallsItself)
{
    {
        // Constructing the fake makes printers() return it until it is destroyed.
        FakePrinterSystem fake;
        fake.queues = {"Termica40", "Matricial"};
        fake.defaultQueue = "Matricial";
        PrinterSystem &p = printers();
        EXPECT_EQ(&p, &fake);
        // Queue names match regardless of case, and a device path is not a queue.
        EXPECT_TRUE(p.printerExists("termica40"));
        EXPECT_FALSE(p.printerExists("/dev/usb/lp0"));
        EXPECT_EQ(p.defaultPrinter(), "Matricial");
        QString error;
        EXPECT_TRUE(p.printRaw("Termica40", "Vendas Dravo", "abc\r\n", &error));
        // An unknown queue fails, and its name appears in the error.
        EXPECT_FALSE(p.printRaw("Outra", "Vendas Dravo", "x", &error));
        EXPECT_TRUE(error.contains("Outra"));
        fake.failWith = "sem papel";
        EXPECT_FALSE(p.printRaw("Termica40", "Vendas Dravo", "y", &error));
        EXPECT_EQ(error, "sem papel");
        // Only the first printRaw was accepted, so it is the only job recorded.
        ASSERT_EQ(fake.jobs.size(), 1u);
        EXPECT_EQ(fake.jobs[0].documentName, "Vendas Dravo");
        EXPECT_EQ(fake.jobs[0].data, QByteArray("abc\r\n"));
    }
    // Gone with the fake: the real system is back.
    EXPECT_EQ(dynamic_cast<FakePrinterSystem *>(&printers()), nullptr);
}
