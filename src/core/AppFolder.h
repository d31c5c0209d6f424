#pragma once
#include <QString>

namespace frota {

// The application folder: where "ConfigDB.ini", the program's INI file, "LogoMarca.JPG",
// "Temporario/", "Dravo_Log.ini" and the embedded databases live. It is the executable's
// folder, or the folder named by FROTA_HOME when that variable is set (tests always set it).
QString applicationFolder();

// applicationFolder() + "/" + name. On a case-sensitive file system the exact name is tried
// first; when it does not exist, an entry of the folder that differs only in case is used.
QString applicationFile(const QString &name);

} // namespace frota
