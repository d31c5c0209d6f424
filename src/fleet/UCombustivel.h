#pragma once
// Fuel type register: lists the fuel types (TIPO_LANC_VEICULO rows of modality "C") and lets
// the user add, rename and delete them. The main window creates it for every opening, shows it
// modally and frees it when it closes.

#include <QDialog>
#include <QString>

class QAction;
class QLineEdit;
class QPushButton;
class QToolBar;
class QWidget;

namespace frota::ui {
class DataGrid;
class MemoryRowModel;
}

class TFCombustivel : public QDialog {
    Q_OBJECT
public:
    explicit TFCombustivel(QWidget *owner = nullptr);
    ~TFCombustivel() override;

    // Toolbar: new, rename, delete, previous, next.
    QToolBar *dxBarManager1 = nullptr;
    QAction *dxBarButton1 = nullptr;
    QAction *dxBarButton2 = nullptr;
    QAction *dxBarButton3 = nullptr;
    QAction *dxBarButton4 = nullptr;
    QAction *dxBarButton5 = nullptr;

    // Entry item "Combustivel" and the Confirmar / Cancelar group, shown only while entering.
    QWidget *ItemCombustivel = nullptr;
    QLineEdit *cxTextEdit1 = nullptr;
    QWidget *GrupoBotoes = nullptr;
    QPushButton *cxButton3 = nullptr;   // "Confirmar"
    QPushButton *cxButton4 = nullptr;   // "Cancelar"

    // "Listagem de tipo de Combustiveis": columns "Código" and "Combustivel".
    frota::ui::DataGrid *cxGrid1 = nullptr;
    frota::ui::MemoryRowModel *cxGrid1TableView1 = nullptr;   // the rows, in the order appended

    // "0" while a new type is entered, otherwise the code of the type being renamed.
    QString CodigoEdicao;

    void FormShow();
    void ListarCombustiveis();
    void dxBarButton1Click();
    void dxBarButton2Click();
    void dxBarButton3Click();
    void dxBarButton4Click();
    void dxBarButton5Click();
    void cxButton3Click();
    void cxButton4Click();

    // True while the entry item is open.
    bool emEdicao() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void abrirEntrada();
    void fecharEntrada();
    bool m_listado = false;
};

extern TFCombustivel *FCombustivel;
