/*
 * Builds the example CT-e used by the fiscal tests. fonteCTeExemplo fills a source row field by
 * field and uses clienteCTeExemplo to make its two parties from one template. cteAssinado passes
 * that row through cte::montarCTe and cte::escreverCTe, then signs the result with the test
 * company's certificate. cteProc wraps the signed bytes with a protocol whose digVal is read from
 * that signature, so the order is always source, then signature, then protocol.
 */
#include "CTeExemplo.h"

#include <gtest/gtest.h>

#include "fiscal/CTeGerador.h"
#include "platform/fiscal/Certificate.h"
#include "platform/fiscal/XmlSigner.h"
#include "support/CurrencyLiteral.h"
#include "support/TestPki.h"
#include "support/XmlPath.h"

namespace frota::test {

cte::CTeFonteCliente clienteCTeExemplo(const QString &nome, const QString &doc, const QString &ie, const QString &cidade,
                                       const QString &uf)
{
    // Only name, document, state registration, city name and state vary; both parties share the
    // street, district, phone, e-mail and city code 3550308, even when xCid names another city.
    cte::CTeFonteCliente k;
    k.existe = true;
    k.Nome = nome;
    // For example, "REMETENTE PECAS SA" gets the trade name "REMETENTE PECAS SA FANTASIA".
    k.Fantasia = nome + QStringLiteral(" FANTASIA");
    k.End = QStringLiteral("RUA DAS FLORES");
    k.Nro = QStringLiteral("10");
    k.Bai = QStringLiteral("CENTRO");
    k.cCid = 3550308;
    k.xCid = cidade;
    k.UF = uf;
    k.Cep = QStringLiteral("01001-000");
    k.Doc = doc;
    k.IE = ie;
    k.Fone = QStringLiteral("(11) 3333-4444");
    k.Email = QStringLiteral("cliente@example.com");
    return k;
}

cte::CTeFonte fonteCTeExemplo()
{
    cte::CTeFonte f;
    f.EMPFANTASIA = QStringLiteral("TRANSPORTES TREVO");
    f.EMPCNPJ = QStringLiteral("11.222.333/0001-81");
    f.EMPIE = QStringLiteral("111.222.333.444");
    f.EMPNOME = QStringLiteral("TRANSPORTES TREVO LTDA");
    f.EMPFONE1 = QStringLiteral("(11) 4000-1000");
    f.EMPCEP = QStringLiteral("01310-100");
    f.EMPENDERECO = QStringLiteral("AV PAULISTA");
    f.NUMERO = QStringLiteral("1000");
    f.EMPBAIRRO = QStringLiteral("BELA VISTA");
    f.EMPCIDADE = QStringLiteral("SAO PAULO");
    f.UFEmpresa = QStringLiteral("SP");
    f.CODCID = 3550308;
    f.REGIMET = 3;
    f.ambiente = 1;
    f.ModeloNF = QStringLiteral("57");
    f.SerieNF = QStringLiteral("1");
    f.NumeroNF = QStringLiteral("482");
    f.NFDATA = QDateTime(QDate(2024, 1, 31), QTime(10, 30));
    f.CTEUFIni = QStringLiteral("SP");
    f.CTECcidIni = 3550308;
    f.CTEXcidIni = QStringLiteral("SAO PAULO");
    f.CTEUFFim = QStringLiteral("RJ");
    f.CTECcidFim = 3304557;
    f.CTEXcidFim = QStringLiteral("RIO DE JANEIRO");
    f.CTETipSer = 0;
    f.CETTipTomador = 0;
    f.CTEUnid = 1;
    f.FINEMISS = 0;
    f.CTEProduo = QStringLiteral("PECAS AUTOMOTIVAS");
    f.CODFISCAL = QStringLiteral("5.353");
    f.NATUREZA = QStringLiteral("PRESTACAO DE SERVICO DE TRANSPORTE");
    f.ESPECIE = QStringLiteral("CAIXAS");
    f.MENSTRIB = QStringLiteral("ICMS conforme legislacao");
    // The amounts agree with each other: 148.14 is 12 percent of the 1234.5 base, and the two
    // instalments below, 600 and 634.5, add up to the 1234.5 total.
    f.NFQUATVOL = C("1250.5");
    f.NFVALPROD = C("15000");
    f.NFVALTOTAL = C("1234.5");
    f.BASEICMS = C("1234.5");
    f.NFVALICMS = C("148.14");
    f.CTEpICMS = C("12");
    f.TOTTRIBUTO = C("150");
    f.remetente = clienteCTeExemplo(QStringLiteral("REMETENTE PECAS SA"), QStringLiteral("33.444.555/0001-90"),
                                    QStringLiteral("123.456.789.110"), QStringLiteral("SAO PAULO"), QStringLiteral("SP"));
    // The consignee has a CPF-shaped document and "ISENTO", while the shipper has a CNPJ and a
    // numbered registration, so one document holds both kinds of party.
    f.destinatario = clienteCTeExemplo(QStringLiteral("DESTINATARIO OFICINA LTDA"), QStringLiteral("123.456.789-09"),
                                       QStringLiteral("ISENTO"), QStringLiteral("RIO DE JANEIRO"), QStringLiteral("RJ"));
    f.referencias = {QStringLiteral("35240133444555000190550010000012341000012345"),
                     QStringLiteral("35240133444555000190550010000012351000012350")};
    f.parcelas = {{C("600"), QDate(2024, 2, 29)}, {C("634.5"), QDate(2024, 3, 31)}};
    f.RNTRC = QStringLiteral("12345678");
    f.urlQRCode = QStringLiteral("https://homologacao.nfe.fazenda.sp.gov.br/CTeConsulta/qrCode");
    f.fusoHorario = QStringLiteral("-03:00");
    return f;
}

QByteArray cteAssinado(const cte::CTeFonte &fonte)
{
    // The signer is static, so the PFX is loaded once per test process and reused by every call.
    // The load error is dropped here, and a failed load only shows later as an empty result from
    // sign.
    static const frota::fiscal::XmlSigner assinador([] {
        QString erro;
        return frota::fiscal::Certificate::fromPfxFile(TestPki::shared().companyPfx(), TestPki::password(), &erro);
    }());
    frota::fiscal::XmlDocument doc = cte::escreverCTe(cte::montarCTe(fonte));
    QString erro;
    const QByteArray xml = assinador.sign(doc.toByteArray(false), QStringLiteral("infCte"), &erro);
    // EXPECT rather than ASSERT records the failure but still returns the bytes, even when they
    // are empty.
    EXPECT_FALSE(xml.isEmpty()) << qPrintable(erro);
    return xml;
}

QByteArray cteProc(const QByteArray &assinado, const QString &chave, int cStat, const QString &nProt)
{
    // The protocol is for this signature, as the authority's is.
    const QByteArray digVal = xpathText(assinado, QStringLiteral("//ds:DigestValue")).toLatin1();
    // The signed CTe goes in without its XML declaration so it can nest inside cteProc, which has
    // its own. tpAmb, verAplic, dhRecbto and xMotivo are fixed, so only the key, status and
    // protocol number vary between calls.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\">"
           + frota::fiscal::XmlDocument::withoutDeclaration(assinado).trimmed()
           + "<protCTe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP-CTe-TESTE</verAplic><chCTe>"
           + chave.toLatin1() + "</chCTe><dhRecbto>2024-01-31T10:31:05-03:00</dhRecbto><nProt>" + nProt.toLatin1()
           + "</nProt><digVal>" + digVal + "</digVal><cStat>" + QByteArray::number(cStat)
           + "</cStat><xMotivo>Autorizado o uso do CT-e</xMotivo></infProt></protCTe></cteProc>";
}

} // namespace frota::test
