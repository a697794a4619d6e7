/*
 * Checks that a lower-case currency code comes back in upper case.
 */
#include <gtest/gtest.h>
#include "core/money.h"
TEST(Smoke, Builds) { EXPECT_EQ(coffer::Money(5, coffer::CurrencyCode("eur")).currency.code(), "EUR"); }
