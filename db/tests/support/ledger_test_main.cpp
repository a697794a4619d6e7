/*
 * Runs the tests with quick ledgers switched on before the first one.
 */
#include <gtest/gtest.h>

#include "db/tests/support/quick_ledgers.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  coffer::testing::useQuickLedgers();
  return RUN_ALL_TESTS();
}
