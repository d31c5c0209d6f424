#pragma once
// The 40-column sale receipt as text: the lines of the receipt of one sale, built from the sale
// document data sets (header, items, returns, services, vehicle, total lines, installments) and
// the print switches, for one of its two routes:
//   - Spooler: one raw job for a receipt printer (Windows-1252, CR LF, the total lines marked
//     with the printer codes ESC F ESC 5 before their line end);
//   - Canvas: drawn line by line on the 40-column canvas printer (services listed, the vehicle
//     block, the address under its switches, rules of 53 hyphens when condensed).
// Pure: no database, no printer, no clock (the time of the "FATURA: " line is an input).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTime>
#include <vector>

#include "core/Currency.h"

namespace vendas {

class ConjuntoDados;

enum class RotaRecibo40 { Spooler, Canvas };

// Control bytes after the text of a total line of the spooler route.
inline constexpr char kCodigosLinhaTotal[] = "\x1B" "F" "\x1B" "5";

struct LinhaRecibo40 {
    QString texto;
    bool linhaTotal = false;   // spooler: kCodigosLinhaTotal before the line end
};

// The company of the receipt's head.
struct EmpresaRecibo40 {
    QString fantasia;
    QString endereco;
    QString numero;
    QString fone;
};

// The switches and inputs of one print. The print switches count as on only when they hold 1.
struct OpcoesRecibo40 {
    RotaRecibo40 rota = RotaRecibo40::Spooler;
    quint8 condensado = 0;        // ImprimeCondensado (canvas)
    quint8 documento = 0;         // ImprimeDocumento (canvas)
    quint8 endereco = 0;          // ImprimeEndereco (canvas)
    quint8 localEntrega = 0;      // ImprimeLocalEntrega (canvas)
    quint8 enderecoEmpresa = 0;   // ImprimeEnderecoEmpresa (canvas company address line)
    QString mensagemCupom;        // MensagemCupom (canvas tail)
    QTime hora;                   // the current time of the "FATURA: " line
};

// The data sets the receipt reads (as the sale document openers leave them).
struct DadosRecibo40 {
    const ConjuntoDados &venda;        // ADOQVendas
    const ConjuntoDados &produtos;     // ADOQProdVend
    const ConjuntoDados &devolvidos;   // ADOQProdDev
    const ConjuntoDados &servicos;     // ADOQVServico
    const ConjuntoDados &veiculo;      // ADOQVendVeic
    const ConjuntoDados &totais;       // ADOSPTotalVenda
    const ConjuntoDados &parcelas;     // ADOQVParcel
    EmpresaRecibo40 empresa;
};

struct Recibo40 {
    std::vector<LinhaRecibo40> linhas;
    frota::Currency totalProdutos;    // products less returns, before the print resets it
    frota::Currency totalDevolucao;   // the returns total
    QString codigoItem;               // the code column of the last item (spooler)
    QString exigeAssinatura = QStringLiteral("N");   // "S": an installment collected as a title

    // The texts of the lines, without the control bytes.
    QStringList textos() const;
    // The lines as a readable text for golden files: one line each, between bars so that
    // trailing blanks show, "<ESC>F<ESC>5" after a total line's text.
    QString textoLegivel() const;
    // The spooler job: each line's text in Windows-1252 (control characters of the data as
    // blanks), the total lines' codes, CR LF.
    QByteArray bytes() const;
};

// The receipt of the sale that the data sets hold. The stored collector (RETIRADPOR as typed
// at the sale, blank for none) is read from the header field RETIRADPOR_VENDA.
Recibo40 MontarRecibo40(const DadosRecibo40 &dados, const OpcoesRecibo40 &opcoes);

} // namespace vendas
