#include "AppFixture.h"

#include <gtest/gtest.h>

#include "Padrao/ContextoLogin.h"
#include "Padrao/UDM1.h"
#include "app/Principal.h"
#include "app/ULogin.h"
#include "fleet/PesquisasCadastros.h"
#include "fleet/SpAbastecimentoFim.h"
#include "platform/db/DbError.h"

namespace frota::test {

AppFixture::AppFixture()
{
    RegistrarSpAbastecimentoFim();
    frota::fleet::RegistrarPesquisasCadastros();
}

AppFixture::~AppFixture()
{
    login.reset();
    principal.reset();
}

void AppFixture::exec(const QString &sql, const QVariantList &values)
{
    try {
        db.exec(sql, values);
    } catch (const frota::db::DbError &e) {
        ADD_FAILURE() << e.message().toStdString() << " in " << sql.toStdString();
    }
}

QVariant AppFixture::value(const QString &sql, const QVariantList &values)
{
    return db.value(sql, values);
}

void AppFixture::setUnreachable(bool unreachable)
{
    if (unreachable) {
        const QString semPasta = db.home().file(QStringLiteral("nao-existe/frota.db"));
        DM1->ADOCExecut.setDescription(std::make_shared<const frota::db::ConnectionDescription>(
            frota::db::ConnectionDescription::sqlite(semPasta, QString())));
    } else {
        DM1->ADOCExecut.setDescription(DM1->Conexao());
    }
}

void AppFixture::createWindows()
{
    principal = std::make_unique<TFPrincipal>();
    FPrincipal = principal.get();
    login = std::make_unique<TFLogin>();
    FLogin = login.get();
}

} // namespace frota::test
