/*
 * Provides the common fixture for the fiscal tests. SetUp builds the database fixture, DMPrint and
 * DMS1, and sends the module's messages, waits and authorisation prints into lists the tests
 * inspect. Helpers insert rows into the main database from Linha maps, query the support database
 * through DMPrint, and write files into the application folder. autoridade starts a loopback
 * authority on first use and writes an endpoint table that sends every NF-e and NFC-e service to
 * it. preparar selects an invoice for the module, and documentoAssinado runs a send against a
 * refusing scenario to capture the signed document.
 */
#include "FiscalFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include "Padrao/ContextoLogin.h"
#include "fiscal/UDMS1.h"
#include "platform/db/Query.h"
#include "reports/UDMPrint.h"
#include "support/FiscalCheckers.h"
#include "support/TestPki.h"

namespace frota::test {

void ModuloFiscal::SetUp()
{
    // The database fixture is created before the modules, the reverse of the order in which
    // TearDown destroys them.
    base = std::make_unique<DataModuleFixture>();
    dmPrint = std::make_unique<TDMPrint>();
    dms1 = std::make_unique<TDMS1>();
    dms1->Mensagem = [this](const QString &texto) { mensagens << texto; };
    // Waits are only recorded, never slept, so a test runs at full speed but can still check the
    // delays the module asked for.
    dms1->Esperar = [this](int ms) { esperas.push_back(ms); };
    dms1->ImprimirNaAutorizacao = [this](const QByteArray &xml) { danfesImpressos << xml; };
    dms1->PastaSchemas = nfeSchemas();
    dms1->AutoridadesConfiaveis = TestPki::shared().caPem();
    // The PKI check comes after every member is built, so a failing check stops the test while
    // TearDown still has everything to release.
    ASSERT_TRUE(TestPki::shared().ok()) << qPrintable(TestPki::shared().error());
}

void ModuloFiscal::TearDown()
{
    // The modules and their callbacks that capture this are released before the database fixture
    // they were built over, and the authority is released last.
    dms1.reset();
    dmPrint.reset();
    base.reset();
    servidor.reset();
}

void ModuloFiscal::executar(const QString &sql, const QVariantList &valores)
{
    base->db.exec(sql, valores);
}

QVariant ModuloFiscal::valor(const QString &sql, const QVariantList &valores)
{
    return base->db.value(sql, valores);
}

void ModuloFiscal::executarScript(const QByteArray &script)
{
    // runScript takes a file name, so the script goes into a temporary file. The flush puts the
    // bytes on disk before runScript reads them, and the file is removed when arquivo leaves
    // scope, after the run.
    QTemporaryFile arquivo;
    ASSERT_TRUE(arquivo.open());
    arquivo.write(script);
    arquivo.flush();
    base->db.runScript(arquivo.fileName());
}

void ModuloFiscal::inserir(const QString &tabela, const Linha &linha)
{
    // Columns and values come from the same pass over the map, so they stay aligned in sorted
    // column order. For example, {{"B",2},{"A",1}} gives INSERT INTO t (A,B) VALUES (?,?) bound to
    // 1, 2. Table and column names are pasted into the text, and only the values are bound.
    QStringList colunas, marcas;
    QVariantList valores;
    for (const auto &[coluna, v] : linha) {
        colunas << coluna;
        marcas << QStringLiteral("?");
        valores << v;
    }
    executar(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, colunas.join(','), marcas.join(',')), valores);
}

void ModuloFiscal::escreverArquivo(const QString &nome, const QByteArray &texto)
{
    QFile f(base->db.home().file(nome));
    // Truncate means each call replaces the whole file, not appends to it.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(nome);
    f.write(texto);
}

void ModuloFiscal::inserirEmpresa(const Linha &ajustes)
{
    const TestPki &pki = TestPki::shared();
    Linha empresa = {{"EMPCODIGO", 1},
                     {"EMPNOME", "EMPRESA TESTE LTDA"},
                     {"EMPFANTASIA", "LOJA TESTE"},
                     {"EMPENDERECO", "Rua das Flores"},
                     {"NUMERO", "100"},
                     {"EMPBAIRRO", "Centro"},
                     {"EMPCIDADE", "São Paulo"},
                     {"EMPUF", "SP"},
                     {"EMPCEP", "01001-000"},
                     {"EMPFONE1", "(11) 3333-4444"},
                     {"EMPCNPJ", "11.222.333/0001-81"},
                     {"EMPIE", "111.222.330.446"},
                     {"CODEST", 35},
                     {"CODCID", 3550308},
                     {"REGIMET", 3},
                     {"CNAE", 4930202},
                     {"ISNCMUNIC", "12345"}};
    // The certificate comes from the shared test PKI and the output folders from the fixture's
    // home, so every test signs with a working certificate and writes into its own directories.
    Linha nfe = {{"COD_EMPRESA", 1},
                 {"CERT_CAMINHO", pki.companyPfx()},
                 {"CERT_SENHA", TestPki::password()},
                 {"FORMA_EMISSAO", "0"},
                 {"AMBIENTE", "1"},
                 {"DIRETORIO_NFE", base->db.home().file("fiscal")},
                 {"SALVAR_PDF", base->db.home().file("pdf")},
                 {"CASADQUANT", 2},
                 {"CASADVUNIT", 2}};
    static const QStringList colunasEmpresa = {"EMPCODIGO", "EMPNOME", "EMPFANTASIA", "EMPENDERECO", "NUMERO", "EMPBAIRRO",
                                               "EMPCIDADE", "EMPUF", "EMPCEP", "EMPFONE1", "EMPCNPJ", "EMPIE", "CODEST",
                                               "CODCID", "REGIMET", "CNAE", "ISNCMUNIC"};
    // An adjustment goes to EMPRESA when its column is listed in colunasEmpresa and to EMPRESA_NFE
    // otherwise. For example, {"EMPUF","RS"} changes the company row and {"AMBIENTE","0"} changes
    // the fiscal settings row, and any unlisted column is added to EMPRESA_NFE.
    for (const auto &[coluna, v] : ajustes)
        (colunasEmpresa.contains(coluna) ? empresa : nfe)[coluna] = v;
    inserir(QStringLiteral("EMPRESA"), empresa);
    inserir(QStringLiteral("EMPRESA_NFE"), nfe);
    // These towns and countries are the codes the default rows and examples refer to, such as town
    // 3550308 and country 1058.
    executar(QStringLiteral("INSERT INTO MUNICIPIOS (CODIGO, MUNICIPIO) VALUES (3550308, 'São Paulo'), "
                            "(4314902, 'Porto Alegre'), (3509502, 'Campinas')"));
    executar(QStringLiteral("INSERT INTO CADASTRO_PAIS (CODPAIS, DESPAIS) VALUES (1058, 'BRASIL'), (249, 'ESTADOS UNIDOS')"));
}

QVariant ModuloFiscal::valorSuporte(const QString &sql)
{
    frota::db::DisconnectGuard desligar(dmPrint->ADOCSuporte);
    frota::db::Query q(dmPrint->ADOCSuporte);
    q.setSql(sql);
    q.open();
    // Returns a null QVariant when the query yields no row, otherwise the first column of the
    // first row.
    return q.eof() ? QVariant() : q.field(0).value();
}

void ModuloFiscal::executarSuporte(const QString &sql)
{
    frota::db::DisconnectGuard desligar(dmPrint->ADOCSuporte);
    frota::db::Query q(dmPrint->ADOCSuporte);
    q.setSql(sql);
    q.execSQL();
}

void ModuloFiscal::inserirNota(const QString &modelo, int numero, const Linha &nota, const Linha &item)
{
    Linha n = {{"EMPCODIGO", 1},
               {"MODELO", modelo},
               {"SERIE", "1"},
               {"NF", numero},
               {"NATUREZA", "VENDA DE MERCADORIA"},
               {"FINEMISS", 0},
               {"ENTSAI", "S"},
               {"NFDATA", "2025-11-10 10:30:00"},
               {"DATFAT", "2025-11-10 10:00:00"},
               {"NFNOME", "CLIENTE DE TESTE"},
               {"NFCNPJCPF", "99.888.777/0001-00"},
               {"NFENDERECO", "Av Brasil"},
               {"NFNUMERO", "200"},
               {"NFBAIRRO", "Jardim"},
               {"NFMUNICIPIO", 3550308},
               {"NFUF", "SP"},
               {"NFCEP", "01310-100"},
               {"CPAIS", 1058},
               {"NFFRETCIFFOB", "9"},
               {"NFVALTOTAL", "10.00"}};
    // The default NFVALTOTAL of 10.00 matches the default single item, 1 unit at 10.
    for (const auto &[coluna, v] : nota)
        n[coluna] = v;
    inserir(QStringLiteral("NOTA_FISCAL"), n);
    inserirItem(modelo, numero, 1, item);
}

void ModuloFiscal::inserirItem(const QString &modelo, int numero, int item, const Linha &valores)
{
    Linha i = {{"EMPCODIGO", 1},
               {"MODELO", modelo},
               {"SERIE", "1"},
               {"NF", numero},
               {"TIPLAN", "P"},
               {"ITEM", item},
               {"DESCRI", "PRODUTO DE TESTE"},
               {"NCM", "84713012"},
               {"CFOP", "5102"},
               {"NFUNID", "UN"},
               {"NFQUANT", "1"},
               {"NFVALUN", "10"},
               {"STICMS", "000"},
               {"ORIGSTICM", 0},
               {"TIPCBCICM", 3},
               {"BASEICMS", "10.00"},
               {"NFICMS", "18"},
               {"NFVALICMS", "1.80"},
               {"NFSTPIS", "01"},
               {"PISBASCAL", "10"},
               {"PISALIQ", "1.65"},
               {"PISVAL", "0.17"},
               {"NFSTCOFINS", "01"},
               {"COFINSBASCAL", "10"},
               {"COFINSALIQ", "7.60"},
               {"COFINSVAL", "0.76"}};
    // The defaults agree: ICMS 1.80 is 18 percent of the 10.00 base, PIS 0.17 is 1.65 percent of
    // 10 (0.165 rounded), and COFINS 0.76 is 7.60 percent of 10.
    for (const auto &[coluna, v] : valores)
        i[coluna] = v;
    inserir(QStringLiteral("NOTA_FISCAL_PROD"), i);
}

void ModuloFiscal::preparar(const QString &modelo, int numero, bool enviar)
{
    dms1->EmpresaNF = QStringLiteral("1");
    dms1->ModeloNF = modelo;
    dms1->SerieNF = QStringLiteral("1");
    dms1->NumeroNF = QString::number(numero);
    dms1->EnviarNF = enviar;
}

LoopbackAuthority &ModuloFiscal::autoridade(const QString &nome)
{
    if (!servidor) {
        servidor = std::make_unique<LoopbackAuthority>();
        EXPECT_TRUE(servidor->ok()) << qPrintable(servidor->error());
    }
    // Replacing cenario destroys the previous scenario, which the responder reaches through a raw
    // pointer, so the responder is set again right after.
    cenario = std::make_unique<NfeScenario>(nome);
    NfeScenario *c = cenario.get();
    servidor->setResponder([c](const AuthorityRequest &r) { return c->answer(r); });
    QString tabela;
    const QStringList servicos = {"NFeAutorizacao4", "NFeRetAutorizacao4", "NFeConsultaProtocolo4", "NFeInutilizacao4",
                                  "NFeStatusServico4", "NFeRecepcaoEvento4"};
    // 2 environments × 2 models × 2 states give 8 sections of 6 services each, and only the NFCe
    // sections add the QRCode and urlChave lines. The file is rewritten whole, so this table
    // replaces any table written by autoridadeCTe.
    for (const QString &ambiente : {QStringLiteral("Producao"), QStringLiteral("Homologacao")})
        for (const QString &modelo : {QStringLiteral("NFe"), QStringLiteral("NFCe")})
            for (const QString &uf : {QStringLiteral("SP"), QStringLiteral("RS")}) {
                tabela += QStringLiteral("[%1.%2.%3]\n").arg(modelo, uf, ambiente);
                for (const QString &s : servicos)
                    tabela += QStringLiteral("%1=%2\n").arg(s, servidor->url(QStringLiteral("/%1/%2/%3").arg(modelo, uf, s)));
                if (modelo == QLatin1String("NFCe")) {
                    tabela += QStringLiteral("QRCode=https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode\n");
                    tabela += QStringLiteral("urlChave=https://www.homologacao.nfce.fazenda.sp.gov.br/consulta\n");
                }
            }
    escreverArquivo(QStringLiteral("fiscal-endpoints.ini"), tabela.toUtf8());
    return *servidor;
}

QByteArray ModuloFiscal::documentoAssinado(const QString &modelo, int numero)
{
    // The refusing scenario makes the module build, sign and send the document without authorising
    // it, so what it stores is the signed document as it was sent.
    autoridade(QStringLiteral("rejeita"));
    preparar(modelo, numero, true);
    // An exception from the send becomes a recorded failure, so the stored XML is still read and
    // cleaned up afterwards.
    try {
        dms1->notafiscalenviar();
    } catch (const std::exception &e) {
        ADD_FAILURE() << e.what();
    }
    const QVariantList chave = {modelo, numero};
    const QByteArray xml =
        valor(QStringLiteral("SELECT XMLNFE FROM NOTA_FISCAL_XML WHERE EMPCODIGO=1 AND MODELO=? AND SERIE='1' AND CODNF=?"), chave)
            .toString()
            .toUtf8();
    EXPECT_TRUE(xml.contains("<Signature")) << xml.left(200).constData();
    // Removing the XML and the NOTA_FISCAL_NFe record and clearing CodigoRetorno leaves the
    // invoice as if it had never been sent, so it can be sent again.
    executar(QStringLiteral("DELETE FROM NOTA_FISCAL_XML WHERE EMPCODIGO=1 AND MODELO=? AND SERIE='1' AND CODNF=?"), chave);
    executar(QStringLiteral("DELETE FROM NOTA_FISCAL_NFe WHERE EMPCODIGO=1 AND MODELO=? AND SERIE='1' AND CODNF=?"), chave);
    dms1->CodigoRetorno.clear();
    return xml;
}

// Counts the requests whose body contains "<" followed by the element name. Each request counts at
// most once, and the count is 0 while no server has been started.
int ModuloFiscal::pedidos(const QByteArray &elemento) const
{
    int n = 0;
    if (servidor)
        for (const AuthorityRequest &r : servidor->requests())
            if (r.body.contains("<" + elemento))
                ++n;
    return n;
}

} // namespace frota::test
