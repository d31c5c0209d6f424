#pragma once
// The data of a receipt of receivable titles (table RECEB_TIT): its header with the amount in
// words, the installments it settled, the payment forms, the change, the cheques and the
// installments of the title its renegotiation opened; the 40-column text of one copy; and the
// pipelines and reports of the 80 mm and A4 layouts. No windows, no print sequence.

#include <memory>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

#include "core/Currency.h"

namespace frota::db {
class Query;
}
namespace frota::report {
class Report;
}

struct CabecalhoRecibo {
    bool Encontrado = false;
    int Recebimento = 0;         // RECEBTIT
    QDateTime DataLancamento;    // DATALAN
    QString Cliente;             // CLIENOME: "<code> - <name>"
    QString Documento;           // DOC: CPF of a person, CNPJ of a company
    QString EnderecoCliente;     // CLIEENDERECO
    QString CidadeCliente;       // CIDADE: "<city> - <UF> CEP <postal code>"
    QString EmpresaNome;         // EMPNOME
    QString EmpresaFantasia;     // EMPFANTASIA
    QString EmpresaCidade;       // LCIDADE
    QString EmpresaCnpj;         // EMPCNPJ
    QString EmpresaEndereco;     // LENDERECO: "<street>, <number>"
    frota::Currency Total;       // cheques + cash + bank + renegotiation + card + returns - change
    QString TotalExtenso;        // valor_ext
};

// An installment the receipt wrote off (TIT_REC_BAIXA_SIMULADA with its title and installment).
struct BaixaRecibo {
    int EmpresaBaixa = 0;
    int Titulo = 0;
    QString Parcela;             // PARCTITREC
    QString Tipo;
    bool Baixa = false;          // BAIXA 'S'
    bool ParcelaExiste = false;  // the title and installment are there (the A4 layout lists only those)
    QString NumeroDocumento;     // TITRECNUMDOC
    QDate Vencimento;            // PARTITRECVENC
    frota::Currency ValorBaixado, ValorTotal, Multa, Juros, Desconto, ValorRecebido;
    frota::Currency ValorParcela, Saldo;
    int Atraso = 0;
    QString FormaPagamento;      // FORMPAGTIPO of the title
    QString Cobranca;            // nom_tip
};

struct PagamentoRecibo {
    int Parcela = 0;
    QString Forma;               // FORMPAGTIPO
    frota::Currency Valor;       // VALPAR
    QString TitInt;
};

struct ChequeRecibo {
    QString Banco, Agencia, Conta, Numero, Emitente;
    frota::Currency Valor;
    QDate Vencimento;
};

struct ParcelaRenegociada {
    QString NumeroDocumento;
    QString Parcela;
    frota::Currency Valor;
    QDate Vencimento;
    QString Forma;
};

struct DadosRecibo {
    CabecalhoRecibo Cabecalho;
    std::vector<BaixaRecibo> Baixas;
    std::vector<PagamentoRecibo> Pagamentos;
    std::vector<PagamentoRecibo> Trocos;
    std::vector<ChequeRecibo> Cheques;
    int TituloRenegociado = 0;   // the title the receipt's renegotiation opened; 0 none
    std::vector<ParcelaRenegociada> Renegociacao;
};

// The receipt parameters of a company, read in one statement: 112, 149 and 152 (ABILIT, "S" when
// missing; read, used by nothing), 150 the layout and 151 the copies (VALOR, 1 when missing).
struct ParametrosRecibo {
    QString Imprimir = QStringLiteral("S");
    QString Documento = QStringLiteral("S");
    QString Desconto = QStringLiteral("S");
    int Modelo = 1;
    int Vias = 1;
};
ParametrosRecibo LerParametrosRecibo(frota::db::Query &q, int empresa);

// The layout of parameter 150: 1 the 40-column text, 3 the A4 sheet, anything else the 80 mm one.
enum class ModeloRecibo { Texto40C, Termica, A4 };
ModeloRecibo ModeloDoRecibo(int parametro150);

// Reads receipt `recebimento` of company `empresa` (every statement with bound values). The
// renegotiated title is the receipt's first title in TIT_REC (several renegotiated titles list
// the first one's installments). Throws DbError.
DadosRecibo LerRecibo(frota::db::Query &q, int recebimento, int empresa);

// The 40 columns of one copy, line by line (ten empty lines at the end). `hoje` is printed after
// "DATA ". Texts are cut to their columns; amounts never are (an amount longer than its column
// widens its line).
QStringList TextoRecibo40C(const DadosRecibo &dados, const QDate &hoje);

// The 80 mm receipt ("recibo_termica.json") and the A4 receipt ("recibo_titulo_a4.json") with
// their pipelines filled from the data; nullptr with *erro when the template cannot be read.
std::unique_ptr<frota::report::Report> RelatorioReciboTermica(const DadosRecibo &dados, QString *erro = nullptr);
std::unique_ptr<frota::report::Report> RelatorioReciboA4(const DadosRecibo &dados, QString *erro = nullptr);
