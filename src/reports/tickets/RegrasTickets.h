#pragma once
// The rules of the 76 mm tickets that do not need a database or a report: the customer blocks of
// the sale ticket and of the restaurant order, the quote test, the installment heading, the
// cash-discount flag, the footer height, the time stamp and the printer each ticket goes to.
// Pure functions.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "core/Currency.h"

namespace tickets {

// What the customer blocks read of the sale header and its vehicle.
struct DadosCliente {
    QString retiradoPor;      // as stored (blank: nobody)
    QString endereco;
    QString bairro;
    QString cidade;
    QString uf;
    QString cep;
    QString fone;
    QString complemento;
    QString pontoReferencia;
    bool temVeiculo = false;
    QString placa;
    QString modelo;
    QString ano;
    QString anoModelo;
    QString cor;
    frota::Currency km;       // MAQHORTRAB
    QString vendedor;
    QString indicador;
};

// The sale ticket's city line: the city, and only with a city " - " + UF and " - CEP " + postcode
// (each when present); trimmed.
QString LinhaCidadeVenda(const QString &cidade, const QString &uf, const QString &cep);
// The restaurant order's: as above, but " - CEP " + postcode whenever the postcode is present.
QString LinhaCidadeComanda(const QString &cidade, const QString &uf, const QString &cep);

// The sale ticket's block: every present line after a CR (so it begins with one), in the order
// collector, address, district, city line, phone (only with a digit), complement, reference,
// vehicle (an empty line, "PLACA ", "MODELO ... ANO .../...", "COR ", "KM "), an empty line,
// "VENDEDOR: ", the referrer, an empty line.
QString BlocoClienteVenda(const DadosCliente &d);
// The restaurant order's block: the present lines joined by CRs (no leading one): address,
// district, city line, phone, complement, reference, then the vehicle (an empty line, PLACA,
// MODELO, COR; no KM).
QString BlocoClienteComanda(const DadosCliente &d);

// A quote: the sale type's name is "ORÇAMENTO" in upper case (so "Orçamento" is one too).
bool EhOrcamento(const QString &tipoSaida);
// The installment heading of a sale: "VENCIMENTOS" for VENDAV "N", otherwise "RECEBIMENTO".
QString TituloParcelas(const QString &vendaAVista);
// The cash-discount flag: "N" for a sale with a discount (additional + items), else the
// parameter's flag for a quote, else "N".
QString InformaDescontoAVista(frota::Currency descontoAdicional, frota::Currency descontoItens,
                              const QString &orcamentoSN, const QString &parametro299);
// The sale ticket's footer height in millimetres: footer size + 200 units of 1/96 inch.
double AlturaRodapeMm(int tamanhoRodape);
// "HH:MM:SS DD/MM/YYYY".
QString CarimboHora(const QDateTime &momento);
// A line of 30 underscores (the signature line).
QString LinhaAssinatura();

// Where each ticket goes; an empty answer leaves the template's printer.
enum class Ticket {
    Venda, ComandaRestaurante, Cozinha, CozinhaAdicional, CozinhaDelivery, Delivery, ComandaMesa,
    ComandaMultVend, ReciboCaixa, CupomTroca
};
QString ImpressoraDoTicket(Ticket t, const QString &impressoraVenda, const QString &impressoraCaixa,
                           const QString &impressoraCozinha);

} // namespace tickets
