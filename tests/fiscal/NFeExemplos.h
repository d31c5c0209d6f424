#pragma once
// Small documents for the reader and DANFE tests, written by NFeGerador: an NF-e with every
// optional group, an NFC-e, and the authorised form (nfeProc with its protocol).

#include <QByteArray>
#include <QString>

#include "fiscal/NFeFonte.h"

namespace frota::test {

// An NF-e of company 11.222.333/0001-81 (São Paulo, normal regime) to a company in Rio de
// Janeiro: items with ICMS, ST and IPI, transport with carrier, vehicle and volumes, a referred
// key, term billing with two instalments, complementary text in three parts; `itens` copies of
// the first item (each of 10.00).
NFeFonte exemploNFe(int itens = 1);
// An NFC-e to a consumer with CPF, paid in cash and by card, in homologation.
NFeFonte exemploNFCe();
// An NF-e of the simple regime (CSOSN), abroad, with fuel and PIS/COFINS by quantity.
NFeFonte exemploNFeExterior();

// The document's unsigned text.
QByteArray textoNFe(const NFeFonte &f);
// The document inside an nfeProc with a protocol (cStat 100) received at `dhRecbto`.
QByteArray comProtocolo(const QByteArray &nfe, const QString &chave, const QString &nProt = QStringLiteral("135250000012345"),
                        const QString &dhRecbto = QStringLiteral("2025-11-10T10:01:02-03:00"));

} // namespace frota::test
