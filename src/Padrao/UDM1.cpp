#include "Padrao/UDM1.h"

#include <QDir>
#include <QFileInfo>

#include "Padrao/UFunctions.h"
#include "core/AppFolder.h"
#include "platform/db/SqliteSupport.h"
#include "platform/ini/IniFile.h"

TDM1 *DM1 = nullptr;

namespace {

const QString kSecao = QStringLiteral("Config");

} // namespace

TDM1::TDM1(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DM1"));
    DM1 = this;
    ADOQParaSistema.add(QStringLiteral("Select VALOR,ABILIT"));
    ADOQParaSistema.add(QStringLiteral("from PARAM_SISTEM"));
    ADOQParaSistema.add(QStringLiteral("where EMP = :EMP and"));
    ADOQParaSistema.add(QStringLiteral("CODIGO = :COD"));
    DataModuleCreate();
}

TDM1::~TDM1()
{
    if (DM1 == this)
        DM1 = nullptr;
}

void TDM1::LerConfigDB()
{
    const frota::IniFile ini(frota::applicationFile(QStringLiteral("ConfigDB.ini")));
    ServidorBD = CodificarTexto(ini.readString(kSecao, QStringLiteral("conf1"), QString()));
    CatalogoBD = CodificarTexto(ini.readString(kSecao, QStringLiteral("conf2"), QString()));
    UsuarioBD = CodificarTexto(ini.readString(kSecao, QStringLiteral("conf3"), QString()));
    SenhaBD = CodificarTexto(ini.readString(kSecao, QStringLiteral("conf4"), QString()));
    Conf6 = CodificarTexto(ini.readString(kSecao, QStringLiteral("conf6"), QString()));
    Conf7 = CodificarTexto(ini.readString(kSecao, QStringLiteral("conf7"), QString()));
    ProvedorBD = CodificarTexto(ini.readString(kSecao, QStringLiteral("conf8"), QStringLiteral("1")));

    const QString comum = QStringLiteral(";Persist Security Info=True;User ID=") + UsuarioBD
                          + QStringLiteral(";Initial Catalog=") + CatalogoBD + QStringLiteral(";Data Source=")
                          + ServidorBD;
    if (ProvedorBD == QLatin1String("2"))
        StringConexao = QStringLiteral("Provider=SQLNCLI11.1;Password=") + SenhaBD + comum
                        + QStringLiteral(";Initial File Name=\"\";Server SPN=\"\"");
    else
        StringConexao = QStringLiteral("Provider=SQLOLEDB.1;Password=") + SenhaBD + comum;
}

QString TDM1::MensagemBancoAusente() const
{
    if (!m_conexao || m_conexao->engine != frota::db::Engine::Sqlite)
        return QString();
    const QString arquivo = QDir::toNativeSeparators(m_conexao->sqliteFile);
    QString situacao;
    if (!QFileInfo::exists(m_conexao->sqliteFile))
        situacao = QStringLiteral("O banco de dados \"%1\" não foi encontrado.").arg(arquivo);
    else if (frota::db::sqlite::isEmptyFile(m_conexao->sqliteFile))
        situacao = QStringLiteral("O banco de dados \"%1\" está vazio (0 bytes): não tem nenhuma tabela do Frota. "
                                  "Apague esse arquivo e crie o banco de dados.")
                       .arg(arquivo);
    else
        return QString();
    return situacao
           + QStringLiteral("\n\n"
                            "Para criar um banco de dados vazio com um administrador e a empresa, execute o "
                            "programa frota-demodb da pasta do programa:\n"
                            "    frota-demodb --empty --user NOME --password SENHA --empresa NOME "
                            "--cnpj CNPJ --cidade CIDADE --uf UF\n"
                            "Para um banco de demonstração, execute frota-demodb sem opções.\n"
                            "Para usar o SQL Server da empresa, configure o servidor em \"ConfigDB.ini\" "
                            "com frota-configdb.");
}

QString TDM1::MensagemSomenteLeitura() const
{
    if (!m_conexao || m_conexao->engine != frota::db::Engine::Sqlite || !QFileInfo::exists(m_conexao->sqliteFile)
        || frota::db::sqlite::isWritable(m_conexao->sqliteFile))
        return QString();
    return QStringLiteral("O banco de dados \"%1\" está somente para leitura: não há permissão de gravação no "
                          "arquivo ou na sua pasta.\nOs dados podem ser consultados, mas nada poderá ser gravado.")
        .arg(QDir::toNativeSeparators(m_conexao->sqliteFile));
}

void TDM1::DataModuleCreate()
{
    LerConfigDB();
    ADOConnection1.setDisconnected();

    frota::db::ConnectionDescription conexao;
    if (ServidorBD.trimmed().isEmpty()) {
        // No server configured: the embedded database beside the program. It is never created
        // here: a missing file is said at start-up (MensagemBancoAusente).
        conexao = frota::db::ConnectionDescription::existingSqlite(frota::applicationFile(QStringLiteral("frota.db")));
        StringConexao = QStringLiteral("Data Source=") + conexao.sqliteFile;
    } else {
        // Both providers of the configuration reach the server through ODBC (FreeTDS).
        conexao = frota::db::ConnectionDescription::sqlServer(ServidorBD, CatalogoBD, UsuarioBD, SenhaBD);
    }
    conexao.displayText = StringConexao;
    m_conexao = std::make_shared<const frota::db::ConnectionDescription>(std::move(conexao));

    for (frota::db::Connection *c : {&ADOConnection1, &ADOCExecut, &ADOCRelatorio, &ADOCBasico, &ADOCLiberacao, &ADOCVerific}) {
        c->setDisconnected();
        c->setDescription(m_conexao);
    }
}
