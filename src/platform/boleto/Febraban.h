#pragma once
// The FEBRABAN bank collection slip ("boleto de cobrança") codes that every bank shares: the
// 44-digit barcode, its general check digit, the due factor, the amount field and the 47-digit
// digitable line with its read-back into the barcode. What a bank puts in the 25-digit free field
// lives in BankRules.
//
// Barcode, positions counted from 1:
//    1- 3  bank number              4  currency "9" (real)         5  general check digit
//    6- 9  due factor              10-19  amount in cents           20-44  free field
//
// Digitable line (47 digits, printed as "AAAAA.AAAAA BBBBB.BBBBBB CCCCC.CCCCCC D EEEEEEEEEEEEEE"):
//    field 1  bank, currency, free field 1-5, modulus-10 digit
//    field 2  free field 6-15, modulus-10 digit
//    field 3  free field 16-25, modulus-10 digit
//    field 4  the barcode's general check digit
//    field 5  due factor and amount

#include <optional>
#include <QDate>
#include <QString>
#include <QStringView>

#include "core/Currency.h"

namespace frota::boleto {

inline constexpr int BarcodeLength = 44;
inline constexpr int FreeFieldLength = 25;
inline constexpr int DigitableLineDigits = 47;

// True when the text is not empty and holds only the digits 0-9.
bool isDigits(QStringView text);

// Sum of the digits multiplied by the weights 2, 3, ..., maxWeight, 2, 3, ... from the rightmost
// digit leftwards. The text must hold digits only.
int weightedSum(QStringView digits, int maxWeight = 9);

// Modulus-10 check digit: digits multiplied by 2, 1, 2, 1, ... from the right, the digits of
// each product added, and 10 minus the remainder of the sum by 10 (0 when the remainder is 0).
int modulo10(QStringView digits);

// The barcode's general check digit over its 43 other digits (positions 1-4 and 6-44): modulus
// 11 with weights 2 to 9 from the right, 11 minus the remainder, where 0, 10 and 11 become 1.
int generalCheckDigit(QStringView digits43);

// The due factor: days since 07/10/1997, 1000 on 03/07/2000 and 9999 on 21/02/2025, starting
// again at 1000 on 22/02/2025 (and every 9000 days after). Due dates before 03/07/2000 have no
// four-digit factor and are refused.
std::optional<int> dueFactor(const QDate &dueDate, QString *error = nullptr);

// Amounts a slip may carry: 0,01 to 99.999.999,99. The amount is taken to the cent (half a cent
// away from zero) before the check.
Currency slipAmount(Currency amount);
std::optional<QString> amountField(Currency amount, QString *error = nullptr);

// Puts the barcode together: bank number (3 digits), currency 9, the general check digit, due
// factor, amount and the bank's free field (25 digits).
std::optional<QString> buildBarcode(int bank, const QDate &dueDate, Currency amount,
                                    QStringView freeField, QString *error = nullptr);

// True for 44 digits whose general check digit is right.
bool isValidBarcode(QStringView barcode);

// The digitable line of a valid barcode, with its dots and blanks (54 characters). An invalid
// barcode gives an empty text.
QString digitableLine(QStringView barcode);

// Reads a digitable line back into its barcode. Dots and blanks are ignored; the 47 digits must
// carry right field digits and a right general check digit.
std::optional<QString> barcodeFromDigitableLine(QStringView line, QString *error = nullptr);

} // namespace frota::boleto
