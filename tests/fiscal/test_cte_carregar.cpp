// CTECarregar and LerConfCTE on a real database file, against the simulated CT-e authority on
// the loopback address: settings and folders, the outcomes (authorised, already authorised,
// duplicate and its retry, rejected, time-out followed by a consultation, failed consultation,
// refused by the schema, the consultation's statuses, an answer of another service) with their
// write-backs and LogCTe lines, and the authorised cteProc that nothing replaces.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "CteFixture.h"
#include "fiscal/CTeServicos.h"
#include "fiscal/ErroFiscal.h"
#include "fiscal/RegrasAutorizadora.h"
#include "support/FiscalCheckers.h"
#include "support/FusoDoProcesso.h"
#include "support/TestPki.h"
#include "support/XmlPath.h"

using namespace frota::test;

namespace {

// Finds the first element with this local name anywhere in the document, ignoring namespaces. It
// gives an empty string when there is none.
QString campo(const QByteArray &xml, const QString &nome)
{
    return xpathText(xml, QStringLiteral("//*[local-name()='%1']").arg(nome));
}

class CTeCarregar : public ModuloCTe {
protected:
    // LogCTe separates its lines with '\r'.
    QStringList linhasLog() const { return dms1->LogCTe.split(QLatin1Char('\r')); }
    QString xmlGuardado(int numero)
    {
        // Only rows marked XMLSN='S' for company 1, model 57, series 1 count. It gives an empty
        // string when the CT-e has nothing stored.
        return valor(QStringLiteral("SELECT XMLNFE FROM NOTA_FISCAL_XML WHERE EMPCODIGO=1 AND MODELO='57' AND SERIE='1' AND "
                                    "CODNF=? AND XMLSN='S'"),
                     {numero})
            .toString();
    }
    // CT-e 482 of company 1 issued and authorised by the simulated authority (its cteProc stored).
    void autorizado482()
    {
        inserirEmpresaCTe();
        inserirCTe(482);
        autoridadeCTe();
        prepararCTe(482);
        // The ASSERT returns from this helper only. The tests that call it check what they need
        // again with their own ASSERTs.
        dms1->CTECarregar();
        ASSERT_TRUE(dms1->CTeEmitido) << qPrintable(dms1->LogCTe);
    }
    QVariant colunaNota(const QString &coluna, int numero)
    {
        // The column is spliced into the SQL text, so an expression such as NFIMP||CANCELADA can
        // also be passed.
        return valor(QStringLiteral("SELECT %1 FROM NOTA_FISCAL WHERE EMPCODIGO=1 AND MODELO='57' AND SERIE='1' AND NF=?").arg(coluna),
                     {numero});
    }
};

} // namespace

TEST_F(CTeCarregar, ConfiguracaoForcaModelo57Versao400EPastasPadrao)
{
    struct Caso {
        const char *arqCnpj;
        bool dirEnvioEmBranco;
        // Expected folder for 31 Jan 2024, relative to the database home. 202401 is the year and
        // month of that date.
        QString esperado;   // under the application folder
    } casos[] = {
        {"N", true, QStringLiteral("Nota Fiscal-e/CTe/202401")},
        {"S", true, QStringLiteral("Nota Fiscal-e/11222333000181/CTe/202401")},
        {"S", false, QStringLiteral("cte/11222333000181/CTe/202401")},
    };
    for (const Caso &k : casos) {
        executar(QStringLiteral("DELETE FROM empresa_cte"));
        executar(QStringLiteral("DELETE FROM EMPRESA"));
        executar(QStringLiteral("DELETE FROM EMPRESA_NFE"));
        executar(QStringLiteral("DELETE FROM CLIENTE"));
        executar(QStringLiteral("DELETE FROM MUNICIPIOS"));
        executar(QStringLiteral("DELETE FROM CADASTRO_PAIS"));
        // Stored model 1, version 0 and ambiente 0 are used to check that the loaded settings
        // replace them with model 57, version "4.00" and environment 1.
        Linha cte = {{"ctemodelo", 1}, {"cteversao", 0}, {"arq_cnpj", k.arqCnpj}, {"ambiente", 0}};
        // A dir_envio of only spaces is treated as blank and gives the default "Nota Fiscal-e"
        // folder. The case without it keeps the fixture's dir_envio, which is expected to give the
        // "cte" folder.
        if (k.dirEnvioEmBranco)
            cte["dir_envio"] = "  ";
        inserirEmpresaCTe(cte);
        prepararCTe(1);
        dms1->LerConfCTE();
        EXPECT_EQ(dms1->ctemodelo, 57);
        EXPECT_EQ(dms1->cteversao, 2);
        EXPECT_EQ(dms1->ACBrCTe1.Geral.ModeloDF, 57);
        EXPECT_EQ(dms1->ACBrCTe1.Geral.VersaoDF, "4.00");
        EXPECT_EQ(dms1->ACBrCTe1.WebServices.Ambiente, 1);
        EXPECT_EQ(dms1->ACBrCTe1.WebServices.Tentativas, 5);
        EXPECT_EQ(dms1->ACBrCTe1.WebServices.TimeOut, 5000);
        EXPECT_TRUE(dms1->ACBrCTe1.WebServices.ProxyHost.isEmpty());
        const QString pasta = dms1->GetPathCTe(QDate(2024, 1, 31));
        EXPECT_EQ(pasta, QDir(base->db.home().path()).filePath(k.esperado)) << k.arqCnpj;
        // The default return folder is checked only when dir_envio is blank.
        if (k.dirEnvioEmBranco) {
            EXPECT_EQ(dms1->dir_retorno, QDir(base->db.home().path()).filePath(QStringLiteral("Nota Fiscal-e/Retorno")));
        }
        // The PDF folder follows today's date, not the date of any CT-e.
        EXPECT_EQ(dms1->ACBrCTeDACTeRL1.PathPDF, dms1->GetPathCTe(QDate::currentDate()));
        EXPECT_EQ(dms1->ACBrCTeDACTeRL1.TamanhoPapel, "A4");
        EXPECT_EQ(dms1->ACBrCTeDACTeRL1.MargemEsquerda, 7);
        EXPECT_EQ(dms1->ACBrCTeDACTeRL1.MargemDireita, 7);
        EXPECT_EQ(dms1->ACBrCTeDACTeRL1.MargemSuperior, 5);
        EXPECT_EQ(dms1->ACBrCTeDACTeRL1.MargemInferior, 5);
        EXPECT_TRUE(dms1->ACBrCTeDACTeRL1.CanhotoNoTopo);
    }
}

TEST_F(CTeCarregar, TempoLimiteERNTRCDoIni)
{
    inserirEmpresaCTe({{"RNTRC", QVariant()}});
    // The ini's TimeOut of 1500 ms replaces the default 5000. Its RNTRC is used because the
    // company row has none.
    escreverArquivo(QStringLiteral("frota.ini"), "[CTe]\nTimeOut=1500\nRNTRC=87654321\n");
    prepararCTe(1);
    dms1->LerConfCTE();
    EXPECT_EQ(dms1->ACBrCTe1.WebServices.TimeOut, 1500);
    EXPECT_EQ(dms1->RNTRC, "87654321");

    // Once the company row has an RNTRC, that value is used instead of the ini's.
    executar(QStringLiteral("UPDATE empresa_cte SET RNTRC='11112222'"));
    dms1->LerConfCTE();
    EXPECT_EQ(dms1->RNTRC, "11112222");
}

// infRespTec comes from frota.ini [RespTec], only when it gives all four values; idCSRT (three
// digits in the CT-e) and hashCSRT only with the CSRT.
TEST_F(CTeCarregar, ResponsavelTecnicoDoIniSoComOsQuatroValores)
{
    struct Caso {
        const char *ini;
        bool grupo;
        bool csrt = false;
    } casos[] = {
        {"[RespTec]\nCNPJ=99.888.777/0001-66\nxContato=Suporte Frota\nemail=suporte@example.com\nfone=(11) 3000-1000\n", true},
        {"[RespTec]\nCNPJ=99.888.777/0001-66\nxContato=Suporte Frota\nemail=suporte@example.com\n", false},
        {"", false},
        {"[RespTec]\nCNPJ=99.888.777/0001-66\nxContato=Suporte Frota\nemail=suporte@example.com\nfone=(11) 3000-1000\n"
         "idCSRT=7\nCSRT=G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO\n",
         true, true},
        {"[RespTec]\nCNPJ=99.888.777/0001-66\nxContato=Suporte Frota\nemail=suporte@example.com\nfone=(11) 3000-1000\n"
         "idCSRT=7\n",
         true, false},
    };
    inserirEmpresaCTe();
    autoridadeCTe();
    // Each case issues a fresh CT-e number from 601 upward, so no case finds an earlier one
    // already authorised.
    int numero = 600;
    for (const Caso &k : casos) {
        ++numero;
        SCOPED_TRACE(numero);
        escreverArquivo(QStringLiteral("frota.ini"), k.ini);
        inserirCTe(numero);
        prepararCTe(numero);
        dms1->CTECarregar();
        ASSERT_TRUE(dms1->CTeEmitido) << qPrintable(dms1->LogCTe);
        // The last message the authority received is the CT-e sent by this case.
        const QByteArray recebido = cenarioCTe->received().last();
        EXPECT_EQ(xpathTexts(recebido, "//*[local-name()='infRespTec']").size(), k.grupo ? 1 : 0);
        if (k.grupo) {
            // The punctuated CNPJ and phone are expected as bare digits, for example "(11)
            // 3000-1000" becomes 1130001000.
            EXPECT_EQ(xpathText(recebido, "//*[local-name()='infRespTec']/*[local-name()='CNPJ']"), "99888777000166");
            EXPECT_EQ(xpathText(recebido, "//*[local-name()='infRespTec']/*[local-name()='xContato']"), "Suporte Frota");
            EXPECT_EQ(xpathText(recebido, "//*[local-name()='infRespTec']/*[local-name()='email']"), "suporte@example.com");
            EXPECT_EQ(xpathText(recebido, "//*[local-name()='infRespTec']/*[local-name()='fone']"), "1130001000");
        }
        EXPECT_EQ(xpathTexts(recebido, "//*[local-name()='infRespTec']/*[local-name()='hashCSRT']").size(), k.csrt ? 1 : 0);
        if (k.csrt) {
            // idCSRT=7 from the ini is expected left-padded to three digits: 007.
            EXPECT_EQ(xpathText(recebido, "//*[local-name()='infRespTec']/*[local-name()='idCSRT']"), "007");
            // The key is the infCte Id without its three-character "CTe" prefix, and it is the
            // input the hash is computed from.
            const QString chave = xpathText(recebido, "//*[local-name()='infCte']/@Id").mid(3);
            EXPECT_EQ(xpathText(recebido, "//*[local-name()='infRespTec']/*[local-name()='hashCSRT']"),
                      QString::fromLatin1(regras::hashCSRT(QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"), chave)));
        }
    }
}

// On a machine whose clock is UTC the CT-e's NFDATA (of that clock) is written on the issuer's:
// the state's zone, or frota.ini [NFe] FusoHorario. DataEmissaoCTe tells the same clock as dhEmi;
// the support copy "D" is dated on the machine's, as the database's dates are.
TEST_F(CTeCarregar, DataDeEmissaoNoFusoDoEmitente)
{
    const frota::test::FusoDoProcesso utc("UTC");
    struct Caso {
        const char *ini;
        const char *dhEmi;
        const char *dataEmissao;   // DataEmissaoCTe as printed
    } casos[] = {
        {"", "2024-01-31T10:30:00-03:00", "31/01/2024 10:30:00"},
        {"[NFe]\nFusoHorario=-02:00\n", "2024-01-31T11:30:00-02:00", "31/01/2024 11:30:00"},
    };
    inserirEmpresaCTe();
    autoridadeCTe();
    int numero = 700;
    for (const Caso &k : casos) {
        ++numero;
        SCOPED_TRACE(numero);
        escreverArquivo(QStringLiteral("frota.ini"), k.ini);
        // Stored at 13:30 on the UTC machine clock. The state's zone of -03:00 makes it
        // 10:30-03:00, and a FusoHorario of -02:00 makes it 11:30-02:00.
        inserirCTe(numero, {{"NFDATA", "2024-01-31 13:30:00"}});
        prepararCTe(numero);
        dms1->CTECarregar();
        ASSERT_TRUE(dms1->CTeEmitido) << qPrintable(dms1->LogCTe);
        EXPECT_EQ(xpathText(cenarioCTe->received().last(), "//*[local-name()='dhEmi']"), QLatin1String(k.dhEmi));
        // QDateTime's == compares instants, so 10:30 at -03:00 equals 13:30 UTC even though the
        // printed form below differs.
        EXPECT_EQ(dms1->DataEmissaoCTe, QDateTime(QDate(2024, 1, 31), QTime(13, 30)));   // the same moment
        EXPECT_EQ(dms1->DataEmissaoCTe.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), QLatin1String(k.dataEmissao));
        // The support copy keeps the machine clock's 13:30, like the dates in the database.
        EXPECT_EQ(valorSuporte(QStringLiteral("SELECT docdat FROM nota_fiscal_xml WHERE doctip='D' AND doccod=%1").arg(numero)).toString(),
                  "2024-01-31 13:30:00");
    }
}

TEST_F(CTeCarregar, FusoHorarioDoIniConferidoComoNaNFe)
{
    inserirEmpresaCTe({});
    prepararCTe(1);
    escreverArquivo(QStringLiteral("frota.ini"), "[NFe]\nFusoHorario=-02:00\n");
    dms1->LerConfCTE();
    // The NF-e's FusoHorario setting is also loaded by LerConfCTE and is stored as given.
    EXPECT_EQ(dms1->ACBrNFe1.FusoHorario, "-02:00");

    // A value that is not an offset must raise ErroFiscal naming the setting. The FAIL() after the
    // call catches a load that accepts it.
    escreverArquivo(QStringLiteral("frota.ini"), "[NFe]\nFusoHorario=3 horas\n");
    try {
        dms1->LerConfCTE();
        FAIL() << "fuso inválido aceito";
    } catch (const ErroFiscal &e) {
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("FusoHorario"))) << e.mensagem().toStdString();
    }
}

TEST_F(CTeCarregar, SemRNTRCParaComMensagemSemNadaEnviar)
{
    inserirEmpresaCTe({{"RNTRC", QVariant()}});
    inserirCTe(482);
    autoridadeCTe();
    prepararCTe(482);
    try {
        dms1->CTECarregar();
        FAIL() << "sem RNTRC";
    } catch (const ErroFiscal &e) {
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("RNTRC")));
    }
    // The missing RNTRC is detected before any request is made and before anything is stored.
    EXPECT_EQ(servidor->requests().size(), 0);
    EXPECT_TRUE(xmlGuardado(482).isEmpty());
}

// What the authorizer would reject in the parties is refused before anything is sent or written.
TEST_F(CTeCarregar, PartesInvalidasRecusadasSemNadaEnviar)
{
    struct Caso {
        const char *mudanca;
        const char *volta;
        const char *trecho;
    } casos[] = {
        {"UPDATE CLIENTE SET CLIECNPJ='33.444.555/0001-90' WHERE CLIECODIGO=10",
         "UPDATE CLIENTE SET CLIECNPJ='33.444.555/0001-81' WHERE CLIECODIGO=10", "o CNPJ do remetente (33444555000190)"},
        {"UPDATE CLIENTE SET CLIEIE='123.456.789.110' WHERE CLIECODIGO=10",
         "UPDATE CLIENTE SET CLIEIE='123.456.785.119' WHERE CLIECODIGO=10", "a inscrição estadual do remetente"},
        {"UPDATE CLIENTE SET CLIECPF='123.456.789-00' WHERE CLIECODIGO=20",
         "UPDATE CLIENTE SET CLIECPF='123.456.789-09' WHERE CLIECODIGO=20", "o CPF do destinatário (12345678900)"},
        {"UPDATE EMPRESA SET EMPIE='111.222.333.444' WHERE EMPCODIGO=1",
         "UPDATE EMPRESA SET EMPIE='111.222.330.446' WHERE EMPCODIGO=1", "(rejeição 209)"},
    };
    inserirEmpresaCTe();
    autoridadeCTe();
    int numero = 800;
    for (const Caso &k : casos) {
        ++numero;
        SCOPED_TRACE(k.mudanca);
        executar(QLatin1String(k.mudanca));
        inserirCTe(numero);
        prepararCTe(numero);
        try {
            dms1->CTECarregar();
            ADD_FAILURE() << "aceito";
        } catch (const ErroFiscal &e) {
            // The message is expected to start with the CT-e number, which runs from 801 to 804
            // across the cases.
            EXPECT_TRUE(e.mensagem().startsWith(QStringLiteral("O CT-e %1 (série 1) não foi enviado").arg(numero))) << qPrintable(e.mensagem());
            EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8(k.trecho))) << qPrintable(e.mensagem());
        }
        EXPECT_FALSE(dms1->CTeEmitido);
        EXPECT_TRUE(xmlGuardado(numero).isEmpty());
        executar(QLatin1String(k.volta));
    }
    EXPECT_EQ(servidor->requests().size(), 0);
    // Put right, it goes.
    inserirCTe(++numero);
    prepararCTe(numero);
    dms1->CTECarregar();
    EXPECT_TRUE(dms1->CTeEmitido) << qPrintable(dms1->LogCTe);
}

TEST_F(CTeCarregar, AutorizadoGravaTudoEImprimeOdacte)
{
    inserirEmpresaCTe();
    // Taker type 4 with client code 30 is expected to produce the toma4 group carrying that
    // client's name.
    inserirCTe(482, {{"CETTipTomador", 4}, {"CTECodTomador", 30}});
    // Two instalments of 400.00 and 600.00 are expected to give vOrig 1000.00, with the dVenc
    // dates in instalment order.
    inserir(QStringLiteral("NOTA_FISCAL_PARCEL"),
            {{"EMPCODIGO", 1}, {"MODELO", "57"}, {"SERIE", "1"}, {"NF", 482}, {"PARCEL", 1}, {"NFVAL", "400.00"}, {"NFVENC", "2024-02-29"}});
    inserir(QStringLiteral("NOTA_FISCAL_PARCEL"),
            {{"EMPCODIGO", 1}, {"MODELO", "57"}, {"SERIE", "1"}, {"NF", 482}, {"PARCEL", 2}, {"NFVAL", "600.00"}, {"NFVENC", "2024-03-31"}});
    inserir(QStringLiteral("NOTA_FISCAL_REFER"),
            {{"EMPCODIGO", 1}, {"MODELO", "57"}, {"SERIE", "1"}, {"CODNF", 482}, {"ITEM", 1}, {"CHAVE", "35240133444555000190550010000012341000012345"}});
    autoridadeCTe();
    prepararCTe(482);
    dms1->CTECarregar();

    EXPECT_TRUE(dms1->CTeEmitido);
    ASSERT_EQ(cenarioCTe->received().size(), 1) << qPrintable(cenarioCTe->lastProblem());
    const QByteArray recebido = cenarioCTe->received().first();
    // What the authority decoded is the signed CT-e built from the rows.
    const auto assinatura = xmlsecVerify(recebido, TestPki::shared().caPem(), QStringLiteral("infCte"),
                                         QStringLiteral("http://www.portalfiscal.inf.br/cte"));
    EXPECT_TRUE(assinatura.ok) << qPrintable(assinatura.output);
    EXPECT_EQ(campo(recebido, "cCT"), "20000482");
    EXPECT_EQ(xpathText(recebido, "//*[local-name()='toma4']/*[local-name()='xNome']"), "TOMADOR OUTRO SA");
    EXPECT_EQ(campo(recebido, "indIEToma"), "2");
    EXPECT_EQ(xpathTexts(recebido, "//*[local-name()='dup']/*[local-name()='dVenc']"), QStringList({"2024-02-29", "2024-03-31"}));
    EXPECT_EQ(campo(recebido, "vOrig"), "1000.00");
    EXPECT_EQ(campo(recebido, "chave"), "35240133444555000190550010000012341000012345");

    const QString chave = campo(recebido, "chCTe").isEmpty() ? xpathText(recebido, "//*[local-name()='infCte']/@Id").mid(3)
                                                               : QString();
    EXPECT_EQ(dms1->ChaveNF, QStringLiteral("CTe") + chave);
    EXPECT_FALSE(dms1->ProtocoloNF.isEmpty());
    EXPECT_TRUE(dms1->LogCTe.contains(QStringLiteral("\rCTe emitida com sucesso chave CTe") + chave));
    EXPECT_EQ(dms1->DataEmissaoCTe, QDateTime(QDate(2024, 1, 31), QTime(10, 30)));

    // The cteProc: stored, in its file, in the support copy "D" dated as the CT-e, printed once.
    const QString guardado = xmlGuardado(482);
    EXPECT_TRUE(guardado.startsWith(QStringLiteral("<cteProc"))) << qPrintable(guardado.left(80));
    EXPECT_TRUE(guardado.contains(QStringLiteral("<nProt>") + dms1->ProtocoloNF));
    const auto schema = xmllintValidate(guardado.toUtf8(), fiscalSchemas() + QStringLiteral("/cte-4.00/procCTe_v4.00.xsd"));
    EXPECT_TRUE(schema.ok) << qPrintable(schema.output);
    EXPECT_TRUE(QFile::exists(dms1->ArquivoXMLNF)) << qPrintable(dms1->ArquivoXMLNF);
    // The file goes in the month folder of the issue date (2024-01 gives 202401) and is named
    // after the key with -cte.xml.
    EXPECT_TRUE(dms1->ArquivoXMLNF.endsWith(QStringLiteral("/CTe/202401/") + chave + QStringLiteral("-cte.xml")));
    EXPECT_EQ(valorSuporte(QStringLiteral("SELECT docdat FROM nota_fiscal_xml WHERE doctip='D' AND doccod=482")).toString(),
              "2024-01-31 10:30:00");
    EXPECT_TRUE(valorSuporte(QStringLiteral("SELECT docxml FROM nota_fiscal_xml WHERE doctip='D'")).toString().contains(QStringLiteral("cteProc")));
    // Exactly one DACTE is printed, and it is printed from the authorised document, since it
    // contains protCTe.
    ASSERT_EQ(dactesImpressos.size(), 1);
    EXPECT_TRUE(dactesImpressos.first().contains("<protCTe"));

    EXPECT_FALSE(colunaNota(QStringLiteral("DATENVIO"), 482).isNull());
    EXPECT_EQ(colunaNota(QStringLiteral("NFIMP"), 482).toString(), "S");
    // The record joins key, TIPENV and protocol, for example "CTe<key>|0|<protocol>".
    EXPECT_EQ(valor(QStringLiteral("SELECT CHAVE||'|'||TIPENV||'|'||PROTOCOLO FROM NOTA_FISCAL_NFe WHERE CODNF=482")).toString(),
              QStringLiteral("CTe%1|0|%2").arg(chave, dms1->ProtocoloNF));

    // The transmission's log, in the order given.
    const QStringList linhas = linhasLog();
    const QStringList rotulos = {"Envio CTe", "tpAmb: 2", "verAplic: FROTA-TESTE-CTE-4.00", "cStat: 100",
                                 "xMotivo: Autorizado o uso do CT-e", "cUF: 35", "xMsg: ", "Recibo: ",
                                 QStringLiteral("Protocolo: ") + dms1->ProtocoloNF};
    // The labelled lines follow "Envio CTe" in this fixed order. The two lines before it must
    // exist, hence the lower bound of 2 on the index.
    const qsizetype inicio = linhas.indexOf(QStringLiteral("Envio CTe"));
    ASSERT_GE(inicio, 2);
    EXPECT_EQ(linhas.mid(inicio, rotulos.size()), rotulos);
    // Just before the labels the log holds the extracted retCTe answer, and before that the whole
    // SOAP envelope.
    EXPECT_TRUE(linhas.at(inicio - 2).startsWith(QStringLiteral("<retCTe")));   // the extracted answer
    EXPECT_TRUE(linhas.at(inicio - 1).contains(QStringLiteral("Envelope")));    // the whole return
}

TEST_F(CTeCarregar, JaAutorizadoNaoEnviaGuardaOxmlEDataSoSeNula)
{
    struct Caso {
        QVariant datenvio;
        bool dataMantida;
    } casos[] = {{QVariant(), false}, {QStringLiteral("2023-12-01 08:00:00"), true}};
    int numero = 100;
    inserirEmpresaCTe();
    for (const Caso &k : casos) {
        ++numero;
        inserirCTe(numero, {{"DATENVIO", k.datenvio}});
        // The authority holds this very CT-e (sent from another station).
        const QByteArray assinado = cteDoModulo(numero);
        autoridadeCTe(QStringLiteral("ja-autorizada"));
        cenarioCTe->holds(assinado);
        prepararCTe(numero);
        dms1->CTECarregar();
        EXPECT_TRUE(dms1->CTeEmitido);
        EXPECT_TRUE(dms1->LogCTe.contains(QStringLiteral("\rCTe já estava emitida com chave ") + dms1->ChaveNF));
        EXPECT_FALSE(dms1->LogCTe.contains(QStringLiteral("CTe emitida com sucesso")));
        const QString data = colunaNota(QStringLiteral("DATENVIO"), numero).toString();
        if (k.dataMantida)
            EXPECT_EQ(data, k.datenvio.toString());
        else
            EXPECT_FALSE(data.isEmpty());
        EXPECT_TRUE(xmlGuardado(numero).startsWith(QStringLiteral("<cteProc")));
        // Exactly one support copy per CT-e, even though nothing was transmitted.
        EXPECT_EQ(valorSuporte(QStringLiteral("SELECT COUNT(*) FROM nota_fiscal_xml WHERE doctip='D' AND doccod=%1").arg(numero)).toInt(), 1);
        // No transmission: the log's values are empty.
        EXPECT_TRUE(dms1->LogCTe.contains(QStringLiteral("\rEnvio CTe\rtpAmb: \rverAplic: \rcStat: \r")));
    }
    EXPECT_EQ(cenarioCTe->received().size(), 0);
    EXPECT_TRUE(dactesImpressos.isEmpty());   // printed only when this run's transmission is authorised
}

TEST_F(CTeCarregar, DuplicidadeGuardaNChaveRegistraErroEATentativaSeguinteAchaOcte)
{
    inserirEmpresaCTe();
    inserirCTe(482);
    autoridadeCTe(QStringLiteral("duplicidade"));
    prepararCTe(482);
    dms1->CTECarregar();
    EXPECT_FALSE(dms1->CTeEmitido);
    // The duplicate rejection stores the conflicting NCHAVE 31234567 and leaves DATENVIO null.
    EXPECT_EQ(colunaNota(QStringLiteral("NCHAVE"), 482).toInt(), 31234567);
    EXPECT_TRUE(colunaNota(QStringLiteral("DATENVIO"), 482).isNull());
    // The existing key is read back from the log and must be a full 44-character key.
    const QString existente = CTeServicos::chaveDuplicada(dms1->LogCTe);
    ASSERT_EQ(existente.size(), 44);
    EXPECT_TRUE(dms1->LogCTe.contains(QStringLiteral("\rCte em duplicidade NChave: %1\rChave : 31234567\r").arg(existente)));
    EXPECT_EQ(valorSuporte(QStringLiteral("SELECT app||'/'||tela||'/'||comando FROM erro_sql")).toString(),
              "Faturamento/Nota Fiscal NFe/Duclicidade de Chave de Acesso");
    const QString texto = valorSuporte(QStringLiteral("SELECT tex_sql FROM erro_sql")).toString();
    EXPECT_TRUE(texto.startsWith(QStringLiteral("NChave: ") + existente)) << qPrintable(texto);
    EXPECT_TRUE(texto.contains(QStringLiteral("Chave atual: CTe")));
    // A duplicate creates no authorisation record.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NOTA_FISCAL_NFe")).toInt(), 0);

    // The retry builds the existing key and finds it authorised: nothing is sent again.
    dms1->LogCTe.clear();
    dms1->CTECarregar();
    EXPECT_TRUE(dms1->CTeEmitido) << qPrintable(dms1->LogCTe);
    EXPECT_EQ(dms1->ChaveNF, QStringLiteral("CTe") + existente);
    EXPECT_TRUE(dms1->LogCTe.contains(QStringLiteral("CTe já estava emitida com chave CTe") + existente));
    // The count stays at the first run's single send: the retry only consulted.
    EXPECT_EQ(cenarioCTe->received().size(), 1);
}

// Only the duplicate rejection (539) stores a key: another rejection whose reason also names a
// key ("[chCTe: ...]") leaves NCHAVE and the error records alone.
TEST_F(CTeCarregar, OutraRecusaQueCitaUmaChaveNaoEDuplicidade)
{
    inserirEmpresaCTe();
    inserirCTe(482);
    LoopbackAuthority &autoridade = autoridadeCTe();
    CteScenario *consultas = cenarioCTe.get();
    const QString citada = QStringLiteral("35240111222333000181570010000004821312345670");
    int envios = 0;
    // Consultations get the normal scenario answer. Every send instead gets rejection 218, whose
    // text quotes another key in "[chCTe: ...]" form.
    autoridade.setResponder([&, consultas](const AuthorityRequest &r) {
        if (r.body.contains("consSitCTe"))
            return consultas->answer(r);
        ++envios;
        return LoopbackAuthority::soap(
            CteAnswers::retCTe(2, 35, 218, QStringLiteral("Rejeição: CT-e já está cancelado na base de dados da SEFAZ [chCTe: %1]").arg(citada)),
            LoopbackAuthority::requestNamespace(r.body), "cteRecepcaoResult");
    });
    prepararCTe(482);
    dms1->CTECarregar();
    EXPECT_EQ(envios, 1);
    EXPECT_FALSE(dms1->CTeEmitido);
    // NCHAVE may be left NULL or 0. Either shows that no key was taken from the quoted text.
    EXPECT_TRUE(colunaNota(QStringLiteral("NCHAVE"), 482).isNull() || colunaNota(QStringLiteral("NCHAVE"), 482).toInt() == 0)
        << qPrintable(colunaNota(QStringLiteral("NCHAVE"), 482).toString());
    EXPECT_TRUE(dms1->LogCTe.contains(QStringLiteral("\rCte não emitida"))) << qPrintable(dms1->LogCTe);
    EXPECT_FALSE(dms1->LogCTe.contains(QStringLiteral("Cte em duplicidade"))) << qPrintable(dms1->LogCTe);
    // Nothing is written to the support database's error table.
    EXPECT_EQ(valorSuporte(QStringLiteral("SELECT COUNT(*) FROM erro_sql")).toInt(), 0);
}

TEST_F(CTeCarregar, RecusaTempoEsgotadoEConsultaQueFalha)
{
    struct Caso {
        const char *cenario;
        bool emitido;
        const char *linha;     // expected in LogCTe
        int enviados;
        const char *codigo;    // CodigoRetorno and MensagemRetorno: why it was not issued
        const char *mensagem;
    } casos[] = {
        {"rejeita", false, "\rCte não emitida", 1, "215", "Rejeição: Falha no schema XML"},
        // The send's answer comes after the time-out: the consultation that follows finds it.
        {"lenta", true, "\rCTe emitida com sucesso chave ", 1, "", ""},
        {"consulta-falha", true, "\rCTe emitida com sucesso chave ", 1, "", ""},
    };
    inserirEmpresaCTe();
    // A 1000 ms time-out, so the "lenta" scenario's answer arrives too late and the module goes on
    // to consult.
    escreverArquivo(QStringLiteral("frota.ini"), "[CTe]\nTimeOut=1000\n");
    int numero = 200;
    for (const Caso &k : casos) {
        ++numero;
        inserirCTe(numero);
        autoridadeCTe(QString::fromLatin1(k.cenario));
        prepararCTe(numero);
        // The log is cleared on every pass. The check after the loop therefore sees only the last
        // case, "consulta-falha".
        dms1->LogCTe.clear();
        dms1->CTECarregar();
        EXPECT_EQ(dms1->CTeEmitido, k.emitido) << k.cenario;
        EXPECT_TRUE(dms1->LogCTe.contains(QString::fromUtf8(k.linha))) << k.cenario << "\n" << qPrintable(dms1->LogCTe);
        EXPECT_EQ(cenarioCTe->received().size(), k.enviados) << k.cenario;
        // When the CT-e is issued, both the code and the message are expected empty. After a
        // rejection they carry the authority's cStat and xMotivo.
        EXPECT_EQ(dms1->CodigoRetorno, QLatin1String(k.codigo)) << k.cenario;
        EXPECT_EQ(dms1->MensagemRetorno, QString::fromUtf8(k.mensagem)) << k.cenario;
        EXPECT_EQ(colunaNota(QStringLiteral("DATENVIO"), numero).isNull(), !k.emitido) << k.cenario;
        // The signed CT-e is stored whatever the outcome.
        EXPECT_TRUE(xmlGuardado(numero).contains(QStringLiteral("<CTe"))) << k.cenario;
        // An authorisation record exists only for an issued CT-e.
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NOTA_FISCAL_NFe WHERE CODNF=?"), {numero}).toInt(), k.emitido ? 1 : 0);
    }
    // The refusal's own status shows in the log; the failed consultation is logged.
    EXPECT_TRUE(dms1->LogCTe.contains(QStringLiteral("Consulta do CT-e falhou")));
}

TEST_F(CTeCarregar, RecusadoPeloSchemaParaSemConsultarNemEnviar)
{
    inserirEmpresaCTe();
    // An empty nature of operation makes the schema check refuse the CT-e before anything is sent.
    inserirCTe(482, {{"NATUREZA", ""}});   // natOp is required
    autoridadeCTe();
    prepararCTe(482);
    // Earlier log text must survive: the refusal's three lines are appended after it, not written
    // in its place.
    dms1->LogCTe = QStringLiteral("anterior");
    dms1->CTECarregar();
    EXPECT_FALSE(dms1->CTeEmitido);
    const QStringList linhas = linhasLog();
    ASSERT_GE(linhas.size(), 4);
    EXPECT_EQ(linhas.at(0), "anterior");
    EXPECT_TRUE(linhas.at(1).startsWith(QStringLiteral("Exception: ")));
    EXPECT_TRUE(linhas.at(2).startsWith(QStringLiteral("Erro: ")) && linhas.at(2).contains(QStringLiteral("natOp")));
    EXPECT_TRUE(linhas.at(3).startsWith(QStringLiteral("Erro Completo: ")));
    EXPECT_EQ(servidor->requests().size(), 0);
    EXPECT_TRUE(xmlGuardado(482).isEmpty());
    EXPECT_TRUE(colunaNota(QStringLiteral("DATENVIO"), 482).isNull());
}

TEST_F(CTeCarregar, LinhaAusenteOuQueNaoConverteLevantaErroSemEnviar)
{
    struct Caso {
        Linha nota;
        int numero;
        const char *trecho;
    } casos[] = {
        {{}, 999, "não foi encontrado"},
        {{{"CODFISCAL", ""}}, 301, "CFOP"},
        {{{"CTEUnid", QVariant()}}, 302, "CTEUnid"},
    };
    inserirEmpresaCTe();
    autoridadeCTe();
    for (const Caso &k : casos) {
        // Only the missing-row case skips the insert.
        if (k.numero != 999)
            inserirCTe(k.numero, k.nota);
        prepararCTe(k.numero);
        try {
            dms1->CTECarregar();
            ADD_FAILURE() << k.trecho;
        } catch (const ErroFiscal &e) {
            EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8(k.trecho))) << qPrintable(e.mensagem());
        }
    }
    EXPECT_EQ(servidor->requests().size(), 0);
}

TEST_F(CTeCarregar, DoisCtesNaMesmaExecucaoAcumulamOsLogsEmOrdem)
{
    inserirEmpresaCTe();
    inserirCTe(501);
    inserirCTe(502);
    autoridadeCTe();
    for (int numero : {501, 502}) {
        prepararCTe(numero);
        dms1->CTECarregar();
        EXPECT_TRUE(dms1->CTeEmitido);
    }
    // Logs build up across runs. The second success line must come after the first.
    const qsizetype primeiro = dms1->LogCTe.indexOf(QStringLiteral("CTe emitida com sucesso chave CTe"));
    const qsizetype segundo = dms1->LogCTe.indexOf(QStringLiteral("CTe emitida com sucesso chave CTe"), primeiro + 1);
    ASSERT_GE(primeiro, 0);
    ASSERT_GT(segundo, primeiro);
    // The 33 is the length of "CTe emitida com sucesso chave CTe", so the key begins there. The 9
    // characters at offset 25 of the key are expected to be the number, zero-padded: 501 becomes
    // 000000501.
    EXPECT_EQ(dms1->LogCTe.mid(primeiro + 33, 44).mid(25, 9), "000000501");
    EXPECT_EQ(dms1->LogCTe.mid(segundo + 33, 44).mid(25, 9), "000000502");
    EXPECT_EQ(dms1->LogCTe.count(QStringLiteral("\rEnvio CTe\r")), 2);
}

// A certificate that is expired or of another company stops the CT-e before it is signed: an
// error naming the reason, no request to the authority, nothing stored.
TEST_F(CTeCarregar, CertificadoVencidoOuDeOutraEmpresaParaAntesDeAssinar)
{
    struct Caso {
        const char *nome;
        Linha empresa;
        const char *trecho;
    } casos[] = {
        {"vencido", {{"CERT_CAMINHO", frota::test::TestPki::shared().expiredPfx()}}, "Certificado digital vencido em"},
        {"de outra empresa", {{"EMPCNPJ", "33.444.555/0001-81"}}, "33444555000181"},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        executar(QStringLiteral("DELETE FROM empresa_cte"));
        executar(QStringLiteral("DELETE FROM EMPRESA"));
        executar(QStringLiteral("DELETE FROM EMPRESA_NFE"));
        executar(QStringLiteral("DELETE FROM MUNICIPIOS"));
        executar(QStringLiteral("DELETE FROM CADASTRO_PAIS"));
        executar(QStringLiteral("DELETE FROM CLIENTE"));
        executar(QStringLiteral("DELETE FROM NOTA_FISCAL"));
        inserirEmpresaCTe({}, k.empresa);
        inserirCTe(482);
        autoridadeCTe();
        prepararCTe(482);
        // NFIMP is read before the call, so the check after it can show the refused run left it as
        // it was.
        const QString nfimp = valor(QStringLiteral("SELECT COALESCE(NFIMP,'') FROM NOTA_FISCAL WHERE NF=482")).toString();
        try {
            dms1->CTECarregar();
            ADD_FAILURE() << "sem erro";
        } catch (const ErroFiscal &e) {
            EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8(k.trecho))) << qPrintable(e.mensagem());
        }
        EXPECT_FALSE(dms1->CTeEmitido);
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NOTA_FISCAL_XML")).toInt(), 0);
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NOTA_FISCAL_NFe")).toInt(), 0);
        EXPECT_EQ(valor(QStringLiteral("SELECT COALESCE(NFIMP,'') FROM NOTA_FISCAL WHERE NF=482")).toString(), nfimp);
    }
    // Counted once after the loop: neither certificate case reached the authority.
    EXPECT_EQ(servidor->requests().size(), 0);
}

// An authorised CT-e keeps its authorised XML: after its row changes, the consultation (100,
// with the digest of the cteProc stored) leaves the cteProc, its file and its copy "D" as they
// were; a later send refused by the authority does not replace them either.
TEST_F(CTeCarregar, AutorizadoGuardaOcteProcAutorizado)
{
    autorizado482();
    const QString guardado = xmlGuardado(482);
    ASSERT_TRUE(guardado.startsWith(QStringLiteral("<cteProc")));
    const QString arquivo = dms1->ArquivoXMLNF;
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray noArquivo = f.readAll();
    f.close();
    const auto copiaD = [this] {
        return valorSuporte(QStringLiteral("SELECT docxml FROM nota_fiscal_xml WHERE doctip='D' AND doccod=482")).toString();
    };
    const QString copia = copiaD();
    const QString protocolo = dms1->ProtocoloNF;
    ASSERT_EQ(dactesImpressos.size(), 1);

    // Changing the total after authorisation means a rebuilt CT-e would no longer match the stored
    // cteProc, whose vTPrest stays 1000.00.
    executar(QStringLiteral("UPDATE NOTA_FISCAL SET NFVALTOTAL='999' WHERE NF=482"));
    struct Caso {
        const char *cenario;
        bool emitido;
        const char *linha;
    } casos[] = {
        {"autoriza", true, "\rCTe já estava emitida com chave "},   // the authority has it
        {"rejeita", false, "\rCte não emitida"},                     // an authority that does not
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.cenario);
        // The "autoriza" case keeps the authority set up by autorizado482(), which already holds
        // this CT-e. The "rejeita" case replaces it with one that rejects sends.
        if (QByteArray(k.cenario) != "autoriza")
            autoridadeCTe(QString::fromLatin1(k.cenario));
        dms1->LogCTe.clear();
        dms1->CTECarregar();
        EXPECT_EQ(dms1->CTeEmitido, k.emitido) << qPrintable(dms1->LogCTe);
        EXPECT_TRUE(dms1->LogCTe.contains(QString::fromUtf8(k.linha))) << qPrintable(dms1->LogCTe);
        EXPECT_EQ(xmlGuardado(482), guardado);
        EXPECT_TRUE(guardado.contains(QStringLiteral("<vTPrest>1000.00</vTPrest>")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), noArquivo);
        f.close();
        EXPECT_EQ(copiaD(), copia);
        EXPECT_EQ(valor(QStringLiteral("SELECT PROTOCOLO FROM NOTA_FISCAL_NFe WHERE CODNF=482")).toString(), protocolo);
    }
    // Still only the DACTE from the original authorisation; neither outcome prints again.
    EXPECT_EQ(dactesImpressos.size(), 1);
}

// A consultation that finds the stored cteProc authorised (its digest) under another protocol
// number: the record and ProtocoloNF keep the protocol of the document kept, which stays as it
// was.
TEST_F(CTeCarregar, ConsultaComOutroProtocoloMantemODoCteProcGuardado)
{
    autorizado482();
    const QByteArray guardado = xmlGuardado(482).toUtf8();
    const QString protocolo = xpathText(guardado, "//*[local-name()='nProt']");
    ASSERT_FALSE(protocolo.isEmpty());
    ASSERT_EQ(valor(QStringLiteral("SELECT PROTOCOLO FROM NOTA_FISCAL_NFe WHERE CODNF=482")).toString(), protocolo);
    const QString chave = xpathText(guardado, "//*[local-name()='infCte']/@Id").mid(3);
    // The stored document's own digest. The consultation below reports it authorised under a
    // different protocol number.
    const QByteArray digest = xpathText(guardado, "//*[local-name()='DigestValue']").toLatin1();
    const QString outro = QStringLiteral("135249999999999");
    ASSERT_NE(outro, protocolo);
    LoopbackAuthority &a = autoridadeCTe();
    a.setResponder([&](const AuthorityRequest &r) {
        // Every request gets this consultation answer, which the test expects to be the one asked
        // for.
        const QByteArray prot = CteAnswers::protCTe(2, chave, 100, QStringLiteral("Autorizado o uso do CT-e"), outro, digest);
        return LoopbackAuthority::soap(CteAnswers::retConsSitCTe(2, 35, 100, QStringLiteral("Autorizado o uso do CT-e"), prot),
                                       LoopbackAuthority::requestNamespace(r.body), "cteConsultaCTResult");
    });
    dms1->LogCTe.clear();
    dms1->CTECarregar();
    EXPECT_TRUE(dms1->CTeEmitido) << qPrintable(dms1->LogCTe);
    EXPECT_TRUE(dms1->LogCTe.contains(QStringLiteral("CTe já estava emitida com chave"))) << qPrintable(dms1->LogCTe);
    EXPECT_EQ(dms1->ProtocoloNF, protocolo);
    EXPECT_EQ(valor(QStringLiteral("SELECT PROTOCOLO FROM NOTA_FISCAL_NFe WHERE CODNF=482")).toString(), protocolo);
    EXPECT_EQ(xmlGuardado(482).toUtf8(), guardado);
}

// The consultation's status decides as for the NF-e: 150 is authorised like 100; 101, 151 and
// 155 mark the CT-e cancelled and nothing is sent; an answer of another service (an NF-e's, with
// an empty key) writes nothing and sends nothing.
TEST_F(CTeCarregar, SituacaoDaConsultaComoNaNFe)
{
    struct Caso {
        int cStat;
        bool nfe;            // the answer is an NF-e's consultation, with no key
        bool emitido;
        // Concatenation of NFIMP and CANCELADA, both starting as "X". "SX" means printed and not
        // cancelled, "SS" printed and cancelled, and "XX" untouched.
        const char *nota;    // NFIMP, CANCELADA of NOTA_FISCAL
        const char *linha;
    } casos[] = {
        {150, false, true, "SX", "\rCTe já estava emitida com chave "},
        {101, false, false, "SS", "\rCTe cancelado na autorizadora (101 - "},
        {151, false, false, "SS", "\rCTe cancelado na autorizadora (151 - "},
        {155, false, false, "SS", "\rCTe cancelado na autorizadora (155 - "},
        {100, true, false, "XX", "Resposta inesperada da autorizadora: o serviço CTeConsultaV4 esperava retConsSitCTe"},
    };
    inserirEmpresaCTe();
    int numero = 600;
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.cStat);
        ++numero;
        inserirCTe(numero, {{"NFIMP", "X"}, {"CANCELADA", "X"}});
        const QByteArray assinado = cteDoModulo(numero);
        const QString chave = xpathText(assinado, "//*[local-name()='infCte']/@Id").mid(3);
        const QByteArray digest = xpathText(assinado, "//*[local-name()='DigestValue']").toLatin1();
        LoopbackAuthority &a = autoridadeCTe();
        // Captures k by reference. The responder is replaced on each pass, so it always reads the
        // current case.
        a.setResponder([&](const AuthorityRequest &r) {
            if (k.nfe)
                return LoopbackAuthority::soap(NfeAnswers::retConsSitNFe(2, QString(), 100, QStringLiteral("Autorizado o uso da NF-e")),
                                               LoopbackAuthority::requestNamespace(r.body), "cteConsultaCTResult");
            // The protocol reuses the CT-e's own key and digest, so only the consultation's cStat
            // varies. For 150 the protocol also carries 150.
            const QByteArray prot = CteAnswers::protCTe(2, chave, k.cStat == 150 ? 150 : 100, QStringLiteral("Autorizado"),
                                                        QStringLiteral("135240000000777"), digest);
            return LoopbackAuthority::soap(CteAnswers::retConsSitCTe(2, 35, k.cStat, QStringLiteral("Situação %1").arg(k.cStat), prot),
                                           LoopbackAuthority::requestNamespace(r.body), "cteConsultaCTResult");
        });
        const int pedidosAntes = int(a.requests().size());
        prepararCTe(numero);
        dms1->CTECarregar();
        EXPECT_EQ(dms1->CTeEmitido, k.emitido) << qPrintable(dms1->LogCTe);
        EXPECT_TRUE(dms1->LogCTe.contains(QString::fromUtf8(k.linha))) << qPrintable(dms1->LogCTe);
        // Exactly one request per case, the consultation: no status here leads to a send.
        EXPECT_EQ(int(a.requests().size()) - pedidosAntes, 1);   // the consultation only
        EXPECT_EQ(colunaNota(QStringLiteral("NFIMP||CANCELADA"), numero).toString(), QLatin1String(k.nota));
        EXPECT_EQ(xmlGuardado(numero).startsWith(QStringLiteral("<cteProc")), k.emitido);
        if (!k.emitido && k.nfe) {
            EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NOTA_FISCAL_XML WHERE CODNF=?"), {numero}).toInt(), 0);
        }
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NOTA_FISCAL_NFe WHERE CODNF=?"), {numero}).toInt(), k.emitido ? 1 : 0);
        // A support copy is written only when the CT-e ends up issued.
        EXPECT_EQ(valorSuporte(QStringLiteral("SELECT COUNT(*) FROM nota_fiscal_xml WHERE doccod=%1").arg(numero)).toInt(), k.emitido ? 1 : 0);
    }
    EXPECT_TRUE(dactesImpressos.isEmpty());
}

// A company without its CT-e settings is told so, and nothing is asked of the authority.
TEST_F(CTeCarregar, EmpresaSemConfiguracaoDeCTe)
{
    // This inserts only the general company, not its CT-e settings, so the settings lookup finds
    // nothing.
    inserirEmpresa();
    inserirCTe(482);
    autoridadeCTe();
    prepararCTe(482);
    try {
        dms1->CTECarregar();
        ADD_FAILURE() << "no refusal";
    } catch (const ErroFiscal &e) {
        // The whole message is compared, including the company code and the table name.
        EXPECT_EQ(e.mensagem(), QStringLiteral("A empresa 1 não tem configuração de CT-e (empresa_cte)."));
    }
    EXPECT_TRUE(servidor->requests().isEmpty());
}

// A stored cteProc is written again and printed as this CT-e's: one whose content was changed
// after it was signed, or whose record names another key, stops the run before the authority is
// asked, and nothing is written over it.
TEST_F(CTeCarregar, CteProcGuardadoQueNaoConfereParaAntesDeConsultar)
{
    autorizado482();
    const QString guardado = xmlGuardado(482);
    const QString chave = valor(QStringLiteral("SELECT CHAVE FROM NOTA_FISCAL_NFe WHERE CODNF=482")).toString();
    const QString valorPrestacao = xpathText(guardado.toUtf8(), QStringLiteral("//*[local-name()='vTPrest']"));
    ASSERT_FALSE(valorPrestacao.isEmpty());
    struct Caso {
        const char *nome;
        QString xml;
        QString chaveRegistrada;
        const char *trecho;
    } casos[] = {
        {"valor alterado", QString(guardado).replace("<vTPrest>" + valorPrestacao + "</vTPrest>", "<vTPrest>0.01</vTPrest>"),
         chave, "DigestValue"},
        {"registro de outra chave", guardado, chave.left(chave.size() - 9) + QStringLiteral("123456785"), "registrada"},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        executar(QStringLiteral("UPDATE NOTA_FISCAL_XML SET XMLNFE=? WHERE CODNF=482"), {k.xml});
        executar(QStringLiteral("UPDATE NOTA_FISCAL_NFe SET CHAVE=? WHERE CODNF=482"), {k.chaveRegistrada});
        // Requests are counted from this pass on, since autorizado482() has already made some.
        const auto pedidosAntes = servidor->requests().size();
        // Reset so a CTeEmitido still true from the earlier authorisation cannot hide the outcome
        // of this run.
        dms1->CTeEmitido = false;
        const QString erro = erroDe([this] { dms1->CTECarregar(); });
        EXPECT_TRUE(erro.contains(QString::fromUtf8(k.trecho))) << qPrintable(erro);
        EXPECT_TRUE(erro.startsWith(QStringLiteral("O XML do CT-e 482 (série 1, modelo 57) foi recusado"))) << qPrintable(erro);
        EXPECT_FALSE(dms1->CTeEmitido);
        EXPECT_EQ(servidor->requests().size(), pedidosAntes);
        // The tampered XML and key stay exactly as the test wrote them: nothing is written over
        // them.
        EXPECT_EQ(xmlGuardado(482), k.xml);
        EXPECT_EQ(valor(QStringLiteral("SELECT CHAVE FROM NOTA_FISCAL_NFe WHERE CODNF=482")).toString(), k.chaveRegistrada);
    }
}
