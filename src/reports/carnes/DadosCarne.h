#pragma once
// The data of the payment booklets: the cash receipts of a sale, system parameter 56, and the
// booklet query in its two forms (the open installments of one cash receipt, or a typed
// selection of installments), plus the report of the booklet. No windows, no print sequence.

#include <memory>
#include <optional>
#include <QDate>
#include <QString>
#include <utility>
#include <vector>

namespace frota::db {
class Query;
}
namespace frota::report {
class Report;
class DataPipeline;
}

// The installments a booklet of CarneTitulo covers. Every criterion given must hold; a selection
// without any criterion is refused rather than printing every title of the database.
struct TFiltroCarne {
    int Empresa = 0;                 // the titles' company; 0: any
    std::vector<int> Titulos;        // TITREC codes; empty: any
    int Cliente = 0;                 // the titles' customer; 0: any
    std::optional<QDate> VencimentoDe, VencimentoAte;
    bool SomenteAbertas = false;     // only open installments (reports/ParcelaAberta.h)

    bool Vazio() const;
    void Limpar() { *this = TFiltroCarne(); }

    // The command-line form: "empresa=1;titulos=10,11;cliente=5;vencimento=01/03/2024-31/03/2024;
    // abertas=S". Nullopt with a Portuguese message for anything else.
    static std::optional<TFiltroCarne> DeTexto(const QString &texto, QString *erro = nullptr);
    QString Texto() const;
};

// A system parameter of PARAM_SISTEM as the booklets read it: ABILIT ("" when there is no row or
// it is NULL) and VALOR as an integer (0 when missing).
struct ParametroSistema {
    QString Abilit;
    int Valor = 0;
};
ParametroSistema LerParametroSistema(frota::db::Query &q, int empresa, int codigo);

// The cash receipts (CODIGO, EMPCOD) of a sale of a company, in receipt order.
std::vector<std::pair<int, int>> RecebimentosDaVenda(frota::db::Query &q, int pedido, int empresa);

// Opens the booklet query: the open installments (reports/ParcelaAberta.h) of cash receipt
// `caixa` of company `empresa` that are not collected by bank slip, by due date.
void AbrirCarneRecebimento(frota::db::Query &q, int caixa, int empresa);
// Opens the booklet query over the installments of the selection, by customer, document and due
// date. The selection must not be empty.
void AbrirCarneSelecao(frota::db::Query &q, const TFiltroCarne &filtro);

// The booklet pipeline (user name "ppDBPCarne") over the booklet query, amounts read exactly.
std::shared_ptr<frota::report::DataPipeline> PipelineCarne(frota::db::Query &q);

// The booklet report: "carne.json" (portrait, three stubs of 93.9 mm to an A4 page) when
// `retrato`, else "carne_paisagem.json" (landscape, 152.9 mm stubs), bound to `dados` (user
// name "ppDBPCarne"). Nullptr with *erro when the template cannot be read.
std::unique_ptr<frota::report::Report> RelatorioCarne(bool retrato, std::shared_ptr<frota::report::DataPipeline> dados,
                                                      QString *erro = nullptr);
