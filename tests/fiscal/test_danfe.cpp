// The DANFEs read back from their PDF: pdftotext for the text, zbarimg for the Code 128 key and
// the NFC-e QR code; and the module's printing glue with the report windows of a test.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>

#include "FiscalFixture.h"
#include "NFeExemplos.h"
#include "fiscal/DANFE.h"
#include "fiscal/NFeGerador.h"
#include "fiscal/NFeLeitor.h"
#include "platform/report/Report.h"
#include "support/CupsCapture.h"
#include "support/FusoDoProcesso.h"
#include "support/GuiApp.h"
#include "support/ReportReaders.h"

using frota::Currency;
using namespace frota::test;

namespace {

struct Danfe {
    QString pdf;
    QString texto;             // pdftotext -layout, pages split by form feeds
    QStringList paginas;
};

NFeLida lida(const NFeFonte &f, bool autorizada = true)
{
    const NFeGerada g = gerarNFe(f);
    return lerNFe(autorizada ? comProtocolo(g.xml(), g.chave) : g.xml());
}

Danfe pdfDe(const QTemporaryDir &dir, const NFeLida &n, const OpcoesDANFE &o, const QString &nome = QStringLiteral("danfe.pdf"))
{
    guiApp();
    Danfe d;
    d.pdf = dir.filePath(nome);
    auto r = montarDANFE(n, o);
    EXPECT_TRUE(r->exportPdf(d.pdf)) << qPrintable(r->errorString());
    EXPECT_TRUE(r->warnings().isEmpty()) << qPrintable(r->warnings().join(QLatin1Char('\n')));
    d.texto = pdfText(d.pdf);
    d.paginas = d.texto.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    while (!d.paginas.isEmpty() && d.paginas.last().trimmed().isEmpty())
        d.paginas.removeLast();
    return d;
}

// The codes zbarimg reads on the pages of a PDF rendered by pdftoppm at 200 dpi.
QStringList codigosLidos(const QString &pdf, const QString &simbologia)
{
    const QString prefixo = pdf + QStringLiteral("-pg");
    const ToolResult ppm = runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("200"),
                                                                QStringLiteral("-png"), pdf, prefixo});
    EXPECT_EQ(ppm.exitCode, 0) << qPrintable(ppm.err);
    QStringList codigos;
    const QFileInfo info(pdf);
    for (const QString &png : QDir(info.path()).entryList({info.fileName() + QStringLiteral("-pg*.png")}, QDir::Files, QDir::Name)) {
        const ToolResult z = runTool(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"),
                                                                 QStringLiteral("-Sdisable"),
                                                                 QStringLiteral("-S%1.enable").arg(simbologia),
                                                                 QDir(info.path()).filePath(png)});
        for (const QString &l : z.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            codigos << l.trimmed();
    }
    return codigos;
}

} // namespace

TEST(DANFE, A4ShowsTheDocument)
{
    QTemporaryDir dir;
    const NFeLida n = lida(exemploNFe(2));
    OpcoesDANFE o;
    o.CasasQuantidade = 3;
    o.CasasValorUnitario = 4;
    o.Usuario = QStringLiteral("LOJA TESTE");
    const Danfe d = pdfDe(dir, n, o);
    ASSERT_EQ(d.paginas.size(), 1);
    const QString &t = d.texto;
    for (const QString &esperado : {
             chaveEmGrupos(n.chave),                               // key in groups of four
             QStringLiteral("Nº 000.000.457"), QStringLiteral("SÉRIE 001"), QStringLiteral("FOLHA 1/1"),
             QStringLiteral("135250000012345 - 10/11/2025 10:01:02"),  // protocol and its date-time
             QStringLiteral("CLIENTE DESTINO SA"), QStringLiteral("99.888.777/0001-00"),
             QStringLiteral("VENDA DE MERCADORIA"), QStringLiteral("11.222.333/0001-81"),
             QStringLiteral("22,00"),
             QStringLiteral("TRANSPORTES RAPIDOS LTDA"), QStringLiteral("0 - EMITENTE"), QStringLiteral("ABC1D23"),
             QStringLiteral("13,250"), QStringLiteral("PEDIDO 7788"), QStringLiteral("LOJA TESTE"),
         }) {
        EXPECT_TRUE(t.contains(esperado)) << qPrintable(esperado) << "\n" << qPrintable(t);
    }
    // Totals: products 20,00, ST 1,50, IPI 0,50, invoice 22,00.
    for (const char *valor : {"20,00", "1,50", "0,50", "15,00"})
        EXPECT_TRUE(t.contains(QString::fromLatin1(valor))) << valor;
    // Item rows: quantity with three decimals, unit value with four.
    EXPECT_TRUE(t.contains(QStringLiteral("2,500"))) << qPrintable(t);
    EXPECT_TRUE(t.contains(QStringLiteral("4,0000")));
    EXPECT_FALSE(t.contains(QStringLiteral("2,50 ")));
    // The complementary information is broken at "|".
    EXPECT_FALSE(t.contains(QStringLiteral("PEDIDO 7788|")));
    const QString bruto = pdfDrawnText(d.pdf);
    EXPECT_TRUE(bruto.contains(QStringLiteral("ENTREGAR NO PORTAO 2")));
}

TEST(DANFE, A4Marks)
{
    QTemporaryDir dir;
    struct Caso {
        const char *nome;
        bool cancelada;
        bool homologacao;
        bool autorizada;
        QStringList presentes;
    };
    const Caso casos[] = {
        {"authorised in production", false, false, true, {}},
        {"cancelled", true, false, true, {QStringLiteral("CANCELADA")}},
        {"homologation", false, true, true, {QStringLiteral("SEM VALOR FISCAL")}},
        {"without protocol", false, false, false, {QStringLiteral("NÃO AUTORIZADA")}},
        {"cancelled in homologation", true, true, true, {QStringLiteral("CANCELADA"), QStringLiteral("SEM VALOR FISCAL")}},
    };
    const QStringList todas = {QStringLiteral("CANCELADA"), QStringLiteral("SEM VALOR FISCAL"), QStringLiteral("NÃO AUTORIZADA")};
    int i = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        NFeFonte f = exemploNFe();
        f.emitente.AMBIENTE = c.homologacao ? 1 : 0;
        OpcoesDANFE o;
        o.Cancelada = c.cancelada;
        const Danfe d = pdfDe(dir, lida(f, c.autorizada), o, QStringLiteral("marca%1.pdf").arg(++i));
        for (const QString &m : todas)
            EXPECT_EQ(d.texto.contains(m), c.presentes.contains(m)) << qPrintable(m);
    }
}

TEST(DANFE, SixtyItemsContinueWithTheHeader)
{
    QTemporaryDir dir;
    const NFeLida n = lida(exemploNFe(60));
    const Danfe d = pdfDe(dir, n, OpcoesDANFE());
    ASSERT_GE(d.paginas.size(), 2);
    EXPECT_EQ(pdfPages(d.pdf), d.paginas.size());
    for (int p = 0; p < d.paginas.size(); ++p) {
        SCOPED_TRACE(p + 1);
        const QString &pg = d.paginas[p];
        EXPECT_TRUE(pg.contains(QStringLiteral("DANFE")));
        EXPECT_TRUE(pg.contains(chaveEmGrupos(n.chave)));
        EXPECT_TRUE(pg.contains(QStringLiteral("FOLHA %1/%2").arg(p + 1).arg(d.paginas.size())));
        EXPECT_TRUE(pg.contains(QStringLiteral("DESCRIÇÃO DO PRODUTO")));
    }
    // Every item printed once.
    for (int item : {1, 30, 60})
        EXPECT_EQ(d.texto.count(QStringLiteral("PARAFUSO SEXTAVADO %1 ").arg(item))
                      + d.texto.count(QStringLiteral("PARAFUSO SEXTAVADO %1\n").arg(item)),
                  1)
            << item;
}

TEST(DANFE, LongAdditionalInformationGoesOnOverPages)
{
    QTemporaryDir dir;
    NFeFonte f = exemploNFe();
    QStringList partes;
    for (int i = 1; i <= 120; ++i)
        partes << QStringLiteral("PARTE %1 DA INFORMACAO COMPLEMENTAR").arg(i, 3, 10, QLatin1Char('0'));
    f.nota.INFOCOMPLEM = partes.join(QLatin1Char('|'));
    f.nota.INFOCOMPLEM2.clear();
    f.nota.MENSTRIB.clear();
    const Danfe d = pdfDe(dir, lida(f), OpcoesDANFE());
    EXPECT_GE(d.paginas.size(), 2);
    for (const QString &p : partes)
        EXPECT_EQ(d.texto.count(p), 1) << qPrintable(p);
    // It starts on the first page, below the items.
    EXPECT_TRUE(d.paginas.first().contains(partes.first()));
}

TEST(DANFE, LogoWhenItsFileExists)
{
    QTemporaryDir dir;
    QImage logo(120, 60, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    const QString arquivo = dir.filePath(QStringLiteral("LogoMarca.JPG"));
    ASSERT_TRUE(logo.save(arquivo, "JPG"));
    const NFeLida n = lida(exemploNFe());
    const struct {
        const char *nome;
        QString logo;
        bool esperado;
    } casos[] = {{"logo", arquivo, true}, {"no such file", dir.filePath(QStringLiteral("nada.jpg")), false}, {"none", QString(), false}};
    int i = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        OpcoesDANFE o;
        o.Logo = c.logo;
        const Danfe d = pdfDe(dir, n, o, QStringLiteral("logo%1.pdf").arg(++i));
        const ToolResult imagens = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), d.pdf});
        // pdfimages -list: two header lines, then one line per image.
        EXPECT_EQ(imagens.out.trimmed().split(QLatin1Char('\n')).size() > 2, c.esperado) << qPrintable(imagens.out);
    }
}

TEST(DANFE, BarcodesReadBack)
{
    QTemporaryDir dir;
    const NFeLida a4 = lida(exemploNFe());
    const Danfe d = pdfDe(dir, a4, OpcoesDANFE(), QStringLiteral("a4.pdf"));
    EXPECT_EQ(codigosLidos(d.pdf, QStringLiteral("code128")), QStringList{a4.chave});

    const NFeLida nfce = lida(exemploNFCe());
    ASSERT_FALSE(nfce.qrCode.isEmpty());
    const Danfe r = pdfDe(dir, nfce, OpcoesDANFE(), QStringLiteral("nfce.pdf"));
    EXPECT_EQ(codigosLidos(r.pdf, QStringLiteral("qrcode")), QStringList{nfce.qrCode});
}

// The authorizer may answer in another zone (UTC, or a state an hour behind): the DANFEs print
// the authorisation on the issuer's clock, that of dhEmi, whatever the machine's zone (UTC here).
TEST(DANFE, AuthorisationInTheIssuersZone)
{
    const FusoDoProcesso utc("UTC");
    QTemporaryDir dir;
    const char *recebimentos[] = {"2025-11-10T10:01:02-03:00", "2025-11-10T13:01:02+00:00", "2025-11-10T09:01:02-04:00"};
    for (const char *recebido : recebimentos) {
        SCOPED_TRACE(recebido);
        for (NFeFonte f : {exemploNFe(1), exemploNFCe()}) {
            const NFeGerada g = gerarNFe(f);
            const NFeLida n = lerNFe(comProtocolo(g.xml(), g.chave, QStringLiteral("135250000012345"), QLatin1String(recebido)));
            OpcoesDANFE o;
            o.LarguraBobina = 80;
            const Danfe d = pdfDe(dir, n, o, QStringLiteral("danfe%1.pdf").arg(f.modelo));
            const QString t = f.modelo == 65 ? pdfDrawnText(d.pdf) : d.texto;
            EXPECT_TRUE(t.contains(QStringLiteral("10/11/2025 10:01:02"))) << qPrintable(t);
            EXPECT_TRUE(t.contains(QStringLiteral("10/11/2025"))) << qPrintable(t);
            EXPECT_FALSE(t.contains(QStringLiteral("13:01:02")) || t.contains(QStringLiteral("09:01:02"))) << qPrintable(t);
        }
    }
}

TEST(DANFE, NFCeRoll)
{
    QTemporaryDir dir;
    const NFeLida n = lida(exemploNFCe());
    struct Caso {
        const char *nome;
        int leiaute;
        int largura;
        QStringList presentes;
        QStringList ausentes;
    };
    const Caso casos[] = {
        {"layout 1, 80 mm", 1, 80, {QStringLiteral("2,500 CX x 4,0000 = 10,00")}, {QStringLiteral("7891234567895")}},
        {"layout 2, 58 mm", 2, 58, {QStringLiteral("2,50 CX x 4,00 = 10,00"), QStringLiteral("7891234567895")}, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        OpcoesDANFE o;
        o.CasasQuantidade = 3;
        o.CasasValorUnitario = 4;
        o.LeiauteNFCe = c.leiaute;
        o.LarguraBobina = c.largura;
        o.MargemEsquerda = 2;
        o.MargemDireita = 2;
        const Danfe d = pdfDe(dir, n, o, QStringLiteral("nfce%1.pdf").arg(c.leiaute));
        const QString t = pdfDrawnText(d.pdf);
        for (const QString &esperado : c.presentes + QStringList{
                 QStringLiteral("LOJA TESTE"), QStringLiteral("Consulte pela Chave de Acesso em"),
                 chaveEmGrupos(n.chave), QStringLiteral("CPF 123.456.789-09"), QStringLiteral("JOSE DA SILVA"),
                 QStringLiteral("NFC-e nº 000001234 Série 001 10/11/2025 10:00:00"),
                 QStringLiteral("Protocolo de autorização: 135250000012345"), QStringLiteral("Dinheiro"),
                 QStringLiteral("Cartão de Crédito"), QStringLiteral("VALOR A PAGAR R$ 20,00"),
                 QStringLiteral("SEM VALOR FISCAL"), QStringLiteral("PEDIDO 7788")})
            EXPECT_TRUE(t.contains(esperado)) << qPrintable(esperado) << "\n" << qPrintable(t);
        for (const QString &ausente : c.ausentes)
            EXPECT_FALSE(t.contains(ausente)) << qPrintable(ausente);
        // The address may break over lines on a narrow roll.
        EXPECT_TRUE(QString(t).remove(QLatin1Char(' ')).contains(n.urlChave));
        EXPECT_EQ(pdfPages(d.pdf), 1);
    }

    // Without a consumer.
    NFeFonte f = exemploNFCe();
    f.nota.NFCNPJCPF.clear();
    f.nota.NFNOME.clear();
    const Danfe d = pdfDe(dir, lida(f), OpcoesDANFE(), QStringLiteral("anonimo.pdf"));
    EXPECT_TRUE(pdfDrawnText(d.pdf).contains(QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO")));
}

// --- the module -------------------------------------------------------------------------------

class DANFEModulo : public ModuloFiscal {
protected:
    void SetUp() override
    {
        ModuloFiscal::SetUp();
        guiApp();
        anteriores = frota::report::reportWindows();
        frota::report::ReportWindows janelas;
        janelas.preview = [this](const frota::report::Document &doc, const std::function<QString(QWidget *)> &imprimir,
                                 QWidget *) {
            ++previews;
            paginasVistas = int(doc.pages.size());
            if (imprimirNaPrevia)
                erroImpressao = imprimir(nullptr);
        };
        janelas.printDialog = [this](QPrinter &printer, int, bool, QWidget *) {
            ++dialogos;
            impressora = printer.printerName();
            copias = printer.copyCount();
            return false;   // cancelled: nothing printed
        };
        frota::report::setReportWindows(janelas);
    }
    void TearDown() override
    {
        frota::report::setReportWindows(anteriores);
        ModuloFiscal::TearDown();
    }

    void configurar(const Linha &ajustes, const QString &modelo = QStringLiteral("55"))
    {
        inserirEmpresa(ajustes);
        preparar(modelo, 457);
        dms1->LerConfiguracao();
    }

    frota::report::ReportWindows anteriores;
    int previews = 0;
    int dialogos = 0;
    int paginasVistas = 0;
    bool imprimirNaPrevia = false;
    QString erroImpressao;
    QString impressora;
    int copias = 0;
};

TEST_F(DANFEModulo, PdfInThePdfFolderUnderTheKey)
{
    // No certificate is needed to print.
    configurar({{"CASADQUANT", 3}, {"CASADVUNIT", 4}, {"CERT_CAMINHO", QStringLiteral("/nao/existe.pfx")}});
    const NFeGerada g = gerarNFe(exemploNFe());
    const QByteArray xml = comProtocolo(g.xml(), g.chave);
    const QString arquivo = dms1->GerarPDFDANFE(xml);
    EXPECT_EQ(arquivo, QDir(base->db.home().file("pdf")).filePath(g.chave + QStringLiteral("-nfe.pdf")));
    EXPECT_EQ(dms1->ArquivoPDFNF, arquivo);
    const QString t = pdfText(arquivo);
    EXPECT_TRUE(t.contains(QStringLiteral("2,500")));
    EXPECT_TRUE(t.contains(QStringLiteral("4,0000")));

    // Another folder given by the caller; an NFC-e takes the roll.
    dms1->PastaPDFNF = base->db.home().file("outra/pasta");
    preparar(QStringLiteral("65"), 1234);
    dms1->LerConfiguracao();
    const NFeGerada r = gerarNFe(exemploNFCe());
    const QString rolo = dms1->GerarPDFDANFE(comProtocolo(r.xml(), r.chave));
    EXPECT_TRUE(rolo.startsWith(base->db.home().file("outra/pasta")));
    EXPECT_TRUE(pdfDrawnText(rolo).contains(QStringLiteral("Consulte pela Chave de Acesso em")));
    EXPECT_FALSE(pdfDrawnText(rolo).contains(QStringLiteral("7891234567895")));

    // TipoDANFCe 2: the second roll layout, with the EAN.
    dms1->TipoDANFCe = 2;
    dms1->LerConfiguracao();
    EXPECT_TRUE(pdfDrawnText(dms1->GerarPDFDANFE(comProtocolo(r.xml(), r.chave))).contains(QStringLiteral("7891234567895")));
}

TEST_F(DANFEModulo, PreviewSetupPrinterAndCopies)
{
    QString porque;
    if (!captureQueuesReady(&porque))
        GTEST_SKIP() << qPrintable(porque);
    configurar({{"IMPRESNFE", QStringLiteral(" %1 ").arg(QLatin1String(kRawQueue))}, {"COPIA_IMPRESSAO", 3}});
    const NFeGerada g = gerarNFe(exemploNFe(60));
    const QByteArray xml = comProtocolo(g.xml(), g.chave);

    // Preview, and the set-up dialog from its print button.
    dms1->ACBrNFeDANFeRL1.MostraPreview = true;
    dms1->ACBrNFeDANFeRL1.MostraSetup = true;
    imprimirNaPrevia = true;
    dms1->ImprimirDANFEXML(xml);
    EXPECT_EQ(previews, 1);
    EXPECT_GE(paginasVistas, 2);
    EXPECT_EQ(dialogos, 1);
    EXPECT_EQ(impressora, QLatin1String(kRawQueue));
    EXPECT_EQ(copias, 3);
    EXPECT_TRUE(erroImpressao.isEmpty()) << qPrintable(erroImpressao);

    // Straight to the set-up dialog; a printer that is no queue falls back to the current one.
    dms1->ACBrNFeDANFeRL1.MostraPreview = false;
    dms1->ACBrNFeDANFeRL1.Impressora = QStringLiteral("HP LaserJet no escritório");
    dms1->ImprimirDANFEXML(xml);
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(dialogos, 2);
    EXPECT_EQ(impressora, QPrinterInfo::defaultPrinter().printerName());
}

TEST_F(DANFEModulo, StraightToTheNamedQueue)
{
    QString porque;
    if (!captureQueuesReady(&porque))
        GTEST_SKIP() << qPrintable(porque);
    configurar({{"IMPRESNFE", QString::fromLatin1(kRawQueue)}});
    // A number of its own gives a key, and so a job title, no other run has.
    NFeFonte f = exemploNFe();
    f.numero = int(QDateTime::currentMSecsSinceEpoch() % 80000000) + 1;
    const NFeGerada g = gerarNFe(f);
    dms1->ACBrNFeDANFeRL1.MostraPreview = false;
    dms1->ACBrNFeDANFeRL1.MostraSetup = false;
    dms1->ImprimirDANFEXML(comProtocolo(g.xml(), g.chave));
    EXPECT_EQ(dialogos, 0);
    EXPECT_FALSE(capturedJob(QString::fromLatin1(kRawQueue), QStringLiteral("DANFE ") + g.chave).isEmpty());
}

TEST_F(DANFEModulo, BadXmlIsAClearError)
{
    configurar({});
    try {
        dms1->ImprimirDANFEXML("<NFe/>");
        ADD_FAILURE() << "printed";
    } catch (const ErroFiscal &e) {
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("infNFe"))) << qPrintable(e.mensagem());
    }
    EXPECT_THROW(dms1->GerarPDFDANFE("nada"), ErroFiscal);
    EXPECT_TRUE(dms1->ArquivoPDFNF.isEmpty());
}
