#include "support/DataModuleFixture.h"

#include "Padrao/ContextoLogin.h"
#include "Padrao/UDM1.h"
#include "support/QtApp.h"

namespace frota::test {

DataModuleFixture::DataModuleFixture()
{
    qtApp();
    LimparContextoLogin();
    dm1 = std::make_unique<TDM1>();
}

DataModuleFixture::~DataModuleFixture()
{
    dm1.reset();
    LimparContextoLogin();
}

} // namespace frota::test
