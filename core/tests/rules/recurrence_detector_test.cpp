/*
 * Checks how repeated charges of one payee are recognised as a subscription. Observations go
 * through detect(), which fixes the minimum count and tolerance, and come back as candidates
 * carrying frequency, interval, amount, confidence and next expected date. The tests follow the
 * conditions a group of charges has to meet: enough positive charges, one per day, gaps within a
 * single cadence band, and amounts near the median. The last two cover dates, dormancy and the
 * order of the results.
 */
#include "core/rules/recurrence_detector.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/support/checked_int.h"

namespace coffer {
namespace recurrence_detector_test {
namespace {

using Frequency = Recurrence::Frequency;

const Uuid kStream = *Uuid::parse("00000000-0000-4000-8000-0000000000AA");
const Uuid kGym = *Uuid::parse("00000000-0000-4000-8000-0000000000BB");
const Uuid kAccount = *Uuid::parse("10000000-0000-4000-8000-000000000001");
const Uuid kCard = *Uuid::parse("10000000-0000-4000-8000-000000000002");
const Uuid kCategory = *Uuid::parse("20000000-0000-4000-8000-000000000001");

Money eur(std::int64_t minor) { return {minor, CurrencyCode::eur()}; }

// Each charge gets a random transaction identifier. That identifier decides between equal charges
// on one day, so a test about ties has to set its own.
RecurrenceObservation charge(const Uuid& payee, CalendarDate date, Money amount,
                             const Uuid& account = kAccount) {
  return {Uuid::random(), payee, account, kCategory, date, std::move(amount)};
}

// Charges of one payee: the first on `first`, each next one `gap` days later.
std::vector<RecurrenceObservation> every(const Uuid& payee, CalendarDate first,
                                         const std::vector<std::int64_t>& gaps,
                                         const std::vector<std::int64_t>& amounts) {
  std::vector<RecurrenceObservation> out;
  CalendarDate date = first;
  for (std::size_t i = 0; i < amounts.size(); ++i) {
    // There is one gap fewer than there are amounts: gaps[i - 1] leads to charge i, and the first
    // charge uses none. Callers must pass at least that many gaps.
    if (i > 0) date = date.addingDays(gaps[i - 1]);
    out.push_back(charge(payee, date, eur(amounts[i])));
  }
  return out;
}

// Today is passed in so that dormancy does not depend on the clock. Payees in excluding yield no
// candidate.
std::vector<SubscriptionCandidate> detect(const std::vector<RecurrenceObservation>& observations,
                                          CalendarDate today = {2025, 3, 10},
                                          const std::unordered_set<Uuid>& excluding = {}) {
  return RecurrenceDetector::subscriptionCandidates(observations, today, excluding,
                                                    RecurrenceDetector::kMinimumCount,
                                                    RecurrenceDetector::kTolerancePercent);
}

// The gaps are 31 and 28 days, so a monthly rhythm has to tolerate months of different length.
std::vector<RecurrenceObservation> monthlyStream() {
  return {charge(kStream, {2025, 1, 3}, eur(999)), charge(kStream, {2025, 2, 3}, eur(999)),
          charge(kStream, {2025, 3, 3}, eur(999))};
}

TEST(RecurrenceDetector, MonthlyCandidateInFull) {
  const auto found = detect(monthlyStream());
  ASSERT_EQ(found.size(), 1u);
  // The candidate takes its first and last date from the charges, and 3 April is one month after
  // the last. Three equal charges are likely, not yet strong.
  const SubscriptionCandidate expected{kStream,
                                       kAccount,
                                       kCategory,
                                       Frequency::monthly,
                                       1,
                                       eur(999),
                                       3,
                                       {2025, 1, 3},
                                       {2025, 3, 3},
                                       {2025, 4, 3},
                                       RecurrenceConfidence::likely,
                                       std::nullopt,
                                       false};
  EXPECT_EQ(found[0], expected);

  auto fourth = monthlyStream();
  fourth.push_back(charge(kStream, {2025, 4, 3}, eur(999)));
  ASSERT_EQ(detect(fourth, {2025, 4, 10}).size(), 1u);
  // A fourth equal charge raises the confidence to strong.
  EXPECT_EQ(detect(fourth, {2025, 4, 10})[0].confidence, RecurrenceConfidence::strong);

  // 1099 is within 25% of the median 999, so the group remains a candidate. The last charge
  // differs from the one before, which gives a price change and lowers the confidence again, and
  // the newest amount is the one reported.
  fourth.back().amount = eur(1099);
  const auto risen = detect(fourth, {2025, 4, 10});
  ASSERT_EQ(risen.size(), 1u);
  EXPECT_EQ(risen[0].confidence, RecurrenceConfidence::likely);
  EXPECT_EQ(risen[0].priceChange, (PriceChange{eur(999), eur(1099)}));
  EXPECT_EQ(risen[0].amount, eur(1099));

  // Four charges, the last two equal but not all: likely, no price change.
  fourth.push_back(charge(kStream, {2025, 5, 3}, eur(1099)));
  const auto settled = detect(fourth, {2025, 5, 10});
  ASSERT_EQ(settled.size(), 1u);
  EXPECT_EQ(settled[0].confidence, RecurrenceConfidence::likely);
  EXPECT_EQ(settled[0].priceChange, std::nullopt);
}

TEST(RecurrenceDetector, SkippedObservationsAndGroups) {
  EXPECT_TRUE(detect({}).empty());
  EXPECT_TRUE(detect(monthlyStream(), {2025, 3, 10}, {kStream}).empty());

  // Zero and negative amounts never count, whatever their dates.
  auto stream = monthlyStream();
  // Without this charge two are left, one short of the minimum.
  stream[1].amount = eur(0);
  EXPECT_TRUE(detect(stream).empty());
  stream[1].amount = eur(-999);
  EXPECT_TRUE(detect(stream).empty());

  // One group per payee and currency; the minimum count is the caller's.
  auto mixed = monthlyStream();
  // The same dates and payee in USD. If currencies shared a group, the two series would merge into
  // one.
  for (auto observation : monthlyStream()) {
    observation.amount = Money(999, CurrencyCode::usd());
    mixed.push_back(observation);
  }
  EXPECT_EQ(detect(mixed).size(), 2u);
  // Removes the last USD charge. Two remain, so that group disappears while the EUR group is
  // untouched.
  mixed.pop_back();
  ASSERT_EQ(detect(mixed).size(), 1u);
  EXPECT_EQ(detect(mixed)[0].amount.currency, CurrencyCode::eur());
  EXPECT_TRUE(RecurrenceDetector::subscriptionCandidates(monthlyStream(), {2025, 3, 10}, {}, 4, 25)
                  .empty());
}

TEST(RecurrenceDetector, OneChargePerDay) {
  auto stream = monthlyStream();
  // A smaller charge on the same day is dropped; the count stays 3.
  stream.push_back(charge(kStream, {2025, 3, 3}, eur(500), kCard));
  auto found = detect(stream);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].occurrenceCount, 3);
  EXPECT_EQ(found[0].accountID, kAccount);

  // A larger one replaces it.
  stream.back().amount = eur(1000);
  found = detect(stream);
  ASSERT_EQ(found.size(), 1u);
  // The account comes from the latest charge that was kept: two charges are on kAccount, but the
  // last is now on kCard.
  EXPECT_EQ(found[0].accountID, kCard);
  EXPECT_EQ(found[0].amount, eur(1000));

  // Equal amounts: the transaction whose identifier text sorts first, in either order.
  for (bool cardFirst : {false, true}) {
    auto tied = monthlyStream();
    // As text, 0F sorts before F0, so the charge on the card wins. Putting it at the front or at
    // the back of the input must not change that.
    tied[2].transactionID = *Uuid::parse("F0000000-0000-4000-8000-000000000000");
    auto other = charge(kStream, {2025, 3, 3}, eur(999), kCard);
    other.transactionID = *Uuid::parse("0F000000-0000-4000-8000-000000000000");
    tied.insert(cardFirst ? tied.begin() : tied.end(), other);
    found = detect(tied);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].accountID, kCard) << cardFirst;
  }
}

TEST(RecurrenceDetector, CadenceBands) {
  struct Case {
    std::vector<std::int64_t> gaps;
    std::optional<std::pair<Frequency, std::int64_t>> cadence;
  };
  // Every gap has to fall into the same band. One gap outside, such as 33 next to 30 or 5 next to
  // 7, rejects the group instead of being averaged away. A multiple of the base period shows up in
  // the interval: 13 to 15 days is weekly with interval 2, and 88 to 95 is monthly with interval
  // 3.
  const std::vector<Case> cases = {
      {{7, 7, 14}, std::nullopt},  // straddles two bands
      {{6, 6}, {{Frequency::weekly, 1}}},
      {{8, 8}, {{Frequency::weekly, 1}}},
      {{5, 7}, std::nullopt},
      {{9, 9}, std::nullopt},
      {{13, 15}, {{Frequency::weekly, 2}}},
      {{27, 32}, {{Frequency::monthly, 1}}},
      {{33, 30}, std::nullopt},
      {{88, 95}, {{Frequency::monthly, 3}}},
      {{178, 190}, {{Frequency::monthly, 6}}},
      {{355, 375}, {{Frequency::yearly, 1}}},
      {{376, 365}, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto observations =
        every(kStream, {2020, 1, 1}, c.gaps, std::vector<std::int64_t>(c.gaps.size() + 1, 1000));
    // Today is the day of the first charge, which keeps dormancy out of the picture.
    const auto found = detect(observations, {2020, 1, 1});
    std::string gaps;
    for (auto gap : c.gaps) gaps += std::to_string(gap) + " ";
    if (!c.cadence) {
      EXPECT_TRUE(found.empty()) << gaps;
      continue;
    }
    ASSERT_EQ(found.size(), 1u) << gaps;
    EXPECT_EQ(found[0].frequency, c.cadence->first) << gaps;
    EXPECT_EQ(found[0].interval, c.cadence->second) << gaps;
  }
}

TEST(RecurrenceDetector, SteadyAmounts) {
  struct Case {
    std::vector<std::int64_t> amounts;
    bool steady;
  };
  // The limit is 25% of the median and includes its edge: around 1000, both 750 and 1250 pass
  // while 749 and 1251 fail. With 1000, 1000, 1330, 1330 the upper middle is 1330, which allows
  // 332.5, so a distance of 330 passes. With four charges of 1000 and two of 1330 the median is
  // 1000, which allows just 250.
  const std::vector<Case> cases = {
      {{1000, 1000, 1250}, true},
      {{1000, 1000, 750}, true},
      {{1000, 1000, 1251}, false},
      {{1000, 1000, 749}, false},
      // The median of an even count is the upper middle amount.
      {{1000, 1000, 1330, 1330}, true},
      {{1330, 1330, 1000, 1000, 1000, 1000}, false},
      // Products beyond int64 are exact.
      {{kInt64Max, kInt64Max - 1, kInt64Max}, true},
      {{kInt64Max, 1, kInt64Max}, false},
  };
  for (const auto& c : cases) {
    // Gaps of 30 days are monthly throughout, so the amounts alone decide the result.
    const auto observations = every(kStream, {2025, 1, 1},
                                    std::vector<std::int64_t>(c.amounts.size() - 1, 30), c.amounts);
    EXPECT_EQ(detect(observations, {2025, 1, 1}).size(), c.steady ? 1u : 0u)
        << c.amounts.front() << " … " << c.amounts.back();
  }
}

TEST(RecurrenceDetector, NextExpectedAndDormancy) {
  // Builds three equal charges that end on last and returns their candidate. The gap selects the
  // cadence: 30 and 31 are monthly, 7 weekly, 91 quarterly and 365 yearly.
  const auto lastOn = [](CalendarDate last, std::int64_t gap, CalendarDate today) {
    const auto found =
        detect(every(kStream, last.addingDays(-2 * gap), {gap, gap}, {1000, 1000, 1000}), today);
    EXPECT_EQ(found.size(), 1u);
    // EXPECT does not stop the lambda, so at() turns an empty result into an exception instead of
    // undefined behavior.
    return found.at(0);
  };
  // 31 January plus one month has no such day and is held at the end of February: the 28th in
  // 2025, the 29th in the leap year 2024.
  EXPECT_EQ(lastOn({2025, 1, 31}, 31, {2025, 2, 1}).nextExpected, (CalendarDate{2025, 2, 28}));
  EXPECT_EQ(lastOn({2024, 1, 31}, 31, {2024, 2, 1}).nextExpected, (CalendarDate{2024, 2, 29}));
  EXPECT_EQ(lastOn({2025, 3, 1}, 7, {2025, 3, 1}).nextExpected, (CalendarDate{2025, 3, 8}));
  EXPECT_EQ(lastOn({2025, 3, 1}, 365, {2025, 3, 1}).nextExpected, (CalendarDate{2026, 3, 1}));

  // Dormant once the day after two periods has come.
  EXPECT_FALSE(lastOn({2025, 1, 15}, 30, {2025, 3, 15}).isDormant);
  EXPECT_TRUE(lastOn({2025, 1, 15}, 30, {2025, 3, 16}).isDormant);
  EXPECT_FALSE(lastOn({2025, 3, 1}, 7, {2025, 3, 15}).isDormant);
  EXPECT_TRUE(lastOn({2025, 3, 1}, 7, {2025, 3, 16}).isDormant);
  EXPECT_FALSE(lastOn({2025, 1, 15}, 91, {2025, 7, 15}).isDormant);
  EXPECT_TRUE(lastOn({2025, 1, 15}, 91, {2025, 7, 16}).isDormant);

  // Dates held at the end of the calendar.
  const auto late = lastOn({9999, 11, 30}, 365, {9999, 12, 1});
  EXPECT_EQ(late.nextExpected, (CalendarDate{9999, 12, 31}));
  EXPECT_FALSE(late.isDormant);
}

TEST(RecurrenceDetector, MostExpensivePerMonthFirst) {
  const Uuid cheap = *Uuid::parse("00000000-0000-4000-8000-000000000001");
  const Uuid weekly = *Uuid::parse("00000000-0000-4000-8000-000000000002");
  std::vector<RecurrenceObservation> all;
  // Amounts alone would put weekly last, since 300 is the smallest. Order by monthly cost needs
  // the frequency as well.
  for (auto [payee, gap, amount] : std::vector<std::tuple<Uuid, std::int64_t, std::int64_t>>{
           {cheap, 30, 500}, {kGym, 30, 1200}, {kStream, 30, 1200}, {weekly, 7, 300}}) {
    auto charges = every(payee, {2025, 1, 1}, {gap, gap}, {amount, amount, amount});
    all.insert(all.begin(), charges.begin(), charges.end());
  }
  std::vector<Uuid> order;
  for (const auto& found : detect(all, {2025, 2, 1})) order.push_back(found.payeeID);
  // 300 a week is 1,300 a month; equal costs by payee identifier text.
  EXPECT_EQ(order, (std::vector<Uuid>{weekly, kStream, kGym, cheap}));
}

}  // namespace
}  // namespace recurrence_detector_test
}  // namespace coffer
