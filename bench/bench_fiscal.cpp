// Speed of the fiscal platform layer, single thread, one run:
// - the raw RSA-2048 signature rate of OpenSSL (SHA-1, the company's key), the ceiling of any
//   signing;
// - sign + validate of a small document (the inutilization request: parse, enveloped signature,
//   schema validation, text) per second, and its share of the raw rate;
// - build + sign + validate of a 10-item NF-e and of a 10-item NFC-e held in memory (the
//   fiscal module's writer, then the same signature and schema) per second, and their share of
//   the raw rate (target: at least 40 %). The raw rate and these two are measured in alternating
//   short rounds and each is the best of its rounds, so that a busy machine weighs on both
//   sides of the share alike; the same NF-e signed and validated, and signed alone, show the
//   libraries' part and the signature's (canonical form, digest, RSA);
// - the fiscal module's voiding request: built from its values (a new number each time), signed
//   and validated, per second;
// - build + sign + validate of a CT-e (the CT-e writer, the signature, the CT-e schema and the
//   road modal's schema) per second, in the same rounds, and its share of the raw rate (target:
//   at least 50 %); gzip + base64 of the signed CT-e (the synchronous reception's message);
// - the first call of a fresh process: libraries, certificate, first signature, schema load and
//   first validation; and the load of the NF-e document schema on its own;
// - a consultation round trip on the loopback authority over mutual TLS: the first call (TCP
//   and TLS handshakes) and the next ones (connection kept);
// - the NF-e reader (an authorised 10-item NF-e read back) in documents per second, and the
//   DANFE PDFs (layout and PDF in memory): A4 of 1 item and of 60 items, NFC-e roll of 10 items.
// - the DACTE of that CT-e read back from its cteProc and written as PDF (target: under
//   150 ms), and one e-mail with its XML and DACTE PDF sent to a loopback SMTP server over
//   STARTTLS with login (target: under 50 ms once the server listens).
//
//   taskset -c 3 build/bench_fiscal [--seconds=2]     (pinned to one core on a shared machine)
#include <cstdio>

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <openssl/evp.h>

#include "ExecucaoCI.h"
#include "Medidas.h"
#include "fiscal/DANFE.h"
#include "fiscal/CTeGerador.h"
#include "fiscal/CTeLeitor.h"
#include "fiscal/DACTE.h"
#include "fiscal/CTeMontagem.h"
#include "fiscal/CTeServicos.h"
#include "fiscal/NFeGerador.h"
#include "fiscal/NFeLeitor.h"
#include "fiscal/NFeServicos.h"
#include "platform/report/Report.h"
#include "platform/fiscal/Certificate.h"
#include "platform/fiscal/SchemaValidator.h"
#include "platform/fiscal/SoapClient.h"
#include "platform/fiscal/XmlSigner.h"
#include "support/FiscalCheckers.h"
#include "platform/mail/SmtpClient.h"
#include "support/LoopbackAuthority.h"
#include "support/LoopbackSmtp.h"
#include "support/NfeAuthority.h"
#include "support/TestPki.h"

using namespace frota::fiscal;
using frota::bench::msSince;

namespace {

const QByteArray kRequest =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<inutNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
    "<infInut Id=\"ID35251122233300018155001000000001000000001\"><tpAmb>2</tpAmb><xServ>INUTILIZAR</xServ>"
    "<cUF>35</cUF><ano>25</ano><CNPJ>11222333000181</CNPJ><mod>55</mod><serie>1</serie><nNFIni>1</nNFIni>"
    "<nNFFin>1</nNFFin><xJust>Cancelamento de emissão de NF-e</xJust></infInut></inutNFe>";

const QByteArray kConsultation =
    "<nfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeConsultaProtocolo4\"><consSitNFe "
    "xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb><xServ>CONSULTAR</xServ>"
    "<chNFe>35251111222333000181550010000004571100004572</chNFe></consSitNFe></nfeDadosMsg>";

frota::Currency c(const char *texto)
{
    return *frota::Currency::parse(QString::fromLatin1(texto));
}

double rsaSignsPerSecond(EVP_PKEY *key, double seconds)
{
    const unsigned char data[] = "<SignedInfo>canonical text of about this size</SignedInfo>";
    unsigned char signature[512];
    QElapsedTimer t;
    t.start();
    long count = 0;
    while (t.nsecsElapsed() < qint64(seconds * 1e9)) {
        EVP_MD_CTX *ctx = EVP_MD_CTX_new();
        size_t length = sizeof signature;
        EVP_DigestSignInit(ctx, nullptr, EVP_sha1(), nullptr, key);
        EVP_DigestSign(ctx, signature, &length, data, sizeof data - 1);
        EVP_MD_CTX_free(ctx);
        ++count;
    }
    return count / (double(t.nsecsElapsed()) / 1e9);
}

// A 10-item invoice of the company of the test certificates, as the module reads it.
NFeFonte notaDeDezItens(int modelo)
{
    NFeFonte f;
    f.modelo = modelo;
    f.serie = 1;
    f.numero = 1234;
    f.fusoHorario = QStringLiteral("-03:00");
    NFeEmitente &e = f.emitente;
    e.EMPCNPJ = QStringLiteral("11.222.333/0001-81");
    e.EMPIE = QStringLiteral("111.222.333.444");
    e.EMPNOME = QStringLiteral("EMPRESA TESTE LTDA");
    e.EMPFANTASIA = QStringLiteral("LOJA TESTE");
    e.EMPCEP = QStringLiteral("01001-000");
    e.EMPENDERECO = QStringLiteral("Rua das Flores");
    e.NUMERO = QStringLiteral("100");
    e.EMPBAIRRO = QStringLiteral("Centro");
    e.EMPCIDADE = QStringLiteral("São Paulo");
    e.UF = QStringLiteral("SP");
    e.CODEST = 35;
    e.CODCID = 3550308;
    e.REGIMET = 3;
    e.AMBIENTE = 1;
    NFeCabecalho &n = f.nota;
    n.NATUREZA = QStringLiteral("VENDA DE MERCADORIA");
    n.DATFAT = QDateTime(QDate(2025, 11, 10), QTime(10, 0));
    n.NFDATA = n.DATFAT;
    n.NFNOME = QStringLiteral("CLIENTE DE TESTE");
    n.NFCNPJCPF = QStringLiteral("99.888.777/0001-66");
    n.NFENDERECO = QStringLiteral("Av Brasil");
    n.NFNUMERO = QStringLiteral("200");
    n.NFBAIRRO = QStringLiteral("Jardim");
    n.NFMUNICIPIO = 3550308;
    n.MUNICIPIO = QStringLiteral("São Paulo");
    n.NFUF = QStringLiteral("SP");
    n.NFCEP = QStringLiteral("01310-100");
    n.CPAIS = 1058;
    n.INFOCOMPLEM = QStringLiteral("Pedido 4455\r\nEntrega no período da tarde");
    for (int i = 1; i <= 10; ++i) {
        NFeItem it;
        it.ITEM = i;
        it.DESCRI = QStringLiteral("PRODUTO %1 – modelo “standard”").arg(i);
        it.CODBARRA = QStringLiteral("7891234567895");
        it.NCM = QStringLiteral("84713012");
        it.CFOP = QStringLiteral("5102");
        it.NFUNID = QStringLiteral("UN");
        it.NFQUANT = c("2");
        it.NFVALUN = c("12.50");
        it.STICMS = QStringLiteral("000");
        it.BASEICMS = c("25");
        it.NFICMS = c("18");
        it.NFVALICMS = c("4.50");
        it.NFSTPIS = QStringLiteral("01");
        it.PISBASCAL = c("25");
        it.PISALIQ = c("1.65");
        it.PISVAL = c("0.41");
        it.NFSTCOFINS = QStringLiteral("01");
        it.COFINSBASCAL = c("25");
        it.COFINSALIQ = c("7.60");
        it.COFINSVAL = c("1.90");
        f.itens.push_back(it);
    }
    n.NFVALTOTAL = c("250");
    f.pagamentos = {{QStringLiteral("A"), c("250")}};
    f.urlQRCode = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode");
    f.urlChave = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/consulta");
    return f;
}

// What notasPorSegundo times of each invoice.
enum class Etapas { Tudo, AssinaturaEValidacao, SoAssinatura };

// Build + sign + validate of one model's invoice per second; with `etapas`, the signature and
// the validation alone, or the signature alone, of one invoice built beforehand.
double notasPorSegundo(int modelo, const XmlSigner &signer, const SchemaValidator &validator, double seconds, bool *ok,
                       Etapas etapas = Etapas::Tudo)
{
    const bool soAssinatura = etapas != Etapas::Tudo;
    const NFeFonte fonte = notaDeDezItens(modelo);
    NFeGerada pronta = gerarNFe(fonte);
    QElapsedTimer t;
    t.start();
    long count = 0;
    QString error;
    QStringList messages;
    while (t.nsecsElapsed() < qint64(seconds * 1e9)) {
        NFeGerada g = soAssinatura ? NFeGerada() : gerarNFe(fonte);
        XmlDocument &d = soAssinatura ? pronta.documento : g.documento;
        if (!signer.sign(d, QStringLiteral("infNFe"), &error)
            || (etapas != Etapas::SoAssinatura && !validator.validate(d, QStringLiteral("nfe_v4.00.xsd"), &messages))) {
            std::fprintf(stderr, "NF-e %d: %s %s\n", modelo, qPrintable(error), qPrintable(messages.join('\n')));
            *ok = false;
            return 0;
        }
        ++count;
    }
    return count / (double(t.nsecsElapsed()) / 1e9);
}

// The voiding request of the fiscal module built, signed and validated, per second.
double inutilizacoesPorSegundo(const XmlSigner &signer, const SchemaValidator &validator, double seconds, bool *ok)
{
    NFeServicos::Inutilizacao i;
    i.tpAmb = 2;
    i.cUF = 35;
    i.ano = 25;
    i.cnpj = QStringLiteral("11222333000181");
    i.serie = 1;
    i.justificativa = QStringLiteral("Cancelamento de emissão de NF-e");
    QElapsedTimer t;
    t.start();
    long count = 0;
    QString error;
    QStringList messages;
    while (t.nsecsElapsed() < qint64(seconds * 1e9)) {
        i.numeroInicial = i.numeroFinal = int(count % 999999999) + 1;
        XmlDocument d = XmlDocument::parse(NFeServicos::pedidoInutilizacao(i), &error);
        if (d.isNull() || !signer.sign(d, QStringLiteral("infInut"), &error)
            || !validator.validate(d, QStringLiteral("inutNFe_v4.00.xsd"), &messages)) {
            std::fprintf(stderr, "voiding request: %s %s\n", qPrintable(error), qPrintable(messages.join('\n')));
            *ok = false;
            return 0;
        }
        ++count;
    }
    return count / (double(t.nsecsElapsed()) / 1e9);
}

// The document with `itens` items (copies of the 10-item invoice's items) as authorised.
QByteArray notaAutorizada(int modelo, int itens, const XmlSigner &signer)
{
    NFeFonte f = notaDeDezItens(modelo);
    const std::vector<NFeItem> base = f.itens;
    f.itens.clear();
    for (int i = 0; i < itens; ++i) {
        NFeItem it = base[size_t(i) % base.size()];
        it.ITEM = i + 1;
        f.itens.push_back(it);
    }
    f.nota.NFVALTOTAL = frota::Currency::fromInt(25 * itens);
    f.pagamentos = {{QStringLiteral("A"), f.nota.NFVALTOTAL}};
    NFeGerada g = gerarNFe(f);
    QString error;
    signer.sign(g.documento, QStringLiteral("infNFe"), &error);
    const QByteArray prot = "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP</verAplic><chNFe>"
                            + g.chave.toLatin1()
                            + "</chNFe><dhRecbto>2025-11-10T10:01:02-03:00</dhRecbto><nProt>135250000012345</nProt>"
                              "<digVal>AAAA</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>"
                              "</infProt></protNFe>";
    return NFeServicos::nfeProc(g.documento.toByteArray(false), prot);
}

// Read + layout + PDF of a document's DANFE in memory, `vezes` times: the median and the best.
frota::bench::Stats danfePdf(const QByteArray &xml, int vezes, int *paginas)
{
    frota::bench::Stats s;
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer t;
        t.start();
        const NFeLida nota = lerNFe(xml);
        auto danfe = montarDANFE(nota, OpcoesDANFE());
        const frota::report::Document doc = danfe->layout();
        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        QString error;
        if (!frota::report::writePdf(doc, pdf, &error))
            std::fprintf(stderr, "DANFE: %s\n", qPrintable(error));
        s.ms.push_back(msSince(t));
        *paginas = int(doc.pages.size());
    }
    return s;
}

void medirLeitorEDanfe(const XmlSigner &signer, double seconds)
{
    const QByteArray nfe = notaAutorizada(55, 10, signer);
    QElapsedTimer t;
    t.start();
    long lidas = 0;
    while (t.nsecsElapsed() < qint64(seconds * 1e9)) {
        const NFeLida n = lerNFe(nfe);
        lidas += n.fonte.itens.size() == 10 ? 1 : 0;
    }
    const double porSegundo = lidas / (double(t.nsecsElapsed()) / 1e9);
    std::printf("NF-e reader, authorised 10-item NF-e (%lld bytes): %8.0f /s  (%.3f ms each; target < 1 ms) %s\n",
                (long long)nfe.size(), porSegundo, 1000.0 / porSegundo, porSegundo > 1000 ? "met" : "MISSED");

    const struct {
        const char *nome;
        int modelo, itens;
        double alvo;
    } casos[] = {{"A4 DANFE,  1 item ", 55, 1, 100}, {"A4 DANFE, 60 items", 55, 60, 300}, {"NFC-e DANFE, 10 items", 65, 10, 60}};
    for (const auto &c : casos) {
        int paginas = 0;
        danfePdf(notaAutorizada(c.modelo, c.itens, signer), frota::bench::tamanho(2, 1), &paginas);   // fonts and templates loaded
        const frota::bench::Stats s =
            danfePdf(notaAutorizada(c.modelo, c.itens, signer), frota::bench::tamanho(15, 1), &paginas);
        std::printf("%s PDF (read, layout, PDF in memory; %d page%s): median %.1f ms, best %.1f ms (target < %.0f ms) %s\n",
                    c.nome, paginas, paginas == 1 ? "" : "s", s.median(), s.best(), c.alvo,
                    s.median() < c.alvo ? "met" : "MISSED");
    }
}

// A CT-e of the company of the test certificates: shipper, consignee, two instalments, one
// transported NF-e.
cte::CTeFonte cteDeTeste()
{
    cte::CTeFonte f;
    f.EMPCNPJ = QStringLiteral("11.222.333/0001-81");
    f.EMPIE = QStringLiteral("111.222.333.444");
    f.EMPNOME = QStringLiteral("TRANSPORTES TESTE LTDA");
    f.EMPFANTASIA = QStringLiteral("TRANSPORTES TESTE");
    f.EMPFONE1 = QStringLiteral("(11) 4000-1000");
    f.EMPCEP = QStringLiteral("01310-100");
    f.EMPENDERECO = QStringLiteral("Av Paulista");
    f.NUMERO = QStringLiteral("1000");
    f.EMPBAIRRO = QStringLiteral("Bela Vista");
    f.EMPCIDADE = QStringLiteral("São Paulo");
    f.UFEmpresa = QStringLiteral("SP");
    f.CODCID = 3550308;
    f.REGIMET = 3;
    f.ambiente = 1;
    f.ModeloNF = QStringLiteral("57");
    f.SerieNF = QStringLiteral("1");
    f.NumeroNF = QStringLiteral("482");
    f.NFDATA = QDateTime(QDate(2024, 1, 31), QTime(10, 30));
    f.CTEUFIni = f.CTEUFFim = QStringLiteral("SP");
    f.CTECcidIni = 3550308;
    f.CTEXcidIni = QStringLiteral("São Paulo");
    f.CTECcidFim = 3509502;
    f.CTEXcidFim = QStringLiteral("Campinas");
    f.CTETipSer = f.CETTipTomador = f.FINEMISS = 0;
    f.CTEUnid = 1;
    f.CTEProduo = QStringLiteral("Peças automotivas");
    f.CODFISCAL = QStringLiteral("5353");
    f.NATUREZA = QStringLiteral("Prestação de serviço de transporte");
    f.ESPECIE = QStringLiteral("Caixas");
    f.NFQUATVOL = c("1250.5");
    f.NFVALPROD = c("15000");
    f.NFVALTOTAL = f.BASEICMS = c("1000");
    f.NFVALICMS = c("120");
    f.CTEpICMS = c("12");
    for (cte::CTeFonteCliente *k : {&f.remetente, &f.destinatario}) {
        k->existe = true;
        k->Nome = QStringLiteral("Cliente de Teste");
        k->Doc = QStringLiteral("33.444.555/0001-90");
        k->IE = QStringLiteral("123.456.789.110");
        k->End = QStringLiteral("Rua do Porto");
        k->Nro = QStringLiteral("55");
        k->Bai = QStringLiteral("Centro");
        k->cCid = 3509502;
        k->xCid = QStringLiteral("Campinas");
        k->UF = QStringLiteral("SP");
        k->Cep = QStringLiteral("13010-000");
    }
    f.referencias = {QStringLiteral("35240133444555000190550010000012341000012345")};
    f.parcelas = {{c("400"), QDate(2024, 2, 29)}, {c("600"), QDate(2024, 3, 31)}};
    f.RNTRC = QStringLiteral("12345678");
    f.urlQRCode = QStringLiteral("https://homologacao.nfe.fazenda.sp.gov.br/CTeConsulta/qrCode");
    f.fusoHorario = QStringLiteral("-03:00");
    return f;
}

// Build + sign + validate (the CT-e schema and the modal's) of one CT-e per second.
double ctesPorSegundo(const XmlSigner &signer, const SchemaValidator &validator, double seconds, bool *ok,
                      QByteArray *assinado = nullptr)
{
    const cte::CTeFonte fonte = cteDeTeste();
    QElapsedTimer t;
    t.start();
    long count = 0;
    QString error;
    QStringList messages;
    while (t.nsecsElapsed() < qint64(seconds * 1e9)) {
        const cte::CTeDocumento d = cte::montarCTe(fonte);
        XmlDocument x = cte::escreverCTe(d);
        if (!signer.sign(x, QStringLiteral("infCte"), &error) || !validator.validate(x, QStringLiteral("cte_v4.00.xsd"), &messages)
            || !validator.validate(cte::xmlRodo(d), QStringLiteral("cteModalRodoviario_v4.00.xsd"), &messages)) {
            std::fprintf(stderr, "CT-e: %s %s\n", qPrintable(error), qPrintable(messages.join('\n')));
            *ok = false;
            return 0;
        }
        if (assinado && assinado->isEmpty())
            *assinado = x.toByteArray(false);
        ++count;
    }
    return count / (double(t.nsecsElapsed()) / 1e9);
}

} // namespace

// The DACTE of a signed CT-e (read back from its cteProc, drawn and written as PDF) and one
// e-mail carrying the XML and the PDF, timed; their lines printed.
void dacteEEmail(const QByteArray &cteAssinado, int rounds)
{
    const QByteArray corpo = XmlDocument::withoutDeclaration(cteAssinado);
    const cte::CTeDocumento lido = cte::lerCTe(corpo);
    const QByteArray proc = "<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\">" + corpo
                            + "<protCTe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>BENCH</verAplic><chCTe>"
                            + lido.chave.toLatin1() + "</chCTe><dhRecbto>2024-01-31T10:31:05-03:00</dhRecbto><nProt>"
                              "135240000012345</nProt><digVal>AAAA</digVal><cStat>100</cStat><xMotivo>Autorizado o uso do CT-e"
                              "</xMotivo></infProt></protCTe></cteProc>";
    frota::bench::Stats dacte;
    QByteArray pdf;
    QString erro;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        pdf = cte::pdfDACTE(cte::lerCTe(proc), TDACTe(), &erro);
        dacte.ms.push_back(msSince(t));
        if (pdf.isEmpty()) {
            std::fprintf(stderr, "DACTE: %s\n", qPrintable(erro));
            return;
        }
    }
    std::printf("DACTE PDF from the cteProc: first %.1f ms, median %.1f ms, best %.1f ms (target < 150 ms) %s; %lld bytes\n",
                dacte.ms.front(), dacte.median(), dacte.best(), dacte.median() < 150 ? "met" : "MISSED", (long long)pdf.size());

    const QString conta = QStringLiteral("cte@bench.com.br");
    frota::test::LoopbackSmtp smtp({true, conta, QStringLiteral("s3nha"), true});
    if (!smtp.ok()) {
        std::fprintf(stderr, "SMTP server: %s\n", qPrintable(smtp.error()));
        return;
    }
    frota::mail::SmtpSettings s = frota::mail::secureSettings(QStringLiteral("127.0.0.1"), smtp.port());
    s.user = conta;
    s.password = QStringLiteral("s3nha");
    s.caBundle = smtp.certificate();
    frota::mail::Message m;
    m.fromName = QStringLiteral("Transportes Bench");
    m.fromAddress = conta;
    m.to = {QStringLiteral("cliente@example.com")};
    m.subject = QStringLiteral("Cte Nro 482 Emitente Transportes Bench");
    m.body = QStringLiteral("Seguem em anexo os arquivos xml e pdf da CTe Nro 482");
    m.attachments.push_back({lido.chave + QStringLiteral("-cte.xml"), "application/xml", proc});
    m.attachments.push_back({lido.chave + QStringLiteral("-cte.pdf"), "application/pdf", pdf});
    frota::bench::Stats email;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        const frota::mail::SendResult r = frota::mail::send(s, m);
        email.ms.push_back(msSince(t));
        if (!r.ok) {
            std::fprintf(stderr, "e-mail: %s\n", qPrintable(r.error));
            return;
        }
    }
    std::printf("one e-mail, XML + DACTE PDF, STARTTLS and login on loopback: first %.1f ms, median %.1f ms, best %.1f ms "
                "(target < 50 ms) %s\n",
                email.ms.front(), email.median(), email.best(), email.median() < 50 ? "met" : "MISSED");
}

int main(int argc, char **argv)
{
    // The DACTE is laid out without a display too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    double seconds = frota::bench::tamanho(2.0, 0.02);
    for (const QString &a : app.arguments().mid(1))
        if (a.startsWith(QLatin1String("--seconds=")))
            seconds = a.mid(10).toDouble();

    // Certificates are made by the openssl tool, outside every timing.
    const frota::test::TestPki &pki = frota::test::TestPki::shared();
    if (!pki.ok()) {
        std::fprintf(stderr, "test certificates: %s\n", qPrintable(pki.error()));
        return 1;
    }
    const QString schemas = frota::test::nfeSchemas();

    // First call of the process.
    QElapsedTimer first;
    first.start();
    QString error;
    const Certificate certificate = Certificate::fromPfxFile(pki.companyPfx(), frota::test::TestPki::password(), &error);
    XmlSigner signer(certificate);
    const double certificateMs = msSince(first);
    XmlDocument doc = XmlDocument::parse(kRequest, &error);
    if (!signer.sign(doc, QStringLiteral("infInut"), &error)) {
        std::fprintf(stderr, "sign: %s\n", qPrintable(error));
        return 1;
    }
    const double signedMs = msSince(first);
    const SchemaValidator validator(schemas);
    QStringList messages;
    if (!validator.validate(doc, QStringLiteral("inutNFe_v4.00.xsd"), &messages)) {
        std::fprintf(stderr, "validate: %s\n", qPrintable(messages.join('\n')));
        return 1;
    }
    const double firstMs = msSince(first);
    QElapsedTimer nfeSchema;
    nfeSchema.start();
    validator.validate(doc, QStringLiteral("nfe_v4.00.xsd"), &messages);   // refused; the point is the load
    const double nfeSchemaMs = msSince(nfeSchema);

    // Raw RSA rate and sign + validate rate.
    const double rsa = rsaSignsPerSecond(certificate.privateKey(), seconds);
    QElapsedTimer loop;
    loop.start();
    long documents = 0;
    qsizetype bytes = 0;
    while (loop.nsecsElapsed() < qint64(seconds * 1e9)) {
        XmlDocument d = XmlDocument::parse(kRequest, &error);
        if (!signer.sign(d, QStringLiteral("infInut"), &error)
            || !validator.validate(d, QStringLiteral("inutNFe_v4.00.xsd"), &messages)) {
            std::fprintf(stderr, "loop: %s %s\n", qPrintable(error), qPrintable(messages.join('\n')));
            return 1;
        }
        bytes += d.toByteArray().size();
        ++documents;
    }
    const double perSecond = documents / (double(loop.nsecsElapsed()) / 1e9);
    bool invoicesOk = true;
    double rsaBest = 0, nfePerSecond = 0, nfcePerSecond = 0, librariesPerSecond = 0, signaturesPerSecond = 0,
           ctePerSecond = 0;
    const SchemaValidator cteValidator(frota::test::fiscalSchemas() + QStringLiteral("/cte-4.00"));
    QByteArray cteAssinado;
    const int rounds = 6;
    for (int round = 0; round < rounds && invoicesOk; ++round) {
        rsaBest = std::max(rsaBest, rsaSignsPerSecond(certificate.privateKey(), seconds / rounds));
        nfePerSecond = std::max(nfePerSecond, notasPorSegundo(55, signer, validator, seconds / rounds, &invoicesOk));
        nfcePerSecond = std::max(nfcePerSecond, notasPorSegundo(65, signer, validator, seconds / rounds, &invoicesOk));
        librariesPerSecond = std::max(librariesPerSecond, notasPorSegundo(55, signer, validator, seconds / rounds,
                                                                          &invoicesOk, Etapas::AssinaturaEValidacao));
        signaturesPerSecond = std::max(signaturesPerSecond, notasPorSegundo(55, signer, validator, seconds / rounds,
                                                                            &invoicesOk, Etapas::SoAssinatura));
        ctePerSecond = std::max(ctePerSecond, ctesPorSegundo(signer, cteValidator, seconds / rounds, &invoicesOk, &cteAssinado));
    }
    if (!invoicesOk)
        return 1;
    bool voidingOk = true;
    const double voidingPerSecond = inutilizacoesPorSegundo(signer, validator, seconds / 2, &voidingOk);
    if (!voidingOk)
        return 1;

    // gzip + base64 of the signed CT-e.
    QElapsedTimer zip;
    zip.start();
    long zips = 0;
    qsizetype zipBytes = 0;
    while (zip.nsecsElapsed() < qint64(seconds / 4 * 1e9)) {
        zipBytes = CTeServicos::pedidoEnvio(cteAssinado).size();
        ++zips;
    }
    const double zipsPerSecond = zips / (double(zip.nsecsElapsed()) / 1e9);

    // Consultation on the loopback authority.
    frota::test::LoopbackAuthority authority;
    frota::test::NfeScenario scenario(QStringLiteral("ja-autorizada"));
    authority.setResponder([&](const frota::test::AuthorityRequest &r) { return scenario.answer(r); });
    SoapSettings settings;
    settings.caBundle = pki.caPem();
    SoapClient client(certificate, settings);
    const QByteArray envelope = SoapClient::envelope(kConsultation);
    const QString action = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NFeConsultaProtocolo4/nfeConsultaNF");
    QElapsedTimer call;
    call.start();
    const SoapResult firstCall = client.call(authority.url(), action, envelope);
    const double firstCallMs = msSince(call);
    frota::bench::Stats next;
    bool reused = true;
    for (int i = 0; i < 50; ++i) {
        call.restart();
        const SoapResult r = client.call(authority.url(), action, envelope);
        next.ms.push_back(msSince(call));
        reused = reused && r.ok && r.reusedConnection;
    }
    if (!firstCall.ok) {
        std::fprintf(stderr, "consultation: %s\n", qPrintable(firstCall.error));
        return 1;
    }

    std::printf("RSA-2048 signatures (SHA-1), raw OpenSSL:   %8.0f /s\n", rsa);
    std::printf("sign + validate, inutilization request:     %8.0f /s  (%.2f ms each, %.0f%% of the raw rate; "
                "%lld bytes each)\n",
                perSecond, 1000.0 / perSecond, 100.0 * perSecond / rsa, (long long)(bytes / std::max(1L, documents)));
    for (const auto &[name, rate] : {std::pair<const char *, double>{"NF-e ", nfePerSecond}, {"NFC-e", nfcePerSecond}})
        std::printf("build + sign + validate, 10-item %s:     %8.0f /s  (%.2f ms each, %.0f%% of the raw rate of its "
                    "rounds, %.0f /s; target 40%%) %s\n",
                    name, rate, 1000.0 / rate, 100.0 * rate / rsaBest, rsaBest, rate >= 0.40 * rsaBest ? "met" : "MISSED");
    std::printf("build + sign + validate, CT-e (with its modal): %8.0f /s  (%.2f ms each, %.0f%% of the raw rate of its "
                "rounds, %.0f /s; target 50%%) %s\n",
                ctePerSecond, 1000.0 / ctePerSecond, 100.0 * ctePerSecond / rsaBest, rsaBest,
                ctePerSecond >= 0.50 * rsaBest ? "met" : "MISSED");
    std::printf("gzip + base64 of the signed CT-e:           %8.0f /s  (%.1f us each; %lld bytes into %lld)\n", zipsPerSecond,
                1e6 / zipsPerSecond, (long long)cteAssinado.size(), (long long)zipBytes);
    std::printf("sign + validate only, the same NF-e built once: %8.0f /s  (%.2f ms each, %.0f%% of the raw rate: the "
                "signing and schema libraries alone)\n",
                librariesPerSecond, 1000.0 / librariesPerSecond, 100.0 * librariesPerSecond / rsaBest);
    std::printf("signature alone, the same NF-e built once:   %8.0f /s  (%.2f ms each, %.0f%% of the raw rate: canonical "
                "form, digest, RSA)\n",
                signaturesPerSecond, 1000.0 / signaturesPerSecond, 100.0 * signaturesPerSecond / rsaBest);
    std::printf("voiding request built + signed + validated:  %8.0f /s  (%.2f ms each)\n", voidingPerSecond,
                1000.0 / voidingPerSecond);
    std::printf("first call: certificate %.1f ms, + first signature %.1f ms, + schema load and validation %.1f ms "
                "= %.1f ms (target < 200 ms) %s\n",
                certificateMs, signedMs - certificateMs, firstMs - signedMs, firstMs, firstMs < 200 ? "met" : "MISSED");
    std::printf("NF-e schema (nfe_v4.00.xsd) load on its own: %.1f ms\n", nfeSchemaMs);
    std::printf("loopback consultation: first call %.2f ms, next calls median %.2f ms, best %.2f ms (target < 5 ms) %s; "
                "connection %s\n",
                firstCallMs, next.median(), next.best(), next.median() < 5 ? "met" : "MISSED",
                reused ? "kept" : "NOT kept");
    medirLeitorEDanfe(signer, seconds);
    dacteEEmail(cteAssinado, frota::bench::tamanho(10, 1));
    return 0;
}
