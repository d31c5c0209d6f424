#pragma once
// Vehicle register ("Cadastro de Imobilizado"): creates or edits one row of MAQUINAS, with the
// assets aggregated to it and its purchase, sale and service history.
//
// Calling order: create the window with the calling window as owner, set OperacaoMaquina ("I"
// new, "A" edit, "V" view) and the inputs of the mode, show it modally through UiServices, read
// MaquinaGravada (and ChassiMaquina, CodMaquina), free the window.
//
// The record and its look-up lists are read and written on DM1's main connection; the lists of
// the aggregated and history pages read on a connection of their own that follows it.
//
// The window is written in three files: UCadMaquina.cpp (showing, the modes, confirm and cancel,
// brands, models and colours registered on the spot), UCadMaquinaTela.cpp (the controls and
// how the record is shown in them and read back) and UCadMaquinaHistorico.cpp (the aggregated
// assets and the history pages). The record itself, its checks and its writing are
// fleet/RegistroMaquina, which knows no window.

#include <memory>
#include <QDate>
#include <QDialog>
#include <QString>
#include <QVariant>
#include <vector>

#include "fleet/RegistroMaquina.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QStatusBar;
class QTabWidget;
class QToolButton;

namespace frota::ui {
class CurrencyEdit;
class DataGrid;
class DateBox;
class MemoryRowModel;
class SqlRowModel;
}

// Unit variables through which a caller talks to the window. They outlive the window.
extern QString OperacaoMaquina;   // in: "I" new, "A" edit, "V" view
extern QString CodMaquina;        // in for "A" and "V"; set by "I": MAQCOD in decimal
extern QString ChassiMaquina;     // in for "I": chassis preset; out: the chassis of the saved record
extern QString PlacaMaquina;      // in for "I": plate preset
extern QString OrigemMaquina;     // in: "L" marks a machine of the store
extern bool MaquinaGravada;       // out: true once a confirmed record has been written

class TFCadMaquina : public QDialog {
    Q_OBJECT
public:
    explicit TFCadMaquina(QWidget *owner = nullptr);
    ~TFCadMaquina() override;

    // ---- header ----
    QToolButton *SBGravar = nullptr;     // confirm
    QToolButton *SBCancelar = nullptr;   // cancel
    // Hidden buttons carrying the mode handlers.
    QToolButton *SBIncluir = nullptr;
    QToolButton *SBAlterar = nullptr;
    QToolButton *SBVisual = nullptr;

    // ---- pages ----
    QTabWidget *cxPageControl1 = nullptr;
    QWidget *cxTabSheet1 = nullptr;   // "Caracteristicas do Veiculos" (the record)
    QWidget *cxTabSheet2 = nullptr;   // "Imobilizados agregados"
    QWidget *cxTabSheet3 = nullptr;   // "Historico"
    QWidget *cxTabSheet4 = nullptr;   // "Movimentação"
    QWidget *cxTabSheet5 = nullptr;   // "Fotos"
    QWidget *cxTabSheet6 = nullptr;   // "Observação"
    QTabWidget *cxPageControl2 = nullptr;   // the history sub-pages
    QWidget *cxTabSheet7 = nullptr;   // "Entrada"
    QWidget *cxTabSheet8 = nullptr;   // "Venda"
    QWidget *cxTabSheet9 = nullptr;   // "Serviços Realizados"

    // ---- record page ----
    QLineEdit *DBECodigo = nullptr;                 // "Código :" (MAQCOD, read only)
    QLineEdit *DBEPlaca = nullptr;                  // "Placa :"
    QLineEdit *DBEAno = nullptr;                    // "Ano"
    frota::ui::DateBox *DBEVencGarantia = nullptr;  // "Vencimento Garantia :"
    QLineEdit *DBEMotor = nullptr;                  // "Nº Motor :"
    QLineEdit *DBEChassi = nullptr;                 // "Chassi :"
    QLineEdit *DBEDescricao = nullptr;              // "Descrição :"
    QComboBox *DBLTipo = nullptr;                   // "Tipo :" (MAQTIPID, MAQTIPDE)
    QComboBox *DBLModelo = nullptr;                 // "Modelo :" (MAQMOD, MODDES)
    QComboBox *DBLMarca = nullptr;                  // "Marca :" (MARCAS, MARDES)
    QComboBox *DBLCor = nullptr;                    // "Cor :" (MAQCOR, CORDES)
    QComboBox *DBLStatus = nullptr;                 // "Status :" (MAQSTAID, MAQSTADE)
    frota::ui::DateBox *DBEDataCompra = nullptr;    // "Data Compra:"
    frota::ui::CurrencyEdit *DBEOdometroCompra = nullptr;   // "Odometro Compra:"
    frota::ui::CurrencyEdit *DBEValorCompra = nullptr;      // "Vlr. Compra:"
    frota::ui::CurrencyEdit *DBEDepreciacao = nullptr;      // "Depreciação a.a:"
    frota::ui::DateBox *DBEDataVenda = nullptr;     // "Data Venda:"
    frota::ui::CurrencyEdit *DBEOdometroVenda = nullptr;    // "Odometro Venda:"
    frota::ui::CurrencyEdit *DBEValorVenda = nullptr;       // "Vlr. Venda:"
    frota::ui::CurrencyEdit *DBEValorDepreciacao = nullptr; // "Vlr. Depreciação:"
    QCheckBox *DBCOdometro = nullptr;               // "Odômetro" (ODOMETSN)
    frota::ui::CurrencyEdit *DBEOdometro = nullptr; // "Odômetro :"
    QComboBox *DBCBMedida = nullptr;                // ODOMARC: "km", "milhas", "Horas"
    QGroupBox *DBRGImobilizado = nullptr;           // "Imobilizado:" (SITUAC)
    std::vector<QRadioButton *> DBRGImobilizadoItens;   // "Proprio", "Terceiro", "Cliente", "Comercialização"
    QLineEdit *DBECentroCusto = nullptr;            // "Centro de Custo" code (CONTCENCUS)
    QComboBox *DBLCentroCusto = nullptr;            // the cost centre's NOMECENT
    QPlainTextEdit *DBMObservacao = nullptr;        // page "Observação" (MAQOBS)

    // ---- aggregated assets page ----
    QComboBox *cxComboBox1 = nullptr;               // "Status :" filter: "Todos", then the statuses
    frota::ui::DateBox *cxDateEdit1 = nullptr;      // "De :"
    frota::ui::DateBox *cxDateEdit2 = nullptr;      // "ate"
    QToolButton *cxButton1 = nullptr;               // search
    frota::ui::DataGrid *cxGrid1 = nullptr;
    frota::ui::SqlRowModel *ADOQAgregados = nullptr;

    // ---- history sub-pages ----
    frota::ui::DataGrid *cxGrid2 = nullptr;         // "Entrada"
    frota::ui::SqlRowModel *ADOQEntra = nullptr;
    frota::ui::DataGrid *cxGrid3 = nullptr;         // "Venda"
    frota::ui::SqlRowModel *ADOQMaqSaida = nullptr;
    frota::ui::DataGrid *cxGrid4 = nullptr;         // "Serviços Realizados"
    frota::ui::MemoryRowModel *IBQPedidoLista = nullptr;   // rows of IBQPedido with their totals

    // ---- status bar: five panels ----
    QStatusBar *dxStatusBar1 = nullptr;
    std::vector<QLabel *> Panels;

    // ---- data sets on DM1's main connection ----
    frota::db::Query ADOQMaquina;
    frota::db::Query ADOQTipo;
    frota::db::Query ADOQModelo;
    frota::db::Query ADOQMarca;
    frota::db::Query ADOQCor;
    frota::db::Query ADOQStatus;
    frota::db::Query ADOQConta;
    frota::db::Query ADOQAutInc;
    frota::db::Query ADOQParanSist;
    // The lists of the aggregated and history pages.
    frota::db::Connection ADOCListagem{QStringLiteral("ADOCListagem")};
    frota::db::Query IBQPedido{ADOCListagem};

    // State of the record.
    enum class Estado { Fechado, Incluindo, Alterando, Visualizando };
    Estado estado() const { return m_estado; }

    // Handlers.
    void FormShow();
    void SBIncluirClick();
    void SBAlterarClick();
    void SBVisualClick();
    void SBGravarClick();
    void SBCancelarClick();
    void FormClose();
    void DBLMarcaKeyPress(QChar key);
    void DBLModeloKeyPress(QChar key);
    void DBLCorKeyPress(QChar key);
    void cxButton1Click();
    void cxTabSheet7Show();
    void cxTabSheet8Show();
    void cxTabSheet9Show();

    // Every way of closing passes here.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // ---- the controls (UCadMaquinaTela.cpp) ----
    void montarCabecalho();
    void montarPaginaRegistro();
    void montarPaginaAgregados();
    void montarHistorico();
    void montarRodape();
    void ligarEventos();
    // The record in the boxes, and what the boxes hold.
    void mostrarRegistro();
    frota::fleet::DigitacaoMaquina digitacao() const;
    void sincronizarCentroCusto();
    // The box a check refused.
    QWidget *caixa(frota::fleet::CampoMaquina campo) const;
    void statusInicial(const QString &operacao);
    void paginaHistoricoVisivel(bool visivel);
    void registroHabilitado(bool habilitado);

    // ---- the handlers (UCadMaquina.cpp) ----
    bool abrirListas();
    void carregarLista(frota::db::Query &lista, QComboBox *caixa, const QString &sql, const QString &chave,
                       const QString &texto, bool reabrir);
    void preencherFiltroStatus();
    bool abrirRegistro();
    void cadastrarNaLista(const QString &tipo, frota::db::Query &lista, QComboBox *caixa);
    void recusar(const frota::fleet::RecusaMaquina &recusa);
    bool gravar();
    void proximoCodigo();
    void falha(const QString &texto, const QString &detalhe);
    void fechar();

    // ---- the aggregated assets and history (UCadMaquinaHistorico.cpp) ----
    void abrirListaGrade(frota::ui::SqlRowModel *lista, const QString &select, const QVariantList &valores,
                         const QString &chave, const QString &mensagem);
    void aoMudarPagina(int indice);
    void aoMudarSubPagina(int indice);

    Estado m_estado = Estado::Fechado;
    // The record as read (or preset) and as it is now.
    frota::fleet::RegistroMaquina m_registro;
    bool m_preparado = false;
};

extern TFCadMaquina *FCadMaquina;
