/*
 * Checks that the switch for hiding amounts writes its value on every assignment, calls its
 * listener only when the value differs, and is read back from the file.
 */
#include "services/settings/amount_privacy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "db/tests/support/cipher_test_support.h"

namespace coffer {
namespace amount_privacy_test {
namespace {

namespace fs = std::filesystem;

TEST(AmountPrivacy, StoresEveryAssignmentAndTellsOnlyOfChanges) {
  testing::TempFolder folder;
  const fs::path file = fs::path(folder.file("Tallyfern")) / "defaults.json";
  UserDefaults defaults(file);
  AmountPrivacy privacy(defaults);
  EXPECT_FALSE(privacy.isHidden());
  int changes = 0;
  privacy.onChange([&] { ++changes; });

  privacy.toggle();
  privacy.toggle();
  EXPECT_FALSE(privacy.isHidden());
  EXPECT_EQ(changes, 2);
  // After two toggles the key is present and false, not merely absent.
  EXPECT_EQ(nlohmann::json::parse(std::ifstream(file))["amountsHidden"], false);

  // The same value again: written, nothing redrawn.
  fs::remove(file);
  privacy.setHidden(false);
  EXPECT_EQ(changes, 2);
  EXPECT_TRUE(fs::exists(file));
  privacy.setHidden(true);
  // A second UserDefaults opens the file anew, so the true has to come from disk.
  UserDefaults again(file);
  EXPECT_TRUE(AmountPrivacy(again).isHidden());
}

}  // namespace
}  // namespace amount_privacy_test
}  // namespace coffer
