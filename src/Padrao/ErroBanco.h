#pragma once
// The words the program shows for a failure of the database, in Portuguese: never the driver's
// own English for a refusal the user can understand.

#include <exception>
#include <QString>

// A delete the database refused because other rows use the record.
QString MensagemRegistroEmUso();

// What the default error box says for a failure: "Não foi possível acessar o banco de dados."
// with the database's own message for a database error, the in-use message for a delete that a
// foreign key refused, the failure's own message otherwise.
QString MensagemErroBanco(const std::exception &erro);
