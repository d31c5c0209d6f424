#pragma once
// A temporary application folder and embedded database for the windows of the app unit,
// with the shared query's connection pointed at it and headless UI services.

#include <initializer_list>
#include <memory>
#include <QString>
#include <QVariant>

#include "platform/ui/UiServices.h"
#include "support/TempHome.h"

class TFPrincipal;
class TFLogin;

namespace frota::test {

class AppFixture {
public:
    AppFixture();
    ~AppFixture();

    // Runs one statement with positional values; fails the test on a database error.
    void exec(const QString &sql, std::initializer_list<QVariant> values = {});
    // First column of the first row (invalid when no row).
    QVariant value(const QString &sql, std::initializer_list<QVariant> values = {});

    // Makes the database unreachable (true) or reachable again (false).
    void setUnreachable(bool unreachable);

    // The long-lived windows, created like the program does (FPrincipal and FLogin set).
    void createWindows();

    frota::ui::FakeUiServices ui;
    std::unique_ptr<TFPrincipal> principal;
    std::unique_ptr<TFLogin> login;

private:
    TempHome m_home;
    QString m_path;
};

} // namespace frota::test
