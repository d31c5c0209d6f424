/*
 * Extends the fiscal fixture for CT-e. SetUp points the module at the CT-e 4.00 schemas and
 * captures DACTE printing in dactesImpressos, and TearDown undoes that before the base fixture
 * destroys the module. Tests insert company 1 and its parties with inserirEmpresaCTe and CT-e rows
 * with inserirCTe. They then either select a row for the module with prepararCTe or get its signed
 * XML with cteDoModulo. autoridadeCTe starts the loopback authority once, swaps its scenario and
 * rewrites the endpoint table on each call.
 */
#include "CteFixture.h"

#include "support/FiscalCheckers.h"

namespace frota::test {

void ModuloCTe::SetUp()
{
    // The base SetUp must run first because it creates dms1, which the following lines configure.
    ModuloFiscal::SetUp();
    dms1->PastaSchemasCTe = fiscalSchemas() + QStringLiteral("/cte-4.00");
    cte::RegistrarImpressaoDACTe([this](TDMS1 &, const QByteArray &xml) { dactesImpressos << xml; });
}

void ModuloCTe::TearDown()
{
    // The print hook captures this fixture, so it is unregistered before the base TearDown
    // destroys dms1 and while the fixture still exists.
    cte::RegistrarImpressaoDACTe({});
    ModuloFiscal::TearDown();
}

void ModuloCTe::inserirEmpresaCTe(const Linha &cte, const Linha &empresa)
{
    inserirEmpresa(empresa);
    Linha ec = {{"empcod", 1},
                {"ctemodelo", 57},
                {"cteversao", 2},
                {"ambiente", 1},
                {"dir_envio", base->db.home().file("cte")},
                {"arq_cnpj", "N"},
                {"RNTRC", "12345678"}};
    // Linha is a map, so an override replaces the default of the same column, and a new column is
    // added to the insert.
    for (const auto &[coluna, v] : cte)
        ec[coluna] = v;
    inserir(QStringLiteral("empresa_cte"), ec);
    const auto cliente = [&](int codigo, const char *nome, const char *fisijur, const char *doc, const char *ie) {
        Linha c = {{"CLIECODIGO", codigo},
                   {"CLIENOME", nome},
                   {"CLIEFANTASIA", QStringLiteral("%1 FANTASIA").arg(QLatin1String(nome))},
                   {"CLIEFISIJUR", fisijur},
                   {QLatin1String(*fisijur == 'F' ? "CLIECPF" : "CLIECNPJ"), doc},
                   {"CLIEIE", ie},
                   {"CLIEENDERECO", "Rua do Porto"},
                   {"CLIENRO", "55"},
                   {"CLIEBAIRRO", "Centro"},
                   {"CLIECIDADE", "Campinas"},
                   {"CODCID", 3509502},
                   {"CLIEUF", "SP"},
                   {"CLIECEP", "13010-000"},
                   {"CLIEFONE1", "(19) 3232-1000"},
                   {"CLIEEMAIL", "cliente@example.com"}};
        inserir(QStringLiteral("CLIENTE"), c);
    };
    cliente(10, "REMETENTE SA", "J", "33.444.555/0001-81", "123.456.785.119");
    // The consignee is a natural person with an empty state registration, unlike the other two
    // parties.
    cliente(20, "DESTINATARIO DA SILVA", "F", "123.456.789-09", "");
    cliente(30, "TOMADOR OUTRO SA", "J", "55.666.777/0001-81", "ISENTO");
}

void ModuloCTe::inserirCTe(int numero, const Linha &nota)
{
    Linha n = {{"EMPCODIGO", 1},
               {"MODELO", "57"},
               {"SERIE", "1"},
               {"NF", numero},
               {"CLIECODIGO", 10},
               {"CTECodDesti", 20},
               {"NATUREZA", "PRESTACAO DE SERVICO DE TRANSPORTE"},
               {"CODFISCAL", "5.353"},
               {"FINEMISS", 0},
               {"ENTSAI", "S"},
               {"NFDATA", "2024-01-31 10:30:00"},
               {"DATFAT", "2024-01-31 10:00:00"},
               {"CTEUFIni", "SP"},
               {"CTECcidIni", 3550308},
               {"CTEXcidIni", "SAO PAULO"},
               {"CTEUFFim", "SP"},
               {"CTECcidFim", 3509502},
               {"CTEXcidFim", "CAMPINAS"},
               {"CTETipSer", 0},
               {"CETTipTomador", 0},
               {"CTEProduo", "PECAS"},
               {"CTEUnid", 1},
               {"ESPECIE", "CAIXAS"},
               {"NFQUATVOL", "350.5"},
               {"NFVALPROD", "15000.00"},
               {"NFVALTOTAL", "1000.00"},
               {"BASEICMS", "1000.00"},
               {"NFVALICMS", "120.00"},
               {"CTEpICMS", "12"}};
    // The default ICMS of 120.00 is 12 percent of the 1000.00 base, which matches CTEpICMS.
    for (const auto &[coluna, v] : nota)
        n[coluna] = v;
    inserir(QStringLiteral("NOTA_FISCAL"), n);
}

void ModuloCTe::prepararCTe(int numero)
{
    dms1->EmpresaNF = QStringLiteral("1");
    dms1->ModeloNF = QStringLiteral("57");
    dms1->SerieNF = QStringLiteral("1");
    dms1->NumeroNF = QString::number(numero);
}

QByteArray ModuloCTe::cteDoModulo(int numero)
{
    // A refusing scenario lets CTECarregar build, sign and send the document without it being
    // authorised, so the stored XML is the signed CTe as it was sent.
    autoridadeCTe(QStringLiteral("rejeita"));
    prepararCTe(numero);
    dms1->CTECarregar();
    const QByteArray xml =
        valor(QStringLiteral("SELECT XMLNFE FROM NOTA_FISCAL_XML WHERE EMPCODIGO=1 AND MODELO='57' AND SERIE='1' AND CODNF=?"), {numero})
            .toString()
            .toUtf8();
    EXPECT_TRUE(xml.contains("<Signature")) << xml.left(200).constData();
    // Removing the stored XML and clearing LogCTe lets the test load the same number again from a
    // clean state.
    executar(QStringLiteral("DELETE FROM NOTA_FISCAL_XML WHERE EMPCODIGO=1 AND MODELO='57' AND SERIE='1' AND CODNF=?"), {numero});
    dms1->LogCTe.clear();
    return xml;
}

LoopbackAuthority &ModuloCTe::autoridadeCTe(const QString &nome)
{
    if (!servidor) {
        servidor = std::make_unique<LoopbackAuthority>();
        EXPECT_TRUE(servidor->ok()) << qPrintable(servidor->error());
    }
    // Replacing cenarioCTe destroys the previous scenario, which the responder reaches through a
    // raw pointer, so the responder is set again right after on every call.
    cenarioCTe = std::make_unique<CteScenario>(nome);
    CteScenario *c = cenarioCTe.get();
    servidor->setResponder([c](const AuthorityRequest &r) { return c->answer(r); });
    QString tabela;
    // Each environment gets an SP section with the two CT-e services pointing at the loopback
    // server. The file is truncated and rewritten, so a later call to autoridade replaces this
    // table, and the reverse also holds.
    for (const QString &ambiente : {QStringLiteral("Producao"), QStringLiteral("Homologacao")}) {
        tabela += QStringLiteral("[CTe.SP.%1]\n").arg(ambiente);
        for (const QString &s : {QStringLiteral("CTeRecepcaoSincV4"), QStringLiteral("CTeConsultaV4")})
            tabela += QStringLiteral("%1=%2\n").arg(s, servidor->url(QStringLiteral("/CTe/SP/%1").arg(s)));
        tabela += QStringLiteral("QRCode=https://homologacao.nfe.fazenda.sp.gov.br/CTeConsulta/qrCode\n");
    }
    escreverArquivo(QStringLiteral("fiscal-endpoints.ini"), tabela.toUtf8());
    return *servidor;
}

} // namespace frota::test
