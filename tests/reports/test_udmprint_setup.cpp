// The report module's set-up: configuration, connections, the program's INI file, printers,
// print-menu settings and the company header data.

#include <QDir>
#include <QFile>

#include "Padrao/ContextoLogin.h"
#include "Padrao/Imagens.h"
#include "ReportsFixture.h"
#include "platform/db/DbError.h"
#include "platform/report/DataPipeline.h"
#include "reports/RecusaImpressao.h"
#include "support/QtApp.h"

using frota::test::ReportsTest;
using frota::test::writeConfigDB;
using frota::test::writeHomeFile;

namespace {
std::string S(const QString &s) { return s.toStdString(); }
}

// ---------------------------------------------------------------------------------------------
// Configuration and connections

TEST_F(ReportsTest, WithoutConfigDbEverythingIsEmbedded)
{
    TDMPrint &m = modulo();
    EXPECT_EQ(DMPrint, &m);
    EXPECT_EQ(m.ServidorBD, QString());
    EXPECT_EQ(m.CatalogoBD, QString());
    EXPECT_NE(m.ProvedorBD, QStringLiteral("2"));
    EXPECT_TRUE(m.StringConexao.startsWith(QStringLiteral("Provider=SQLOLEDB.1;Password=;"))) << S(m.StringConexao);
    EXPECT_TRUE(m.StringConexao.endsWith(QStringLiteral(";Data Source="))) << S(m.StringConexao);
    EXPECT_EQ(m.ArquivoLogo, home.file(QStringLiteral("LogoMarca.JPG")));

    // The report and scratch connections share the embedded main database; the support
    // connection goes to the embedded support database. Nothing is connected yet.
    ASSERT_TRUE(m.ADOCRelatorio.description());
    EXPECT_EQ(m.ADOCRelatorio.description(), m.ADOCExecut.description());
    EXPECT_EQ(m.ADOCRelatorio.description()->engine, frota::db::Engine::Sqlite);
    EXPECT_EQ(QDir::cleanPath(m.ADOCRelatorio.description()->sqliteFile), QDir::cleanPath(home.file("frota.db")));
    ASSERT_TRUE(m.ADOCSuporte.description());
    EXPECT_EQ(m.ADOCSuporte.description()->engine, frota::db::Engine::Sqlite);
    EXPECT_EQ(QDir::cleanPath(m.ADOCSuporte.description()->sqliteFile), QDir::cleanPath(home.file("suporte.db")));
    EXPECT_FALSE(m.ADOCRelatorio.connected());
    EXPECT_FALSE(m.ADOCExecut.connected());
    EXPECT_FALSE(m.ADOCSuporte.connected());
    EXPECT_FALSE(QFile::exists(home.file("suporte.db")));
    EXPECT_FALSE(m.StringConexaoSuporte.contains(QStringLiteral("Password"), Qt::CaseInsensitive));
    EXPECT_TRUE(m.StringConexaoSuporte.contains(home.file("suporte.db"))) << S(m.StringConexaoSuporte);
}

TEST_F(ReportsTest, ProviderTwoAndConfiguredSupportServer)
{
    writeConfigDB(home, {
        {"Config", {{"conf1", "SRV01\\SQLEXPRESS"}, {"conf2", "Empresa"}, {"conf3", "operador"},
                    {"conf4", "s3nh;a"}, {"conf6", "seis"}, {"conf7", "sete"}, {"conf8", "2"}}},
        {"Suporte", {{"conf1", "suporte.local,2716"}, {"conf3", "registro"}, {"conf4", "segredo"}}},
    });
    TDMPrint &m = modulo();
    EXPECT_EQ(S(m.ServidorBD), "SRV01\\SQLEXPRESS");
    EXPECT_EQ(S(m.CatalogoBD), "Empresa");
    EXPECT_EQ(S(m.UsuarioBD), "operador");
    EXPECT_EQ(S(m.SenhaBD), "s3nh;a");
    EXPECT_EQ(S(m.Conf7), "sete");
    EXPECT_EQ(S(m.ProvedorBD), "2");
    EXPECT_EQ(S(m.StringConexao),
              "Provider=SQLNCLI11.1;Password=s3nh;a;Persist Security Info=True;User ID=operador;"
              "Initial Catalog=Empresa;Data Source=SRV01\\SQLEXPRESS;Initial File Name=\"\";Server SPN=\"\"");

    // The support string names the server, the default catalog and the user, never a password.
    EXPECT_TRUE(m.StringConexaoSuporte.startsWith(QStringLiteral("Provider=SQLNCLI11.1;"))) << S(m.StringConexaoSuporte);
    EXPECT_TRUE(m.StringConexaoSuporte.endsWith(QStringLiteral(";Initial File Name=\"\";Server SPN=\"\"")));
    EXPECT_TRUE(m.StringConexaoSuporte.contains(QStringLiteral("Data Source=suporte.local,2716")));
    EXPECT_TRUE(m.StringConexaoSuporte.contains(QStringLiteral("Initial Catalog=suporte;")));
    EXPECT_FALSE(m.StringConexaoSuporte.contains(QStringLiteral("segredo")));
    EXPECT_FALSE(m.StringConexaoSuporte.contains(QStringLiteral("Password")));

    const auto rel = m.ADOCRelatorio.description();
    ASSERT_TRUE(rel);
    EXPECT_EQ(rel->engine, frota::db::Engine::SqlServer);
    EXPECT_EQ(S(rel->server), "SRV01\\SQLEXPRESS");
    EXPECT_EQ(S(rel->password), "s3nh;a");
    EXPECT_EQ(m.ADOCExecut.description(), rel);

    const auto sup = m.ADOCSuporte.description();
    ASSERT_TRUE(sup);
    EXPECT_EQ(sup->engine, frota::db::Engine::SqlServer);
    EXPECT_EQ(S(sup->server), "suporte.local,2716");
    EXPECT_EQ(S(sup->catalog), "suporte");
    EXPECT_EQ(S(sup->user), "registro");
    EXPECT_EQ(S(sup->password), "segredo");
    EXPECT_FALSE(m.ADOCSuporte.connected());
}

TEST_F(ReportsTest, ProviderOtherThanExactlyTwo)
{
    for (const char *conf8 : {"1", "22", "02", "3", ""}) {
        writeConfigDB(home, {{"Config", {{"conf1", "SRV"}, {"conf8", conf8}}},
                             {"Suporte", {{"conf1", "SUP"}, {"conf2", "erros"}}}});
        TDMPrint &m = modulo();
        EXPECT_TRUE(m.StringConexao.startsWith(QStringLiteral("Provider=SQLOLEDB.1;"))) << conf8;
        EXPECT_TRUE(m.StringConexao.endsWith(QStringLiteral(";Data Source=SRV"))) << conf8;
        EXPECT_TRUE(m.StringConexaoSuporte.startsWith(QStringLiteral("Provider=SQLOLEDB.1;"))) << conf8;
        EXPECT_TRUE(m.StringConexaoSuporte.endsWith(QStringLiteral("Initial Catalog=erros;Data Source=SUP"))) << conf8;
    }
}

TEST_F(ReportsTest, BlankServerSelectsEmbeddedDatabase)
{
    writeConfigDB(home, {{"Config", {{"conf1", "   "}, {"conf2", "Empresa"}, {"conf8", "2"}}}});
    TDMPrint &m = modulo();
    EXPECT_EQ(m.ADOCRelatorio.description()->engine, frota::db::Engine::Sqlite);
    EXPECT_TRUE(m.StringConexao.startsWith(QStringLiteral("Provider=SQLNCLI11.1;")));
}

// ---------------------------------------------------------------------------------------------
// The program's INI file

struct OpcoesCaso {
    const char *ini;
    quint8 hora, doc, ender, cid, locent, fichacob, endemp, vendedor, fcond;
    int qlpula;
};

TEST_F(ReportsTest, PrintSwitchesWithDefaultsAndNonIntegers)
{
    const OpcoesCaso casos[] = {
        // No file at all: every default.
        {nullptr, 1, 1, 1, 1, 1, 0, 1, 1, 1, 11},
        // Empty sections.
        {"[Impressao]\n[Config]\n", 1, 1, 1, 1, 1, 0, 1, 1, 1, 11},
        // 0 is false, any other integer true.
        {"[Impressao]\nHORA=0\nDOC=5\nENDER=-1\nCID=0\nLOCENT=0\nENDEMP=0\nVENDEDOR=0\nFCOND=0\nQLPULA=3\n"
         "[Config]\nFICHACOB=1\n",
         0, 1, 1, 0, 0, 1, 0, 0, 0, 3},
        // Values that are not integers give the defaults.
        {"[Impressao]\nHORA=nao\nDOC=\nENDER=1.5\nCID=S\nLOCENT=0x0\nENDEMP=N\nVENDEDOR=false\nFCOND= \nQLPULA=onze\n"
         "[Config]\nFICHACOB=sim\n",
         1, 1, 1, 1, 1, 0, 1, 1, 1, 11},
        // Keys of the wrong section are not read; names compare without case.
        {"[Config]\nHORA=0\n[impressao]\nqlpula=0\n[Impressao]\nFCOND=0\n", 1, 1, 1, 1, 1, 0, 1, 1, 1, 0},
    };
    for (const OpcoesCaso &c : casos) {
        QFile::remove(home.file("frota.ini"));
        if (c.ini)
            writeHomeFile(home, QStringLiteral("frota.ini"), QByteArray(c.ini));
        TDMPrint &m = modulo();
        m.LerOpcoesImpressao();
        const std::string ctx = c.ini ? c.ini : "(no file)";
        EXPECT_EQ(m.ImprimeHora, c.hora) << ctx;
        EXPECT_EQ(m.ImprimeDocumento, c.doc) << ctx;
        EXPECT_EQ(m.ImprimeEndereco, c.ender) << ctx;
        EXPECT_EQ(m.ImprimeCidade, c.cid) << ctx;
        EXPECT_EQ(m.ImprimeLocalEntrega, c.locent) << ctx;
        EXPECT_EQ(m.ImprimeFichaCobranca, c.fichacob) << ctx;
        EXPECT_EQ(m.ImprimeEnderecoEmpresa, c.endemp) << ctx;
        EXPECT_EQ(m.ImprimeVendedor, c.vendedor) << ctx;
        EXPECT_EQ(m.ImprimeCondensado, c.fcond) << ctx;
        EXPECT_EQ(m.QtdLinhasPular, c.qlpula) << ctx;
        EXPECT_EQ(m.ArquivoIni, home.file("frota.ini"));
        ASSERT_TRUE(m.IniPrograma);
    }
}

TEST_F(ReportsTest, IniFileIsNeverWritten)
{
    TDMPrint &m = modulo();
    m.LerOpcoesImpressao();
    m.CarregarImpressorasDelivery();
    EXPECT_FALSE(QFile::exists(home.file("frota.ini")));
}

// ---------------------------------------------------------------------------------------------
// Company default printer

struct ImpressoraCaso {
    const char *nome;
    int clienteEmpresa;
    const char *nomeimp1;          // nullptr: no PARAMPROG row
    const char *anterior;          // ImpressoraPadrao before the call
    QStringList filas;
    const char *padrao;
    const char *esperada;
    const char *handle;
};

TEST_F(ReportsTest, CompanyDefaultPrinter)
{
    const ImpressoraCaso casos[] = {
        {"customer 46 keeps LPT3", 46, "LPT3", "", {"Balcao", "Escritorio"}, "Escritorio", "LPT3", ""},
        {"another customer with LPT3 falls back", 12, "LPT3", "", {"Balcao", "Escritorio"}, "Escritorio", "Escritorio", ""},
        {"customer 46, lpt3 in other case is no exception", 46, "lpt3", "", {"Balcao"}, "Balcao", "Balcao", ""},
        {"queue names ignore case", 12, "balcao", "", {"Balcao", "Escritorio"}, "Escritorio", "balcao", "balcao"},
        {"a queue of that name is opened", 12, "Balcao", "", {"Balcao", "Escritorio"}, "Escritorio", "Balcao", "Balcao"},
        {"empty name on the first call takes the current printer", 12, "", "", {"Balcao", "Escritorio"}, "Escritorio", "Escritorio", ""},
        {"no row keeps the previous name", 12, nullptr, "Balcao", {"Balcao"}, "Balcao", "Balcao", "Balcao"},
        {"no default destination: the first queue", 12, "Sumiu", "", {"Balcao", "Escritorio"}, "", "Balcao", ""},
        {"a file path is no printer", 12, "/tmp/impressora.txt", "", {"Balcao"}, "Balcao", "Balcao", ""},
        {"a device path is no printer", 12, "/dev/usb/lp0", "", {"Balcao"}, "Balcao", "Balcao", ""},
        {"no printer at all keeps the name", 12, "Sumiu", "", {}, "", "Sumiu", ""},
    };
    for (const ImpressoraCaso &c : casos) {
        QFile::remove(home.file("frota.db"));
        impressoras.queues = c.filas;
        impressoras.defaultQueue = c.padrao;
        TDMPrint &m = modulo();
        CodEmpresa = 3;
        CodClienteEmpresa = c.clienteEmpresa;
        if (c.nomeimp1)
            exec("INSERT INTO PARAMPROG (EMPCODIGO, NOMEIMP1) VALUES (?, ?)", {3, QString::fromUtf8(c.nomeimp1)});
        exec("INSERT INTO PARAMPROG (EMPCODIGO, NOMEIMP1) VALUES (?, ?)", {4, QStringLiteral("Escritorio")});
        m.ImpressoraPadrao = QString::fromUtf8(c.anterior);
        m.CarregarImpressoraPadrao();
        EXPECT_EQ(S(m.ImpressoraPadrao), c.esperada) << c.nome;
        EXPECT_EQ(S(m.HandleImpressora), c.handle) << c.nome;
        EXPECT_FALSE(m.ADOCExecut.connected()) << c.nome;
    }
}

TEST_F(ReportsTest, NullPrinterNameKeepsPrevious)
{
    impressoras.queues = {"Balcao", "Escritorio"};
    TDMPrint &m = modulo();
    CodEmpresa = 1;
    exec("INSERT INTO PARAMPROG (EMPCODIGO, NOMEIMP1) VALUES (1, NULL)");
    m.ImpressoraPadrao = QStringLiteral("Escritorio");
    m.CarregarImpressoraPadrao();
    EXPECT_EQ(S(m.ImpressoraPadrao), "Escritorio");
    EXPECT_EQ(S(m.HandleImpressora), "Escritorio");
}

TEST_F(ReportsTest, FailedOpenKeepsNoQueueOfAnEarlierCall)
{
    impressoras.queues = {"Balcao", "Escritorio"};
    impressoras.defaultQueue = "Escritorio";
    TDMPrint &m = modulo();
    CodEmpresa = 1;
    exec("INSERT INTO PARAMPROG (EMPCODIGO, NOMEIMP1) VALUES (1, 'Balcao')");
    m.CarregarImpressoraPadrao();
    ASSERT_EQ(S(m.HandleImpressora), "Balcao");

    // The company's printer is renamed to one the spooler does not know, before anything
    // printed on the open queue: the current printer is taken and no queue stays open.
    exec("UPDATE PARAMPROG SET NOMEIMP1 = 'Sumiu' WHERE EMPCODIGO = 1");
    m.CarregarImpressoraPadrao();
    EXPECT_EQ(S(m.ImpressoraPadrao), "Escritorio");
    EXPECT_EQ(S(m.HandleImpressora), "");
}

// ---------------------------------------------------------------------------------------------
// Station printers

struct EstacaoCaso {
    const char *nome;
    const char *ini;   // nullptr: no file
    const char *cozinha, *caixa, *relCaixa;
};

TEST_F(ReportsTest, StationPrinters)
{
    const EstacaoCaso casos[] = {
        {"no file", nullptr, "Padrao", "Padrao", "Padrao"},
        {"no Delivery section", "[Impressao]\nHORA=1\n", "Padrao", "Padrao", "Padrao"},
        {"only cashier", "[Delivery]\nImpressora_caixa=Caixa\n", "Caixa", "Caixa", "Caixa"},
        {"only kitchen", "[Delivery]\nImpressora_cozinha=Cozinha\n", "Cozinha", "Padrao", "Padrao"},
        {"only cash report", "[Delivery]\nImpressora_rel_caixa=Rel\n", "Padrao", "Padrao", "Rel"},
        {"cashier and kitchen", "[Delivery]\nImpressora_cozinha=Cozinha\nImpressora_caixa=Caixa\n", "Cozinha", "Caixa", "Caixa"},
        {"all three", "[Delivery]\nImpressora_cozinha=Cozinha\nImpressora_caixa=Caixa\nImpressora_rel_caixa=Rel\n",
         "Cozinha", "Caixa", "Rel"},
        {"names with blanks and accents", "[Delivery]\nImpressora_caixa = Caixa Balcão 2 \n", "Caixa Balcão 2",
         "Caixa Balcão 2", "Caixa Balcão 2"},
    };
    impressoras.queues = {"Padrao", "Outra"};
    impressoras.defaultQueue = "Outra";
    for (const EstacaoCaso &c : casos) {
        QFile::remove(home.file("frota.ini"));
        if (c.ini)
            writeHomeFile(home, QStringLiteral("frota.ini"), QByteArray(c.ini));
        TDMPrint &m = modulo();
        CodEmpresa = 2;
        exec("INSERT OR REPLACE INTO PARAMPROG (EMPCODIGO, NOMEIMP1) VALUES (2, 'Padrao')");
        // Values of an earlier call do not leak into this one.
        m.ImpressoraCozinha = QStringLiteral("antiga");
        m.ImpressoraRelCaixa = QStringLiteral("antiga");
        m.CarregarImpressorasDelivery();
        EXPECT_EQ(S(m.ImpressoraCozinha), c.cozinha) << c.nome;
        EXPECT_EQ(S(m.ImpressoraCaixa), c.caixa) << c.nome;
        EXPECT_EQ(S(m.ImpressoraRelCaixa), c.relCaixa) << c.nome;
    }
}

TEST_F(ReportsTest, UnreadableIniFileCountsAsEmpty)
{
    impressoras.queues = {"Padrao"};
    QDir(home.path()).mkdir(QStringLiteral("frota.ini"));   // a folder where the file should be
    TDMPrint &m = modulo();
    m.CarregarImpressorasDelivery();
    EXPECT_EQ(S(m.ImpressoraCaixa), "Padrao");
    EXPECT_EQ(S(m.ImpressoraCozinha), "Padrao");
    m.LerOpcoesImpressao();
    EXPECT_EQ(m.QtdLinhasPular, 11);
}

// ---------------------------------------------------------------------------------------------
// Print-menu settings

struct MenuCaso {
    const char *nome;
    const char *modelo;           // ModeloImpressao before the call
    const char *linhas;           // rows to insert, SQL VALUES list
    const char *visualiza, *vencimento;
    const char *modeloDepois;
};

TEST_F(ReportsTest, PrintMenuSettings)
{
    const MenuCaso casos[] = {
        {"login company wins", "2", "(5,1,2,'N','N'),(1,1,2,'S','S')", "N", "N", "2"},
        {"company 1 when the login company has none", "2", "(5,1,3,'N','N'),(1,1,2,'N','S'),(5,2,2,'S','N')", "N", "S", "2"},
        {"neither: both S", "2", "(5,1,3,'N','N'),(1,1,3,'N','N'),(5,2,2,'N','N')", "S", "S", "2"},
        {"empty model reads model 1 and keeps it", "", "(5,1,1,'N','S'),(5,1,2,'S','N')", "N", "S", "1"},
        {"NULL columns read as S", "4", "(5,1,4,NULL,NULL),(1,1,4,'N','N')", "S", "S", "4"},
        {"empty texts read as S", "4", "(5,1,4,'','')", "S", "S", "4"},
        {"no row at all", "7", "(2,1,7,'N','N')", "S", "S", "7"},
    };
    for (const MenuCaso &c : casos) {
        QFile::remove(home.file("frota.db"));
        TDMPrint &m = modulo();
        CodEmpresa = 5;
        exec(QStringLiteral("INSERT INTO EMPRESA_MENU_IMPRESSAO (EMPCOD, CODMOD, CODIMP, VISDESCPSN, IMP_VENCIMENTO) VALUES ")
             + QString::fromUtf8(c.linhas));
        m.ModeloImpressao = QString::fromUtf8(c.modelo);
        m.VisualizaDescontoProduto = QStringLiteral("x");
        m.ImprimeVencimento = QStringLiteral("x");
        m.DescontoProduto();
        EXPECT_EQ(S(m.VisualizaDescontoProduto), c.visualiza) << c.nome;
        EXPECT_EQ(S(m.ImprimeVencimento), c.vencimento) << c.nome;
        EXPECT_EQ(S(m.ModeloImpressao), c.modeloDepois) << c.nome;
        EXPECT_FALSE(m.ADOCExecut.connected()) << c.nome;
    }
}

TEST_F(ReportsTest, PrintMenuModelThatIsNoNumberIsRefused)
{
    TDMPrint &m = modulo();
    CodEmpresa = 1;
    exec("INSERT INTO EMPRESA_MENU_IMPRESSAO (EMPCOD, CODMOD, CODIMP, VISDESCPSN, IMP_VENCIMENTO) VALUES (1,1,1,'N','N')");
    for (const char *modelo : {"1 OR 1=1", "1;DELETE FROM EMPRESA_MENU_IMPRESSAO", "um"}) {
        m.ModeloImpressao = QString::fromUtf8(modelo);
        m.VisualizaDescontoProduto = QStringLiteral("S");
        m.ImprimeVencimento = QStringLiteral("S");
        EXPECT_THROW(m.DescontoProduto(), RecusaImpressao) << modelo;
        EXPECT_EQ(S(m.VisualizaDescontoProduto), "S") << modelo;
        EXPECT_EQ(S(m.ImprimeVencimento), "S") << modelo;
    }
    m.ModeloImpressao = QStringLiteral("1");
    m.DescontoProduto();
    EXPECT_EQ(S(m.VisualizaDescontoProduto), "N");
}

// ---------------------------------------------------------------------------------------------
// Company header data

TEST_F(ReportsTest, CompanyHeaderFollowsTheLoginCompany)
{
    TDMPrint &m = modulo();
    exec("INSERT INTO EMPRESA (EMPCODIGO, EMPNOME, EMPFANTASIA, EMPCIDADE) VALUES (1, 'Matriz Ltda', 'Matriz', 'Curitiba')");
    exec("INSERT INTO EMPRESA (EMPCODIGO, EMPNOME, EMPFANTASIA, EMPCIDADE) VALUES (2, 'Filial Ltda', 'Filial D''Oeste', 'Cascavel')");

    CodEmpresa = 2;
    m.AbrirEmpresa();
    ASSERT_FALSE(m.ADOQEmpresa.isEmpty());
    EXPECT_EQ(S(m.ADOQEmpresa.asString("EMPFANTASIA")), "Filial D'Oeste");
    EXPECT_EQ(S(m.ADOQEmpresa.asString("EMPCIDADE")), "Cascavel");
    EXPECT_EQ(m.ADOQEmpresa.asInteger("EMPCODIGO"), 2);
    ASSERT_EQ(m.ppDBPiEmpresa->userName(), QStringLiteral("DBPiEmpresa"));
    ASSERT_EQ(m.ppDBPiEmpresa->rowCount(), 1);
    EXPECT_EQ(S(m.ppDBPiEmpresa->text("EMPFANTASIA")), "Filial D'Oeste");
    EXPECT_EQ(S(m.ppDBPiEmpresa->text("empcidade")), "Cascavel");

    // Another company chosen: the next report gets its header.
    CodEmpresa = 1;
    m.AbrirEmpresa();
    ASSERT_FALSE(m.ADOQEmpresa.isEmpty());
    EXPECT_EQ(S(m.ADOQEmpresa.asString("EMPFANTASIA")), "Matriz");
    // The pipeline keeps the row after the print sequence disconnected the report connection.
    m.ADOCRelatorio.setDisconnected();
    ASSERT_EQ(m.ppDBPiEmpresa->rowCount(), 1);
    EXPECT_EQ(S(m.ppDBPiEmpresa->text("EMPFANTASIA")), "Matriz");

    // A company that does not exist leaves the header empty.
    m.AbrirEmpresa(9);
    EXPECT_TRUE(m.ADOQEmpresa.isEmpty());
    EXPECT_EQ(S(m.ADOQEmpresa.asString("EMPFANTASIA")), "");
    EXPECT_EQ(m.ppDBPiEmpresa->rowCount(), 0);
}

// ---------------------------------------------------------------------------------------------
// Image lists

TEST_F(ReportsTest, ImageListsOfTheFleetWindows)
{
    frota::test::qtApp();
    TDMPrint &m = modulo();
    // Built when a window first asks for them: a run that shows no window never builds them.
    EXPECT_EQ(m.cxImageList16.count(), 0);
    EXPECT_EQ(&ImageList16(), &m.cxImageList16);
    EXPECT_EQ(&ImageList24(), &m.cxImageList24);
    EXPECT_EQ(m.cxImageList16.count(), 181);
    EXPECT_EQ(m.cxImageList16.size(), QSize(16, 16));
    EXPECT_EQ(m.cxImageList24.count(), 169);
    EXPECT_EQ(m.cxImageList24.size(), QSize(24, 24));
    // The pictures the registers' confirm and cancel buttons take.
    for (int i : {5, 31}) {
        EXPECT_FALSE(m.cxImageList24.pixmap(i).isNull()) << i;
        EXPECT_FALSE(m.cxImageList16.pixmap(i).isNull()) << i;
    }
}

TEST_F(ReportsTest, CompanyPrinterThroughTheNameMapOfTheIni)
{
    QFile ini(home.file("frota.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Impressoras]\r\nEPSON LX-300 (Loja)=Balcao\r\nLPT1=/dev/usb/lp0\r\nSumida=Nenhuma\r\n");
    ini.close();
    impressoras.queues = {"Balcao", "Escritorio"};
    impressoras.defaultQueue = "Escritorio";
    TDMPrint &m = modulo();
    CodEmpresa = 1;
    const struct {
        const char *nomeimp1;
        const char *esperada;
        const char *handle;
    } casos[] = {
        {"Epson LX-300 (loja)", "Balcao", "Balcao"},   // the queue it maps to
        {"LPT1", "Escritorio", ""},                    // a device path is no queue
        {"Sumida", "Escritorio", ""},                  // mapped to a queue that does not exist
    };
    exec("INSERT INTO PARAMPROG (EMPCODIGO, NOMEIMP1) VALUES (1, '')");
    for (const auto &c : casos) {
        exec("UPDATE PARAMPROG SET NOMEIMP1 = ? WHERE EMPCODIGO = 1", {QString::fromUtf8(c.nomeimp1)});
        m.CarregarImpressoraPadrao();
        EXPECT_EQ(S(m.ImpressoraPadrao), c.esperada) << c.nomeimp1;
        EXPECT_EQ(S(m.HandleImpressora), c.handle) << c.nomeimp1;
    }
}
