// A company whose state gave it a CSRT (frota.ini [RespTec]) issues NF-e, NFC-e and CT-e with
// hashCSRT, 20 octets written as 28 base64 characters. Each document is authorised by the
// simulated authority, laid out as its DANFE on authorisation, then read back from the stored
// file or record and printed to PDF (ImprimirPDF, CTeImprimirPDF), read by pdftotext.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include "CteFixture.h"
#include "fiscal/CTeLeitor.h"
#include "fiscal/RegrasAutorizadora.h"
#include "fiscal/UDMS1.h"
#include "support/GuiApp.h"
#include "support/ReportReaders.h"
#include "support/XmlPath.h"

using namespace frota::test;

namespace {

const QString kCSRT = QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO");

class ImpressaoComCSRT : public ModuloCTe {
protected:
    void SetUp() override
    {
        ModuloCTe::SetUp();
        guiApp();
        inserirEmpresaCTe();
        escreverArquivo(QStringLiteral("frota.ini"),
                        "[RespTec]\nCNPJ=99.888.777/0001-66\nxContato=Suporte Frota\nemail=suporte@example.com\n"
                        "fone=(11) 3000-1000\nidCSRT=01\nCSRT="
                            + kCSRT.toUtf8() + "\n");
    }
    QByteArray guardado(const QString &modelo, int numero)
    {
        return valor(QStringLiteral("SELECT XMLNFE FROM NOTA_FISCAL_XML WHERE EMPCODIGO=1 AND MODELO=? AND SERIE='1' AND CODNF=?"),
                     {modelo, numero})
            .toString()
            .toUtf8();
    }
    QTemporaryDir pasta;
};

} // namespace

TEST_F(ImpressaoComCSRT, NFeAndNFCeArePrintedOnAuthorisationAndAgainAsPdf)
{
    QStringList danfes;   // the PDFs laid out on authorisation
    dms1->ImprimirNaAutorizacao = [&](const QByteArray &xml) {
        danfes << dms1->GerarPDFDANFE(xml, pasta.filePath(QStringLiteral("autorizacao")));
    };
    autoridade(QStringLiteral("autoriza"));
    const struct {
        const char *modelo;
        int numero;
    } casos[] = {{"55", 901}, {"65", 902}};
    for (const auto &k : casos) {
        const QString modelo = QString::fromLatin1(k.modelo);
        SCOPED_TRACE(k.modelo);
        inserirNota(modelo, k.numero, modelo == QLatin1String("65") ? Linha{{"NFCNPJCPF", ""}} : Linha{});
        preparar(modelo, k.numero, true);
        dms1->notafiscalenviar();
        ASSERT_TRUE(dms1->NFAutorizada) << qPrintable(dms1->MensagemRetorno);
        EXPECT_EQ(dms1->MensagemRetorno, QString());
        const QByteArray xml = guardado(modelo, k.numero);
        const QString chave = xpathText(xml, "//n:chNFe");
        const QString hash = xpathText(xml, "//n:infRespTec/n:hashCSRT");
        EXPECT_EQ(hash.size(), 28);
        EXPECT_EQ(hash, QString::fromLatin1(regras::hashCSRT(kCSRT, chave)));
        const QString nProt = xpathText(xml, "//n:protNFe//n:nProt");
        ASSERT_FALSE(nProt.isEmpty());

        ASSERT_EQ(danfes.size(), modelo == QLatin1String("55") ? 1 : 2);
        EXPECT_TRUE(pdfText(danfes.last()).contains(nProt));

        // From the stored file, as frota-fiscal prints it.
        dms1->ArquivoPDFNF.clear();
        dms1->ImprimirPDF();
        ASSERT_TRUE(QFileInfo(dms1->ArquivoPDFNF).isFile()) << qPrintable(dms1->MensagemRetorno);
        EXPECT_TRUE(pdfText(dms1->ArquivoPDFNF).contains(nProt));
    }
}

TEST_F(ImpressaoComCSRT, CTeIsPrintedAsPdf)
{
    autoridadeCTe();
    inserirCTe(903);
    prepararCTe(903);
    dms1->CTECarregar();
    ASSERT_TRUE(dms1->CTeEmitido) << qPrintable(dms1->LogCTe);
    const QByteArray xml = guardado(QStringLiteral("57"), 903);
    const QString hash = xpathText(xml, "//*[local-name()='infRespTec']/*[local-name()='hashCSRT']");
    EXPECT_EQ(hash.size(), 28);
    // The DACTE asked for on authorisation reads its document.
    ASSERT_EQ(dactesImpressos.size(), 1);
    const cte::CTeDocumento lido = cte::lerCTe(dactesImpressos.first());
    EXPECT_EQ(lido.infRespTec ? lido.infRespTec->hashCSRT : QString(), hash);
    ASSERT_TRUE(lido.protocolo.has_value());

    dms1->CTeImprimirPDF();
    ASSERT_TRUE(QFileInfo(dms1->ArquivoPDFNF).isFile());
    EXPECT_TRUE(pdfText(dms1->ArquivoPDFNF).contains(lido.protocolo->nProt));
}
