#include "app/shell/scan_request_server.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/shell/lock_gate.h"
#include "app/tests/support/store_fixture.h"
#include "platform/tests/private_pam.h"
#include "platform/user_defaults.h"

namespace coffer {
namespace scan_request_server_test {
namespace {

namespace fs = std::filesystem;

// A window's objects at start-up: a lock that starts locked, an app model
// still loading (its ledger, in dollars, is installed by `load`) and the
// window's navigator.
class ScanRequestServerTest : public ::testing::Test {
 protected:
  static fs::path lockedSettings(const testing::TempFolder& in) {
    const fs::path file = fs::path(in.file("config")) / "defaults.json";
    fs::create_directories(file.parent_path());
    std::ofstream(file) << R"({"lock.enabled":true,"lock.timeoutMinutes":5})";
    return file;
  }
  void load() { store.setEnvironment(environment); }
  void unlock() { lock.setState(AppLock::Unlocked{}); }

  testing::PrivatePam pam;
  testing::TempFolder folder;
  UserDefaults defaults{lockedSettings(folder)};
  AppLock lock{defaults};
  LockGate gate{lock, std::make_shared<PamAuthenticator>("message", pam.folder())};
  testing::TestSpace space;
  AppEnvironment environment{space.database, CurrencyCode("USD"), true,
                             fs::path(space.folder.file("Attachments"))};
  CofferStore store{std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr};
  Navigator navigator;
  ScanRequest request;
};

TEST_F(ScanRequestServerTest, ARequestWaitsForTheLedgerAndTheUnlockAndOpensOneIntake) {
  ScanRequestServer server(request, gate, store, navigator);
  QSignalSpy intakes(&navigator, &Navigator::receiptIntakeChanged);
  // Asked twice while locked and loading.
  ScanReceiptIntent::perform(request);
  ScanReceiptIntent::perform(request);
  EXPECT_EQ(intakes.count(), 0);
  load();
  EXPECT_EQ(intakes.count(), 0);
  EXPECT_TRUE(request.isPending());
  unlock();
  ASSERT_EQ(intakes.count(), 1);
  ASSERT_TRUE(navigator.receiptIntake().has_value());
  EXPECT_EQ(navigator.receiptIntake()->currency, CurrencyCode("USD"));
  EXPECT_FALSE(request.isPending());
  // Locking again and coming back serves nothing more.
  lock.setState(AppLock::Locked{});
  unlock();
  EXPECT_EQ(intakes.count(), 1);
  // A later request, with everything ready, opens the intake at once.
  ScanReceiptIntent::perform(request);
  EXPECT_EQ(intakes.count(), 2);
  EXPECT_FALSE(request.isPending());
}

TEST_F(ScanRequestServerTest, ARequestMadeBeforeTheWindowIsServedWhenItComesUp) {
  // The shortcut started the program: the request is there before the window.
  ScanReceiptIntent::perform(request);
  unlock();
  load();
  ScanRequestServer server(request, gate, store, navigator);
  EXPECT_TRUE(navigator.receiptIntake().has_value());
  EXPECT_FALSE(request.isPending());
  EXPECT_EQ(server.lastGate(), (ScanGate{.isPending = false, .isLocked = false, .isReady = true}));
}

}  // namespace
}  // namespace scan_request_server_test
}  // namespace coffer
