/*
 * Checks how scheduled commitments become yearly amounts: the monthly equivalent is rounded first
 * and then multiplied by twelve. Schedules built in memory go through annualizedCommitments, which
 * gives amounts keyed by the schedule's id text and a set of currencies left unconverted. The
 * table of rhythms also calls monthlyEquivalent directly, so both steps are pinned for the same
 * recurrence. The other tests cover what is left out of the table and what throws once the yearly
 * figure leaves 64 bits.
 */
#include "services/reports/annualized_commitments.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/support/checked_int.h"
#include "core/tests/support/failure_test_support.h"

namespace coffer {
namespace annualized_commitments_test {
namespace {

using F = Recurrence::Frequency;

const CurrencyCode kEUR("EUR");
const CurrencyCode kUSD("USD");

Entry entry(std::int64_t minor, const CurrencyCode& currency, bool categorised) {
  return Entry{.id = Uuid::random(),
               .accountID = Uuid::random(),
               .categoryID = categorised ? std::optional<Uuid>(Uuid::random()) : std::nullopt,
               .amount = Money(minor, currency)};
}

// A commitment whose category side is `minor` (an expense when positive),
// balanced by its account side.
ScheduledTransaction commitment(std::int64_t minor, F frequency, std::int64_t interval = 1,
                                const CurrencyCode& currency = kEUR) {
  ScheduledTransaction s{.id = Uuid::random(),
                         .name = "Commitment",
                         .recurrence = Recurrence(frequency, 1, Recurrence::End::never()),
                         .startDate = {2025, 1, 1},
                         .template_ = {}};
  // The constructor was given a plain interval of 1; overwriting the field lets 0 and negative
  // values reach the code under test without passing through it.
  s.recurrence.interval = interval;  // as stored, unchecked
  s.template_.id = Uuid::random();
  s.template_.date = s.startDate;
  // The two sides sum to zero: 2500 gives -2500 without a category and 2500 with one.
  s.template_.entries = {entry(-minor, currency, false), entry(minor, currency, true)};
  return s;
}

std::optional<std::int64_t> minor(const std::optional<Money>& amount) {
  if (!amount) return std::nullopt;
  return amount->minorUnits;
}

// Runs the schedule alone and turns a missing key into nullopt, so a commitment left out of the
// table compares equal to an expected absence.
std::optional<Money> annualOf(const ScheduledTransaction& s) {
  AnnualizedCommitments table = annualizedCommitments({s}, kEUR);
  auto found = table.amounts.find(s.id.uuidString());
  if (found == table.amounts.end()) return std::nullopt;
  return found->second;
}

TEST(AnnualizedCommitments, RhythmsRoundTheMonthThenMultiplyByTwelve) {
  struct Case {
    const char* name;
    std::int64_t minor;
    F frequency;
    std::int64_t interval;
    std::optional<std::int64_t> monthly;
    std::optional<std::int64_t> annual;
  };
  // Rounding before multiplying shows in the yearly column: weekly 1000 is 52000 / 12 = 4333.33,
  // rounded to 4333, and 4333 × 12 = 51996 rather than 52000. Daily 100 goes the other way: 36500
  // / 12 rounds up to 3042, giving 36504.
  const Case cases[] = {
      {"monthly 25.00", 2500, F::monthly, 1, 2500, 30000},
      {"weekly 10.00: 4333.33 to 4333", 1000, F::weekly, 1, 4333, 51996},
      {"yearly 100.00: 833.33 to 833", 10000, F::yearly, 1, 833, 9996},
      {"yearly 120.00", 12000, F::yearly, 1, 1000, 12000},
      {"daily 1.00: 3041.67 to 3042", 100, F::daily, 1, 3042, 36504},
      {"every 2 months 50.00", 5000, F::monthly, 2, 2500, 30000},
      {"every 2 weeks 10.00: 2166.67 to 2167", 1000, F::weekly, 2, 2167, 26004},
      {"income is negative", -250000, F::monthly, 1, -250000, -3000000},
      {"interval 0", 2500, F::monthly, 0, std::nullopt, std::nullopt},
      // A negative stored interval would flip the sign: no amount instead.
      {"negative interval", 2500, F::monthly, -1, std::nullopt, std::nullopt},
      // 12 × interval leaves int64: no amount, no overflow.
      {"interval beyond 12 ×", 2500, F::yearly, kInt64Max / 6, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScheduledTransaction s = commitment(c.minor, c.frequency, c.interval);
    std::optional<Money> monthly = monthlyEquivalent(Money(c.minor, kEUR), s.recurrence);
    EXPECT_EQ(minor(monthly), c.monthly);
    EXPECT_EQ(minor(annualOf(s)), c.annual);
  }
}

TEST(AnnualizedCommitments, SkipsWhatHasNoAmountAndListsOtherCurrencies) {
  ScheduledTransaction transfer = commitment(1000, F::monthly);
  // With no category on either side, nothing is left to annualize.
  for (Entry& e : transfer.template_.entries) e.categoryID.reset();
  ScheduledTransaction mixed = commitment(1000, F::monthly);
  mixed.template_.entries.push_back(entry(500, kUSD, true));
  ScheduledTransaction dollars = commitment(1000, F::monthly, 1, kUSD);
  ScheduledTransaction paused = commitment(1000, F::monthly);
  paused.isPaused = true;
  ScheduledTransaction split = commitment(1000, F::monthly);
  split.template_.entries.push_back(entry(-300, kEUR, false));
  // Both categorised entries count: 1000 + 300 = 1300 a month, 15600 a year.
  split.template_.entries.push_back(entry(300, kEUR, true));

  AnnualizedCommitments table =
      annualizedCommitments({transfer, mixed, dollars, paused, split}, kEUR);

  // Two rows mean that transfer, mixed and dollars are absent, while a paused commitment still
  // counts.
  EXPECT_EQ(table.amounts.size(), 2u);
  EXPECT_EQ(table.amounts.at(paused.id.uuidString()), Money(12000, kEUR));
  EXPECT_EQ(table.amounts.at(split.id.uuidString()), Money(15600, kEUR));
  // Mixed currencies are skipped without a word; a whole other currency is listed.
  EXPECT_EQ(table.unconvertible, CurrencyCodeSet{kUSD});
}

TEST(AnnualizedCommitments, AnAnnualAmountBeyondRangeFails) {
  // The monthly equivalent fits; twelve times it does not.
  ScheduledTransaction huge = commitment(kInt64Max / 2, F::monthly);
  // Half of the 64-bit maximum times twelve is about six times that maximum. This throws, unlike
  // an oversized interval, which merely yields no amount.
  auto failure = testing::thrownFailure<MoneyError>([&] { annualizedCommitments({huge}, kEUR); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_TRUE(std::holds_alternative<MoneyError::AmountOutOfBounds>(failure->errorCase()));
}

}  // namespace
}  // namespace annualized_commitments_test
}  // namespace coffer
