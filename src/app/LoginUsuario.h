#pragma once
// Checks a user name and password against the active users of table USUARIO.

#include <optional>
#include <QString>

struct UsuarioLogin {
    int codigo = 0;     // USUCOD
    QString nome;       // USUARIO
};

// Marks the matching active user as checked (USUCHEC "B") and reads it back, both in one
// transaction. nullopt when no active user has that name and password (nothing changes then).
// On a database the program may only read, the user is read without being marked. Database
// failures reach the caller.
std::optional<UsuarioLogin> VerificarLogin(const QString &usuario, const QString &senha);
