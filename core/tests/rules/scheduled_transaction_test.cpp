/*
 * Follows a commitment from its recurrence and start date to due dates, status, amount and stored
 * form. The posted count, counted from 0, is the number of the next occurrence, and the next due
 * date, the listings, the due count and the status all build on it. The template transaction
 * supplies amount and direction and plays no part in the dates.
 */
#include "core/rules/scheduled_transaction.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/support/json_support.h"
#include "core/tests/support/json_test_support.h"

namespace coffer {

namespace scheduled_transaction_test {
namespace {

using Frequency = Recurrence::Frequency;
using End = Recurrence::End;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

Uuid uuid(const char* text) { return Uuid::parse(text).value(); }
CalendarDate date(const char* text) { return CalendarDate::fromISOString(text).value(); }
Money eur(std::int64_t units) { return Money(units, CurrencyCode::eur()); }

const Uuid kID = uuid("00000000-0000-4000-8000-000000000001");
const Uuid kTxID = uuid("00000000-0000-4000-8000-000000000002");
const Uuid kChecking = uuid("00000000-0000-4000-8000-0000000000A1");
const Uuid kSavings = uuid("00000000-0000-4000-8000-0000000000A2");
const Uuid kRent = uuid("00000000-0000-4000-8000-0000000000C1");
const Uuid kSalary = uuid("00000000-0000-4000-8000-0000000000C2");

LedgerTransaction rentTemplate() {
  return LedgerTransaction::expense(kTxID, date("2025-01-01"), kChecking, kRent, eur(5000),
                                    std::nullopt, std::nullopt, TransactionStatus::pending);
}

// The bare false is autoPost and the trailing nullopt is the reminder. The template date stays
// 2025-01-01 whatever start is given, as due dates are worked out from start.
ScheduledTransaction commitment(Recurrence recurrence, const char* start,
                                std::int64_t postedCount = 0, bool isPaused = false) {
  return {kID,         "Rent",   std::move(recurrence), date(start), rentTemplate(), false,
          postedCount, isPaused, std::nullopt};
}

Recurrence monthly(End end = End::never()) { return {Frequency::monthly, 1, std::move(end)}; }

std::vector<CalendarDate> dates(std::initializer_list<const char*> texts) {
  std::vector<CalendarDate> out;
  for (const char* text : texts) out.push_back(date(text));
  return out;
}

// --- Next due date and status ---

TEST(ScheduledTransactionNextDue, IsTheOccurrenceNumberedByThePostedCount) {
  struct Case {
    ScheduledTransaction commitment;
    std::optional<CalendarDate> expected;
  };
  // The date is start plus the posted count in months, clamped to the month's end: 31 January plus
  // 1 gives 28 February, plus 3 gives 30 April. after(3) allows numbers 0 to 2, so a count of 3
  // has no next date. With the end on 30 June, number 5 is 15 June and number 6 would be 15 July.
  // A pause or a negative count also gives none.
  const std::vector<Case> cases = {
      {commitment(monthly(), "2025-01-31", 0), date("2025-01-31")},
      {commitment(monthly(), "2025-01-31", 1), date("2025-02-28")},
      {commitment(monthly(), "2025-01-31", 3), date("2025-04-30")},
      {commitment(monthly(End::after(3)), "2025-01-31", 2), date("2025-03-31")},
      {commitment(monthly(End::after(3)), "2025-01-31", 3), std::nullopt},
      {commitment(monthly(End::on(date("2025-06-30"))), "2025-01-15", 5), date("2025-06-15")},
      {commitment(monthly(End::on(date("2025-06-30"))), "2025-01-15", 6), std::nullopt},
      {commitment(monthly(), "2025-01-31", 0, true), std::nullopt},
      {commitment(monthly(), "2025-01-31", -1), std::nullopt},
  };
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(cases[i].commitment.nextDueDate(), cases[i].expected) << "case " << i;
}

TEST(ScheduledTransactionStatus, PausedFirstThenFinishedThenByTheNextDueDate) {
  auto running = commitment(monthly(), "2025-01-10", 2);  // next due 2025-03-10
  EXPECT_EQ(running.status(date("2025-03-11")), CommitmentStatus::overdue);
  EXPECT_EQ(running.status(date("2025-03-10")), CommitmentStatus::dueToday);
  EXPECT_EQ(running.status(date("2025-03-09")), CommitmentStatus::scheduled);

  auto finished = commitment(monthly(End::after(3)), "2025-01-10", 3);
  EXPECT_EQ(finished.status(date("2025-03-10")), CommitmentStatus::finished);

  auto paused = commitment(monthly(), "2025-01-10", 0, true);
  EXPECT_EQ(paused.status(date("2025-03-10")), CommitmentStatus::paused);
  // Both reasons apply, and paused is the one reported.
  auto pausedAndFinished = commitment(monthly(End::after(3)), "2025-01-10", 3, true);
  EXPECT_EQ(pausedAndFinished.status(date("2025-03-10")), CommitmentStatus::paused);

  std::vector<CommitmentStatus> due;
  for (CommitmentStatus status : commitmentStatusAllCases)
    if (isDue(status)) due.push_back(status);
  EXPECT_EQ(due, (std::vector{CommitmentStatus::overdue, CommitmentStatus::dueToday}));
}

// --- Due-date listings ---

TEST(ScheduledTransactionDueDates, ListTheUnrecordedOccurrencesUpToTheLastDate) {
  // Two occurrences are recorded, so the listing starts at number 2, 20 January. The last date is
  // included, as the listing up to that very day shows.
  auto weekly = commitment({Frequency::weekly, 1, End::never()}, "2025-01-06", 2);
  EXPECT_EQ(weekly.upcomingDueDates(date("2025-01-20")), dates({"2025-01-20"}));
  EXPECT_EQ(weekly.upcomingDueDates(date("2025-02-09")),
            dates({"2025-01-20", "2025-01-27", "2025-02-03"}));
  EXPECT_EQ(weekly.dueDates(date("2025-01-21"), date("2025-02-09")),
            dates({"2025-01-27", "2025-02-03"}));
  EXPECT_EQ(weekly.dueCount(date("2025-02-09")), 3);

  // Before the next due date: nothing.
  EXPECT_TRUE(weekly.upcomingDueDates(date("2025-01-19")).empty());
  EXPECT_EQ(weekly.dueCount(date("2025-01-19")), 0);

  // Month ends stay clamped per month, computed from the start.
  auto monthEnd = commitment(monthly(End::after(4)), "2025-01-31", 1);
  // Four occurrences less one recorded leaves numbers 1 to 3. March returns to the 31st after
  // February's 28th, which adding a month to the previous due date would lose.
  EXPECT_EQ(monthEnd.upcomingDueDates(date("2030-01-01")),
            dates({"2025-02-28", "2025-03-31", "2025-04-30"}));

  auto until = commitment(monthly(End::on(date("2025-06-30"))), "2025-01-15", 4);
  EXPECT_EQ(until.upcomingDueDates(date("2030-01-01")), dates({"2025-05-15", "2025-06-15"}));
}

TEST(ScheduledTransactionDueDates, StopAtTheCapBeforeFilteringByTheFirstDate) {
  auto daily = commitment({Frequency::daily, 1, End::never()}, "2024-01-01");
  auto upcoming = daily.upcomingDueDates(date("2026-01-01"));
  ASSERT_EQ(upcoming.size(), 512u);
  EXPECT_EQ(upcoming.front(), date("2024-01-01"));
  // 512 daily dates end at number 511: 2024 takes numbers 0 to 365, and 145 days after 1 January
  // 2025 is 26 May.
  EXPECT_EQ(upcoming.back(), date("2025-05-26"));
  EXPECT_EQ(daily.dueCount(date("2026-01-01")), ScheduledTransaction::dueDateLimit);
  // Empty although the commitment falls due daily in June: the cap is used up on 26 May, before
  // the first date filters anything.
  EXPECT_TRUE(daily.dueDates(date("2025-06-01"), date("2025-06-30")).empty());

  // The cap counts from the next due occurrence.
  daily.postedCount = 200;
  // Number 200 is 19 July 2024. The 512 dates from there reach 12 December 2025, so all of June is
  // now inside the cap.
  EXPECT_EQ(daily.upcomingDueDates(date("2026-01-01")).front(), date("2024-07-19"));
  EXPECT_EQ(daily.dueDates(date("2025-06-01"), date("2025-06-30")).size(), 30u);

  // A stored interval of 0 repeats the start date up to the cap.
  Recurrence still(Frequency::monthly, 1, End::never());
  still.interval = 0;
  auto stuck = commitment(still, "2025-01-01");
  // With interval 0 the due date does not move past the last date, so the cap is what ends the
  // listing.
  EXPECT_EQ(stuck.dueCount(date("2025-01-01")), ScheduledTransaction::dueDateLimit);
}

TEST(ScheduledTransactionDueDates, AreEmptyWhenPausedFinishedOrNegative) {
  const CalendarDate far = date("2030-01-01");
  // The first and last rows have schedules with no end, so just the pause or the negative count
  // can empty the listing.
  for (const auto& c : {commitment(monthly(), "2025-01-01", 0, true),
                        commitment(monthly(End::after(3)), "2025-01-01", 3, true),
                        commitment(monthly(End::after(3)), "2025-01-01", 3),
                        commitment(monthly(), "2025-01-01", -1)}) {
    EXPECT_TRUE(c.upcomingDueDates(far).empty());
    EXPECT_TRUE(c.dueDates(date("2020-01-01"), far).empty());
    EXPECT_EQ(c.dueCount(far), 0);
  }
}

TEST(ScheduledTransactionDueDates, HugeCountsEndTheListingWithoutOverflow) {
  // An occurrence numbered kMax lies beyond what a date can hold, which reads as no next date and
  // therefore as finished.
  auto c = commitment({Frequency::daily, 1, End::never()}, "2025-01-01", kMax);
  EXPECT_EQ(c.nextDueDate(), std::nullopt);
  EXPECT_TRUE(c.upcomingDueDates(date("9999-12-31")).empty());
  EXPECT_EQ(c.status(date("2025-01-01")), CommitmentStatus::finished);

  Recurrence still(Frequency::daily, 1, End::never());
  still.interval = 0;
  // Interval 0 keeps the date valid, so the numbers themselves run out: kMax - 2, kMax - 1 and
  // kMax are listed, and the count stops before going past kMax.
  auto last = commitment(still, "2025-01-01", kMax - 2);
  EXPECT_EQ(last.dueCount(date("2025-01-01")), 3);
}

// --- Amount and direction ---

TEST(ScheduledTransactionAmount, IsTheFirstAccountSideEntrySignedAsItIs) {
  auto expense = commitment(monthly(), "2025-01-01");
  EXPECT_EQ(expense.amount(), eur(-5000));
  EXPECT_FALSE(expense.isIncome());

  auto income = expense;
  income.template_ =
      LedgerTransaction::income(kTxID, date("2025-01-01"), kChecking, kSalary, eur(200000),
                                std::nullopt, std::nullopt, TransactionStatus::pending);
  EXPECT_EQ(income.amount(), eur(200000));
  EXPECT_TRUE(income.isIncome());

  auto transfer = expense;
  transfer.template_ =
      LedgerTransaction::transfer(kTxID, date("2025-01-01"), kChecking, kSavings, eur(10000),
                                  std::nullopt, TransactionStatus::pending);
  EXPECT_EQ(transfer.amount(), transfer.template_.entries.front().amount);
  EXPECT_FALSE(transfer.isIncome());
  // A transfer written destination first still is no income.
  std::swap(transfer.template_.entries[0], transfer.template_.entries[1]);
  // The destination entry, +10000, is now first, so a positive amount alone does not make
  // isIncome() true.
  EXPECT_EQ(transfer.amount(), eur(10000));
  EXPECT_FALSE(transfer.isIncome());

  auto categorised = expense;
  // Both entries carry a category, so neither is an account side and there is no amount to report.
  categorised.template_.entries = {{Uuid::random(), kChecking, kRent, eur(5000)},
                                   {Uuid::random(), kChecking, kSalary, eur(-5000)}};
  EXPECT_EQ(categorised.amount(), std::nullopt);
  EXPECT_FALSE(categorised.isIncome());
}

// --- Equality and JSON ---

TEST(ScheduledTransactionEquality, ComparesEveryField) {
  auto a = commitment(monthly(), "2025-01-01");
  auto b = a;
  EXPECT_EQ(a, b);
  // A reminder of 0 days is a set value and differs from an absent one.
  b.remindDaysBefore = 0;
  EXPECT_NE(a, b);
  std::unordered_set<ScheduledTransaction> set = {a, a, b};
  EXPECT_EQ(set.size(), 2u);
}

TEST(ScheduledTransactionJson, WritesEveryFieldAndLeavesOutAnAbsentReminder) {
  auto c = testing::rentCommitment();
  // Keys appear in sorted order, so the nested recurrence sits between postedCount and
  // remindDaysBefore. Converting that piece to std::string makes the + signs join text, because
  // the operand before it is a plain literal.
  const std::string text =
      R"({"autoPost":true,"id":"00000000-0000-4000-8000-000000000001","isPaused":false,)"
      R"("name":"Rent","postedCount":4,"recurrence":)" +
      std::string(testing::kFortnightlyUntilYearEndJson) +
      R"(,"remindDaysBefore":2,"startDate":{"day":3,"month":1,"year":2025},"template":)" +
      testing::kRentTemplateJson + "}";
  EXPECT_EQ(c.toJson().dump(), text);
  EXPECT_EQ(ScheduledTransaction::fromJson(json::parse(text)), c);

  c.remindDaysBefore.reset();
  EXPECT_FALSE(c.toJson().contains("remindDaysBefore"));
  EXPECT_EQ(ScheduledTransaction::fromJson(c.toJson()), c);
}

TEST(ScheduledTransactionJson, ReadsANullReminderAsAbsentAndRefusesMissingKeys) {
  auto j = testing::rentCommitment().toJson();
  // A null stands for no reminder, and the unknown key colour is ignored.
  j["remindDaysBefore"] = nullptr;
  j["colour"] = "red";
  EXPECT_EQ(ScheduledTransaction::fromJson(j).remindDaysBefore, std::nullopt);

  for (const char* key : {"id", "name", "recurrence", "startDate", "template", "autoPost",
                          "postedCount", "isPaused"}) {
    auto missing = testing::rentCommitment().toJson();
    missing.erase(key);
    EXPECT_THROW(ScheduledTransaction::fromJson(missing), DecodingError) << key;
  }
  // Values are not converted: 1 is no boolean, "4" is no number and 1.5 is no whole count of days.
  for (auto [key, value] : std::vector<std::pair<const char*, nlohmann::json>>{
           {"autoPost", 1}, {"postedCount", "4"}, {"name", 5}, {"remindDaysBefore", 1.5}}) {
    auto wrong = testing::rentCommitment().toJson();
    wrong[key] = value;
    EXPECT_THROW(ScheduledTransaction::fromJson(wrong), DecodingError) << key;
  }

  auto badEnd = testing::rentCommitment().toJson();
  // The end needs exactly one key, so an empty object is refused. Checking the message shows that
  // the refusal comes from there and not from another part of the commitment.
  badEnd["recurrence"]["end"] = nlohmann::json::object();
  try {
    ScheduledTransaction::fromJson(badEnd);
    FAIL() << "expected a refusal";
  } catch (const DecodingError& e) {
    EXPECT_NE(e.message().find("Invalid number of keys found, expected one."), std::string::npos);
  }
}

}  // namespace
}  // namespace scheduled_transaction_test
}  // namespace coffer
