// The CT-e writer: the rules that turn the CT-e row into the document (codes, taker, ICMS group,
// units, instalments, formats), read back with XPath; every document the cases build is signed
// and checked by the official schema (xmllint), its road modal by the modal's own schema, and
// its signature by xmlsec1.

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "CTeExemplo.h"
#include "fiscal/CTeGerador.h"
#include "fiscal/CTeMontagem.h"
#include "fiscal/ErroFiscal.h"
#include "platform/fiscal/Certificate.h"
#include "platform/fiscal/XmlSigner.h"
#include "support/CurrencyLiteral.h"
#include "support/FiscalCheckers.h"
#include "support/TestPki.h"
#include "support/XmlPath.h"

using frota::test::TestPki;

namespace {

// An XPath over the CT-e namespace: "ide/nCT" selects //*[local-name()='ide']/*[local-name()='nCT'].
QString caminho(const QString &passos)
{
    // Each step is matched by local name only, so the path finds CT-e elements without binding a
    // prefix to the document's default namespace; only the first step gets "//", so the first name
    // may sit at any depth and each later one must be its direct child.
    QString r;
    for (const QString &p : passos.split(QLatin1Char('/')))
        r += (r.isEmpty() ? QStringLiteral("//") : QStringLiteral("/")) + QStringLiteral("*[local-name()='%1']").arg(p);
    return r;
}
QString texto(const QByteArray &xml, const QString &passos)
{
    // The tests compare this with "" where an element must be absent, as with pRedBC and vBC in
    // GruposDeICMS, so an empty element and a missing one read the same here; quantos tells them
    // apart.
    return frota::test::xpathText(xml, caminho(passos));
}
QStringList textos(const QByteArray &xml, const QString &passos)
{
    // Used for elements that repeat, such as the duplicatas, and compared as an ordered list, so
    // document order matters.
    return frota::test::xpathTexts(xml, caminho(passos));
}
int quantos(const QByteArray &xml, const QString &passos)
{
    // Asserts absence with 0, or exactly one group with 1, where the text alone could not tell a
    // missing element from an empty one.
    return frota::test::xpathCount(xml, caminho(passos));
}

// A party in São Paulo.
cte::CTeFonteCliente cliente(const QString &nome, const QString &doc, const QString &ie)
{
    // Only name, document and IE vary between parties; city and state are fixed.
    return frota::test::clienteCTeExemplo(nome, doc, ie, QStringLiteral("SAO PAULO"), QStringLiteral("SP"));
}

// A CT-e the schema accepts: the example CT-e (company in São Paulo, normal regime,
// homologation) with shipper and consignee in São Paulo, one referenced NF-e, no instalments.
cte::CTeFonte fonteBase()
{
    // Each test copies this source and changes only the fields it is about, so every value below
    // is the baseline the cases' expectations assume.
    cte::CTeFonte f = frota::test::fonteCTeExemplo();
    f.EMPFANTASIA = QStringLiteral("TRANSPORTES TESTE");
    f.EMPNOME = QStringLiteral("TRANSPORTES TESTE LTDA");
    f.MENSTRIB = QStringLiteral("ICMS conforme legislação");
    f.NFVALTOTAL = C("1000");
    f.BASEICMS = C("1000");
    f.NFVALICMS = C("120");
    // Punctuated CNPJ and IE, which the base test expects back as digits only (rem/CNPJ
    // 33444555000190).
    f.remetente = cliente(QStringLiteral("REMETENTE SA"), QStringLiteral("33.444.555/0001-90"), QStringLiteral("123.456.789.110"));
    f.destinatario = cliente(QStringLiteral("DESTINATARIO LTDA"), QStringLiteral("123.456.789-09"), QStringLiteral("ISENTO"));
    // A single NF-e key, read back as infDoc/infNFe/chave; FormatosEPartesOpcionais clears the
    // list to show infDoc is then left out.
    f.referencias = {QStringLiteral("35240133444555000190550010000012341000012345")};
    // No instalments, so the base document has no cobr group;
    // DuasParcelasSomamAFaturaECadaDuplicataTemSeuVencimento fills them in.
    f.parcelas.clear();
    return f;
}

const frota::fiscal::XmlSigner &assinador()
{
    // A function-local static: the company certificate is loaded from the shared test PKI once, on
    // first use, and this one signer serves every test in the process; the load error text is not
    // kept, so failures surface through sign's error in assinadoValido.
    static const frota::fiscal::XmlSigner signer([] {
        QString erro;
        return frota::fiscal::Certificate::fromPfxFile(TestPki::shared().companyPfx(), TestPki::password(), &erro);
    }());
    return signer;
}

QString schemas()
{
    // The folder of the 4.00 schemas; both the main XSD and the road modal XSD names are appended
    // to it.
    return frota::test::fiscalSchemas() + QStringLiteral("/cte-4.00/");
}

// The document signed; the test fails unless the official schemas accept it and its modal, and
// xmlsec1 verifies its signature with the test authority.
QByteArray assinadoValido(const cte::CTeFonte &f)
{
    // montarCTe builds the document model from the row and escreverCTe writes it; either may throw
    // ErroFiscal, as erroDe relies on.
    const cte::CTeDocumento d = cte::montarCTe(f);
    frota::fiscal::XmlDocument doc = cte::escreverCTe(d);
    QString erro;
    // The signature references the infCte element by name; the same name and the CT-e namespace
    // are given to xmlsecVerify below.
    const QByteArray xml = assinador().sign(doc.toByteArray(false), QStringLiteral("infCte"), &erro);
    // EXPECT rather than ASSERT, so all three checks run and report together and the XML is still
    // returned for the caller's XPath checks.
    EXPECT_FALSE(xml.isEmpty()) << qPrintable(erro);
    const auto schema = frota::test::xmllintValidate(xml, schemas() + QStringLiteral("cte_v4.00.xsd"));
    EXPECT_TRUE(schema.ok) << qPrintable(schema.output) << "\n" << xml.constData();
    // The road modal is validated separately against its own schema, from xmlRodo(d) and not from
    // the signed document.
    const auto modal = frota::test::xmllintValidate(cte::xmlRodo(d), schemas() + QStringLiteral("cteModalRodoviario_v4.00.xsd"));
    EXPECT_TRUE(modal.ok) << qPrintable(modal.output);
    const auto assinatura = frota::test::xmlsecVerify(xml, TestPki::shared().caPem(), QStringLiteral("infCte"),
                                                      QStringLiteral("http://www.portalfiscal.inf.br/cte"));
    EXPECT_TRUE(assinatura.ok) << qPrintable(assinatura.output);
    return xml;
}

// Returns the ErroFiscal message, or an empty string when both steps succeed; the cases test it
// with contains(), which is false on an empty string, so a source that is wrongly accepted fails
// the test. Other exception types are not caught.
QString erroDe(const cte::CTeFonte &f)
{
    try {
        cte::escreverCTe(cte::montarCTe(f));
    } catch (const ErroFiscal &e) {
        return e.mensagem();
    }
    return {};
}

} // namespace

TEST(CTeGerador, DocumentoBaseValidoAssinadoEComAChaveCerta)
{
    const QByteArray xml = assinadoValido(fonteBase());
    // Read through an attribute step, since caminho builds element steps only.
    const QString id = frota::test::xpathText(xml, QStringLiteral("//*[local-name()='infCte']/@Id"));
    // 47 characters: three before the 44-digit key, which mid(3) keeps.
    ASSERT_EQ(id.size(), 47);
    const QString chave = id.mid(3);
    // cUF, AAMM, CNPJ, model, series, number, tpEmis, cCT and the check digit.
    EXPECT_EQ(chave.left(2), "35");
    // Year and month of the issue date, matching the 2024-01 dhEmi checked below.
    EXPECT_EQ(chave.mid(2, 4), "2401");
    EXPECT_EQ(chave.mid(6, 14), "11222333000181");
    EXPECT_EQ(chave.mid(20, 2), "57");
    EXPECT_EQ(chave.mid(22, 3), "001");
    // Number 482 zero-padded to nine digits.
    EXPECT_EQ(chave.mid(25, 9), "000000482");
    EXPECT_EQ(chave.mid(34, 1), "1");
    // The same eight digits appear as ide/cCT.
    EXPECT_EQ(chave.mid(35, 8), "20000482");
    EXPECT_EQ(chave.right(1).toInt(), cte::digitoVerificador(chave.left(43)));
    EXPECT_EQ(texto(xml, "ide/cDV"), chave.right(1));
    EXPECT_EQ(texto(xml, "ide/cCT"), "20000482");
    EXPECT_EQ(texto(xml, "ide/nCT"), "482");
    EXPECT_EQ(texto(xml, "ide/mod"), "57");
    EXPECT_EQ(texto(xml, "ide/CFOP"), "5353");
    EXPECT_EQ(texto(xml, "ide/tpAmb"), "2");
    EXPECT_EQ(texto(xml, "ide/dhEmi"), "2024-01-31T10:30:00-03:00");
    EXPECT_EQ(frota::test::xpathText(xml, QStringLiteral("//*[local-name()='infCte']/@versao")), "4.00");
    // The QR code ends with the key and the tpAmb that ide/tpAmb carries.
    EXPECT_EQ(texto(xml, "infCTeSupl/qrCodCTe"),
              "https://homologacao.nfe.fazenda.sp.gov.br/CTeConsulta/qrCode?chCTe=" + chave + "&tpAmb=2");
    // The Part's texts; no fluxo (an empty xOrig is refused).
    EXPECT_EQ(texto(xml, "compl/xCaracAd"), "Carac Adic");
    EXPECT_EQ(texto(xml, "compl/xCaracSer"), "Carac Adicionais do Serviço");
    EXPECT_EQ(texto(xml, "compl/xEmi"), "Nome do Emitente");
    EXPECT_EQ(texto(xml, "compl/Entrega/semData/tpPer"), "0");
    EXPECT_EQ(texto(xml, "compl/Entrega/semHora/tpHor"), "0");
    EXPECT_EQ(texto(xml, "compl/origCalc"), "SAO PAULO");
    EXPECT_EQ(texto(xml, "compl/destCalc"), "RIO DE JANEIRO");
    EXPECT_EQ(quantos(xml, "compl/fluxo"), 0);
    // Parties: digits only, CPF by its length, IE "ISENTO" kept.
    EXPECT_EQ(texto(xml, "emit/CNPJ"), "11222333000181");
    EXPECT_EQ(texto(xml, "emit/enderEmit/fone"), "1140001000");
    EXPECT_EQ(texto(xml, "emit/enderEmit/CEP"), "01310100");
    EXPECT_EQ(texto(xml, "rem/CNPJ"), "33444555000190");
    EXPECT_EQ(texto(xml, "rem/enderReme/cPais"), "1058");
    EXPECT_EQ(texto(xml, "dest/CPF"), "12345678909");
    EXPECT_EQ(texto(xml, "dest/IE"), "ISENTO");
    // Money is written with two decimals and the cargo quantity with four.
    EXPECT_EQ(texto(xml, "vPrest/vTPrest"), "1000.00");
    EXPECT_EQ(texto(xml, "infCarga/vCarga"), "15000.00");
    EXPECT_EQ(texto(xml, "infCarga/infQ/qCarga"), "1250.5000");
    EXPECT_EQ(texto(xml, "infDoc/infNFe/chave"), "35240133444555000190550010000012341000012345");
    EXPECT_EQ(texto(xml, "infModal/rodo/RNTRC"), "12345678");
    // Optional groups absent from the base: no lota, no forPag, no infRespTec since respTec is
    // unset, no cobr since fonteBase clears the instalments.
    EXPECT_EQ(quantos(xml, "rodo/lota"), 0);
    EXPECT_EQ(quantos(xml, "ide/forPag"), 0);
    EXPECT_EQ(quantos(xml, "infRespTec"), 0);
    EXPECT_EQ(quantos(xml, "cobr"), 0);
}

TEST(CTeGerador, AssinaturaConfereNoXmlsecEAlteracaoQuebra)
{
    const QByteArray xml = assinadoValido(fonteBase());
    const QString ca = TestPki::shared().caPem();
    const auto ok = frota::test::xmlsecVerify(xml, ca, QStringLiteral("infCte"), QStringLiteral("http://www.portalfiscal.inf.br/cte"));
    EXPECT_TRUE(ok.ok) << qPrintable(ok.output);
    QByteArray alterado = xml;
    // Changes a value inside the signed infCte, which must make the digest stop matching.
    alterado.replace("<vTPrest>1000.00</vTPrest>", "<vTPrest>1001.00</vTPrest>");
    // Stops with a clear cause if the literal was not found, instead of a verification that passes
    // and an unclear failure below.
    ASSERT_NE(alterado, xml);
    EXPECT_FALSE(frota::test::xmlsecVerify(alterado, ca, QStringLiteral("infCte"), QStringLiteral("http://www.portalfiscal.inf.br/cte")).ok);
}

TEST(CTeGerador, CodigoNumericoDoNumeroOuDaChaveJaEmitida)
{
    struct Caso {
        const char *numero;
        int nchave;
        const char *cCT;
        const char *nCT;
    } casos[] = {
        {"482", 0, "20000482", "482"},
        {" 482 ", 0, "20000482", "482"},
        {"482", 20000482, "20000482", "482"},   // a retry after a duplicate keeps the issued code
        {"7", 31234567, "31234567", "7"},
        {"79999999", 0, "99999999", "79999999"},
    };
    // With NCHAVE 0 the cases expect cCT to be 20000000 plus the trimmed number (482 gives
    // 20000482, 79999999 gives 99999999); a non-zero NCHAVE is written as cCT unchanged, whatever
    // the number. So 80000000 would give 100000000, nine digits.
    for (const Caso &k : casos) {
        cte::CTeFonte f = fonteBase();
        f.NumeroNF = QString::fromLatin1(k.numero);
        f.NCHAVE = k.nchave;
        const QByteArray xml = assinadoValido(f);
        EXPECT_EQ(texto(xml, "ide/cCT"), k.cCT) << k.numero << " " << k.nchave;
        EXPECT_EQ(texto(xml, "ide/nCT"), k.nCT) << k.numero;
    }
    cte::CTeFonte f = fonteBase();
    f.NumeroNF = QStringLiteral("80000000");   // 100000000 does not fit cCT
    // The refusal comes from erroDe, so it is thrown while building or writing, before any
    // signing.
    EXPECT_TRUE(erroDe(f).contains(QStringLiteral("oito dígitos")));
}

TEST(CTeGerador, CodigosDeTipoServicoTomadorEFinalidade)
{
    struct Caso {
        int finemiss, tipSer, tomador;
        const char *tpCTe, *tpServ, *toma;
    } casos[] = {
        {0, 0, 0, "0", "0", "0"}, {1, 1, 1, "1", "1", "1"}, {0, 2, 2, "0", "2", "2"},
        {3, 3, 3, "3", "3", "3"}, {-1, 7, 9, "0", "0", "0"},   // NULL and unknown values: the defaults
    };
    for (const Caso &k : casos) {
        cte::CTeFonte f = fonteBase();
        f.FINEMISS = k.finemiss;
        f.CTETipSer = k.tipSer;
        f.CETTipTomador = k.tomador;
        const QByteArray xml = assinadoValido(f);
        EXPECT_EQ(texto(xml, "ide/tpCTe"), k.tpCTe) << k.finemiss;
        EXPECT_EQ(texto(xml, "ide/tpServ"), k.tpServ) << k.tipSer;
        // Codes 0 to 3 are written in toma3; code 4 moves to toma4, as the next test checks.
        EXPECT_EQ(texto(xml, "ide/toma3/toma"), k.toma) << k.tomador;
    }
}

TEST(CTeGerador, TomadorOutrosEscreveToma4ComOsDadosDoCliente)
{
    cte::CTeFonte f = fonteBase();
    f.CETTipTomador = 4;
    f.tomador = cliente(QStringLiteral("TOMADOR OUTRO SA"), QStringLiteral("55.666.777/0001-47"), QStringLiteral("987.654.321.000"));
    f.tomador.Cep = QStringLiteral("123");   // not eight digits: left out
    const QByteArray xml = assinadoValido(f);
    EXPECT_EQ(quantos(xml, "ide/toma3"), 0);
    EXPECT_EQ(texto(xml, "ide/toma4/toma"), "4");
    EXPECT_EQ(texto(xml, "ide/toma4/CNPJ"), "55666777000147");
    // The IE is reduced to digits, like the CNPJ.
    EXPECT_EQ(texto(xml, "ide/toma4/IE"), "987654321000");
    EXPECT_EQ(texto(xml, "ide/toma4/xNome"), "TOMADOR OUTRO SA");
    EXPECT_EQ(texto(xml, "ide/toma4/xFant"), "TOMADOR OUTRO SA FANTASIA");
    EXPECT_EQ(texto(xml, "ide/toma4/fone"), "1133334444");
    EXPECT_EQ(texto(xml, "ide/toma4/enderToma/xMun"), "SAO PAULO");
    EXPECT_EQ(quantos(xml, "ide/toma4/enderToma/CEP"), 0);
    EXPECT_EQ(texto(xml, "ide/toma4/email"), "cliente@example.com");
    // A taker whose IE has digits gives indicator 1.
    EXPECT_EQ(texto(xml, "ide/indIEToma"), "1");

    // With code 4 and no taker customer the row is refused, with a message that names the taker.
    f.tomador.existe = false;
    EXPECT_TRUE(erroDe(f).contains(QStringLiteral("tomador")));
}

TEST(CTeGerador, IndicadorDaIEDoTomador)
{
    struct Caso {
        int toma;
        const char *ieTomador;   // nullptr: no taker customer
        const char *ieRem;
        const char *ieDes;
        const char *esperado;
    } casos[] = {
        {0, nullptr, "123.456", "", "1"},     {0, nullptr, "isento", "", "2"},  {0, nullptr, "", "123", "9"},
        {3, nullptr, "123", "ISENTO", "2"},   {3, nullptr, "123", "", "9"},     {0, "", "123", "", "9"},
        {4, "ISENTO", "", "", "2"},           {2, nullptr, "123", "123", "9"},
    };
    for (const Caso &k : casos) {
        cte::CTeFonte f = fonteBase();
        f.CETTipTomador = k.toma;
        f.remetente.IE = QString::fromLatin1(k.ieRem);
        f.destinatario.IE = QString::fromLatin1(k.ieDes);
        // Without a taker customer, f.tomador stays as fonteBase leaves it.
        if (k.ieTomador)
            f.tomador = cliente(QStringLiteral("TOMADOR"), QStringLiteral("55666777000147"), QString::fromLatin1(k.ieTomador));
        const QByteArray xml = assinadoValido(f);
        EXPECT_EQ(texto(xml, "ide/indIEToma"), k.esperado) << k.toma << " " << (k.ieTomador ? k.ieTomador : "-") << " "
                                                           << k.ieRem << " " << k.ieDes;
    }
}

TEST(CTeGerador, TabelaDeUnidadesDaCarga)
{
    struct Caso {
        int unid;
        const char *cUnid, *tpMed;
    } casos[] = {{0, "02", "Toneladas"}, {1, "01", "Kg"}, {2, "03", "Caixa"}, {3, "00", "Volume"}, {4, "04", "Litros"}};
    for (const Caso &k : casos) {
        cte::CTeFonte f = fonteBase();
        f.CTEUnid = k.unid;
        const QByteArray xml = assinadoValido(f);
        EXPECT_EQ(texto(xml, "infQ/cUnid"), k.cUnid) << k.unid;
        EXPECT_EQ(texto(xml, "infQ/tpMed"), k.tpMed) << k.unid;
    }
    // Unlike the ide codes, an unknown unit is not defaulted: the row is refused with a message
    // naming CTEUnid.
    for (int unid : {-1, 5}) {
        cte::CTeFonte f = fonteBase();
        f.CTEUnid = unid;
        EXPECT_TRUE(erroDe(f).contains(QStringLiteral("CTEUnid"))) << unid;
    }
}

TEST(CTeGerador, GruposDeICMS)
{
    struct Caso {
        int regime;
        const char *coluna;      // CTECSTICMS; "" NULL
        const char *base, *icms, *total;
        const char *grupo, *cst;
        const char *pRedBC;      // "" none
        const char *vBC;         // "" none
    } casos[] = {
        {3, "00", "1000", "120", "1000", "ICMS00", "00", "", "1000.00"},
        {3, "20", "800", "96", "1000", "ICMS20", "20", "20.00", "800.00"},
        {3, "40", "0", "0", "1000", "ICMS45", "40", "", ""},
        {3, "41", "0", "0", "1000", "ICMS45", "41", "", ""},
        {3, "51", "1000", "0", "1000", "ICMS45", "51", "", ""},
        {3, "60", "1000", "120", "1000", "ICMS60", "60", "", ""},
        {3, "90", "1000", "120", "1000", "ICMS90", "90", "", "1000.00"},
        {3, " 90 ", "700", "84", "1000", "ICMS90", "90", "30.00", "700.00"},
        // Derived when the column is NULL.
        {3, "", "1000", "120", "1000", "ICMS00", "00", "", "1000.00"},
        {3, "", "666.67", "80", "1000", "ICMS20", "20", "33.33", "666.67"},
        {3, "", "0", "0", "1000", "ICMS45", "40", "", ""},
        {3, "", "1000", "0", "1000", "ICMS45", "40", "", ""},
        // Simple regime whatever the column holds.
        {1, "00", "1000", "120", "1000", "ICMSSN", "90", "", ""},
        {2, "", "0", "0", "1000", "ICMSSN", "90", "", ""},
    };
    for (const Caso &k : casos) {
        cte::CTeFonte f = fonteBase();
        f.REGIMET = k.regime;
        f.CTECSTICMS = QString::fromLatin1(k.coluna);
        f.BASEICMS = C(k.base);
        f.NFVALICMS = C(k.icms);
        f.NFVALTOTAL = C(k.total);
        const QByteArray xml = assinadoValido(f);
        // Identifies the failing row, since every case runs in one test.
        const QString rotulo = QStringLiteral("regime %1 coluna '%2' base %3").arg(k.regime).arg(k.coluna, k.base);
        EXPECT_EQ(quantos(xml, QStringLiteral("ICMS/") + k.grupo), 1) << qPrintable(rotulo);
        EXPECT_EQ(texto(xml, QStringLiteral("ICMS/%1/CST").arg(k.grupo)), k.cst) << qPrintable(rotulo);
        EXPECT_EQ(texto(xml, QStringLiteral("ICMS/%1/pRedBC").arg(k.grupo)), k.pRedBC) << qPrintable(rotulo);
        EXPECT_EQ(texto(xml, QStringLiteral("ICMS/%1/vBC").arg(k.grupo)), k.vBC) << qPrintable(rotulo);
        EXPECT_EQ(texto(xml, "emit/CRT"), k.regime == 3 ? "3" : "1") << qPrintable(rotulo);
        if (QLatin1String(k.grupo) == QLatin1String("ICMSSN")) {
            EXPECT_EQ(texto(xml, "ICMSSN/indSN"), "1");
        }
        if (QLatin1String(k.grupo) == QLatin1String("ICMS60")) {
            // ICMS60 carries retained values: the base as vBCSTRet, the ICMS as vICMSSTRet, and
            // 120/1000 as 12.00 percent.
            EXPECT_EQ(texto(xml, "ICMS60/vBCSTRet"), "1000.00");
            EXPECT_EQ(texto(xml, "ICMS60/vICMSSTRet"), "120.00");
            EXPECT_EQ(texto(xml, "ICMS60/pICMSSTRet"), "12.00");
        }
    }
    cte::CTeFonte f = fonteBase();
    // A code outside the accepted ones is refused with a message naming the column, not mapped to
    // a default group.
    f.CTECSTICMS = QStringLiteral("45");
    EXPECT_TRUE(erroDe(f).contains(QStringLiteral("CTECSTICMS")));
}

TEST(CTeGerador, DuasParcelasSomamAFaturaECadaDuplicataTemSeuVencimento)
{
    cte::CTeFonte f = fonteBase();
    // The second due date is a leap day, written as is.
    f.parcelas = {{C("400"), QDate(2024, 2, 29)}, {C("600.50"), QDate(2024, 3, 31)}};
    const QByteArray xml = assinadoValido(f);
    EXPECT_EQ(texto(xml, "cobr/fat/nFat"), "482");
    // The invoice totals the instalments, 400 + 600.50 = 1000.50, not the 1000.00 of vTPrest.
    EXPECT_EQ(texto(xml, "cobr/fat/vOrig"), "1000.50");
    EXPECT_EQ(texto(xml, "cobr/fat/vLiq"), "1000.50");
    // No discount, so vDesc is left out and vLiq equals vOrig.
    EXPECT_EQ(quantos(xml, "cobr/fat/vDesc"), 0);
    // The duplicatas are numbered 001, 002 in the order of the instalments, and the invoice number
    // is the CT-e number.
    EXPECT_EQ(textos(xml, "cobr/dup/nDup"), QStringList({"001", "002"}));
    EXPECT_EQ(textos(xml, "cobr/dup/dVenc"), QStringList({"2024-02-29", "2024-03-31"}));
    EXPECT_EQ(textos(xml, "cobr/dup/vDup"), QStringList({"400.00", "600.50"}));
}

TEST(CTeGerador, FormatosEPartesOpcionais)
{
    cte::CTeFonte f = fonteBase();
    f.destinatario.existe = false;          // no consignee: dest left out
    // Seven digits for the CEP and two for the phone are both dropped, as the checks below show.
    f.remetente.Cep = QStringLiteral("1234567");
    f.remetente.Fone = QStringLiteral("12");
    f.remetente.Doc.clear();                // no document: an empty CNPJ
    f.EMPCEP.clear();
    f.referencias.clear();
    f.urlQRCode.clear();
    f.respTec = cte::CTeRespTec{QStringLiteral("99888777000166"), QStringLiteral("Suporte"), QStringLiteral("suporte@example.com"),
                                QStringLiteral("1130001000")};
    const QByteArray xml = assinadoValido(f);
    EXPECT_EQ(quantos(xml, "dest"), 0);
    EXPECT_EQ(quantos(xml, "rem/enderReme/CEP"), 0);
    EXPECT_EQ(quantos(xml, "rem/fone"), 0);
    // A missing document still writes the CNPJ element, empty, and the schema still accepts it
    // since assinadoValido validates it.
    EXPECT_EQ(quantos(xml, "rem/CNPJ"), 1);
    EXPECT_EQ(texto(xml, "rem/CNPJ"), "");
    EXPECT_EQ(quantos(xml, "enderEmit/CEP"), 0);
    EXPECT_EQ(quantos(xml, "infDoc"), 0);
    EXPECT_EQ(quantos(xml, "infCTeSupl"), 0);
    EXPECT_EQ(texto(xml, "infRespTec/xContato"), "Suporte");
}

TEST(CTeGerador, DadosQueNaoConvertemSaoRecusados)
{
    struct Caso {
        // Captureless lambdas convert to this plain function pointer, so the table needs no
        // std::function.
        void (*ajuste)(cte::CTeFonte &);
        const char *trecho;
    } casos[] = {
        {[](cte::CTeFonte &f) { f.CODFISCAL.clear(); }, "CFOP"},
        {[](cte::CTeFonte &f) { f.NumeroNF = QStringLiteral("48a"); }, "número"},
        {[](cte::CTeFonte &f) { f.NumeroNF.clear(); }, "número"},
        {[](cte::CTeFonte &f) { f.RNTRC.clear(); }, "RNTRC"},
        {[](cte::CTeFonte &f) { f.RNTRC = QStringLiteral("1234"); }, "RNTRC"},
        {[](cte::CTeFonte &f) { f.UFEmpresa = QStringLiteral("XX"); }, "UF"},
        {[](cte::CTeFonte &f) { f.NFDATA = QDateTime(); }, "NFDATA"},
        {[](cte::CTeFonte &f) { f.FINEMISS = 2; }, "anulação"},
    };
    for (const Caso &k : casos) {
        cte::CTeFonte f = fonteBase();
        k.ajuste(f);
        // erroDe runs a second time only to print the message when the check fails.
        EXPECT_TRUE(erroDe(f).contains(QString::fromUtf8(k.trecho))) << k.trecho << ": " << qPrintable(erroDe(f));
    }
}
