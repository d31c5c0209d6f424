// What the program says for a failure of the database: Portuguese words for a refusal the user
// can act on, the database's own message otherwise.
#include <gtest/gtest.h>
#include <functional>
#include <stdexcept>

#include "Padrao/ErroBanco.h"
#include "platform/db/DbError.h"

using frota::db::DbError;

TEST(ErroBanco, EachFailureInWordsTheUserReads)
{
    const struct {
        const char *caso;
        std::function<QString()> mensagem;
        const char *esperada;
    } casos[] = {
        {"delete refused by a foreign key",
         [] { return MensagemErroBanco(DbError("FOREIGN KEY constraint failed", "DELETE FROM TIPO_LANC_VEICULO WHERE TIPLAN=:COD",
                                               DbError::Kind::ForeignKey)); },
         "Registro em uso: existem lançamentos que usam este registro."},
        {"delete inside a batch",
         [] { return MensagemErroBanco(DbError("FOREIGN KEY constraint failed", "DECLARE @COD INT=3\ndelete from X where C=@COD",
                                               DbError::Kind::ForeignKey)); },
         "Registro em uso: existem lançamentos que usam este registro."},
        {"insert pointing at no row",
         [] { return MensagemErroBanco(DbError("FOREIGN KEY constraint failed", "INSERT INTO CONSUMO_VEICULOS (CODTIP) VALUES (9)",
                                               DbError::Kind::ForeignKey)); },
         "O banco de dados recusou a gravação: um registro a que ela se refere não existe."},
        {"any other database error",
         [] { return MensagemErroBanco(DbError("no such table: X", "select * from X")); },
         "Não foi possível acessar o banco de dados.\nno such table: X"},
        {"not a database error", [] { return MensagemErroBanco(std::runtime_error("Falha qualquer")); }, "Falha qualquer"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(c.mensagem(), QString::fromUtf8(c.esperada)) << c.caso;
}
