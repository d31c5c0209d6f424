#pragma once
// The system's reason for a failed file or device call (errno) in Portuguese, for messages the
// user reads; the C library's own text is in English.

#include <QString>

namespace frota {

// "permissão negada", "o dispositivo está ocupado", ...; a code without a text of its own:
// "erro do sistema N".
QString textoErroSistema(int codigo);

} // namespace frota
