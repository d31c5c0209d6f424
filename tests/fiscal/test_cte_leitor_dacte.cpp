// The CT-e read back from its text (the signed CTe and the cteProc), what it refuses, and the
// DACTE drawn from it: its PDF read by pdftotext and its Code 128 read by zbarimg.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "CTeExemplo.h"
#include "fiscal/CTeGerador.h"
#include "fiscal/CTeLeitor.h"
#include "fiscal/CTeMontagem.h"
#include "fiscal/DACTE.h"
#include "fiscal/ErroFiscal.h"
#include "support/FusoDoProcesso.h"
#include "support/GuiApp.h"
#include "support/ReportReaders.h"

using frota::test::cteAssinado;
using frota::test::cteProc;
using frota::test::fonteCTeExemplo;

namespace {

// Turns a QString into a std::string, so EXPECT_EQ compares plain strings and prints them readably
// when a check fails.
std::string S(const QString &s) { return s.toStdString(); }

// Returns the message of the ErroFiscal that lerCTe throws, or an empty QString when the text
// reads without one. An exception of any other type is not caught here and fails the test by
// itself.
QString erroAoLer(const QByteArray &xml)
{
    try {
        cte::lerCTe(xml);
    } catch (const ErroFiscal &e) {
        return e.mensagem();
    }
    return QString();
}

// The text of a PDF with its runs of blanks made one, for searching values.
QString textoPdf(const QByteArray &pdf, QTemporaryDir &dir, const QString &nome = QStringLiteral("dacte.pdf"))
{
    // The file is written under the name given. A test that draws several PDFs in one directory
    // passes a new name for each, so none overwrites another. The open is checked with EXPECT, so
    // a failure is reported and the text is still read.
    const QString arquivo = dir.filePath(nome);
    QFile f(arquivo);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pdf);
    f.close();
    // Collapsing the blanks lets a value that pdftotext spreads across a line break match one
    // single-spaced string, such as "135240000012345 - 31/01/2024 10:31:05".
    return frota::test::pdfText(arquivo).simplified();
}

} // namespace

// Builds one source and takes montarCTe's document as the expected value. It then reads the signed
// XML twice, once bare and once wrapped in a cteProc. Every field must come back from each text,
// and only the cteProc adds a protocol.
TEST(LeitorCTe, TheWritersDocumentReadsBackAsItWasBuilt)
{
    cte::CTeFonte f = fonteCTeExemplo();
    // Uses taker type 4 with a copy of the sender that is renamed and given another CNPJ, so toma4
    // can only match if it is read from its own group and not from rem. Its formatted
    // "44.555.666/0001-04" must come back as the 14 digits "44555666000104".
    f.CETTipTomador = 4;
    f.tomador = f.remetente;
    f.tomador.Nome = QStringLiteral("TOMADOR OUTROS LTDA");
    f.tomador.Doc = QStringLiteral("44.555.666/0001-04");
    f.respTec = cte::CTeRespTec{QStringLiteral("11222333000181"), QStringLiteral("Suporte"), QStringLiteral("suporte@x.com.br"),
                                QStringLiteral("1133334444")};
    // Computed values (cCT, cDV, dhEmi, totals, taxes) are compared with this document rather than
    // with literals, so the read-back checks do not depend on how those values are computed.
    const cte::CTeDocumento esperado = cte::montarCTe(f);
    const QByteArray xml = cteAssinado(f);

    // The second text is the signed CTe wrapped by cteProc for the same key; it is told apart by
    // its "<cteProc" tag.
    for (const QByteArray &texto : {xml, cteProc(xml, esperado.chave)}) {
        const bool proc = texto.contains("<cteProc");
        // Labels any failure with the text it came from, since every check below runs once per
        // text.
        SCOPED_TRACE(proc ? "cteProc" : "CTe");
        const cte::CTeDocumento d = cte::lerCTe(texto);
        EXPECT_EQ(S(d.chave), S(esperado.chave));
        EXPECT_EQ(S(d.versao), "4.00");
        EXPECT_EQ(d.ide.nCT, 482);
        EXPECT_EQ(d.ide.serie, 1);
        EXPECT_EQ(d.ide.mod, 57);
        EXPECT_EQ(S(d.ide.cCT), S(esperado.ide.cCT));
        EXPECT_EQ(d.ide.cDV, esperado.ide.cDV);
        EXPECT_EQ(d.ide.CFOP, 5353);
        EXPECT_EQ(d.ide.dhEmi, esperado.ide.dhEmi);
        // The zone offset is read apart from dhEmi, which is compared as a QDateTime.
        EXPECT_EQ(S(d.fusoHorario), "-03:00");
        EXPECT_EQ(d.ide.tpAmb, 2);
        EXPECT_EQ(S(d.ide.xMunFim), "RIO DE JANEIRO");
        EXPECT_EQ(d.ide.toma, 4);
        ASSERT_TRUE(d.ide.toma4.has_value());
        EXPECT_EQ(S(d.ide.toma4->xNome), "TOMADOR OUTROS LTDA");
        EXPECT_EQ(S(d.ide.toma4->CNPJ), "44555666000104");
        EXPECT_EQ(S(d.emitente.xNome), "TRANSPORTES TREVO LTDA");
        EXPECT_EQ(S(d.emitente.CNPJ), "11222333000181");
        EXPECT_EQ(S(d.emitente.fone), S(esperado.emitente.fone));
        EXPECT_EQ(S(d.emitente.ender.CEP), "01310100");
        ASSERT_TRUE(d.rem && d.dest);
        EXPECT_EQ(S(d.rem->xNome), "REMETENTE PECAS SA");
        EXPECT_EQ(S(d.dest->CPF), "12345678909");
        EXPECT_EQ(S(d.dest->IE), S(esperado.dest->IE));
        EXPECT_EQ(d.vPrest.vTPrest, esperado.vPrest.vTPrest);
        EXPECT_EQ(d.vPrest.vRec, esperado.vPrest.vRec);
        EXPECT_EQ(d.imp.ICMS.grupo, esperado.imp.ICMS.grupo);
        EXPECT_EQ(S(d.imp.ICMS.CST), S(esperado.imp.ICMS.CST));
        EXPECT_EQ(d.imp.ICMS.vBC, esperado.imp.ICMS.vBC);
        EXPECT_EQ(d.imp.ICMS.vICMS, esperado.imp.ICMS.vICMS);
        EXPECT_EQ(d.imp.vTotTrib, esperado.imp.vTotTrib);
        ASSERT_EQ(d.infCarga.infQ.size(), 1u);
        EXPECT_EQ(S(d.infCarga.infQ[0].cUnid), "01");
        EXPECT_EQ(d.infCarga.infQ[0].qCarga, esperado.infCarga.infQ[0].qCarga);
        EXPECT_EQ(d.infCarga.vCarga, esperado.infCarga.vCarga);
        EXPECT_EQ(d.infNFe, esperado.infNFe);
        EXPECT_EQ(S(d.rodo.RNTRC), "12345678");
        ASSERT_TRUE(d.cobr.fat.has_value());
        EXPECT_EQ(d.cobr.fat->vLiq, esperado.cobr.fat->vLiq);
        ASSERT_EQ(d.cobr.dup.size(), 2u);
        EXPECT_EQ(S(d.cobr.dup[1].nDup), "002");
        EXPECT_EQ(d.cobr.dup[1].dVenc, QDate(2024, 3, 31));
        EXPECT_EQ(d.cobr.dup[1].vDup, esperado.cobr.dup[1].vDup);
        ASSERT_TRUE(d.infRespTec.has_value());
        EXPECT_EQ(S(d.infRespTec->xContato), "Suporte");
        EXPECT_EQ(S(d.qrCodCTe), S(esperado.qrCodCTe));
        // The protocol exists exactly for the cteProc, and autorizado follows it: true for the
        // cteProc with its protocol, false for the bare CTe.
        EXPECT_EQ(d.protocolo.has_value(), proc);
        if (proc) {
            EXPECT_EQ(d.protocolo->cStat, 100);
            EXPECT_EQ(S(d.protocolo->nProt), "135240000012345");
            // The cteProc gives dhRecbto as 10:31:05 at offset -03:00, the text
            // AuthorisationInTheIssuersZone replaces, and it is read as that wall-clock time.
            EXPECT_EQ(d.protocolo->dhRecbto, QDateTime(QDate(2024, 1, 31), QTime(10, 31, 5)));
            EXPECT_TRUE(cte::autorizado(d));
        } else {
            EXPECT_FALSE(cte::autorizado(d));
        }
    }
}

// Each bad input must be refused with an ErroFiscal whose message starts with the same sentence.
// This holds whether the XML fails to parse, is another kind of document, or is a CT-e with a bad
// key or model.
TEST(LeitorCTe, WhatIsNotACTeIsRefused)
{
    const QByteArray bom = cteAssinado(fonteCTeExemplo());
    // Renaming the Id prefix keeps the XML well formed, so this refusal must come from the key's
    // format and not from the parser.
    QByteArray semId = bom;
    semId.replace("Id=\"CTe", "Id=\"XXX");
    // Only the model changes, so this case is refused for being model 55 while the rest of the
    // document stays intact.
    QByteArray modelo55 = bom;
    modelo55.replace("<mod>57</mod>", "<mod>55</mod>");
    const struct {
        const char *nome;
        QByteArray xml;
    } casos[] = {
        {"texto vazio", QByteArray()},
        {"texto que não é XML", "isto não é xml"},
        {"XML cortado", bom.left(bom.size() / 2)},
        {"NF-e", "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe><infNFe Id=\"NFe35240111222333000181550010000004821200004829\"/></NFe></nfeProc>"},
        {"cteProc sem CTe", "<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\"><protCTe/></cteProc>"},
        {"chave fora do formato", semId},
        {"outro modelo", modelo55},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        // The message is read a second time only to print it when the prefix check fails.
        EXPECT_TRUE(erroAoLer(c.xml).startsWith(QStringLiteral("O XML informado não é um CT-e"))) << S(erroAoLer(c.xml));
    }
    // The untouched document reads without error, which shows that the refusals above come from
    // the edits and not from the document they start from.
    EXPECT_TRUE(erroAoLer(bom).isEmpty());
}

TEST(DACTE, ThePdfShowsTheDocumentAndItsKeyAsCode128)
{
    // guiApp is called before anything is drawn, as every PDF test here does.
    frota::test::guiApp();
    QTemporaryDir dir;
    const cte::CTeFonte f = fonteCTeExemplo();
    const QByteArray assinado = cteAssinado(f);
    const cte::CTeDocumento d = cte::lerCTe(cteProc(assinado, cte::montarCTe(f).chave));
    QString erro;
    // An empty result means the drawing failed; erro then carries the reason, which the assertion
    // prints.
    const QByteArray pdf = cte::pdfDACTE(d, TDACTe(), &erro);
    ASSERT_FALSE(pdf.isEmpty()) << S(erro);
    const QString arquivo = dir.filePath(QStringLiteral("dacte.pdf"));
    QFile saida(arquivo);
    ASSERT_TRUE(saida.open(QIODevice::WriteOnly));
    saida.write(pdf);
    saida.close();
    EXPECT_EQ(frota::test::pdfPages(arquivo), 1);

    const QString texto = frota::test::pdfText(arquivo).simplified();
    QStringList grupos;
    // Steps of 4 over the 44-character key give 11 groups at offsets 0, 4, …, 40, joined by single
    // spaces the way the DACTE prints the key.
    for (int i = 0; i < 44; i += 4)
        grupos << d.chave.mid(i, 4);
    for (const QString &esperado : {
             grupos.join(QLatin1Char(' ')),
             QStringLiteral("DACTE"),
             QStringLiteral("TRANSPORTES TREVO LTDA"),
             QStringLiteral("11.222.333/0001-81"),
             QStringLiteral("REMETENTE PECAS SA"),
             QStringLiteral("CNPJ 33.444.555/0001-90"),
             QStringLiteral("DESTINATARIO OFICINA LTDA"),
             QStringLiteral("CPF 123.456.789-09"),
             QStringLiteral("1.234,50"),           // service total and amount to receive
             QStringLiteral("148,14"),             // ICMS
             QStringLiteral("15.000,00"),          // cargo value
             QStringLiteral("1.250,5000 Kg"),
             QStringLiteral("PECAS AUTOMOTIVAS"),
             QStringLiteral("12345678"),           // RNTRC
             QStringLiteral("135240000012345 - 31/01/2024 10:31:05"),
             QStringLiteral("31/01/2024 10:30:00"),
             QStringLiteral("5353 - PRESTACAO DE SERVICO DE TRANSPORTE"),
             QStringLiteral("3524 0133 4445 5500 0190 5500 1000 0012 3410 0001 2345"),
             QStringLiteral("AMBIENTE DE HOMOLOGAÇÃO"),
         })
        EXPECT_TRUE(texto.contains(esperado)) << S(esperado) << "\n" << S(texto);
    // The cteProc is authorised, so the not-authorised mark must be absent.
    EXPECT_FALSE(texto.contains(QStringLiteral("NÃO AUTORIZADO")));
    // The stub comes before the issuer's block.
    EXPECT_LT(texto.indexOf(QStringLiteral("DECLARO QUE RECEBI")), texto.indexOf(QStringLiteral("TRANSPORTES TREVO LTDA")));

    // pdftoppm appends "-1.png" to this prefix for the single page, which is the file zbarimg
    // reads below.
    const QString png = dir.filePath(QStringLiteral("pagina"));
    const auto imagem = frota::test::runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("200"),
                                                                          QStringLiteral("-png"), arquivo, png});
    ASSERT_EQ(imagem.exitCode, 0) << S(imagem.err);
    // All symbologies are disabled and then Code 128 is enabled again. --raw prints only the
    // decoded data, so the trimmed output must be exactly the key.
    const auto lido = frota::test::runTool(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"),
                                                                        QStringLiteral("-Sdisable"), QStringLiteral("-Scode128.enable"),
                                                                        png + QStringLiteral("-1.png")});
    EXPECT_EQ(S(lido.out.trimmed()), S(d.chave)) << S(lido.err);
}

// The authorisation printed on the issuer's clock (the zone of dhEmi) when the authorizer answers
// in UTC, on a machine whose clock is UTC.
TEST(DACTE, AuthorisationInTheIssuersZone)
{
    const frota::test::FusoDoProcesso utc("UTC");
    frota::test::guiApp();
    QTemporaryDir dir;
    const cte::CTeFonte f = fonteCTeExemplo();
    QByteArray proc = cteProc(cteAssinado(f), cte::montarCTe(f).chave);
    // 13:31:05Z is the same instant as 10:31:05-03:00. The DACTE must print it as 10:31:05 on the
    // offset of dhEmi, not as the UTC 13:31:05.
    proc.replace("<dhRecbto>2024-01-31T10:31:05-03:00</dhRecbto>", "<dhRecbto>2024-01-31T13:31:05Z</dhRecbto>");
    const cte::CTeDocumento d = cte::lerCTe(proc);
    QString erro;
    const QByteArray pdf = cte::pdfDACTE(d, TDACTe(), &erro);
    ASSERT_FALSE(pdf.isEmpty()) << S(erro);
    const QString texto = textoPdf(pdf, dir);
    EXPECT_TRUE(texto.contains(QStringLiteral("135240000012345 - 31/01/2024 10:31:05"))) << S(texto);
    // dhEmi itself, 10:30:00 at -03:00, prints unchanged.
    EXPECT_TRUE(texto.contains(QStringLiteral("31/01/2024 10:30:00"))) << S(texto);
}

TEST(DACTE, MarksOfTheEnvironmentAndOfTheAuthorisation)
{
    frota::test::guiApp();
    QTemporaryDir dir;
    const cte::CTeFonte homologacao = fonteCTeExemplo();
    cte::CTeFonte producao = fonteCTeExemplo();
    // ambiente 0 makes the production source; the unchanged example is the homologation one, which
    // reads back with tpAmb 2.
    producao.ambiente = 0;
    const struct {
        const char *nome;
        cte::CTeFonte fonte;
        int cStat;              // 0: no protocol (a CTe that was not authorised)
        bool marcaHomologacao;
        bool marcaNaoAutorizado;
    } casos[] = {
        {"produção autorizado", producao, 100, false, false},
        {"produção sem protocolo", producao, 0, false, true},
        {"produção rejeitado", producao, 204, false, true},
        {"homologação autorizado", homologacao, 100, true, false},
        {"homologação sem protocolo", homologacao, 0, true, true},
    };
    // Counts the cases so each PDF gets its own file, dacte1.pdf to dacte5.pdf.
    int n = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        const QByteArray assinado = cteAssinado(c.fonte);
        const QString chave = cte::montarCTe(c.fonte).chave;
        // A cStat of 0 reads the bare signed CTe, with no protocol. Any other value wraps it in a
        // cteProc with that cStat, so 204 gives a protocol that is not an authorisation and must
        // still show the not-authorised mark.
        const cte::CTeDocumento d = cte::lerCTe(c.cStat ? cteProc(assinado, chave, c.cStat) : assinado);
        QString erro;
        const QByteArray pdf = cte::pdfDACTE(d, TDACTe(), &erro);
        ASSERT_FALSE(pdf.isEmpty()) << S(erro);
        const QString texto = textoPdf(pdf, dir, QStringLiteral("dacte%1.pdf").arg(++n));
        EXPECT_EQ(texto.contains(QStringLiteral("AMBIENTE DE HOMOLOGAÇÃO")), c.marcaHomologacao);
        EXPECT_EQ(texto.contains(QStringLiteral("CT-E NÃO AUTORIZADO")), c.marcaNaoAutorizado);
        // A protocol is printed only for an authorised CT-e.
        EXPECT_EQ(texto.contains(QStringLiteral("135240000012345")), !c.marcaNaoAutorizado);
    }
}
