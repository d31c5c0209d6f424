// The NF-e / NFC-e writer: the values and code maps of the invoice's rows as the document holds
// them, read back with XPath; every document the cases build is signed and checked by the
// official schema (xmllint) and its signature by xmlsec1.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <qrencode.h>

#include "fiscal/ErroFiscal.h"
#include "fiscal/NFeGerador.h"
#include "platform/fiscal/Certificate.h"
#include "platform/fiscal/XmlSigner.h"
#include "support/FiscalCheckers.h"
#include "support/FusoDoProcesso.h"
#include "support/NfeAuthority.h"
#include "support/TestPki.h"
#include "support/XmlPath.h"

using frota::Currency;
using frota::test::TestPki;
using frota::test::xpathCount;
using frota::test::xpathText;
using frota::test::xpathTexts;

namespace {

// Turns a decimal literal into a Currency by dereferencing the parse result directly, so every
// literal passed to it in this file must be a valid amount.
Currency c(const char *texto)
{
    return *Currency::parse(QString::fromLatin1(texto));
}

// Builds one item whose taxes agree with its value: quantity 1 at 10.00 gives a base of 10, ICMS
// at 18% is 1.80, PIS at 1.65% is 0.165 written as 0.17, and COFINS at 7.60% is 0.76. The numero
// parameter sets ITEM, so callers can number several items 1, 2, 3.
NFeItem itemBase(int numero = 1)
{
    NFeItem i;
    i.ITEM = numero;
    i.DESCRI = QStringLiteral("PRODUTO DE TESTE");
    i.NCM = QStringLiteral("84713012");
    i.CFOP = QStringLiteral("5102");
    i.NFUNID = QStringLiteral("UN");
    i.NFQUANT = c("1");
    i.NFVALUN = c("10");
    i.STICMS = QStringLiteral("000");
    i.BASEICMS = c("10");
    i.NFICMS = c("18");
    i.NFVALICMS = c("1.80");
    i.NFSTPIS = QStringLiteral("01");
    i.PISBASCAL = c("10");
    i.PISALIQ = c("1.65");
    i.PISVAL = c("0.17");
    i.NFSTCOFINS = QStringLiteral("01");
    i.COFINSBASCAL = c("10");
    i.COFINSALIQ = c("7.60");
    i.COFINSVAL = c("0.76");
    return i;
}

// A document the schema accepts: company in São Paulo, homologation, a company recipient in the
// same state, one item of 10.00.
NFeFonte fonteBase(int modelo = 55)
{
    NFeFonte f;
    f.modelo = modelo;
    f.serie = 1;
    f.numero = 457;
    // With this fixed offset, dhEmi ends in -03:00; the date-time cases that clear it make the
    // generator fall back on the state's zone instead.
    f.fusoHorario = QStringLiteral("-03:00");
    NFeEmitente &e = f.emitente;
    e.EMPCNPJ = QStringLiteral("11.222.333/0001-81");
    e.EMPIE = QStringLiteral("111.222.333.444");
    e.EMPNOME = QStringLiteral("EMPRESA TESTE LTDA");
    e.EMPFANTASIA = QStringLiteral("LOJA TESTE");
    e.EMPFONE1 = QStringLiteral("(11) 3333-4444");
    e.EMPCEP = QStringLiteral("01001-000");
    e.EMPENDERECO = QStringLiteral("Rua das Flores");
    e.NUMERO = QStringLiteral("100");
    e.EMPBAIRRO = QStringLiteral("Centro");
    e.EMPCIDADE = QStringLiteral("São Paulo");
    e.UF = QStringLiteral("SP");
    e.CODEST = 35;
    e.CODCID = 3550308;
    e.REGIMET = 3;
    // AMBIENTE 1 is homologation. It becomes tpAmb 2 and replaces the recipient's name with the
    // authority's fixed text (see HomologationTexts).
    e.AMBIENTE = 1;
    NFeCabecalho &n = f.nota;
    n.NATUREZA = QStringLiteral("VENDA DE MERCADORIA");
    n.ENTSAI = QStringLiteral("S");
    n.DATFAT = QDateTime(QDate(2025, 11, 10), QTime(10, 0));
    n.NFDATA = QDateTime(QDate(2025, 11, 10), QTime(10, 30));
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
    n.NFFRETCIFFOB = QStringLiteral("9");
    // Must equal the single item's 1 x 10.00, or the total check refuses the document; the tests
    // that change items or add ST also reset this value.
    n.NFVALTOTAL = c("10");
    f.itens.push_back(itemBase());
    // Model 65 needs urlQRCode; NfceQrCode clears it to see the refusal.
    f.urlQRCode = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode");
    f.urlChave = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/consulta");
    return f;
}

// Holds one signer for the whole process, built from the company PFX on the first call. Every
// document in this file is signed with this certificate, which xmlsec1 then ties to the test
// authority.
const frota::fiscal::XmlSigner &assinador()
{
    static const frota::fiscal::XmlSigner signer([] {
        QString erro;
        return frota::fiscal::Certificate::fromPfxFile(TestPki::shared().companyPfx(), TestPki::password(), &erro);
    }());
    return signer;
}

// The document signed; the test fails unless the official schema accepts it.
QByteArray assinadoValido(const NFeFonte &f)
{
    // Generation throws ErroFiscal on refused input; here that exception escapes and fails the
    // calling test. Cases that expect a refusal use erroDe instead.
    const NFeGerada g = gerarNFe(f);
    QString erro;
    // Signs the element named infNFe; an empty result means signing failed, and erro then holds
    // the reason.
    const QByteArray xml = assinador().sign(g.xml(), QStringLiteral("infNFe"), &erro);
    // Failures are recorded with EXPECT rather than ASSERT, so the caller still gets the bytes and
    // its own XPath checks run and report too.
    EXPECT_FALSE(xml.isEmpty()) << qPrintable(erro);
    const auto schema = frota::test::xmllintValidate(xml, frota::test::nfeSchemas() + QStringLiteral("/nfe_v4.00.xsd"));
    EXPECT_TRUE(schema.ok) << qPrintable(schema.output) << "\n" << xml.constData();
    return xml;
}

// Returns the message of the ErroFiscal that gerarNFe throws, or an empty string when it
// generates; other exception types are not caught here.
QString erroDe(const NFeFonte &f)
{
    try {
        gerarNFe(f);
    } catch (const ErroFiscal &e) {
        return e.mensagem();
    }
    return QString();
}

} // namespace

// The access key: cUF, AAMM, CNPJ, model, series, number, tpEmis 1, cNF, check digit; cNF is
// NCHAVE, or the number plus 10000000; a number from 90000000 on cannot make a cNF. A cNF that
// rejection 897 refuses (equal to nNF, a repeated digit, an ascending run) is never written: a
// derived one moves on by 10000000 (modulo 10^8), a stored NCHAVE is refused.
TEST(NFeGerador, AccessKeyAndRandomCode)
{
    struct Caso {
        int numero;
        int nchave;
        const char *cNF;     // nullptr: refused
        const char *recusa;  // what the refusal names
    };
    // Each row traces one cNF. 457 with no NCHAVE gives 457 + 10000000 = 10000457. 89999999 gives
    // 99999999, all one digit, so it moves on to 109999999 mod 10^8 = 09999999. 2345678 gives
    // 12345678, an ascending run, and then 22345678. A stored NCHAVE is written zero-padded (12345
    // as 00012345), but it is refused, never shifted, when rejection 897 applies.
    const Caso casos[] = {{457, 0, "10000457", ""},
                          {457, 12345, "00012345", ""},
                          {89999999, 0, "09999999", ""},         // 99999999 refused
                          {2345678, 0, "22345678", ""},          // 12345678 refused
                          {1111111, 0, "21111111", ""},          // 11111111 refused
                          {80123456, 0, "00123456", ""},         // 90123456 refused, wraps round
                          {90000000, 0, nullptr, "90.000.000"},
                          {90000000, 7, "00000007", ""},
                          {123456789, 0, nullptr, "90.000.000"},
                          {457, 12345678, nullptr, "897"},
                          {457, 33333333, nullptr, "897"},
                          {457, 1234567, nullptr, "897"},        // 01234567
                          {457, 457, nullptr, "897"}};           // equal to nNF
    // Both traces are scoped, so a failure names the number and the NCHAVE of its row.
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.numero);
        SCOPED_TRACE(k.nchave);
        NFeFonte f = fonteBase();
        f.numero = k.numero;
        f.nota.NCHAVE = k.nchave;
        // Refused rows only check that the message names the reason; no signed XML is built for
        // them.
        if (!k.cNF) {
            EXPECT_TRUE(erroDe(f).contains(QLatin1String(k.recusa))) << qPrintable(erroDe(f));
            continue;
        }
        const QByteArray xml = assinadoValido(f);
        // The Id attribute is "NFe" followed by the 44-digit key, so mid(3) leaves just the key.
        const QString chave = xpathText(xml, "//n:infNFe/@Id").mid(3);
        EXPECT_EQ(xpathText(xml, "//n:ide/n:cNF"), QLatin1String(k.cNF));
        EXPECT_EQ(chave, frota::test::NfeAnswers::withCheckDigit(chave));   // an independent modulo 11
        EXPECT_EQ(chave.right(1), xpathText(xml, "//n:ide/n:cDV"));
        // For the base document the first 25 digits are cUF 35, AAMM 2511 from DATFAT in 2025-11,
        // CNPJ 11222333000181, model 55 and series 001. The number follows, padded to nine digits
        // (e.g. 000000457), for 34 digits before tpEmis at index 34.
        EXPECT_EQ(chave.left(34), QStringLiteral("3525111122233300018155001%1").arg(k.numero, 9, 10, QLatin1Char('0')));
        EXPECT_EQ(chave.mid(34, 1), QStringLiteral("1"));
        // cNF takes indexes 35 to 42, and the 44th digit is the check digit already compared with
        // cDV.
        EXPECT_EQ(chave.mid(35, 8), QLatin1String(k.cNF));
        EXPECT_EQ(xpathText(xml, "//n:ide/n:procEmi"), QStringLiteral("0"));
        EXPECT_EQ(xpathText(xml, "//n:ide/n:tpEmis"), QStringLiteral("1"));
    }
}

// The signature covers infNFe: xmlsec1 verifies it with the test authority, and a value changed
// after signing breaks it. KeyInfo carries the signer's certificate only.
TEST(NFeGerador, SignatureVerifiesAndDetectsChanges)
{
    NFeFonte f = fonteBase();
    // The recipient's name must stay in the document so the second replacement below finds
    // "D'AVILA". In homologation it would be swapped for the fixed text, and ASSERT_NE would stop
    // the test.
    f.emitente.AMBIENTE = 0;   // production: the recipient's own name
    f.nota.NFNOME = QStringLiteral("D'AVILA & FILHOS");
    const QByteArray xml = assinadoValido(f);
    const QString ca = TestPki::shared().caPem();
    const auto verificado = frota::test::xmlsecVerify(xml, ca, QStringLiteral("infNFe"));
    EXPECT_TRUE(verificado.ok) << qPrintable(verificado.output);
    EXPECT_EQ(xpathCount(xml, "//ds:X509Certificate"), 1);
    // Each pair changes something inside infNFe: a product total, the recipient's name and the
    // environment. Any one of them must make verification fail.
    for (const auto &[de, para] : std::vector<std::pair<QByteArray, QByteArray>>{
             {"<vProd>10.00</vProd>", "<vProd>10.01</vProd>"}, {"D'AVILA", "D AVILA"}, {"<tpAmb>1</tpAmb>", "<tpAmb>2</tpAmb>"}}) {
        QByteArray alterado = xml;
        alterado.replace(de, para);
        // Stops the test if a pattern is absent from the signed bytes; otherwise the document
        // would stay untouched and the failed-verification check would prove nothing.
        ASSERT_NE(alterado, xml) << de.constData();
        EXPECT_FALSE(frota::test::xmlsecVerify(alterado, ca, QStringLiteral("infNFe")).ok) << de.constData();
    }
}

// indIEDest by the tax number's length, the IE and the company's state.
TEST(NFeGerador, RecipientTaxpayerIndicator)
{
    struct Caso {
        const char *documento;
        const char *ie;
        const char *ufEmpresa;
        const char *indIEDest;
        const char *ieEscrita;
    };
    // From the rows: a CPF with no IE gives 9, and with an IE gives 1, with the IE written as
    // digits only. "ISENTO", in any case and with padding, counts as no IE. A CNPJ without an IE
    // gives 2 when the state is RS but 9 when it is SP; with an IE it gives 1 in any state.
    const Caso casos[] = {
        {"123.456.789-09", "", "SP", "9", ""},
        {"123.456.789-09", "12.345.678", "SP", "1", "12345678"},
        {"99.888.777/0001-66", " isento ", "SP", "9", ""},
        {"99.888.777/0001-66", "ISENTO", "RS", "2", ""},
        {"99.888.777/0001-66", "", "RS", "2", ""},
        {"99.888.777/0001-66", "", "SP", "9", ""},
        {"99.888.777/0001-66", "123.456.789.110", "RS", "1", "123456789110"},
        {"99.888.777/0001-66", "123.456.789.110", "MG", "1", "123456789110"},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(QStringLiteral("%1 IE \"%2\" %3").arg(k.documento, k.ie, k.ufEmpresa).toStdString());
        NFeFonte f = fonteBase();
        f.nota.NFCNPJCPF = QString::fromLatin1(k.documento);
        f.nota.NFIESTPROD = QString::fromLatin1(k.ie);
        // Company and recipient are put in the same state, so the destination stays internal
        // whichever state the row names.
        f.emitente.UF = QString::fromLatin1(k.ufEmpresa);
        f.nota.NFUF = QString::fromLatin1(k.ufEmpresa);
        const QByteArray xml = assinadoValido(f);
        EXPECT_EQ(xpathText(xml, "//n:dest/n:indIEDest"), QLatin1String(k.indIEDest));
        EXPECT_EQ(xpathText(xml, "//n:dest/n:IE"), QLatin1String(k.ieEscrita));
        // Tells a CPF from a CNPJ by the formatted length: "123.456.789-09" has 14 characters,
        // while a formatted CNPJ has 18.
        const bool cpf = QString::fromLatin1(k.documento).size() == 14;
        EXPECT_EQ(xpathCount(xml, cpf ? "//n:dest/n:CPF" : "//n:dest/n:CNPJ"), 1);
    }
}

// idDest and dest by model and country: an NFC-e is always internal and identifies only a
// recipient who gave a tax number (never with an address or exporta); an NF-e abroad has
// idEstrangeiro, UF "EX", city 9999999 and exporta.
TEST(NFeGerador, DestinationByModelAndCountry)
{
    struct Caso {
        int modelo;
        int cpais;
        const char *uf;
        const char *documento;
        const char *idDest;
        int grupoDest;       // dest elements written
        bool exporta;
    };
    // The model 65 rows show an NFC-e stays internal (idDest 1) even for a recipient abroad. With
    // no document it writes no dest group at all.
    const Caso casos[] = {
        {55, 1058, "SP", "99.888.777/0001-66", "1", 1, false},
        {55, 1058, "RJ", "99.888.777/0001-66", "2", 1, false},
        {55, 0, "SP", "99.888.777/0001-66", "1", 1, false},   // no country: Brazil
        {55, 249, "", "A-123 456", "3", 1, true},
        {65, 249, "", "123.456.789-09", "1", 1, false},
        {65, 1058, "RJ", "", "1", 0, false},
    };
    for (const Caso &k : casos) {
        // Builds each row on the base document of its model, so only country, state and document
        // change between rows.
        SCOPED_TRACE(QStringLiteral("modelo %1 país %2").arg(k.modelo).arg(k.cpais).toStdString());
        NFeFonte f = fonteBase(k.modelo);
        f.nota.CPAIS = k.cpais;
        f.nota.NFUF = QString::fromLatin1(k.uf);
        f.nota.NFCNPJCPF = QString::fromLatin1(k.documento);
        // Country 249 is paired here with DESPAIS "ESTADOS UNIDOS". The row fills the city, exit
        // state and places that the exporta group uses, and clears the CEP.
        if (k.cpais == 249) {
            f.nota.NFCIDADE = QStringLiteral("Miami");
            f.nota.DESPAIS = QStringLiteral("ESTADOS UNIDOS");
            f.nota.UFSAIDAP = QStringLiteral("SP");
            f.nota.LOCEXPORT = QStringLiteral("Porto de Santos");
            f.nota.LOCEMBARQ = QStringLiteral("Santos");
            f.nota.NFCEP = QString();
        }
        const QByteArray xml = assinadoValido(f);
        EXPECT_EQ(xpathText(xml, "//n:ide/n:idDest"), QLatin1String(k.idDest));
        EXPECT_EQ(xpathCount(xml, "//n:dest"), k.grupoDest);
        EXPECT_EQ(xpathCount(xml, "//n:exporta"), k.exporta ? 1 : 0);
        // xLocEmbarq is never expected, even in the row that sets LOCEMBARQ; only xLocExporta,
        // from LOCEXPORT, appears.
        EXPECT_EQ(xpathCount(xml, "//*[local-name()='xLocEmbarq']"), 0);
        if (k.modelo == 65) {
            EXPECT_EQ(xpathCount(xml, "//n:dest/n:enderDest"), 0);
            // An NFC-e writes no dhSaiEnt, and its print type is 4.
            EXPECT_EQ(xpathCount(xml, "//n:ide/n:dhSaiEnt"), 0);
            EXPECT_EQ(xpathText(xml, "//n:ide/n:tpImp"), QStringLiteral("4"));
            if (k.grupoDest) {
                EXPECT_EQ(xpathText(xml, "//n:dest/n:CPF"), QStringLiteral("12345678909"));
            }
        }
        if (k.exporta) {
            // "A-123 456" is expected back as "123456": the letters, hyphen and space of the
            // foreign id are dropped.
            EXPECT_EQ(xpathText(xml, "//n:dest/n:idEstrangeiro"), QStringLiteral("123456"));
            EXPECT_EQ(xpathText(xml, "//n:enderDest/n:UF"), QStringLiteral("EX"));
            EXPECT_EQ(xpathText(xml, "//n:enderDest/n:cMun"), QStringLiteral("9999999"));
            EXPECT_EQ(xpathText(xml, "//n:enderDest/n:cPais"), QStringLiteral("249"));
            EXPECT_EQ(xpathText(xml, "//n:exporta/n:xLocExporta"), QStringLiteral("Porto de Santos"));
        }
    }
}

// Payments: one detPag per kind in the order of the kinds, the published type codes, tPag 90
// without instalments; the payment indicator goes on each detPag.
TEST(NFeGerador, PaymentGroups)
{
    {
        // With no payments, the document still gets one detPag, of kind 90 and value 0.00.
        const QByteArray xml = assinadoValido(fonteBase());
        EXPECT_EQ(xpathTexts(xml, "//n:detPag/n:tPag"), QStringList({"90"}));
        EXPECT_EQ(xpathText(xml, "//n:detPag/n:vPag"), QStringLiteral("0.00"));
    }
    NFeFonte f = fonteBase();
    // Two kinds in the order given, A (4.00) then T (6.00); they are expected as tPag 01 then 14,
    // in that order.
    f.pagamentos = {{QStringLiteral("A"), c("4")}, {QStringLiteral("T"), c("6")}};
    // "P" puts indPag 1 on each detPag and none in ide.
    f.indicadorPagamento = QStringLiteral("P");
    const QByteArray xml = assinadoValido(f);
    EXPECT_EQ(xpathTexts(xml, "//n:detPag/n:tPag"), QStringList({"01", "14"}));
    EXPECT_EQ(xpathTexts(xml, "//n:detPag/n:vPag"), QStringList({"4.00", "6.00"}));
    EXPECT_EQ(xpathTexts(xml, "//n:detPag/n:indPag"), QStringList({"1", "1"}));
    EXPECT_EQ(xpathCount(xml, "//n:ide/n:indPag"), 0);

    // The last two rows show that an empty kind gives 99, and that padding and lower case are
    // ignored: " c " maps like C to 03.
    const std::pair<const char *, const char *> mapa[] = {
        {"A", "01"}, {"H", "02"}, {"P", "02"}, {"C", "03"}, {"E", "04"}, {"D", "05"}, {"N", "05"}, {"I", "05"},
        {"V", "05"}, {"M", "05"}, {"T", "14"}, {"B", "17"}, {"X", "99"}, {"", "99"}, {" c ", "03"}};
    for (const auto &[tipo, tPag] : mapa)
        EXPECT_EQ(nfe::tipoPagamento(QString::fromLatin1(tipo)), QLatin1String(tPag)) << tipo;
    // An unlisted kind, Z, gives 99 and is written with xPag "Outros".
    f.pagamentos = {{QStringLiteral("Z"), c("10")}};
    const QByteArray outro = assinadoValido(f);
    EXPECT_EQ(xpathText(outro, "//n:detPag/n:xPag"), QStringLiteral("Outros"));
}

// An NFC-e paid by credit or debit card or by PIX carries the card group (tpIntegra 2, not
// integrated), else the authorizer rejects it (391); other payments and the NF-e do not.
TEST(NFeGerador, CardGroupOfTheNFCe)
{
    struct Caso {
        int modelo;
        const char *tipo;
        const char *tPag;
        bool cartao;
    };
    // Only kinds C, E and B (03, 04 and 17) in model 65 get the card group; the same kinds in
    // model 55 do not.
    const Caso casos[] = {{65, "C", "03", true},  {65, "E", "04", true},  {65, "B", "17", true},
                          {65, "A", "01", false}, {65, "T", "14", false}, {65, "X", "99", false},
                          {55, "C", "03", false}, {55, "B", "17", false}};
    // Every row pays the whole 10.00 with a single kind, so the total still matches.
    for (const Caso &k : casos) {
        SCOPED_TRACE(std::to_string(k.modelo) + k.tipo);
        NFeFonte f = fonteBase(k.modelo);
        f.pagamentos = {{QLatin1String(k.tipo), c("10")}};
        const QByteArray xml = assinadoValido(f);
        EXPECT_EQ(xpathText(xml, "//n:detPag/n:tPag"), QLatin1String(k.tPag));
        EXPECT_EQ(xpathCount(xml, "//n:detPag/n:card"), k.cartao ? 1 : 0);
        if (k.cartao) {
            EXPECT_EQ(xpathText(xml, "//n:detPag/n:card/n:tpIntegra"), QStringLiteral("2"));
        }
    }
    // Two payments, one by card: only that one has the group.
    NFeFonte f = fonteBase(65);
    // The XPath picks only the detPag elements that contain a card and lists their tPag; only the
    // E payment's "04" may appear.
    f.pagamentos = {{QStringLiteral("A"), c("4")}, {QStringLiteral("E"), c("6")}};
    const QByteArray xml = assinadoValido(f);
    EXPECT_EQ(xpathTexts(xml, "//n:detPag[n:card]/n:tPag"), QStringList({"04"}));
}

// The responsible-technician group (rejection 972 where the state requires it): written when
// given, with idCSRT and hashCSRT only with a CSRT; the schema accepts every form.
TEST(NFeGerador, ResponsibleTechnicianGroup)
{
    struct Caso {
        const char *nome;
        std::optional<NFeRespTec> respTec;
        const char *idCSRT;   // nullptr: no idCSRT/hashCSRT
    };
    // The six fields are CNPJ, contact, e-mail, phone, idCSRT and CSRT, the last two empty here.
    // CNPJ and phone are expected back as digits only.
    const NFeRespTec contato{QStringLiteral("11.222.333/0001-81"), QStringLiteral("Suporte Frota"),
                             QStringLiteral("suporte@example.com"), QStringLiteral("(11) 3000-1000"), QString(), QString()};
    NFeRespTec comCsrt = contato;
    // Expected back as "01": the id is padded to two digits.
    comCsrt.idCSRT = QStringLiteral("1");
    comCsrt.CSRT = QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO");
    // An id with no CSRT must write neither idCSRT nor hashCSRT.
    NFeRespTec idSemCodigo = contato;
    idSemCodigo.idCSRT = QStringLiteral("01");
    const Caso casos[] = {{"sem o grupo", std::nullopt, nullptr},
                          {"os quatro valores", contato, nullptr},
                          {"com o CSRT", comCsrt, "01"},
                          {"id sem o código", idSemCodigo, nullptr}};
    for (const Caso &k : casos) {
        // Each form is checked in both models, as the group goes into NF-e and NFC-e alike.
        for (const int modelo : {55, 65}) {
            SCOPED_TRACE(std::string(k.nome) + " " + std::to_string(modelo));
            NFeFonte f = fonteBase(modelo);
            f.respTec = k.respTec;
            const QByteArray xml = assinadoValido(f);
            EXPECT_EQ(xpathCount(xml, "//n:infRespTec"), k.respTec ? 1 : 0);
            if (!k.respTec)
                continue;
            EXPECT_EQ(xpathText(xml, "//n:infRespTec/n:CNPJ"), QStringLiteral("11222333000181"));
            EXPECT_EQ(xpathText(xml, "//n:infRespTec/n:xContato"), QStringLiteral("Suporte Frota"));
            EXPECT_EQ(xpathText(xml, "//n:infRespTec/n:email"), QStringLiteral("suporte@example.com"));
            EXPECT_EQ(xpathText(xml, "//n:infRespTec/n:fone"), QStringLiteral("1130001000"));
            EXPECT_EQ(xpathCount(xml, "//n:infRespTec/n:hashCSRT"), k.idCSRT ? 1 : 0);
            if (k.idCSRT) {
                EXPECT_EQ(xpathText(xml, "//n:infRespTec/n:idCSRT"), QLatin1String(k.idCSRT));
                // SHA-1 over the CSRT and this document's key, in Base64.
                const QString chave = xpathText(xml, "//n:infNFe/@Id").mid(3);
                // The CSRT followed by the 44-digit key is hashed as UTF-8, and the 20-byte SHA-1
                // digest becomes 28 Base64 characters.
                EXPECT_EQ(xpathText(xml, "//n:infRespTec/n:hashCSRT"),
                          QString::fromLatin1(QCryptographicHash::hash((comCsrt.CSRT + chave).toUtf8(), QCryptographicHash::Sha1)
                                                  .toBase64()));
            }
        }
    }
}

// A term sale bills its instalments: fat with the number and the sum, one dup per instalment
// numbered 001, 002 ...; a cash sale has no cobr.
TEST(NFeGerador, BillingOfATermSale)
{
    NFeFonte f = fonteBase();
    // Two instalments, 4.00 and 6.00, summing to the 10.00 total.
    f.parcelas = {{1, c("4"), QDate(2025, 12, 10)}, {2, c("6"), QDate(2026, 1, 10)}};
    f.pagamentos = {{QStringLiteral("T"), c("10")}};
    // Indicator "A" writes no cobr even though instalments are present; only "P" bills them.
    f.indicadorPagamento = QStringLiteral("A");
    EXPECT_EQ(xpathCount(assinadoValido(f), "//n:cobr"), 0);
    f.indicadorPagamento = QStringLiteral("P");
    const QByteArray xml = assinadoValido(f);
    // nFat is the invoice number 457, and vOrig and vLiq are both the 10.00 total, as there is no
    // discount.
    EXPECT_EQ(xpathText(xml, "//n:fat/n:nFat"), QStringLiteral("457"));
    EXPECT_EQ(xpathText(xml, "//n:fat/n:vOrig"), QStringLiteral("10.00"));
    EXPECT_EQ(xpathText(xml, "//n:fat/n:vLiq"), QStringLiteral("10.00"));
    EXPECT_EQ(xpathTexts(xml, "//n:dup/n:nDup"), QStringList({"001", "002"}));
    EXPECT_EQ(xpathTexts(xml, "//n:dup/n:dVenc"), QStringList({"2025-12-10", "2026-01-10"}));
    EXPECT_EQ(xpathTexts(xml, "//n:dup/n:vDup"), QStringList({"4.00", "6.00"}));
}

// The authorised parties of the company, the recipient left out.
TEST(NFeGerador, AuthorisedPartiesLeaveOutTheRecipient)
{
    NFeFonte f = fonteBase();
    // The middle entry is the recipient's own CNPJ without punctuation, so it is left out. The
    // others are written as digits only, the 14-digit one under CNPJ and the 11-digit one under
    // CPF.
    f.autorizados = {QStringLiteral("55.666.777/0001-88"), QStringLiteral("99888777000166"), QStringLiteral("123.456.789-09")};
    const QByteArray xml = assinadoValido(f);
    EXPECT_EQ(xpathTexts(xml, "//n:autXML/n:CNPJ"), QStringList({"55666777000188"}));
    EXPECT_EQ(xpathTexts(xml, "//n:autXML/n:CPF"), QStringList({"12345678909"}));
}

// The item's value is quantity times unit value rounded to cents, and the total is the sum of
// the items' values.
TEST(NFeGerador, ItemValuesAndTotals)
{
    struct Caso {
        std::vector<std::pair<const char *, const char *>> itens;   // quantity, unit value
        QStringList vProdItens;
        const char *vProd;
    };
    // Traced rows: 3 x 0.3333 = 0.9999 is written 1.00. Three items of 0.3333 each round to 0.33
    // and total 0.99, not 1.00, so the total sums the rounded item values. 1.5 x 0.125 = 0.1875
    // gives 0.19, and 12.345 x 100.0001 = 1234.5012345 gives 1234.50.
    const Caso casos[] = {
        {{{"3", "0.3333"}}, {"1.00"}, "1.00"},
        {{{"1", "0.3333"}, {"1", "0.3333"}, {"1", "0.3333"}}, {"0.33", "0.33", "0.33"}, "0.99"},
        {{{"2.5", "0.125"}}, {"0.31"}, "0.31"},      // 0.3125: half to even
        {{{"1.5", "0.125"}}, {"0.19"}, "0.19"},      // 0.1875
        {{{"12.345", "100.0001"}}, {"1234.50"}, "1234.50"},
    };
    for (const Caso &k : casos) {
        NFeFonte f = fonteBase();
        f.itens.clear();
        int n = 0;
        for (const auto &[q, v] : k.itens) {
            NFeItem i = itemBase(++n);
            i.NFQUANT = c(q);
            i.NFVALUN = c(v);
            // Situations 41 and 07 carry no tax values, so itemBase's fixed ICMS, PIS and COFINS
            // amounts need not match the new item values.
            i.STICMS = QStringLiteral("41");
            i.NFSTPIS = i.NFSTCOFINS = QStringLiteral("07");
            f.itens.push_back(i);
        }
        // The expected sum is stored as the invoice total, so the total check accepts each
        // document.
        f.nota.NFVALTOTAL = c(k.vProd);
        const QByteArray xml = assinadoValido(f);
        EXPECT_EQ(xpathTexts(xml, "//n:det/n:prod/n:vProd"), k.vProdItens);
        EXPECT_EQ(xpathText(xml, "//n:ICMSTot/n:vProd"), QLatin1String(k.vProd));
        EXPECT_EQ(xpathText(xml, "//n:ICMSTot/n:vNF"), QLatin1String(k.vProd));
    }
}

// vNF by the published formula; a difference of more than a cent from NFVALTOTAL is refused
// with both values.
TEST(NFeGerador, TotalMustMatchTheInvoice)
{
    // One item carries freight, insurance, other costs, a discount, IPI and ICMS ST, so every term
    // of the vNF formula is non-zero.
    NFeFonte f = fonteBase();
    NFeItem &i = f.itens.front();
    i.FRETE = c("2");
    i.SEGURO = c("1");
    i.VALOUTDES = c("0.50");
    i.NFVALDESC = c("1.50");
    i.STIPI = QStringLiteral("50");
    i.CODENQUAD = QString();
    i.BASEIPI = c("10");
    i.NFIPI = c("5");
    i.NFVALIPI = c("0.50");
    i.STICMS = QStringLiteral("10");
    i.BASEICMST = c("12");
    i.ALICMSST = c("18");
    i.NFVALICMST = c("0.36");
    // vNF = 10.00 - 1.50 discount + 0.36 ST + 2.00 freight + 1.00 insurance + 0.50 other + 0.50
    // IPI = 12.86. Stored totals of 12.85 and 12.87 are within a cent and accepted; 12.88 and
    // 10.00 are refused.
    for (const auto &[total, aceito] : std::vector<std::pair<const char *, bool>>{
             {"12.86", true}, {"12.87", true}, {"12.85", true}, {"12.88", false}, {"10.00", false}}) {
        f.nota.NFVALTOTAL = c(total);
        if (aceito) {
            const QByteArray xml = assinadoValido(f);
            EXPECT_EQ(xpathText(xml, "//n:ICMSTot/n:vNF"), QStringLiteral("12.86"));
            // CODENQUAD is empty, and 999 is expected as the cEnq written in its place.
            EXPECT_EQ(xpathText(xml, "//n:IPI/n:cEnq"), QStringLiteral("999"));
            EXPECT_EQ(xpathText(xml, "//n:ICMSTot/n:vST"), QStringLiteral("0.36"));
        } else {
            const QString erro = erroDe(f);
            // The refusal must name both the computed 12.86 and the stored total of the row.
            EXPECT_TRUE(erro.contains(QStringLiteral("12.86")) && erro.contains(QLatin1String(total))) << qPrintable(erro);
        }
    }
}

// Every ICMS situation of the normal regime and of the simple one gives its group, which the
// schema accepts; unknown ones are refused.
TEST(NFeGerador, IcmsGroups)
{
    struct Caso {
        int regime;
        const char *situacao;
        const char *grupo;   // nullptr: refused
        bool st;             // carries ICMS ST (counted in vNF)
    };
    // The rows show groups being shared: 40, 41 and 50 all give ICMS40. In the simple regime, 102,
    // 0103, 300 and 400 give ICMSSN102, and 203 gives ICMSSN202. CRT 2 takes the simple codes and
    // is written as CRT 1.
    const Caso casos[] = {
        {3, "000", "ICMS00", false},        {3, "10", "ICMS10", true},          {3, "020", "ICMS20", false},
        {3, "30", "ICMS30", true},          {3, "40", "ICMS40", false},         {3, "41", "ICMS40", false},
        {3, "50", "ICMS40", false},         {3, "51", "ICMS51", false},         {3, "60", "ICMS60", false},
        {3, "70", "ICMS70", true},          {3, "90", "ICMS90", true},          {3, "99", nullptr, false},
        {3, "", nullptr, false},            {1, "101", "ICMSSN101", false},     {1, "102", "ICMSSN102", false},
        {1, "0103", "ICMSSN102", false},    {1, "201", "ICMSSN201", true},      {1, "202", "ICMSSN202", true},
        {1, "203", "ICMSSN202", true},      {1, "300", "ICMSSN102", false},     {1, "400", "ICMSSN102", false},
        {1, "500", "ICMSSN500", false},     {1, "900", "ICMSSN900", true},      {1, "00", nullptr, false},
        {2, "102", "ICMSSN102", false},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(QStringLiteral("CRT %1 situação %2").arg(k.regime).arg(QLatin1String(k.situacao)).toStdString());
        NFeFonte f = fonteBase();
        f.emitente.REGIMET = k.regime;
        NFeItem &i = f.itens.front();
        i.STICMS = QString::fromLatin1(k.situacao);
        // Reduction, ST and credit fields are all filled for every row, so each group finds
        // whatever values it writes.
        i.REDICMS = c("10");
        i.ORIGSTICM = 2;
        i.TIPCBCICMST = 4;
        i.IVA = c("40");
        i.BASEICMST = c("14");
        i.ALICMSST = c("18");
        i.NFVALICMST = c("0.72");
        i.ICMSCREDS = c("2.56");
        i.ICMSVCRED = c("0.26");
        // Groups that carry ST add the 0.72 of NFVALICMST to vNF, so their rows expect 10.72
        // instead of 10.00.
        f.nota.NFVALTOTAL = k.st ? c("10.72") : c("10");
        if (!k.grupo) {
            EXPECT_FALSE(erroDe(f).isEmpty());
            continue;
        }
        const QByteArray xml = assinadoValido(f);
        EXPECT_EQ(xpathCount(xml, QStringLiteral("//n:ICMS/n:%1").arg(QLatin1String(k.grupo))), 1);
        EXPECT_EQ(xpathText(xml, "//n:ICMS/*/n:orig"), QStringLiteral("2"));
        EXPECT_EQ(xpathText(xml, "//n:emit/n:CRT"), k.regime == 3 ? QStringLiteral("3") : QStringLiteral("1"));
    }
}

// IPI only in an NF-e; PIS and COFINS by their situation.
TEST(NFeGerador, IpiPisCofinsGroups)
{
    struct Caso {
        const char *pis;
        const char *grupoPis;
    };
    // One situation drives both PIS and COFINS. The part of the group name after "PIS" names the
    // COFINS group too: "PISAliq" gives COFINSAliq.
    const Caso casos[] = {{"01", "PISAliq"}, {"02", "PISAliq"}, {"03", "PISQtde"}, {"07", "PISNT"}, {"49", "PISOutr"}, {"99", "PISOutr"}};
    for (const Caso &k : casos) {
        NFeFonte f = fonteBase();
        f.itens.front().NFSTPIS = QString::fromLatin1(k.pis);
        f.itens.front().NFSTCOFINS = QString::fromLatin1(k.pis);
        const QByteArray xml = assinadoValido(f);
        EXPECT_EQ(xpathCount(xml, QStringLiteral("//n:PIS/n:%1").arg(QLatin1String(k.grupoPis))), 1) << k.pis;
        EXPECT_EQ(xpathCount(xml, QStringLiteral("//n:COFINS/n:COFINS%1").arg(QLatin1String(k.grupoPis).mid(3))), 1) << k.pis;
    }
    for (const int modelo : {55, 65}) {
        NFeFonte f = fonteBase(modelo);
        NFeItem &i = f.itens.front();
        i.STIPI = QStringLiteral("53");
        i.CODENQUAD = QStringLiteral("301");
        const QByteArray xml = assinadoValido(f);
        // IPI is left out of the NFC-e even with an IPI situation and a framing code set.
        EXPECT_EQ(xpathCount(xml, "//n:IPI/n:IPINT"), modelo == 55 ? 1 : 0);
        if (modelo == 55) {
            EXPECT_EQ(xpathText(xml, "//n:IPI/n:cEnq"), QStringLiteral("301"));
        }
    }
}

// The four kinds of referred document; another kind has no group.
TEST(NFeGerador, ReferredDocuments)
{
    // Five references, one per kind 1 to 4 plus kind 7, all on the base document.
    NFeFonte f = fonteBase();
    NFeReferencia nfe;
    nfe.TIPONF = 1;
    nfe.CHAVE = QStringLiteral("35251011222333000181550010000001231000001232");
    NFeReferencia papel;
    papel.TIPONF = 2;
    papel.UF = QStringLiteral("35");
    // Expected as "2510": the separator is dropped.
    papel.AAMM = QStringLiteral("25/10");
    papel.CNPJ = QStringLiteral("11.222.333/0001-81");
    // Expected as "01": the model is padded to two digits.
    papel.NFMOD = QStringLiteral("1");
    papel.NFSERIE = QStringLiteral("2");
    papel.NRO = 88;
    NFeReferencia produtor;
    produtor.TIPONF = 3;
    produtor.UF = QStringLiteral("41");
    produtor.AAMM = QStringLiteral("2509");
    // A formatted CPF in the CNPJ field is written as refNFP/CPF, digits only.
    produtor.CNPJ = QStringLiteral("123.456.789-09");
    // Expected in upper case as ISENTO.
    produtor.INSCEST = QStringLiteral("isento");
    produtor.NFMOD = QStringLiteral("04");
    produtor.NFSERIE = QStringLiteral("0");
    produtor.NRO = 5;
    NFeReferencia cupom;
    // Kind 4 is written as refECF, with model 2B and the nCOO given.
    cupom.TIPONF = 4;
    cupom.NRO = 3;
    cupom.NCOO = 123456;
    NFeReferencia outra;
    // Kind 7 has no group, which is why only four NFref are counted.
    outra.TIPONF = 7;
    f.referencias = {nfe, papel, produtor, cupom, outra};
    const QByteArray xml = assinadoValido(f);
    EXPECT_EQ(xpathCount(xml, "//n:NFref"), 4);
    EXPECT_EQ(xpathText(xml, "//n:NFref/n:refNFe"), nfe.CHAVE);
    EXPECT_EQ(xpathText(xml, "//n:refNF/n:AAMM"), QStringLiteral("2510"));
    EXPECT_EQ(xpathText(xml, "//n:refNF/n:mod"), QStringLiteral("01"));
    EXPECT_EQ(xpathText(xml, "//n:refNFP/n:CPF"), QStringLiteral("12345678909"));
    EXPECT_EQ(xpathText(xml, "//n:refNFP/n:IE"), QStringLiteral("ISENTO"));
    EXPECT_EQ(xpathText(xml, "//n:refECF/n:mod"), QStringLiteral("2B"));
    EXPECT_EQ(xpathText(xml, "//n:refECF/n:nCOO"), QStringLiteral("123456"));
}

// Carrier, retained ICMS, vehicle, trailer and volumes.
TEST(NFeGerador, Transport)
{
    NFeFonte f = fonteBase();
    f.nota.NFFRETCIFFOB = QStringLiteral("1");
    f.nota.NFQUATVOL = c("3.7");
    f.nota.ESPECIE = QStringLiteral("CAIXA");
    f.nota.PESOL = c("10.5");
    f.nota.PESOB = c("11.25");
    NFeTransporte &t = f.transporte;
    t.existe = true;
    t.TRANOM = QStringLiteral("Transportes Rápidos Ltda");
    t.DOCUME = QStringLiteral("22.333.444/0001-55");
    t.ISNCEST = QStringLiteral("244.555.666.777");
    t.ENDERE = QStringLiteral("Rodovia, km 90");
    t.MUNICIPIO = QStringLiteral("Campinas");
    // Lower-case "sp" is expected back as SP.
    t.ESTADO = QStringLiteral("sp");
    t.VSRICM = c("100");
    t.BCRICM = c("100");
    t.ALRICM = c("12");
    t.VLRICM = c("12");
    // Expected back as 5353, and the plate "abc-1d23" as ABC1D23: punctuation is removed and
    // letters are put in upper case.
    t.TRCFOP = QStringLiteral("5.353");
    t.MUNICM = 3509502;
    t.PALVEI = QStringLiteral("abc-1d23");
    t.UFPVEI = QStringLiteral("SP");
    t.PALREB = QStringLiteral("XYZ9876");
    t.UFPREB = QStringLiteral("MG");
    const QByteArray xml = assinadoValido(f);
    EXPECT_EQ(xpathText(xml, "//n:transp/n:modFrete"), QStringLiteral("1"));
    EXPECT_EQ(xpathText(xml, "//n:transporta/n:CNPJ"), QStringLiteral("22333444000155"));
    EXPECT_EQ(xpathText(xml, "//n:transporta/n:UF"), QStringLiteral("SP"));
    EXPECT_EQ(xpathText(xml, "//n:retTransp/n:CFOP"), QStringLiteral("5353"));
    EXPECT_EQ(xpathText(xml, "//n:veicTransp/n:placa"), QStringLiteral("ABC1D23"));
    EXPECT_EQ(xpathText(xml, "//n:reboque/n:placa"), QStringLiteral("XYZ9876"));
    // 3.7 volumes are expected as "3", without the fraction, while pesoB 11.25 is written with
    // three decimals.
    EXPECT_EQ(xpathText(xml, "//n:vol/n:qVol"), QStringLiteral("3"));
    EXPECT_EQ(xpathText(xml, "//n:vol/n:pesoB"), QStringLiteral("11.250"));

    // Codes 0 and 2 are written as they stand; an empty code and 5 both become 9.
    for (const auto &[codigo, modFrete] : std::vector<std::pair<QString, QString>>{{"0", "0"}, {"2", "2"}, {"", "9"}, {"5", "9"}}) {
        NFeFonte g = fonteBase();
        g.nota.NFFRETCIFFOB = codigo;
        EXPECT_EQ(xpathText(assinadoValido(g), "//n:transp/n:modFrete"), modFrete) << qPrintable(codigo);
    }
}

// Texts: line breaks become "|", ends are trimmed, typographic characters become plain ones;
// infCpl joins the three texts; digits only in phones, CEP, CNPJ and IE.
TEST(NFeGerador, TextsAndDigits)
{
    // In the "Ω ﬁ x" row the ligature becomes "fi" and the omega is dropped. A tab becomes a
    // space, and an all-blank text becomes empty.
    const std::pair<QString, QString> textos[] = {
        {QStringLiteral(" Linha 1\r\nLinha 2\nLinha 3 "), QStringLiteral("Linha 1|Linha 2|Linha 3")},
        {QStringLiteral("“Aspas” ‘simples’ – traço — longo…"), QStringLiteral("\"Aspas\" 'simples' - traço - longo...")},
        {QStringLiteral("Ação\tçã"), QStringLiteral("Ação çã")},
        {QStringLiteral("Ω ﬁ x"), QStringLiteral("fi x")},
        {QStringLiteral("   "), QString()},
    };
    for (const auto &[de, para] : textos)
        EXPECT_EQ(nfe::textoFiscal(de), para) << qPrintable(de);

    NFeFonte f = fonteBase();
    f.nota.INFOCOMPLEM = QStringLiteral("Pedido 12\r\nEntrega à tarde");
    // A blank text adds no separator: infCpl joins only INFOCOMPLEM and MENSTRIB with "|".
    f.nota.INFOCOMPLEM2 = QStringLiteral("  ");
    f.nota.MENSTRIB = QStringLiteral("Tributos “aproximados”");
    f.nota.NFOBS = QStringLiteral("Obs do fisco");
    // A CEP with seven digits is padded to 01310100, and the issuer's "1001-000" likewise to
    // 01001000.
    f.nota.NFCEP = QStringLiteral("1310-100");
    f.nota.NFFONE = QStringLiteral("(11) 9 8888-7777");
    f.emitente.EMPCEP = QStringLiteral("1001-000");
    f.itens.front().DESCRI = QStringLiteral("Óleo “5W30” – 1 L");
    // The recipient's phone "(11) 9 8888-7777" keeps only its digits, 11988887777.
    const QByteArray xml = assinadoValido(f);
    EXPECT_EQ(xpathText(xml, "//n:infAdic/n:infCpl"), QStringLiteral("Pedido 12|Entrega à tarde|Tributos \"aproximados\""));
    EXPECT_EQ(xpathText(xml, "//n:infAdic/n:infAdFisco"), QStringLiteral("Obs do fisco"));
    EXPECT_EQ(xpathText(xml, "//n:enderDest/n:CEP"), QStringLiteral("01310100"));
    EXPECT_EQ(xpathText(xml, "//n:enderEmit/n:CEP"), QStringLiteral("01001000"));
    EXPECT_EQ(xpathText(xml, "//n:enderDest/n:fone"), QStringLiteral("11988887777"));
    EXPECT_EQ(xpathText(xml, "//n:emit/n:IE"), QStringLiteral("111222333444"));
    EXPECT_EQ(xpathText(xml, "//n:prod/n:xProd"), QStringLiteral("Óleo \"5W30\" - 1 L"));

    // An empty CEP leaves the element out instead of writing it empty.
    f.nota.NFCEP = QString();
    EXPECT_EQ(xpathCount(assinadoValido(f), "//n:enderDest/n:CEP"), 0);
}

// Bar codes: a GTIN with a right check digit is kept, anything else is "SEM GTIN".
TEST(NFeGerador, GtinOrSemGtin)
{
    // The rows cover valid 13-, 8-, 12- and 14-digit codes. 7891234567896 differs from a valid
    // code only in its last digit and becomes SEM GTIN. The hyphen in the last row is removed
    // before the check.
    const std::pair<const char *, const char *> casos[] = {
        {"7891234567895", "7891234567895"}, {"7891234567896", "SEM GTIN"}, {"96385074", "96385074"},
        {"036000291452", "036000291452"},   {"17891234567892", "17891234567892"}, {"12345", "SEM GTIN"},
        {"", "SEM GTIN"}, {"789-1234567895", "7891234567895"}};
    for (const auto &[barras, cEAN] : casos) {
        NFeFonte f = fonteBase();
        f.itens.front().CODBARRA = QString::fromLatin1(barras);
        const QByteArray xml = assinadoValido(f);
        EXPECT_EQ(xpathText(xml, "//n:prod/n:cEAN"), QLatin1String(cEAN)) << barras;
        // cEANTrib must always match cEAN.
        EXPECT_EQ(xpathText(xml, "//n:prod/n:cEANTrib"), QLatin1String(cEAN)) << barras;
    }
}

// Homologation: the authority's fixed texts in the NF-e recipient's name and in the NFC-e's
// first item; production keeps the names.
TEST(NFeGerador, HomologationTexts)
{
    // 1 is homologation, giving tpAmb 2; 0 is production, giving tpAmb 1.
    for (const int ambiente : {1, 0}) {
        NFeFonte f = fonteBase(55);
        f.emitente.AMBIENTE = ambiente;
        const QByteArray nfe = assinadoValido(f);
        EXPECT_EQ(xpathText(nfe, "//n:ide/n:tpAmb"), ambiente ? QStringLiteral("2") : QStringLiteral("1"));
        EXPECT_EQ(xpathText(nfe, "//n:dest/n:xNome"),
                  ambiente ? QStringLiteral("NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL") : QStringLiteral("CLIENTE DE TESTE"));

        NFeFonte g = fonteBase(65);
        g.emitente.AMBIENTE = ambiente;
        // A second item shows that only the first item's description is replaced; the total is
        // raised to 20.00 for the two items of 10.00.
        g.itens.push_back(itemBase(2));
        g.nota.NFVALTOTAL = c("20");
        const QByteArray nfce = assinadoValido(g);
        EXPECT_EQ(xpathTexts(nfce, "//n:prod/n:xProd"),
                  QStringList({ambiente ? QStringLiteral("NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL")
                                        : QStringLiteral("PRODUTO DE TESTE"),
                               QStringLiteral("PRODUTO DE TESTE")}));
    }
}

// Date-times carry the issuer's UTC offset: the configured one, else that of the default zone
// of the issuer's state at that moment; never the machine's (run here with the clock in UTC).
TEST(NFeGerador, DateTimesWithOffset)
{
    // Puts the process clock in UTC while this object lives, so the machine's offset cannot pass
    // for any expected one.
    const frota::test::FusoDoProcesso utc("UTC");
    struct Caso {
        const char *uf;
        const char *fuso;
        const char *dhEmi;
        const char *dhSaiEnt;
    };
    // Without a configured offset, the rows expect -03:00 for SP, -04:00 for AM and MT and -05:00
    // for AC; a configured -05:00 overrides AM's -04:00. The wall-clock times of DATFAT and NFDATA
    // stay as stored, and only the offset varies.
    const Caso casos[] = {
        {"SP", "-03:00", "2025-11-10T10:00:00-03:00", "2025-11-10T10:30:00-03:00"},
        {"SP", "", "2025-11-10T10:00:00-03:00", "2025-11-10T10:30:00-03:00"},
        {"AM", "", "2025-11-10T10:00:00-04:00", "2025-11-10T10:30:00-04:00"},
        {"AC", "", "2025-11-10T10:00:00-05:00", "2025-11-10T10:30:00-05:00"},
        {"MT", "", "2025-11-10T10:00:00-04:00", "2025-11-10T10:30:00-04:00"},
        {"AM", "-05:00", "2025-11-10T10:00:00-05:00", "2025-11-10T10:30:00-05:00"},   // the west of the state
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.uf);
        NFeFonte f = fonteBase();
        f.emitente.UF = QLatin1String(k.uf);
        f.fusoHorario = QLatin1String(k.fuso);
        f.nota.NFUF = QLatin1String(k.uf);
        const QByteArray xml = assinadoValido(f);
        EXPECT_EQ(xpathText(xml, "//n:ide/n:dhEmi"), QLatin1String(k.dhEmi));
        EXPECT_EQ(xpathText(xml, "//n:ide/n:dhSaiEnt"), QLatin1String(k.dhSaiEnt));
    }
}

// Finality and direction codes.
TEST(NFeGerador, PurposeAndDirection)
{
    // FINEMISS 0 to 3 give finNFe 1 to 4, and 9 falls back to 1. ENTSAI "E", in either case, gives
    // tpNF 0; "S" and empty give 1.
    const std::tuple<int, const char *, const char *, const char *> casos[] = {
        {0, "S", "1", "1"}, {1, "S", "2", "1"}, {2, "E", "3", "0"}, {3, "e", "4", "0"}, {9, "", "1", "1"}};
    for (const auto &[finemiss, entsai, finNFe, tpNF] : casos) {
        NFeFonte f = fonteBase();
        f.nota.FINEMISS = finemiss;
        f.nota.ENTSAI = QString::fromLatin1(entsai);
        const QByteArray xml = assinadoValido(f);
        EXPECT_EQ(xpathText(xml, "//n:ide/n:finNFe"), QLatin1String(finNFe)) << finemiss;
        EXPECT_EQ(xpathText(xml, "//n:ide/n:tpNF"), QLatin1String(tpNF)) << finemiss;
    }
}

// Fuel items carry the ANP group with the recipient's state.
TEST(NFeGerador, FuelGroup)
{
    NFeFonte f = fonteBase();
    // The recipient is in RJ and the issuer in SP, so UFCons shows that the recipient's state is
    // used.
    f.nota.NFUF = QStringLiteral("RJ");
    NFeItem &i = f.itens.front();
    i.CODANP = QStringLiteral("320102001");
    i.DESCANP = QStringLiteral("GASOLINA C COMUM");
    i.NROPEDIDO = QStringLiteral("PED-77");
    i.NROITEMPED = QStringLiteral("3");
    i.INFADICIONAL = QStringLiteral("Lote 5\r\nValidade 12/2026");
    // Line breaks in the item's additional text are expected as "|", as in the other texts.
    const QByteArray xml = assinadoValido(f);
    EXPECT_EQ(xpathText(xml, "//n:comb/n:cProdANP"), QStringLiteral("320102001"));
    EXPECT_EQ(xpathText(xml, "//n:comb/n:UFCons"), QStringLiteral("RJ"));
    EXPECT_EQ(xpathText(xml, "//n:prod/n:xPed"), QStringLiteral("PED-77"));
    EXPECT_EQ(xpathText(xml, "//n:det/n:infAdProd"), QStringLiteral("Lote 5|Validade 12/2026"));
}

// The NFC-e's QR code (version 3): "<url>?p=<key>|3|<tpAmb>", which the schema's pattern takes
// and a QR image of it reads back through zbarimg.
TEST(NFeGerador, NfceQrCode)
{
    NFeFonte f = fonteBase(65);
    const QByteArray xml = assinadoValido(f);
    // The Id is "NFe" plus the 44-digit key, which the QR code must carry.
    const QString chave = xpathText(xml, "//n:infNFe/@Id").mid(3);
    const QString qr = xpathText(xml, "//n:infNFeSupl/n:qrCode");
    // The base document is in homologation, so the last field of the code is tpAmb 2.
    EXPECT_EQ(qr, f.urlQRCode + QStringLiteral("?p=") + chave + QStringLiteral("|3|2"));
    // The pattern takes a 34-digit prefix, tpEmis 1, 3 or 4, nine more digits, version 3 and tpAmb
    // 1 or 2.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^((HTTPS?|https?)://.*\\?p=([0-9]{34}(1|3|4)[0-9]{9})\\|[3]\\|[1-2])$"))
                    .match(qr)
                    .hasMatch())
        << qPrintable(qr);
    EXPECT_EQ(xpathText(xml, "//n:infNFeSupl/n:urlChave"), f.urlChave);
    // The Signature comes after infNFeSupl.
    EXPECT_EQ(xpathText(xml, "name(/n:NFe/*[last()])"), QStringLiteral("Signature"));

    // Version 0 lets libqrencode pick the smallest size that holds the text, at error-correction
    // level M, in 8-bit mode and case-sensitive.
    QRcode *codigo = QRcode_encodeString(qr.toUtf8().constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    ASSERT_NE(codigo, nullptr);
    // Each module is six pixels, with a four-module white margin on every side; a code 29 modules
    // wide becomes 29 x 6 + 48 = 222 pixels square.
    const int modulo = 6;
    const int margem = 4 * modulo;
    QImage imagem(codigo->width * modulo + 2 * margem, codigo->width * modulo + 2 * margem, QImage::Format_Grayscale8);
    imagem.fill(255);
    // In libqrencode's output, the lowest bit of each byte marks a dark module. Each dark module
    // is painted as a 6x6 black square on the white image.
    for (int y = 0; y < codigo->width; ++y)
        for (int x = 0; x < codigo->width; ++x)
            if (codigo->data[y * codigo->width + x] & 1)
                for (int dy = 0; dy < modulo; ++dy)
                    for (int dx = 0; dx < modulo; ++dx)
                        imagem.setPixel(margem + x * modulo + dx, margem + y * modulo + dy, qRgb(0, 0, 0));
    // Freed once drawn; after this only the image is used.
    QRcode_free(codigo);
    QTemporaryDir pasta;
    const QString png = pasta.filePath(QStringLiteral("qr.png"));
    ASSERT_TRUE(imagem.save(png));
    const auto lido = frota::test::runProgram(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png});
    ASSERT_TRUE(lido.ok) << qPrintable(lido.output);
    // The last line is the code (the tool may print notices before it).
    EXPECT_EQ(lido.output.trimmed().section(QLatin1Char('\n'), -1), qr);

    // Without the base URL, the NFC-e is refused with a message naming the QR Code.
    f.urlQRCode.clear();
    EXPECT_TRUE(erroDe(f).contains(QStringLiteral("QR Code")));
}

// A document that cannot be right is refused before anything else.
TEST(NFeGerador, RefusedDocuments)
{
    struct Caso {
        const char *nome;
        std::function<void(NFeFonte &)> mudar;
        const char *trecho;
    };
    // Each case changes one field of the base document: no items, an empty DATFAT, model 57, IPI
    // situation 77, PIS situation 30, a three-digit CODEST and a 15-digit CNPJ.
    const Caso casos[] = {
        {"sem itens", [](NFeFonte &f) { f.itens.clear(); }, "itens"},
        {"sem data", [](NFeFonte &f) { f.nota.DATFAT = QDateTime(); }, "DATFAT"},
        {"modelo", [](NFeFonte &f) { f.modelo = 57; }, "Modelo"},
        {"IPI", [](NFeFonte &f) { f.itens.front().STIPI = QStringLiteral("77"); }, "IPI"},
        {"PIS", [](NFeFonte &f) { f.itens.front().NFSTPIS = QStringLiteral("30"); }, "PIS"},
        {"UF", [](NFeFonte &f) { f.emitente.CODEST = 350; }, "CODEST"},
        {"CNPJ", [](NFeFonte &f) { f.emitente.EMPCNPJ = QStringLiteral("123456789012345"); }, "CNPJ"},
    };
    // The unchanged base document must also generate without error, so the refusal and its message
    // can only come from the single change.
    for (const Caso &k : casos)
        EXPECT_TRUE(erroDe(fonteBase()).isEmpty() && erroDe([&] {
                        NFeFonte f = fonteBase();
                        k.mudar(f);
                        return f;
                    }()).contains(QString::fromUtf8(k.trecho)))
            << k.nome;
}
