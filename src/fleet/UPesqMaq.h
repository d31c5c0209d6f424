#pragma once
// Vehicle search ("Pesquisar Veiculos"): up to fifteen criteria over MAQUINAS, the result in a
// grid, the vehicle register for a new or the focused vehicle, and the fleet list "Relatorio de
// Frota". The main window creates it, shows it modally through UiServices, reads VeiculoGravado
// and frees it.
//
// The search is one SELECT built as text and run by SP_PESQUISAS_CADASTROS: the base statement,
// then one condition per filled box, built from the boxes' contents by fleet/CriteriosVeiculos
// (no window there). Numbers and dates are checked before they go in (a failed check changes
// nothing); typed texts go in as LIKE patterns quoted by frota::db::quoted.
//
// The grid reads its rows on a connection of its own (following DM1's main connection), so
// that the register windows writing on the main connection never make it read all its rows at
// once; the printed list reads on the main connection.

#include <memory>
#include <QDialog>
#include <QString>
#include <vector>

#include "fleet/CriteriosVeiculos.h"
#include "platform/db/Connection.h"
#include "platform/db/ServerObjects.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QToolButton;

namespace frota::fleet {
class ListaPesquisa;
}
namespace frota::report {
class DataSetPipeline;
class Report;
}
namespace frota::ui {
class DataGrid;
class DateBox;
}

// Unit variables: what the window answers its caller. They outlive the window.
extern bool VeiculoGravado;      // a vehicle register opened from here saved a record (any of them)
extern QString ChassiEscolhido;  // chassis of the vehicle picked with the pick button
extern bool VeiculoEscolhido;    // a vehicle was picked

class TFPesqMaq : public QDialog {
    Q_OBJECT
public:
    explicit TFPesqMaq(QWidget *owner = nullptr);
    ~TFPesqMaq() override;

    // ---- header buttons, left to right ----
    QToolButton *SBIncluir = nullptr;      // new vehicle
    QToolButton *SBAlterar = nullptr;      // edit the focused vehicle
    QToolButton *cxButton1 = nullptr;      // print
    QToolButton *SBTransp = nullptr;       // pick the focused vehicle
    QToolButton *SpeedButton7 = nullptr;   // previous row
    QToolButton *SpeedButton8 = nullptr;   // next row
    QToolButton *SpeedButton10 = nullptr;  // close

    // ---- criteria ----
    QLineEdit *Edit1 = nullptr;            // "Código:"
    QLineEdit *Edit3 = nullptr;            // "Chassi:"
    QLineEdit *Edit7 = nullptr;            // "Tipo:"
    frota::ui::DateBox *MaskEdit1 = nullptr;   // "Compra de:"
    frota::ui::DateBox *MaskEdit3 = nullptr;   // "ate" (purchase)
    QLineEdit *Edit2 = nullptr;            // "Placa:"
    QLineEdit *Edit4 = nullptr;            // "Marca:"
    QLineEdit *Edit8 = nullptr;            // "Status:"
    frota::ui::DateBox *MaskEdit2 = nullptr;   // "Venda de :"
    frota::ui::DateBox *MaskEdit4 = nullptr;   // "ate" (sale)
    QLineEdit *Edit6 = nullptr;            // "Ano Fabricação:"
    QLineEdit *Edit5 = nullptr;            // "Modelo:"
    QLineEdit *Edit9 = nullptr;            // "Descrição:"
    QLineEdit *Edit10 = nullptr;           // "Odometro:"
    QComboBox *ComboBox1 = nullptr;        // "Maior", "Memor", "Igual"
    QGroupBox *cxRadioGroup1 = nullptr;    // "Tipo"
    std::vector<QRadioButton *> cxRadioGroup1Itens;   // "Proprio" ... "Todos"
    QPushButton *BBPesquisar = nullptr;    // "Pesquisar"
    QPlainTextEdit *Memo1 = nullptr;       // hidden: the last search statement

    // ---- result ----
    frota::ui::DataGrid *cxGrid1 = nullptr;
    frota::fleet::ListaPesquisa *cxGrid1DBTableView1 = nullptr;   // the grid's rows
    QStatusBar *StatusBar1 = nullptr;
    std::vector<QLabel *> Panels;          // "Quantidade", the row count, empty

    // ---- data ----
    frota::db::Connection ADOCPesquisa{QStringLiteral("ADOCPesquisa")};
    frota::db::StoredProc ADOSPImobilizado;    // the grid's rows (on ADOCPesquisa)
    frota::db::StoredProc ADOSPImobilizadoR;   // the printed list's rows (on DM1's main connection)

    // The printed list and its data pipeline (over ADOSPImobilizadoR).
    std::unique_ptr<frota::report::Report> ppReport1;
    std::shared_ptr<frota::report::DataSetPipeline> ppDBPipeline1;

    // Pieces of the search statement: the base statement (set at show), the criteria of the last
    // search that ran to completion (empty before the first) and the print order.
    QString ComandoBase;
    QString CriteriosPesquisa;
    QString OrdemImpressao;

    // Handlers.
    void FormShow();
    void BBPesquisarClick();
    void Edit1KeyPress(QChar key);
    void Edit1KeyUp(int key);
    void SBIncluirClick();
    void SBAlterarClick();
    void cxButton1Click();
    void SBTranspClick();
    void SpeedButton7Click();
    void SpeedButton8Click();
    void SpeedButton10Click();
    void cxGrid1DBTableView1KeyPress(QChar key);

    // Steps 1 to 3 of printing: the order from the grid's sorting, the printed list's rows and
    // the report with its pipelines. False (reported) when the rows cannot be read.
    bool PrepararRelatorio();
    // The print order the grid's sorting gives (MAQCOD when nothing is sorted).
    QString OrdemDoGrid() const;

    // What the criteria boxes hold.
    frota::fleet::CriteriosVeiculos Criterios() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool montarCriterios(QString &sufixo);
    void abrirCadastro(const QString &operacao);
    QList<QWidget *> caixasCriterio() const;
};

extern TFPesqMaq *FPesqMaq;
