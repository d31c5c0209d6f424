#pragma once
// Main window "Controle de Frota": takes the hand-off of a sibling program or asks for the
// login, lists the user's companies, and carries the navigation bar, the company box, logoff
// and exit, and the pages (agenda, fuel supplies, maintenance, average, toll).

#include <array>
#include <functional>
#include <optional>
#include <QMainWindow>
#include <QStringList>

#include "Padrao/ContextoLogin.h"
#include "app/Acesso.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;
class TPaginaAbastecimento;

namespace frota::ui {
class CurrencyEdit;
class DataGrid;
class NavBar;
} // namespace frota::ui

// The fuel entry panel is open: the page items of the navigation bar do nothing and the fuel
// page's bar, filters and list and the company box are disabled.
extern bool EmEdicao;

// The user and company handed over by a sibling program as the first command-line parameter:
// positions 1-10 user code, 11-20 company code, 21-70 user name.
struct PassagemUsuario {
    int codUsuario = 0;
    int codEmpresa = 0;
    QString nomeUsuario;
};
// Reads a hand-off. A code field that is no decimal integer (leading blanks allowed, nothing
// after the digits) gives nullopt, with the offending text in `erro` when given.
std::optional<PassagemUsuario> LerPassagemUsuario(const QString &parametro, QString *erro = nullptr);

class TFPrincipal : public QMainWindow {
    Q_OBJECT
public:
    explicit TFPrincipal(QWidget *parent = nullptr);
    ~TFPrincipal() override;

    // Top bar.
    QToolBar *dxBarManager1Bar1 = nullptr;
    QToolButton *dxBarLargeButton1 = nullptr;   // "Sair"
    QToolButton *dxBarLargeButton2 = nullptr;   // "Logoff"
    QLabel *LNomeLoja = nullptr;
    QComboBox *cxCBLoja = nullptr;
    // Shows or hides the company box on the bar.
    void MostrarCaixaLoja(bool visivel);
    bool CaixaLojaVisivel() const;
    // Fills the company box with the user's companies and shows the chosen row: with one
    // company or none, its name stands in the label and the box is hidden.
    void MostrarLojas(const QStringList &nomes, int escolhida);

    // Navigation bar.
    frota::ui::NavBar *dxNavBar1 = nullptr;
    QToolButton *dxNavBar1Item1 = nullptr;   // "Abastecimento"
    QToolButton *dxNavBar1Item8 = nullptr;   // "Pedagio"
    QToolButton *dxNavBar1Item2 = nullptr;   // "Manutenção"
    QToolButton *dxNavBar1Item4 = nullptr;   // "Combustivel"
    QToolButton *dxNavBar1Item3 = nullptr;   // "Veiculo"
    QToolButton *dxNavBar1Item5 = nullptr;   // "Tipo de Manutenção"
    QToolButton *dxNavBar1Item7 = nullptr;   // "Agenda do Veiculo"
    QToolButton *dxNavBar1Item6 = nullptr;   // "Média de Consumo"

    // Pages (no tab headers: switched by the navigation items only).
    QStackedWidget *cxPageControl1 = nullptr;
    QWidget *cxTabSheet1 = nullptr;   // "Agenda"
    TPaginaAbastecimento *cxTabSheet2 = nullptr;   // "Abastecimento"
    QWidget *cxTabSheet3 = nullptr;   // "Manutenção"
    QWidget *cxTabSheet4 = nullptr;   // "Media"
    QWidget *cxTabSheet5 = nullptr;   // "Pedagio"
    QPushButton *cxButton3 = nullptr;
    QPushButton *cxButton4 = nullptr;
    QPushButton *cxButton5 = nullptr;
    QPushButton *cxButton6 = nullptr;
    QLabel *Label1 = nullptr;
    QComboBox *cxLookupComboBox5 = nullptr;
    frota::ui::CurrencyEdit *cxCurrencyEdit6 = nullptr;
    frota::ui::DataGrid *cxGrid2 = nullptr;

    // Status bar with three text panels (200, 200, the rest).
    QStatusBar *dxRibbonStatusBar1 = nullptr;
    std::array<QLabel *, 3> Panels{};

    QTimer *Timer3 = nullptr;
    QTimer *TimerAtualizaDB = nullptr;

    // The fuel page (same object as cxTabSheet2).
    TPaginaAbastecimento *PaginaAbastecimento() const { return cxTabSheet2; }

    // Windows of the registers. Each is created, shown modally and freed by its opener.
    // "Combustivel" opens the fuel-type register; "Veiculo" opens the vehicle search, which
    // answers whether a vehicle was saved.
    std::function<void(QWidget *parent)> AbrirCadastroCombustivel;
    std::function<bool(QWidget *parent)> AbrirPesquisaVeiculo;

    void FormShow();

    void dxNavBar1Item1Click();
    void dxNavBar1Item8Click();
    void dxNavBar1Item2Click();
    void dxNavBar1Item4Click();
    void dxNavBar1Item3Click();
    void dxNavBar1Item7Click();
    void dxNavBar1Item6Click();
    void cxBarEditItem1PropertiesChange();
    void dxBarLargeButton1Click();
    void dxBarLargeButton2Click();
    void cxButton3Click();
    void cxButton4Click();
    void cxButton5Click();
    void cxButton6Click();
    void Timer3Timer();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void montarBarraSuperior();
    void montarNavegacao();
    void montarPaginas();
    void mostrarPagina(QWidget *pagina);
    // The buttons of the maintenance and average pages: back to the agenda.
    void voltarAgenda();
    // The login window, modally; returns when it closes.
    void MostrarLogin();
    // CarregarLojas, then CarregarEmpresa for the company it chose.
    void CarregarLojasEEmpresa();
    // Shows a database failure in the default error box.
    void mostrarErro(const std::exception &e);

    bool m_formShowFeito = false;
    QAction *m_acaoCaixaLoja = nullptr;
};

extern TFPrincipal *FPrincipal;
