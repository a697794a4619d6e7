/*
 * Checks which accounts and payees the store reports as recently used, by waiting on recentPicks
 * over transactions written straight to the test database. Results come back as ids, latest first,
 * so the comparisons cover order as well as content.
 */
#include <gtest/gtest.h>

#include "app/model/coffer_store.h"
#include "app/model/coffer_store_operations.h"
#include "app/tests/editor/editor_fixture.h"

namespace coffer {
namespace recent_picks_test {
namespace {

using testing::waitFor;

class RecentPicksTest : public testing::EditorSectionTest {};

TEST_F(RecentPicksTest, AnEmptyLedgerAndNoLedgerGiveNoPicks) {
  EXPECT_EQ(waitFor(s.store.recentPicks()), RecentPicks{});
  // With a null last argument the store still completes the request and yields empty picks.
  CofferStore closed(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt,
                     nullptr);
  EXPECT_EQ(waitFor(closed.recentPicks()), RecentPicks{});
}

TEST_F(RecentPicksTest, TheLatestUsedComeFirstAndAtMostThree) {
  Account archived = testing::makeAccount("Old card");
  archived.isArchived = true;
  Account fifth = testing::makeAccount("Fifth");
  std::vector<Payee> payees;
  for (const char* name : {"Bakery", "Cafe", "Grocer", "Books"})
    payees.push_back(Payee{Uuid::random(), name, std::nullopt});
  s.space.database.writer().write([&](Connection& db) {
    testing::seedAccount(db, archived);
    testing::seedAccount(db, fifth);
    for (const Payee& p : payees) testing::seedPayee(db, p);
    auto seed = [&](const Account& a, const Payee& p, CalendarDate date) {
      LedgerTransaction t = testing::makeCategorised(a.id, food.id, -500, date);
      t.payeeID = p.id;
      testing::seedTransaction(db, t);
    };
    // Seeded out of date order, so insertion order can't pass for recency. By date the payees run
    // Grocer, Books, Cafe, then Bakery, which the limit cuts. The archived account is dropped
    // before the limit applies; otherwise its March 9 row would take a place and everyday would be
    // missing.
    seed(everyday, payees[0], {2026, 3, 1});
    seed(savings, payees[1], {2026, 3, 5});
    seed(archived, payees[2], {2026, 3, 9});
    seed(fifth, payees[3], {2026, 3, 7});
    seed(dollars, payees[0], {2026, 2, 1});
  });
  const RecentPicks picks = waitFor(s.store.recentPicks());
  // The archived account does not count; its payee does.
  EXPECT_EQ(picks.accounts, (std::vector<Uuid>{fifth.id, savings.id, everyday.id}));
  EXPECT_EQ(picks.payees, (std::vector<Uuid>{payees[2].id, payees[3].id, payees[1].id}));
}

}  // namespace
}  // namespace recent_picks_test
}  // namespace coffer
