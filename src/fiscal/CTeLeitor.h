#pragma once
// Reads a CT-e back from its text: the signed CTe element or the cteProc that adds the
// authority's protocol. Pure: no database, no files.

#include <QByteArray>

#include "fiscal/CTeDocumento.h"

namespace cte {

// The document, with `protocolo` set when the text is a cteProc. Raises ErroFiscal when the
// text is not well-formed XML or is not a CT-e (no infCte with a 44-digit key, another model).
CTeDocumento lerCTe(const QByteArray &xml);

} // namespace cte
