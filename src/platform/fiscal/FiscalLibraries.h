#pragma once
// One-time start of the C libraries behind the fiscal layer (OpenSSL with its legacy provider,
// libxml2, xmlsec with the OpenSSL engine, libcurl). Every class of this folder calls it before
// its first use; calling it again costs one atomic check.

#include <QString>

namespace frota::fiscal {

void ensureFiscalLibraries();

// Empty when the OpenSSL legacy provider was loaded. Without it PKCS#12 files protected with
// RC2 or 3DES (the usual A1 certificate files) cannot be opened.
QString legacyProviderProblem();

// Empty when xmlsec and its OpenSSL engine started.
QString signatureLibraryProblem();

// The errors xmlsec reported on this thread since the last call, joined by "; ".
QString takeSignatureErrors();

// The text of OpenSSL's error queue, oldest first, joined by "; "; the queue is emptied.
QString takeOpenSslErrors();

} // namespace frota::fiscal
