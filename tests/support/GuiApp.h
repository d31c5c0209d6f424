#pragma once
class QGuiApplication;

namespace frota::test {

// The test program's application object for painting without windows (fonts, PDF, printers),
// created on the first call; an application object that already exists is used as it is. It
// lives until the program ends.
QGuiApplication *guiApp();

} // namespace frota::test
