// The DANFE of a stored document on the printer, the preview or a PDF file, with the settings
// LerConfiguracao gave the DANFE layouts.

#include "fiscal/UDMS1.h"

#include <QDir>

#include "fiscal/DANFE.h"
#include "fiscal/NFeLeitor.h"
#include "platform/print/PrinterNames.h"
#include "platform/print/PrinterSystem.h"
#include "platform/report/Report.h"

namespace {

OpcoesDANFE opcoes(const TDMS1 &m, const TDANFE &d, int modelo)
{
    // Copies the chosen layout's settings into the options; the cancelled mark always comes from
    // the A4 layout's flag whatever layout is passed, and the receipt fields are filled only for
    // model 65, where the Fortes layout gives leiaute 2 and any other gives 1.
    OpcoesDANFE o;
    o.Cancelada = m.ACBrNFeDANFeRL1.NFeCancelada;
    o.CasasQuantidade = d.CasasDecimais_qCom;
    o.CasasValorUnitario = d.CasasDecimais_vUnCom;
    o.Logo = d.Logo;
    o.ExpandirLogo = d.ExpandeLogoMarca;
    o.Usuario = d.Usuario;
    o.Sistema = d.Sistema;
    if (modelo == 65) {
        o.LeiauteNFCe = &d == &m.ACBrNFeDANFCeFortes1 ? 2 : 1;
        o.LarguraBobina = d.LarguraBobina;
        o.MargemEsquerda = d.MargemEsquerda;
        o.MargemDireita = d.MargemDireita;
        o.MargemSuperior = d.MargemSuperior;
        o.MargemInferior = d.MargemInferior;
    }
    return o;
}

// A printer name that is a print queue, else empty: the current printer.
QString filaOuAtual(const QString &nome)
{
    // The name is mapped first; an empty result or one that is not an installed printer gives an
    // empty name, which leaves the report on the current printer.
    const QString fila = frota::print::mapPrinterName(nome.trimmed()).trimmed();
    if (fila.isEmpty() || !frota::print::printers().printerExists(fila))
        return QString();
    return fila;
}

} // namespace

TDANFE &TDMS1::LeiauteDANFE(int modelo)
{
    // Any model other than 65 uses the A4 layout; for 65 the NFC-e layout chosen by
    // LerConfiguracao is kept, and when DANFE is the A4 one the FR layout is used.
    if (modelo != 65)
        return ACBrNFeDANFeRL1;
    if (DANFE == &ACBrNFeDANFCEFR1 || DANFE == &ACBrNFeDANFCeFortes1)
        return *DANFE;
    return ACBrNFeDANFCEFR1;
}

void TDMS1::ImprimirDANFEXML(const QByteArray &xml)
{
    const NFeLida nota = lerNFe(xml);
    TDANFE &d = LeiauteDANFE(nota.fonte.modelo);
    auto danfe = montarDANFE(nota, opcoes(*this, d, nota.fonte.modelo));
    danfe->setCopies(d.NumCopias > 0 ? d.NumCopias : 1);
    danfe->setPrinterName(filaOuAtual(d.Impressora));
    danfe->setShowPrintDialog(d.MostraSetup);
    danfe->setAllowPrintToFile(false);
    danfe->setDeviceType(d.MostraPreview ? frota::report::DeviceType::Screen : frota::report::DeviceType::Printer);
    // A failed print with an empty error string is not raised.
    if (!danfe->print() && !danfe->errorString().isEmpty())
        throw ErroFiscal(QStringLiteral("O DANFE da NF-e %1 não foi impresso: %2").arg(nota.chave, danfe->errorString()));
}

void TDMS1::ImprimirDANFEAutorizado(const QByteArray &nfeProc)
{
    // The layout of the document's model, for this print only: straight to IMPRESNFE with the
    // company's copies, not marked cancelled; its own settings are put back afterwards.
    const NFeLida nota = lerNFe(nfeProc);
    TDANFE &d = LeiauteDANFE(nota.fonte.modelo);
    // The layout and the cancelled flag are copied before any change; Restaurar puts both back
    // when this method ends, whether ImprimirDANFEXML returns or throws.
    const TDANFE antes = d;
    const bool canceladaAntes = ACBrNFeDANFeRL1.NFeCancelada;
    d.MostraPreview = false;
    d.MostraSetup = false;
    d.Impressora = IMPRESNFE.trimmed();
    d.NumCopias = NumeroCopias > 0 ? NumeroCopias : 1;
    ACBrNFeDANFeRL1.NFeCancelada = false;
    struct Restaurar {
        TDANFE &d;
        const TDANFE &antes;
        bool &cancelada;
        bool canceladaAntes;
        ~Restaurar()
        {
            d = antes;
            cancelada = canceladaAntes;
        }
    } restaurar{d, antes, ACBrNFeDANFeRL1.NFeCancelada, canceladaAntes};
    // ImprimirDANFEXML reads the same XML again, so it picks this same layout and prints with the
    // settings just set.
    ImprimirDANFEXML(nfeProc);
}

QString TDMS1::GerarPDFDANFE(const QByteArray &xml, const QString &pastaSemConfiguracao)
{
    const NFeLida nota = lerNFe(xml);
    TDANFE &d = LeiauteDANFE(nota.fonte.modelo);
    // The layout's PDF folder wins; pastaSemConfiguracao is used only when that is blank, and both
    // blank raises.
    const QString pasta = d.PathPDF.trimmed().isEmpty() ? pastaSemConfiguracao.trimmed() : d.PathPDF.trimmed();
    if (pasta.isEmpty())
        throw ErroFiscal(QStringLiteral("A pasta dos PDFs do DANFE não está configurada: informe a pasta em PastaPDFNF."));
    if (!QDir().mkpath(pasta))
        throw ErroFiscal(QStringLiteral("A pasta dos PDFs do DANFE \"%1\" não pôde ser criada.").arg(pasta));
    auto danfe = montarDANFE(nota, opcoes(*this, d, nota.fonte.modelo));
    const QString arquivo = QDir(pasta).filePath(nomeArquivoPDFDANFE(nota.chave));
    if (!danfe->exportPdf(arquivo))
        throw ErroFiscal(QStringLiteral("O PDF do DANFE da NF-e %1 não foi gravado: %2").arg(nota.chave, danfe->errorString()));
    ArquivoPDFNF = arquivo;
    return arquivo;
}
