#pragma once
// Test values written as decimal text: C("1234.5").
#include <gtest/gtest.h>

#include "core/Currency.h"

inline frota::Currency C(const char *text)
{
    const auto c = frota::Currency::parse(QString::fromUtf8(text));
    if (!c)
        ADD_FAILURE() << "test value does not parse: " << text;
    return c.value_or(frota::Currency());
}
