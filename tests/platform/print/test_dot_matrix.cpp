// The 80-column dot-matrix printer: what each operation puts on paper, seen twice: in the ESC/P
// bytes of the raw job (read against the Epson ESC/P code list) and in the debug text of the
// golden files.
#include "platform/print/DotMatrixPrinter.h"

#include <functional>
#include <gtest/gtest.h>
#include <QFile>

#include "platform/print/PrinterNames.h"
#include "platform/print/PrinterSystem.h"
#include "support/TempHome.h"

using namespace frota::print;

namespace {

// ESC @ (reset), ESC x 0 (draft), ESC P (10 cpi), ESC 2 (6 lpi), ESC C 33 (form of 33 lines),
// ESC ( t 3 0 1 3 0 (PC850 assigned to character table 1), ESC t 1 (table 1 selected).
const QByteArray kStart("\x1B\x40\x1B\x78\x00\x1B\x50\x1B\x32\x1B\x43\x21"
                        "\x1B\x28\x74\x03\x00\x01\x03\x00\x1B\x74\x01", 23);
// SI (0x0F) selects condensed printing and DC2 (0x12) cancels it. ESC W 1 and ESC W 0 switch
// double width on and off. The expected bytes below are built from these four codes alone.
const QByteArray SI("\x0F");
const QByteArray DC2("\x12");
const QByteArray WIDE_ON("\x1B\x57\x01", 3);
const QByteArray WIDE_OFF("\x1B\x57\x00", 3);

QString blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}

// One debug line of the given prefix.
QString line(const char *size, const char *align, const QString &text)
{
    // QString::arg with a negative field width pads on the right, so the size name fills 15
    // columns and the alignment fills 7. The longest size name, "large-condensed", fits the 15
    // exactly, and the bars show the text's leading and trailing blanks.
    return QStringLiteral("%1 %2|%3|\n").arg(QString::fromLatin1(size), -15).arg(QString::fromLatin1(align), -7).arg(text);
}

// A debug line in the state every document starts in: default size, left aligned.
QString plain(const QString &text)
{
    return line("default", "left", text);
}

std::string S(const QString &s)
{
    return s.toStdString();
}

// FakePrinterSystem is what printers() returns while the fake is alive, so every EndDoc in these
// tests lands in fake.jobs. TempHome gives a home without frota.ini.
class DotMatrix : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One queue that is also the default destination. A printer whose PrinterName is left
        // empty prints there, as the INI test's "no INI file" case shows.
        fake.queues = {QStringLiteral("matricial")};
        fake.defaultQueue = QStringLiteral("matricial");
    }

    frota::test::TempHome home;
    FakePrinterSystem fake;
};

} // namespace

// Each case runs its operations between BeginDoc and EndDoc(eject), then checks the same document
// twice: in its debug rendering and in the raw job after the fixed start codes.
TEST_F(DotMatrix, OperationsOnPaper)
{
    using Ops = std::function<void(DotMatrixPrinter &)>;
    struct Case {
        const char *name;
        Ops ops;
        bool eject;
        QString debug;
        QByteArray bytes;   // after the start codes
    };
    // Sets a size and centre alignment, then prints one finished line. The column given to Print
    // is 0 here because centred text ignores it.
    const auto centred = [](DotMatrixSize size, QString text) {
        return Ops([=](DotMatrixPrinter &p) {
            p.setFontSize(size);
            p.setAlignment(DotMatrixAlign::Centre);
            p.Print(0, text, true);
        });
    };
    // Forty columns is the large line's width, so forty "=" fill it with no blanks. Forty-five
    // overflow it and are printed whole rather than cut.
    const QString forty = QString(40, QLatin1Char('='));
    const QString fortyFive = QString(45, QLatin1Char('='));
    // Centring on the 80-column default line takes (80 - length) / 2 rounded down. "VENDA" gets
    // (80-5)/2 = 37 blanks, "ABCD" gets 38, and "X" gets 39. When the line is already past the
    // requested column, the text follows at once and never moves back: "ABCDE" then column 3 gives
    // "ABCDEX".
    const Case cases[] = {
        {"column before the position", [](DotMatrixPrinter &p) { p.Print(0, "ABCDE", false); p.Print(3, "X", true); },
         false, plain("ABCDEX"), "ABCDEX\r\n"},
        {"column at the position", [](DotMatrixPrinter &p) { p.Print(0, "ABC", false); p.Print(3, "X", true); },
         false, plain("ABCX"), "ABCX\r\n"},
        {"column after the position", [](DotMatrixPrinter &p) { p.Print(0, "AB", false); p.Print(5, "X", true); },
         false, plain("AB   X"), "AB   X\r\n"},
        {"empty text pads", [](DotMatrixPrinter &p) { p.Print(0, "A", false); p.Print(5, "", true); },
         false, plain("A    "), "A    \r\n"},
        {"empty text on a new line pads", [](DotMatrixPrinter &p) { p.Print(3, "", true); },
         false, plain("   "), "   \r\n"},
        {"a text past the line's end is not cut", [](DotMatrixPrinter &p) { p.Print(70, "0123456789ABCDE", true); },
         false, plain(blanks(70) + "0123456789ABCDE"), (blanks(70) + "0123456789ABCDE\r\n").toLatin1()},
        {"centred, default", centred(DotMatrixSize::Default, "VENDA"),
         false, line("default", "centre", blanks(37) + "VENDA"), (blanks(37) + "VENDA\r\n").toLatin1()},
        {"centred, even length", centred(DotMatrixSize::Default, "ABCD"),
         false, line("default", "centre", blanks(38) + "ABCD"), (blanks(38) + "ABCD\r\n").toLatin1()},
        {"centred, condensed", centred(DotMatrixSize::Condensed, "VENDA"),
         false, line("condensed", "centre", blanks(66) + "VENDA"), SI + (blanks(66) + "VENDA\r\n").toLatin1()},
        {"centred, large", centred(DotMatrixSize::Large, "VENDA"),
         false, line("large", "centre", blanks(17) + "VENDA"), WIDE_ON + (blanks(17) + "VENDA\r\n").toLatin1()},
        {"centred, large condensed", centred(DotMatrixSize::LargeCondensed, "VENDA"),
         false, line("large-condensed", "centre", blanks(31) + "VENDA"),
         SI + WIDE_ON + (blanks(31) + "VENDA\r\n").toLatin1()},
        {"centred, as wide as the line", centred(DotMatrixSize::Large, forty),
         false, line("large", "centre", forty), WIDE_ON + (forty + "\r\n").toLatin1()},
        {"centred, wider than the line", centred(DotMatrixSize::Large, fortyFive),
         false, line("large", "centre", fortyFive), WIDE_ON + (fortyFive + "\r\n").toLatin1()},
        {"centred text ignores the column",
         [](DotMatrixPrinter &p) { p.setAlignment(DotMatrixAlign::Centre); p.Print(50, "X", true); },
         false, line("default", "centre", blanks(39) + "X"), (blanks(39) + "X\r\n").toLatin1()},
        {"NewLine(0) and NewLine(-1) feed nothing",
         [](DotMatrixPrinter &p) { p.Print(0, "A", false); p.NewLine(0); p.NewLine(-1); p.Print(2, "B", true); },
         false, plain("A B"), "A B\r\n"},
        {"NewLine(2) ends the line and feeds one more",
         [](DotMatrixPrinter &p) { p.Print(0, "A", false); p.NewLine(2); p.Print(0, "B", true); },
         false, plain("A") + plain("") + plain("B"), "A\r\n\r\nB\r\n"},
        {"new page", [](DotMatrixPrinter &p) { p.Print(0, "A", false); p.NewPage(); p.Print(0, "B", true); },
         false, plain("A") + "<FF>\n" + plain("B"), "A\r\n\x0C" "B\r\n"},
        {"eject", [](DotMatrixPrinter &p) { p.Print(0, "A", true); }, true, plain("A") + "<FF>\n", "A\r\n\x0C"},
        {"no eject: no form feed, the unfinished line ends", [](DotMatrixPrinter &p) { p.Print(0, "A", false); },
         false, plain("A"), "A\r\n"},
        {"back from condensed and large",
         [](DotMatrixPrinter &p) {
             // Only the codes that differ from the current state are sent. Default to large sends
             // ESC W 1 alone, and large to large-condensed adds SI alone. Leaving large-condensed
             // for default needs both DC2 and ESC W 0.
             p.setFontSize(DotMatrixSize::Condensed);
             p.Print(0, "C", true);
             p.setFontSize(DotMatrixSize::Default);
             p.Print(0, "D", true);
             p.setFontSize(DotMatrixSize::Large);
             p.Print(0, "L", true);
             p.setFontSize(DotMatrixSize::LargeCondensed);
             p.Print(0, "LC", true);
             p.setFontSize(DotMatrixSize::Default);
             p.Print(0, "D", true);
         },
         false,
         line("condensed", "left", "C") + plain("D") + line("large", "left", "L") + line("large-condensed", "left", "LC")
             + plain("D"),
         SI + "C\r\n" + DC2 + "D\r\n" + WIDE_ON + "L\r\n" + SI + "LC\r\n" + DC2 + WIDE_OFF + "D\r\n"},
        {"a size change within a line",
         [](DotMatrixPrinter &p) {
             // The size code goes out in the middle of the line, right after "A". The debug text
             // marks it as {condensed}, and then four blanks reach column 5.
             p.Print(0, "A", false);
             p.setFontSize(DotMatrixSize::Condensed);
             p.Print(5, "B", true);
         },
         false, plain("A{condensed}    B"), "A" + SI + "    B\r\n"},
        {"a size set for nothing sends no code",
         [](DotMatrixPrinter &p) {
             // Condensed is chosen but nothing is printed before default comes back, so neither SI
             // nor DC2 reaches the job. The empty line's debug entry still shows condensed.
             p.setFontSize(DotMatrixSize::Condensed);
             p.NewLine(1);
             p.setFontSize(DotMatrixSize::Default);
             p.Print(0, "A", true);
         },
         false, line("condensed", "left", "") + plain("A"), "\r\nA\r\n"},
        {"control characters print as blanks",
         [](DotMatrixPrinter &p) { p.Print(0, QString::fromUtf8("A\rB\nC\fD\x1B" "E\tF\x7F" "G\u0085H"), true); },
         false, plain("A B C D E F G H"), "A B C D E F G H\r\n"},
        {"every Portuguese letter in code page 850", [](DotMatrixPrinter &p) { p.Print(0, QString::fromUtf8("ÁÂÃÀÇÉÊÍÓÔÕÚÜ áâãàçéêíóôõúü ºª°"), true); },
         false, plain(QString::fromUtf8("ÁÂÃÀÇÉÊÍÓÔÕÚÜ áâãàçéêíóôõúü ºª°")), QByteArray("\xB5\xB6\xC7\xB7\x80\x90\xD2\xD6\xE0\xE2\xE5\xE9\x9A \xA0\x83\xC6\x85\x87\x82\x88\xA1\xA2\x93\xE4\xA3\x81 \xA7\xA6\xF8\r\n")},
        {"what code page 850 lacks: the base letter, plain punctuation, otherwise ?",
         [](DotMatrixPrinter &p) { p.Print(0, QString::fromUtf8("Ŕ “x” – € 中"), true); },
         false, plain(QString::fromUtf8("Ŕ “x” – € 中")), "R \"x\" - ? ?\r\n"},
    };
    // Jobs are cleared for each case, so exactly one job, the one this case produced, is checked
    // against kStart plus the case's bytes.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fake.jobs.clear();
        DotMatrixPrinter p;
        p.BeginDoc();
        c.ops(p);
        ASSERT_TRUE(p.EndDoc(c.eject)) << S(p.errorString());
        EXPECT_EQ(renderDebug(p.document()), c.debug);
        ASSERT_EQ(fake.jobs.size(), 1u);
        EXPECT_EQ(fake.jobs[0].data, kStart + c.bytes);
    }
}

// A second document on the same printer object must not inherit the first one's large size or
// centring. Its "B" goes at column 2 with no wide code.
TEST_F(DotMatrix, EachDocumentStartsInTheDefaultSizeLeftAligned)
{
    DotMatrixPrinter p;
    p.BeginDoc();
    p.setFontSize(DotMatrixSize::Large);
    p.setAlignment(DotMatrixAlign::Centre);
    p.Print(0, "A", true);
    ASSERT_TRUE(p.EndDoc(true));

    // The hook is installed only after the first document has ended, so only the second document
    // reaches it, and it equals p.document().
    std::vector<DotMatrixDocument> seen;
    p.onDocument = [&](const DotMatrixDocument &d) { seen.push_back(d); };
    p.BeginDoc();
    p.Print(2, "B", true);
    ASSERT_TRUE(p.EndDoc(true));
    EXPECT_EQ(renderDebug(p.document()), plain("  B") + "<FF>\n");
    ASSERT_EQ(fake.jobs.size(), 2u);
    EXPECT_EQ(fake.jobs[1].data, kStart + "  B\r\n\x0C");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(renderDebug(seen[0]), renderDebug(p.document()));
    // With Title left unset, the job goes out under this document name.
    EXPECT_EQ(fake.jobs[1].documentName, "VDOPrint Document");
}

TEST_F(DotMatrix, PrinterOfTheIniFileOrTheDefaultDestination)
{
    // Truncates frota.ini in the temporary home, so each case sees only its own text. An empty
    // text leaves a file with no keys.
    const auto writeIni = [&](const QByteArray &text) {
        QFile f(home.file("frota.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    // The second queue lets a key set in the INI reach a queue other than the default destination.
    fake.queues = {"matricial", "epson-lx300"};
    // The printer name is read again through dotMatrixPrinterName for each case, after that case's
    // INI has been written.
    const auto printOne = [&](QString *error) {
        DotMatrixPrinter p;
        p.PrinterName = dotMatrixPrinterName();
        p.BeginDoc();
        p.Print(0, "X", true);
        const bool ok = p.EndDoc(true);
        *error = p.errorString();
        return ok;
    };
    struct Case {
        const char *name;
        QByteArray ini;
        QString defaultQueue;
        bool printed;
        QString printer;   // the queue that got the job, or a text of the error
    };
    // "key set" gets the job under "EPSON-LX300" as written, even though the queue is
    // "epson-lx300". In "key mapped", the [Impressoras] entry in lower case still matches the
    // key's value. When the key names no queue, the default destination is not tried, and the
    // error carries the name.
    const Case cases[] = {
        {"no INI file: the default destination", "", "matricial", true, "matricial"},
        {"key blank: the default destination", "[Impressao]\r\nIMPRESSORA80C=  \r\n", "matricial", true, "matricial"},
        {"key set", "[Impressao]\r\nIMPRESSORA80C=EPSON-LX300\r\n", "matricial", true, "EPSON-LX300"},
        {"key mapped to a queue",
         "[Impressao]\r\nIMPRESSORA80C=Epson LX-300 (Loja)\r\n[Impressoras]\r\nepson lx-300 (loja)=epson-lx300\r\n",
         "matricial", true, "epson-lx300"},
        {"no key and no default destination", "", "", false, QString::fromUtf8("Impressora não encontrada")},
        {"key names no queue: no other printer", "[Impressao]\r\nIMPRESSORA80C=LX-810\r\n", "matricial", false,
         "LX-810"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeIni(c.ini);
        fake.defaultQueue = c.defaultQueue;
        fake.jobs.clear();
        QString error;
        EXPECT_EQ(printOne(&error), c.printed) << S(error);
        if (c.printed) {
            ASSERT_EQ(fake.jobs.size(), 1u);
            EXPECT_EQ(fake.jobs[0].printer, c.printer);
        } else {
            EXPECT_TRUE(fake.jobs.empty());
            EXPECT_TRUE(error.contains(c.printer)) << S(error);
        }
    }

    // A refusal of the spooler reaches the caller.
    writeIni("");
    fake.defaultQueue = "matricial";
    // With failWith set, the fake refuses the job, and the caller receives the spooler's text
    // unchanged as errorString.
    fake.failWith = QString::fromUtf8("Impressora sem papel");
    QString error;
    EXPECT_FALSE(printOne(&error));
    EXPECT_EQ(error, fake.failWith);
}
