/*
 * Checks how scheduled transactions are split into due, upcoming, later, income and inactive lists
 * relative to a fixed today. Each list is a separate call over the same input, and the tests
 * compare the names it returns, in order. The first test walks the boundaries between the lists,
 * the second the sorting within a list.
 */
#include "core/rules/commitment_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace coffer {
namespace commitment_lists_test {
namespace {

// Fixed, so that the day offsets below do not depend on the clock.
const CalendarDate kToday{2026, 3, 15};

// A monthly commitment next due on `due`: `minor` on the account side (below
// zero for spending), or a transfer.
ScheduledTransaction commitment(const char* name, CalendarDate due, std::int64_t minor,
                                bool transfer = false) {
  const Uuid account = Uuid::random();
  // The factories get the size without its sign, and the choice of income or expense carries the
  // direction. A transfer ignores minor and uses 5000, which is why a caller can pass 0 for it.
  const Money amount(minor < 0 ? -minor : minor, CurrencyCode::eur());
  LedgerTransaction t =
      transfer ? LedgerTransaction::transfer(Uuid::random(), due, account, Uuid::random(),
                                             Money(5000, CurrencyCode::eur()), std::nullopt,
                                             TransactionStatus::pending)
      : minor > 0
          ? LedgerTransaction::income(Uuid::random(), due, account, Uuid::random(), amount,
                                      std::nullopt, std::nullopt, TransactionStatus::pending)
          : LedgerTransaction::expense(Uuid::random(), due, account, Uuid::random(), amount,
                                       std::nullopt, std::nullopt, TransactionStatus::pending);
  // The start date equals the due date and nothing has been posted, so the first occurrence is the
  // next one due. Fields not named here keep their defaults.
  return {.id = Uuid::random(),
          .name = name,
          .recurrence = Recurrence(Recurrence::Frequency::monthly, 1, Recurrence::End::never()),
          .startDate = due,
          .template_ = t};
}

std::vector<std::string> names(const std::vector<ScheduledTransaction>& list) {
  std::vector<std::string> found;
  for (const auto& schedule : list) found.push_back(schedule.name);
  return found;
}

TEST(CommitmentLists, EveryCommitmentSitsInOneListByStatusDirectionAndDate) {
  EXPECT_TRUE(CommitmentLists::due({}, kToday).empty());
  EXPECT_TRUE(CommitmentLists::upcoming({}, kToday, 30).empty());
  EXPECT_TRUE(CommitmentLists::inactive({}, kToday).empty());

  ScheduledTransaction paused = commitment("Paused gym", {2026, 3, 1}, -3000);
  // Its date, 1 March, is already past, yet being paused takes it out of the due list.
  paused.isPaused = true;
  ScheduledTransaction ended = commitment("Ended course", {2026, 1, 1}, -9000);
  // One occurrence allowed and one posted leaves no next due date, so the commitment counts as
  // ended.
  ended.recurrence.end = Recurrence::End::after(1);
  ended.postedCount = 1;
  // In the reload's order: by next due date, those without one last.
  const std::vector<ScheduledTransaction> schedules = {
      paused,
      commitment("Rent", kToday.addingDays(-1), -80000),
      commitment("Salary", kToday, 250000),
      commitment("Phone", kToday.addingDays(1), -2000),
      commitment("Water", kToday.addingDays(1), -1500),
      commitment("Bonus", kToday.addingDays(5), 50000),
      commitment("Savings", kToday.addingDays(10), 0, true),
      commitment("Insurance", kToday.addingDays(30), -40000),
      commitment("Tax", kToday.addingDays(31), -10000),
      ended,
  };

  // Due takes in today itself as well as earlier days, and income as well as spending: Salary
  // falls on today and is listed here, not under income.
  EXPECT_EQ(names(CommitmentLists::due(schedules, kToday)),
            (std::vector<std::string>{"Rent", "Salary"}));
  // The window includes its last day: Insurance at 30 days is in, Tax at 31 is not. Savings shows
  // that transfers belong here, while Bonus, 5 days ahead, is left to the income list.
  EXPECT_EQ(names(CommitmentLists::upcoming(schedules, kToday, 30)),
            (std::vector<std::string>{"Phone", "Water", "Savings", "Insurance"}));
  // With a window of 1 day, tomorrow is still included.
  EXPECT_EQ(names(CommitmentLists::upcoming(schedules, kToday, 1)),
            (std::vector<std::string>{"Phone", "Water"}));
  // This call takes no window. Tax at 31 days is listed and Insurance at 30 is not, so its
  // boundary lines up with an upcoming window of 30.
  EXPECT_EQ(names(CommitmentLists::later(schedules, kToday)), std::vector<std::string>{"Tax"});
  EXPECT_EQ(names(CommitmentLists::income(schedules, kToday)), std::vector<std::string>{"Bonus"});
  EXPECT_EQ(names(CommitmentLists::inactive(schedules, kToday)),
            (std::vector<std::string>{"Paused gym", "Ended course"}));
}

TEST(CommitmentLists, ListsSortByNextDueDateKeepingTheOrderOfOneDay) {
  // Deliberately out of date order. B stands before A on the same day, so sorting by name or an
  // unstable sort could swap them.
  const std::vector<ScheduledTransaction> schedules = {
      commitment("Late", {2026, 5, 2}, -100),   commitment("Early", {2026, 4, 1}, -100),
      commitment("B", {2026, 3, 20}, -100),     commitment("A", {2026, 3, 20}, -100),
      commitment("Older", {2025, 12, 1}, -100), commitment("Old", {2026, 3, 1}, 100)};
  // Old is income and Older is spending; in the due list the two are ordered by date alone.
  EXPECT_EQ(names(CommitmentLists::due(schedules, kToday)),
            (std::vector<std::string>{"Older", "Old"}));
  EXPECT_EQ(names(CommitmentLists::upcoming(schedules, kToday, 365)),
            (std::vector<std::string>{"B", "A", "Early", "Late"}));
}

}  // namespace
}  // namespace commitment_lists_test
}  // namespace coffer
