#pragma once
// The fuel page of the main window: the page's bar, the entry panel, the filter area and the
// list of fuel supplies. Owned by TFPrincipal (its page cxTabSheet2).
//
// This class holds the page's controls, the four look-up loaders of the entry panel with their
// already-filled flags, and the lock of the page while an entry is open. The list, its filter
// and reports and the entry panel's own behaviour are added here as members too.

#include <QWidget>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class QToolButton;

namespace frota::ui {
class CurrencyEdit;
class DataGrid;
class DateBox;
} // namespace frota::ui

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

    // List of fuel supplies, on a connection of its own.
    frota::ui::DataGrid *cxGrid1 = nullptr;
    frota::db::Connection ADOCListagem{QStringLiteral("ADOCListagem")};
    frota::db::Query ADOQAbastecimento{ADOCListagem};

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
    // Loads the list for the current company and the filters.
    void CarregarAbastecimentos();

signals:
    // The page was locked (true) or unlocked (false); the main window follows with its
    // company box.
    void edicaoAlterada(bool emEdicao);

private:
    void setPaginaTravada(bool travada);
};
