/*
 * Checks a flag that holds a scan request until the app can serve it. serveScanRequest takes the
 * flag, a gate and a callback: with the gate open it lowers the flag and then runs the callback,
 * otherwise the flag stays up for a later try. A gate is a snapshot of the flag, the lock and the
 * store, so it has to be built anew after one of them changes. The middle tests build their gates
 * by hand; the last derives them from a real lock and store.
 */
#include "app/model/scan_request.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "app/tests/support/store_fixture.h"
#include "platform/user_defaults.h"
#include "services/settings/app_lock.h"

namespace coffer {
namespace scan_request_test {
namespace {

TEST(ScanRequestTest, OneFlagPerProcessThatNotifiesOnlyOnAChange) {
  EXPECT_EQ(&ScanRequest::shared(), &ScanRequest::shared());
  // A request of the test's own leaves the shared one untouched, so no raised flag leaks into
  // another test.
  ScanRequest request;
  QSignalSpy spy(&request, &ScanRequest::pendingChanged);
  EXPECT_FALSE(request.isPending());
  request.setPending(true);
  request.setPending(true);
  request.setPending(false);
  request.setPending(false);
  // Four calls make two changes, false to true and back, so the repeats stay silent. The assert
  // also guards the indexing below.
  ASSERT_EQ(spy.count(), 2);
  EXPECT_EQ(spy[0][0].toBool(), true);
  EXPECT_EQ(spy[1][0].toBool(), false);
}

TEST(ScanRequestTest, TheIntakeOpensOnlyWithASpaceOpenAndTheLockUnlocked) {
  struct Case {
    const char* name;
    bool isLocked, isReady, opens;
  };
  const Case cases[] = {
      {"open and unlocked", false, true, true},
      {"locked", true, true, false},
      {"still loading or failed", false, false, false},
      {"locked and loading", true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScanRequest request;
    request.setPending(true);
    int intakes = 0;
    const ScanGate gate{.isPending = true, .isLocked = c.isLocked, .isReady = c.isReady};
    EXPECT_EQ(serveScanRequest(request, gate, [&] { ++intakes; }), c.opens);
    EXPECT_EQ(intakes, c.opens ? 1 : 0);
    // A request that was not served waits in the flag.
    EXPECT_EQ(request.isPending(), !c.opens);
  }
}

TEST(ScanRequestTest, TheFlagIsLoweredBeforeTheIntakeOpensAndOnlyOnce) {
  ScanRequest request;
  request.setPending(true);
  request.setPending(true);
  // Both calls get this same gate, which still says pending the second time, so that refusal has
  // to come from the request's own flag.
  const ScanGate ready{.isPending = true, .isLocked = false, .isReady = true};
  std::vector<bool> pendingWhenOpened;
  auto intake = [&] { pendingWhenOpened.push_back(request.isPending()); };
  EXPECT_TRUE(serveScanRequest(request, ready, intake));
  // A second window, or the same one again, finds nothing to serve.
  EXPECT_FALSE(serveScanRequest(request, ready, intake));
  EXPECT_EQ(pendingWhenOpened, std::vector<bool>{false});
}

TEST(ScanRequestTest, TheGateFollowsTheLockAndTheSpaceAndARequestWaitsForBoth) {
  testing::TempFolder folder;
  UserDefaults defaults(std::filesystem::path(folder.file("defaults.json")));
  AppLock lock(defaults);
  lock.setEnabled(true);
  lock.setState(AppLock::Locked{});
  // Without an environment the store has no open space, which makes the gate not ready.
  CofferStore closed(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt,
                     nullptr);
  ScanRequest request;
  request.setPending(true);
  int intakes = 0;
  auto intake = [&] { ++intakes; };

  EXPECT_EQ(ScanGate::of(request, lock, closed),
            (ScanGate{.isPending = true, .isLocked = true, .isReady = false}));
  EXPECT_FALSE(serveScanRequest(request, ScanGate::of(request, lock, closed), intake));

  testing::StoreSpace s;
  EXPECT_FALSE(serveScanRequest(request, ScanGate::of(request, lock, s.store), intake));
  // Authentication under way still counts as locked, so the request goes on waiting.
  lock.setState(AppLock::Authenticating{});
  EXPECT_TRUE(ScanGate::of(request, lock, s.store).isLocked);
  EXPECT_FALSE(serveScanRequest(request, ScanGate::of(request, lock, s.store), intake));
  lock.setState(AppLock::Unlocked{});
  EXPECT_EQ(ScanGate::of(request, lock, s.store),
            (ScanGate{.isPending = true, .isLocked = false, .isReady = true}));
  EXPECT_TRUE(serveScanRequest(request, ScanGate::of(request, lock, s.store), intake));
  EXPECT_EQ(intakes, 1);
  EXPECT_FALSE(ScanGate::of(request, lock, s.store).isPending);
}

}  // namespace
}  // namespace scan_request_test
}  // namespace coffer
