#pragma once
// Printer names as the company's Windows programs store them (PARAMPROG.NOMEIMP1,
// USUARIO.NOMEIMP, the printer keys of the program's INI file) and what they are on this
// machine. The optional section "Impressoras" of the program's INI file ("frota.ini" in the
// application folder) maps a name, compared without regard to case, to a CUPS queue or to a
// device path:
//
//   [Impressoras]
//   EPSON LX-300=matricial
//   LPT3=/dev/usb/lp0
//
// A name that the section does not map is used as it is.

#include <QString>

namespace frota {
class IniFile;
}

namespace frota::print {

// The INI section of the map and the key of the 80-column printer (section "Impressao").
inline constexpr char kPrinterMapSection[] = "Impressoras";
inline constexpr char kDotMatrixPrinterKey[] = "IMPRESSORA80C";

// The name as the map of this INI file gives it; the name itself (untouched) when the map has
// no entry for it or its entry is empty. Blanks around the name do not take part in the look-up.
QString mapPrinterName(const IniFile &ini, const QString &name);
// The same with the program's INI file, read at the moment of the call.
QString mapPrinterName(const QString &name);

// Whether a (mapped) name is a device path rather than a queue: it begins with "/".
bool isDevicePath(const QString &name);

// The 80-column dot-matrix printer: key "IMPRESSORA80C" of section "Impressao" of the
// program's INI file, mapped; empty when the key is missing or blank (the documents then go to
// the default destination).
QString dotMatrixPrinterName();

} // namespace frota::print
