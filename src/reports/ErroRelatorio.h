#pragma once
// A refusal of a report procedure for its inputs (a code that is no number, a selection that
// selects nothing, an unknown layout): the Portuguese message to show, as it stands. Other
// failures (database, template) are reported by each procedure as its own message says.

#include <stdexcept>
#include <QString>

class ErroRelatorio : public std::runtime_error {
public:
    explicit ErroRelatorio(const QString &mensagem)
        : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}
    const QString &mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

// A code held in a text module variable: its integer value, or ErroRelatorio
// "<oQue> inválido: "<texto>"." for a text that is no whole number.
int CodigoDaVariavel(const QString &texto, const QString &oQue);
