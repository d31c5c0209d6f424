#pragma once
// The statements of the bank slips, window-free: the installments of a selection with their
// accounts, the account row, the installments as the slips take them, the payer's address,
// the detail lines of a slip, the write-back of the codes and the company's SMTP settings.
// Every value is bound; failures of the database raise frota::db::DbError.

#include <array>
#include <optional>
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

#include "core/Currency.h"
#include "reports/boletos/FiltroBoleto.h"

namespace frota::db {
class Connection;
class Query;
}

// An installment of the selection with the account it names (the account query).
struct ContaDaParcela {
    int Empresa = 0;          // P.EMPCODIGO
    int Titulo = 0;           // P.TITREC
    QString Parcela;          // PARCTITREC
    QString NroBanco;         // NROBANCO as text ("0" for none)
    QString NroConta;         // NROCONTA
    QString EmpresaBanco;     // CB.EMPCODIGO as text; empty when the account is not registered
    QDate VenBoleto;          // invalid when NULL
    int Dia = 0;              // days from the installment's due date to the server's today
    bool Aberta = true;       // open by the rule of reports/ParcelaAberta.h
};

// The account query for every piece of the selection, in the selection's order. A pair the
// database does not have is refused (ErroBoleto naming it).
std::vector<ContaDaParcela> LerContasDasParcelas(frota::db::Query &consulta, const TFiltroBoleto &filtro);

// The account row (CONT_BANC with its bank and owning company).
struct ContaBancaria {
    QString Document, ContAgencia, Carteira, ContBancTitular, Contrato, TipPessoa;
    QString CodTransmCnab400, CodTransmCnab240, Convenio, ClientId, ClientSecret, KeyUser;
    int SeqRem = 0, TipDist = 0, CaracTitulo = 0, RepEmissao = 0, TipCarteira = 0, SslLib = 0;
    QString BancNome, Variacao, Digito, DigAge;
    QString EmpCep, EmpBairro, EmpCidade, EmpEndereco, EmpUf, EmpFone1, EmpCnpj;
};
std::optional<ContaBancaria> LerContaBancaria(frota::db::Query &consulta, int empresa, int banco,
                                              const QString &conta);

// An installment as the slip takes it (the installment query).
struct ParcelaBoleto {
    QString CliNome;
    QString Cliente;          // T.CLIECODIGO as text
    int Empresa = 0;
    int Titulo = 0;
    QString Parcela;
    QString ObsTitulo;        // BOLOBST
    QString ObsParcela;       // BOLOBSP
    frota::Currency MoraDia;         // MORADIA
    QString DocPagador;       // DOCP, digits only
    QString Documento;        // DOCT: document number, a blank, installment
    frota::Currency Valor;           // VALBOLETO
    QDate VenBoleto;
    QDate DataTitulo;         // TITRECDATA
    QString NossoNro;
    QString Carteira;
    frota::Currency Multa;
};
// The open installments (reports/ParcelaAberta.h) of the selection, in the selection's order, or
// by payer name (the database's collation) and slip due date.
std::vector<ParcelaBoleto> LerParcelasBoleto(frota::db::Query &consulta, const TFiltroBoleto &filtro,
                                             bool porSacado);

// Street, number, district, city, UF and postal code of the customer's billing address (type 4),
// else of the address with the lowest type; six empty texts when there is none.
std::array<QString, 6> LerEnderecoSacado(frota::db::Query &consulta, const QString &cliente);

// One detail line of a slip: the sales of the title's cash receipt, then the installments its
// receipt wrote off ("Titulo Renegociado").
struct DetalheBoleto {
    QString Tipo;
    QString Nome;
    QString Doc;
    QDate Data;
    frota::Currency Valor;
};
std::vector<DetalheBoleto> LerDetalhesBoleto(frota::db::Query &consulta, int empresa, int titulo);

// The 108-character line of a detail: type (30), blank, name (35), blank, document (15), blank,
// date "DD/MM/YYYY", value "#,##0.00" right-aligned in 15. Longer texts are cut, accents kept.
QString LinhaDetalheBoleto(const DetalheBoleto &d);
// "TOTAL " + 83 dots + " Valor: " + the total as "R$ ###,##0.00" filled to 18 characters.
QString LinhaTotalDetalheBoleto(frota::Currency total);

// The codes of one slip to write back onto its installment.
struct CodigosParcela {
    int Empresa = 0;
    int Titulo = 0;
    QString Parcela;
    QString CodigoBarras;
    QString LinhaDigitavel;
    QString NossoNumero;
};
// Writes the codes of every slip in one transaction on the query's connection: all or nothing.
// An installment that no longer exists fails the whole write.
void GravarCodigosBoleto(frota::db::Query &consulta, const std::vector<CodigosParcela> &codigos);

// The company's SMTP settings (EMPRESA_NFE); nullopt when the company has no row.
struct ConfiguracaoSmtp {
    QString Servidor, Porta, Usuario, Senha, ConexaoSegura;
};
std::optional<ConfiguracaoSmtp> LerConfiguracaoSmtp(frota::db::Query &consulta, int empresa);
