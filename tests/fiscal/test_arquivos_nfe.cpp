// LocalizarArquivo and the DANFE operations on documents issued through the simulated
// authority: the XML file written again from the database; the DANFE read back from its PDF
// (pdftotext), and from the document the preview was given, for the cancelled mark, the
// decimals, the document as stored, the preview and the printer dialog.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "FiscalFixture.h"
#include "platform/report/Report.h"
#include "support/FiscalCheckers.h"
#include "support/GuiApp.h"
#include "support/ReportReaders.h"
#include "support/TestPki.h"

using frota::test::Linha;
using frota::test::TestPki;

namespace {

QByteArray lerArquivo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A value standing alone in the text (not part of a longer number).
bool sozinho(const QString &texto, const QString &valor)
{
    return texto.contains(QRegularExpression(QStringLiteral("(^|\\s)%1(\\s|$)").arg(QRegularExpression::escape(valor))));
}

class ArquivosNFe : public frota::test::ModuloFiscal {
protected:
    void SetUp() override
    {
        ModuloFiscal::SetUp();
        frota::test::guiApp();
        inserirEmpresa(ajustesEmpresa());
        // The preview writes what it shows to a PDF and prints from it (the printer dialog is
        // cancelled).
        anteriores = frota::report::reportWindows();
        frota::report::ReportWindows janelas;
        janelas.preview = [this](const frota::report::Document &doc, const std::function<QString(QWidget *)> &imprimir,
                                 QWidget *) {
            const QString pdf = pasta.filePath(QStringLiteral("previa%1.pdf").arg(previas.size()));
            QFile f(pdf);
            QString erro;
            EXPECT_TRUE(f.open(QIODevice::WriteOnly) && frota::report::writePdf(doc, f, &erro)) << qPrintable(erro);
            f.close();
            previas << frota::test::pdfText(pdf);
            imprimir(nullptr);
        };
        janelas.printDialog = [this](QPrinter &, int, bool, QWidget *) {
            ++dialogos;
            return false;
        };
        frota::report::setReportWindows(janelas);
    }
    void TearDown() override
    {
        frota::report::setReportWindows(anteriores);
        ModuloFiscal::TearDown();
    }
    virtual Linha ajustesEmpresa() const { return {}; }

    // Invoice `numero` issued and authorised: its XML stored, its record and file written.
    void emitida(int numero, const Linha &nota = {})
    {
        inserirNota(QStringLiteral("55"), numero, nota);
        autoridade();
        preparar(QStringLiteral("55"), numero, true);
        dms1->notafiscalenviar();
        ASSERT_TRUE(dms1->NFAutorizada) << qPrintable(dms1->MensagemRetorno);
        dms1->EnviarNF = false;
    }
    // The file and the model folder the issue made for it.
    void apagarArquivo(const QString &caminho)
    {
        ASSERT_TRUE(QFile::remove(caminho));
        QDir pasta = QFileInfo(caminho).dir();
        ASSERT_TRUE(pasta.removeRecursively());
        ASSERT_FALSE(QFileInfo::exists(QFileInfo(caminho).absolutePath()));
    }

    frota::report::ReportWindows anteriores;
    QTemporaryDir pasta;
    QStringList previas;   // the text of each document previewed
    int dialogos = 0;
};

// The file deleted with its folder: it comes back at the same path, byte for byte, and it
// still verifies. Without the electronic-document record the path comes from the settings.
TEST_F(ArquivosNFe, MissingFileIsWrittenAgainFromTheDatabase)
{
    for (const bool comRegistro : {true, false}) {
        SCOPED_TRACE(comRegistro ? "com registro" : "sem registro");
        const int numero = comRegistro ? 1 : 2;
        emitida(numero);
        const QString caminho = dms1->ArquivoXMLNF;
        const QString chave = dms1->ChaveNF;
        const QByteArray antes = lerArquivo(caminho);
        ASSERT_FALSE(antes.isEmpty());
        apagarArquivo(caminho);
        if (!comRegistro)
            executar(QStringLiteral("DELETE FROM NOTA_FISCAL_NFe WHERE CODNF=?"), {numero});

        dms1->ArquivoXMLNF = QStringLiteral("de outra nota");
        dms1->MensagemRetorno.clear();
        const int consultas = pedidos("consSitNFe");
        dms1->LocalizarArquivo();
        EXPECT_EQ(dms1->ArquivoXMLNF, caminho);
        EXPECT_EQ(dms1->ChaveNF, chave);
        EXPECT_EQ(dms1->CanceladaNF, QStringLiteral("N"));
        EXPECT_EQ(dms1->MensagemRetorno, QString());
        EXPECT_EQ(lerArquivo(caminho), antes);
        EXPECT_EQ(pedidos("consSitNFe"), consultas);
        const auto assinatura = frota::test::xmlsecVerify(lerArquivo(caminho), TestPki::shared().caPem(), QStringLiteral("infNFe"));
        EXPECT_TRUE(assinatura.ok) << qPrintable(assinatura.output);
    }
}

// A file that exists is left as it is, even when the stored XML differs.
TEST_F(ArquivosNFe, ExistingFileIsKept)
{
    emitida(3);
    QFile f(dms1->ArquivoXMLNF);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("<editado/>");
    f.close();
    dms1->LocalizarArquivo();
    EXPECT_EQ(lerArquivo(dms1->ArquivoXMLNF), QByteArray("<editado/>"));
}

// Nothing stored: the authority is only consulted, never sent to (even with EnviarNF set), and
// the result says the XML was not found; a document the authority has authorised comes back.
TEST_F(ArquivosNFe, NothingStoredOnlyConsults)
{
    struct Caso {
        const char *cenario;
        bool arquivo;
    };
    int numero = 10;
    for (const Caso &k : {Caso{"autoriza", false}, Caso{"ja-autorizada", true}}) {
        ++numero;
        SCOPED_TRACE(k.cenario);
        inserirNota(QStringLiteral("55"), numero);
        const QByteArray assinado = documentoAssinado(QStringLiteral("55"), numero);
        autoridade(QString::fromLatin1(k.cenario));
        cenario->holds(assinado);   // "ja-autorizada": the authority has this very document
        if (QByteArray(k.cenario) != "ja-autorizada")
            autoridade(QString::fromLatin1(k.cenario));
        preparar(QStringLiteral("55"), numero, true);
        const int consultas = pedidos("consSitNFe");
        const int enviosAntes = pedidos("enviNFe");
        EXPECT_NO_THROW(dms1->LocalizarArquivo());
        EXPECT_EQ(pedidos("enviNFe") - enviosAntes, 0);
        EXPECT_EQ(pedidos("consSitNFe") - consultas, 1);
        EXPECT_TRUE(dms1->EnviarNF);
        EXPECT_EQ(!dms1->ArquivoXMLNF.isEmpty() && QFileInfo::exists(dms1->ArquivoXMLNF), k.arquivo);
        EXPECT_EQ(dms1->MensagemRetorno.startsWith(QStringLiteral("XML da NF-e não encontrado")), !k.arquivo)
            << qPrintable(dms1->MensagemRetorno);
    }
}

// No invoice, no record, nothing stored, no settings: no error, empty outputs.
TEST_F(ArquivosNFe, UnknownDocumentIsNoError)
{
    preparar(QStringLiteral("55"), 999);
    dms1->EmpresaNF = QStringLiteral("7");
    dms1->ChaveNF = QStringLiteral("antiga");
    EXPECT_NO_THROW(dms1->LocalizarArquivo());
    EXPECT_EQ(dms1->ArquivoXMLNF, QString());
    EXPECT_EQ(dms1->ChaveNF, QString());
    EXPECT_EQ(dms1->CanceladaNF, QString());
    EXPECT_TRUE(dms1->MensagemRetorno.startsWith(QStringLiteral("XML da NF-e não encontrado"))) << qPrintable(dms1->MensagemRetorno);
}

// ImprimirPDF draws the file as stored (an edited file stays edited: nothing is generated
// again) into "<key>-nfe.pdf" in the PDF folder; the mark follows the invoice's CANCELADA.
TEST_F(ArquivosNFe, PdfFromTheFileAsStored)
{
    emitida(20, {{"CANCELADA", "N"}});
    const QString chave = dms1->ChaveNF.mid(3);
    QByteArray arquivo = lerArquivo(dms1->ArquivoXMLNF);
    arquivo.replace("Av Brasil", "Av Editada");
    {
        QFile f(dms1->ArquivoXMLNF);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(arquivo);
    }
    const QString pdf = QDir(base->db.home().file(QStringLiteral("pdf"))).filePath(chave + QStringLiteral("-nfe.pdf"));
    for (const char *cancelada : {"N", "S"}) {
        SCOPED_TRACE(cancelada);
        executar(QStringLiteral("UPDATE NOTA_FISCAL SET CANCELADA=? WHERE NF=20"), {QString::fromLatin1(cancelada)});
        QFile::remove(pdf);
        dms1->ImprimirPDF();
        EXPECT_EQ(dms1->ArquivoPDFNF, pdf);
        const QString texto = frota::test::pdfText(pdf);
        EXPECT_TRUE(texto.contains(QStringLiteral("Av Editada"))) << qPrintable(texto.left(3000));
        EXPECT_EQ(texto.contains(QStringLiteral("CANCELADA")), QByteArray(cancelada) == "S");
    }
    EXPECT_TRUE(previas.isEmpty());
}

// The PDF needs no certificate: the XML is stored, the certificate file is gone.
TEST_F(ArquivosNFe, PdfWithoutCertificate)
{
    emitida(21);
    executar(QStringLiteral("UPDATE EMPRESA_NFE SET CERT_CAMINHO='/nao/existe.pfx'"));
    apagarArquivo(dms1->ArquivoXMLNF);
    dms1->ImprimirPDF();
    EXPECT_TRUE(frota::test::pdfText(dms1->ArquivoPDFNF).contains(QStringLiteral("Av Brasil")));
    EXPECT_EQ(pedidos("consSitNFe"), 1);   // the issue's own consultation only
}

// With no PDF folder (a blank SALVAR_PDF, as the demo's, and no PastaPDFNF) the PDF is written
// beside the document's XML file.
TEST_F(ArquivosNFe, PdfBesideTheXmlWithoutAFolder)
{
    emitida(23);
    executar(QStringLiteral("UPDATE EMPRESA_NFE SET SALVAR_PDF='   '"));
    dms1->PastaPDFNF.clear();
    dms1->ImprimirPDF();
    const QString pdf = QFileInfo(dms1->ArquivoXMLNF).absoluteDir().filePath(dms1->ChaveNF.mid(3) + QStringLiteral("-nfe.pdf"));
    EXPECT_EQ(dms1->ArquivoPDFNF, pdf);
    EXPECT_TRUE(frota::test::pdfText(pdf).contains(QStringLiteral("Av Brasil")));
}

// A document with nothing to print from: a clear error, nothing handed over.
TEST_F(ArquivosNFe, PdfOfADocumentWithoutXml)
{
    inserirNota(QStringLiteral("55"), 22);
    autoridade();
    preparar(QStringLiteral("55"), 22);
    try {
        dms1->ImprimirPDF();
        FAIL() << "sem erro";
    } catch (const ErroFiscal &e) {
        EXPECT_TRUE(e.mensagem().startsWith(QStringLiteral("XML da NF-e não encontrado"))) << qPrintable(e.mensagem());
    }
    EXPECT_EQ(dms1->ArquivoPDFNF, QString());
}

// ImprimirDANFE and nfeImprimir print the stored XML with this document's own CANCELADA,
// whatever an earlier LocalizarArquivo left; in the preview, whose print button opens the
// printer dialog. Without a stored XML nothing happens; nfeImprimir also needs the invoice row.
TEST_F(ArquivosNFe, PrintFromTheStoredXml)
{
    emitida(30);
    emitida(31);
    executar(QStringLiteral("UPDATE NOTA_FISCAL SET CANCELADA='S' WHERE NF=30"));
    executar(QStringLiteral("UPDATE NOTA_FISCAL_XML SET XMLNFE=REPLACE(XMLNFE,'Av Brasil','Av Guardada') WHERE CODNF=31"));
    using Operacao = void (TDMS1::*)();
    struct Caso {
        const char *nome;
        Operacao operacao;
    };
    for (const Caso &k : {Caso{"ImprimirDANFE", &TDMS1::ImprimirDANFE}, Caso{"nfeImprimir", &TDMS1::nfeImprimir}}) {
        SCOPED_TRACE(k.nome);
        for (const int numero : {30, 31}) {
            preparar(QStringLiteral("55"), 30);
            dms1->LocalizarArquivo();   // leaves CanceladaNF "S"
            preparar(QStringLiteral("55"), numero);
            previas.clear();
            dialogos = 0;
            (dms1.get()->*k.operacao)();
            ASSERT_EQ(previas.size(), 1);
            EXPECT_EQ(previas[0].contains(QStringLiteral("CANCELADA")), numero == 30) << numero;
            EXPECT_EQ(previas[0].contains(QStringLiteral("Av Guardada")), numero == 31) << numero;
            EXPECT_EQ(dialogos, 1);
        }
    }

    // Stored but not valid for printing (XMLSN 'N'), or not stored at all.
    executar(QStringLiteral("UPDATE NOTA_FISCAL_XML SET XMLSN='N' WHERE CODNF=31"));
    inserirNota(QStringLiteral("55"), 32);
    previas.clear();
    for (const int numero : {31, 32}) {
        preparar(QStringLiteral("55"), numero);
        dms1->ImprimirDANFE();
        dms1->nfeImprimir();
    }
    EXPECT_TRUE(previas.isEmpty());

    // The XML without its invoice row: ImprimirDANFE prints it, nfeImprimir does not.
    executar(QStringLiteral("DELETE FROM NOTA_FISCAL_PROD WHERE NF=30"));
    executar(QStringLiteral("DELETE FROM NOTA_FISCAL WHERE NF=30"));
    preparar(QStringLiteral("55"), 30);
    dms1->nfeImprimir();
    EXPECT_TRUE(previas.isEmpty());
    dms1->ImprimirDANFE();
    ASSERT_EQ(previas.size(), 1);
    EXPECT_FALSE(previas[0].contains(QStringLiteral("CANCELADA")));
}

// Decimals on the DANFE: quantities with CASADQUANT, unit values with CASADVUNIT, also when the
// file was brought back by a consultation (whose issue puts the unit-value decimals on both).
class DecimaisDANFE : public ArquivosNFe {
protected:
    Linha ajustesEmpresa() const override { return {{"CASADQUANT", 3}, {"CASADVUNIT", 4}}; }
};

TEST_F(DecimaisDANFE, QuantityAndUnitValueDecimals)
{
    inserirNota(QStringLiteral("55"), 40);
    const QByteArray assinado = documentoAssinado(QStringLiteral("55"), 40);
    autoridade(QStringLiteral("ja-autorizada"));
    cenario->holds(assinado);
    preparar(QStringLiteral("55"), 40);
    dms1->ImprimirPDF();
    dms1->ImprimirDANFE();
    ASSERT_EQ(previas.size(), 1);
    for (const QString &texto : {frota::test::pdfText(dms1->ArquivoPDFNF), previas[0]}) {
        EXPECT_TRUE(sozinho(texto, QStringLiteral("1,000"))) << qPrintable(texto.left(3000));   // quantity 1
        EXPECT_TRUE(sozinho(texto, QStringLiteral("10,0000"))) << qPrintable(texto.left(3000)); // unit value 10
    }
}

} // namespace
