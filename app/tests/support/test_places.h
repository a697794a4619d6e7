// The places of one test: its data folder, the test keyring with a key of
// the test's own (the tests run side by side in one keyring; a key an
// earlier run left is removed) and, when given, a private temporary folder.
// Both touch the Secret Service: call them only once the private keyring is
// known to run (privateKeyringRunning).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "app/model/app_environment.h"
#include "db/keys/database_key_store.h"

namespace coffer::testing {

inline AppPlaces testPlaces(const std::filesystem::path& dataHome, SecretStore& secrets,
                            std::optional<std::filesystem::path> temporaryFolder = std::nullopt) {
  AppPlaces places;
  places.dataHome = dataHome;
  places.secrets = &secrets;
  // Named by suite and test: two suites may hold tests of one name.
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  places.keyLocation = {"com.mireval.coffer.database.test",
                        std::string(test->test_suite_name()) + "." + test->name()};
  if (temporaryFolder) {
    places.temporaryFolder = *temporaryFolder;
    std::filesystem::create_directories(*temporaryFolder);
  }
  DatabaseKeyStore::remove(secrets, places.keyLocation);
  return places;
}

// Removes the test's key; nothing when its places were never made (a set-up
// stopped before them, as without a keyring).
inline void removeTestKey(const AppPlaces& places) {
  if (places.secrets != nullptr) DatabaseKeyStore::remove(*places.secrets, places.keyLocation);
}

}  // namespace coffer::testing
