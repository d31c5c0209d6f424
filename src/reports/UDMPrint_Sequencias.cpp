// The two print sequences that every report procedure of the module follows: the A4 report
// (straight to the printer or through the report output dialog) and the ticket (straight to the
// printer or the engine's preview).

#include "reports/UDMPrint.h"

#include <QFileInfo>

#include "platform/report/Report.h"
#include "platform/ui/UiServices.h"
#include "reports/Unit_Imp_Padrao_Geral.h"

namespace {

// Sets the report connection disconnected when the print sequence ends, however it ends.
class DesligarAoFim {
public:
    explicit DesligarAoFim(frota::db::Connection &c) : m_c(c) {}
    ~DesligarAoFim() { m_c.setDisconnected(); }
    DesligarAoFim(const DesligarAoFim &) = delete;
    DesligarAoFim &operator=(const DesligarAoFim &) = delete;

private:
    frota::db::Connection &m_c;
};

} // namespace

bool TDMPrint::imprimir(frota::report::Report &relatorio)
{
    relatorio.setDeviceType(frota::report::DeviceType::Printer);
    relatorio.setShowPrintDialog(false);
    if (relatorio.print())
        return true;
    if (!relatorio.errorString().isEmpty())
        frota::ui::services().message(nullptr, relatorio.errorString(), frota::ui::MsgIcon::Error);
    return false;
}

bool TDMPrint::ImprimirRelatorio(frota::report::Report &relatorio, const std::function<void()> &abrirDados,
                                 bool comImpressoraVenda)
{
    DesligarAoFim desligar(ADOCRelatorio);
    ImpressaoTermica = 0;
    if (abrirDados)
        abrirDados();
    if (comImpressoraVenda && !ImpressoraVenda.trimmed().isEmpty())
        relatorio.setPrinterName(ImpressoraVenda);
    if (DesvioSaida)
        return DesvioSaida(relatorio);
    if (ImprimirDireto == 1)
        return imprimir(relatorio);
    relatorio.setDeviceType(frota::report::DeviceType::Screen);
    TFrm_Imp_Padrao_Geral::Executar(nullptr, &relatorio);
    return true;
}

bool TDMPrint::ImprimirTicket(frota::report::Report &ticket, quint8 impressaoTermica,
                              const std::function<void()> &abrirDados)
{
    DesligarAoFim desligar(ADOCRelatorio);
    ImpressaoTermica = impressaoTermica;
    if (abrirDados)
        abrirDados();
    if (frota::report::Component *logo = ticket.component(QStringLiteral("Picture1"))) {
        if (QFileInfo(ArquivoLogo).isFile())
            logo->setPicture(ArquivoLogo);
    }
    if (DesvioSaida)
        return DesvioSaida(ticket);
    if (ImprimirDireto != 0)
        return imprimir(ticket);
    if (ticket.preview())
        return true;
    frota::ui::services().message(nullptr, ticket.errorString(), frota::ui::MsgIcon::Error);
    return false;
}
