#include "reports/RecusaImpressao.h"

#include <optional>

#include "core/Integers.h"

int CodigoDaVariavel(const QString &texto, const QString &oQue)
{
    const std::optional<int> n = frota::ParseInt(texto, frota::Blanks::Around);
    if (!n)
        throw RecusaImpressao(QStringLiteral("%1 inválido: \"%2\".").arg(oQue, texto));
    return *n;
}
