#pragma once
// The DACTE (the printed companion of a CT-e) on the report engine: A4 portrait with the receipt
// stub at the top, the access key as Code 128 and in groups of four digits, issuer with logo,
// shipper, consignee and taker, cargo, service values and taxes, documents, RNTRC, protocol,
// and the marks of the homologation environment and of a CT-e that is not authorised.

#include <memory>

#include <QByteArray>
#include <QString>

#include "fiscal/CTeConfiguracao.h"
#include "fiscal/CTeDocumento.h"

namespace frota::report {
class MemoryPipeline;
class Report;
}

namespace cte {

// True when the document carries the authority's authorisation (protocol status 100 or 150).
bool autorizado(const CTeDocumento &d);

// True when the authority denied the use of the document: a protocol number with a status that
// denies it (situacaoDoStatus).
bool denegado(const CTeDocumento &d);

// The values the DACTE prints, as the one row of its pipeline "DBPCTe".
std::shared_ptr<frota::report::MemoryPipeline> dadosDACTE(const CTeDocumento &d);

// The DACTE report of the document with the print settings (logo, margins, printer); nullptr
// with *erro when the template cannot be loaded.
std::unique_ptr<frota::report::Report> relatorioDACTE(const CTeDocumento &d, const TDACTe &config, QString *erro);

// Prints the DACTE on the settings' printer (the default one when empty), after the print
// dialog when the settings ask for it. Raises ErroFiscal when it could not be printed; a
// cancelled dialog prints nothing and raises nothing.
void imprimirDACTE(const CTeDocumento &d, const TDACTe &config);

// Writes the DACTE as a PDF file (complete or not at all). Raises ErroFiscal when it could not.
void gravarPdfDACTE(const CTeDocumento &d, const TDACTe &config, const QString &arquivo);

// The DACTE as PDF bytes; empty with *erro when it could not be drawn.
QByteArray pdfDACTE(const CTeDocumento &d, const TDACTe &config, QString *erro);

} // namespace cte
