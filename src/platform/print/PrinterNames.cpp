#include "platform/print/PrinterNames.h"

#include "core/AppFolder.h"
#include "platform/ini/IniFile.h"

namespace frota::print {

namespace {

IniFile programIni()
{
    return IniFile(applicationFile(QStringLiteral("frota.ini")));
}

} // namespace

QString mapPrinterName(const IniFile &ini, const QString &name)
{
    const QString key = name.trimmed();
    if (key.isEmpty())
        return name;
    const QString mapped = ini.readString(QString::fromLatin1(kPrinterMapSection), key);
    return mapped.isEmpty() ? name : mapped;
}

QString mapPrinterName(const QString &name)
{
    if (name.trimmed().isEmpty())
        return name;
    return mapPrinterName(programIni(), name);
}

bool isDevicePath(const QString &name)
{
    return name.startsWith(QLatin1Char('/'));
}

QString dotMatrixPrinterName()
{
    const IniFile ini = programIni();
    const QString name = ini.readString(QStringLiteral("Impressao"), QString::fromLatin1(kDotMatrixPrinterKey)).trimmed();
    return name.isEmpty() ? QString() : mapPrinterName(ini, name);
}

} // namespace frota::print
