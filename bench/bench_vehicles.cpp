// The vehicle search over a large fleet: 100 000 vehicles (with brands, models, colours, types
// and statuses, some rows without them) in an embedded database built from the program's schema.
// For several criteria it prints
//   - the time from "Pesquisar" (BBPesquisarClick) until the grid has painted its first screen of
//     rows and the status bar shows the count (the search goes through SP_PESQUISAS_CADASTROS),
//   - the number of rows found and the rows the grid actually read,
// then the time and the peak memory of the fleet list "Relatorio de Frota" written to PDF for a
// few searches (rows read through the procedure, laid out and written, as the output dialog's
// PDF button does), the list of every vehicle previewed (offscreen: the time until its first page
// is drawn, then to reach its last page) and printed on the capture queue frota-test-relatorio
// when it exists, each with its peak memory, and the PDF's time beside a plain QPdfWriter
// writing the same pages and text items (the anchor), and the process's peak memory.
//
// Targets: first screen < 150 ms; the list of every vehicle to PDF, previewed and printed under
// 120 MB peak, its preview's first page under 1 s, its PDF within 1.0 x the plain writer.
//
//     build/bench_vehicles [--rows=N] [--repeat=N] [--no-print]


#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinterInfo>
#include <QPrintPreviewWidget>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "ExecucaoCI.h"
#include "Medidas.h"
#include "Padrao/ContextoLogin.h"
#include "Padrao/UDM1.h"
#include "core/Currency.h"
#include "fleet/ListaPesquisa.h"
#include "fleet/PesquisasCadastros.h"
#include "fleet/UPesqMaq.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionDescription.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayout.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/ReportPreview.h"
#include "platform/ui/UiServices.h"
#include "reports/UDMPrint.h"

using frota::Currency;

namespace {

using frota::bench::msSince;
using frota::bench::pdfPages;
using frota::bench::peakMb;
using frota::bench::Stats;

// A plate of three letters and four digits, different for every vehicle.
QString placa(int i)
{
    QString p;
    int n = i / 10000;
    for (int k = 0; k < 3; ++k) {
        p.prepend(QChar('A' + n % 26));
        n /= 26;
    }
    return p + QStringLiteral("%1").arg(i % 10000, 4, 10, QLatin1Char('0'));
}

void build(const QString &file, int rows)
{
    auto description = std::make_shared<const frota::db::ConnectionDescription>(
        frota::db::ConnectionDescription::sqlite(file));
    frota::db::Connection c(QStringLiteral("bench_vehicles_build"), description);
    QSqlDatabase db = c.database();
    QSqlQuery q(db);
    q.exec("insert into EMPRESA(EMPCODIGO, EMPNOME, EMPFANTASIA) values (1, 'TRANSPORTES TREVO LTDA', 'Trevo Transportes')");
    const char *marcas[] = {"FIAT", "VOLKSWAGEN", "CHEVROLET", "FORD", "RENAULT", "TOYOTA", "HONDA", "HYUNDAI",
                            "MERCEDES-BENZ", "SCANIA", "VOLVO", "IVECO", "DAF", "MAN", "JEEP", "NISSAN", "PEUGEOT",
                            "CITROEN", "MITSUBISHI", "KIA"};
    for (int i = 0; i < 20; ++i)
        q.exec(QStringLiteral("insert into MAQMARCA(MARCAS, MARDES) values (%1, '%2')").arg(i + 1).arg(marcas[i]));
    for (int i = 1; i <= 50; ++i)
        q.exec(QStringLiteral("insert into MODELOS(MAQMOD, MODDES) values (%1, 'MODELO %1')").arg(i));
    const char *cores[] = {"BRANCO", "PRATA", "PRETO", "CINZA", "VERMELHO", "AZUL", "VERDE", "AMARELO", "MARROM", "BEGE"};
    for (int i = 0; i < 10; ++i)
        q.exec(QStringLiteral("insert into MAQCOR(MAQCOR, CORDES) values (%1, '%2')").arg(i + 1).arg(cores[i]));
    q.exec("insert into MAQUINAS_TIPO(MAQTIPID, MAQTIPDE) values (1,'CARRO'),(2,'CAMINHAO'),(3,'MOTO'),(4,'ONIBUS'),"
           "(5,'MAQUINA AGRICOLA')");
    q.exec("insert into MAQUINAS_STATUS(MAQSTAID, MAQSTADE) values (1,'ATIVO'),(2,'VENDIDO'),(3,'EM MANUTENCAO')");
    c.beginTransaction();
    q.prepare("insert into MAQUINAS(MAQCOD, PLACA, CHASSI, MAQDES, MAQANO, MAQTIP, MAQMOD, MARCAS, MAQCOR, STATUS, "
              "SITUAC, ODOMETRO, ODOMARC, DATCOM, VALCOM, DATVEN, VALVEN) "
              "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const QDate first(2005, 1, 1);
    for (int i = 1; i <= rows; ++i) {
        const bool semCadastros = i % 97 == 0;   // a few rows without their look-ups
        const QVariant nulo;
        q.addBindValue(i);
        q.addBindValue(placa(i));
        q.addBindValue(QStringLiteral("9BW%1").arg(i, 14, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("VEICULO DA FROTA %1").arg(i));
        q.addBindValue(2000 + i % 25);
        q.addBindValue(semCadastros ? nulo : QVariant(i % 5 + 1));
        q.addBindValue(semCadastros ? nulo : QVariant(i % 50 + 1));
        q.addBindValue(semCadastros ? nulo : QVariant(i % 20 + 1));
        q.addBindValue(semCadastros ? nulo : QVariant(i % 10 + 1));
        q.addBindValue(semCadastros ? nulo : QVariant(i % 3 + 1));
        q.addBindValue(QString(QStringLiteral("PTCV").at(i % 4)));
        q.addBindValue(Currency::fromRaw(qint64(i % 300000) * 10000 + (i % 100) * 100).toVariant());
        q.addBindValue(QStringLiteral("km"));
        q.addBindValue(first.addDays(i % 7000).toString(Qt::ISODate));
        q.addBindValue(Currency::fromInt(20000 + i % 200000).toVariant());
        q.addBindValue(i % 3 == 1 ? QVariant(first.addDays(i % 7000 + 900).toString(Qt::ISODate)) : nulo);
        q.addBindValue(i % 3 == 1 ? Currency::fromInt(10000 + i % 90000).toVariant() : nulo);
        q.exec();
    }
    c.commit();
    c.setDisconnected();
}

struct Cenario {
    const char *nome;
    std::function<void(TFPesqMaq &)> preencher;
};

// The anchor of the fleet list's time: the same pages and text items (each text in its box,
// with its font and alignment) written by a plain program through QPdfWriter and QPainter,
// nothing else. Returns the milliseconds of the writing alone; -1 when it fails.
double pdfSimples(const frota::report::Document &doc, const QString &arquivo, qint64 *textos)
{
    std::vector<QFont> fontes;
    for (const frota::report::FontSpec &f : doc.fonts)
        fontes.push_back(frota::report::toQFont(f));
    QElapsedTimer t;
    t.start();
    QPdfWriter pdf(arquivo);
    pdf.setResolution(1200);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                  doc.page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                  QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&pdf))
        return -1;
    const double k = 1200 / 25.4;
    *textos = 0;
    for (size_t i = 0; i < doc.pages.size(); ++i) {
        if (i > 0)
            pdf.newPage();
        for (const frota::report::LaidItem &item : doc.pages[i].items) {
            if (item.kind != frota::report::ItemKind::Text)
                continue;
            painter.setFont(fontes.at(size_t(item.font)));
            const QRectF caixa(item.rect.left() * k, item.rect.top() * k, item.rect.width() * k, item.rect.height() * k);
            const Qt::Alignment alinhamento = item.align == frota::report::Align::Right    ? Qt::AlignRight
                                              : item.align == frota::report::Align::Center ? Qt::AlignHCenter
                                                                                            : Qt::AlignLeft;
            painter.drawText(caixa, int(alinhamento | Qt::AlignTop), item.text);
            ++*textos;
        }
    }
    painter.end();
    return msSince(t);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int rows = frota::bench::tamanho(100000, 1000);
    int repeat = frota::bench::tamanho(7, 1);
    bool imprimir = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rows=", 7) == 0)
            rows = std::max(1, std::atoi(argv[i] + 7));
        else if (std::strncmp(argv[i], "--repeat=", 9) == 0)
            repeat = std::max(1, std::atoi(argv[i] + 9));
        else if (std::strcmp(argv[i], "--no-print") == 0)
            imprimir = false;
    }
    int qtArgc = 1;
    QApplication app(qtArgc, argv);

    QTemporaryDir home;
    qputenv("FROTA_HOME", home.path().toUtf8());
    const QString file = home.filePath(QStringLiteral("frota.db"));
    QElapsedTimer buildTimer;
    buildTimer.start();
    build(file, rows);
    std::printf("Vehicles: %d (database built in %.1f s, %.0f MB)\n", rows, msSince(buildTimer) / 1000.0,
                QFile(file).size() / 1048576.0);

    frota::ui::FakeUiServices ui;
    CodEmpresa = 1;
    auto dm1 = std::make_unique<TDM1>();
    frota::fleet::RegistrarPesquisasCadastros();
    auto dmPrint = std::make_unique<TDMPrint>();
    auto w = std::make_unique<TFPesqMaq>();
    w->show();
    QApplication::processEvents();

    const QString umaPlaca = placa(rows / 2 + 7);
    const std::vector<Cenario> cenarios = {
        {"every box empty", [](TFPesqMaq &) {}},
        {"plate, one vehicle", [&](TFPesqMaq &j) { j.Edit2->setText(umaPlaca); }},
        {"plate contains \"12\"", [](TFPesqMaq &j) { j.Edit2->setText("12"); }},
        {"plate contains \"A_C\" (LIKE _)", [](TFPesqMaq &j) { j.Edit2->setText("A_C"); }},
        {"plate matching nothing", [](TFPesqMaq &j) { j.Edit2->setText("ZZZ9"); }},
        {"brand \"fiat\" and own", [](TFPesqMaq &j) {
             j.Edit4->setText("fiat");
             j.cxRadioGroup1Itens[0]->setChecked(true);
         }},
        {"code = half", [&](TFPesqMaq &j) { j.Edit1->setText(QString::number(rows / 2)); }},
        {"odometer above 50000", [](TFPesqMaq &j) { j.Edit10->setText("50000"); }},
        {"bought 2010 to 2012", [](TFPesqMaq &j) {
             j.MaskEdit1->setText("01/01/2010");
             j.MaskEdit3->setText("31/12/2012");
         }},
    };

    std::printf("\n%-32s %9s %9s %9s %9s\n", "search", "rows", "read", "first ms", "(best)");
    bool ok = true;
    std::vector<double> principais;
    for (const Cenario &c : cenarios) {
        w->FormShow();
        c.preencher(*w);
        Stats first;
        for (int r = 0; r < repeat; ++r) {
            QElapsedTimer t;
            t.start();
            w->BBPesquisarClick();
            w->cxGrid1->repaint();
            first.ms.push_back(msSince(t));
        }
        if (!ui.messages.empty()) {
            std::printf("%-32s failed: %s\n", c.nome, ui.lastMessage().toUtf8().constData());
            ui.clear();
            ok = false;
            continue;
        }
        std::printf("%-32s %9s %9d %9.1f %9.1f\n", c.nome, w->Panels[1]->text().toUtf8().constData(),
                    w->cxGrid1DBTableView1->linhasLidas(), first.median(), first.best());
        if (c.nome == cenarios[0].nome || c.nome == cenarios[1].nome)
            principais.push_back(first.median());
    }
    std::printf("\nfirst ms: median of %d searches, Pesquisar to the first screen painted with the count shown\n",
                repeat);
    std::printf("read: rows the grid had read from the procedure's answer when the first screen was shown\n");

    if (imprimir) {
        std::printf("\n%-32s %9s %9s %9s %9s %9s %9s %9s\n", "fleet list to PDF", "rows", "pages", "MB", "ms",
                    "cpu ms", "peak MB", "(start)");
        const std::vector<Cenario> impressos = {
            {"plate contains \"12\"", [](TFPesqMaq &j) { j.Edit2->setText("12"); }},
            {"brand \"fiat\" and own", [](TFPesqMaq &j) {
                 j.Edit4->setText("fiat");
                 j.cxRadioGroup1Itens[0]->setChecked(true);
             }},
            {"every box empty", [](TFPesqMaq &) {}},
        };
        for (const Cenario &c : impressos) {
            w->FormShow();
            c.preencher(*w);
            w->BBPesquisarClick();
            const QString pdf = home.filePath(QStringLiteral("frota.pdf"));
            // As the output dialog's PDF button does it: the list read through the procedure,
            // laid out and written.
            frota::bench::PeakWindow memoria;
            QElapsedTimer t;
            t.start();
            const double cpu = frota::bench::cpuMs();
            bool feito = w->PrepararRelatorio();
            if (feito) {
                w->ppReport1->setTextFileName(pdf);
                w->ppReport1->setDeviceType(frota::report::DeviceType::Pdf);
                feito = w->ppReport1->print();
            }
            const double ms = msSince(t);
            const double cpuUsado = frota::bench::cpuMs() - cpu;
            const double pico = memoria.peakMb();
            if (!feito) {
                std::printf("%-32s failed: %s %s\n", c.nome, qPrintable(w->ppReport1 ? w->ppReport1->errorString() : QString()),
                            ui.lastMessage().toUtf8().constData());
                ok = false;
                continue;
            }
            std::printf("%-32s %9s %9d %9.1f %9.1f %9.1f %9.1f %9.1f\n", c.nome,
                        w->Panels[1]->text().toUtf8().constData(), pdfPages(pdf), QFile(pdf).size() / 1048576.0, ms,
                        cpuUsado, pico, memoria.startMb());
            w->ppDBPipeline1->setDataSet(nullptr);
            w->ADOSPImobilizadoR.close();
        }
        std::printf("ms: rows read through the procedure, laid out and written as PDF (one run); cpu ms: the "
                    "process's CPU time meanwhile\n");
        std::printf("peak MB: the process's peak resident memory during that run; (start) its size when it began\n");
        std::printf("Target: every box empty to PDF under 120 MB peak\n");

        // The same list (every box empty) previewed and printed, as the output dialog's buttons do.
        frota::ui::installReportWindows();
        w->FormShow();
        w->BBPesquisarClick();
        std::printf("\n%-32s %9s %9s %9s %9s %9s\n", "fleet list, every box empty", "pages", "ms", "last ms", "peak MB",
                    "(start)");
        {
            frota::bench::PeakWindow memoria;
            QElapsedTimer t;
            t.start();
            double primeira = -1, ultima = -1;
            int paginas = -1;
            ui.onDialog = [&](QDialog *d) {
                if (auto *previa = qobject_cast<frota::ui::ReportPreview *>(d)) {
                    previa->show();
                    QApplication::processEvents();
                    primeira = msSince(t);
                    paginas = previa->pageCount();
                    QElapsedTimer u;
                    u.start();
                    previa->view()->setCurrentPage(previa->pageCount());
                    QApplication::processEvents();
                    ultima = msSince(u);
                }
                return int(QDialog::Rejected);
            };
            bool feito = w->PrepararRelatorio();
            if (feito) {
                w->ppReport1->setDeviceType(frota::report::DeviceType::Screen);
                feito = w->ppReport1->print(w.get());
            }
            ui.onDialog = nullptr;
            if (feito && paginas > 0)
                std::printf("%-32s %9d %9.1f %9.1f %9.1f %9.1f\n", "preview (first page shown)", paginas, primeira,
                            ultima, memoria.peakMb(), memoria.startMb());
            else {
                std::printf("%-32s failed: %s\n", "preview", qPrintable(w->ppReport1 ? w->ppReport1->errorString() : QString()));
                ok = false;
            }
            w->ppDBPipeline1->setDataSet(nullptr);
            w->ADOSPImobilizadoR.close();
        }
        const QString fila = QStringLiteral("frota-test-relatorio");
        if (QPrinterInfo::printerInfo(fila).isNull()) {
            std::printf("%-32s (no queue %s: scripts/start-test-services.sh)\n", "print", qPrintable(fila));
        } else {
            frota::bench::PeakWindow memoria;
            QElapsedTimer t;
            t.start();
            bool feito = w->PrepararRelatorio();
            if (feito) {
                w->ppReport1->setDeviceType(frota::report::DeviceType::Printer);
                w->ppReport1->setPrinterName(fila);
                w->ppReport1->setShowPrintDialog(false);
                feito = w->ppReport1->print(w.get());
            }
            if (feito)
                std::printf("%-32s %9s %9.1f %9s %9.1f %9.1f\n", "print (queue frota-test-relatorio)", "", msSince(t), "",
                            memoria.peakMb(), memoria.startMb());
            else {
                std::printf("%-32s failed: %s\n", "print", qPrintable(w->ppReport1 ? w->ppReport1->errorString() : QString()));
                ok = false;
            }
            w->ppDBPipeline1->setDataSet(nullptr);
            w->ADOSPImobilizadoR.close();
        }
        std::printf("preview ms: Visualizar until the first page is drawn in the window (pages counted, the first ones "
                    "laid out); last ms: moving to the last page\n");
        std::printf("Targets: preview, print and PDF under 120 MB peak; the preview's first page under 1 s\n");

        // The anchor: the PDF run again beside a plain QPdfWriter writing the same pages and text items.
        std::printf("Peak memory before the anchor: %.1f MB\n", peakMb());
        Stats lista, simples;
        qint64 textos = 0;
        int paginasLista = 0;
        for (int r = 0; r < std::max(1, std::min(repeat, 3)); ++r) {
            const QString pdf = home.filePath(QStringLiteral("frota.pdf"));
            QElapsedTimer t;
            t.start();
            bool feito = w->PrepararRelatorio();
            if (feito) {
                w->ppReport1->setTextFileName(pdf);
                w->ppReport1->setDeviceType(frota::report::DeviceType::Pdf);
                feito = w->ppReport1->print();
            }
            lista.ms.push_back(msSince(t));
            w->ppDBPipeline1->setDataSet(nullptr);
            w->ADOSPImobilizadoR.close();
            if (!feito) {
                ok = false;
                break;
            }
            paginasLista = pdfPages(pdf);
            if (w->PrepararRelatorio()) {
                const frota::report::Document doc = w->ppReport1->layout();
                w->ppDBPipeline1->setDataSet(nullptr);
                w->ADOSPImobilizadoR.close();
                const double ms = pdfSimples(doc, home.filePath(QStringLiteral("simples.pdf")), &textos);
                if (ms < 0) {
                    ok = false;
                    break;
                }
                simples.ms.push_back(ms);
            }
        }
        if (!simples.ms.empty())
            std::printf("\nfleet list, every box empty, to PDF: %.1f ms (best %.1f), %d pages; plain QPdfWriter, the same "
                        "%lld text items in their boxes: %.1f ms (best %.1f); ratio %.2f (target <= 1.00)\n",
                        lista.median(), lista.best(), paginasLista, static_cast<long long>(textos), simples.median(),
                        simples.best(), lista.median() / simples.median());
    }

    std::printf("\nPeak memory: %.1f MB\n", peakMb());
    std::printf("Target: first screen < 150 ms (every box empty: %.1f ms; one plate: %.1f ms)\n",
                principais.size() > 0 ? principais[0] : -1.0, principais.size() > 1 ? principais[1] : -1.0);
    w.reset();
    dmPrint.reset();
    dm1.reset();
    return ok ? 0 : 1;
}
