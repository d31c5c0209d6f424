#include "reports/RecusaImpressao.h"

#include <optional>

#include "core/Integers.h"

int CodigoDaVariavel(const QString &texto, const QString &oQue, Genero genero)
{
    const std::optional<int> n = frota::ParseInt(texto, frota::Blanks::Around);
    if (!n)
        throw RecusaImpressao(QStringLiteral("%1 %2: \"%3\".")
                                  .arg(oQue, genero == Genero::Feminino ? QStringLiteral("inválida") : QStringLiteral("inválido"), texto));
    return *n;
}
