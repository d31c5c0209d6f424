#pragma once
#include <QString>

namespace frota::test {

// The path of a program of this build (frota-demodb, frota-configdb, ...): the tools are built
// beside the test programs, so a test finds them however it is started.
QString builtProgram(const QString &name);

} // namespace frota::test
