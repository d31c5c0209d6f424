#pragma once
class QApplication;

namespace frota::test {

// The test program's one QApplication (Fusion style, the report engine's windows installed),
// created on the first call. Widget tests call it before they build a window; it lives until the
// program ends.
QApplication *qtApp();

} // namespace frota::test
