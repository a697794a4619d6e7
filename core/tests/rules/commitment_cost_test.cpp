/*
 * Checks the total that outgoing commitments and detected subscriptions cost per month, in one
 * currency. The helpers build schedules and a weekly candidate with fixed dates, and monthly()
 * passes them to the code under test with EUR as the target currency. The expectations cover who
 * is counted, how other frequencies convert to a month, and which MoneyError comes out when
 * currencies differ or the arithmetic cannot be done.
 */
#include "core/rules/commitment_cost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/support/checked_int.h"
#include "core/tests/support/failure_test_support.h"

namespace coffer {
namespace commitment_cost_test {
namespace {

using Frequency = Recurrence::Frequency;

const Uuid kAccount = *Uuid::parse("10000000-0000-4000-8000-000000000001");
const Uuid kSavings = *Uuid::parse("10000000-0000-4000-8000-000000000002");
const Uuid kCategory = *Uuid::parse("20000000-0000-4000-8000-000000000001");
const Uuid kLandlord = *Uuid::parse("00000000-0000-4000-8000-0000000000AA");
const Uuid kStream = *Uuid::parse("00000000-0000-4000-8000-0000000000BB");

Money eur(std::int64_t minor) { return {minor, CurrencyCode::eur()}; }

// The schedule is filled by position, so the order of the values must follow the struct's fields.
// Tests that need a paused schedule or an odd interval change the returned copy.
ScheduledTransaction commitment(LedgerTransaction template_,
                                Frequency frequency = Frequency::monthly,
                                std::int64_t interval = 1) {
  return {Uuid::random(),
          "commitment",
          Recurrence(frequency, interval, Recurrence::End::never()),
          {2025, 1, 1},
          std::move(template_),
          false,
          0,
          false,
          std::nullopt};
}

// The payee matters because a subscription candidate is left out when a schedule has the same
// payee. Without one, the schedule suppresses no candidate in these tests.
ScheduledTransaction outgoing(Money amount, Frequency frequency = Frequency::monthly,
                              std::int64_t interval = 1, std::optional<Uuid> payee = std::nullopt) {
  return commitment(
      LedgerTransaction::expense(Uuid::random(), {2025, 1, 1}, kAccount, kCategory, amount, payee,
                                 std::nullopt, TransactionStatus::pending),
      frequency, interval);
}

// Four weekly charges of 10.00 from 1 to 22 January, with the next expected on the 29th. The payee
// is kStream, which the tests match against schedules.
SubscriptionCandidate weeklyStream(bool dormant = false) {
  return {kStream,
          kAccount,
          std::nullopt,
          Frequency::weekly,
          1,
          eur(1000),
          4,
          {2025, 1, 1},
          {2025, 1, 22},
          {2025, 1, 29},
          RecurrenceConfidence::strong,
          std::nullopt,
          dormant};
}

Money monthly(const std::vector<ScheduledTransaction>& schedules,
              const std::vector<SubscriptionCandidate>& subscriptions = {}) {
  return CommitmentCost::monthly(schedules, subscriptions, CurrencyCode::eur());
}

TEST(CommitmentCost, SumsOutgoingCommitmentsAndUnscheduledSubscriptions) {
  EXPECT_EQ(monthly({}), eur(0));
  const auto rent = outgoing(eur(80000), Frequency::monthly, 1, kLandlord);
  // A weekly 1000 becomes 1000 * 52 / 12 = 4333.33, rounded to 4333, and 80000 + 4333 = 84333. The
  // rent has another payee, so the candidate is kept.
  EXPECT_EQ(monthly({rent}, {weeklyStream()}), eur(84333));
  // A dormant candidate adds nothing.
  EXPECT_EQ(monthly({rent}, {weeklyStream(true)}), eur(80000));

  // A paused commitment of the streaming payee: neither counts.
  auto paused = outgoing(eur(1000), Frequency::weekly, 1, kStream);
  paused.isPaused = true;
  // Although it adds no cost itself, the paused schedule still claims its payee. Looking for
  // payees among active schedules only would bring the 4333 back.
  EXPECT_EQ(monthly({rent, paused}, {weeklyStream()}), eur(80000));

  // Income drops out; a transfer passes but adds nothing.
  const auto salary = commitment(
      LedgerTransaction::income(Uuid::random(), {2025, 1, 1}, kAccount, kCategory, eur(200000),
                                std::nullopt, std::nullopt, TransactionStatus::pending));
  const auto saving =
      commitment(LedgerTransaction::transfer(Uuid::random(), {2025, 1, 1}, kAccount, kSavings,
                                             eur(50000), std::nullopt, TransactionStatus::pending));
  EXPECT_EQ(monthly({rent, salary, saving}), eur(80000));
}

TEST(CommitmentCost, MonthlyEquivalents) {
  struct Case {
    Frequency frequency;
    std::int64_t interval;
    std::int64_t amount;
    std::int64_t monthly;
  };
  // The amount is spread over a year and divided by 12, then by the interval. Every two weeks 1000
  // gives 1000 * 52 / 12 / 2 = 2166.67, so 2167, and 100 a day gives 100 * 365 / 12 = 3041.67, so
  // 3042. Both would be one lower if the fraction were cut off.
  const std::vector<Case> cases = {
      {Frequency::monthly, 3, 9000, 3000},
      {Frequency::yearly, 1, 12000, 1000},
      {Frequency::weekly, 2, 1000, 2167},  // 2,166.67
      {Frequency::daily, 1, 100, 3042},
  };
  for (const auto& c : cases)
    EXPECT_EQ(monthly({outgoing(eur(c.amount), c.frequency, c.interval)}), eur(c.monthly))
        << toText(c.frequency) << " every " << c.interval;
}

TEST(CommitmentCost, Failures) {
  // The target currency comes first in the error and the foreign one second.
  const auto mismatch =
      MoneyError(MoneyError::CurrencyMismatch{CurrencyCode::eur(), CurrencyCode::usd()});
  const auto dollars = outgoing(Money(1000, CurrencyCode::usd()));
  EXPECT_EQ(testing::thrownFailure<MoneyError>([&] {
              (void)monthly({outgoing(eur(100)), dollars});
            }),
            mismatch);
  // Candidates go through the same currency check as schedules, even when there is no schedule at
  // all.
  auto dollarStream = weeklyStream();
  dollarStream.amount = Money(1000, CurrencyCode::usd());
  EXPECT_EQ(testing::thrownFailure<MoneyError>([&] { (void)monthly({}, {dollarStream}); }),
            mismatch);

  // An interval of 0 divides by zero.
  auto zero = outgoing(eur(1000));
  // Set after construction, straight on the field. The error carries the amount being converted,
  // 1000, and not the interval.
  zero.recurrence.interval = 0;
  EXPECT_EQ(testing::thrownFailure<MoneyError>([&] { (void)monthly({zero}); }),
            MoneyError(MoneyError::AmountOutOfBounds{"1000"}));

  // The most negative amount has no size; a sum beyond int64 fails too.
  auto extreme = outgoing(eur(1000));
  // The entry is overwritten in the finished template, so the expense factory is not asked to
  // accept this value. Negating kInt64Min would overflow.
  extreme.template_.entries[0].amount = eur(kInt64Min);
  EXPECT_EQ(testing::thrownFailure<MoneyError>([&] { (void)monthly({extreme}); }),
            MoneyError(MoneyError::AmountOutOfBounds{std::to_string(kInt64Min)}));
  const auto huge = outgoing(eur(kInt64Max));
  // One schedule of kInt64Max needs no conversion, but two of them cannot be added. Just the
  // presence of a MoneyError is checked, not its kind.
  EXPECT_TRUE(testing::thrownFailure<MoneyError>([&] { (void)monthly({huge, huge}); }));
}

}  // namespace
}  // namespace commitment_cost_test
}  // namespace coffer
