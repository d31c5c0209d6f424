#pragma once
// A print procedure's refusal of its inputs or of what it found ("Pedido inválido: ...",
// "Pedido não encontrado"): the procedure shows the message and prints nothing. Database
// failures stay frota::db::DbError.

#include <stdexcept>
#include <QString>

class RecusaImpressao : public std::runtime_error {
public:
    explicit RecusaImpressao(const QString &mensagem)
        : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem)
    {
    }
    const QString &mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

// The gender of the noun a message names, for the adjective that agrees with it.
enum class Genero { Masculino, Feminino };

// A whole number held in a text module variable (a code the caller typed): its value, or
// RecusaImpressao "<oQue> inválido: "<texto>"." ("inválida" for a feminine noun) for a text that
// is no whole number.
int CodigoDaVariavel(const QString &texto, const QString &oQue, Genero genero = Genero::Masculino);
