/*
 * Checks the rules that pick who shows a failure: the host that appeared last, or the window
 * itself when no host is registered, and nobody while the chosen one's window is inactive. The
 * list of hosts is passed in and a new one returned, so the tests carry it from call to call and
 * share no state.
 */
#include "app/model/alert_router.h"

#include <gtest/gtest.h>

namespace coffer {
namespace alert_router_test {
namespace {

using Activity = WindowActivity;
using Candidate = AlertRouter::Candidate;

TEST(AlertRouter, OnlyTheFrontmostOwnerShowsASetFailure) {
  const Uuid lower = Uuid::random();
  const Uuid upper = Uuid::random();
  const std::vector<Uuid> none;
  const std::vector<Uuid> stacked{lower, upper};
  const struct {
    const char* name;
    std::vector<Uuid> hosts;
    bool failure;
    // No value stands for the window itself, any other for a sheet.
    std::optional<Uuid> host;
    Activity activity;
    bool presents;
  } cases[] = {
      {"a window with no sheet", none, true, std::nullopt, Activity::key, true},
      {"a window that is merely active", none, true, std::nullopt, Activity::active, true},
      {"a window in the background", none, true, std::nullopt, Activity::inactive, false},
      {"nothing failed", none, false, std::nullopt, Activity::key, false},
      {"a window under a sheet", stacked, true, std::nullopt, Activity::key, false},
      {"the upper sheet", stacked, true, upper, Activity::key, true},
      {"the lower sheet", stacked, true, lower, Activity::key, false},
      {"the upper sheet's window behind", stacked, true, upper, Activity::inactive, false},
      {"a host that is not registered", none, true, upper, Activity::key, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AlertRouter::presents(c.hosts, c.failure, c.host, c.activity), c.presents) << c.name;
  }
}

TEST(AlertRouter, StackedSheetsAndAnInactiveWindowHandTheAlertOn) {
  const Uuid first = Uuid::random();
  const Uuid second = Uuid::random();
  std::vector<Uuid> hosts;
  std::vector<Candidate> candidates{
      {std::nullopt, Activity::key}, {first, Activity::key}, {second, Activity::key}};
  // The answer is an index into candidates, not a host. The candidates stay in place throughout,
  // and only the host list and one activity change.
  EXPECT_EQ(AlertRouter::presenter(hosts, true, candidates), 0u);
  hosts = AlertRouter::appeared(hosts, first);
  hosts = AlertRouter::appeared(hosts, second);
  EXPECT_EQ(AlertRouter::presenter(hosts, true, candidates), 2u);
  // Its window behind another: nobody shows it, the failure waits.
  candidates[2].activity = Activity::inactive;
  // The lower sheet does not step in, though its window is key: it is still not the last host.
  EXPECT_EQ(AlertRouter::presenter(hosts, true, candidates), std::nullopt);
  // The upper sheet closes: the lower one shows it, then the window.
  hosts = AlertRouter::disappeared(hosts, second);
  EXPECT_EQ(AlertRouter::presenter(hosts, true, candidates), 1u);
  hosts = AlertRouter::disappeared(hosts, first);
  EXPECT_EQ(AlertRouter::presenter(hosts, true, candidates), 0u);
  EXPECT_EQ(AlertRouter::presenter(hosts, false, candidates), std::nullopt);
}

TEST(AlertRouter, LeavingRemovesEveryEntryOfTheHostAndKeepsTheOrder) {
  const Uuid a = Uuid::random();
  const Uuid b = Uuid::random();
  const Uuid c = Uuid::random();
  // Both entries of a go in one call, and b stays ahead of c.
  EXPECT_EQ(AlertRouter::disappeared({a, b, a, c}, a), (std::vector<Uuid>{b, c}));
  EXPECT_EQ(AlertRouter::disappeared({b, c}, a), (std::vector<Uuid>{b, c}));
  // Appearing twice leaves two entries, which is why leaving has to remove every one of them.
  EXPECT_EQ(AlertRouter::appeared({b}, b), (std::vector<Uuid>{b, b}));
}

}  // namespace
}  // namespace alert_router_test
}  // namespace coffer
