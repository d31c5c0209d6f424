#include "app/LoginUsuario.h"

#include <QSqlRecord>

#include "app/ConsultaTemporaria.h"

std::optional<UsuarioLogin> VerificarLogin(const QString &usuario, const QString &senha)
{
    tmpdb::executar(QStringLiteral("Update USUARIO set USUCHEC='B' Where ATIVO='S' AND USUARIO=? AND USUSENHA=?"),
                    {usuario, senha});
    const std::vector<QSqlRecord> linhas = tmpdb::abrir(
        QStringLiteral("Select USUCOD,USUARIO,USUSENHA,USUCHEC,SENLEB,USUNIV,VENDEDOR,PESQT From USUARIO "
                       "Where ATIVO='S' AND USUARIO=? AND USUSENHA=?"),
        {usuario, senha});
    if (linhas.empty())
        return std::nullopt;
    UsuarioLogin u;
    u.codigo = linhas.front().value(QStringLiteral("USUCOD")).toInt();
    u.nome = linhas.front().value(QStringLiteral("USUARIO")).toString();
    return u;
}
