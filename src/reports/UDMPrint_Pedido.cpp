// The report module's hand-over to the order print form, which lies above this layer and is
// reached through FormularioPedido() (registered by the program and the tools).

#include "reports/UDMPrint.h"

#include "Padrao/ContextoLogin.h"
#include "Padrao/Modulos.h"
#include "platform/ui/UiServices.h"

namespace {

bool mostrarFalha(const QString &texto)
{
    frota::ui::services().message(nullptr, texto, frota::ui::MsgIcon::Error);
    return false;
}

} // namespace

bool TDMPrint::ImpressaoMFMatricial()
{
    ImpressaoTermica = 0;
    bool ok = false;
    const int pedido = CodPedido.trimmed().toInt(&ok);
    if (!ok)
        return mostrarFalha(QStringLiteral("Número de pedido inválido: \"%1\".").arg(CodPedido));
    int empresa = CodEmpresa;
    if (!CodEmpresaRelatorio.trimmed().isEmpty()) {
        empresa = CodEmpresaRelatorio.trimmed().toInt(&ok);
        if (!ok)
            return mostrarFalha(QStringLiteral("Código de empresa inválido: \"%1\".").arg(CodEmpresaRelatorio));
    }
    const auto &imprimir = FormularioPedido().ImprimirPedido;
    if (!imprimir)
        return mostrarFalha(QStringLiteral("A impressão de pedidos não está disponível neste programa."));
    QString erro;
    QString aviso;
    if (!imprimir(empresa, QStringLiteral("M"), pedido, ImprimirDireto, &erro, &aviso))
        return mostrarFalha(erro);
    // Nothing failed, but what the order asks for may print nothing: the caller is told.
    if (!aviso.isEmpty())
        frota::ui::services().message(nullptr, aviso, frota::ui::MsgIcon::Information);
    return true;
}
