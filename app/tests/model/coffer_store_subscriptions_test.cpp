/*
 * Checks how repeated charges are found as subscription candidates, turned into schedules, counted
 * and priced. A reload runs the detection over the seeded charges and fills the store's candidate
 * list; committing a candidate writes a schedule, and the next reload drops the candidate. The
 * counting test skips the detection and puts schedules and candidates straight into the
 * commitments area.
 */
#include <gtest/gtest.h>

#include "app/tests/support/failing_repositories.h"
#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace coffer_store_subscriptions_test {
namespace {

using testing::LogRecorder;
using testing::StoreSpace;
using testing::waitFor;

constexpr const char* kNoCategory =
    "That charge has no category yet. Give it one in Transactions, then come back.";

// Seeds one payee with four equal monthly charges, which is what the detection needs to come up
// with exactly one candidate.
class Subscriptions : public ::testing::Test {
 protected:
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    s.space.write([&](Connection& db) {
      testing::seedAccount(db, account);
      testing::seedCategory(db, streaming);
      testing::seedPayee(db, music);
      // Four monthly charges up to this month.
      for (int month : {12, 1, 2, 3}) {
        // Month 12 belongs to 2025 and the others to 2026, so the charges run from December 1 to
        // March 1 without a gap.
        LedgerTransaction charge = testing::makeCategorised(account.id, streaming.id, -999,
                                                            {month == 12 ? 2025 : 2026, month, 1});
        charge.payeeID = music.id;
        testing::seedTransaction(db, charge);
      }
    });
  }

  // A candidate holds its cost as a positive amount, while the charge behind it is negative: -999
  // in the ledger is 999 here.
  SubscriptionCandidate candidate(const Uuid& payee, std::int64_t minor = 999,
                                  const CurrencyCode& currency = CurrencyCode::eur()) {
    SubscriptionCandidate c{.payeeID = payee,
                            .accountID = account.id,
                            .categoryID = streaming.id,
                            .amount = Money(minor, currency),
                            .nextExpected = {2026, 4, 1}};
    return c;
  }
  // The amount is signed as in the ledger: negative is spending, positive is income.
  ScheduledTransaction schedule(const Uuid& payee, std::int64_t minor, bool paused = false) {
    LedgerTransaction t = testing::makeCategorised(account.id, streaming.id, minor, {2026, 4, 1});
    t.payeeID = payee;
    return {.id = Uuid::random(),
            .name = "Plan",
            .recurrence = Recurrence(Recurrence::Frequency::monthly, 1, Recurrence::End::never()),
            .startDate = {2026, 4, 1},
            .template_ = t,
            .autoPost = false,
            .postedCount = 0,
            .isPaused = paused,
            .remindDaysBefore = std::nullopt};
  }

  StoreSpace s;
  Account account = testing::makeAccount("Everyday");
  Category streaming = testing::makeCategory("Streaming");
  Payee music{Uuid::random(), "Music", std::nullopt};
};

TEST_F(Subscriptions, ACommittedCandidateBecomesAMonthlyCommitmentAndLeavesTheList) {
  waitFor(s.store.reload());
  ASSERT_EQ(s.store.commitments().liveSubscriptions().size(), 1u);
  EXPECT_TRUE(s.store.recurrentPayees().contains(music.id));
  SubscriptionCandidate found = s.store.commitments().liveSubscriptions().front();
  // An interval of zero would never move a schedule forward. The commit has to raise it to one, as
  // checked below.
  found.interval = 0;
  waitFor(s.store.commitments().commitSubscription(found, "Music plan"));
  EXPECT_FALSE(s.store.writeFailure());
  waitFor(s.store.reload());
  // The payee now has a schedule, so it is no longer offered as a candidate. It still counts as
  // recurrent, now through that schedule.
  EXPECT_TRUE(s.store.subscriptions().empty());
  ASSERT_EQ(s.store.schedules().size(), 1u);
  const ScheduledTransaction& made = s.store.schedules().front();
  EXPECT_EQ(made.name, "Music plan");
  EXPECT_EQ(made.recurrence.interval, 1);
  EXPECT_EQ(made.startDate, found.nextExpected);
  EXPECT_EQ(made.template_.payeeID, music.id);
  // The sign turns back on the way in: the candidate's cost becomes spending again.
  EXPECT_EQ(made.amount(), Money(-999, CurrencyCode::eur()));
  EXPECT_FALSE(made.autoPost);
  EXPECT_TRUE(s.store.recurrentPayees().contains(music.id));
}

// The missing category is checked before the environment is looked at, so even a store without one
// shows the sentence. Swapping the two checks would make the closed store fail silently.
TEST_F(Subscriptions, ACandidateWithoutACategoryIsRefusedEvenWithoutASpace) {
  CofferStore closed(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt,
                     nullptr);
  SubscriptionCandidate uncategorised = candidate(music.id);
  uncategorised.categoryID = std::nullopt;
  waitFor(closed.commitments().commitSubscription(uncategorised, "Music"));
  EXPECT_EQ(closed.writeFailure(), kNoCategory);
  waitFor(s.store.commitments().commitSubscription(uncategorised, "Music"));
  EXPECT_EQ(s.store.writeFailure(), kNoCategory);
  EXPECT_TRUE(s.environment.schedules->schedules().empty());
}

TEST_F(Subscriptions, CountAndCostTakeActiveSpendingAndCandidatesWithoutASchedule) {
  const Uuid paused = Uuid::random();
  const Uuid free = Uuid::random();
  // Two subscriptions count: the 1200 schedule and the free candidate of 300, together 1500. The
  // paused schedule adds nothing, yet it still keeps its payee's candidate of 400 out. The 3000 is
  // income, and the dormant 700 is listed apart.
  s.store.commitmentsArea().setSchedules({schedule(Uuid::random(), -1200),
                                          schedule(paused, -500, true),
                                          schedule(Uuid::random(), 3000)});
  SubscriptionCandidate dormant = candidate(Uuid::random(), 700);
  dormant.isDormant = true;
  s.store.commitmentsArea().setSubscriptions(
      {candidate(paused, 400), candidate(free, 300), dormant});
  EXPECT_EQ(s.store.commitments().subscriptionCount(), 2);
  EXPECT_EQ(s.store.commitments().subscriptionMonthlyCost(), Money(1500, CurrencyCode::eur()));
  EXPECT_EQ(s.store.commitments().dormantSubscriptions().size(), 1u);

  // The schedule is in euros and the candidate in dollars. They cannot be added without a rate, so
  // the cost is nullopt and not a partial sum.
  s.store.commitmentsArea().setSubscriptions({candidate(free, 300, CurrencyCode::usd())});
  EXPECT_EQ(s.store.commitments().subscriptionMonthlyCost(), std::nullopt);
}

TEST_F(Subscriptions, AFailedDetectionKeepsTheCandidatesItHad) {
  waitFor(s.store.reload());
  ASSERT_EQ(s.store.subscriptions().size(), 1u);
  // The copy differs from the working environment in its reports alone, and the store itself keeps
  // the working one.
  AppEnvironment broken = s.environment;
  broken.reports = std::make_shared<testing::FailingReports>();
  LogRecorder log;
  waitFor(s.store.commitments().refreshSubscriptions(broken));
  // An error must not look like "no subscriptions found", so the earlier list stays. It is a
  // failed read, so it goes to the log and not to the write failure.
  EXPECT_EQ(s.store.subscriptions().size(), 1u);
  EXPECT_EQ(log.messages("store"), std::vector<std::string>{"subscription detection failed"});
  EXPECT_FALSE(s.store.writeFailure());
}

}  // namespace
}  // namespace coffer_store_subscriptions_test
}  // namespace coffer
