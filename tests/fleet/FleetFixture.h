#pragma once
// A register window's world: the data module fixture (a fresh embedded database, DM1 on it,
// headless message boxes, the QApplication) for one test, company 1 current, and the embedded
// procedures of the fleet registered.

#include <gtest/gtest.h>
#include <memory>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QVariant>

#include "Padrao/ContextoLogin.h"
#include "Padrao/UDM1.h"
#include "fleet/PesquisasCadastros.h"
#include "support/DataModuleFixture.h"

namespace frota::test {

class FleetFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        mundo = std::make_unique<DataModuleFixture>();
        db = &mundo->db;
        dm = mundo->dm1.get();
        ui = &mundo->ui;
        CodEmpresa = 1;
        frota::fleet::RegistrarPesquisasCadastros();
    }

    void TearDown() override
    {
        db = nullptr;
        dm = nullptr;
        ui = nullptr;
        mundo.reset();
    }

    // Number of rows of a table that meet a condition (values bound in order).
    int count(const QString &table, const QString &where = QString(), const QVariantList &values = {})
    {
        QString sql = QStringLiteral("select count(*) from ") + table;
        if (!where.isEmpty())
            sql += QStringLiteral(" where ") + where;
        return db->value(sql, values).toInt();
    }

    static void processEvents()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // A key as the user types it into a widget.
    static void press(QObject *target, int key)
    {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Return ? QStringLiteral("\r") : QString());
        QCoreApplication::sendEvent(target, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &up);
    }

    std::unique_ptr<DataModuleFixture> mundo;
    TestDb *db = nullptr;
    TDM1 *dm = nullptr;
    frota::ui::FakeUiServices *ui = nullptr;
};

} // namespace frota::test
