// The two print sequences of the report procedures: which values of ImprimirDireto print and
// which preview, the printer override, the logo of the tickets, the end state of the report
// connection, and a direct print that really reaches a CUPS queue.

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <atomic>
#include <cstdlib>

#include "Padrao/ContextoLogin.h"
#include "ReportsFixture.h"
#include "platform/print/CupsPrinterSystem.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/Report.h"
#include "platform/ui/ReportPreview.h"
#include "platform/ui/UiServices.h"
#include "reports/Unit_Imp_Padrao_Geral.h"
#include "support/QtApp.h"

using frota::report::DeviceType;
using frota::report::Report;
using frota::test::ReportsTest;

namespace {

std::string S(const QString &s) { return s.toStdString(); }

// A title no other job of the machine has, so the captured job can be told apart.
QString tituloUnico()
{
    static std::atomic<int> n{0};
    return QStringLiteral("Frota DMPrint %1-%2-%3")
        .arg(QCoreApplication::applicationPid())
        .arg(QDateTime::currentMSecsSinceEpoch())
        .arg(++n);
}

// A report with a title label, a logo picture when asked and one detail line per vehicle. The
// title is also printed, so a captured job can be recognised by its text.
std::unique_ptr<Report> relatorioTeste(const QString &titulo, bool comLogo)
{
    const QString logo = comLogo
        ? QStringLiteral(R"(,{"type":"image","name":"Picture1","left":150,"top":0,"width":30,"height":10})")
        : QString();
    const QString json = QStringLiteral(R"({"name":"teste","caption":"%1","dataPipeline":"P",
        "title":{"height":12,"components":[
          {"type":"label","name":"ppLabel1","text":"Relatorio de teste","left":0,"top":0,"width":120,"height":6},
          {"type":"label","name":"ppLabel2","text":"%1","left":0,"top":6,"width":120,"height":6}%2]},
        "detail":{"height":6,"components":[
          {"type":"dbText","name":"ppDBText1","field":"N","left":0,"width":80,"height":6}]}})")
                             .arg(titulo, logo);
    QString erro;
    auto rep = Report::fromJson(json.toUtf8(), &erro);
    EXPECT_TRUE(rep) << S(erro);
    if (!rep)
        return rep;
    auto p = std::make_shared<frota::report::MemoryPipeline>(QStringLiteral("P"), QStringList{QStringLiteral("N")});
    p->addRow({QStringLiteral("Caminhao Volvo FH")});
    p->addRow({QStringLiteral("Caminhonete Hilux")});
    rep->addPipeline(p);
    return rep;
}

class Sequencias : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        frota::test::qtApp();
        ui.onDialog = [this](QDialog *d) {
            if (auto *saida = dynamic_cast<TFrm_Imp_Padrao_Geral *>(d)) {
                dialogos << QStringLiteral("saida");
                relatorioNoDialogo = saida->PP_Relatorio;
                if (saida->PP_Relatorio) {
                    dispositivoNoDialogo = saida->PP_Relatorio->deviceType();
                    dialogoDeImpressao = saida->PP_Relatorio->showPrintDialog();
                }
            } else if (dynamic_cast<frota::ui::ReportPreview *>(d)) {
                dialogos << QStringLiteral("preview");
            } else {
                dialogos << QStringLiteral("outro");
            }
            return int(QDialog::Rejected);
        };
    }

    // Opens something on the report connection, as a report procedure opens its data.
    void abrirNaConexaoRelatorio(TDMPrint &m)
    {
        m.AbrirEmpresa(1);
        EXPECT_TRUE(m.ADOCRelatorio.connected());
    }

    frota::ui::FakeUiServices ui;
    QStringList dialogos;
    Report *relatorioNoDialogo = nullptr;
    DeviceType dispositivoNoDialogo = DeviceType::Printer;
    bool dialogoDeImpressao = false;
};

} // namespace

TEST_F(Sequencias, WhichValuesOfImprimirDiretoPrint)
{
    // Printing is recognised by the refusal of a printer that does not exist: the sequence
    // tried to print, and the failure is shown, not hidden. A4 reports print only for exactly
    // 1 (else the output dialog), tickets for anything but 0 (else the engine's preview).
    const struct { bool ticket; quint8 direto; bool imprime; } casos[] = {
        {false, 0, false}, {false, 1, true}, {false, 2, false}, {false, 255, false},
        {true, 0, false},  {true, 1, true},  {true, 2, true},   {true, 255, true},
    };
    for (const auto &c : casos) {
        const std::string ctx = std::string(c.ticket ? "ticket " : "report ") + std::to_string(c.direto);
        TDMPrint &m = modulo();
        auto rep = relatorioTeste(tituloUnico(), false);
        ASSERT_TRUE(rep);
        rep->setPrinterName(QStringLiteral("Impressora Inexistente"));
        m.ImprimirDireto = c.direto;
        m.ImpressaoTermica = 7;
        dialogos.clear();
        ui.clear();
        const auto abrir = [&] { abrirNaConexaoRelatorio(m); };
        const bool ok = c.ticket ? m.ImprimirTicket(*rep, 1, abrir) : m.ImprimirRelatorio(*rep, abrir);
        EXPECT_EQ(m.ImpressaoTermica, c.ticket ? 1 : 0) << ctx;
        EXPECT_FALSE(m.ADOCRelatorio.connected()) << ctx;
        if (c.imprime) {
            EXPECT_FALSE(ok) << ctx;
            EXPECT_TRUE(dialogos.isEmpty()) << ctx << S(dialogos.join(','));
            ASSERT_EQ(ui.messages.size(), 1u) << ctx;
            EXPECT_TRUE(ui.messages[0].text.contains(QStringLiteral("Impressora Inexistente"))) << S(ui.messages[0].text);
            EXPECT_EQ(ui.messages[0].icon, frota::ui::MsgIcon::Error) << ctx;
        } else if (c.ticket) {
            EXPECT_TRUE(ok) << ctx;
            EXPECT_EQ(dialogos, QStringList{QStringLiteral("preview")}) << ctx;
            EXPECT_TRUE(ui.messages.empty()) << ctx;
        } else {
            EXPECT_TRUE(ok) << ctx;
            EXPECT_EQ(dialogos, QStringList{QStringLiteral("saida")}) << ctx;
            EXPECT_EQ(relatorioNoDialogo, rep.get());
            EXPECT_EQ(dispositivoNoDialogo, DeviceType::Screen);
            EXPECT_TRUE(dialogoDeImpressao);
            EXPECT_TRUE(ui.messages.empty()) << ctx;
            EXPECT_EQ(Frm_Imp_Padrao_Geral, nullptr);   // freed after it closed
        }
    }
}

TEST_F(Sequencias, SalePrinterOverridesOnlyWhenNotBlank)
{
    for (const char *venda : {"", "   "}) {
        TDMPrint &m = modulo();
        auto rep = relatorioTeste(tituloUnico(), false);
        rep->setPrinterName(QStringLiteral("Impressora Do Modelo"));
        m.ImprimirDireto = 1;
        m.ImpressoraVenda = QString::fromUtf8(venda);
        ui.clear();
        m.ImprimirRelatorio(*rep);
        EXPECT_EQ(S(rep->printerName()), "Impressora Do Modelo") << '"' << venda << '"';
    }
    TDMPrint &m = modulo();
    auto rep = relatorioTeste(tituloUnico(), false);
    rep->setPrinterName(QStringLiteral("Impressora Do Modelo"));
    m.ImprimirDireto = 2;
    m.ImpressoraVenda = QStringLiteral("Balcao");
    m.ImprimirRelatorio(*rep);
    EXPECT_EQ(S(rep->printerName()), "Balcao");   // also for what is printed from the preview
}

TEST_F(Sequencias, ConnectionIsLeftDisconnectedWhenOpeningTheDataFails)
{
    TDMPrint &m = modulo();
    auto rep = relatorioTeste(tituloUnico(), false);
    m.ImprimirDireto = 2;
    EXPECT_THROW(m.ImprimirRelatorio(*rep, [&] {
        abrirNaConexaoRelatorio(m);
        throw std::runtime_error("falha ao abrir");
    }), std::runtime_error);
    EXPECT_FALSE(m.ADOCRelatorio.connected());
    EXPECT_TRUE(dialogos.isEmpty());
}

TEST_F(Sequencias, TicketLogoFromTheLogoFile)
{
    {
        TDMPrint &m = modulo();
        auto rep = relatorioTeste(tituloUnico(), true);
        m.ImprimirDireto = 0;
        m.ImprimirTicket(*rep, 1);
        EXPECT_TRUE(rep->component(QStringLiteral("Picture1"))->pictureFile.isEmpty());   // no file: no picture
    }
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    ASSERT_TRUE(logo.save(home.file(QStringLiteral("LogoMarca.JPG")), "JPG"));
    TDMPrint &m = modulo();
    auto rep = relatorioTeste(tituloUnico(), true);
    m.ImprimirDireto = 0;
    m.ImprimirTicket(*rep, 0);
    EXPECT_EQ(m.ImpressaoTermica, 0);
    EXPECT_EQ(rep->component(QStringLiteral("Picture1"))->pictureFile, m.ArquivoLogo);
    EXPECT_EQ(m.ArquivoLogo, home.file(QStringLiteral("LogoMarca.JPG")));

    // A ticket without the picture prints all the same.
    auto semLogo = relatorioTeste(tituloUnico(), false);
    dialogos.clear();
    EXPECT_TRUE(m.ImprimirTicket(*semLogo, 1));
    EXPECT_EQ(dialogos, QStringList{QStringLiteral("preview")});
}

// ---------------------------------------------------------------------------------------------
// A direct print captured from a real CUPS queue.

namespace {

// The report module's own test queue: no other test prints there.
const QString kFila = QStringLiteral("frota-test-relatorio");
const QString kCaptura = QStringLiteral("/tmp/frota-cups/frota-test-relatorio.out");

// The bytes of the captured job with this title. The queue's jobs run one after the other, so
// the job's bytes follow those of the jobs listed before it; should a job's byte count be off
// (an interrupted job), the PDF of that size is looked for around that place.
QByteArray esperarJob(const QString &titulo, int segundos = 60)
{
    const QDateTime fim = QDateTime::currentDateTime().addSecs(segundos);
    while (QDateTime::currentDateTime() < fim) {
        QFile jobs(kCaptura + QStringLiteral(".jobs"));
        if (jobs.open(QIODevice::ReadOnly)) {
            qint64 inicio = 0;
            const QList<QByteArray> linhas = jobs.readAll().split('\n');
            for (const QByteArray &linha : linhas) {
                const QList<QByteArray> campos = linha.split('\t');
                if (campos.size() != 3)
                    continue;
                const qint64 tamanho = campos[2].trimmed().toLongLong();
                if (QString::fromUtf8(campos[1]) == titulo) {
                    QFile out(kCaptura);
                    if (!out.open(QIODevice::ReadOnly))
                        break;
                    const qint64 folga = 1 << 20;
                    const qint64 de = std::max<qint64>(0, inicio - folga);
                    out.seek(de);
                    const QByteArray regiao = out.read(inicio + tamanho + folga - de);
                    // The PDF of that size nearest to where the job should start.
                    qsizetype melhor = -1;
                    for (qsizetype pos = regiao.indexOf("%PDF"); pos >= 0; pos = regiao.indexOf("%PDF", pos + 1)) {
                        const QByteArray job = regiao.mid(pos, tamanho);
                        if (job.size() != tamanho || !job.trimmed().endsWith("%%EOF"))
                            continue;
                        if (melhor < 0 || std::llabs(de + pos - inicio) < std::llabs(de + melhor - inicio))
                            melhor = pos;
                    }
                    if (melhor >= 0)
                        return regiao.mid(melhor, tamanho);
                    break;
                }
                inicio += tamanho;
            }
        }
        QThread::msleep(200);
    }
    return {};
}

QString textoDoPdf(const QByteArray &pdf, const QString &pasta)
{
    const QString arquivo = QDir(pasta).filePath(QStringLiteral("job.pdf"));
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(pdf);
    f.close();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST_F(Sequencias, DirectPrintReachesTheSalePrinter)
{
    QString motivo;
    if (!frota::print::CupsPrinterSystem::schedulerReachable(&motivo))
        GTEST_SKIP() << "no CUPS scheduler: " << S(motivo);
    frota::print::CupsPrinterSystem cups;
    if (!cups.printerExists(kFila))
        GTEST_SKIP() << "test queue " << S(kFila) << " missing (run scripts/start-test-services.sh as root)";
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) not installed";

    TDMPrint &m = modulo();
    const QString titulo = tituloUnico();
    auto rep = relatorioTeste(titulo, false);
    m.ImprimirDireto = 1;
    m.ImpressoraVenda = kFila;
    ASSERT_TRUE(m.ImprimirRelatorio(*rep)) << S(ui.lastMessage());
    EXPECT_TRUE(dialogos.isEmpty());

    const QByteArray job = esperarJob(titulo);
    ASSERT_FALSE(job.isEmpty()) << "no job titled " << S(titulo) << " captured";
    ASSERT_TRUE(job.startsWith("%PDF")) << job.left(16).toStdString();
    const QString texto = textoDoPdf(job, home.path());
    EXPECT_TRUE(texto.contains(QStringLiteral("Relatorio de teste"))) << S(texto);
    EXPECT_TRUE(texto.contains(titulo)) << S(texto);
    EXPECT_TRUE(texto.contains(QStringLiteral("Caminhao Volvo FH"))) << S(texto);
    EXPECT_TRUE(texto.contains(QStringLiteral("Caminhonete Hilux"))) << S(texto);
}

TEST_F(Sequencias, CompanyHeaderOfTheLoginCompanyInTheLaidOutReport)
{
    TDMPrint &m = modulo();
    exec("INSERT INTO EMPRESA (EMPCODIGO, EMPFANTASIA) VALUES (1, 'Matriz Transportes')");
    exec("INSERT INTO EMPRESA (EMPCODIGO, EMPFANTASIA) VALUES (2, 'Filial Cascavel')");
    const QString json = QStringLiteral(R"({"name":"frota","caption":"Relatorio de Frota","dataPipeline":"P",
        "title":{"height":10,"components":[
          {"type":"dbText","name":"ppDBText9","pipeline":"DBPiEmpresa","field":"EMPFANTASIA","left":100,"width":90,"height":6}]},
        "detail":{"height":6,"components":[{"type":"dbText","name":"n","field":"N","left":0,"width":80,"height":6}]}})");
    QString erro;
    auto rep = Report::fromJson(json.toUtf8(), &erro);
    ASSERT_TRUE(rep) << S(erro);
    auto p = std::make_shared<frota::report::MemoryPipeline>(QStringLiteral("P"), QStringList{QStringLiteral("N")});
    p->addRow({QStringLiteral("ABC1D23")});
    rep->addPipeline(p);
    rep->addPipeline(m.ppDBPiEmpresa);

    auto textos = [&] {
        QStringList t;
        for (const auto &page : rep->layout().pages)
            for (const auto &item : page.items)
                t << item.text;
        return t;
    };
    for (int empresa : {2, 1}) {
        CodEmpresa = empresa;
        m.ImprimirDireto = 0;
        m.ImprimirRelatorio(*rep, [&] { m.AbrirEmpresa(); });
        const QStringList t = textos();
        EXPECT_TRUE(t.contains(empresa == 2 ? QStringLiteral("Filial Cascavel") : QStringLiteral("Matriz Transportes")))
            << S(t.join('|'));
    }
}

// With the output diversion set (frota-imprimir's PDF switch), both sequences hand it the report
// with its data open and its printer set, whatever ImprimirDireto says; nothing is printed or
// shown, and its answer is the sequence's.
TEST_F(Sequencias, DiversionTakesTheReportInPlaceOfPrinterDialogAndPreview)
{
    for (const bool ticket : {false, true}) {
        for (const quint8 direto : {quint8(0), quint8(1), quint8(2)}) {
            const std::string ctx = std::string(ticket ? "ticket " : "report ") + std::to_string(direto);
            TDMPrint &m = modulo();
            auto rep = relatorioTeste(tituloUnico(), false);
            m.ImprimirDireto = direto;
            m.ImpressoraVenda = QStringLiteral("Balcao");
            dialogos.clear();
            ui.clear();
            QStringList vistos;
            bool dadosAbertos = false;
            m.DesvioSaida = [&](Report &r) {
                vistos << r.printerName();
                EXPECT_TRUE(dadosAbertos) << ctx;
                return r.name() == QLatin1String("teste") && !ticket;
            };
            const auto abrir = [&] { dadosAbertos = true; };
            const bool ok = ticket ? m.ImprimirTicket(*rep, 1, abrir) : m.ImprimirRelatorio(*rep, abrir);
            EXPECT_EQ(ok, !ticket) << ctx;
            // The A4 sequence sets the sale printer; a ticket's procedure chooses its own.
            EXPECT_EQ(vistos, QStringList{ticket ? QString() : QStringLiteral("Balcao")}) << ctx;
            EXPECT_TRUE(dialogos.isEmpty()) << ctx << S(dialogos.join(','));
            EXPECT_TRUE(ui.messages.empty()) << ctx;
            EXPECT_FALSE(m.ADOCRelatorio.connected()) << ctx;
        }
    }
}
