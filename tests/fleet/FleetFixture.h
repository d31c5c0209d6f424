#pragma once
// A register window's world: a fresh embedded database built from the schema, the main data
// module on it, headless message boxes and the test program's QApplication.

#include <gtest/gtest.h>
#include <memory>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QVariant>

#include "Padrao/ContextoLogin.h"
#include "Padrao/UDM1.h"
#include "fleet/PesquisasCadastros.h"
#include "platform/ui/UiServices.h"
#include "support/QtApp.h"
#include "support/TestDb.h"

namespace frota::test {

class FleetFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        qtApp();
        LimparContextoLogin();
        CodEmpresa = 1;
        db = std::make_unique<TestDb>();
        dm = std::make_unique<TDM1>();
        frota::fleet::RegistrarPesquisasCadastros();
        ui = std::make_unique<frota::ui::FakeUiServices>();
    }

    void TearDown() override
    {
        ui.reset();
        dm.reset();
        db.reset();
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

    std::unique_ptr<TestDb> db;
    std::unique_ptr<TDM1> dm;
    std::unique_ptr<frota::ui::FakeUiServices> ui;
};

} // namespace frota::test
