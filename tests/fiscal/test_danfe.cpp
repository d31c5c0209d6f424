// The DANFEs read back from their PDF: pdftotext for the text, zbarimg for the Code 128 key and
// the NFC-e QR code; and the module's printing glue with the report windows of a test.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>

#include "FiscalFixture.h"
#include "NFeExemplos.h"
#include "fiscal/DANFE.h"
#include "fiscal/NFeGerador.h"
#include "fiscal/NFeLeitor.h"
#include "platform/report/Report.h"
#include "support/CupsCapture.h"
#include "support/FusoDoProcesso.h"
#include "support/GuiApp.h"
#include "support/ReportReaders.h"

using frota::Currency;
using namespace frota::test;

namespace {

// Holds the file path, its layout text and the text of each page. pdfDe drops blank trailing
// pieces from paginas, so its size is the page count.
struct Danfe {
    QString pdf;
    QString texto;             // pdftotext -layout, pages split by form feeds
    QStringList paginas;
};

// Reads back the generated NFe, wrapped in a protocol for its key when autorizada is true (the
// default) or bare otherwise.
NFeLida lida(const NFeFonte &f, bool autorizada = true)
{
    const NFeGerada g = gerarNFe(f);
    return lerNFe(autorizada ? comProtocolo(g.xml(), g.chave) : g.xml());
}

// Draws the DANFE with montarDANFE, exports it to the file in dir and reads the text back. An
// export error or any report warning fails the test through non-fatal checks, and the Danfe is
// returned either way.
Danfe pdfDe(const QTemporaryDir &dir, const NFeLida &n, const OpcoesDANFE &o, const QString &nome = QStringLiteral("danfe.pdf"))
{
    guiApp();
    Danfe d;
    d.pdf = dir.filePath(nome);
    auto r = montarDANFE(n, o);
    EXPECT_TRUE(r->exportPdf(d.pdf)) << qPrintable(r->errorString());
    EXPECT_TRUE(r->warnings().isEmpty()) << qPrintable(r->warnings().join(QLatin1Char('\n')));
    d.texto = pdfText(d.pdf);
    // SkipEmptyParts drops empty pieces, but the piece after the last form feed can still hold
    // line ends. This loop removes such pieces so paginas.size() can be compared with pdfPages.
    d.paginas = d.texto.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    while (!d.paginas.isEmpty() && d.paginas.last().trimmed().isEmpty())
        d.paginas.removeLast();
    return d;
}

// The codes zbarimg reads on the pages of a PDF rendered by pdftoppm at 200 dpi.
QStringList codigosLidos(const QString &pdf, const QString &simbologia)
{
    // pdftoppm names each page file prefix-N.png, which the "-pg*.png" filter lists back in name
    // order.
    const QString prefixo = pdf + QStringLiteral("-pg");
    const ToolResult ppm = runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("200"),
                                                                QStringLiteral("-png"), pdf, prefixo});
    EXPECT_EQ(ppm.exitCode, 0) << qPrintable(ppm.err);
    QStringList codigos;
    const QFileInfo info(pdf);
    for (const QString &png : QDir(info.path()).entryList({info.fileName() + QStringLiteral("-pg*.png")}, QDir::Files, QDir::Name)) {
        // Only the requested symbology is enabled, and each line zbarimg prints with --raw is one
        // decoded code.
        const ToolResult z = runTool(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"),
                                                                 QStringLiteral("-Sdisable"),
                                                                 QStringLiteral("-S%1.enable").arg(simbologia),
                                                                 QDir(info.path()).filePath(png)});
        for (const QString &l : z.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            codigos << l.trimmed();
    }
    return codigos;
}

// Reads a literal with a dot as decimal point, such as "7.77", into a Currency; the PDF prints the
// same value with a comma, 7,77.
Currency C(const char *t)
{
    return *Currency::parse(QString::fromLatin1(t));
}

// A word of a PDF with its box in points from the top-left corner of its page (pdftotext -bbox).
struct Palavra {
    QString texto;
    int pagina = 0;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Runs pdftotext -bbox to standard output and walks its XML with one expression. Every page tag
// raises the page number, so words carry 1-based pages, and every word tag yields its text and
// box.
std::vector<Palavra> palavras(const QString &pdf)
{
    const ToolResult r = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    // Groups 1 to 4 are xMin, yMin, xMax and yMax in that order, and group 5 is the word, which
    // cannot hold "<".
    static const QRegularExpression re(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<Palavra> lista;
    int pagina = 0;
    for (auto it = re.globalMatch(r.out); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++pagina;
            continue;
        }
        // &amp; in a word is turned back into "&", so a word can be compared with the plain text.
        lista.push_back({m.captured(5).replace(QStringLiteral("&amp;"), QStringLiteral("&")), pagina, m.captured(1).toDouble(),
                         m.captured(2).toDouble(), m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
    return lista;
}

// The first word with this text on the page; a default one (page 0) when there is none.
Palavra palavra(const std::vector<Palavra> &ps, const QString &texto, int pagina = 1)
{
    for (const Palavra &p : ps)
        if (p.pagina == pagina && p.texto == texto)
            return p;
    return Palavra();
}

// Counts exact matches over every page.
int contar(const std::vector<Palavra> &ps, const QString &texto)
{
    return int(std::count_if(ps.begin(), ps.end(), [&](const Palavra &p) { return p.texto == texto; }));
}

// How many times the example's item prints in the text.
qsizetype vezesDoItem(const QString &texto, int item)
{
    // The item number must be followed by a space or a line end, so counting item 1 does not also
    // count "PARAFUSO SEXTAVADO 10" or 11.
    return texto.count(QStringLiteral("PARAFUSO SEXTAVADO %1 ").arg(item)) + texto.count(QStringLiteral("PARAFUSO SEXTAVADO %1\n").arg(item));
}

NFeLida comSituacao(const NFeFonte &f, const QString &cStat)
{
    const NFeGerada g = gerarNFe(f);
    QByteArray xml = comProtocolo(g.xml(), g.chave);
    // Replaces the cStat 100 that comProtocolo writes, so "110" gives a protocol with cStat 110
    // and the same protocol number.
    xml.replace("<cStat>100</cStat>", "<cStat>" + cStat.toLatin1() + "</cStat>");
    return lerNFe(xml);
}

} // namespace

TEST(DANFE, A4ShowsTheDocument)
{
    QTemporaryDir dir;
    const NFeLida n = lida(exemploNFe(2));
    OpcoesDANFE o;
    // Three decimals for quantity and four for unit value make the item print 2,500 and 4,0000,
    // checked below, instead of 2,50.
    o.CasasQuantidade = 3;
    o.CasasValorUnitario = 4;
    o.Usuario = QStringLiteral("LOJA TESTE");
    const Danfe d = pdfDe(dir, n, o);
    ASSERT_EQ(d.paginas.size(), 1);
    const QString &t = d.texto;
    for (const QString &esperado : {
             chaveEmGrupos(n.chave),                               // key in groups of four
             QStringLiteral("Nº 000.000.457"), QStringLiteral("SÉRIE 001"), QStringLiteral("FOLHA 1/1"),
             QStringLiteral("135250000012345 - 10/11/2025 10:01:02"),  // protocol and its date-time
             QStringLiteral("CLIENTE DESTINO SA"), QStringLiteral("99.888.777/0001-00"),
             QStringLiteral("VENDA DE MERCADORIA"), QStringLiteral("11.222.333/0001-81"),
             QStringLiteral("22,00"),
             QStringLiteral("TRANSPORTES RAPIDOS LTDA"), QStringLiteral("0 - EMITENTE"), QStringLiteral("ABC1D23"),
             QStringLiteral("13,250"), QStringLiteral("PEDIDO 7788"), QStringLiteral("LOJA TESTE"),
         }) {
        EXPECT_TRUE(t.contains(esperado)) << qPrintable(esperado) << "\n" << qPrintable(t);
    }
    // Totals: products 20,00, ST 1,50, IPI 0,50, invoice 22,00.
    for (const char *valor : {"20,00", "1,50", "0,50", "15,00"})
        EXPECT_TRUE(t.contains(QString::fromLatin1(valor))) << valor;
    // Item rows: quantity with three decimals, unit value with four.
    EXPECT_TRUE(t.contains(QStringLiteral("2,500"))) << qPrintable(t);
    EXPECT_TRUE(t.contains(QStringLiteral("4,0000")));
    // The two-decimal quantity followed by a space must not appear.
    EXPECT_FALSE(t.contains(QStringLiteral("2,50 ")));
    // The complementary information is broken at "|".
    EXPECT_FALSE(t.contains(QStringLiteral("PEDIDO 7788|")));
    // This string is looked for in the text drawn in the PDF rather than in the layout text of
    // d.texto.
    const QString bruto = pdfDrawnText(d.pdf);
    EXPECT_TRUE(bruto.contains(QStringLiteral("ENTREGAR NO PORTAO 2")));
}

// Each case checks all three marks, both those it expects and those it must not have.
TEST(DANFE, A4Marks)
{
    QTemporaryDir dir;
    struct Caso {
        const char *nome;
        bool cancelada;
        bool homologacao;
        bool autorizada;
        QStringList presentes;
    };
    const Caso casos[] = {
        {"authorised in production", false, false, true, {}},
        {"cancelled", true, false, true, {QStringLiteral("CANCELADA")}},
        {"homologation", false, true, true, {QStringLiteral("SEM VALOR FISCAL")}},
        {"without protocol", false, false, false, {QStringLiteral("NÃO AUTORIZADA")}},
        {"cancelled in homologation", true, true, true, {QStringLiteral("CANCELADA"), QStringLiteral("SEM VALOR FISCAL")}},
    };
    const QStringList todas = {QStringLiteral("CANCELADA"), QStringLiteral("SEM VALOR FISCAL"), QStringLiteral("NÃO AUTORIZADA")};
    int i = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        NFeFonte f = exemploNFe();
        // AMBIENTE 1 gives the homologation case and 0 gives production.
        f.emitente.AMBIENTE = c.homologacao ? 1 : 0;
        OpcoesDANFE o;
        // Cancellation comes from the option, not from the XML.
        o.Cancelada = c.cancelada;
        // For "without protocol", lida gets autorizada false and reads the NFe with no protocol.
        const Danfe d = pdfDe(dir, lida(f, c.autorizada), o, QStringLiteral("marca%1.pdf").arg(++i));
        for (const QString &m : todas)
            EXPECT_EQ(d.texto.contains(m), c.presentes.contains(m)) << qPrintable(m);
    }
}

TEST(DANFE, A4BlocksWhereTheLayoutPlacesThem)
{
    // The billing (two duplicates in the example), the taxes of the totals and the additional
    // data at the foot, beside the box reserved to the authority.
    QTemporaryDir dir;
    NFeFonte comCobranca = exemploNFe(2);
    // An IPI rate of 18.75 on the first item gives a rate that prints once, beside the rates of
    // 12,00 that print at least twice.
    comCobranca.itens.front().NFIPI = C("18.75");
    NFeFonte grandes = comCobranca;
    // The first duplicate becomes 1.234.567,89, so the original value is 1.234.567,89 + 11,00 =
    // 1.234.578,89, checked with its thousands separators.
    grandes.parcelas[0].NFVAL = C("1234567.89");
    NFeFonte aVista = comCobranca;
    // Payment indicator "A" with no parcels prints no billing block, and the tax block moves up.
    aVista.indicadorPagamento = QStringLiteral("A");
    aVista.parcelas.clear();
    const struct {
        const char *nome;
        NFeFonte fonte;
        QStringList presentes, ausentes;
    } casos[] = {
        {"duplicates",
         comCobranca,
         {QStringLiteral("FATURA / DUPLICATAS"), QStringLiteral("NÚMERO 457"), QStringLiteral("VALOR ORIGINAL R$ 22,00"),
          QStringLiteral("DESCONTO R$ 0,00"), QStringLiteral("VALOR LÍQUIDO R$ 22,00"), QStringLiteral("001 10/12/2025 R$ 11,00"),
          QStringLiteral("002 10/01/2026 R$ 11,00")},
         {}},
        {"large amounts",
         grandes,
         {QStringLiteral("VALOR ORIGINAL R$ 1.234.578,89"), QStringLiteral("001 10/12/2025 R$ 1.234.567,89"),
          QStringLiteral("002 10/01/2026 R$ 11,00")},
         {}},
        {"cash", aVista, {}, {QStringLiteral("FATURA / DUPLICATAS"), QStringLiteral("VALOR ORIGINAL")}},
    };
    // Keeps the top of the word IMPOSTO for each case, indexed like casos, for the comparison
    // after the loop.
    double topoImposto[3] = {};
    int i = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        NFeLida n = lida(c.fonte);
        // Import tax and approximate taxes of their own, as another program may write them.
        n.totais.vII = C("7.77");
        n.totais.vTotTrib = C("4.44");
        const Danfe d = pdfDe(dir, n, OpcoesDANFE(), QStringLiteral("blocos%1.pdf").arg(i));
        ASSERT_EQ(d.paginas.size(), 1);
        const QString t = d.texto.simplified();
        for (const QString &e : c.presentes + QStringList{
                 QStringLiteral("VALOR DO II"), QStringLiteral("VALOR DO PIS"), QStringLiteral("VALOR DA COFINS"),
                 QStringLiteral("V. TOT. TRIB."), QStringLiteral("DADOS ADICIONAIS"), QStringLiteral("INFORMAÇÕES COMPLEMENTARES"),
                 QStringLiteral("RESERVADO AO FISCO"), QStringLiteral("PEDIDO 7788")})
            EXPECT_TRUE(t.contains(e)) << qPrintable(e) << "\n" << qPrintable(t);
        for (const QString &e : c.ausentes)
            EXPECT_FALSE(t.contains(e)) << qPrintable(e);
        // PIS and COFINS are not overridden, so the 0,34 and 1,52 on the page come from the
        // document read back.
        EXPECT_EQ(n.totais.vPIS, C("0.34"));
        EXPECT_EQ(n.totais.vCOFINS, C("1.52"));
        for (const char *valor : {"0,34", "1,52", "7,77", "4,44"})
            EXPECT_TRUE(t.contains(QString::fromLatin1(valor))) << valor;

        const std::vector<Palavra> ps = palavras(d.pdf);
        // The item rates whole, not cut by their column.
        EXPECT_GE(contar(ps, QStringLiteral("12,00")), 2);
        EXPECT_EQ(contar(ps, QStringLiteral("18,75")), 1);
        // A rate cut by its column would print as a word "12,0" or "18,7".
        EXPECT_EQ(contar(ps, QStringLiteral("12,0")) + contar(ps, QStringLiteral("18,7")), 0);
        // Order down the page: recipient, billing, taxes; the additional data at the foot, below
        // the items, with the reserved box to the right on the same line.
        const Palavra destinatario = palavra(ps, QStringLiteral("DESTINATÁRIO"));
        const Palavra imposto = palavra(ps, QStringLiteral("IMPOSTO"));
        const Palavra duplicatas = palavra(ps, QStringLiteral("DUPLICATAS"));
        ASSERT_EQ(imposto.pagina, 1);
        topoImposto[i] = imposto.y0;
        // palavra returns page 0 when the word is missing, as in the cash case, which skips the
        // order checks.
        if (duplicatas.pagina) {
            EXPECT_GT(duplicatas.y0, destinatario.y0);
            EXPECT_LT(duplicatas.y0, imposto.y0);
        }
        const Palavra ultimoItem = palavra(ps, QStringLiteral("PARAFUSO"));
        const Palavra reservado = palavra(ps, QStringLiteral("RESERVADO"));
        const Palavra complementares = palavra(ps, QStringLiteral("COMPLEMENTARES"));
        ASSERT_EQ(reservado.pagina, 1);
        EXPECT_GT(reservado.y0, ultimoItem.y1);
        // 842 * 0.75 = 631.5 points from the top.
        EXPECT_GT(reservado.y0, 842 * 0.75);   // the last quarter of the A4 page (842 points)
        // Within a point, the reserved heading shares the line of the complementary-information
        // heading and lies to its right.
        EXPECT_NEAR(reservado.y0, complementares.y0, 1.0);
        EXPECT_GT(reservado.x0, complementares.x1);
        // The order's text "7788" must sit below the reserved heading and to the left of its box.
        const Palavra pedido = palavra(ps, QStringLiteral("7788"));
        EXPECT_GT(pedido.y0, reservado.y0);
        EXPECT_LT(pedido.x1, reservado.x0);
        ++i;
    }
    // Without billing the tax block takes the billing's place.
    EXPECT_LT(topoImposto[2], topoImposto[0]);
}

TEST(DANFE, NamesOfSixtyCharactersPrintWhole)
{
    // The schema's longest names, of wide letters, for the issuer, the recipient and the carrier.
    QTemporaryDir dir;
    NFeFonte f = exemploNFe();
    f.emitente.EMPNOME = QStringLiteral("MMMM WWWW COMERCIO DE PECAS E ACESSORIOS AUTOMOTIVOS MMMWWWW");
    f.nota.NFNOME = QStringLiteral("WWWW MMMM DISTRIBUIDORA DE MAQUINAS E EQUIPAMENTOS WWWWMMMMM");
    f.transporte.TRANOM = QStringLiteral("MWMW TRANSPORTES E LOGISTICA RODOVIARIA DO BRASIL MMMMWWWWWW");
    const Danfe d = pdfDe(dir, lida(f), OpcoesDANFE());
    const QString t = d.texto.simplified();
    for (const QString &nome : {f.emitente.EMPNOME, f.nota.NFNOME, f.transporte.TRANOM}) {
        // The length is checked so each name stays at the sixty characters the test is about.
        EXPECT_EQ(nome.size(), 60);
        EXPECT_TRUE(t.contains(nome)) << qPrintable(nome) << "\n" << qPrintable(t);
    }
}

// Realistic names and streets of the issuer and the recipient, each long enough to take two
// lines where its box wraps: on the A4 page and on both rolls no two words print over each other.
TEST(DANFE, TwoLineNamesAndStreetsPrintOverNothing)
{
    QTemporaryDir dir;
    // Sets the same long names and streets on the A4 source and on the roll source.
    const auto enderecos = [](auto &f) {
        f.emitente.EMPNOME = QStringLiteral("Auto Center e Comércio de Peças Automotivas Boa Viagem Ltda");
        f.emitente.EMPFANTASIA = QStringLiteral("Auto Center e Comércio de Peças Boa Viagem Ltda ME");
        f.emitente.EMPENDERECO = QStringLiteral("Avenida Senador Antônio Carlos de Almeida Prado Bittencourt");
        f.emitente.EMPBAIRRO = QStringLiteral("Jardim Chapadão e Parque Taquaral");
        f.nota.NFNOME = QStringLiteral("Comercial de Peças e Acessórios Automotivos Irmãos Ltda");
        f.nota.NFENDERECO = QStringLiteral("Rua Professor Doutor Euryclides de Jesus Zerbini Sobrinho");
        f.nota.NFBAIRRO = QStringLiteral("Conjunto Habitacional Parque Residencial Vila Nova Esperança");
    };
    NFeFonte a4 = exemploNFe();
    enderecos(a4);
    NFeFonte rolo = exemploNFCe();
    enderecos(rolo);
    struct Caso {
        const char *nome;
        const NFeFonte *fonte;
        int largura;   // roll width, 0 for the A4 page
    };
    // Width 0 leaves LarguraBobina at its default, which gives the A4 page.
    const Caso casos[] = {{"A4", &a4, 0}, {"bobina 80 mm", &rolo, 80}, {"bobina 58 mm", &rolo, 58}};
    int i = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        OpcoesDANFE o;
        if (c.largura)
            o.LarguraBobina = c.largura;
        const Danfe d = pdfDe(dir, lida(*c.fonte), o, QStringLiteral("enderecos%1.pdf").arg(++i));
        QString erro;
        // erro is set when the overlap check could not run, and it is checked apart from an empty
        // result.
        const QStringList sobrepostas = pdfOverlappingWords(d.pdf, &erro);
        EXPECT_TRUE(erro.isEmpty()) << qPrintable(erro);
        EXPECT_TRUE(sobrepostas.isEmpty()) << qPrintable(sobrepostas.join('\n'));
    }
}

TEST(DANFE, BillingAndAdditionalDataOnTheFirstPageOnly)
{
    QTemporaryDir dir;
    // Eighty items run over more than one page, and the example carries two duplicates.
    const NFeLida n = lida(exemploNFe(80));
    ASSERT_EQ(n.cobranca.duplicatas.size(), 2u);
    const Danfe d = pdfDe(dir, n, OpcoesDANFE());
    ASSERT_GE(d.paginas.size(), 2);
    // The page count taken from the layout text must agree with the PDF's own page count.
    EXPECT_EQ(pdfPages(d.pdf), d.paginas.size());
    for (int p = 0; p < d.paginas.size(); ++p) {
        SCOPED_TRACE(p + 1);
        const QString pg = d.paginas[p].simplified();
        EXPECT_EQ(pg.contains(QStringLiteral("FATURA / DUPLICATAS")), p == 0);
        EXPECT_EQ(pg.contains(QStringLiteral("RESERVADO AO FISCO")), p == 0);
        EXPECT_EQ(pg.contains(QStringLiteral("PEDIDO 7788")), p == 0);
        // Every page keeps the header and the tax block.
        EXPECT_TRUE(pg.contains(QStringLiteral("CÁLCULO DO IMPOSTO")));
        EXPECT_TRUE(pg.contains(QStringLiteral("DESCRIÇÃO DO PRODUTO")));
    }
    // Items from the first, a middle and the last page each print once, so none is lost or
    // repeated at a page break.
    for (int item : {1, 40, 80})
        EXPECT_EQ(vezesDoItem(d.texto, item), 1) << item;
}

TEST(DANFE, DeniedUseSaysSoOnBothLayouts)
{
    QTemporaryDir dir;
    const struct {
        const char *cStat;
        bool denegada;
    } casos[] = {{"100", false}, {"110", true}, {"205", true}, {"301", true}, {"302", true}, {"303", true}};
    int i = 0;
    for (const auto &c : casos) {
        for (const bool rolo : {false, true}) {
            SCOPED_TRACE(std::string(c.cStat) + (rolo ? " roll" : " A4"));
            // comSituacao keeps the protocol number and changes only cStat. 100 is the case that
            // is not denied; the other five are expected to print as denied.
            const NFeLida n = comSituacao(rolo ? exemploNFCe() : exemploNFe(), QString::fromLatin1(c.cStat));
            const Danfe d = pdfDe(dir, n, OpcoesDANFE(), QStringLiteral("situacao%1.pdf").arg(++i));
            // The roll is read from its drawn text and the A4 page from its layout text.
            const QString t = (rolo ? pdfDrawnText(d.pdf) : d.texto).simplified();
            EXPECT_EQ(t.contains(QStringLiteral("USO DENEGADO")), c.denegada) << qPrintable(t);
            EXPECT_EQ(t.contains(QStringLiteral("PROTOCOLO DE DENEGAÇÃO DE USO")), c.denegada);
            // Every case has a protocol, so the not-authorised mark never shows.
            EXPECT_FALSE(t.contains(QStringLiteral("NÃO AUTORIZADA")));
            EXPECT_TRUE(t.contains(QStringLiteral("135250000012345")));   // the protocol number, either way
            const QString autorizacao = rolo ? QStringLiteral("Protocolo de autorização") : QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO");
            // The authorisation label prints only when the use is not denied.
            EXPECT_EQ(t.contains(autorizacao), !c.denegada);
        }
    }
}

TEST(DANFE, RollTextNeverOverprints)
{
    // No two words of the roll share ink, at either width and in either layout.
    QTemporaryDir dir;
    const NFeLida n = lida(exemploNFCe());
    int i = 0;
    for (const int largura : {58, 80}) {
        for (const int leiaute : {1, 2}) {
            SCOPED_TRACE(QStringLiteral("%1 mm, layout %2").arg(largura).arg(leiaute).toStdString());
            OpcoesDANFE o;
            o.LarguraBobina = largura;
            o.LeiauteNFCe = leiaute;
            const Danfe d = pdfDe(dir, n, o, QStringLiteral("rolo%1.pdf").arg(++i));
            const std::vector<Palavra> ps = palavras(d.pdf);
            ASSERT_FALSE(ps.empty());
            const Palavra item = palavra(ps, QStringLiteral("CÓDIGO"));
            const Palavra valores = palavra(ps, QStringLiteral("QTDE"));
            ASSERT_EQ(item.pagina, 1);
            ASSERT_EQ(valores.pagina, 1);
            // Words of one line keep at least a point between them (a space is about two).
            for (size_t a = 0; a < ps.size(); ++a)
                for (size_t b = a + 1; b < ps.size(); ++b) {
                    const Palavra &p = ps[a], &q = ps[b];
                    // dx is the horizontal overlap, negative for a gap, and dy is the vertical
                    // overlap. Two words on one line spanning 10–20 and 20.5–30 give dx = -0.5 >
                    // -1, so they are reported.
                    const double dx = std::min(p.x1, q.x1) - std::max(p.x0, q.x0);
                    const double dy = std::min(p.y1, q.y1) - std::max(p.y0, q.y0);
                    EXPECT_FALSE(dx > -1.0 && dy > 0.5) << qPrintable(p.texto) << " / " << qPrintable(q.texto);
                }
            // Both header lines whole.
            const QString t = pdfDrawnText(d.pdf);
            for (const QString &cabecalho : {QStringLiteral("# CÓDIGO DESCRIÇÃO"), QStringLiteral("QTDE UN x VL UNIT = VL TOTAL")})
                EXPECT_TRUE(t.contains(cabecalho)) << qPrintable(cabecalho) << "\n" << qPrintable(t);
            // Every word inside the paper.
            for (const Palavra &p : ps)
                EXPECT_LE(p.x1, largura / 25.4 * 72 + 0.5) << qPrintable(p.texto);
        }
    }
}

TEST(DANFE, SixtyItemsContinueWithTheHeader)
{
    QTemporaryDir dir;
    const NFeLida n = lida(exemploNFe(60));
    const Danfe d = pdfDe(dir, n, OpcoesDANFE());
    // Sixty items need at least two pages.
    ASSERT_GE(d.paginas.size(), 2);
    EXPECT_EQ(pdfPages(d.pdf), d.paginas.size());
    for (int p = 0; p < d.paginas.size(); ++p) {
        SCOPED_TRACE(p + 1);
        const QString &pg = d.paginas[p];
        EXPECT_TRUE(pg.contains(QStringLiteral("DANFE")));
        EXPECT_TRUE(pg.contains(chaveEmGrupos(n.chave)));
        // Each page numbers itself against the total, e.g. "FOLHA 2/3".
        EXPECT_TRUE(pg.contains(QStringLiteral("FOLHA %1/%2").arg(p + 1).arg(d.paginas.size())));
        EXPECT_TRUE(pg.contains(QStringLiteral("DESCRIÇÃO DO PRODUTO")));
    }
    // Every item printed once.
    for (int item : {1, 30, 60})
        EXPECT_EQ(vezesDoItem(d.texto, item), 1) << item;
}

TEST(DANFE, LongAdditionalInformationGoesOnOverPages)
{
    QTemporaryDir dir;
    NFeFonte f = exemploNFe();
    QStringList partes;
    for (int i = 1; i <= 120; ++i)
        partes << QStringLiteral("PARTE %1 DA INFORMACAO COMPLEMENTAR").arg(i, 3, 10, QLatin1Char('0'));
    // "|" breaks lines in the complementary information, as A4ShowsTheDocument checks.
    f.nota.INFOCOMPLEM = partes.join(QLatin1Char('|'));
    // The other texts are cleared so only these parts fill the box.
    f.nota.INFOCOMPLEM2.clear();
    f.nota.MENSTRIB.clear();
    const Danfe d = pdfDe(dir, lida(f), OpcoesDANFE());
    EXPECT_GE(d.paginas.size(), 2);
    for (const QString &p : partes)
        EXPECT_EQ(d.texto.count(p), 1) << qPrintable(p);
    // It starts on the first page, below the items.
    EXPECT_TRUE(d.paginas.first().contains(partes.first()));
}

TEST(DANFE, LogoWhenItsFileExists)
{
    QTemporaryDir dir;
    // A solid 120 × 60 image, saved as JPG under an upper-case extension.
    QImage logo(120, 60, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    const QString arquivo = dir.filePath(QStringLiteral("LogoMarca.JPG"));
    ASSERT_TRUE(logo.save(arquivo, "JPG"));
    const NFeLida n = lida(exemploNFe());
    const struct {
        const char *nome;
        QString logo;
        bool esperado;
    } casos[] = {{"logo", arquivo, true}, {"no such file", dir.filePath(QStringLiteral("nada.jpg")), false}, {"none", QString(), false}};
    int i = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        OpcoesDANFE o;
        // An empty path and a path with no file must both draw without an image.
        o.Logo = c.logo;
        const Danfe d = pdfDe(dir, n, o, QStringLiteral("logo%1.pdf").arg(++i));
        const ToolResult imagens = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), d.pdf});
        // pdfimages -list: two header lines, then one line per image.
        EXPECT_EQ(imagens.out.trimmed().split(QLatin1Char('\n')).size() > 2, c.esperado) << qPrintable(imagens.out);
    }
}

TEST(DANFE, BarcodesReadBack)
{
    QTemporaryDir dir;
    const NFeLida a4 = lida(exemploNFe());
    const Danfe d = pdfDe(dir, a4, OpcoesDANFE(), QStringLiteral("a4.pdf"));
    // Exactly one Code 128 is read across all pages, and it is the key.
    EXPECT_EQ(codigosLidos(d.pdf, QStringLiteral("code128")), QStringList{a4.chave});

    const NFeLida nfce = lida(exemploNFCe());
    // Asserted non-empty so the comparison below cannot pass on two empty values.
    ASSERT_FALSE(nfce.qrCode.isEmpty());
    const Danfe r = pdfDe(dir, nfce, OpcoesDANFE(), QStringLiteral("nfce.pdf"));
    EXPECT_EQ(codigosLidos(r.pdf, QStringLiteral("qrcode")), QStringList{nfce.qrCode});
}

// The authorizer may answer in another zone (UTC, or a state an hour behind): the DANFEs print
// the authorisation on the issuer's clock, that of dhEmi, whatever the machine's zone (UTC here).
TEST(DANFE, AuthorisationInTheIssuersZone)
{
    const FusoDoProcesso utc("UTC");
    QTemporaryDir dir;
    // The three texts are one instant: 10:01:02 at -03:00, 13:01:02 UTC and 09:01:02 at -04:00.
    // Each must print 10:01:02, on the offset of dhEmi.
    const char *recebimentos[] = {"2025-11-10T10:01:02-03:00", "2025-11-10T13:01:02+00:00", "2025-11-10T09:01:02-04:00"};
    for (const char *recebido : recebimentos) {
        SCOPED_TRACE(recebido);
        // Each iteration draws a fresh copy of its source, model 55 on A4 and model 65 on the
        // roll.
        for (NFeFonte f : {exemploNFe(1), exemploNFCe()}) {
            const NFeGerada g = gerarNFe(f);
            const NFeLida n = lerNFe(comProtocolo(g.xml(), g.chave, QStringLiteral("135250000012345"), QLatin1String(recebido)));
            OpcoesDANFE o;
            o.LarguraBobina = 80;
            const Danfe d = pdfDe(dir, n, o, QStringLiteral("danfe%1.pdf").arg(f.modelo));
            // The roll is read from its drawn text and the A4 page from its layout text.
            const QString t = f.modelo == 65 ? pdfDrawnText(d.pdf) : d.texto;
            EXPECT_TRUE(t.contains(QStringLiteral("10/11/2025 10:01:02"))) << qPrintable(t);
            EXPECT_TRUE(t.contains(QStringLiteral("10/11/2025"))) << qPrintable(t);
            // Neither the UTC wall time nor the -04:00 wall time may show.
            EXPECT_FALSE(t.contains(QStringLiteral("13:01:02")) || t.contains(QStringLiteral("09:01:02"))) << qPrintable(t);
        }
    }
}

TEST(DANFE, NFCeRoll)
{
    QTemporaryDir dir;
    const NFeLida n = lida(exemploNFCe());
    struct Caso {
        const char *nome;
        int leiaute;
        int largura;
        QStringList presentes;
        QStringList ausentes;
    };
    // Layout 1 at 80 mm prints quantity and unit value with the decimals set, 2,500 and 4,0000,
    // without the EAN. Layout 2 at 58 mm is expected to print 2,50 and 4,00 together with the EAN.
    const Caso casos[] = {
        {"layout 1, 80 mm", 1, 80, {QStringLiteral("2,500 CX x 4,0000 = 10,00")}, {QStringLiteral("7891234567895")}},
        {"layout 2, 58 mm", 2, 58, {QStringLiteral("2,50 CX x 4,00 = 10,00"), QStringLiteral("7891234567895")}, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        OpcoesDANFE o;
        o.CasasQuantidade = 3;
        o.CasasValorUnitario = 4;
        o.LeiauteNFCe = c.leiaute;
        o.LarguraBobina = c.largura;
        o.MargemEsquerda = 2;
        o.MargemDireita = 2;
        const Danfe d = pdfDe(dir, n, o, QStringLiteral("nfce%1.pdf").arg(c.leiaute));
        const QString t = pdfDrawnText(d.pdf);
        for (const QString &esperado : c.presentes + QStringList{
                 QStringLiteral("LOJA TESTE"), QStringLiteral("Consulte pela Chave de Acesso em"),
                 chaveEmGrupos(n.chave), QStringLiteral("CPF 123.456.789-09"), QStringLiteral("JOSE DA SILVA"),
                 QStringLiteral("NFC-e nº 000001234 Série 001 10/11/2025 10:00:00"),
                 QStringLiteral("Protocolo de autorização: 135250000012345"), QStringLiteral("Dinheiro"),
                 QStringLiteral("Cartão de Crédito"), QStringLiteral("VALOR A PAGAR R$ 20,00"),
                 QStringLiteral("SEM VALOR FISCAL"), QStringLiteral("PEDIDO 7788")})
            EXPECT_TRUE(t.contains(esperado)) << qPrintable(esperado) << "\n" << qPrintable(t);
        for (const QString &ausente : c.ausentes)
            EXPECT_FALSE(t.contains(ausente)) << qPrintable(ausente);
        // The address may break over lines on a narrow roll.
        EXPECT_TRUE(QString(t).remove(QLatin1Char(' ')).contains(n.urlChave));
        EXPECT_EQ(pdfPages(d.pdf), 1);
    }

    // Without a consumer.
    NFeFonte f = exemploNFCe();
    // With no document and no name for the consumer, the roll must say the consumer is not
    // identified.
    f.nota.NFCNPJCPF.clear();
    f.nota.NFNOME.clear();
    const Danfe d = pdfDe(dir, lida(f), OpcoesDANFE(), QStringLiteral("anonimo.pdf"));
    EXPECT_TRUE(pdfDrawnText(d.pdf).contains(QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO")));
}

// --- the module -------------------------------------------------------------------------------

class DANFEModulo : public ModuloFiscal {
protected:
    // Saves the report windows in use and installs ones that record each call. TearDown puts the
    // saved windows back, so other tests keep theirs.
    void SetUp() override
    {
        ModuloFiscal::SetUp();
        guiApp();
        anteriores = frota::report::reportWindows();
        frota::report::ReportWindows janelas;
        janelas.preview = [this](const frota::report::Document &doc, const std::function<QString(QWidget *)> &imprimir,
                                 QWidget *) {
            // The preview counts its calls and records the page count. When imprimirNaPrevia is
            // set it also presses print through the callback and keeps the error that call
            // returns.
            ++previews;
            paginasVistas = int(doc.pages.size());
            if (imprimirNaPrevia)
                erroImpressao = imprimir(nullptr);
        };
        // The print dialog records the printer name and the copy count it was given.
        janelas.printDialog = [this](QPrinter &printer, int, bool, QWidget *) {
            ++dialogos;
            impressora = printer.printerName();
            copias = printer.copyCount();
            return false;   // cancelled: nothing printed
        };
        frota::report::setReportWindows(janelas);
    }
    void TearDown() override
    {
        frota::report::setReportWindows(anteriores);
        ModuloFiscal::TearDown();
    }

    // The settings row is inserted before LerConfiguracao reads it. preparar sets the model and
    // the number 457.
    void configurar(const Linha &ajustes, const QString &modelo = QStringLiteral("55"))
    {
        inserirEmpresa(ajustes);
        preparar(modelo, 457);
        dms1->LerConfiguracao();
    }

    frota::report::ReportWindows anteriores;
    int previews = 0;
    int dialogos = 0;
    int paginasVistas = 0;
    bool imprimirNaPrevia = false;
    QString erroImpressao;
    QString impressora;
    int copias = 0;
};

TEST_F(DANFEModulo, PdfInThePdfFolderUnderTheKey)
{
    // No certificate is needed to print.
    configurar({{"CASADQUANT", 3}, {"CASADVUNIT", 4}, {"CERT_CAMINHO", QStringLiteral("/nao/existe.pfx")}});
    const NFeGerada g = gerarNFe(exemploNFe());
    const QByteArray xml = comProtocolo(g.xml(), g.chave);
    // With the protocol XML, GerarPDFDANFE writes <key>-nfe.pdf in the pdf folder of the home and
    // keeps that path in ArquivoPDFNF.
    const QString arquivo = dms1->GerarPDFDANFE(xml);
    EXPECT_EQ(arquivo, QDir(base->db.home().file("pdf")).filePath(g.chave + QStringLiteral("-nfe.pdf")));
    EXPECT_EQ(dms1->ArquivoPDFNF, arquivo);
    const QString t = pdfText(arquivo);
    // CASADQUANT 3 and CASADVUNIT 4 from the settings reach the printed quantity and unit value.
    EXPECT_TRUE(t.contains(QStringLiteral("2,500")));
    EXPECT_TRUE(t.contains(QStringLiteral("4,0000")));

    // Another folder given by the caller; an NFC-e takes the roll.
    dms1->PastaPDFNF = base->db.home().file("outra/pasta");
    preparar(QStringLiteral("65"), 1234);
    dms1->LerConfiguracao();
    const NFeGerada r = gerarNFe(exemploNFCe());
    const QString rolo = dms1->GerarPDFDANFE(comProtocolo(r.xml(), r.chave));
    EXPECT_TRUE(rolo.startsWith(base->db.home().file("outra/pasta")));
    EXPECT_TRUE(pdfDrawnText(rolo).contains(QStringLiteral("Consulte pela Chave de Acesso em")));
    // The default roll layout leaves out the EAN.
    EXPECT_FALSE(pdfDrawnText(rolo).contains(QStringLiteral("7891234567895")));

    // TipoDANFCe 2: the second roll layout, with the EAN.
    dms1->TipoDANFCe = 2;
    // TipoDANFCe takes effect after LerConfiguracao.
    dms1->LerConfiguracao();
    EXPECT_TRUE(pdfDrawnText(dms1->GerarPDFDANFE(comProtocolo(r.xml(), r.chave))).contains(QStringLiteral("7891234567895")));
}

TEST_F(DANFEModulo, PreviewSetupPrinterAndCopies)
{
    QString porque;
    // Skips, with the reason given, when captureQueuesReady reports false.
    if (!captureQueuesReady(&porque))
        GTEST_SKIP() << qPrintable(porque);
    // The queue name is given padded with spaces and must reach the dialog without them.
    // COPIA_IMPRESSAO 3 becomes the copy count.
    configurar({{"IMPRESNFE", QStringLiteral(" %1 ").arg(QLatin1String(kRawQueue))}, {"COPIA_IMPRESSAO", 3}});
    const NFeGerada g = gerarNFe(exemploNFe(60));
    const QByteArray xml = comProtocolo(g.xml(), g.chave);

    // Preview, and the set-up dialog from its print button.
    dms1->ACBrNFeDANFeRL1.MostraPreview = true;
    dms1->ACBrNFeDANFeRL1.MostraSetup = true;
    // The preview presses print, which opens the dialog; cancelling the dialog gives no error.
    imprimirNaPrevia = true;
    dms1->ImprimirDANFEXML(xml);
    EXPECT_EQ(previews, 1);
    // Sixty items give at least two pages in the preview.
    EXPECT_GE(paginasVistas, 2);
    EXPECT_EQ(dialogos, 1);
    EXPECT_EQ(impressora, QLatin1String(kRawQueue));
    EXPECT_EQ(copias, 3);
    EXPECT_TRUE(erroImpressao.isEmpty()) << qPrintable(erroImpressao);

    // Straight to the set-up dialog; a printer that is no queue falls back to the current one.
    dms1->ACBrNFeDANFeRL1.MostraPreview = false;
    // With a name that is not a print queue, the dialog gets the default printer, and previews
    // stays at 1 because MostraPreview is false.
    dms1->ACBrNFeDANFeRL1.Impressora = QStringLiteral("HP LaserJet no escritório");
    dms1->ImprimirDANFEXML(xml);
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(dialogos, 2);
    EXPECT_EQ(impressora, QPrinterInfo::defaultPrinter().printerName());
}

TEST_F(DANFEModulo, StraightToTheNamedQueue)
{
    QString porque;
    if (!captureQueuesReady(&porque))
        GTEST_SKIP() << qPrintable(porque);
    configurar({{"IMPRESNFE", QString::fromLatin1(kRawQueue)}});
    // A number of its own gives a key, and so a job title, no other run has.
    NFeFonte f = exemploNFe();
    // The remainder keeps the number between 1 and 80,000,000 and changes with the clock, so the
    // key and the job title "DANFE <key>" belong to this run.
    f.numero = int(QDateTime::currentMSecsSinceEpoch() % 80000000) + 1;
    const NFeGerada g = gerarNFe(f);
    dms1->ACBrNFeDANFeRL1.MostraPreview = false;
    dms1->ACBrNFeDANFeRL1.MostraSetup = false;
    dms1->ImprimirDANFEXML(comProtocolo(g.xml(), g.chave));
    // No dialog opens with MostraSetup false, and the job goes straight to the named queue.
    EXPECT_EQ(dialogos, 0);
    EXPECT_FALSE(capturedJob(QString::fromLatin1(kRawQueue), QStringLiteral("DANFE ") + g.chave).isEmpty());
}

TEST_F(DANFEModulo, TheFooterNamesTheDocumentsIssuer)
{
    configurar({});
    NFeFonte outra = exemploNFe();
    // Another CNPJ and fantasy name make the NFe another company's.
    outra.emitente.EMPCNPJ = QStringLiteral("33444555000190");
    outra.emitente.EMPFANTASIA = QStringLiteral("FILIAL DO NORTE");
    const struct {
        const char *nome;
        NFeFonte fonte;
        QString rodape;
        QString ausente;
    } casos[] = {
        {"the company's own", exemploNFe(), QStringLiteral("LOJA TESTE"), QStringLiteral("FILIAL DO NORTE")},
        {"another company's", outra, QStringLiteral("FILIAL DO NORTE"), QStringLiteral("LOJA TESTE")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        const NFeGerada g = gerarNFe(c.fonte);
        const QString arquivo = dms1->GerarPDFDANFE(comProtocolo(g.xml(), g.chave));
        const std::vector<Palavra> ps = palavras(arquivo);
        // The footer is the lowest line of the page.
        double fundo = 0;
        for (const Palavra &p : ps)
            fundo = std::max(fundo, p.y0);
        QStringList rodape;
        for (const Palavra &p : ps)
            if (p.pagina == 1 && p.y0 > fundo - 1)
                rodape << p.texto;
        // The footer shows LOJA TESTE for the configured company's own NFe and the fantasy name
        // for the other company's.
        EXPECT_TRUE(rodape.join(QLatin1Char(' ')).contains(c.rodape)) << qPrintable(rodape.join(QLatin1Char(' ')));
        EXPECT_FALSE(rodape.join(QLatin1Char(' ')).contains(c.ausente));
    }
}

TEST_F(DANFEModulo, BadXmlIsAClearError)
{
    configurar({});
    try {
        dms1->ImprimirDANFEXML("<NFe/>");
        // Reached only if no exception was thrown.
        ADD_FAILURE() << "printed";
    } catch (const ErroFiscal &e) {
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("infNFe"))) << qPrintable(e.mensagem());
    }
    // A text that is not XML throws too, and ArquivoPDFNF stays empty.
    EXPECT_THROW(dms1->GerarPDFDANFE("nada"), ErroFiscal);
    EXPECT_TRUE(dms1->ArquivoPDFNF.isEmpty());
}
