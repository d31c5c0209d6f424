#pragma once
// Runs a statement on a test database and tells how it went: an empty text when it ran, the
// database's message when it was refused. For tests that expect a refusal.

#include <QString>
#include <QVariantList>

#include "platform/db/DbError.h"
#include "support/TestDb.h"

namespace frota::test {

inline QString attempt(TestDb &db, const QString &sql, const QVariantList &values = {})
{
    try {
        db.exec(sql, values);
        return {};
    } catch (const frota::db::DbError &e) {
        return e.message().isEmpty() ? QStringLiteral("refused") : e.message();
    }
}

} // namespace frota::test
