#pragma once
// What a window of the program stands on in a test: a fresh embedded database built from the
// schema, the main data module DM1 on it, headless message boxes and questions, and the test
// program's QApplication. The login context is cleared when it is built and when it goes.
//
//   frota::test::DataModuleFixture w;
//   w.db.exec("INSERT INTO EMPRESA (EMPCODIGO, EMPFANTASIA) VALUES (1, 'Loja')");
//   w.ui.onDialog = [](QDialog *) { return int(QDialog::Accepted); };
//   TFCombustivel janela;   // reads through DM1, asks through w.ui

#include <memory>

#include "platform/ui/UiServices.h"
#include "support/TestDb.h"

class TDM1;

namespace frota::test {

class DataModuleFixture {
public:
    DataModuleFixture();
    ~DataModuleFixture();
    DataModuleFixture(const DataModuleFixture &) = delete;
    DataModuleFixture &operator=(const DataModuleFixture &) = delete;

    TestDb db;
    frota::ui::FakeUiServices ui;
    std::unique_ptr<TDM1> dm1;
};

} // namespace frota::test
