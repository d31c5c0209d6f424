#pragma once
// One-field register dialog of the shared library: adds one row to one of the simple code
// tables (brands, models, colours, banks, groups, cost centres, payment conditions...).
//
// Calling order: create the dialog with the calling window as owner, set TipoCadastro and the
// inputs its kind needs, show it modally through UiServices, read CadastroGravado and, when it
// is true, the outputs; free the dialog. The modal result is not used.

#include <memory>
#include <QDate>
#include <QDialog>
#include <QString>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace frota::db {
class Query;
}
namespace frota::ui {
class DateBox;
}

// Unit variables through which a caller talks to the dialog. They outlive the dialog.
extern QString TipoCadastro;      // in: kind code (MARC, MOD, COR, BANC, CENTCUST, COND, ...)
extern int CodigoCadastro;        // in for BANC (bank number); out for the others: the new code
extern bool CadastroGravado;      // out: true once Confirmar has completed
extern QString NomeCadastro;      // out: the text of the name box at Confirmar
extern QString TituloCadastro;    // in: COR and COLECAO, the words after "Cadastro de "
extern QString GrupoCadastro;     // in: SGRUP, code of the group of the new subgroup
extern int GrauCentroCusto;       // in: CENTCUST, level of the new cost centre
extern QString ContaCentroCusto;  // out: CENTCUST, the account code shown in the code box
extern QString EmpresaCadastro;   // in: TRASFD, company of the sale item
extern QString PedidoCadastro;    // in: TRASFD, order number of the sale item
extern QString ProdutoCadastro;   // in: TRASFD, product of the sale item
extern QDate DataCadastro;        // out: DATALT, the date entered

namespace frota::fleet {

// How the dialog presents a kind.
enum class LayoutCadastro {
    CodigoNome,     // name box (and, for some kinds, the read-only code box)
    Condicao,       // ten day boxes and the interest box (payment condition)
    Deposito,       // deposit list (deposit transfer of a sale item)
    Data            // date box (date of a write-off); nothing is written
};

enum class OrigemTitulo {
    Fixo,           // the caption of the kind
    Titulo,         // "Cadastro de " + TituloCadastro
    Projeto         // the design caption "Cadastro Geral"
};

// Restriction of the next-code statement.
enum class FiltroProximo { Nenhum, Grupo, Grau };

// What goes into one value of the insert statement.
enum class ValorInsert {
    Codigo,         // CodigoCadastro
    Nome,           // the name box
    CodigoInformado, // the code the caller gave (BANC: the bank's number)
    ContaCentro,    // CENTCUST: the zero-filled account code of the code box
    Grupo,          // GrupoCadastro
    Grau,           // GrauCentroCusto
    Fixo            // a fixed value written into the statement ('S', 'N', 0, 1)
};

struct ValorCadastro {
    ValorInsert tipo;
    const char *fixo = nullptr;   // the literal, for ValorInsert::Fixo
};

// Description of one kind of register.
struct TipoCadastroInfo {
    QString codigo;                 // "MARC"
    QString titulo;                 // caption, or the words before TituloCadastro
    OrigemTitulo origemTitulo = OrigemTitulo::Fixo;
    LayoutCadastro layout = LayoutCadastro::CodigoNome;
    bool mostraCodigo = false;      // the "Código" item is shown (read-only)
    bool codigoInformado = false;   // the caller gives the code in CodigoCadastro (no proposal)
    bool contaCentroCusto = false;  // the code box shows the cost-centre account: the code
                                    // zero-filled by level, handed back in ContaCentroCusto
    QString colunaProximo;          // empty: no next-code statement
    QString tabelaProximo;
    FiltroProximo filtroProximo = FiltroProximo::Nenhum;
    QString tabela;                 // insert table; empty: no insert
    QStringList colunas;            // insert columns, in order
    std::vector<ValorCadastro> valores;   // one per column
    bool bancoDaCodigo = false;     // the database gives the code (identity column)
};

// The thirty kinds, in the order of the shared library's documentation.
const std::vector<TipoCadastroInfo> &tiposCadastro();
// The kind of that code (exact, upper case), or nullptr.
const TipoCadastroInfo *tipoCadastro(const QString &codigo);

} // namespace frota::fleet

class TFCadGeral : public QDialog {
    Q_OBJECT
public:
    explicit TFCadGeral(QWidget *owner = nullptr);
    ~TFCadGeral() override;

    // Controls, as the handlers and the callers' tests address them.
    QLineEdit *Edit1 = nullptr;              // "Código"
    QLineEdit *Edit2 = nullptr;              // "Nome"
    QComboBox *cxLookupComboBox1 = nullptr;  // "Deposito de Destino" (DEPONOME, data DEPOSITO)
    frota::ui::DateBox *cxDateEdit1 = nullptr; // "Data", DD/MM/YYYY, may be emptied
    std::vector<QLineEdit *> cxCurrencyEdit; // "1º" to "10º": days of installments 1 to 10
    QLineEdit *Edit13 = nullptr;             // "Taxa de juros"
    QPushButton *SBGravar = nullptr;         // "Confirmar"
    QPushButton *SBCancelar = nullptr;       // "Cancelar"

    // Deposit list (DEPOSITO, DEPONOME by name) on DM1's main connection; open while a deposit
    // transfer is being chosen.
    std::unique_ptr<frota::db::Query> ADOQDeposito;

    // The layout items (caption and control); hidden items are not shown.
    QWidget *ItemCodigo = nullptr;
    QWidget *ItemNome = nullptr;
    QWidget *ItemDeposito = nullptr;
    QWidget *ItemData = nullptr;
    QWidget *ItemDias = nullptr;
    QWidget *ItemJuros = nullptr;

    // Prepares the kind. False when the dialog cannot be used (unknown kind, database error);
    // the reason has been shown and the dialog closes itself.
    bool FormShow();
    void SBGravarClick();
    void SBCancelarClick();
    void FormClose();
    // Every way of closing (Confirmar, Cancelar, close box, Escape) passes here.
    void done(int result) override;
    void cxTextEdit2KeyPress(QChar key);
    void cxLookupComboBox1KeyPress(QChar key);
    void cxDateEdit1KeyPress(QChar key);

    // The company's account level read at show (QGRAU, 0 when missing).
    int grauEmpresa() const { return m_qgrau; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool proporCodigo();
    bool gravarCodigoNome();
    bool gravarCondicao();
    bool gravarTransferencia();
    void falhaGravacao(const QString &detalhe);
    void fechar();

    const frota::fleet::TipoCadastroInfo *m_tipo = nullptr;
    int m_qgrau = 0;
    bool m_preparado = false;
};

extern TFCadGeral *FCadGeral;
