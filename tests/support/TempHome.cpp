#include "support/TempHome.h"

#include <QDir>

namespace frota::test {

TempHome::TempHome()
{
    m_hadPrevious = qEnvironmentVariableIsSet("FROTA_HOME");
    m_previous = qgetenv("FROTA_HOME");
    qputenv("FROTA_HOME", QDir(m_dir.path()).absolutePath().toLocal8Bit());
}

TempHome::~TempHome()
{
    if (m_hadPrevious)
        qputenv("FROTA_HOME", m_previous);
    else
        qunsetenv("FROTA_HOME");
}

} // namespace frota::test
