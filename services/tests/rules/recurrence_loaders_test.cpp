/*
 * Tests two loaders that look for repeating charges: one returns the payees that recur, the other
 * the subscriptions that no schedule covers yet. The first tests use recording repositories, which
 * show the exact date window asked for and how often the schedules are read. The last test runs
 * both loaders over a real stored space, where the second one has to find the schedule by itself.
 * In both set-ups charges without an exchange rate are left out, and their currency is reported by
 * the first loader.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/categories/payee.h"
#include "core/rules/recurrence.h"
#include "db/figures/sql_report_repository.h"
#include "db/repositories/sql_schedule_repository.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"
#include "services/rules/detected_subscriptions.h"
#include "services/rules/recurrent_payees.h"
#include "services/tests/support/recording_repositories.h"

namespace coffer {
namespace recurrence_loaders_test {
namespace {

using testing::CountingSchedules;
using testing::RecordingReports;

const CurrencyCode kEUR = CurrencyCode::eur();
const CurrencyCode kUSD = CurrencyCode::usd();
// parse returns an optional that is dereferenced at once, so the text must be a valid id. The AA
// and BB endings also fix the order: sorted as text, kStream comes before kGym.
const Uuid kStream = *Uuid::parse("00000000-0000-4000-8000-0000000000AA");
const Uuid kGym = *Uuid::parse("00000000-0000-4000-8000-0000000000BB");
const Uuid kAccount = *Uuid::parse("10000000-0000-4000-8000-000000000001");
const Uuid kCategory = *Uuid::parse("20000000-0000-4000-8000-000000000001");

// Three monthly charges of 9.99 ending on `last`.
std::vector<RecurrenceObservation> monthly(const Uuid& payee, CalendarDate last) {
  // Filled from the oldest to the newest: for 3 March 2025 the dates are 3 January, 3 February and
  // 3 March.
  std::vector<RecurrenceObservation> out;
  for (std::int64_t back : {2, 1, 0})
    out.push_back(
        {Uuid::random(), payee, kAccount, kCategory, last.addingMonths(-back), Money(999, kEUR)});
  return out;
}

// Builds a monthly schedule whose payee is the part that matters here. Without a payee it can
// exclude nobody.
ScheduledTransaction commitmentFor(std::optional<Uuid> payee, bool paused = false) {
  auto t = testing::makeCategorised(kAccount, kCategory, -999, {2025, 1, 3});
  t.payeeID = payee;
  return ScheduledTransaction{
      .id = Uuid::random(),
      .name = "Streaming",
      .recurrence = Recurrence(Recurrence::Frequency::monthly, 1, Recurrence::End::never()),
      .startDate = {2025, 1, 3},
      .template_ = t,
      .isPaused = paused};
}

// Drops order and duplicates, for checks that only ask which payees were found.
std::set<Uuid> payeesOf(const std::vector<SubscriptionCandidate>& candidates) {
  std::set<Uuid> payees;
  for (const auto& c : candidates) payees.insert(c.payeeID);
  return payees;
}

TEST(RecurrentPayees, ReadsTheCurrentMonthAndTheTwentyThreeBefore) {
  RecordingReports reports;
  reports.observations = monthly(kStream, {2025, 3, 3});
  // Stopped long ago: dormant, still recurrent.
  for (const auto& o : monthly(kGym, {2023, 8, 1})) reports.observations.push_back(o);
  reports.unconvertible = {kUSD};

  const auto outcome = RecurrentPayees::load(reports, {2025, 3, 10}, kEUR);
  // The gym charges ended in August 2023, 19 months before the asked day, and still count because
  // they lie inside the window.
  EXPECT_EQ(outcome.value, (std::set<Uuid>{kStream, kGym}));
  EXPECT_EQ(outcome.unconvertible, CurrencyCodeSet{kUSD});

  // The result is not used; this call is made for the window it records. Asking on the 31st shows
  // that the start does not depend on the day of the month.
  RecurrentPayees::load(reports, {2025, 1, 31}, kEUR);
  ASSERT_EQ(reports.asked.size(), 2u);
  // The window starts on the first of the month 23 months back: March 2025 gives April 2023, and
  // January 2025 gives February 2023. It ends on the asked day, not at the end of the month.
  EXPECT_EQ(reports.asked[0], (RecordingReports::Window{{2023, 4, 1}, {2025, 3, 10}, kEUR}));
  EXPECT_EQ(reports.asked[1], (RecordingReports::Window{{2023, 2, 1}, {2025, 1, 31}, kEUR}));
}

TEST(DetectedSubscriptions, LeavesScheduledPayeesOut) {
  RecordingReports reports;
  reports.observations = monthly(kStream, {2025, 3, 3});
  for (const auto& o : monthly(kGym, {2024, 6, 1})) reports.observations.push_back(o);
  reports.unconvertible = {kUSD};
  CountingSchedules schedules;
  // One paused schedule for the stream and one without a payee. The first must still exclude its
  // payee, and the second must not disturb the others.
  schedules.stored = {commitmentFor(kStream, true), commitmentFor(std::nullopt)};

  // No list given: the stored schedules are read; paused ones exclude too.
  const auto read = DetectedSubscriptions::load(schedules, reports, {2025, 3, 10}, kEUR);
  EXPECT_EQ(schedules.reads, 1);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].payeeID, kGym);
  // The last gym charge was on 1 June 2024, more than nine months before the asked day, far too
  // long for a monthly charge. It is reported as dormant and not dropped.
  EXPECT_TRUE(read[0].isDormant);
  // Unlike the recurrent payees, this window counts back from the day itself: two full years that
  // end on, and include, 10 March 2025.
  EXPECT_EQ(reports.asked.back(), (RecordingReports::Window{{2023, 3, 11}, {2025, 3, 10}, kEUR}));

  // An empty list reads nothing and excludes nobody.
  const auto all = DetectedSubscriptions::load(schedules, reports, {2025, 3, 10}, kEUR,
                                               std::vector<ScheduledTransaction>{});
  // Still one read, the one from the first call. An empty list is an answer, and only a missing
  // list makes the loader go to the repository.
  EXPECT_EQ(schedules.reads, 1);
  EXPECT_EQ(payeesOf(all), (std::set<Uuid>{kStream, kGym}));
  EXPECT_EQ(all[0].payeeID, kStream);  // the detector's order: then by payee text
}

// Both loaders over a real encrypted space.
struct SubscriptionSpace : testing::TestSpace {
  Account main = testing::makeAccount("Main");
  Account dollars = testing::makeAccount("Dollars", "USD");
  Category media = testing::makeCategory("Media");
  Payee stream{.id = Uuid::random(), .name = "Stream"};
  Payee gym{.id = Uuid::random(), .name = "Gym"};

  // Accounts, category and payees go in before the transactions that carry their ids, all in one
  // write. Stream and gym each get 9.99 on the 3rd of January, February and March; gym also gets
  // 5.00 in dollars on the 5th.
  SubscriptionSpace() {
    write([&](Connection& db) {
      testing::seedAccount(db, main);
      testing::seedAccount(db, dollars);
      testing::seedCategory(db, media);
      testing::seedPayee(db, stream);
      testing::seedPayee(db, gym);
      for (std::int64_t month : {1, 2, 3}) {
        for (const Payee* payee : {&stream, &gym}) {
          auto t = testing::makeCategorised(main.id, media.id, -999, {2025, month, 3});
          t.payeeID = payee->id;
          testing::seedTransaction(db, t);
        }
        // No rate for dollars: left out and named.
        auto d = testing::makeCategorised(dollars.id, media.id, -500, {2025, month, 5}, "USD");
        d.payeeID = gym.id;
        testing::seedTransaction(db, d);
      }
    });
  }
};

TEST(RecurrenceLoaders, ReadAStoredSpace) {
  SubscriptionSpace space;
  SqlReportRepository reports(space.database);
  const auto recurrent = RecurrentPayees::load(reports, {2025, 3, 10}, kEUR);
  // Gym recurs through its euro charges alone; the dollar charges beside them do not spoil the
  // pattern.
  EXPECT_EQ(recurrent.value, (std::set<Uuid>{space.stream.id, space.gym.id}));
  EXPECT_EQ(recurrent.unconvertible, CurrencyCodeSet{kUSD});

  // This transaction is only the template of the schedule below and is never seeded, so it adds no
  // fourth charge in April.
  auto t = testing::makeCategorised(space.main.id, space.media.id, -999, {2025, 4, 3});
  t.payeeID = space.gym.id;
  SqlScheduleRepository(space.database)
      .save(ScheduledTransaction{
          .id = Uuid::random(),
          .name = "Gym",
          .recurrence = Recurrence(Recurrence::Frequency::monthly, 1, Recurrence::End::never()),
          .startDate = {2025, 4, 3},
          .template_ = t});
  // This overload takes the database itself and reads both the schedules and the charges from it.
  // Gym now has a schedule, so only stream is left.
  const auto detected = DetectedSubscriptions::load(space.database, {2025, 3, 10}, kEUR);
  ASSERT_EQ(detected.size(), 1u);
  EXPECT_EQ(detected[0].payeeID, space.stream.id);
  // The amount is positive although the stored entries are -9.99.
  EXPECT_EQ(detected[0].amount, Money(999, kEUR));
  // One month after the last charge on 3 March.
  EXPECT_EQ(detected[0].nextExpected, (CalendarDate{2025, 4, 3}));
}

}  // namespace
}  // namespace recurrence_loaders_test
}  // namespace coffer
