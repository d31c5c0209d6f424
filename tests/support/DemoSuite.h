#pragma once
#include <gtest/gtest.h>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <initializer_list>

#include "support/Programs.h"

namespace frota::test {

// A test suite that runs the built programs on the demo database: frota-demodb writes it once
// into a temporary FROTA_HOME shared by the suite's tests (which must leave it as they found it).
class DemoSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    // For SetUp: fails the test when the demo database was not written, skips it when one of
    // the external readers it needs (pdftotext, zbarimg, ...) is not installed.
    static void requireDemo(std::initializer_list<const char *> programs);

    // frota-imprimir on the demo database.
    static Execucao runImprimir(const QStringList &args);

    static QString home();

    QTemporaryDir saidas;   // where a test's files are written

private:
    static QTemporaryDir *s_home;
    static bool s_demoWritten;
};

} // namespace frota::test
