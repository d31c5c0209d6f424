// Payment booklets: one stub per open installment, from a sale's cash receipts, from one cash
// receipt or from a selection of installments. The statements and the report are in
// carnes/DadosCarne.

#include "reports/UDMPrint.h"

#include <functional>

#include "platform/db/Connection.h"
#include "platform/report/Report.h"
#include "platform/ui/UiServices.h"
#include "reports/RecusaImpressao.h"

using frota::db::DisconnectGuard;
using frota::ui::MsgIcon;
using frota::ui::services;

namespace {

const QString kProblemaCarne = QStringLiteral("Problema na impressão do carne!");

// Runs a booklet procedure: a refusal is shown as an error, any other fault is logged under the
// procedure's name and shown as the booklet's printing problem.
void executarCarne(const char *procedimento, const std::function<void()> &corpo)
{
    try {
        corpo();
    } catch (const RecusaImpressao &e) {
        services().message(nullptr, e.mensagem(), MsgIcon::Error);
    } catch (const std::exception &e) {
        qWarning("%s: %s", procedimento, e.what());
        services().message(nullptr, kProblemaCarne, MsgIcon::Information);
    }
}

} // namespace

bool TDMPrint::liberarCarne()
{
    const int empresa = CodigoDaVariavel(CodEmpresaRelatorio, QStringLiteral("Empresa do relatório"), Genero::Feminino);
    {
        DisconnectGuard desligar(ADOCExecut);
        const ParametroSistema p = LerParametroSistema(ADOQExecut, empresa, 56);
        ParametroAbilit = p.Abilit;
        ParametroValor = p.Valor;
    }
    ADOCRelatorio.setDisconnected();
    // Without parameter 56 the company prints no booklets; the gate is read again at the next
    // call, so another company (or the parameter created meanwhile) is not held back by it.
    if (ParametroAbilit.trimmed().isEmpty())
        return false;
    return ImprimeCarne != QLatin1String("N");
}

void TDMPrint::imprimirCarne()
{
    if (ADOQCarne.isEmpty()) {
        services().message(nullptr, QStringLiteral("Nenhum titulo localizado!"), MsgIcon::Error);
        return;
    }
    QString erro;
    std::unique_ptr<frota::report::Report> rep = RelatorioCarne(ParametroValor != 0, PipelineCarne(ADOQCarne), &erro);
    if (!rep)
        throw std::runtime_error(erro.toStdString());
    // The booklet prints on its own printer (the default one): no printer-name step.
    ImprimirRelatorio(*rep, {}, false);
}

void TDMPrint::Carne()
{
    executarCarne("Carne", [this] {
        if (!liberarCarne())
            return;
        DisconnectGuard desligar(ADOCExecut);
        if (CodPedido.trimmed() != QLatin1String("0")) {
            const int pedido = CodigoDaVariavel(CodPedido, QStringLiteral("Número da venda"));
            const int empresa = CodigoDaVariavel(CodEmpresaRelatorio, QStringLiteral("Empresa do relatório"), Genero::Feminino);
            const std::vector<std::pair<int, int>> recebimentos = RecebimentosDaVenda(ADOQCaixaCodigo, pedido, empresa);
            if (recebimentos.empty()) {
                services().message(nullptr, QStringLiteral("Venda aguardado faturamento!"), MsgIcon::Information);
                return;
            }
            for (const auto &[codigo, empresaRecebimento] : recebimentos) {
                CodRegistro = QString::number(codigo);
                EmpresaRegistro = QString::number(empresaRecebimento);
                AbrirCarneRecebimento(ADOQCarne, codigo, empresaRecebimento);
                if (!ADOQCarne.isEmpty())
                    break;
            }
        } else {
            AbrirCarneRecebimento(ADOQCarne, CodigoDaVariavel(CodRegistro, QStringLiteral("Recebimento")),
                                  CodigoDaVariavel(EmpresaRegistro, QStringLiteral("Empresa do recebimento"), Genero::Feminino));
        }
        imprimirCarne();
    });
}

void TDMPrint::CarneTitulo()
{
    executarCarne("CarneTitulo", [this] {
        if (!liberarCarne())
            return;
        DisconnectGuard desligar(ADOCExecut);
        if (FiltroCarne.Vazio())
            throw RecusaImpressao(QStringLiteral("Nenhum critério de seleção dos títulos do carnê foi informado."));
        AbrirCarneSelecao(ADOQCarne, FiltroCarne);
        imprimirCarne();
    });
}
