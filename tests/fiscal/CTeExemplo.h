#pragma once
// A signed CT-e for the reader, DACTE and e-mail tests, built by the writer from a source row
// (shipper, consignee, two referenced NF-es, two instalments), and its cteProc with an
// authority's protocol.

#include <QByteArray>
#include <QString>

#include "fiscal/CTeMontagem.h"

namespace frota::test {

// A party as the example's are made (RUA DAS FLORES 10, CENTRO, city code 3550308, phone and
// e-mail), with its own name, document, state registration, city name and state.
cte::CTeFonteCliente clienteCTeExemplo(const QString &nome, const QString &doc, const QString &ie, const QString &cidade,
                                       const QString &uf);
cte::CTeFonte fonteCTeExemplo();
// The CTe element signed by the test company's certificate (no XML declaration).
QByteArray cteAssinado(const cte::CTeFonte &fonte);
// A cteProc around it with a protocol of status cStat for this signature (its digVal).
QByteArray cteProc(const QByteArray &cteAssinado, const QString &chave, int cStat = 100,
                   const QString &nProt = QStringLiteral("135240000012345"));

} // namespace frota::test
