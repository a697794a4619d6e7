// The app model as the program makes it: places under a data folder of the
// test's own, the database key in the test keyring, a private temporary
// folder and a user defaults file, the live ledger opened by the bootstrap.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/model/app_environment.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/test_places.h"
#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"
#include "db/keys/database_key_store.h"
#include "db/tests/support/ledger_seed.h"
#include "platform/libsecret_store.h"
#include "platform/tests/private_keyring.h"
#include "platform/user_defaults.h"
#include "services/spaces/space_book.h"

namespace coffer::testing {

// The entries of `folder` whose names hold `part`.
inline int entriesNamed(const std::filesystem::path& folder, const std::string& part) {
  int found = 0;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    if (it->path().filename().string().find(part) != std::string::npos) ++found;
  }
  return found;
}

class LiveStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(privateKeyringRunning());
    publishLanguage(AppLanguage::english);
    places = testPlaces(std::filesystem::path(data.file("data")), secrets,
                        std::filesystem::path(temporary.file("tallyfern")));
    store = makeStore();
  }
  void TearDown() override {
    settleAndClose();
    removeTestKey(places);
  }

  // Lets the reloads that commits started finish, then drops the store: a
  // store destroyed with a reload under way cancels its continuations.
  void settleAndClose() {
    if (!store) return;
    store->stopObserving();
    waitFor(store->reload());
    store.reset();
  }

  std::unique_ptr<CofferStore> makeStore() {
    auto made = std::make_unique<CofferStore>(
        std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, &defaults);
    made->setPlaces(places);
    return made;
  }

  std::filesystem::path appFolder() const { return places.dataHome / SpaceBook::kAppFolderName; }
  std::filesystem::path attachments() const {
    return appFolder() / AppEnvironment::kAttachmentsName;
  }
  const AppEnvironment& environment() const { return *store->environment(); }

  // Writes through the open environment.
  template <class Body>
  void write(Body&& body) {
    environment().database.writer().write([&](Connection& db) { body(db); });
  }
  std::int64_t liveTransactions() const {
    return environment().database.writer().read([](Connection& db) {
      return db.queryInt64("SELECT COUNT(*) FROM ledgerTransaction WHERE deletedAt IS NULL")
          .value_or(-1);
    });
  }
  LedgerTransaction addTransaction(std::int64_t minor) {
    const auto t = makeCategorised(account.id, rent.id, minor, {2026, 3, 1});
    write([&](Connection& db) { seedTransaction(db, t); });
    return t;
  }
  void seedLedger() {
    write([&](Connection& db) {
      seedAccount(db, account);
      seedCategory(db, rent);
    });
  }
  static void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }

  TempFolder data;
  TempFolder temporary;
  TempFolder settings;
  LibsecretStore secrets;
  AppPlaces places;
  UserDefaults defaults{std::filesystem::path(settings.file("defaults.json"))};
  std::unique_ptr<CofferStore> store;
  Account account = makeAccount("Everyday");
  Category rent = makeCategory("Rent");
};

}  // namespace coffer::testing
