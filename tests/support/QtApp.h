#pragma once
// A QApplication for tests that need fonts, painting or windows: created on first use (with the
// Fusion style) and kept for the rest of the test program.

namespace frota::test {

void ensureQtApplication();

} // namespace frota::test
