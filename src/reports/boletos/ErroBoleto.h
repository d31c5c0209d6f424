#pragma once
// A slip run that cannot go on: the Portuguese message says why. Nothing was written when it is
// raised before the slips were built (the codes are written only after every slip was built).
// It is a refusal of the print procedure's inputs, as the other procedures of the module raise.

#include <QString>

#include "reports/RecusaImpressao.h"

class ErroBoleto : public RecusaImpressao {
public:
    explicit ErroBoleto(const QString &mensagem) : RecusaImpressao(mensagem) {}
    const QString &Mensagem() const { return mensagem(); }
};
