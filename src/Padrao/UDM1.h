#pragma once
// The main data module: the database configuration ("ConfigDB.ini"), the six connections by
// role that share one connection description, the shared ad-hoc query ADOQExecut and the
// system-parameter query ADOQParaSistema. Nothing connects while the module is set up; each
// connection opens on its first statement.

#include <QObject>
#include <QString>

#include "platform/db/Connection.h"
#include "platform/db/ConnectionDescription.h"
#include "platform/db/Query.h"

class TDM1 : public QObject {
    Q_OBJECT
public:
    // Sets DM1 to this module, then runs DataModuleCreate.
    explicit TDM1(QObject *parent = nullptr);
    ~TDM1() override;

    // Reads the configuration and gives its description to the six connections; opens nothing.
    void DataModuleCreate();

    // Connections by role, in the order they are set up.
    frota::db::Connection ADOConnection1{QStringLiteral("ADOConnection1")};
    frota::db::Connection ADOCExecut{QStringLiteral("ADOCExecut")};
    frota::db::Connection ADOCRelatorio{QStringLiteral("ADOCRelatorio")};
    frota::db::Connection ADOCBasico{QStringLiteral("ADOCBasico")};
    frota::db::Connection ADOCLiberacao{QStringLiteral("ADOCLiberacao")};
    frota::db::Connection ADOCVerific{QStringLiteral("ADOCVerific")};

    // The shared ad-hoc query (on ADOCExecut).
    frota::db::Query ADOQExecut{ADOCExecut};
    // "Select VALOR,ABILIT from PARAM_SISTEM where EMP = :EMP and CODIGO = :COD" (on ADOCExecut);
    // bind EMP and COD, open, read VALOR (Currency) and ABILIT.
    frota::db::Query ADOQParaSistema{ADOCExecut};

    // The configuration as read (values unscrambled), kept for the run.
    QString ServidorBD;   // conf1
    QString CatalogoBD;   // conf2
    QString UsuarioBD;    // conf3
    QString SenhaBD;      // conf4
    QString Conf6;        // conf6, not used
    QString Conf7;        // conf7, not used
    QString ProvedorBD;   // conf8, "2" selects SQLNCLI11.1
    // The provider connection string the configuration describes (for display); with an empty
    // server, the description of the embedded database.
    QString StringConexao;

    // What the six connections follow.
    const frota::db::SharedDescription &Conexao() const { return m_conexao; }

    // With the embedded database: the message for a "frota.db" that does not exist (the path
    // expected and how a database is made), or for one this program may only read; empty
    // otherwise (and always with a server).
    QString MensagemBancoAusente() const;
    QString MensagemSomenteLeitura() const;

private:
    void LerConfigDB();

    frota::db::SharedDescription m_conexao;
};

extern TDM1 *DM1;
