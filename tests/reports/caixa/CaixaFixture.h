#pragma once
// What the cash-desk report tests stand on: a fresh embedded database with DM1 and the report
// module on it, headless message boxes, and the outputs of the reports caught as text. An A4
// report shown in the output dialog is exported there to PDF; a ticket shown in the preview is
// written to PDF from the laid-out pages; both are read back with pdftotext.
//
// The small fixture: company 1 "Loja Centro" and company 2, operators 1 "ANA" and 2 "BRUNO",
// payment forms 1 "Dinheiro" (kind 'A'), 2 "Cartão" (kind 'C'), 3 "Cheque" (kind 'A').

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

#include "platform/db/DataSet.h"
#include "platform/print/PrinterSystem.h"
#include "platform/report/ReportDocument.h"
#include "reports/UDMPrint.h"
#include "support/DataModuleFixture.h"

namespace frota::test {

struct Forma {
    int forma;          // FORMA_PAGTO.FORMPAG
    const char *credito;
    const char *debito;
    int parcelas = 0;   // QPAR
};

class CaixaTest : public ::testing::Test {
protected:
    CaixaTest();
    ~CaixaTest() override;

    // Runs a statement on the test database.
    void exec(const QString &sql, const QVariantList &valores = {});
    QVariant valor(const QString &sql, const QVariantList &valores = {});

    // A cash-desk entry with its payment forms; its code is `codigo`, its document "D<codigo>".
    void lancamento(int codigo, int empresa, int usuario, const QString &data, const QString &situacao,
                    const std::vector<Forma> &formas, int caixa = 0, int fechamento = 0,
                    const QString &tipo = QStringLiteral("VENDA"), const QString &historico = QStringLiteral("Venda"));

    // The texts of the reports the module showed or printed since the last call, read back from
    // PDF with pdftotext (-layout), in order; and the names of those reports.
    QStringList textos();
    QStringList relatoriosMostrados;

    DataModuleFixture f;
    frota::print::FakePrinterSystem impressoras;
    std::unique_ptr<TDMPrint> dm;

private:
    QString pdfDoDocumento(const frota::report::Document &doc);
    QStringList m_textos;
    int m_arquivos = 0;
};

// A text as gtest prints it in a failure message.
inline std::string S(const QString &s)
{
    return s.toStdString();
}

// The rows of a data set as "col1|col2|..." texts of the given columns (amounts as plain text).
QStringList linhas(frota::db::DataSet &set, const QStringList &colunas);

// The amounts of a text as they are printed ("1.234,56"), in order.
QStringList valoresDe(const QString &texto);
// The lines of a text that contain `trecho`.
QStringList linhasCom(const QString &texto, const QString &trecho);

} // namespace frota::test
