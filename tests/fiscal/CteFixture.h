#pragma once
// The fiscal module ready for a CT-e: company 1 with its CT-e settings (empresa_cte), the
// customers of the parties, CT-e rows inserted by the tests, and the simulated CT-e authority
// on the loopback address with the endpoint table of the application folder pointing at it.

#include <memory>

#include <QList>

#include "FiscalFixture.h"
#include "support/CteAuthority.h"

namespace frota::test {

class ModuloCTe : public ModuloFiscal {
protected:
    void SetUp() override;
    void TearDown() override;

    // Company 1 (inserirEmpresa) and its empresa_cte row, overridden by `cte`; customers 10
    // (shipper), 20 (consignee) and 30 (another taker).
    void inserirEmpresaCTe(const Linha &cte = {}, const Linha &empresa = {});
    // A CT-e row of company 1 (model 57, series 1) worth 1000.00 with shipper 10 and consignee 20;
    // `nota` overrides the columns of NOTA_FISCAL.
    void inserirCTe(int numero, const Linha &nota = {});
    // The module's inputs for that CT-e.
    void prepararCTe(int numero);
    // The simulated authority answering by `cenario`.
    LoopbackAuthority &autoridadeCTe(const QString &cenario = QStringLiteral("autoriza"));
    // The CTe the module builds and signs for that row, as its send carries it (a run against
    // an authority that refuses it, whose stored XML is then removed and LogCTe emptied).
    QByteArray cteDoModulo(int numero);

    std::unique_ptr<CteScenario> cenarioCTe;
    // The DACTEs the module asked to print on authorisation (captured instead of printed).
    QList<QByteArray> dactesImpressos;
};

} // namespace frota::test
