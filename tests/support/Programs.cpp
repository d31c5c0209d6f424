#include "support/Programs.h"

namespace frota::test {

QString builtProgram(const QString &name)
{
    return QStringLiteral(FROTA_TEST_BINARY_DIR "/") + name;
}

} // namespace frota::test
