// The report module's core: creation, configuration and connections, printers and print-menu
// settings, the print switches of the INI file, the company header data and the support
// database's error record. No window is shown from here (the print sequences are in
// UDMPrint_Sequencias.cpp).

#include "reports/UDMPrint.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include "Padrao/ContextoLogin.h"
#include "Padrao/Modulos.h"
#include "Padrao/UFunctions.h"
#include "core/AppFolder.h"
#include "core/Integers.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/ini/IniFile.h"
#include "platform/print/PrinterNames.h"
#include "platform/print/PrinterSystem.h"
#include "platform/report/DataPipeline.h"
#include "reports/FuncoesServidor.h"
#include "reports/RecusaImpressao.h"
#include "reports/caixa/ObjetosCaixa.h"
#include "reports/boletos/SpTituloRecBoletoAtualizarTit.h"
#include "reports/delivery/ServidorDelivery.h"
#include "reports/vendas/ServidorVendas.h"

TDMPrint *DMPrint = nullptr;

namespace {

const QString kSecaoConfig = QStringLiteral("Config");
const QString kSecaoSuporte = QStringLiteral("Suporte");

// The provider string of a configuration, as the Windows version of the program wrote it.
// Without `comSenha` the password part is left out (the support database's description).
QString textoConexao(const QString &provedor, const QString &senha, bool comSenha,
                     const QString &usuario, const QString &catalogo, const QString &servidor)
{
    const bool nativo = provedor == QLatin1String("2");
    QString s = nativo ? QStringLiteral("Provider=SQLNCLI11.1;") : QStringLiteral("Provider=SQLOLEDB.1;");
    if (comSenha)
        s += QStringLiteral("Password=") + senha + QStringLiteral(";Persist Security Info=True;");
    else
        s += QStringLiteral("Persist Security Info=False;");
    s += QStringLiteral("User ID=") + usuario + QStringLiteral(";Initial Catalog=") + catalogo
         + QStringLiteral(";Data Source=") + servidor;
    if (nativo)
        s += QStringLiteral(";Initial File Name=\"\";Server SPN=\"\"");
    return s;
}

const QStringList &camposEmpresa()
{
    static const QStringList campos = {
        QStringLiteral("EMPCODIGO"), QStringLiteral("EMPNOME"), QStringLiteral("EMPFANTASIA"),
        QStringLiteral("EMPCEP"), QStringLiteral("EMPCIDADE"), QStringLiteral("EMPUF"),
        QStringLiteral("EMPENDERECO"), QStringLiteral("NUMERO"), QStringLiteral("EMPBAIRRO"),
        QStringLiteral("EMPEMAIL"), QStringLiteral("EMPCNPJ"), QStringLiteral("EMPIE"),
        QStringLiteral("EMPFONE1"), QStringLiteral("EMPFONE2"), QStringLiteral("CREA"),
        QStringLiteral("RESPONSAVEL"), QStringLiteral("PARAMREL"), QStringLiteral("PARAMREL1"),
        QStringLiteral("PARAMREL2"), QStringLiteral("GRAFICO")};
    return campos;
}

} // namespace

TDMPrint::TDMPrint(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("DMPrint"));
    DMPrint = this;
    // The server objects the sale documents call, for the embedded database.
    vendas::RegistrarObjetosVenda();
    delivery::RegistrarObjetosDelivery();
    ppDBPiEmpresa = std::make_shared<frota::report::MemoryPipeline>(QStringLiteral("DBPiEmpresa"), camposEmpresa());
    frxDBDEmpresa = std::make_shared<frota::report::MemoryPipeline>(QStringLiteral("frxDBDEmpresa"), camposEmpresa());

    // What the shared routines and windows take from this module.
    TModuloRelatorios &modulo = ModuloRelatorios();
    modulo.EmpresaTrocando = [this] {
        ContaCarregada.clear();
        ContaCarregadaRemessa.clear();
    };
    // The company header (ADOQEmpresa, pipeline "DBPiEmpresa") is read with the report
    // connection left disconnected afterwards, as between prints.
    modulo.EmpresaEscolhida = [this](int empresa) {
        frota::db::DisconnectGuard desligar(ADOCRelatorio);
        AbrirEmpresa(empresa);
    };
    modulo.GravarErroSuporte = [this](int clicod, int usucli, const QString &app, const QString &tela,
                                      const QString &comando, const QString &textoSql) {
        return GravarErroSuporte(clicod, usucli, app, tela, comando, textoSql);
    };
    modulo.ImageList16 = [this]() -> const frota::ui::ImageList & {
        prepararImagens();
        return cxImageList16;
    };
    modulo.ImageList24 = [this]() -> const frota::ui::ImageList & {
        prepararImagens();
        return cxImageList24;
    };

    // The server functions the report statements call, before any connection opens.
    RegistrarFuncoesServidor();
    // The server objects the module's reports call, on the embedded database.
    frota::caixa::RegistrarObjetosCaixa();
    frota::diversos::RegistrarObjetosDiversos();
    // The slip run's procedure on the embedded database (the company's server has its own).
    RegistrarSpTituloRecBoletoAtualizarTit();

    DataModuleCreate();
}

TDMPrint::~TDMPrint()
{
    if (DMPrint == this) {
        DMPrint = nullptr;
        ModuloRelatorios() = TModuloRelatorios();
    }
}

void TDMPrint::DataModuleCreate()
{
    ContaCarregada.clear();
    CarregarConfigDB();

    ADOCRelatorio.setDisconnected();
    ADOCExecut.setDisconnected();
    ADOCSuporte.setDisconnected();

    // The main database: the company's server when one is configured, otherwise the embedded
    // database of the application folder. The scratch connection follows the report one.
    frota::db::ConnectionDescription principal;
    if (!ServidorBD.trimmed().isEmpty()) {
        principal = frota::db::ConnectionDescription::sqlServer(ServidorBD, CatalogoBD, UsuarioBD, SenhaBD);
        principal.displayText = StringConexao;
    } else {
        principal = frota::db::ConnectionDescription::existingSqlite(frota::applicationFile(QStringLiteral("frota.db")));
        principal.displayText = QStringLiteral("Data Source=") + principal.sqliteFile;
    }
    const auto descricao = std::make_shared<const frota::db::ConnectionDescription>(principal);
    ADOCRelatorio.setDescription(descricao);
    ADOCExecut.setDescription(descricao);

    ADOCSuporte.setDescription(std::make_shared<const frota::db::ConnectionDescription>(m_descricaoSuporte));

    // The image lists are built when a window first asks for them (prepararImagens).
    m_imagensProntas = false;
}

void TDMPrint::prepararImagens()
{
    if (m_imagensProntas || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    cxImageList16 = frota::ui::ImageList::cxImageList16();
    cxImageList24 = frota::ui::ImageList::cxImageList24();
    m_imagensProntas = true;
}

void TDMPrint::CarregarConfigDB()
{
    ArquivoLogo = frota::applicationFile(QStringLiteral("LogoMarca.JPG"));

    const frota::IniFile ini(frota::applicationFile(QStringLiteral("ConfigDB.ini")));
    ServidorBD = CodificarTexto(ini.readString(kSecaoConfig, QStringLiteral("conf1"), QString()));
    CatalogoBD = CodificarTexto(ini.readString(kSecaoConfig, QStringLiteral("conf2"), QString()));
    UsuarioBD = CodificarTexto(ini.readString(kSecaoConfig, QStringLiteral("conf3"), QString()));
    SenhaBD = CodificarTexto(ini.readString(kSecaoConfig, QStringLiteral("conf4"), QString()));
    Conf7 = CodificarTexto(ini.readString(kSecaoConfig, QStringLiteral("conf7"), QString()));
    ProvedorBD = CodificarTexto(ini.readString(kSecaoConfig, QStringLiteral("conf8"), QStringLiteral("1")));

    // The support database, section "Suporte" of the same file, values scrambled like the
    // main ones: "conf1" server (empty: the embedded suporte.db), "conf2" catalog (default
    // "suporte"), "conf3" user, "conf4" password. The provider follows the main "conf8".
    const QString servidorSuporte = CodificarTexto(ini.readString(kSecaoSuporte, QStringLiteral("conf1"), QString()));
    QString catalogoSuporte = CodificarTexto(ini.readString(kSecaoSuporte, QStringLiteral("conf2"), QString()));
    if (catalogoSuporte.trimmed().isEmpty())
        catalogoSuporte = QStringLiteral("suporte");
    const QString usuarioSuporte = CodificarTexto(ini.readString(kSecaoSuporte, QStringLiteral("conf3"), QString()));
    const QString senhaSuporte = CodificarTexto(ini.readString(kSecaoSuporte, QStringLiteral("conf4"), QString()));

    if (!servidorSuporte.trimmed().isEmpty()) {
        m_descricaoSuporte = frota::db::ConnectionDescription::sqlServer(servidorSuporte, catalogoSuporte,
                                                                         usuarioSuporte, senhaSuporte);
        StringConexaoSuporte = textoConexao(ProvedorBD, QString(), false, usuarioSuporte, catalogoSuporte,
                                            servidorSuporte);
    } else {
        m_descricaoSuporte = frota::db::ConnectionDescription::sqlite(
            frota::applicationFile(QStringLiteral("suporte.db")), QStringLiteral(":/db/sqlite/suporte.sql"));
        StringConexaoSuporte = QStringLiteral("Data Source=") + m_descricaoSuporte.sqliteFile;
    }
    m_descricaoSuporte.displayText = StringConexaoSuporte;

    StringConexao = textoConexao(ProvedorBD, SenhaBD, true, UsuarioBD, CatalogoBD, ServidorBD);
}

void TDMPrint::abrirIniPrograma()
{
    ArquivoIni = frota::applicationFile(QStringLiteral("frota.ini"));
    IniPrograma = std::make_unique<frota::IniFile>(ArquivoIni);
}

void TDMPrint::CarregarImpressoraPadrao()
{
    {
        frota::db::DisconnectGuard desligar(ADOCExecut);
        ADOQExecut.clear();
        ADOQExecut.add(QStringLiteral("SELECT NOMEIMP1 FROM PARAMPROG WHERE EMPCODIGO=:EMP"));
        ADOQExecut.bind(QStringLiteral("EMP"), CodEmpresa);
        ADOQExecut.open();
        const QString nome = ADOQExecut.asString(QStringLiteral("NOMEIMP1"));
        if (!nome.isEmpty())
            ImpressoraPadrao = nome;
    }

    // The customer 46 prints through a local port of its own that is no print queue.
    if (CodClienteEmpresa == 46 && ImpressoraPadrao == QLatin1String("LPT3"))
        return;
    frota::print::PrinterSystem &sistema = frota::print::printers();
    QString atual = sistema.defaultPrinter();
    if (atual.isEmpty()) {
        const QStringList filas = sistema.printerNames();
        if (filas.isEmpty())
            return;
        atual = filas.first();
    }

    // A name that is not a print queue (never taken as a file or device path) falls back to
    // the current printer.
    const QString fila = frota::print::mapPrinterName(ImpressoraPadrao);
    if (!fila.trimmed().isEmpty() && sistema.printerExists(fila)) {
        ImpressoraPadrao = fila;
        HandleImpressora = fila;
        return;
    }
    // The open failed: no queue is open, not even one an earlier call opened.
    HandleImpressora.clear();
    ImpressoraPadrao = atual;
}

void TDMPrint::CarregarImpressorasDelivery()
{
    try {
        abrirIniPrograma();
        const QString secao = QStringLiteral("Delivery");
        ImpressoraCozinha = IniPrograma->readString(secao, QStringLiteral("Impressora_cozinha"), QString());
        ImpressoraCaixa = IniPrograma->readString(secao, QStringLiteral("Impressora_caixa"), QString());
        ImpressoraRelCaixa = IniPrograma->readString(secao, QStringLiteral("Impressora_rel_caixa"), QString());
    } catch (...) {
        // An unreadable file leaves what was read.
    }

    if (!ImpressoraCaixa.isEmpty()) {
        if (ImpressoraCozinha.isEmpty())
            ImpressoraCozinha = ImpressoraCaixa;
        if (ImpressoraRelCaixa.isEmpty())
            ImpressoraRelCaixa = ImpressoraCaixa;
        return;
    }
    CarregarImpressoraPadrao();
    ImpressoraCaixa = ImpressoraPadrao;
    if (ImpressoraCozinha.isEmpty())
        ImpressoraCozinha = ImpressoraPadrao;
    if (ImpressoraRelCaixa.isEmpty())
        ImpressoraRelCaixa = ImpressoraPadrao;
}

void TDMPrint::DescontoProduto()
{
    if (ModeloImpressao.isEmpty())
        ModeloImpressao = QStringLiteral("1");
    const int modelo = CodigoDaVariavel(ModeloImpressao, QStringLiteral("Modelo de impressão"));

    // The login company's row of the model wins; without one, company 1's row applies.
    QString visualiza;
    QString vencimento;
    {
        frota::db::DisconnectGuard desligar(ADOCExecut);
        for (const int empresa : {CodEmpresa, 1}) {
            ADOQExecut.clear();
            ADOQExecut.add(QStringLiteral("SELECT COALESCE(VISDESCPSN,'S') AS VISDESCPSN,"
                                          "COALESCE(IMP_VENCIMENTO,'S') AS IMP_VENCIMENTO"));
            ADOQExecut.add(QStringLiteral("FROM EMPRESA_MENU_IMPRESSAO WHERE EMPCOD=:EMP AND CODMOD=1 AND CODIMP=:MOD"));
            ADOQExecut.bind(QStringLiteral("EMP"), empresa);
            ADOQExecut.bind(QStringLiteral("MOD"), modelo);
            ADOQExecut.open();
            if (!ADOQExecut.isEmpty()) {
                visualiza = ADOQExecut.asString(QStringLiteral("VISDESCPSN"));
                vencimento = ADOQExecut.asString(QStringLiteral("IMP_VENCIMENTO"));
                break;
            }
        }
    }
    VisualizaDescontoProduto = visualiza.isEmpty() ? QStringLiteral("S") : visualiza;
    ImprimeVencimento = vencimento.isEmpty() ? QStringLiteral("S") : vencimento;
}

void TDMPrint::LerOpcoesImpressao()
{
    abrirIniPrograma();
    const QString impressao = QStringLiteral("Impressao");
    const frota::IniFile &ini = *IniPrograma;
    ImprimeHora = ini.readBool(impressao, QStringLiteral("HORA"), true);
    ImprimeDocumento = ini.readBool(impressao, QStringLiteral("DOC"), true);
    ImprimeEndereco = ini.readBool(impressao, QStringLiteral("ENDER"), true);
    ImprimeCidade = ini.readBool(impressao, QStringLiteral("CID"), true);
    ImprimeLocalEntrega = ini.readBool(impressao, QStringLiteral("LOCENT"), true);
    ImprimeFichaCobranca = ini.readBool(QStringLiteral("Config"), QStringLiteral("FICHACOB"), false);
    ImprimeEnderecoEmpresa = ini.readBool(impressao, QStringLiteral("ENDEMP"), true);
    ImprimeVendedor = ini.readBool(impressao, QStringLiteral("VENDEDOR"), true);
    ImprimeCondensado = ini.readBool(impressao, QStringLiteral("FCOND"), true);
    QtdLinhasPular = ini.readInteger(impressao, QStringLiteral("QLPULA"), 11);
}

void TDMPrint::AbrirEmpresa()
{
    AbrirEmpresa(CodEmpresa);
}

void TDMPrint::AbrirEmpresa(int empresa)
{
    ppDBPiEmpresa->clear();
    frxDBDEmpresa->clear();
    ADOQEmpresa.close();
    ADOQEmpresa.clear();
    ADOQEmpresa.add(QStringLiteral("SELECT ") + camposEmpresa().join(QLatin1Char(',')));
    ADOQEmpresa.add(QStringLiteral("FROM EMPRESA"));
    ADOQEmpresa.add(QStringLiteral("WHERE EMPCODIGO=:COD"));
    ADOQEmpresa.bind(QStringLiteral("COD"), empresa);
    ADOQEmpresa.open();
    if (!ADOQEmpresa.isEmpty()) {
        QVariantList linha;
        for (const QString &campo : camposEmpresa())
            linha << ADOQEmpresa.field(campo).value();
        ppDBPiEmpresa->addRow(linha);
        frxDBDEmpresa->addRow(linha);
    }
}

bool TDMPrint::GravarErroSuporte(int clicod, int usucli, const QString &app, const QString &tela,
                                 const QString &comando, const QString &textoSql)
{
    try {
        ADOCSuporte.setDisconnected();
        ADOQExcSuporte.clear();
        ADOQExcSuporte.add(QStringLiteral("Insert into erro_sql(clicod,usucli,app,tela,comando,tex_sql)"));
        ADOQExcSuporte.add(QStringLiteral("values(:CLICOD,:USUCLI,:APP,:TELA,:COMANDO,:TEXSQL)"));
        ADOQExcSuporte.bind(QStringLiteral("CLICOD"), clicod);
        ADOQExcSuporte.bind(QStringLiteral("USUCLI"), usucli);
        ADOQExcSuporte.bind(QStringLiteral("APP"), app);
        ADOQExcSuporte.bind(QStringLiteral("TELA"), tela);
        ADOQExcSuporte.bind(QStringLiteral("COMANDO"), comando);
        ADOQExcSuporte.bind(QStringLiteral("TEXSQL"), textoSql);
        ADOQExcSuporte.execSQL();
        return true;
    } catch (...) {
        return false;
    }
}
