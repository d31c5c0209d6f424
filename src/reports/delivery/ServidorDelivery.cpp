/*
 * Registers FN_DATAFORMAT and FN_FORMATV as server functions that pass a non-NULL first argument
 * to FormatarData or FormatarValor and return NULL for a NULL one.
 */
#include "reports/delivery/ServidorDelivery.h"

#include "platform/db/ServerObjects.h"
#include "reports/delivery/RegrasDelivery.h"

using frota::db::Field;

namespace delivery {

void RegistrarObjetosDelivery()
{
    // The function-local static runs the registrations on the first call only; later calls do
    // nothing.
    static const bool feito = [] {
        frota::db::ServerObjects::registerFunction(QStringLiteral("FN_DATAFORMAT"), 3, [](const std::vector<Field> &a) -> QVariant {
            if (a.at(0).isNull())
                return QVariant();
            return FormatarData(a.at(0).asDateTime(), a.at(1).asString(), a.at(2).asString());
        });
        frota::db::ServerObjects::registerFunction(QStringLiteral("FN_FORMATV"), 2, [](const std::vector<Field> &a) -> QVariant {
            if (a.at(0).isNull())
                return QVariant();
            return FormatarValor(a.at(0).asCurrency(), a.at(1).asString());
        });
        return true;
    }();
    Q_UNUSED(feito);
}

} // namespace delivery
