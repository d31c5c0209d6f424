#pragma once
// The figures of a fuel supply: kilometres driven since the vehicle's last reading, the
// consumption average, the total, and the texts the entry panel shows for them. No window and
// no database here, so each rule can be checked on its own.

#include <optional>
#include <QDate>
#include <QString>

#include "core/Currency.h"

// Above this distance between two readings the user is warned (the entry is still accepted).
inline constexpr frota::Currency LimiteIntervaloOdometro = frota::Currency::fromInt(1000);

enum class RecusaOdometro {
    Nenhuma,
    Menor,   // the reading is lower than the last one
    Igual    // the reading equals the last one
};

struct CalculoOdometro {
    RecusaOdometro recusa = RecusaOdometro::Nenhuma;
    frota::Currency kmRodado;       // reading minus last reading (0 when refused or empty)
    frota::Currency mediaConsumo;   // kilometres per unit of fuel
    bool intervaloGrande = false;   // more than 1000 km since the last reading
    QString texto;                  // what the "Média" box shows
};

// The odometer computation when the odometer, quantity or vehicle box is left.
// `odometro` is nullopt when the box is empty. A refused reading gives zero kilometres, a zero
// average and an empty text, so nothing of an earlier reading stays on the panel.
CalculoOdometro CalcularOdometro(std::optional<frota::Currency> odometro, frota::Currency ultimaLeitura,
                                 frota::Currency quantidade);

// Kilometres divided by the quantity, to four decimals, halves to even; 0 unless the distance,
// the quantity and the last reading are all non-zero (a vehicle's first supply has no average).
frota::Currency CalcularMediaConsumo(frota::Currency kmRodado, frota::Currency quantidade,
                                     frota::Currency ultimaLeitura);

// Quantity times unit price, to the total's two decimals. Throws CurrencyError beyond the range.
frota::Currency CalcularTotal(frota::Currency quantidade, frota::Currency valorUnitario);

// The messages of the odometer computation.
QString MensagemRecusaOdometro(RecusaOdometro recusa);
QString MensagemIntervaloOdometro(frota::Currency kmRodado);

// "km Rodado 1.234,5 Média 12,3" as the computation writes it.
QString TextoKmRodado(frota::Currency kmRodado, frota::Currency mediaConsumo);
// "km rodado 1234,5 Média 12,3": the text shown when a saved supply is opened for change,
// in the general number format.
QString TextoKmRodadoLancamento(frota::Currency kmRodado, frota::Currency mediaConsumo);

// The refusal of a date earlier than the vehicle's previous supply.
QString MensagemDataAnterior(const QDate &dataUltimoAbastecimento);
