#include "platform/print/TextFileChannel.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/print/PrinterSystem.h"

using frota::print::TextFileChannel;

namespace {

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

} // namespace

TEST(PrinterText, LinesInWindows1252WithCrLf)
{
    EXPECT_EQ(frota::print::encodeLine(QString::fromUtf8("AÇÃO R$ 1.234,50")),
              QByteArray("A\xC7\xC3O R$ 1.234,50\r\n"));
    EXPECT_EQ(frota::print::encodeLine(QString()), QByteArray("\r\n"));
    EXPECT_EQ(frota::print::encodeLines({"a", "", QString::fromUtf8("€")}), QByteArray("a\r\n\r\n\x80\r\n"));
    EXPECT_EQ(frota::print::encodeLine(QString::fromUtf8("日")), QByteArray("?\r\n"));
}

TEST(TextFileChannel, WritesAndTruncates)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("impressora40c");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("older and much longer content that must disappear\r\n");
    }
    TextFileChannel channel;
    channel.assign(path);
    EXPECT_FALSE(channel.isOpen());
    ASSERT_TRUE(channel.rewrite()) << channel.errorString().toStdString();
    EXPECT_TRUE(channel.isOpen());
    ASSERT_TRUE(channel.writeLine(QString::fromUtf8("FATURA: 0000000057")));
    ASSERT_TRUE(channel.writeLine(QString()));
    ASSERT_TRUE(channel.writeLine(QString::fromUtf8("São João")));
    ASSERT_TRUE(channel.close());
    EXPECT_FALSE(channel.isOpen());
    EXPECT_EQ(contents(path), QByteArray("FATURA: 0000000057\r\n\r\nS\xE3o Jo\xE3o\r\n"));

    // The same channel used again: a new file from the start.
    channel.assign(path);
    ASSERT_TRUE(channel.rewrite());
    ASSERT_TRUE(channel.close());
    EXPECT_EQ(contents(path), QByteArray());
}

TEST(TextFileChannel, ReportsEachFailingStep)
{
    QTemporaryDir dir;
    TextFileChannel channel;

    channel.assign(dir.filePath("no/such/folder/lpt"));
    EXPECT_FALSE(channel.rewrite());
    EXPECT_EQ(channel.errorCode(), ENOENT);
    EXPECT_TRUE(channel.errorString().contains("no/such/folder/lpt")) << channel.errorString().toStdString();
    EXPECT_FALSE(channel.isOpen());

    channel.assign(dir.path());   // a folder cannot be written as a file
    EXPECT_FALSE(channel.rewrite());
    EXPECT_EQ(channel.errorCode(), EISDIR);

    channel.assign(QString());
    EXPECT_FALSE(channel.rewrite());
    EXPECT_FALSE(channel.errorString().isEmpty());

    TextFileChannel closed;
    closed.assign(dir.filePath("x"));
    EXPECT_FALSE(closed.writeLine("not open"));
    EXPECT_EQ(closed.errorCode(), EBADF);
    EXPECT_FALSE(closed.close());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("x")));
}

TEST(TextFileChannel, DeviceThatRefusesWrites)
{
    if (!QFileInfo::exists("/dev/full"))
        GTEST_SKIP() << "/dev/full is not available";
    TextFileChannel channel;
    channel.assign("/dev/full");
    ASSERT_TRUE(channel.rewrite()) << channel.errorString().toStdString();
    EXPECT_FALSE(channel.writeLine("linha"));
    EXPECT_EQ(channel.errorCode(), ENOSPC);
    EXPECT_TRUE(channel.errorString().contains("/dev/full"));
}

TEST(TextFileChannel, OneCall)
{
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(frota::print::writeTextFile(dir.filePath("out.txt"), {"A", QString::fromUtf8("Ç")}, &error))
        << error.toStdString();
    EXPECT_EQ(contents(dir.filePath("out.txt")), QByteArray("A\r\n\xC7\r\n"));
    EXPECT_FALSE(frota::print::writeTextFile(dir.filePath("none/out.txt"), {"A"}, &error));
    EXPECT_TRUE(error.contains("none/out.txt"));
    if (QFileInfo::exists("/dev/full")) {
        error.clear();
        EXPECT_FALSE(frota::print::writeTextFile("/dev/full", {"A"}, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(FakePrinterSystem, RecordsJobsAndInstallsItself)
{
    {
        frota::print::FakePrinterSystem fake;
        fake.queues = {"Termica40", "Matricial"};
        fake.defaultQueue = "Matricial";
        frota::print::PrinterSystem &p = frota::print::printers();
        EXPECT_EQ(&p, &fake);
        EXPECT_TRUE(p.printerExists("termica40"));
        EXPECT_FALSE(p.printerExists("/dev/usb/lp0"));
        EXPECT_EQ(p.defaultPrinter(), "Matricial");
        QString error;
        EXPECT_TRUE(p.printRaw("Termica40", "Vendas Dravo", "abc\r\n", &error));
        EXPECT_FALSE(p.printRaw("Outra", "Vendas Dravo", "x", &error));
        EXPECT_TRUE(error.contains("Outra"));
        fake.failWith = "sem papel";
        EXPECT_FALSE(p.printRaw("Termica40", "Vendas Dravo", "y", &error));
        EXPECT_EQ(error, "sem papel");
        ASSERT_EQ(fake.jobs.size(), 1u);
        EXPECT_EQ(fake.jobs[0].documentName, "Vendas Dravo");
        EXPECT_EQ(fake.jobs[0].data, QByteArray("abc\r\n"));
    }
    // Gone with the fake: the real system is back.
    EXPECT_EQ(dynamic_cast<frota::print::FakePrinterSystem *>(&frota::print::printers()), nullptr);
}
