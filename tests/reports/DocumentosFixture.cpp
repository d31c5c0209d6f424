#include "DocumentosFixture.h"

#include <QDir>
#include <QFile>

#include "platform/report/Report.h"
#include "platform/ui/ReportPreview.h"
#include "reports/Unit_Imp_Padrao_Geral.h"
#include "support/QtApp.h"
#include "support/ReportReaders.h"

namespace frota::test {

void DocumentosTest::SetUp()
{
    ReportsTest::SetUp();
    qtApp();
    ui.onDialog = [this](QDialog *d) {
        if (auto *previa = dynamic_cast<ui::ReportPreview *>(d)) {
            Saida s;
            s.previa = true;
            s.relatorio = previa->document().title;
            s.pdf = pasta.filePath(QStringLiteral("saida%1.pdf").arg(saidas.size()));
            QFile f(s.pdf);
            if (!f.open(QIODevice::WriteOnly) || !report::writePdf(previa->pages(), f, &s.erro))
                s.erro += QStringLiteral(" (PDF da prévia)");
            saidas.push_back(s);
            return int(QDialog::Rejected);
        }
        auto *saida = dynamic_cast<TFrm_Imp_Padrao_Geral *>(d);
        if (!saida || !saida->PP_Relatorio)
            return int(QDialog::Rejected);
        report::Report &rep = *saida->PP_Relatorio;
        Saida s;
        s.relatorio = rep.name();
        s.copias = rep.copies();
        s.dialogoImpressao = rep.showPrintDialog();
        s.paisagem = rep.model().page.landscape;
        s.pdf = pasta.filePath(QStringLiteral("saida%1.pdf").arg(saidas.size()));
        if (!rep.exportPdf(s.pdf))
            s.erro = rep.errorString();
        saidas.push_back(s);
        return int(QDialog::Rejected);
    };
}

void DocumentosTest::sql(const QString &script)
{
    for (const QString &comando : script.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!comando.trimmed().isEmpty())
            exec(comando);
}

QString DocumentosTest::texto(size_t n) const
{
    if (n >= saidas.size())
        return QString();
    return pdfText(saidas[n].pdf);
}

QStringList DocumentosTest::mensagens() const
{
    QStringList m;
    for (const auto &x : ui.messages)
        m << x.text;
    return m;
}

QStringList codigosDeBarras(const QString &pdf)
{
    // One reading per symbology, so that each code carries the symbology it was read as.
    const std::pair<const char *, const char *> tipos[] = {
        {"ean13", "EAN-13:"}, {"code128", "CODE-128:"}, {"code39", "CODE-39:"}};
    QStringList codigos;
    for (const auto &[simbologia, prefixo] : tipos) {
        QString erro;
        const QStringList lidos = pdfBarcodes(pdf, {QString::fromLatin1(simbologia)}, &erro);
        if (!erro.isEmpty())
            codigos << erro;
        for (const QString &c : lidos)
            codigos << QString::fromLatin1(prefixo) + c;
    }
    return codigos;
}

} // namespace frota::test
