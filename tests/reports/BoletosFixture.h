#pragma once
// The bank-slip tests' ground: a fresh database with DM1 and the report module on it, the login
// company 1 ("Loja Centro", user 7), and a run fixture of two payers and three installments on
// one Sicredi account:
//
//   title 100 of Ana Beatriz Souza (CPF), installments "1" and "2", covering cash receipt 500
//       (sales 7001 and 7002; sale 7003 taken out of the receipt); her delivery address (type 2)
//       and her billing address (type 4);
//   title 101 of Comércio Vale Verde Ltda (CNPJ), installment "1", renegotiating installment
//       "1" of her title 90 (receipt 900); two addresses of types 3 and 1, none for billing.
//
// Due dates lie in the future, so no run refreshes a title unless a test makes it overdue.

#include <gtest/gtest.h>
#include <memory>
#include <QDate>
#include <QString>
#include <QVariant>

#include "reports/UDMPrint.h"
#include "support/DataModuleFixture.h"

namespace frota::test {

class BoletosTest : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // Statements on the test database.
    void exec(const QString &sql, const QVariantList &values = {}) { base.db.exec(sql, values); }
    QVariant value(const QString &sql, const QVariantList &values = {}) { return base.db.value(sql, values); }

    // The company, the account and the run fixture described above.
    void carregarFixture();
    // The codes written back onto an installment.
    QString codigoBarras(int titulo, const QString &parcela);
    QString linhaDigitavel(int titulo, const QString &parcela);
    QString nossoNumeroGravado(int titulo, const QString &parcela);
    // Selects the three installments of the fixture: (101,1), (100,1), (100,2).
    void selecionarTres();

    static QString iso(const QDate &d) { return d.toString(Qt::ISODate); }

    DataModuleFixture base;
    std::unique_ptr<TDMPrint> dm;
    QDate hoje = QDate::currentDate();
};

} // namespace frota::test
