#pragma once
// The report output dialog: exports the report handed over to PDF, spreadsheet or RTF (proposing
// a time-stamped file in "Temporario" of the application folder and offering to open it),
// previews it (from where it can be printed), or cancels. It never opens, closes or filters the
// report's data; it refuses every output while the report's master pipeline is empty.
//
// Calling order (TFrm_Imp_Padrao_Geral::Executar does all of it):
//     Frm_Imp_Padrao_Geral = new TFrm_Imp_Padrao_Geral(owner);
//     Frm_Imp_Padrao_Geral->PP_Relatorio = report;       // device type Screen, data open
//     report->setShowPrintDialog(true);
//     frota::ui::services().execDialog(Frm_Imp_Padrao_Geral);
//     delete Frm_Imp_Padrao_Geral; Frm_Imp_Padrao_Geral = nullptr;
// The report keeps the device type, file name, AllowPrintToFile and ShowPrintDialog of the last
// action after the dialog has closed.

#include <QDialog>
#include <QString>

#include "platform/report/Report.h"

class QToolButton;

class TFrm_Imp_Padrao_Geral : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Imp_Padrao_Geral(QWidget *owner = nullptr);
    ~TFrm_Imp_Padrao_Geral() override;

    // The report to output; set by the caller before the dialog is shown (not owned).
    frota::report::Report *PP_Relatorio = nullptr;
    // The report's master pipeline, taken when the dialog is shown (not owned; nullptr when the
    // report has none, which counts as no data).
    frota::report::DataPipeline *Pipeline = nullptr;

    QToolButton *btn1 = nullptr;  // "Acrobat Reader (.PDF)"
    QToolButton *btn2 = nullptr;  // "Excel (.XLS)"
    QToolButton *btn5 = nullptr;  // "Word (.RTF)"
    QToolButton *btn6 = nullptr;  // "e-mail" (no action)
    QToolButton *btn3 = nullptr;  // "Impressora": preview, then close
    QToolButton *btn4 = nullptr;  // "Cancelar"

    // The whole calling order for one report: create, hand over, show modally, free.
    static void Executar(QWidget *owner, frota::report::Report *report);

    // The file an export writes: the chosen name, with the format's lower-case extension
    // appended when the chosen name's extension (from its last dot, compared in upper case) is
    // not the format's (upperExtension such as ".PDF").
    static QString NomeArquivoSaida(const QString &chosen, const QString &upperExtension);
    // The name an export proposes: "Temporario/" of the application folder + prefix +
    // "DDMMYYYY_HHmm" of the moment + the upper-case extension.
    static QString NomeProposto(const QString &prefix, const QString &upperExtension, const QDateTime &moment);

public slots:
    void FormShow();
    void btn1Click();
    void btn2Click();
    void btn5Click();
    void btn3Click();
    void btn4Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Formato {
        const char *prefix;
        const char *upper;
        const char *filter;
        frota::report::DeviceType device;
    };
    bool VerificarDados();
    void Exportar(const Formato &formato);
};

// The dialog a caller has just created.
extern TFrm_Imp_Padrao_Geral *Frm_Imp_Padrao_Geral;
