// The checks before the fiscal module trusts a certificate or a stored document: the rules as
// tables on the test certificates and a small signed NF-e; then the module on a real database
// with the simulated authority: a refused certificate stops the issue and the voiding before
// anything is signed, sent or written; a stored document that fails its checks is neither
// written again nor printed.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "FiscalFixture.h"
#include "fiscal/Conferencia.h"
#include "fiscal/NFeServicos.h"
#include "platform/fiscal/Certificate.h"
#include "platform/fiscal/XmlSigner.h"
#include "platform/report/Report.h"
#include "support/GuiApp.h"
#include "support/TestPki.h"

using frota::fiscal::Certificate;
using frota::fiscal::XmlSigner;
using frota::test::Linha;
using frota::test::TestPki;

namespace {

// Loads a test PFX with the shared test password. A load failure is only an EXPECT, because
// ASSERT_* cannot be used in a function that returns a value. The null certificate is still
// returned, so each case that uses it fails on its own line and the whole test does not stop.
Certificate certificado(const QString &arquivo)
{
    QString erro;
    Certificate c = Certificate::fromPfxFile(arquivo, TestPki::password(), &erro);
    EXPECT_FALSE(c.isNull()) << qPrintable(erro);
    return c;
}

// Turns a QString into a std::string so gtest can stream it into failure messages.
std::string S(const QString &s)
{
    return s.toStdString();
}

} // namespace

// Validity on the module's clock and the CNPJ root of the issuer, each refusal with its reason.
TEST(Conferencia, CertificadoValidoEDaEmpresaEmitente)
{
    const TestPki &pki = TestPki::shared();
    // Every certificate below is made by the shared test PKI, so a failed setup stops the test
    // before any case runs.
    ASSERT_TRUE(pki.ok()) << S(pki.error());
    const Certificate empresa = certificado(pki.companyPfx());
    const Certificate vencido = certificado(pki.expiredPfx());
    const Certificate estranho = certificado(pki.strangerPfx());
    // A certificate without a CNPJ: the loopback server's (CN "localhost") as a PFX.
    QString erro;
    // openssl reads the export password from the PFX_SENHA environment variable. That password
    // must equal TestPki::password(), or certificado() cannot open sem-cnpj.pfx.
    ASSERT_TRUE(pki.openssl({"pkcs12", "-export", "-inkey", "server.key", "-in", "server.pem", "-passout", "env:PFX_SENHA",
                             "-out", "sem-cnpj.pfx"},
                            &erro))
        << S(erro);
    const Certificate semCnpj = certificado(pki.file(QStringLiteral("sem-cnpj.pfx")));
    // Taken once, so every "today" case checks against the same instant.
    const QDateTime agora = QDateTime::currentDateTime();
    // The refusal is expected to quote the expiry date in this dd/MM/yyyy form.
    const QString vencimento = vencido.expiryDate().toString(QStringLiteral("dd/MM/yyyy"));
    // The start date is taken from notBefore in local time, date only, which is how the "not yet
    // valid" reason is expected to print it.
    const QString inicio = empresa.notBefore().toLocalTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    struct Caso {
        const char *nome;
        const Certificate *certificado;
        QDateTime agora;
        QString cnpj;
        // Each fragment must appear somewhere in the reason. The order of fragments and the rest
        // of the text are not checked.
        QStringList trechos;   // empty: accepted
    };
    // The edge cases are: a branch CNPJ with the same 11222333 root, which is accepted; an issuer
    // with a CPF, where no comparison is made; notAfter itself, which is accepted while one second
    // later is refused; one second before notBefore, which is refused. The punctuated CNPJs are
    // expected back as bare digits, for example 99.888.777/0001-00 becomes 99888777000100.
    const Caso casos[] = {
        {"da empresa, hoje", &empresa, agora, "11.222.333/0001-81", {}},
        {"outra filial da mesma empresa", &empresa, agora, "11.222.333/0002-62", {}},
        {"emitente sem CNPJ: não se compara", &empresa, agora, "123.456.789-09", {}},
        {"vencido", &vencido, agora, "44.555.666/0001-07", {"Certificado digital vencido em " + vencimento}},
        {"vencido um segundo antes do instante", &vencido, vencido.notAfter().addSecs(1).toLocalTime(), "44555666000107",
         {"Certificado digital vencido em " + vencimento}},
        {"no último segundo", &vencido, vencido.notAfter().toLocalTime(), "44555666000107", {}},
        {"ainda não válido", &empresa, empresa.notBefore().addSecs(-1).toLocalTime(), "11222333000181",
         {"Certificado digital válido a partir de " + inicio}},
        {"de outra empresa", &empresa, agora, "99.888.777/0001-00",
         {"outra empresa", "EMPRESA TESTE LTDA:11222333000181", "11222333000181", "Transportadora Exemplo", "99888777000100"}},
        {"outra empresa só no CN", &estranho, agora, "11.222.333/0001-81", {"ESTRANHO:99888777000100", "11222333000181"}},
        {"sem CNPJ", &semCnpj, agora, "11.222.333/0001-81", {"não traz CNPJ", "localhost", "11222333000181"}},
    };
    for (const Caso &k : casos) {
        // Names the failing case in the gtest output, since all cases share these lines.
        SCOPED_TRACE(k.nome);
        // An empty string means the certificate is accepted. Any other value is the reason for
        // refusing it. The company name passed here is expected inside the "outra empresa" reason.
        const QString motivo = recusaDoCertificado(*k.certificado, k.agora, k.cnpj, QStringLiteral("Transportadora Exemplo"));
        if (k.trechos.isEmpty()) {
            // An accepted case must give exactly an empty QString, not just a reason that lacks
            // the fragments.
            EXPECT_EQ(motivo, QString());
        }
        for (const QString &t : k.trechos)
            EXPECT_TRUE(motivo.contains(t)) << S(motivo) << " / " << S(t);
    }
}

namespace {

// This is the 44-digit key. The NF-e Id is "NFe" followed by this key, and the expected registered
// key carries the same prefix.
const QString kChave = QStringLiteral("35251111222333000181550010000004571100004572");

// A signed NF-e 457 of series 1 of the test company, as stored before authorisation.
QByteArray nfeAssinada()
{
    // A minimal NF-e. Its number 457, emitter CNPJ and vNF 425.00 are the values the table cases
    // change or compare against.
    const QByteArray nfe = "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" Id=\"NFe" + kChave.toLatin1()
                           + "\"><ide><cUF>35</cUF><nNF>457</nNF></ide><emit><CNPJ>11222333000181</CNPJ></emit>"
                             "<total><vNF>425.00</vNF></total></infNFe></NFe>";
    QString erro;
    // Signs the infNFe element with the test company's certificate, so the signature's DigestValue
    // covers all of the infNFe content.
    const QByteArray assinada = XmlSigner(certificado(TestPki::shared().companyPfx())).sign(nfe, QStringLiteral("infNFe"), &erro);
    EXPECT_FALSE(assinada.isEmpty()) << S(erro);
    return assinada;
}

// Builds an authorisation protocol (cStat 100) for a given key and digVal. Passing the document's
// own digest ties the protocol to that signature, and passing anything else makes it belong to a
// different one.
QByteArray protocolo(const QString &chave, const QByteArray &digVal)
{
    return "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP</verAplic><chNFe>" + chave.toLatin1()
           + "</chNFe><dhRecbto>2025-11-10T10:01:02-03:00</dhRecbto><nProt>135250000012345</nProt><digVal>" + digVal
           + "</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>";
}

// Takes the text between the first DigestValue tags. The 13 is the length of "<DigestValue>", so
// de points just past the opening tag.
QByteArray resumo(const QByteArray &xml)
{
    const int de = xml.indexOf("<DigestValue>") + 13;
    return xml.mid(de, xml.indexOf("</DigestValue>") - de);
}

} // namespace

// The stored NF-e (bare or inside its nfeProc) against the invoice it is printed for.
TEST(Conferencia, DocumentoGuardadoDaNota)
{
    const QByteArray nfe = nfeAssinada();
    ASSERT_FALSE(nfe.isEmpty());
    // The authorised form of the NF-e: the signed document wrapped in nfeProc together with a
    // protocol whose key and digVal both match it.
    const QByteArray proc = NFeServicos::nfeProc(nfe, protocolo(kChave, resumo(nfe)));
    // The record the stored document is checked against. Every field matches nfeAssinada(), so the
    // base cases are accepted.
    DocumentoEsperado nota;
    nota.modelo = 55;
    nota.serie = 1;
    nota.numero = 457;
    nota.cnpj = QStringLiteral("11.222.333/0001-81");
    nota.chaveRegistrada = QStringLiteral("NFe") + kChave;
    // Copies nota and applies a single change, so each refused case differs from the accepted one
    // in one field only.
    const auto com = [&nota](const std::function<void(DocumentoEsperado &)> &mudar) {
        DocumentoEsperado d = nota;
        mudar(d);
        return d;
    };
    const QString outraChave = QStringLiteral("35251111222333000181550010000004581100004589");
    struct Caso {
        const char *nome;
        QByteArray xml;
        DocumentoEsperado esperado;
        const char *trecho;   // empty: accepted
    };
    // "sem registro nem CNPJ" shows that an empty expected key and an empty CNPJ are not compared.
    // "valor alterado" edits the content after signing. "sem assinatura" cuts the XML at
    // <Signature and closes it again as a bare NFe. "não é XML" leaves its elements unclosed.
    const Caso casos[] = {
        {"assinada", nfe, nota, ""},
        {"autorizada", proc, nota, ""},
        {"sem registro nem CNPJ", proc, com([](DocumentoEsperado &d) { d.chaveRegistrada.clear(); d.cnpj.clear(); }), ""},
        {"valor alterado", QByteArray(proc).replace("425.00", "999.00"), nota, "DigestValue"},
        {"sem assinatura", QByteArray(nfe).left(nfe.indexOf("<Signature")) + "</NFe>", nota, "não está assinado"},
        {"outra chave registrada", proc, com([&](DocumentoEsperado &d) { d.chaveRegistrada = outraChave; }), "registrada"},
        {"outro número", proc, com([](DocumentoEsperado &d) { d.numero = 458; }), "número 457"},
        {"outra série", proc, com([](DocumentoEsperado &d) { d.serie = 2; }), "série 1"},
        {"outro modelo", proc, com([](DocumentoEsperado &d) { d.modelo = 65; }), "modelo 55"},
        {"outra empresa", proc, com([](DocumentoEsperado &d) { d.cnpj = QStringLiteral("99.888.777/0001-00"); }),
         "CNPJ 99888777000100"},
        {"protocolo de outra nota", NFeServicos::nfeProc(nfe, protocolo(outraChave, resumo(nfe))), nota, "protocolo"},
        {"protocolo de outra assinatura", NFeServicos::nfeProc(nfe, protocolo(kChave, "AAAAAAAAAAAAAAAAAAAAAAAAAAA=")), nota,
         "digVal"},
        {"como CT-e", proc, com([](DocumentoEsperado &d) { d.cte = true; }), "infCte"},
        {"não é XML", "<nfeProc><NFe>", nota, "não é legível"},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        const QString motivo = recusaDoDocumento(k.xml, k.esperado);
        // An empty fragment, whose first character is the terminating zero, marks a case that must
        // be accepted.
        if (!*k.trecho) {
            EXPECT_EQ(motivo, QString());
        } else {
            EXPECT_TRUE(motivo.contains(QString::fromUtf8(k.trecho))) << S(motivo);
        }
    }
}

namespace {

class ConferenciaModulo : public frota::test::ModuloFiscal {
protected:
    // The base fixture's SetUp runs first, and guiApp() is called after it.
    void SetUp() override
    {
        ModuloFiscal::SetUp();
        frota::test::guiApp();
    }
    int linhas(const QString &tabela)
    {
        // The table name is spliced into the SQL text because a table name cannot be passed as a
        // bound parameter.
        return valor(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabela)).toInt();
    }
    // What a refused operation must have left as it was.
    struct Estado {
        QString nota;
        int xml = 0, registros = 0, copias = 0, pedidosFeitos = 0;
        bool operator==(const Estado &o) const
        {
            return nota == o.nota && xml == o.xml && registros == o.registros && copias == o.copias
                   && pedidosFeitos == o.pedidosFeitos;
        }
    };
    Estado estado()
    {
        Estado e;
        // COALESCE matters because in SQL a NULL flag would turn the whole || concatenation into
        // NULL. With it, a change to any one of the three flags of note 1 changes the string.
        e.nota = valor(QStringLiteral("SELECT COALESCE(NFIMP,'')||COALESCE(VALIDSN,'')||COALESCE(CANCELADA,'') FROM "
                                      "NOTA_FISCAL WHERE NF=1"))
                     .toString();
        e.xml = linhas(QStringLiteral("NOTA_FISCAL_XML"));
        e.registros = linhas(QStringLiteral("NOTA_FISCAL_NFe"));
        // Counts the copies kept in the support database, which is a different store from the main
        // NOTA_FISCAL_XML table.
        e.copias = valorSuporte(QStringLiteral("SELECT COUNT(*) FROM nota_fiscal_xml")).toInt();
        // Counts the requests received by the simulated authority. It is zero when no authority
        // has been set up.
        e.pedidosFeitos = servidor ? int(servidor->requests().size()) : 0;
        return e;
    }
};

} // namespace

// A certificate that is expired, not yet valid or of another company stops the issue and the
// voiding before anything is signed, sent or written.
TEST_F(ConferenciaModulo, CertificadoRecusadoAntesDeAssinarEnviarOuInutilizar)
{
    const TestPki &pki = TestPki::shared();
    struct Caso {
        const char *nome;
        Linha empresa;
        // An invalid QDateTime, left unset in the case table, makes the injected clock fall back
        // to the real time.
        QDateTime agora;   // invalid: the real clock
        const char *trecho;
    };
    const Caso casos[] = {
        {"vencido", {{"CERT_CAMINHO", pki.expiredPfx()}}, {}, "Certificado digital vencido em"},
        {"ainda não válido", {}, QDateTime(QDate(2019, 12, 1), QTime(9, 0)), "Certificado digital válido a partir de"},
        {"de outra empresa", {{"EMPCNPJ", "33.444.555/0001-81"}}, {}, "33444555000181"},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        // The company, its settings and the note are emptied and inserted again on every pass, so
        // only this case's certificate path or CNPJ is in force.
        executar(QStringLiteral("DELETE FROM EMPRESA"));
        executar(QStringLiteral("DELETE FROM EMPRESA_NFE"));
        executar(QStringLiteral("DELETE FROM MUNICIPIOS"));
        executar(QStringLiteral("DELETE FROM CADASTRO_PAIS"));
        executar(QStringLiteral("DELETE FROM NOTA_FISCAL_PROD"));
        executar(QStringLiteral("DELETE FROM NOTA_FISCAL"));
        inserirEmpresa(k.empresa);
        inserirNota(QStringLiteral("55"), 1);
        // The authority is in place before the snapshot, so any request the refused operations
        // made would raise pedidosFeitos.
        autoridade();
        const QDateTime agora = k.agora;
        // The instant is captured by value so the lambda does not depend on the loop variable
        // after this pass ends.
        dms1->Agora = [agora] { return agora.isValid() ? agora : QDateTime::currentDateTime(); };
        // One snapshot taken before both the issue and the voiding: neither operation may change
        // anything it counts.
        const Estado antes = estado();

        preparar(QStringLiteral("55"), 1, true);
        const QString envio = erroDe([this] { dms1->notafiscalenviar(); });
        EXPECT_TRUE(envio.contains(QString::fromUtf8(k.trecho))) << S(envio);
        // The message shown to the user must be exactly the error that stopped the issue.
        EXPECT_EQ(dms1->MensagemRetorno, envio);
        EXPECT_FALSE(dms1->NFAutorizada);

        // Prepared again for the voiding, which is run through the same certificate check as the
        // issue.
        preparar(QStringLiteral("55"), 1);
        const QString inutilizacao = erroDe([this] { dms1->notafiscalInutilizar(); });
        EXPECT_TRUE(inutilizacao.contains(QString::fromUtf8(k.trecho))) << S(inutilizacao);
        EXPECT_TRUE(estado() == antes);
        // The fiscal folder under the database home must stay empty: no signed or voided XML was
        // written to disk.
        EXPECT_TRUE(QDir(base->db.home().file("fiscal")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    }
}

namespace {

// Its SetUp issues and authorises note 1 through the simulated authority. It records the file
// written and replaces the report preview with a counter, so each test starts from an authorised,
// printable NF-e.
class GuardadoModulo : public ConferenciaModulo {
protected:
    void SetUp() override
    {
        ConferenciaModulo::SetUp();
        inserirEmpresa();
        // The current report windows are saved here and put back in TearDown, so the counting
        // preview does not outlive this test.
        anteriores = frota::report::reportWindows();
        frota::report::ReportWindows janelas;
        janelas.preview = [this](const frota::report::Document &, const std::function<QString(QWidget *)> &, QWidget *) {
            ++previas;
        };
        frota::report::setReportWindows(janelas);
        inserirNota(QStringLiteral("55"), 1);
        autoridade();
        preparar(QStringLiteral("55"), 1, true);
        dms1->notafiscalenviar();
        // A fatal assertion in SetUp skips the test body, so the body never runs against a note
        // that was not authorised.
        ASSERT_TRUE(dms1->NFAutorizada) << S(dms1->MensagemRetorno);
        // The stored file's path is kept so the test can delete it and then see whether any
        // operation writes it again.
        arquivo = dms1->ArquivoXMLNF;
        // Prepared a second time without the issue flag, leaving dms1 ready for the print
        // operations the test calls.
        preparar(QStringLiteral("55"), 1);
    }
    void TearDown() override
    {
        frota::report::setReportWindows(anteriores);
        ConferenciaModulo::TearDown();
    }
    frota::report::ReportWindows anteriores;
    int previas = 0;
    QString arquivo;
};

} // namespace

// The authorised NF-e prints; once its stored XML, its file or its record no longer agree,
// each print, the rewriting of the file and a new issue (which would write the stored nfeProc
// again) are refused with the check that failed, and nothing is sent, written or previewed.
TEST_F(GuardadoModulo, DocumentoGuardadoQueNaoConfereNaoEImpressoNemGravado)
{
    dms1->ImprimirDANFE();
    // Baseline: an untouched authorised NF-e reaches the preview exactly once.
    EXPECT_EQ(previas, 1);

    const QString chave = valor(QStringLiteral("SELECT CHAVE FROM NOTA_FISCAL_NFe WHERE CODNF=1")).toString();
    const QString xml = valor(QStringLiteral("SELECT XMLNFE FROM NOTA_FISCAL_XML WHERE CODNF=1")).toString();
    ASSERT_FALSE(xml.isEmpty());
    // Replaces the last 9 characters of the registered key, giving a key of the same length that
    // differs from the stored one.
    const QString outraChave = chave.left(chave.size() - 9) + QStringLiteral("123456785");
    struct Caso {
        const char *nome;
        QString xmlGuardado;
        QString chaveRegistrada;
        const char *trecho;
    };
    // "reindentado" only adds whitespace between tags, and is still expected to break the
    // DigestValue. Any byte change inside the signed part is refused, not just a change of value.
    const Caso casos[] = {
        {"valor alterado no banco", QString(xml).replace(QStringLiteral("<vNF>10.00</vNF>"), QStringLiteral("<vNF>99.00</vNF>")),
         chave, "DigestValue"},
        {"reindentado", QString(xml).replace(QStringLiteral("><"), QStringLiteral(">\n  <")), chave, "DigestValue"},
        {"registro de outra chave", xml, outraChave, "não é a registrada"},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        // Guards against a replace() that found nothing: each case must really alter the stored
        // XML or the registered key.
        ASSERT_TRUE(k.xmlGuardado != xml || k.chaveRegistrada != chave);
        executar(QStringLiteral("UPDATE NOTA_FISCAL_XML SET XMLNFE=? WHERE CODNF=1"), {k.xmlGuardado});
        executar(QStringLiteral("UPDATE NOTA_FISCAL_NFe SET CHAVE=? WHERE CODNF=1"), {k.chaveRegistrada});
        // With the file removed, its reappearance at the end of the pass would show that some
        // operation rewrote it.
        QFile::remove(arquivo);
        const Estado antes = estado();
        previas = 0;

        // The five operations run one after another on the same tampered state. Each must fail
        // with the failed check and the note's identification.
        for (const auto &[operacao, executarOperacao] :
             std::initializer_list<std::pair<const char *, std::function<void()>>>{
                 {"ImprimirDANFE", [this] { dms1->ImprimirDANFE(); }},
                 {"nfeImprimir", [this] { dms1->nfeImprimir(); }},
                 {"LocalizarArquivo", [this] { dms1->LocalizarArquivo(); }},
                 {"ImprimirPDF", [this] { dms1->ImprimirPDF(); }},
                 {"notafiscalenviar", [this] { dms1->notafiscalenviar(); }}}) {
            SCOPED_TRACE(operacao);
            const QString erro = erroDe(executarOperacao);
            EXPECT_TRUE(erro.contains(QString::fromUtf8(k.trecho))) << S(erro);
            EXPECT_TRUE(erro.contains(QStringLiteral("nota 1 (série 1, modelo 55)"))) << S(erro);
        }
        EXPECT_EQ(previas, 0);
        // None of the five operations may write the document's file again.
        EXPECT_FALSE(QFileInfo::exists(arquivo));
        EXPECT_TRUE(QDir(base->db.home().file("pdf")).entryList(QDir::Files).isEmpty());
        EXPECT_TRUE(estado() == antes);
    }

    // A file changed on disk is refused by ImprimirPDF too, the stored XML being sound.
    executar(QStringLiteral("UPDATE NOTA_FISCAL_XML SET XMLNFE=? WHERE CODNF=1"), {xml});
    executar(QStringLiteral("UPDATE NOTA_FISCAL_NFe SET CHAVE=? WHERE CODNF=1"), {chave});
    // With the stored XML and the key restored, LocalizarArquivo is expected to write the file
    // again; the ASSERT below checks that it did.
    dms1->LocalizarArquivo();
    ASSERT_TRUE(QFileInfo::exists(arquivo));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bom = f.readAll();
    f.close();
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Changes only the file on disk. The database copy stays sound, so the refusal below can only
    // come from checking the file itself.
    f.write(QByteArray(bom).replace("<vNF>10.00</vNF>", "<vNF>99.00</vNF>"));
    f.close();
    const QString erro = erroDe([this] { dms1->ImprimirPDF(); });
    EXPECT_TRUE(erro.contains(QStringLiteral("DigestValue"))) << S(erro);
    EXPECT_TRUE(QDir(base->db.home().file("pdf")).entryList(QDir::Files).isEmpty());
}
