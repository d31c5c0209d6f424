#pragma once
// The printed bank slips: every slip of a batch on an A4 page of its own (template
// "boleto.json", pipeline "DBPBoleto", one row per page): the payer's receipt with the detail
// lines, and below the cut line the compensation form with the digitable line and the
// Interleaved 2 of 5 barcode of the 44 digits.
//
// The bank shows its logo when the logo folder holds a picture named by its three-digit number
// ("001.png", ".jpg", ".jpeg" or ".bmp"), otherwise its name as text. Detail lines that do not fit
// on the slip's page continue on pages of their own right after it, so none is lost.

#include <memory>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/boleto/SlipBatch.h"

namespace frota::report {
class Report;
}

// The file of a bank's logo in the folder; empty when there is none.
QString ArquivoLogoBanco(const QString &pasta, int banco);

// The fields of one page of the slips (the pipeline's columns, in order).
QStringList CamposImpressaoBoleto();

// One page: a slip ("B") or a continuation of its detail lines ("C").
struct PaginaBoleto {
    QString Parte;
    QStringList Valores;   // in the order of CamposImpressaoBoleto()
};

// The pages of the batch's slips. Each slip's detail lines fill `linhasNoBoleto` lines on its
// page and `linhasPorContinuacao` on each continuation page. Nullopt-like empty result with
// *erro when a title's codes cannot be made.
std::vector<PaginaBoleto> PaginasBoletos(const frota::boleto::SlipBatch &lote, int linhasNoBoleto,
                                         int linhasPorContinuacao, QString *erro);

// The report of the batch's slips, bound to its pipeline and with the logos in place; nullptr
// with *erro when the template cannot be read or a slip's codes cannot be made.
std::unique_ptr<frota::report::Report> RelatorioBoletos(const frota::boleto::SlipBatch &lote,
                                                        const QString &pastaLogosBancos, QString *erro);

// The report as a PDF document in memory; empty with *erro when it cannot be laid out or written.
QByteArray PdfDoRelatorio(frota::report::Report &relatorio, QString *erro);
