#pragma once
// The selections of the management and stock reports, typed: no text of the caller reaches a
// statement. Each has a command-line text form ("chave=valor;...").

#include <optional>
#include <QDate>
#include <QString>
#include <vector>

class Condicoes;

// The sales of the product and monthly reports (over SAIDA): company, period of SAIDATA,
// customer, seller and sale types; every criterion given must hold. Cancelled sales never count.
struct TFiltroVendas {
    int Empresa = 0;                  // 0: any company
    std::optional<QDate> De, Ate;     // SAIDATA, whole days
    int Cliente = 0;
    int Vendedor = 0;
    std::vector<int> TiposSaida;      // empty: any

    // "empresa=1;periodo=01/03/2024-31/03/2024;cliente=5;vendedor=2;tipos=1,3".
    static std::optional<TFiltroVendas> DeTexto(const QString &texto, QString *erro = nullptr);
    QString Texto() const;
    // Adds the conditions over the sale alias `s` ("SA", "S").
    void Aplicar(Condicoes &c, const QString &s) const;
};

// The stock transfers of the transfer lists (over MOV_ESTOQUE): company, period of MOVDATA,
// depots and state (on its way: not received yet; received).
struct TFiltroTransferencia {
    enum class Situacao { Todas, Abertas, Recebidas };
    int Empresa = 0;
    std::optional<QDate> De, Ate;     // MOVDATA
    int DepositoOrigem = 0;           // DEPOSRETI
    int DepositoDestino = 0;          // DEPOSDEST
    Situacao Estado = Situacao::Todas;

    // "empresa=1;periodo=01/03/2024-31/03/2024;origem=2;destino=3;situacao=abertas|recebidas|todas".
    static std::optional<TFiltroTransferencia> DeTexto(const QString &texto, QString *erro = nullptr);
    QString Texto() const;
    // Adds the conditions over the transfer alias `m`.
    void Aplicar(Condicoes &c, const QString &m) const;
};
