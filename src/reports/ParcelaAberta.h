#pragma once
// What an open receivable installment (PARCEL_TITREC) is: the one rule of the bank slips, the
// payment booklets and the slip procedure of the embedded database. An installment is open when
//   - its flag PARTITRECABFEC is 'A' (a closed one is 'F'),
//   - something is left to pay (PARTITRECSALDPG above zero), and
//   - no write-off in force (TIT_REC_BAIXA with SITUACAO 'A') closed it.
// Any one of the three missing closes it: a receipt that paid it sets 'F' and the balance 0, a
// renegotiation writes it off.
//
//     q.add("WHERE T.CAIREC=:CAI AND " + CondicaoParcelaAberta(QStringLiteral("P")));
//     q.add("SELECT P.PARCTITREC," + ColunaParcelaAberta(QStringLiteral("P")) + " AS ABERTA ...");

#include <QString>

// The condition over the installment table under `alias` (no values to bind).
QString CondicaoParcelaAberta(const QString &alias);

// The same as a column: 1 for an open installment, 0 for a closed one.
QString ColunaParcelaAberta(const QString &alias);
