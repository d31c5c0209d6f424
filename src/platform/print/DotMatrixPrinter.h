#pragma once
// The 80-column dot-matrix printer: text pages printed with ESC/P codes on an Epson-compatible
// printer, one raw job per document. A document is built in memory with the printer's
// operations, kept as lines (each line the texts in their character sizes), and rendered twice
// from that one model: as the ESC/P bytes that go to the printer, and as a readable text for
// golden files.
//
//   DotMatrixPrinter p;
//   p.PrinterName = dotMatrixPrinterName();   // empty: the default destination
//   p.BeginDoc();
//   p.setFontSize(DotMatrixSize::LargeCondensed);
//   p.setAlignment(DotMatrixAlign::Centre);
//   p.Print(0, "VENDA", true);
//   p.setFontSize(DotMatrixSize::Default);
//   p.setAlignment(DotMatrixAlign::Left);
//   p.Print(0, "EMPRESA", false);
//   p.Print(60, "FATURA: 0000000057", true);
//   if (!p.EndDoc(true)) show(p.errorString());
//
// The printer works in draft quality at 10 characters per inch and 6 lines per inch on a form
// of 80 columns by 33 lines with no margins, and never starts a page by itself: only NewPage()
// and EndDoc(true) feed a form. Printing starts at the top of a form (ESC C 33 tells the
// printer the form's length, so a form feed lands on the next form's top).

#include <functional>
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <vector>

namespace frota::print {

enum class DotMatrixSize { Default, Condensed, Large, LargeCondensed };
enum class DotMatrixAlign { Left, Centre };

// Text in code page 850, the character table the 80-column jobs select. A character it lacks
// becomes its base letter when it has one ("Ŕ" -> "R"), common punctuation its plain form (curly
// quotes, dashes), anything else "?".
QByteArray toCp850(QStringView text);

// Characters per line of each size: 80 at 10 cpi, 137 condensed, 40 double width, 68 double
// width condensed.
int lineWidth(DotMatrixSize size);

// A piece of one line in one character size (blanks that placed the text included).
struct DotMatrixRun {
    DotMatrixSize size = DotMatrixSize::Default;
    QString text;
};

struct DotMatrixLine {
    bool formFeed = false;  // a form feed instead of a line of text
    // The size and alignment in force when the line's first text was printed (or when an
    // empty line was fed).
    DotMatrixSize size = DotMatrixSize::Default;
    DotMatrixAlign align = DotMatrixAlign::Left;
    std::vector<DotMatrixRun> runs;

    QString text() const;   // the runs' texts together
};

struct DotMatrixDocument {
    QString title;
    std::vector<DotMatrixLine> lines;
};

// The bytes for the printer: the start codes (with the selection of the PC850 character table),
// then each line's texts in code page 850 with the size codes where the size changes, CR LF at
// each line's end and FF for a form feed.
QByteArray renderEscP(const DotMatrixDocument &doc);

// The document as text, one line per printed line: the size and alignment in force, then the
// line between bars (so that trailing blanks show), a size change within a line as
// "{condensed}" and so on, and "<FF>" for a form feed:
//   default         left   |FATURA: 0000000057|
//   large-condensed centre |                         VENDA|
//   <FF>
QString renderDebug(const DotMatrixDocument &doc);

class DotMatrixPrinter {
public:
    // The stored title of the documents (the job name in the spooler).
    static constexpr const char *kDefaultTitle = "VDOPrint Document";

    // The printer (mapped by PrinterNames.h): a CUPS queue or a device path; empty: the
    // default destination.
    QString PrinterName;
    QString Title = QString::fromLatin1(kDefaultTitle);

    // Starts a new document in the default size, left aligned.
    void BeginDoc();
    // Ends an unfinished line, feeds the form when eject is set, and prints the document as
    // one raw job. False with errorString() when it could not be printed.
    bool EndDoc(bool eject);
    // Ends an unfinished line and feeds the form.
    void NewPage();

    // Apply to the text printed next.
    void setFontSize(DotMatrixSize size) { m_size = size; }
    DotMatrixSize fontSize() const { return m_size; }
    void setAlignment(DotMatrixAlign align) { m_align = align; }
    DotMatrixAlign alignment() const { return m_align; }

    // Left aligned: blanks from the current position up to the column (none when the
    // position is there or beyond), then the text. Centred: the text starts at
    // (width of the size - its length) / 2, rounded down, none when it is wider; the column
    // does not count. The text is never cut or wrapped; control characters print as blanks.
    // lineFeed ends the line.
    void Print(int column, const QString &text, bool lineFeed);
    // Feeds n lines (the first one ends an unfinished line); nothing for n <= 0.
    void NewLine(int n);

    // The current character position on the line.
    int position() const;

    // The document being built, or the last one printed.
    const DotMatrixDocument &document() const { return m_doc; }
    QString errorString() const { return m_error; }

    // Called with each finished document before it is printed (tests keep its text).
    std::function<void(const DotMatrixDocument &)> onDocument;

private:
    void ensureBegun();
    DotMatrixLine &openLine();
    void endLine();

    DotMatrixDocument m_doc;
    bool m_begun = false;
    bool m_lineOpen = false;
    DotMatrixSize m_size = DotMatrixSize::Default;
    DotMatrixAlign m_align = DotMatrixAlign::Left;
    QString m_error;
};

} // namespace frota::print
