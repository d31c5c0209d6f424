#pragma once
#include <stdexcept>

#include <QString>

// A refusal or failure of a fiscal operation, with its Portuguese message.
class ErroFiscal : public std::runtime_error {
public:
    explicit ErroFiscal(const QString &mensagem) : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}
    const QString &mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};
