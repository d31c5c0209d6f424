#pragma once
// The report module's documents as a user gets them: the procedure runs on a fresh application
// folder, the report output dialog it opens hands its report over here, and the report is
// written to PDF and read back (pdftotext, and zbarimg for the barcodes of its pages).

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "ReportsFixture.h"
#include "platform/ui/UiServices.h"

namespace frota::test {

class DocumentosTest : public ReportsTest {
protected:
    void SetUp() override;

    // A report the output dialog received.
    struct Saida {
        QString relatorio;        // the report's name
        int copias = 0;
        bool dialogoImpressao = false;
        bool paisagem = false;
        QString pdf;              // the report written to PDF
        QString erro;             // why it could not be written
        bool previa = false;      // shown in the engine's preview (a ticket), not the dialog
    };

    // Runs statements on the main database (";"-separated, no values).
    void sql(const QString &script);
    // The text of the n-th report the dialog received, as pdftotext reads it.
    QString texto(size_t n = 0) const;
    // The messages shown, in order.
    QStringList mensagens() const;

    frota::ui::FakeUiServices ui;
    std::vector<Saida> saidas;
    QTemporaryDir pasta;
};

// A text as gtest prints it in a failure message.
inline std::string S(const QString &s) { return s.toStdString(); }

// The barcodes on the pages of a PDF as zbarimg decodes them at 300 dpi: "TYPE:data" per code
// ("EAN-13:7891234567895", "CODE-128:ABC", "CODE-39:1001"), symbology by symbology and page by
// page; zbarimg reads the same code once on a page.
QStringList codigosDeBarras(const QString &pdf);

} // namespace frota::test
