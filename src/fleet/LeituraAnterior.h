#pragma once
// The vehicle's supplies around an entry, read the one way the entry panel and the embedded
// SP_ABASTECIMENTO_FIM both use: the supplies of a vehicle follow their codes (CODIGO), of any
// company and any kind, whatever their dates.
//
//     const LeituraVeiculo anterior = LeituraAnterior(conexao, 12, 0);   // before a new entry
//     cxCurrencyEdit5->setValue(anterior.leitura);

#include <optional>
#include <QDate>

#include "core/Currency.h"

namespace frota::db {
class Connection;
}

// One supply's odometer reading (KMRODA) and date (CONDAT).
struct LeituraVeiculo {
    frota::Currency leitura;
    QDate data;
    bool existe = false;   // false: the vehicle has no such supply (reading 0, the zero date)
};

// The vehicle's supply before entry `codigo` (before every entry when `codigo` is 0, a new
// entry): the one with the highest code below it. Throws DbError.
LeituraVeiculo LeituraAnterior(frota::db::Connection &conexao, int veiculo, int codigo);

// The vehicle's supply after entry `codigo`: the one with the lowest code above it. Throws
// DbError.
LeituraVeiculo LeituraSeguinte(frota::db::Connection &conexao, int veiculo, int codigo);
