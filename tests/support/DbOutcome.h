#pragma once
// What a step on the database came to: `done` when it ran, otherwise the message of the DbError
// it raised. For tables of cases that expect some steps to be refused.
//
//     EXPECT_EQ(frota::test::dbOutcome([&] { q.execSQL(); }), "ok");

#include <functional>
#include <QString>

#include "platform/db/DbError.h"

namespace frota::test {

inline QString dbOutcome(const std::function<void()> &step, const QString &done = QStringLiteral("ok"))
{
    try {
        step();
        return done;
    } catch (const frota::db::DbError &e) {
        return e.message();
    }
}

} // namespace frota::test
