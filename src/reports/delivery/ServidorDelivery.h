#pragma once
// The server functions of the delivery and table orders on the embedded database:
// FN_DATAFORMAT(value, kind, format) and FN_FORMATV(value, kind), with the formats of
// RegrasDelivery.h. Registered once; every later connection has them.

namespace delivery {

void RegistrarObjetosDelivery();

} // namespace delivery
