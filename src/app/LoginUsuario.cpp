#include "app/LoginUsuario.h"

#include "Padrao/UDM1.h"

std::optional<UsuarioLogin> VerificarLogin(const QString &usuario, const QString &senha)
{
    // One batch, one transaction: the rows read are those the update has just marked.
    frota::db::DisconnectGuard desligar(DM1->ADOCExecut);
    frota::db::Query &q = DM1->ADOQExecut;
    q.clear();
    // A database this program may only read is still read: the user is not marked.
    DM1->ADOCExecut.open();
    if (!DM1->ADOCExecut.readOnly())
        q.add(QStringLiteral("Update USUARIO set USUCHEC='B' Where ATIVO='S' AND USUARIO=:USU AND USUSENHA=:SEN;"));
    q.add(QStringLiteral("Select USUCOD,USUARIO,USUSENHA,USUCHEC,SENLEB,USUNIV,VENDEDOR,PESQT From USUARIO "
                         "Where ATIVO='S' AND USUARIO=:USU AND USUSENHA=:SEN"));
    q.bind(QStringLiteral("USU"), usuario);
    q.bind(QStringLiteral("SEN"), senha);
    q.open();
    if (q.eof())
        return std::nullopt;
    UsuarioLogin u;
    u.codigo = q.asInteger(QStringLiteral("USUCOD"));
    u.nome = q.asString(QStringLiteral("USUARIO"));
    return u;
}
