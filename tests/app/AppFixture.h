#pragma once
// The windows of the app unit on the data module fixture (an embedded database, DM1 on it,
// headless UI services), with the program's embedded procedures registered.

#include <memory>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include "support/DataModuleFixture.h"

class TFPrincipal;
class TFLogin;

namespace frota::test {

class AppFixture : public DataModuleFixture {
public:
    AppFixture();
    ~AppFixture();

    // Runs one statement with positional values; a database error fails the test.
    void exec(const QString &sql, const QVariantList &values = {});
    // First column of the first row (invalid when no row).
    QVariant value(const QString &sql, const QVariantList &values = {});

    // Points the shared query's connection at a database that cannot be opened (true), or back
    // at the test database (false).
    void setUnreachable(bool unreachable);

    // The long-lived windows, created like the program does (FPrincipal and FLogin set).
    void createWindows();

    std::unique_ptr<TFPrincipal> principal;
    std::unique_ptr<TFLogin> login;
};

} // namespace frota::test
