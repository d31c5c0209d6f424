#include "platform/report/Report.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

#include "platform/print/PrinterNames.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/ReportTemplate.h"
#include "platform/report/RtfWriter.h"
#include "platform/report/XlsWriter.h"

namespace frota::report {

namespace {

QPageSize pageSizeOf(const Document &doc)
{
    if (doc.page.custom)
        return QPageSize(QSizeF(doc.page.width, doc.page.height), QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
    if (!doc.page.roll)
        return QPageSize(QPageSize::A4);
    return QPageSize(QSizeF(doc.page.width, doc.page.height), QPageSize::Millimeter, QStringLiteral("Bobina"),
                     QPageSize::ExactMatch);
}

template <typename F>
void forEachSection(Section &s, const F &f)
{
    f(s);
    auto bands = [&](std::optional<Band> &b) {
        if (!b)
            return;
        for (Component &c : b->components)
            if (c.subReport)
                forEachSection(*c.subReport, f);
    };
    bands(s.title);
    bands(s.pageHeader);
    for (Group &g : s.groups) {
        bands(g.header);
        bands(g.footer);
    }
    bands(s.detail);
    bands(s.pageFooter);
    bands(s.summary);
}

template <typename F>
void forEachBand(Section &root, const F &f)
{
    forEachSection(root, [&](Section &s) {
        auto one = [&](std::optional<Band> &b) {
            if (b)
                f(*b);
        };
        one(s.title);
        one(s.pageHeader);
        for (Group &g : s.groups) {
            one(g.header);
            one(g.footer);
        }
        one(s.detail);
        one(s.pageFooter);
        one(s.summary);
    });
}

} // namespace

namespace {

ReportWindows &windowsInForce()
{
    static ReportWindows windows;
    return windows;
}

} // namespace

void setReportWindows(ReportWindows windows)
{
    windowsInForce() = std::move(windows);
}

const ReportWindows &reportWindows()
{
    return windowsInForce();
}

Report::Report(Template tpl) : m_tpl(std::move(tpl)) {}

Report::~Report() = default;

std::unique_ptr<Report> Report::load(const QString &path, QString *error)
{
    auto t = loadTemplate(path, error);
    if (!t)
        return nullptr;
    return std::make_unique<Report>(std::move(*t));
}

std::unique_ptr<Report> Report::fromJson(const QByteArray &json, QString *error)
{
    auto t = parseTemplate(json, error);
    if (!t)
        return nullptr;
    return std::make_unique<Report>(std::move(*t));
}

void Report::addPipeline(std::shared_ptr<DataPipeline> pipeline)
{
    if (pipeline)
        m_pipelines.insert(pipeline->userName().toUpper(), std::move(pipeline));
}

void Report::removePipeline(const QString &userName)
{
    m_pipelines.remove(userName.toUpper());
}

DataPipeline *Report::pipeline(const QString &userName) const
{
    const auto it = m_pipelines.constFind(userName.toUpper());
    return it == m_pipelines.constEnd() ? nullptr : it->get();
}

DataPipeline *Report::dataPipeline() const
{
    if (m_tpl.main.pipeline.isEmpty())
        return nullptr;
    return pipeline(m_tpl.main.pipeline);
}

bool Report::hasNoData() const
{
    DataPipeline *p = dataPipeline();
    return !p || p->isEmpty();
}

Component *Report::component(const QString &name)
{
    Component *found = nullptr;
    forEachBand(m_tpl.main, [&](Band &b) {
        for (Component &c : b.components)
            if (!found && c.name.compare(name, Qt::CaseInsensitive) == 0)
                found = &c;
    });
    return found;
}

Band *Report::band(const QString &name)
{
    Band *found = nullptr;
    forEachBand(m_tpl.main, [&](Band &b) {
        if (!found && b.name.compare(name, Qt::CaseInsensitive) == 0)
            found = &b;
    });
    return found;
}

Group *Report::group(const QString &name)
{
    Group *found = nullptr;
    forEachSection(m_tpl.main, [&](Section &s) {
        for (Group &g : s.groups)
            if (!found && g.name.compare(name, Qt::CaseInsensitive) == 0)
                found = &g;
    });
    return found;
}

bool Report::setBeforePrint(const QString &bandName, std::function<void()> callback)
{
    Band *b = band(bandName);
    if (!b)
        return false;
    b->beforePrint = std::move(callback);
    return true;
}

bool Report::layoutInto(Document &doc)
{
    m_error.clear();
    try {
        const QDateTime now = m_now.isValid() ? m_now : QDateTime::currentDateTime();
        doc = layoutReport(m_tpl, [this](const QString &n) { return pipeline(n); }, now);
    } catch (const std::exception &e) {
        return fail(QStringLiteral("Erro ao montar o relatório %1: %2").arg(m_tpl.name, QString::fromLocal8Bit(e.what())));
    }
    m_warnings = doc.warnings;
    return true;
}

Document Report::layout()
{
    Document doc;
    layoutInto(doc);
    return doc;
}

bool Report::saveFile(const QString &fileName, const std::function<bool(QIODevice &)> &writer)
{
    if (fileName.trimmed().isEmpty())
        return fail(QStringLiteral("Nome do arquivo não informado."));
    if (QFileInfo(fileName).isDir())
        return fail(QStringLiteral("Não foi possível gravar o arquivo \"%1\": é uma pasta.").arg(fileName));
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(fileName, file.errorString()));
    QString error;
    bool ok = false;
    try {
        ok = writer(file);
    } catch (const std::exception &e) {
        m_error = QStringLiteral("Erro ao montar o relatório %1: %2").arg(m_tpl.name, QString::fromLocal8Bit(e.what()));
    }
    if (!ok) {
        file.cancelWriting();
        file.commit();  // discards the temporary file
        if (m_error.isEmpty())
            m_error = QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(fileName, file.errorString());
        return false;
    }
    if (!file.commit())
        return fail(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(fileName, file.errorString()));
    return true;
}

bool Report::exportPdf(const QString &fileName)
{
    Document doc;
    if (!layoutInto(doc))
        return false;
    return saveFile(fileName, [&](QIODevice &dev) {
        QString e;
        if (!writePdf(doc, dev, &e)) {
            m_error = QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(fileName, e);
            return false;
        }
        return true;
    });
}

bool Report::exportRtf(const QString &fileName)
{
    Document doc;
    if (!layoutInto(doc))
        return false;
    return saveFile(fileName, [&](QIODevice &dev) {
        const QByteArray bytes = writeRtf(doc);
        return dev.write(bytes) == bytes.size();
    });
}

bool Report::exportXls(const QString &fileName)
{
    Document doc;
    if (!layoutInto(doc))
        return false;
    return saveFile(fileName, [&](QIODevice &dev) {
        const QByteArray bytes = writeXls(doc);
        return dev.write(bytes) == bytes.size();
    });
}

bool Report::printDocument(const Document &doc, bool withDialog, QWidget *parent)
{
    m_error.clear();
    QPrinter printer(QPrinter::HighResolution);
    // A printer name as the Windows programs store it stands for the queue frota.ini maps it to.
    const QString name = print::mapPrinterName(m_printerName).trimmed();
    if (!name.isEmpty()) {
        if (QPrinterInfo::printerInfo(name).isNull())
            return fail(QStringLiteral("Impressora \"%1\" não encontrada.").arg(name));
        printer.setPrinterName(name);
    } else if (QPrinterInfo::defaultPrinter().isNull() && QPrinterInfo::availablePrinters().isEmpty()) {
        return fail(QStringLiteral("Nenhuma impressora instalada."));
    }
    setUpPrinter(printer, doc);
    printer.setCopyCount(m_copies);
    printer.setDocName(doc.title);
    const ReportWindows &windows = reportWindows();
    if (withDialog && windows.printDialog
        && !windows.printDialog(printer, static_cast<int>(doc.pages.size()), m_allowPrintToFile, parent))
        return false;  // cancelled: no error
    QString e;
    if (!paintDocument(printer, doc, &e))
        return fail(e);
    return true;
}

bool Report::preview(QWidget *parent)
{
    const ReportWindows &windows = reportWindows();
    if (!windows.preview)
        return fail(QStringLiteral("Este programa não tem a janela de visualização de relatórios."));
    Document doc;
    if (!layoutInto(doc))
        return false;
    windows.preview(doc, [this, &doc](QWidget *w) {
        return printDocument(doc, m_showPrintDialog, w) ? QString() : m_error;
    }, parent);
    m_error.clear();
    return true;
}

bool Report::print(QWidget *parent)
{
    m_error.clear();
    switch (m_device) {
    case DeviceType::Screen:
        return preview(parent);
    case DeviceType::Printer: {
        Document doc;
        if (!layoutInto(doc))
            return false;
        return printDocument(doc, m_showPrintDialog, parent);
    }
    case DeviceType::Pdf:
        return exportPdf(m_fileName);
    case DeviceType::XlsData:
        return exportXls(m_fileName);
    case DeviceType::Rtf:
        return exportRtf(m_fileName);
    }
    return false;
}

bool writePdf(const Document &doc, QIODevice &device, QString *error)
{
    QPdfWriter writer(&device);
    writer.setResolution(static_cast<int>(kMeasureDpi));
    writer.setCreator(QStringLiteral("Frota"));
    writer.setTitle(doc.title);
    writer.setPageLayout(QPageLayout(pageSizeOf(doc), doc.page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&writer)) {
        if (error)
            *error = QStringLiteral("o gerador de PDF não pôde começar.");
        return false;
    }
    PagePainter pages(doc, kMeasureDpi / 25.4);
    for (int i = 0; i < static_cast<int>(doc.pages.size()); ++i) {
        if (i > 0)
            writer.newPage();
        pages.paint(painter, i);
    }
    if (!painter.end()) {
        if (error)
            *error = QStringLiteral("falha ao terminar o PDF.");
        return false;
    }
    return true;
}

void setUpPrinter(QPrinter &printer, const Document &doc)
{
    printer.setFullPage(true);
    printer.setPageSize(pageSizeOf(doc));
    printer.setPageOrientation(doc.page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setDocName(doc.title);
}

bool paintDocument(QPrinter &printer, const Document &doc, QString *error)
{
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error)
            *error = QStringLiteral("Não foi possível iniciar a impressão em \"%1\".").arg(printer.printerName());
        return false;
    }
    PagePainter pages(doc, printer.resolution() / 25.4);
    int from = 0, to = static_cast<int>(doc.pages.size()) - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(0, printer.fromPage() - 1);
        to = std::min(to, printer.toPage() > 0 ? printer.toPage() - 1 : to);
    }
    for (int i = from; i <= to; ++i) {
        if (i > from)
            printer.newPage();
        pages.paint(painter, i);
    }
    painter.end();
    return true;
}

} // namespace frota::report
