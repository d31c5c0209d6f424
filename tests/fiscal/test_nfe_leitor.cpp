// The NF-e reader: what the writer wrote comes back so that writing it again gives the same
// text, and the parts only printed documents need (totals, protocol, QR code) are read as
// written.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "CTeExemplo.h"
#include "NFeExemplos.h"
#include "fiscal/CTeLeitor.h"
#include "fiscal/ErroFiscal.h"
#include "fiscal/NFeGerador.h"
#include "fiscal/NFeLeitor.h"
#include "platform/fiscal/XmlSigner.h"
#include "support/CurrencyLiteral.h"
#include "support/FiscalCheckers.h"
#include "support/TestPki.h"

using namespace frota::test;

namespace {

// Signs the infNFe element with the shared test company certificate. A failed signature is
// reported as a test failure with the signer's message, and the returned text is then empty.
QByteArray assinar(const QByteArray &xml)
{
    // Because the signer is static, the PFX is loaded once, on the first call, and reused by every
    // later call. The error text from fromPfxFile is dropped, so a bad certificate shows up only
    // when sign fails below.
    static const frota::fiscal::XmlSigner signer([] {
        QString erro;
        return frota::fiscal::Certificate::fromPfxFile(TestPki::shared().companyPfx(), TestPki::password(), &erro);
    }());
    QString erro;
    const QByteArray r = signer.sign(xml, QStringLiteral("infNFe"), &erro);
    EXPECT_FALSE(r.isEmpty()) << qPrintable(erro);
    return r;
}

} // namespace

TEST(NFeLeitor, WriterReaderWriterGivesTheSameText)
{
    // assinada says whether the text is signed before reading, and processada whether it is also
    // wrapped with an authorisation protocol.
    struct Caso {
        const char *nome;
        NFeFonte fonte;
        bool assinada;
        bool processada;
    };
    const Caso casos[] = {
        {"NF-e with every optional group", exemploNFe(3), false, false},
        {"NF-e signed", exemploNFe(1), true, false},
        {"NF-e authorised (nfeProc)", exemploNFe(2), true, true},
        {"NF-e abroad, simple regime, fuel", exemploNFeExterior(), false, false},
        {"NFC-e", exemploNFCe(), false, false},
        {"NFC-e authorised (nfeProc)", exemploNFCe(), true, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const NFeGerada g = gerarNFe(c.fonte);
        QByteArray texto = g.xml();
        // Signing comes before comProtocolo, so the protocol is added around text that already
        // carries the signature.
        if (c.assinada)
            texto = assinar(texto);
        if (c.processada)
            texto = comProtocolo(texto, g.chave);
        const NFeLida lida = lerNFe(texto);
        EXPECT_EQ(lida.chave, g.chave);
        EXPECT_EQ(lida.assinada, c.assinada);
        EXPECT_EQ(lida.protocolo.existe, c.processada);
        // Regenerating from what was read must give exactly the unsigned text first written, so
        // neither the signature nor the protocol may change the read fonte.
        EXPECT_EQ(gerarNFe(lida.fonte).xml(), g.xml());
    }
}

TEST(NFeLeitor, PrintedPartsAsWritten)
{
    const NFeGerada g = gerarNFe(exemploNFCe());
    // The protocol time is given at -02:00 while dhEmi is at -03:00, so the check on dhRecbtoLocal
    // proves the offset is converted.
    const NFeLida n = lerNFe(comProtocolo(g.xml(), g.chave, QStringLiteral("135250000099999"),
                                          QStringLiteral("2025-11-10T23:59:58-02:00")));
    EXPECT_EQ(n.fonte.modelo, 65);
    EXPECT_EQ(n.tpAmb, 2);
    EXPECT_EQ(n.dhEmi, QStringLiteral("2025-11-10T10:00:00-03:00"));
    EXPECT_EQ(n.dhEmiLocal, QDateTime(QDate(2025, 11, 10), QTime(10, 0)));
    EXPECT_EQ(n.protocolo.nProt, QStringLiteral("135250000099999"));
    EXPECT_EQ(n.protocolo.cStat, QStringLiteral("100"));
    // The receipt's time on the issuer's clock (the offset of dhEmi), not the machine's nor the
    // authorizer's: 23:59:58-02:00 is 22:59:58-03:00.
    EXPECT_EQ(n.protocolo.dhRecbtoLocal, QDateTime(QDate(2025, 11, 10), QTime(22, 59, 58)));
    EXPECT_EQ(n.totais.vNF, C("20"));
    EXPECT_EQ(n.totais.vProd, C("20"));
    // Two items make up the vProd of 20, and the second one is worth 10.
    ASSERT_EQ(n.vProdItens.size(), 2u);
    EXPECT_EQ(n.vProdItens[1], C("10"));
    ASSERT_EQ(n.pagamentos.size(), 2u);
    EXPECT_EQ(n.pagamentos[1].tPag, QStringLiteral("03"));
    EXPECT_EQ(n.pagamentos[1].vPag, C("15"));
    // tpAmb 2 selects the homologation host, and the QR code text carries the access key right
    // after the parameter.
    EXPECT_TRUE(n.qrCode.startsWith(QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=") + g.chave));
    EXPECT_EQ(n.urlChave, QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/consulta"));
}

TEST(NFeLeitor, ProductCodesOfOtherProgramsAsWritten)
{
    // exemploNFe(2) numbers its products 1 and 2, so only the first cProd is replaced with a code
    // that is not a number.
    QByteArray xml = gerarNFe(exemploNFe(2)).xml();
    ASSERT_TRUE(xml.contains("<cProd>1</cProd>"));
    xml.replace("<cProd>1</cProd>", "<cProd>AB-77</cProd>");
    const NFeLida n = lerNFe(xml);
    // cProdItens keeps each code as written, while fonte still numbers the items by position, as
    // ITEM 2 shows.
    ASSERT_EQ(n.cProdItens.size(), 2u);
    EXPECT_EQ(n.cProdItens[0], QStringLiteral("AB-77"));
    EXPECT_EQ(n.cProdItens[1], QStringLiteral("2"));
    EXPECT_EQ(n.fonte.itens[1].ITEM, 2);
}

TEST(NFeLeitor, FromAFile)
{
    QTemporaryDir dir;
    const NFeGerada g = gerarNFe(exemploNFe());
    const QString caminho = dir.filePath(g.chave + QStringLiteral("-nfe.xml"));
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file holds the document serialised from the DOM rather than g.xml(), so the reader is
    // checked on that formatting as well.
    f.write(g.documento.toByteArray(true));
    f.close();
    EXPECT_EQ(lerArquivoNFe(caminho).chave, g.chave);
    // A missing file is refused with ErroFiscal rather than giving an empty read.
    EXPECT_THROW(lerArquivoNFe(dir.filePath(QStringLiteral("nada.xml"))), ErroFiscal);
}

TEST(NFeLeitor, RefusesWhatIsNoNFe)
{
    const QByteArray valida = gerarNFe(exemploNFe()).xml();
    QByteArray valorRuim = valida;
    valorRuim.replace("<vUnCom>4.0000</vUnCom>", "<vUnCom>quatro</vUnCom>");
    QByteArray chaveRuim = valida;
    // Inserting a 9 after "NFe" in the Id makes the 44-digit key 45 digits long.
    chaveRuim.replace("Id=\"NFe", "Id=\"NFe9");
    const struct {
        const char *nome;
        QByteArray xml;
    } casos[] = {
        {"not XML", "<NFe><infNFe>"},
        {"another document", "<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\"/>"},
        {"an amount that is no number", valorRuim},
        {"a key of 45 digits", chaveRuim},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        try {
            lerNFe(c.xml);
            // This line is reached only if lerNFe returned without throwing.
            ADD_FAILURE() << "accepted";
        } catch (const ErroFiscal &e) {
            EXPECT_FALSE(e.mensagem().isEmpty());
        }
    }
}

// A field longer than the schema allows makes the text no valid document: the reader refuses it
// (naming the field, its length and the limit) before anything lays it out, however long it
// is; a field at its limit is read.
TEST(NFeLeitor, FieldsLongerThanTheSchemaAllowsAreRefused)
{
    const QByteArray nfe = textoNFe(exemploNFe());
    const QByteArray cteXml = cteAssinado(fonteCTeExemplo());
    const auto trocar = [](QByteArray xml, const QByteArray &elemento, const QByteArray &texto) {
        // inicio lands just past the opening tag: its index plus the element name plus the two
        // brackets, for example the index of "<xNome>" plus 7. Only the first occurrence is
        // replaced, and xml is taken by value, so each case changes its own copy.
        const qsizetype inicio = xml.indexOf("<" + elemento + ">") + elemento.size() + 2;
        const qsizetype fim = xml.indexOf("</" + elemento + ">", inicio);
        return xml.replace(inicio, fim - inicio, texto);
    };
    const struct {
        const char *caso;
        bool ehCTe;
        QByteArray xml;
        const char *recusa;   // empty: read
    } casos[] = {
        {"nome no limite", false, trocar(nfe, "xNome", QByteArray(60, 'a')), ""},
        {"nome com acentos no limite", false, trocar(nfe, "xNome", QString(60, QChar(0xE7)).toUtf8()), ""},
        {"nome longo demais", false, trocar(nfe, "xNome", QByteArray(61, 'a')), "o campo xNome tem 61 caracteres"},
        {"nome de 2 MB", false, trocar(nfe, "xNome", QByteArray(2 * 1024 * 1024, 'a')), "permite no máximo 60"},
        {"produto longo demais", false, trocar(nfe, "xProd", QByteArray(121, 'p')), "o campo xProd tem 121"},
        {"chave de acesso longa", false, trocar(nfe, "cProd", QByteArray(61, '1')), "o campo cProd"},
        {"CT-e: nome longo demais", true, trocar(cteXml, "xNome", QByteArray(300000, 'n')), "o campo xNome tem 300000"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        try {
            if (c.ehCTe)
                cte::lerCTe(c.xml);
            else
                lerNFe(c.xml);
            // Reaching here is correct only when recusa is empty, that is, when the case expects
            // the text to be read.
            EXPECT_EQ(*c.recusa, '\0') << "lido";
        } catch (const ErroFiscal &e) {
            // A refusal passes only if one was expected and its message contains the expected
            // fragment; at most 300 characters of the message are printed.
            EXPECT_TRUE(*c.recusa && e.mensagem().contains(QString::fromUtf8(c.recusa))) << qPrintable(e.mensagem().left(300));
        }
    }
}
