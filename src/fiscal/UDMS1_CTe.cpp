// The CT-e of the fiscal module: LerConfCTE, GetPathCTe, CTECarregar.

#include "fiscal/UDMS1.h"

#include "fiscal/CTeGerador.h"

namespace cte {

namespace {
ImpressaoDACTe &impressaoRegistrada()
{
    static ImpressaoDACTe impressao;
    return impressao;
}
} // namespace

void RegistrarImpressaoDACTe(ImpressaoDACTe impressao)
{
    impressaoRegistrada() = std::move(impressao);
}

const ImpressaoDACTe &ImpressaoDACTeRegistrada()
{
    return impressaoRegistrada();
}

} // namespace cte
