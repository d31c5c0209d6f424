#pragma once
// The DANFE of an NF-e (A4, portrait) and of an NFC-e (endless roll), laid out on the report
// engine from a document read by NFeLeitor, so that preview, printer and PDF come from one
// layout pass. Window-free: the caller chooses the output.
//
//   NFeLida nota = lerNFe(xml);
//   auto danfe = montarDANFE(nota, opcoes);      // a report, ready for any output
//   danfe->exportPdf(pasta + "/" + nota.chave + "-nfe.pdf");
//
// TDMS1::ImprimirDANFEXML and TDMS1::GerarPDFDANFE drive it with the module's settings.

#include <memory>

#include <QString>

#include "fiscal/NFeLeitor.h"

namespace frota::report {
class Report;
}

struct OpcoesDANFE {
    bool Cancelada = false;        // prints the "CANCELADA" mark
    int CasasQuantidade = 2;       // decimals of the quantities (0 to 4)
    int CasasValorUnitario = 2;    // decimals of the unit values (0 to 4)
    QString Logo;                  // picture file; empty or missing: no logo
    bool ExpandirLogo = false;     // stretch the logo over its whole box
    QString Usuario;               // the user's text (the company's trade name)
    QString Sistema;               // the program's identification
    // NFC-e roll: layout 1 or 2 (2 also prints the EAN, uses the masks "###,###,###,##0.00" and
    // a monospace item font); width and margins in millimetres (width 0: 80 mm).
    int LeiauteNFCe = 1;
    int LarguraBobina = 80;
    int MargemEsquerda = 0, MargemDireita = 0, MargemSuperior = 0, MargemInferior = 0;
};

// The DANFE of the document: the A4 layout for model 55, the roll for model 65. Raises ErroFiscal
// when the layout cannot be loaded.
std::unique_ptr<frota::report::Report> montarDANFE(const NFeLida &nota, const OpcoesDANFE &opcoes);

// The authority denied the use of the document: a protocol whose status denies it (110, 205,
// 301, 302 or 303, as situacaoDoStatus reads them).
bool usoDenegado(const NFeProtocolo &protocolo);

// The authority authorised the use: a protocol number with status 100 or 150.
bool usoAutorizado(const NFeProtocolo &protocolo);

// The access key in eleven groups of four digits.
QString chaveEmGrupos(const QString &chave);

// The file name of a document's DANFE PDF: "<key>-nfe.pdf".
QString nomeArquivoPDFDANFE(const QString &chave);
