#pragma once
// Runs checks as a user who may not write a given file or folder. Write rights are those of the
// user running the program, and root may write anything: the checks are a disabled test of the
// same test program, run again in a child process, as user "nobody" when the tests run as root.
//
//     TEST(DISABLED_MeuFilho, Verifica) { ... qEnvironmentVariable("MEU_CAMINHO") ... }
//     const auto r = frota::test::runDisabledTest("DISABLED_MeuFilho.*", {{"MEU_CAMINHO", caminho}});
//     EXPECT_TRUE(r.passed) << r.output.toStdString();
//
// The files the child reads must be readable (and their folders searchable) by every user.

#include <QList>
#include <QPair>
#include <QString>

namespace frota::test {

struct ChildRun {
    bool passed = false;   // exit code 0 and the one test passed
    QString output;
};

ChildRun runDisabledTest(const QString &filter, const QList<QPair<QString, QString>> &environment);

} // namespace frota::test
