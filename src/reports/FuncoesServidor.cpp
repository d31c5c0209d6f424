#include "reports/FuncoesServidor.h"

#include <mutex>

#include "core/Extenso.h"
#include "platform/db/ServerObjects.h"

void RegistrarFuncoesServidor()
{
    static std::once_flag registradas;
    std::call_once(registradas, [] {
        using frota::db::Field;
        frota::db::ServerObjects::registerFunction(QStringLiteral("Extenso"), 1,
                                                   [](const std::vector<Field> &a) -> QVariant {
                                                       if (a[0].isNull())
                                                           return {};
                                                       return frota::Extenso(a[0].asCurrency());
                                                   });
        frota::db::ServerObjects::registerFunction(QStringLiteral("FN_DATAEXTENSO"), 1,
                                                   [](const std::vector<Field> &a) -> QVariant {
                                                       if (a[0].isNull())
                                                           return {};
                                                       return frota::DataExtenso(a[0].asDate());
                                                   });
    });
}
