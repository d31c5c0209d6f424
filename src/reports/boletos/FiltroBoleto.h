#pragma once
// The installments a slip run covers: every installment of one title of a company, or a list of
// (title, installment) pairs of a company. The conditions are written with bound values only.
//
//     TFiltroBoleto f;
//     f.Empresa = 1;
//     f.Parcelas = {{120, "1"}, {120, "2"}, {131, "1"}};   // or f.Titulo = 120 for the whole title

#include <optional>
#include <QHash>
#include <QString>
#include <QVariantList>
#include <utility>
#include <vector>

struct TFiltroBoleto {
    int Empresa = 0;
    // The whole title (its installments in due-date order), when Parcelas is empty.
    int Titulo = 0;
    // Installments (title, installment number) in the order their slips are built.
    std::vector<std::pair<int, QString>> Parcelas;

    // True when it selects nothing: no company, or neither a title nor a pair.
    bool Vazio() const;
    void Limpar();

    // The text form of the command line: "EMP:TIT" for a whole title, "EMP:TIT/PAR,TIT/PAR..."
    // for pairs. Nullopt with a Portuguese message for anything else.
    static std::optional<TFiltroBoleto> DeTexto(const QString &texto, QString *erro = nullptr);
    QString Texto() const;
};

// One piece of a WHERE clause over PARCEL_TITREC (alias P) with its values in order, and the key
// under which a row of it is found in the selection's order.
struct CondicaoBoleto {
    QString Where;
    QVariantList Valores;
    QString Ordem;   // ORDER BY of the piece; empty when the pairs' own order rules
};

// The pieces that together select the filter's installments (pairs are split so that no
// statement carries more than a few hundred values). Pairs given twice count once.
std::vector<CondicaoBoleto> CondicoesBoleto(const TFiltroBoleto &filtro);

// The key of an installment among the pairs: installment numbers compare as the database
// compares them (case and trailing blanks aside).
QString ChaveParcela(int titulo, const QString &parcela);
// The position of each pair of the filter in its order, by ChaveParcela (empty for a title).
QHash<QString, int> PosicoesNoFiltro(const TFiltroBoleto &filtro);
