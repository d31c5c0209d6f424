// LerConfiguracao: the company's fiscal settings as the module holds them after the load, read
// from a real embedded database and the program's INI file.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "FiscalFixture.h"
#include "Padrao/ContextoLogin.h"
#include "core/AppFolder.h"
#include "fiscal/UDMS1.h"
#include "support/FiscalCheckers.h"
#include "support/TestPki.h"

using frota::test::Linha;
using frota::test::TestPki;

namespace {

class LerConfiguracao : public frota::test::ModuloFiscal {
protected:
    void ler(const QString &modelo = QStringLiteral("55"))
    {
        dms1->EmpresaNF = QStringLiteral("1");
        dms1->ModeloNF = modelo;
        dms1->LerConfiguracao();
    }
    // The message of the ErroFiscal the load raises (empty when it does not).
    QString erroAoLer()
    {
        dms1->EmpresaNF = QStringLiteral("1");
        dms1->ModeloNF = QStringLiteral("55");
        try {
            dms1->LerConfiguracao();
        } catch (const ErroFiscal &e) {
            return e.mensagem();
        }
        return QString();
    }
};

} // namespace

// The DANFE layout follows the model of each call (it never sticks from an earlier call);
// only "65" exactly is an NFC-e.
TEST_F(LerConfiguracao, LayoutFollowsTheModelOfEachCall)
{
    inserirEmpresa();
    struct Caso {
        const char *modelo;
        int tipoDanfce;
        const char *leiaute;
        int modeloDF;
    };
    const Caso casos[] = {
        {"65", 1, "ACBrNFeDANFCEFR1", 65},   {"55", 0, "ACBrNFeDANFeRL1", 55},  {"65", 2, "ACBrNFeDANFCeFortes1", 65},
        {"65", 0, "ACBrNFeDANFCEFR1", 65},   {"65", 2, "ACBrNFeDANFCeFortes1", 65}, {"55", 2, "ACBrNFeDANFeRL1", 55},
        {"65", 9, "ACBrNFeDANFCEFR1", 65},   {"65 ", 1, "ACBrNFeDANFeRL1", 55}, {"", 1, "ACBrNFeDANFeRL1", 55},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(QStringLiteral("modelo \"%1\" TipoDANFCe %2").arg(QLatin1String(c.modelo)).arg(c.tipoDanfce).toStdString());
        dms1->TipoDANFCe = c.tipoDanfce;
        ler(QString::fromLatin1(c.modelo));
        const std::map<QString, TDANFE *> leiautes = {{"ACBrNFeDANFeRL1", &dms1->ACBrNFeDANFeRL1},
                                                      {"ACBrNFeDANFCEFR1", &dms1->ACBrNFeDANFCEFR1},
                                                      {"ACBrNFeDANFCeFortes1", &dms1->ACBrNFeDANFCeFortes1}};
        EXPECT_EQ(dms1->DANFE, leiautes.at(QLatin1String(c.leiaute)));
        EXPECT_EQ(dms1->ACBrNFe1.Geral.ModeloDF, c.modeloDF);
    }
}

// PastaPDFNF replaces the company's SALVAR_PDF until the next load; empty keeps it.
TEST_F(LerConfiguracao, PdfFolder)
{
    inserirEmpresa({{"SALVAR_PDF", "/srv/pdf/loja"}});
    for (const auto &[pasta, esperado] : std::vector<std::pair<QString, QString>>{
             {QString(), "/srv/pdf/loja"}, {"/tmp/danfes", "/tmp/danfes"}, {QString(), "/srv/pdf/loja"}}) {
        dms1->PastaPDFNF = pasta;
        ler();
        EXPECT_EQ(dms1->SALVAR_PDF, esperado);
        EXPECT_EQ(dms1->DANFE->PathPDF, esperado);
        EXPECT_EQ(dms1->ACBrNFeDANFeRL1.PathPDF, esperado);
    }
}

// A blank DIRETORIO_NFE is the folder "Nota Fiscal-e" of the application folder, for all four
// file paths; a set one is used as it stands.
TEST_F(LerConfiguracao, FiscalFolder)
{
    inserirEmpresa();
    const QString padrao = QDir(frota::applicationFolder()).filePath(QStringLiteral("Nota Fiscal-e"));
    for (const auto &[coluna, esperado] : std::vector<std::pair<QVariant, QString>>{
             {QVariant(), padrao}, {"", padrao}, {"   ", padrao}, {"/srv/notas", "/srv/notas"}}) {
        executar(QStringLiteral("UPDATE EMPRESA_NFE SET DIRETORIO_NFE = ?"), {coluna});
        ler();
        const auto &a = dms1->ACBrNFe1.Arquivos;
        EXPECT_EQ(a.PathSalvar, esperado);
        EXPECT_EQ(a.PathNFe, esperado);
        EXPECT_EQ(a.PathInu, esperado);
        EXPECT_EQ(a.PathEvento, esperado);
    }
}

// NULL library codes read as 4, 3, 2, 4; stored ones as they are. Copies: 0 or NULL give one.
TEST_F(LerConfiguracao, LibraryCodesAndCopies)
{
    inserirEmpresa();
    ler();
    EXPECT_EQ(dms1->SSLLib, 4);
    EXPECT_EQ(dms1->SSLCryptLib, 3);
    EXPECT_EQ(dms1->SSLHttpLib, 2);
    EXPECT_EQ(dms1->SSLXmlSignLib, 4);
    executar(QStringLiteral("UPDATE EMPRESA_NFE SET SSLLib=1, SSLCryptLib=1, SSLHttpLib=3, SSLXmlSignLib=1"));
    ler();
    EXPECT_EQ(dms1->ACBrNFe1.Geral.SSLLib, 1);
    EXPECT_EQ(dms1->ACBrNFe1.Geral.SSLHttpLib, 3);

    for (const auto &[copias, esperado] : std::vector<std::pair<QVariant, int>>{{QVariant(), 1}, {0, 1}, {3, 3}}) {
        executar(QStringLiteral("UPDATE EMPRESA_NFE SET COPIA_IMPRESSAO = ?"), {copias});
        ler();
        EXPECT_EQ(dms1->DANFE->NumCopias, esperado);
    }
}

// E-mail is configured only when server, port, user and password are all filled.
TEST_F(LerConfiguracao, EmailConfigured)
{
    inserirEmpresa({{"EMAIL_SERVIDOR_SMTP", "smtp.exemplo.com"}, {"EMAIL_USUARIO", "nfe"}, {"EMAIL_SENHA", "x"}});
    for (const auto &[porta, esperado] : std::vector<std::pair<QVariant, bool>>{{"587", true}, {"  ", false}, {QVariant(), false}}) {
        executar(QStringLiteral("UPDATE EMPRESA_NFE SET EMAIL_PORTA = ?"), {porta});
        ler();
        EXPECT_EQ(dms1->EmailConfigurado, esperado) << qPrintable(porta.toString());
    }
}

// Days of validity from the module's clock to the certificate's expiry day: -1 the day after,
// 0 on the day itself, read only when asked for.
TEST_F(LerConfiguracao, CertificateValidityWithAFixedClock)
{
    inserirEmpresa({{"CERT_CAMINHO", TestPki::shared().expiredPfx()}});
    ler();
    const QDate vencimento = dms1->VencimentoCertificado();
    ASSERT_TRUE(vencimento.isValid());
    // 2021-01-01 00:00 UTC, a day of local time.
    EXPECT_TRUE(vencimento == QDate(2021, 1, 1) || vencimento == QDate(2020, 12, 31)) << qPrintable(vencimento.toString());
    for (const auto &[agora, dias] : std::vector<std::pair<QDateTime, int>>{
             {QDateTime(vencimento.addDays(1), QTime(10, 0)), -1},
             {QDateTime(vencimento, QTime(0, 0)), 0},
             {QDateTime(vencimento, QTime(23, 59)), 0},
             {QDateTime(vencimento.addDays(-30), QTime(9, 0)), 30}}) {
        dms1->Agora = [agora = agora] { return agora; };
        EXPECT_EQ(dms1->DiasValidadeCertificado(), dias) << qPrintable(agora.toString(Qt::ISODate));
    }
}

// A certificate that cannot be opened does not stop the settings; asking for its validity gives
// the reason. The legacy PFX (RC2/3DES) opens.
TEST_F(LerConfiguracao, CertificateIsLoadedWhenAskedFor)
{
    const TestPki &pki = TestPki::shared();
    inserirEmpresa();
    struct Caso {
        QString arquivo;
        QString senha;
        QString erro;   // part of the message; empty: opens
    };
    const Caso casos[] = {
        {pki.companyPfx(), TestPki::password(), QString()},
        {pki.companyLegacyPfx(), TestPki::password(), QString()},
        {pki.companyPfx(), QStringLiteral("errada"), QStringLiteral("senha")},
        {base->db.home().file(QStringLiteral("nao-existe.pfx")), TestPki::password(), QStringLiteral("nao-existe.pfx")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.arquivo.toStdString());
        executar(QStringLiteral("UPDATE EMPRESA_NFE SET CERT_CAMINHO = ?, CERT_SENHA = ?"), {c.arquivo, c.senha});
        ASSERT_NO_THROW(ler());
        EXPECT_EQ(UFEmpresa, QStringLiteral("SP"));
        if (c.erro.isEmpty()) {
            EXPECT_GT(dms1->DiasValidadeCertificado(), 300);
            EXPECT_EQ(dms1->Certificado().cnpj(), TestPki::companyCnpj());
        } else {
            try {
                dms1->VencimentoCertificado();
                ADD_FAILURE() << "the certificate opened";
            } catch (const ErroFiscal &e) {
                EXPECT_TRUE(e.mensagem().contains(c.erro, Qt::CaseInsensitive)) << qPrintable(e.mensagem());
                EXPECT_TRUE(e.mensagem().startsWith(QLatin1String("Certificado digital"))) << qPrintable(e.mensagem());
            }
        }
    }
}

// Only a serial: the certificate is found among the PFX files of frota.ini [Certificado] Pasta.
TEST_F(LerConfiguracao, CertificateBySerial)
{
    const TestPki &pki = TestPki::shared();
    inserirEmpresa({{"CERT_CAMINHO", QVariant()}, {"CERT_NSERIE", "00:a1:b2:c3:d4:e5:f6"}});
    ler();
    EXPECT_THROW(dms1->Certificado(), ErroFiscal);   // no folder named yet
    escreverArquivo(QStringLiteral("frota.ini"), "[Certificado]\nPasta=" + pki.folder().toUtf8() + "\n");
    ler();
    EXPECT_EQ(dms1->Certificado().serialNumber(), TestPki::companySerial());
}

// Stored Windows paths become local ones through frota.ini [Caminhos]: the longest prefix wins
// and back slashes become slashes, for the certificate, the logo, the PDF and fiscal folders.
TEST_F(LerConfiguracao, PathMap)
{
    const TestPki &pki = TestPki::shared();
    inserirEmpresa({{"CERT_CAMINHO", "C:\\Certificados\\empresa.pfx"},
                    {"LOGO_MARCA", "c:\\dravo\\logo.jpg"},
                    {"SALVAR_PDF", "C:\\Dravo\\PDF"},
                    {"DIRETORIO_NFE", "\\\\servidor\\notas\\loja 1"}});
    escreverArquivo(QStringLiteral("frota.ini"),
                    "[Caminhos]\nC:\\=/srv/c/\nC:\\Certificados\\=" + pki.folder().toUtf8()
                        + "\n\\\\servidor\\notas\\=/mnt/notas\n");
    ler();
    EXPECT_EQ(dms1->ACBrNFeDANFeRL1.Logo, QStringLiteral("/srv/c/dravo/logo.jpg"));
    EXPECT_EQ(dms1->DANFE->PathPDF, QStringLiteral("/srv/c/Dravo/PDF"));
    EXPECT_EQ(dms1->ACBrNFe1.Arquivos.PathNFe, QStringLiteral("/mnt/notas/loja 1"));
    EXPECT_EQ(dms1->Certificado().fileName(), pki.companyPfx());
    EXPECT_EQ(dms1->MapearCaminho(QStringLiteral("\\\\servidor\\notas")), QStringLiteral("/mnt/notas"));   // the folder itself
    EXPECT_EQ(dms1->MapearCaminho(QStringLiteral("D:\\outro\\x.xml")),
              QDir(frota::applicationFolder()).filePath(QStringLiteral("D:/outro/x.xml")));

    // Back to the stored form the sibling programs read: the longest local folder that holds
    // the path, with the stored prefix's separators; a path outside every folder as it is.
    const struct {
        const char *local;
        const char *guardado;
    } casos[] = {
        {"/mnt/notas/loja 1/202511/NFe/x-nfe.xml", "\\\\servidor\\notas\\loja 1\\202511\\NFe\\x-nfe.xml"},
        {"/srv/c/Dravo/PDF/x-nfe.pdf", "C:\\Dravo\\PDF\\x-nfe.pdf"},
        {"/srv/c", "C:\\"},
        {"/srv/cx/y.xml", "/srv/cx/y.xml"},
        {"/outra/pasta/z.xml", "/outra/pasta/z.xml"},
        {"", ""},
    };
    for (const auto &k : casos) {
        const QString local = QString::fromUtf8(k.local);
        EXPECT_EQ(dms1->CaminhoGuardado(local), QString::fromUtf8(k.guardado)) << k.local;
        if (!local.isEmpty()) {
            EXPECT_EQ(dms1->MapearCaminho(dms1->CaminhoGuardado(local)), local) << k.local;
        }
    }
    EXPECT_EQ(dms1->CaminhoGuardado(pki.companyPfx()), QStringLiteral("C:\\Certificados\\empresa.pfx"));
}

// The system parameters 97, 155 and 310 of the company, "N" when their rows are missing.
TEST_F(LerConfiguracao, SystemParameters)
{
    inserirEmpresa();
    ler();
    EXPECT_EQ(dms1->email_monira, QStringLiteral("N"));
    EXPECT_EQ(dms1->envio_monira, QStringLiteral("N"));
    EXPECT_EQ(dms1->iddest, QStringLiteral("N"));
    executar(QStringLiteral("INSERT INTO PARAM_SISTEM (EMP, CODIGO, ABILIT) VALUES (1, 97, 'S'), (1, 310, 'S'), (2, 155, 'S')"));
    ler();
    EXPECT_EQ(dms1->email_monira, QStringLiteral("S"));
    EXPECT_EQ(dms1->envio_monira, QStringLiteral("N"));
    EXPECT_EQ(dms1->iddest, QStringLiteral("S"));
}

// Environment, emission type, state, the INI switches and the decimals.
TEST_F(LerConfiguracao, EngineSettings)
{
    inserirEmpresa({{"AMBIENTE", "0"}, {"FORMA_EMISSAO", "5"}, {"EMPUF", "RS"}, {"CASADVUNIT", 4}, {"CASADQUANT", 3},
                    {"PROXY_HOST", "proxy.local"}, {"PROXY_PORTA", "3128"}});
    UFEmpresa = QStringLiteral("SP");
    ler();
    EXPECT_EQ(UFEmpresa, QStringLiteral("RS"));
    EXPECT_EQ(dms1->ACBrNFe1.WebServices.UF, QStringLiteral("RS"));
    EXPECT_EQ(dms1->ACBrNFe1.WebServices.Ambiente, 1);
    EXPECT_EQ(dms1->TipoEnvio, 6);
    EXPECT_EQ(dms1->ACBrNFe1.WebServices.ProxyHost, QStringLiteral("proxy.local"));
    EXPECT_EQ(dms1->ACBrNFeDANFeRL1.CasasDecimais_vUnCom, 4);
    EXPECT_EQ(dms1->ACBrNFeDANFeRL1.CasasDecimais_qCom, 3);
    EXPECT_EQ(dms1->ACBrNFeDANFeRL1.CasasDecimais_MaskqCom, QStringLiteral("#,####0.0000"));
    EXPECT_EQ(dms1->VISUIMP, QStringLiteral("S"));
    EXPECT_TRUE(dms1->CONSULTAR);
    EXPECT_EQ(dms1->TOTSERV, QStringLiteral("M"));

    escreverArquivo(QStringLiteral("frota.ini"), "[Envio]\nCONSULTAR=0\nTOTSERV=S\n[local]\nTIPOMAQ=2\n");
    executar(QStringLiteral("UPDATE EMPRESA_NFE SET AMBIENTE='1'"));
    ler();
    EXPECT_EQ(dms1->ACBrNFe1.WebServices.Ambiente, 2);
    EXPECT_FALSE(dms1->CONSULTAR);
    EXPECT_EQ(dms1->TOTSERV, QStringLiteral("S"));
    EXPECT_EQ(dms1->TIPOMAQ, frota::Currency::fromInt(2));
}

// The A4 DANFE stretches the logo only with EXPANDIR "S" and the program's logo file in place;
// the NFC-e layouts always stretch it.
TEST_F(LerConfiguracao, LogoStretchedOnlyWithTheProgramsLogoFile)
{
    inserirEmpresa();
    const QString logo = dmPrint->ArquivoLogo;
    ASSERT_FALSE(logo.isEmpty());
    struct Caso {
        const char *expandir;
        bool arquivo;
        bool esticado;
    };
    const Caso casos[] = {{"S", true, true}, {"S", false, false}, {"N", true, false}, {"", true, false}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.expandir) + (c.arquivo ? " com arquivo" : " sem arquivo"));
        QFile::remove(logo);
        if (c.arquivo)
            escreverArquivo(QFileInfo(logo).fileName(), "JPG");
        ASSERT_EQ(QFileInfo::exists(logo), c.arquivo);
        executar(QStringLiteral("UPDATE EMPRESA_NFE SET EXPANDIR=?"), {QString::fromLatin1(c.expandir)});
        ler();
        EXPECT_EQ(dms1->ACBrNFeDANFeRL1.ExpandeLogoMarca, c.esticado);
        EXPECT_TRUE(dms1->ACBrNFeDANFCEFR1.ExpandeLogoMarca);
        EXPECT_TRUE(dms1->ACBrNFeDANFCeFortes1.ExpandeLogoMarca);
    }
    QFile::remove(logo);
}

// Missing or unusable settings give a Portuguese message naming what is wrong.
TEST_F(LerConfiguracao, ClearMessagesForMissingSettings)
{
    EXPECT_TRUE(erroAoLer().contains(QStringLiteral("não tem configuração de NF-e"))) << qPrintable(erroAoLer());
    inserirEmpresa();
    struct Caso {
        const char *sql;
        const char *trecho;
    };
    const Caso casos[] = {
        {"UPDATE EMPRESA_NFE SET FORMA_EMISSAO = ''", "FORMA_EMISSAO"},
        {"UPDATE EMPRESA_NFE SET FORMA_EMISSAO = NULL", "FORMA_EMISSAO"},
        {"UPDATE EMPRESA_NFE SET FORMA_EMISSAO = '0', AMBIENTE = '  '", "AMBIENTE"},
        {"UPDATE EMPRESA_NFE SET AMBIENTE = 'H'", "inválido"},
    };
    for (const Caso &c : casos) {
        executar(QString::fromUtf8(c.sql));
        const QString mensagem = erroAoLer();
        EXPECT_TRUE(mensagem.contains(QString::fromUtf8(c.trecho))) << c.sql << " -> " << qPrintable(mensagem);
    }
    dms1->EmpresaNF = QStringLiteral("1 OR 1=1");
    EXPECT_THROW(dms1->LerConfiguracao(), ErroFiscal);
}
