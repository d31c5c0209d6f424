#pragma once
// A slip run that cannot go on: the Portuguese message says why. Nothing was written when it is
// raised (the codes are written only after every slip was built).

#include <stdexcept>
#include <QString>

class ErroBoleto : public std::runtime_error {
public:
    explicit ErroBoleto(const QString &mensagem)
        : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem)
    {
    }
    const QString &Mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};
