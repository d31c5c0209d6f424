#include "support/ReportReaders.h"

#include <algorithm>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>

namespace frota::test {

ToolResult runTool(const QString &program, const QStringList &args)
{
    ToolResult r;
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(30000)) {
        r.err = QStringLiteral("could not start %1").arg(program);
        return r;
    }
    p.closeWriteChannel();
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("%1 timed out").arg(program);
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QString pdfText(const QString &file)
{
    const ToolResult r = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                                               QStringLiteral("UTF-8"), file, QStringLiteral("-")});
    return r.exitCode == 0 ? r.out : QString();
}

QString pdfDrawnText(const QString &file)
{
    const ToolResult r = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-enc"),
                                                               QStringLiteral("UTF-8"), file, QStringLiteral("-")});
    return r.exitCode == 0 ? r.out.simplified() : QString();
}

QStringList pdfDrawnPages(const QString &file)
{
    const ToolResult r = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-enc"),
                                                               QStringLiteral("UTF-8"), file, QStringLiteral("-")});
    if (r.exitCode != 0)
        return {};
    // pdftotext ends every page with a form feed.
    QStringList pages = r.out.split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    for (QString &p : pages)
        p = p.simplified();
    return pages;
}

QStringList pdfOverlappingWords(const QString &file, QString *error)
{
    const ToolResult r = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
    if (r.exitCode != 0) {
        if (error)
            *error = r.err;
        return {};
    }
    struct Word {
        QString text;
        QRectF box;
    };
    static const QRegularExpression re(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<std::vector<Word>> pages;
    for (auto it = re.globalMatch(r.out); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            pages.emplace_back();
            continue;
        }
        if (pages.empty())
            continue;
        const double x0 = m.captured(1).toDouble(), y0 = m.captured(2).toDouble();
        pages.back().push_back({m.captured(5), QRectF(QPointF(x0, y0), QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    QStringList found;
    for (size_t p = 0; p < pages.size(); ++p) {
        std::vector<Word> &words = pages[p];
        std::sort(words.begin(), words.end(), [](const Word &a, const Word &b) { return a.box.top() < b.box.top(); });
        for (size_t i = 0; i < words.size(); ++i)
            for (size_t j = i + 1; j < words.size() && words[j].box.top() < words[i].box.bottom(); ++j) {
                const QRectF both = words[i].box.intersected(words[j].box);
                const double lower = std::min(words[i].box.height(), words[j].box.height());
                if (both.width() > 1.0 && both.height() > lower / 3)
                    found << QStringLiteral("page %1: \"%2\" over \"%3\"").arg(p + 1).arg(words[i].text, words[j].text);
            }
    }
    return found;
}

namespace {

// Length of the common beginning of a and b from their positions.
qsizetype matching(const QString &a, qsizetype from, const QString &b, qsizetype bFrom)
{
    qsizetype n = 0;
    while (from + n < a.size() && bFrom + n < b.size() && a[from + n] == b[bFrom + n])
        ++n;
    return n;
}

} // namespace

Printings printingsOf(const QStringList &pages, const QString &text, const QString &start)
{
    Printings out;
    for (qsizetype p = 0; p < pages.size(); ++p) {
        for (qsizetype at = pages[p].indexOf(start); at >= 0; at = pages[p].indexOf(start, at + 1)) {
            ++out.count;
            qsizetype read = matching(text, 0, pages[p], at);
            // Over the page breaks: the next page's heading first, then the rest of the text,
            // where the longest part of it reads on.
            for (qsizetype next = p + 1; read < text.size() && next < pages.size(); ++next) {
                while (read < text.size() && text[read] == QLatin1Char(' '))
                    ++read;
                const QString &page = pages[next];
                const qsizetype other = page.indexOf(start);
                const QString first = text.mid(read, 20);
                qsizetype best = 0;
                for (qsizetype q = page.indexOf(first); q >= 0 && (other < 0 || q < other); q = page.indexOf(first, q + 1))
                    best = std::max(best, matching(text, read, page, q));
                if (best < first.size())
                    break;
                read += best;
            }
            out.whole += read == text.size();
        }
    }
    return out;
}

int pdfPages(const QString &file)
{
    const ToolResult r = runTool(QStringLiteral("pdfinfo"), {file});
    if (r.exitCode != 0)
        return -1;
    for (const QString &line : r.out.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

QStringList pdfBarcodes(const QString &file, const QStringList &symbologies, QString *error)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("pagina"));
    const ToolResult images = runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"),
                                                                   QStringLiteral("-gray"), QStringLiteral("-png"), file, prefix});
    if (images.exitCode != 0) {
        if (error)
            *error = QStringLiteral("pdftoppm: ") + images.err;
        return {};
    }
    QStringList args = {QStringLiteral("--quiet"), QStringLiteral("--raw"), QStringLiteral("-Sdisable")};
    for (const QString &s : symbologies)
        args << QStringLiteral("-S%1.enable").arg(s);
    QStringList pages = QDir(dir.path()).entryList({QStringLiteral("pagina*.png")}, QDir::Files, QDir::Name);
    QStringList codes;
    for (const QString &page : pages) {
        const ToolResult r = runTool(QStringLiteral("zbarimg"), args + QStringList{dir.filePath(page)});
        // zbarimg exits with 4 when it found nothing on the page.
        if (r.exitCode != 0 && r.exitCode != 4) {
            if (error)
                *error = QStringLiteral("zbarimg: ") + r.err;
            return {};
        }
        for (const QString &line : r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            codes << line.trimmed();
    }
    return codes;
}

QString rtfText(const QString &file)
{
    // unrtf's HTML keeps a paragraph on one line (its text form breaks at every tab) and spells
    // every character out as an entity.
    const ToolResult r = runTool(QStringLiteral("unrtf"), {QStringLiteral("--html"), file});
    if (r.exitCode != 0)
        return QString();
    QString html = r.out;
    const qsizetype body = html.indexOf(QLatin1String("<body"));
    if (body >= 0)
        html = html.mid(body);
    html.remove(QLatin1Char('\n'));
    QTextDocument doc;
    doc.setHtml(html);
    QString text = doc.toPlainText();
    text.replace(QChar(0x00A0), QLatin1Char(' '));
    text.replace(QChar(0x2029), QLatin1Char('\n'));
    text.replace(QChar(0x2028), QLatin1Char('\n'));
    return text;
}

namespace {
// The Debian python3 carries xlrd; another python3 first on the PATH may not.
QString python()
{
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                 : QStringLiteral("python3");
}

const char *kXlrdScript = R"PY(
import json, sys, xlrd
book = xlrd.open_workbook(sys.argv[1])
out = []
for sh in book.sheets():
    rows = []
    for r in range(sh.nrows):
        cells = []
        for c in sh.row(r):
            if c.ctype == xlrd.XL_CELL_TEXT:
                cells.append(["text", c.value])
            elif c.ctype == xlrd.XL_CELL_NUMBER:
                cells.append(["number", c.value])
            elif c.ctype == xlrd.XL_CELL_DATE:
                t = xlrd.xldate_as_tuple(c.value, book.datemode)
                s = "%04d-%02d-%02d" % t[:3]
                if t[3] or t[4] or t[5]:
                    s += " %02d:%02d:%02d" % t[3:]
                cells.append(["date", s])
            else:
                cells.append(["empty", None])
        rows.append(cells)
    out.append({"name": sh.name, "rows": rows})
print(json.dumps(out))
)PY";
} // namespace

QStringList XlsSheet::rowTexts(size_t row) const
{
    QStringList out;
    if (row >= rows.size())
        return out;
    for (const XlsCell &c : rows[row]) {
        if (c.kind == QLatin1String("empty"))
            continue;
        if (c.kind == QLatin1String("number"))
            out << QString::number(c.value.toDouble(), 'f', 4);
        else
            out << c.value.toString();
    }
    return out;
}

bool readXls(const QString &file, std::vector<XlsSheet> *sheets, QString *error)
{
    const ToolResult r = runTool(python(), {QStringLiteral("-c"), QString::fromLatin1(kXlrdScript), file});
    if (r.exitCode != 0) {
        if (error)
            *error = r.err;
        return false;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(r.out.toUtf8());
    sheets->clear();
    for (const QJsonValue &sv : doc.array()) {
        XlsSheet sheet;
        sheet.name = sv.toObject().value("name").toString();
        for (const QJsonValue &rv : sv.toObject().value("rows").toArray()) {
            std::vector<XlsCell> row;
            for (const QJsonValue &cv : rv.toArray()) {
                const QJsonArray a = cv.toArray();
                row.push_back(XlsCell{a.at(0).toString(), a.at(1).toVariant()});
            }
            sheet.rows.push_back(std::move(row));
        }
        sheets->push_back(std::move(sheet));
    }
    return true;
}

std::vector<FuelRow> sampleFuelRows()
{
    return {
        {3, "2024-03-12", "Posto Central", "ABC-1234 - Caminhão Volvo", "Boleto", "DIESEL", "120.000", "6.190", "742.80", "86500.00", "0.0"},
        {7, "2024-03-22", "Posto Central", "ABC-1234 - Caminhão Volvo", "Boleto", "DIESEL", "110.000", "6.150", "676.50", "87150.00", "5.9"},
        {2, "2024-03-05", "Auto Posto Sul", "XYZ-9876 - Fiat Strada", "Dinheiro", "ETANOL", "40.000", "3.990", "159.60", "48200.00", "0.0"},
        {1, "2024-03-01", "Posto Central", "DEF-5555 - Gol 1.0", "Cartão", "GASOLINA", "35.000", "5.890", "206.15", "15200.00", "0.0"},
        {4, "2024-03-15", "Auto Posto Sul", "DEF-5555 - Gol 1.0", "Cartão", "GASOLINA", "32.000", "5.790", "185.28", "15630.00", "13.4"},
        {6, "2024-03-20", "Posto D'Ávila", "DEF-5555 - Gol 1.0", "Pix", "GASOLINA", "30.000", "5.850", "175.50", "16010.00", "12.7"},
    };
}

std::shared_ptr<report::MemoryPipeline> fuelPipeline(const std::vector<FuelRow> &rows)
{
    auto p = std::make_shared<report::MemoryPipeline>(
        QStringLiteral("DBPAbast"),
        QStringList{"CODIGO", "CONDAT", "CLIENOME", "COLUMN1", "FORMPAGTIPO", "DESLAN", "QUALTR", "VALUNI", "VALTOT",
                    "KMRODA", "MEDKMR"});
    for (const FuelRow &r : rows)
        p->addRow({qlonglong(r.codigo), r.data, r.fornecedor, r.veiculo, r.forma, r.combustivel, r.quant, r.unit,
                   r.total, r.odometro, r.media});
    return p;
}

std::shared_ptr<report::MemoryPipeline> companyPipeline(const QString &fantasia)
{
    auto p = std::make_shared<report::MemoryPipeline>(QStringLiteral("DBPiEmpresa"),
                                                      QStringList{"EMPCODIGO", "EMPFANTASIA"});
    p->addRow({qlonglong(1), fantasia});
    return p;
}

std::unique_ptr<report::Report> fuelReport(const std::vector<FuelRow> &rows)
{
    QString error;
    auto rep = report::Report::load(QStringLiteral(FROTA_TEST_SOURCE_DIR "/tests/support/reports/abastecimento.json"), &error);
    if (!rep)
        qFatal("%s", qPrintable(error));
    rep->addPipeline(fuelPipeline(rows));
    rep->addPipeline(companyPipeline());
    return rep;
}

} // namespace frota::test
