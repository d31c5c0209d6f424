#pragma once
// Shared pieces of the report module tests: an application folder with its files, a fake set
// of printers and a report module built on the embedded database of that folder.

#include <gtest/gtest.h>
#include <memory>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/print/PrinterSystem.h"
#include "reports/UDMPrint.h"
#include "support/TempHome.h"

namespace frota::test {

// Writes a text file in the application folder (UTF-8, as written).
void writeHomeFile(const TempHome &home, const QString &name, const QByteArray &text);

// Writes "ConfigDB.ini" with the given sections and plain values, scrambled as the
// configuration tool stores them.
void writeConfigDB(const TempHome &home,
                   const std::vector<std::pair<QString, std::vector<std::pair<QString, QString>>>> &sections);

// A report module on a fresh application folder: embedded main and support databases, fake
// printers, login context cleared.
class ReportsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // (Re)creates the module, after files of the folder were written; creates the folder's
    // main database from the schema when it has none.
    TDMPrint &modulo();
    // Runs a statement on the main database through the module's scratch connection.
    void exec(const QString &sql, std::initializer_list<QVariant> valores = {});

    TempHome home;
    frota::print::FakePrinterSystem impressoras;
    std::unique_ptr<TDMPrint> dm;
};

} // namespace frota::test
