#include "support/DemoSuite.h"

#include <QStandardPaths>

namespace frota::test {

QTemporaryDir *DemoSuite::s_home = nullptr;
bool DemoSuite::s_demoWritten = false;

void DemoSuite::SetUpTestSuite()
{
    s_home = new QTemporaryDir;
    s_demoWritten = runBuiltProgram(QStringLiteral("frota-demodb"), s_home->path(), {}, 60000).codigo == 0;
}

void DemoSuite::TearDownTestSuite()
{
    delete s_home;
    s_home = nullptr;
    s_demoWritten = false;
}

void DemoSuite::requireDemo(std::initializer_list<const char *> programs)
{
    ASSERT_TRUE(s_demoWritten) << "frota-demodb failed";
    for (const char *programa : programs)
        if (QStandardPaths::findExecutable(QString::fromLatin1(programa)).isEmpty())
            GTEST_SKIP() << programa << " not installed";
}

Execucao DemoSuite::runImprimir(const QStringList &args)
{
    return runBuiltProgram(QStringLiteral("frota-imprimir"), home(), args);
}

QString DemoSuite::home()
{
    return s_home ? s_home->path() : QString();
}

} // namespace frota::test
