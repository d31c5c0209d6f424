// The printed bank slips: the PDF read back by pdftotext (digitable lines, detail lines) and its
// barcodes decoded by zbarimg, detail lines that continue on pages of their own, the logos, the
// standard instruction lines, and the report sequence of ImpressaoBoleto.

#include <gtest/gtest.h>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>

#include "BoletosFixture.h"
#include "Padrao/Modulos.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/Report.h"
#include "reports/Unit_Imp_Padrao_Geral.h"
#include "reports/boletos/ImpressaoBoletos.h"
#include "support/CurrencyLiteral.h"
#include "support/ReportReaders.h"

using frota::test::BoletosTest;
namespace boleto = frota::boleto;
namespace report = frota::report;

namespace {

std::string S(const QString &s) { return s.toStdString(); }

class ImpressaoBoleto : public BoletosTest {
public:
    void SetUp() override
    {
        BoletosTest::SetUp();
        carregarFixture();
    }

    // The PDF of the module's slips in the application folder.
    QString pdfDosBoletos(const QString &nome = QStringLiteral("boletos.pdf"))
    {
        QString erro;
        auto rel = dm->RelatorioBoletos(&erro);
        EXPECT_TRUE(rel) << S(erro);
        if (!rel)
            return QString();
        const QString arquivo = base.db.home().file(nome);
        EXPECT_TRUE(rel->exportPdf(arquivo)) << S(rel->errorString());
        EXPECT_TRUE(rel->warnings().isEmpty()) << S(rel->warnings().join('\n'));
        return arquivo;
    }

    // The three slips of selecionarTres laid out, one page each (empty with a failure otherwise).
    report::Document paginasDosTres()
    {
        selecionarTres();
        EXPECT_NO_THROW(dm->CarregarBoleto());
        auto rel = dm->RelatorioBoletos();
        EXPECT_TRUE(rel);
        if (!rel)
            return {};
        report::Document doc = rel->layout();
        EXPECT_EQ(doc.pages.size(), 3u);
        return doc;
    }

    void salvarImagem(const QString &arquivo, const char *formato)
    {
        QDir().mkpath(QFileInfo(arquivo).path());
        QImage img(120, 40, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.fillRect(10, 10, 100, 20, Qt::darkGreen);
        p.end();
        ASSERT_TRUE(img.save(arquivo, formato)) << S(arquivo);
    }

    // Sales 8001... added to cash receipt 500 (title 100), so its slips carry many lines.
    void muitasVendas(int n)
    {
        for (int i = 1; i <= n; ++i) {
            exec("INSERT INTO SAIDA (EMPCODIGO, PEDIDO, SAIDATA, CLIECODIGO, SAIDTIP, SAIDVALPROD, VALFRETCOB, TOTSERV, "
                 "VALJURO, VALDESCADI, VALHAVER) VALUES (1, ?, '2025-03-20', 30, 1, ?, 0, 0, 0, 0, 0)",
                 {8000 + i, 10 + i});
            exec("INSERT INTO CAIXA_RECEB_PEDIDO (EMPCOD, CODIGO, CODVEN, CANCELADO) VALUES (1, 500, ?, 'N')", {8000 + i});
        }
    }
};

int imagens(const report::Page &p)
{
    int n = 0;
    for (const report::LaidItem &i : p.items)
        n += i.kind == report::ItemKind::Image ? 1 : 0;
    return n;
}

bool temTexto(const report::Page &p, const QString &texto)
{
    for (const report::LaidItem &i : p.items) {
        if (i.kind == report::ItemKind::Text && i.text.contains(texto))
            return true;
    }
    return false;
}

} // namespace

TEST_F(ImpressaoBoleto, ThreeSlipsReadBackFromThePdfWithTheirStoredCodes)
{
    selecionarTres();
    ASSERT_NO_THROW(dm->CarregarBoleto());
    const QString pdf = pdfDosBoletos();
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(frota::test::pdfPages(pdf), 3);

    const QString texto = frota::test::pdfText(pdf);
    const struct {
        int titulo;
        const char *parcela;
    } parcelas[] = {{101, "1"}, {100, "1"}, {100, "2"}};
    QSet<QString> gravados;
    for (const auto &p : parcelas) {
        const QString linha = linhaDigitavel(p.titulo, p.parcela);
        ASSERT_EQ(linha.size(), 54) << S(linha);
        EXPECT_TRUE(texto.contains(linha)) << "digitable line " << S(linha);
        gravados.insert(codigoBarras(p.titulo, p.parcela));
    }
    // The detail lines, the payers, the bank and both parts of the slip.
    for (const char *parte : {"Titulo Renegociado", "NF0090 - 1", "15/02/2025", "Venda à prazo", "02/03/2025",
                              "510,00", "350,00", "Valor: R$ 860,00", "Ana Beatriz Souza", "Comércio Vale Verde Ltda",
                              "CPF: 123.456.789-09", "CNPJ: 11.222.333/0001-81", "748-X", "Recibo do Pagador",
                              "Ficha de Compensação", "Rua da Cobrança, 400", "Referente às compras de março"}) {
        EXPECT_TRUE(texto.contains(QString::fromUtf8(parte))) << parte;
    }
    EXPECT_FALSE(texto.contains(QStringLiteral("7003"))) << "a sale taken out of the receipt is not listed";

    // Every barcode decodes to the code stored on its installment.
    QString erro;
    const QStringList lidos = frota::test::pdfBarcodes(pdf, {QStringLiteral("i25")}, &erro);
    ASSERT_TRUE(erro.isEmpty()) << S(erro);
    EXPECT_EQ(lidos.size(), 3) << S(lidos.join(' '));
    EXPECT_EQ(QSet<QString>(lidos.begin(), lidos.end()), gravados);
}

TEST_F(ImpressaoBoleto, DetailLinesThatDoNotFitContinueOnPagesOfTheirOwn)
{
    muitasVendas(70);
    dm->FiltroBoleto.Empresa = 1;
    dm->FiltroBoleto.Parcelas = {{100, QStringLiteral("1")}, {101, QStringLiteral("1")}};
    ASSERT_NO_THROW(dm->CarregarBoleto());
    const QStringList detalhes = dm->ACBrBoleto1.titles[0].details;
    ASSERT_EQ(detalhes.size(), 72 + 3);

    // The pages as laid out: the slip, its continuation, then the next slip.
    const std::vector<PaginaBoleto> paginas = PaginasBoletos(dm->ACBrBoleto1, 30, 40, nullptr);
    QStringList partes;
    for (const PaginaBoleto &p : paginas)
        partes << p.Parte;
    EXPECT_EQ(partes, (QStringList{"B", "C", "C", "B"}));
    QStringList juntas;
    for (size_t i = 0; i < 3; ++i)
        juntas << paginas[i].Valores[24].split('\n');
    EXPECT_EQ(S(juntas[29]), "(continua na página seguinte)");
    juntas.removeAt(29);
    EXPECT_EQ(juntas, detalhes) << "every line once, in order";

    // And in the PDF, with the template's own page sizes.
    const QString pdf = pdfDosBoletos();
    const int paginasPdf = frota::test::pdfPages(pdf);
    EXPECT_GT(paginasPdf, 2);
    const QString texto = frota::test::pdfText(pdf);
    for (const char *pedido : {"8001", "8035", "8070"})
        EXPECT_TRUE(texto.contains(QString::fromLatin1(pedido))) << pedido;
    EXPECT_TRUE(texto.contains(QStringLiteral("(continuação)")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Valor: R$ ")));
    QString erro;
    EXPECT_EQ(frota::test::pdfBarcodes(pdf, {QStringLiteral("i25")}, &erro).size(), 2) << S(erro);
}

TEST_F(ImpressaoBoleto, LogosShowWhenTheirFilesExistAndTheBankNameOtherwise)
{
    selecionarTres();
    ASSERT_NO_THROW(dm->CarregarBoleto());
    auto sem = dm->RelatorioBoletos();
    ASSERT_TRUE(sem);
    const report::Document d1 = sem->layout();
    ASSERT_EQ(d1.pages.size(), 3u);
    EXPECT_EQ(imagens(d1.pages[0]), 0);
    EXPECT_TRUE(temTexto(d1.pages[0], QStringLiteral("Sicredi")));

    salvarImagem(base.db.home().file(QStringLiteral("Logos/Colorido/748.png")), "PNG");
    salvarImagem(base.db.home().file(QStringLiteral("LogoMarca.JPG")), "JPG");
    ASSERT_NO_THROW(dm->CarregarBoleto());
    auto com = dm->RelatorioBoletos();
    ASSERT_TRUE(com);
    const report::Document d2 = com->layout();
    ASSERT_EQ(d2.pages.size(), 3u);
    for (const report::Page &p : d2.pages) {
        EXPECT_EQ(imagens(p), 3) << "the payee's logo and the bank's on both parts";
        EXPECT_FALSE(temTexto(p, QStringLiteral("Sicredi")));
    }
    EXPECT_TRUE(com->warnings().isEmpty()) << S(com->warnings().join('\n'));
}

TEST_F(ImpressaoBoleto, StandardInstructionLinesOnlyWhenAsked)
{
    selecionarTres();
    ASSERT_NO_THROW(dm->CarregarBoleto());
    const QDate venc = hoje.addDays(20);   // the first slip (title 101)
    const QString juros = QStringLiteral("Após o vencimento cobrar juros de R$ 0,33 por dia de atraso a partir de %1.")
                              .arg(venc.addDays(1).toString("dd/MM/yyyy"));
    const QString multa = QStringLiteral("Após o vencimento cobrar multa de 2,00%.");
    const QString protesto = QStringLiteral("Sujeito a protesto a partir de %1.").arg(venc.addDays(5).toString("dd/MM/yyyy"));

    QString instrucoes = PaginasBoletos(dm->ACBrBoleto1, 30, 40, nullptr).front().Valores[20];
    EXPECT_TRUE(instrucoes.isEmpty()) << S(instrucoes);

    dm->BolImprimirMensagemPadrao = true;
    ModuloRelatorios().EmpresaTrocando();   // the option is copied when the account is loaded
    ASSERT_NO_THROW(dm->CarregarBoleto());
    instrucoes = PaginasBoletos(dm->ACBrBoleto1, 30, 40, nullptr).front().Valores[20];
    EXPECT_EQ(instrucoes.split('\n'), (QStringList{juros, multa, protesto}));
    // With the title's own messages first.
    instrucoes = PaginasBoletos(dm->ACBrBoleto1, 30, 40, nullptr)[1].Valores[20];
    EXPECT_TRUE(instrucoes.startsWith(QStringLiteral("Referente às compras de março\nParcela 1 de 2\nApós"))) << S(instrucoes);
}

TEST_F(ImpressaoBoleto, ImpressaoBoletoFollowsTheReportSequence)
{
    selecionarTres();
    int linhasNoDialogo = -1;
    base.ui.onDialog = [&](QDialog *d) {
        if (auto *saida = dynamic_cast<TFrm_Imp_Padrao_Geral *>(d)) {
            if (saida->PP_Relatorio && saida->PP_Relatorio->dataPipeline())
                linhasNoDialogo = saida->PP_Relatorio->dataPipeline()->rowCount();
        }
        return int(QDialog::Rejected);
    };
    dm->ImprimirDireto = 2;
    EXPECT_TRUE(dm->ImpressaoBoleto());
    EXPECT_EQ(linhasNoDialogo, 3) << "the output dialog got the three slips";
    EXPECT_FALSE(codigoBarras(100, "2").isEmpty());
    EXPECT_FALSE(dm->ADOCRelatorio.connected());

    // Straight to a printer that does not exist: the failure is shown and reported.
    linhasNoDialogo = -1;
    dm->ImprimirDireto = 1;
    dm->ImpressoraVenda = QStringLiteral("Impressora Inexistente");
    base.ui.clear();
    EXPECT_FALSE(dm->ImpressaoBoleto());
    EXPECT_EQ(linhasNoDialogo, -1);
    ASSERT_FALSE(base.ui.messages.empty());
    EXPECT_TRUE(base.ui.lastMessage().contains(QStringLiteral("Impressora Inexistente"))) << S(base.ui.lastMessage());
}

TEST_F(ImpressaoBoleto, TheCompensationFormHasTheBanksHeightAndBarcodePlace)
{
    // A bank name longer than its box, printed as text (no logo file).
    exec("UPDATE BANCO SET BANCNOME='Caixa Econômica Federal' WHERE BANCO=748");
    const report::Document doc = paginasDosTres();
    ASSERT_EQ(doc.pages.size(), 3u);
    const double alturaFolha = 297;
    for (const report::Page &p : doc.pages) {
        const report::LaidItem *corte = nullptr;
        const report::LaidItem *barras = nullptr;
        double topoPagador = -1;
        for (const report::LaidItem &i : p.items) {
            if (i.kind == report::ItemKind::Text && i.text.startsWith(QStringLiteral("- - -")))
                corte = &i;
            if (i.kind == report::ItemKind::Bars)
                barras = &i;
            if (i.kind == report::ItemKind::Text && i.text == QStringLiteral("Local de pagamento"))
                topoPagador = i.rect.top();
        }
        ASSERT_TRUE(corte && barras);
        // The form below the cut line: 95 to 108 mm high (FEBRABAN, the banks' slip manuals).
        const double ficha = alturaFolha - corte->rect.center().y();
        EXPECT_GE(ficha, 95.0);
        EXPECT_LE(ficha, 108.0);
        EXPECT_GT(topoPagador, corte->rect.bottom()) << "the form's boxes lie below the cut line";
        // The barcode: 103 x 13 mm, its centre 12 mm above the form's lower edge, at least 5 mm
        // of blank before its first bar.
        ASSERT_TRUE(barras->bars && !barras->bars->empty());
        QRectF modulos;
        for (const QRectF &b : *barras->bars)
            modulos = modulos.isNull() ? b : modulos.united(b);
        EXPECT_NEAR(modulos.width(), 103.0, 1.5);
        EXPECT_NEAR(modulos.height(), 13.0, 0.5);
        EXPECT_NEAR(alturaFolha - modulos.center().y(), 12.0, 1.0);
        EXPECT_GE(modulos.left(), 5.0);
        for (const report::LaidItem &i : p.items) {
            if (i.kind == report::ItemKind::Text && i.rect.intersects(modulos))
                ADD_FAILURE() << "text over the barcode: " << S(i.text);
        }
    }
    // The bank's name whole in both headers, wrapped rather than cut.
    const QString pdf = pdfDosBoletos();
    const QString texto = frota::test::pdfText(pdf);
    EXPECT_EQ(texto.count(QStringLiteral("Federal")), 6) << S(texto.left(600));
    QString erro;
    EXPECT_EQ(frota::test::pdfBarcodes(pdf, {QStringLiteral("i25")}, &erro).size(), 3) << S(erro);
}

// The fixed boxes of the slip hold their values whole, in both parts: a payer's name of 79
// characters with its CNPJ, and a bank name of 50 wide letters, break into the lines of their
// box and shrink where it cannot hold them, never losing their end.
TEST_F(ImpressaoBoleto, LongPayerAndBankNamesPrintWholeInTheirBoxes)
{
    const QString pagador = QStringLiteral("Cooperativa Agroindustrial dos Produtores Rurais do Vale do Rio Pardo e Regiões");
    ASSERT_EQ(pagador.size(), 79);
    const QString banco = QString(50, QLatin1Char('W'));
    exec("UPDATE CLIENTE SET CLIENOME=?, CLIEFISIJUR='J', CLIECPF='', CLIECNPJ='22.333.444/0001-05'", {pagador});
    exec("UPDATE BANCO SET BANCNOME=? WHERE BANCO=748", {banco});
    const report::Document doc = paginasDosTres();
    ASSERT_EQ(doc.pages.size(), 3u);
    const auto semBrancos = [](QString t) { return t.remove(QRegularExpression(QStringLiteral("\\s"))); };
    const QString inteiro = semBrancos(pagador + QStringLiteral(" - CNPJ: 22.333.444/0001-05"));
    for (const report::Page &p : doc.pages) {
        int pagadores = 0, bancos = 0;
        for (const report::LaidItem &i : p.items) {
            if (i.kind != report::ItemKind::Text)
                continue;
            const QString t = semBrancos(i.text);
            pagadores += t == inteiro;
            bancos += t == banco;
        }
        EXPECT_EQ(pagadores, 2) << "the payer's receipt and the compensation form";
        EXPECT_EQ(bancos, 2);
    }
    const QString pdf = pdfDosBoletos();
    QString erro;
    EXPECT_TRUE(frota::test::pdfOverlappingWords(pdf, &erro).isEmpty()) << S(erro);
}

