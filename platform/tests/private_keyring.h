// Tests that write to the Secret Service run only against the private
// keyring that scripts/with-keyring starts, never the user's own.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

namespace coffer::testing {

// Use as ASSERT_TRUE(privateKeyringRunning()) before touching the service.
inline ::testing::AssertionResult privateKeyringRunning() {
  const char* marker = std::getenv("COFFER_PRIVATE_KEYRING");
  if (marker != nullptr && *marker != '\0') return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "no private keyring: run the tests through scripts/with-keyring "
            "(scripts/test does), e.g. scripts/with-keyring build/platform/tests/platform_tests";
}

}  // namespace coffer::testing
