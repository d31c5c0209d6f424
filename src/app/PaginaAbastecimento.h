#pragma once
// The fuel page of the main window: the page's bar, the entry panel, the filter area and the
// list of fuel supplies. Owned by TFPrincipal (its page cxTabSheet2).
//
// This class holds the page's controls, the four look-up loaders of the entry panel with their
// already-filled flags, and the lock of the page while an entry is open. The list, its filter
// and reports and the entry panel's own behaviour are added here as members too.

#include <memory>
#include <QDate>
#include <QWidget>

#include "core/Currency.h"
#include "fleet/ConsultasAbastecimento.h"
#include "fleet/FiltroLancamentos.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolBar;
class QToolButton;

namespace frota::ui {
class CurrencyEdit;
class DataGrid;
class DateBox;
class SqlRowModel;
} // namespace frota::ui

namespace frota::report {
class Report;
}

class TPaginaAbastecimento : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaAbastecimento(QWidget *parent = nullptr);

    // Bar of the page (captions and hints "New Button"; the pictures tell them apart).
    QToolBar *dxBarManager1Bar2 = nullptr;
    QToolButton *dxBarButton1 = nullptr;   // new
    QToolButton *dxBarButton2 = nullptr;   // change
    QToolButton *dxBarButton3 = nullptr;   // delete
    QToolButton *dxBarButton4 = nullptr;   // reports
    QToolButton *dxBarButton5 = nullptr;
    QToolButton *dxBarButton6 = nullptr;

    // Entry panel, hidden unless an entry is open.
    QGroupBox *dxLayoutControl1 = nullptr;
    frota::ui::DateBox *cxDateEdit3 = nullptr;       // "Data do Abastecimento"
    QComboBox *cxComboBox1 = nullptr;                // "Veiculo"
    QComboBox *cxComboBox2 = nullptr;                // "Fornecedor"
    QComboBox *cxComboBox3 = nullptr;                // "Combustivel"
    frota::ui::CurrencyEdit *cxCurrencyEdit1 = nullptr;   // "Quant."
    frota::ui::CurrencyEdit *cxCurrencyEdit2 = nullptr;   // "Vlr. Unit."
    frota::ui::CurrencyEdit *cxCurrencyEdit3 = nullptr;   // "Vlr. Total" (read only)
    frota::ui::CurrencyEdit *cxCurrencyEdit4 = nullptr;   // "Odometro"
    frota::ui::CurrencyEdit *cxCurrencyEdit5 = nullptr;   // "Ultima leitura" (read only)
    QLineEdit *cxTextEdit1 = nullptr;                // "Média" (read only)
    QComboBox *cxComboBox4 = nullptr;                // "Forma de Pagto"
    QPushButton *cxButton1 = nullptr;                // "Confirmar"
    QPushButton *cxButton2 = nullptr;                // "Cancelar"

    // Filter area.
    QWidget *dxLayoutControl2 = nullptr;
    frota::ui::DateBox *cxDateEdit1 = nullptr;       // "De"
    frota::ui::DateBox *cxDateEdit2 = nullptr;       // "ate"
    QLineEdit *cxButtonEdit1 = nullptr;              // "Veiculo - Combustivel"
    QAction *cxButtonEdit1Botao = nullptr;           // its search button

    // List of fuel supplies, on a connection of its own. Its rows (the list's data set) are read
    // as the grid shows them; the footer and group summaries are computed by the database.
    frota::ui::DataGrid *cxGrid1 = nullptr;
    frota::db::Connection ADOCListagem{QStringLiteral("ADOCListagem")};
    frota::ui::SqlRowModel *ADOQAbastecimento = nullptr;

    // Report menu of the bar's report button.
    QMenu *PopupMenu1 = nullptr;
    QAction *RelatrioporCombustivel1 = nullptr;
    QAction *RelatrioporFormadePagto1 = nullptr;
    QAction *RelatrioporFornecedor1 = nullptr;
    QAction *RelatrioporVeiculo1 = nullptr;
    // The report query (on DM1->ADOCRelatorio), created with the first report; left open after
    // printing, closed by the next report.
    std::unique_ptr<frota::db::Query> ADOQAbast;

    // The condition of the last list load, reused by the reports; empty before the first load.
    FiltroConsulta FiltroAbastecimento;

    // The entry in the panel.
    int CodAbastecimento = 0;                 // 0 for a new entry; after a save, the saved code
    frota::Currency KmRodado;                 // odometer minus last reading
    frota::Currency MediaConsumo;             // KmRodado divided by the quantity
    QDate DataUltimoAbastecimento;            // date of the vehicle's previous entry
    // Codes of the four boxes, looked up just before saving (empty when not found).
    QString CodVeiculo;
    QString CodFornecedor;
    QString CodCombustivel;
    QString CodFormaPagto;

    // Already-filled flags of the look-up boxes: each box is filled once per run.
    bool CombustiveisCarregados = false;
    bool VeiculosCarregados = false;
    bool FornecedoresCarregados = false;
    bool FormasPagtoCarregadas = false;

    // Look-up loaders (database errors reach the caller as frota::db::DbError).
    void CarregarCombustiveis();
    void CarregarVeiculos();
    void CarregarFornecedores();
    void CarregarFormasPagto();

    // Locks the page for an open entry: EmEdicao, panel shown, filters, bar, list and the
    // company box disabled.
    void IniciarEdicao();
    // Closes the entry panel and unlocks the page.
    void FinalizarEdicao();

    // The list connection takes the main connection's settings (at the main window's show).
    void PrepararListagem();
    // Whether the list query is open.
    bool ListaAberta() const;
    // Loads the list for the current company and the filters (CONSULT right). A failure of the
    // load itself is not shown: the list then stays closed. The focus goes to the entry of code
    // `focar` when given, else stays on the entry focused before; the list opens at that entry
    // (the entries before it are read as the list scrolls up), or at its first row when the
    // list no longer holds it.
    void CarregarAbastecimentos(const QVariant &focar = QVariant());

    // Filter area: Enter in the boxes, and the search button, load the list.
    void cxDateEdit1KeyPress(QChar key);
    void cxDateEdit2KeyPress(QChar key);
    void cxButtonEdit1KeyPress(QChar key);
    void cxButtonEdit1PropertiesButtonClick();

    // Reports: the bar button opens the menu at the mouse pointer; each item previews its report.
    void dxBarButton4Click();
    void RelatrioporCombustivel1Click();
    void RelatrioporFormadePagto1Click();
    void RelatrioporFornecedor1Click();
    void RelatrioporVeiculo1Click();
    // Opens the report query for the last list load's filter and gives the report bound to it,
    // ready for any output. Database errors reach the caller (frota::db::DbError); nullptr, with
    // the reason in *erro, when the template cannot be read.
    std::unique_ptr<frota::report::Report> PrepararRelatorio(RelatorioAbastecimento relatorio, QString *erro = nullptr);

    // Entry panel: new, change, delete, confirm, cancel, and the boxes being left.
    void dxBarButton1Click();
    void dxBarButton2Click();
    void dxBarButton3Click();
    void cxButton1Click();
    void cxButton2Click();
    void cxComboBox1Exit();
    void cxCurrencyEdit1Exit();
    void cxCurrencyEdit2Exit();
    void cxCurrencyEdit4Exit();
    void cxComboBox4KeyPress(QChar key);

signals:
    // The page was locked (true) or unlocked (false); the main window follows with its
    // company box.
    void edicaoAlterada(bool emEdicao);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setPaginaTravada(bool travada);
    void montarLista();
    void ligarEventos();
    void Relatorio(RelatorioAbastecimento relatorio);
    void mostrarErro(const std::exception &e);

    void BuscarUltimaLeitura();
    void BuscarVeiculo();
    void BuscarFornecedor();
    void BuscarCombustivel();
    void BuscarFormaPagto();
    // The first column of a one-value look-up by the shared query; empty when no row.
    QString buscarCodigo(const QString &sql, const QString &valor);
    // Whether the current list row may be opened for change or deleted.
    bool temLinhaAtual() const;

    // Company of the entry opened for change (a change stays with the entry's company).
    int m_empresaLancamento = 0;
    // The stored in/out values of the procedure call (its previous answer).
    QString m_che = QStringLiteral("0");
    QString m_men = QStringLiteral("0");
};
