#pragma once
// A temporary application folder with an embedded database, the main data module on it, and
// headless UI services, for the windows of the app unit.

#include <memory>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include "platform/ui/UiServices.h"
#include "support/TestDb.h"

class TDM1;
class TFPrincipal;
class TFLogin;

namespace frota::test {

class AppFixture {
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

    TestDb db;
    frota::ui::FakeUiServices ui;
    std::unique_ptr<TDM1> dm1;
    std::unique_ptr<TFPrincipal> principal;
    std::unique_ptr<TFLogin> login;
};

} // namespace frota::test
