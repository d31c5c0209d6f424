#pragma once
// Amounts and dates written out in Brazilian Portuguese, as receipts print them ("a quantia de
// cento e vinte e três reais e quarenta e cinco centavos", "10 de março de 2024"), and the
// currency text of price labels.

#include <QDate>
#include <QString>

#include "core/Currency.h"

namespace frota {

// The amount in words, rounded to cents (half away from zero): "zero reais", "um centavo",
// "um real e um centavo", "cem reais", "mil e um reais", "um milhão de reais", "dois milhões e
// quinhentos mil reais e setenta e cinco centavos". A negative amount begins with "menos ".
QString Extenso(Currency valor);

// The date in words: "10 de março de 2024" (day without a leading zero, month in lower case).
// An invalid date gives an empty text.
QString DataExtenso(const QDate &data);

// The Brazilian currency text of an amount, two decimals: "R$ 1.234,56", "-R$ 5,00".
QString TextoMoeda(Currency valor);

} // namespace frota
