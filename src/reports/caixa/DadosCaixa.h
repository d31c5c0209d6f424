#pragma once
// The data of the cash-desk reports: the data sets the reports print, by their specified names,
// the pipelines that feed the templates under their user names, and the openers that fill them
// from checked inputs. No window and no print sequence here; the report module's procedures
// (UDMPrint_Caixa.cpp) call these and print, tests call them directly.
//
// Every value goes into the statements as a bound parameter. Amounts are read exactly and
// added up in C++ or in ten-thousandths; a balance never passes through a floating value.

#include <memory>
#include <optional>
#include <QString>
#include <vector>

#include "core/Currency.h"
#include "platform/db/MemoryDataSet.h"
#include "reports/caixa/FiltroCaixa.h"

namespace frota::db {
class Connection;
}
namespace frota::report {
class DataSetPipeline;
class MemoryPipeline;
}

namespace frota::caixa {

// The closing report's filter: the closed entries (SITUA 'F') of a company's closing, of one
// operator (0: every operator) or, when a register is given, of that register's entries.
struct FiltroFechamento {
    int empresa = 0;
    int fechamento = 0;
    int usuario = 0;
    int caixa = 0;
    // The conditions as the statements use them (named values :EMP, :USU, :CAIXA).
    QString condicoes() const;
};

// A payment form of an entry of the entries report, with the running balance of the report
// after it.
struct FormaLancamento {
    QString forma;
    Currency debito;
    Currency credito;
    Currency total;
    Currency saldo;
};

// The running values of the entries report, computed over its data before it is laid out, so
// every output of the same data shows the same numbers: per entry (a row of ADOSPQCaixa, in
// order) its payment forms; the final running total, debit and credit.
struct SaldosLancamentos {
    std::vector<std::vector<FormaLancamento>> porLancamento;
    Currency total;
    Currency debito;
    Currency credito;
};

// The header of a referral commission statement.
struct CabecalhoExtrato {
    bool encontrado = false;
    QString empresa;        // EMPFANTASIA
    QVariant data;          // DATLAN
    QString indicador;      // the referrer's code and name
    QString usuario;        // USUARIO
    QString lancamento;     // CAICOD, empty when the commission has no cash-desk entry
};

class TDadosCaixa {
public:
    explicit TDadosCaixa(frota::db::Connection &relatorio);
    ~TDadosCaixa();
    TDadosCaixa(const TDadosCaixa &) = delete;
    TDadosCaixa &operator=(const TDadosCaixa &) = delete;

    // --- data sets (all on the report connection: setting it disconnected closes them) --------
    frota::db::MemoryDataSet ADOSPImpCaixa;        // FORMA, DAT, DOC, TIPO, HIST, DEBITO, CREDITO, TOTAL
    frota::db::MemoryDataSet ADOQCxFormapag;       // FORMPAG, FORMPAGTIPO, VALOR
    frota::db::MemoryDataSet ADOQOcorencia;        // CAICOD, CAIDAT, CAIDOC, VALTOT, HISTORICO
    frota::db::MemoryDataSet ADOSPQCaixa;          // CODIDO, DAT, DOC, TIPO, HIST, EMP
    frota::db::MemoryDataSet ADOSPQCaixaForP;      // FORMA, DEBITO, CREDITO, TOTAL (one entry)
    frota::db::MemoryDataSet ADOSPCXTotal;         // FORDES, SALINI, VALDEB, VALDCRE, SALTOT
    frota::db::MemoryDataSet ADOQCaixaLancamentos; // SEQ, CODIGO, FORMA, DAT, DOC, TIPO, HIST, DEBITO,
                                                   // CREDITO, TOTAL, USUARIO, SITUA
    frota::db::MemoryDataSet ADOQCaixaC;           // one entry: CAICOD ... EMPCODIGO
    frota::db::MemoryDataSet ADOQCaixFPG;          // VALOR, FORMPAGTIPO of that entry
    frota::db::MemoryDataSet ADOQExtratoIndicador; // the commission's sales, returns, returned items
    frota::db::MemoryDataSet ADOQCaixa;            // the commission's cash-desk entry, per form

    // --- pipelines, by the user names the templates use ---------------------------------------
    std::shared_ptr<frota::report::DataSetPipeline> ppDBPImpCaixa;        // "DBPCaixa1"
    std::shared_ptr<frota::report::DataSetPipeline> frxDBDataset1;        // "frxDBDCaixa"
    std::shared_ptr<frota::report::DataSetPipeline> ppDBPForPag;          // "DBPForPag"
    std::shared_ptr<frota::report::DataSetPipeline> frxDBDForPag;         // "frxDBDForPag"
    std::shared_ptr<frota::report::DataSetPipeline> ppDBPOcorencia;       // "DBPOcorencia"
    std::shared_ptr<frota::report::DataSetPipeline> ppDBPQCaixa;          // "DBPQCaixa"
    std::shared_ptr<frota::report::MemoryPipeline> ppDBPFormaPag;         // "DBPQCaixa1": one entry's forms
    std::shared_ptr<frota::report::DataSetPipeline> ppDBPCXTotal;         // "DBPCXTotal"
    std::shared_ptr<frota::report::DataSetPipeline> ppDBPCaixaLancamentos;// "DBPOcorencia1"
    std::shared_ptr<frota::report::DataSetPipeline> frxDBDCaixa;          // "DBDCaixa"
    std::shared_ptr<frota::report::DataSetPipeline> frxDBDCaixaFormaPag;  // "DBDCaixaFormaPag"
    std::shared_ptr<frota::report::DataSetPipeline> ppDBPExtratoIndicador;// "DBPExtratoIndicador"
    std::shared_ptr<frota::report::DataSetPipeline> ppDBPCaixa;           // "DBPCaixa"

    // --- openers -------------------------------------------------------------------------------
    // The output parameters of the movement procedures.
    struct Operador {
        QString nome;       // @NOM
        QString mensagem;   // @MEN
    };
    // The movement of a period (AbrirtabelasCX): with `tipo` "G" the movement rows ADOSPImpCaixa
    // and the balance per payment form ADOQCxFormapag; otherwise the entries ADOSPQCaixa and the
    // summary per form ADOSPCXTotal; in both cases the open occurrences ADOQOcorencia of the
    // company, of the register when a register is given, else of the operator. With a register
    // every part is that of the entries made on it (CAIXA_FRENTE.CAIXA, the occurrences' CAIXA)
    // whoever made them, the operator filter aside, as in the closing report: an operator who
    // moves from one register to another takes no entry along, and the registers' reports add
    // up to the report of the whole company. The operator's name is then the names of the
    // operators of the listed entries.
    Operador AbrirMovimento(const FiltroCaixa &filtro, const QString &tipo);
    // Every code of a filter names what exists: the company (EMPRESA), the operator when one is
    // given (USUARIO), the register when one is given (a register of the company in
    // CAIXA_FRENTE_EMPRESA_USUCOD, active or not). Otherwise RecusaImpressao naming the code:
    // a report of nothing is no report.
    void VerificarCodigos(const FiltroCaixa &filtro);
    // The same for a closing's filter, and the closing itself: entries or occurrences of the
    // company settled by it.
    void VerificarCodigos(const FiltroFechamento &filtro);

    // The open occurrences alone (part of AbrirMovimento).
    void AbrirOcorrencias(const FiltroCaixa &filtro);

    // The payment forms of one entry (ADOSPQCaixaForP), as the entries report reads them.
    void AbrirFormasLancamento(int empresa, int lancamento, const FiltroCaixa &filtro);
    // Runs AbrirFormasLancamento for every entry of ADOSPQCaixa, in order, and adds up the
    // running values from zero.
    SaldosLancamentos CalcularSaldosLancamentos(const FiltroCaixa &filtro);

    // The movements of one closing (ADOQCaixaLancamentos) with the "SALDO ANTERIOR" rows of the
    // forms of TIPO 'A' whose earlier closed movements do not balance to zero, the balance per
    // form (ADOQCxFormapag: forms of TIPO 'A' up to and including this closing, the others this
    // closing only, zeros left out) and the closing's occurrences (ADOQOcorencia).
    void AbrirFechamento(const FiltroFechamento &filtro);

    // One cash-desk entry (ADOQCaixaC) with its payment forms (ADOQCaixFPG); the entry's company
    // (0 when there is no such entry).
    int AbrirComprovante(int lancamento);

    // A referral commission: its header, its rows (ADOQExtratoIndicador: 'V' sales and 'E'
    // returned sales at their net totals, 'D' returned items as negative amounts, by TIPMOV and
    // PEDIDO) and the payment forms of its cash-desk entry (ADOQCaixa; empty without an entry).
    CabecalhoExtrato AbrirExtrato(int comissao);

private:
    frota::db::Connection &m_relatorio;
};

} // namespace frota::caixa
