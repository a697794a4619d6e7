/*
 * Counts how often a guard's callable runs: once when its scope ends normally, once more when an
 * exception leaves the scope, and not after dismiss, so the counter reads 1, 2, 2.
 */
#include "core/support/scope_guard.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace coffer {
namespace scope_guard_test {
namespace {

TEST(ScopeGuard, CleansUpOnReturnAndOnExceptionUnlessDismissed) {
  int cleanUps = 0;
  {
    ScopeGuard guard([&] { ++cleanUps; });
  }
  EXPECT_EQ(cleanUps, 1);

  EXPECT_THROW(
      {
        ScopeGuard guard([&] { ++cleanUps; });
        throw std::runtime_error("leaving");
      },
      std::runtime_error);
  EXPECT_EQ(cleanUps, 2);

  {
    ScopeGuard guard([&] { ++cleanUps; });
    guard.dismiss();
  }
  EXPECT_EQ(cleanUps, 2);
}

}  // namespace
}  // namespace scope_guard_test
}  // namespace coffer
