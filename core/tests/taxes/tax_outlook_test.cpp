/*
 * Builds tax years by hand, asks for the outlook on a given day and compares the listed periods.
 * An ended period is listed up to its due date unless its payment is recorded; the period still
 * open is listed with a projection of its amount to the full period. Helpers turn a few figures
 * into a whole year, so each test states only what it needs. Amounts are in minor units, so 40000
 * is 400.00. The last test takes its year from TaxYear::make instead, to check that the two fit
 * together.
 */
#include "core/taxes/tax_outlook.h"

#include <gtest/gtest.h>

#include <limits>
#include <unordered_set>

namespace coffer {
namespace tax_outlook_test {
namespace {

using Instalment = TaxRules::Instalment;
using Item = TaxOutlook::Item;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

const CurrencyCode& kEur = CurrencyCode::eur();
Money eur(std::int64_t minor) { return Money(minor, kEur); }

// Fixes what these tests do not vary: a rate of 2000, no deduction, and a due date one month after
// the period.
TaxRules rulesOf(TaxRules::Period period, std::optional<std::int64_t> dueDay,
                 Instalment mode = Instalment::netSoFar) {
  return TaxRules(period, mode, 2000, std::nullopt, std::nullopt, dueDay, 1);
}
const TaxRules kQuarterly = rulesOf(TaxRules::Period::quarterly, 20);

// What the outlook reads of one period.
struct Figures {
  std::int64_t vatCharged = 0;
  std::int64_t vatDeductible = 0;
  std::int64_t instalment = 0;
  // Empty means no payment is recorded, which differs from a recorded payment of zero.
  std::optional<Money> recorded;
};

// A year laid out by its rules, with the given figures for its first periods
// and zeros after them.
TaxYear yearOf(std::int64_t year, const TaxRules& rules, const std::vector<Figures>& figures,
               const CurrencyCode& currency = kEur) {
  const Money zero = Money::zero(currency);
  TaxYear y{year, currency, rules, {}, {}, {}};
  const std::int64_t m = TaxRules::months(rules.period);
  for (std::int64_t k = 1; k <= 12 / m; ++k) {
    // The size is checked before indexing, so a short list of figures leaves the later periods at
    // zero.
    Figures f = static_cast<std::size_t>(k - 1) < figures.size() ? figures[k - 1] : Figures{};
    // Period k covers months (k - 1) * m + 1 to k * m: the second quarter, with m = 3, runs from 4
    // to 6.
    y.periods.push_back({k,
                         (k - 1) * m + 1,
                         k * m,
                         {},
                         {},
                         {},
                         zero,
                         Money(f.vatCharged, currency),
                         zero,
                         zero,
                         Money(f.vatDeductible, currency)});
    // One instalment is added for each period, in the same order, so both lists line up by index.
    y.instalments.push_back(
        {zero, zero, 2000, zero, zero, zero, Money(f.instalment, currency), f.recorded});
  }
  return y;
}

// 2025, quarterly, due on the 20th of the month after: the first quarter owes
// 400.00 VAT and a 200.00 instalment, the second 91.00 VAT so far.
std::vector<Figures> quarters(std::optional<Money> firstRecorded = std::nullopt) {
  return {{50000, 10000, 20000, firstRecorded}, {9100, 0, 0, std::nullopt}};
}

// The outlook currency is fixed to euros, whatever currency the years carry.
TaxOutlook outlook(const std::vector<TaxYear>& years, CalendarDate today) {
  return TaxOutlook::make(years, today, kEur);
}

TEST(TaxOutlook, NothingBegunNothingListed) {
  // Either there are no years at all, or the only year starts the day after today.
  for (const auto& o : {outlook({}, {2025, 4, 10}),
                        outlook({yearOf(2025, kQuarterly, quarters())}, {2024, 12, 31})}) {
    EXPECT_TRUE(o.items.empty());
    EXPECT_EQ(o.total(), eur(0));
    EXPECT_EQ(o.currency, kEur);
  }
}

TEST(TaxOutlook, EndedPeriodWaitsForItsDueDate) {
  auto o = outlook({yearOf(2025, kQuarterly, quarters())}, {2025, 4, 10});
  EXPECT_EQ(
      o.items,
      (std::vector<Item>{
          {2025, 1, 1, 3, false, eur(40000), eur(20000), std::nullopt, CalendarDate{2025, 4, 20}},
          // 10 days of 91: 91.00 × 91 ÷ 10.
          {2025, 2, 4, 6, true, eur(9100), eur(0), eur(82810), CalendarDate{2025, 7, 20}},
      }));
  // The total takes the open period at its amount so far: 40000 + 20000 + 9100. The projected
  // 82810 counts only in expected().
  EXPECT_EQ(o.total(), eur(69100));
  EXPECT_EQ(o.items[0].expected(), eur(60000));
  EXPECT_EQ(o.items[1].total(), eur(9100));
  EXPECT_EQ(o.items[1].expected(), eur(82810));

  // Still listed on its due date, gone the day after.
  auto dueToday = outlook({yearOf(2025, kQuarterly, quarters())}, {2025, 4, 20});
  EXPECT_EQ(dueToday.items.size(), 2u);
  auto pastDue = outlook({yearOf(2025, kQuarterly, quarters())}, {2025, 4, 21});
  ASSERT_EQ(pastDue.items.size(), 1u);
  EXPECT_EQ(pastDue.items[0].period, 2);
  // 21 days of 91: 9100 × 91 ÷ 21 = 39433.33.
  EXPECT_EQ(pastDue.items[0].projected, eur(39433));
}

TEST(TaxOutlook, RecordedPaymentDropsOnlyEndedPeriods) {
  // Recording 50.00 is enough to drop the first quarter, although 600.00 was owed: that a payment
  // exists matters, not its size.
  auto o = outlook({yearOf(2025, kQuarterly, quarters(eur(5000)))}, {2025, 4, 10});
  ASSERT_EQ(o.items.size(), 1u);
  EXPECT_EQ(o.items[0].period, 2);

  // An open period is listed although its payment is recorded.
  auto open =
      outlook({yearOf(2025, kQuarterly, {{0, 0, 0, std::nullopt}, {9100, 0, 700, eur(700)}})},
              {2025, 5, 1});
  // The first quarter has no recorded payment here, but it was due on 20 April and so is gone by 1
  // May.
  ASSERT_EQ(open.items.size(), 1u);
  EXPECT_EQ(open.items[0].period, 2);
  EXPECT_EQ(open.items[0].instalment, eur(700));
}

// With no due date there is no day until which an ended period could wait, so only the open one
// remains, with an empty due date.
TEST(TaxOutlook, WithoutDueDayEndedPeriodsAreNotListed) {
  auto o = outlook({yearOf(2025, rulesOf(TaxRules::Period::quarterly, std::nullopt), quarters())},
                   {2025, 4, 10});
  ASSERT_EQ(o.items.size(), 1u);
  EXPECT_EQ(o.items[0].period, 2);
  EXPECT_TRUE(o.items[0].isOpen);
  EXPECT_EQ(o.items[0].dueDate, std::nullopt);
}

TEST(TaxOutlook, DueDatesAreCutToTheMonth) {
  // January's due day 31 falls on 29 February 2024; February's on 31 March.
  auto o =
      outlook({yearOf(2024, rulesOf(TaxRules::Period::monthly, 31), {{100, 0, 0}})}, {2024, 2, 10});
  // January has ended but is not yet due; February is open and listed although its figures are all
  // zero.
  ASSERT_EQ(o.items.size(), 2u);
  EXPECT_EQ(o.items[0].dueDate, (CalendarDate{2024, 2, 29}));
  EXPECT_FALSE(o.items[0].isOpen);
  EXPECT_EQ(o.items[1].dueDate, (CalendarDate{2024, 3, 31}));

  // A period ending in December is due in January of the next year; on its
  // last day the projection is the amount so far.
  auto december = outlook({yearOf(2025, rulesOf(TaxRules::Period::yearly, 20), {{700, 0, 300}})},
                          {2025, 12, 31});
  ASSERT_EQ(december.items.size(), 1u);
  EXPECT_EQ(december.items[0].dueDate, (CalendarDate{2026, 1, 20}));
  EXPECT_TRUE(december.items[0].isOpen);
  // VAT of 700 and an instalment of 300, with every day of the year gone, so nothing is added.
  EXPECT_EQ(december.items[0].projected, eur(1000));
}

TEST(TaxOutlook, VatNeverBelowZeroAndNoInstalmentMode) {
  auto o = outlook({yearOf(2025, kQuarterly, {{1000, 5000, 20000}})}, {2025, 2, 1});
  ASSERT_EQ(o.items.size(), 1u);
  // 1000 charged less 5000 deductible would be -4000. It is held at zero, so it does not reduce
  // the instalment either.
  EXPECT_EQ(o.items[0].vat, eur(0));
  EXPECT_EQ(o.items[0].instalment, eur(20000));

  auto none = outlook({yearOf(2025, rulesOf(TaxRules::Period::quarterly, 20, Instalment::none),
                              {{1000, 0, 20000}})},
                      {2025, 2, 1});
  ASSERT_EQ(none.items.size(), 1u);
  // The year still carries an instalment of 20000; the mode in the rules decides that it is not
  // counted.
  EXPECT_EQ(none.items[0].instalment, eur(0));
  EXPECT_EQ(none.total(), eur(1000));
}

TEST(TaxOutlook, YearsInOrderAndCurrency) {
  const CalendarDate today{2025, 1, 10};
  // The years come in out of order and the result is sorted. The dollar year is left out because
  // the outlook is in euros, and the year without periods adds nothing.
  auto o = outlook(
      {yearOf(2025, kQuarterly, {{200, 0, 0}}), yearOf(2024, kQuarterly, {{}, {}, {}, {400, 0, 0}}),
       yearOf(2025, kQuarterly, {{99900, 0, 0}}, CurrencyCode::usd()),
       TaxYear{2023, kEur, kQuarterly, {}, {}, {}}},
      today);
  ASSERT_EQ(o.items.size(), 2u);
  EXPECT_EQ(o.items[0].year, 2024);
  EXPECT_EQ(o.items[0].period, 4);
  EXPECT_EQ(o.items[0].dueDate, (CalendarDate{2025, 1, 20}));
  EXPECT_EQ(o.items[1].year, 2025);
  EXPECT_EQ(o.items[1].period, 1);
  // 400 from the last quarter of 2024 and 200 from the open quarter. The 99900 in dollars must not
  // slip in.
  EXPECT_EQ(o.total(), eur(600));
}

TEST(TaxOutlook, ProjectionRoundsHalfToEven) {
  auto monthly = rulesOf(TaxRules::Period::monthly, 20);
  // 3 × 31 ÷ 2 = 46.5 goes to 46; 5 × 31 ÷ 2 = 77.5 goes to 78.
  EXPECT_EQ(outlook({yearOf(2025, monthly, {{3, 0, 0}})}, {2025, 1, 2}).items[0].projected,
            eur(46));
  // VAT and instalment are added before projecting. Rounded apart they would give 46 + 31 = 77,
  // not 78.
  EXPECT_EQ(outlook({yearOf(2025, monthly, {{3, 0, 2}})}, {2025, 1, 2}).items[0].projected,
            eur(78));
  // On the first day the whole period is projected from one day.
  EXPECT_EQ(outlook({yearOf(2025, monthly, {{3, 0, 0}})}, {2025, 1, 1}).items[0].projected,
            eur(93));
}

TEST(TaxOutlook, ProjectionThatDoesNotFitFailsTheOutlook) {
  // The 2024 quarter alone would be fine. The 2025 one has 10 of 90 days gone, so half the largest
  // amount is multiplied by 9 and overflows.
  std::vector<TaxYear> years{yearOf(2024, kQuarterly, {{}, {}, {}, {100, 0, 0}}),
                             yearOf(2025, kQuarterly, {{kMax / 2, 0, 0}})};
  // Caught by hand rather than with EXPECT_THROW, so that the kind of MoneyError can be checked
  // too.
  try {
    (void)outlook(years, {2025, 1, 10});
    FAIL() << "expected AmountOutOfBounds";
  } catch (const MoneyError& e) {
    EXPECT_TRUE(e.is<MoneyError::AmountOutOfBounds>());
  }
}

TEST(TaxOutlook, BuiltFromAWorkedOutYear) {
  const auto sales = Uuid::parse("00000000-0000-4000-8000-0000000000C1").value();
  auto year = TaxYear::make(2025, {{sales, 1, eur(12100), true, std::nullopt}},
                            {{sales, 100, 2100, 0}}, kEur,
                            TaxRules(TaxRules::Period::quarterly, Instalment::periodIncome, 2000,
                                     std::nullopt, std::nullopt, 20, 1),
                            {});
  // VAT 21.00 and an instalment of 20.00; 45 of 90 days gone.
  auto o = outlook({year}, {2025, 2, 14});
  // 121.00 with 21% VAT included is 100.00 net and 21.00 VAT, and the rate of 2000 takes 20.00 of
  // the net. The 41.00 so far doubles to 82.00 at half the quarter.
  EXPECT_EQ(o.items, (std::vector<Item>{{2025, 1, 1, 3, true, eur(2100), eur(2000), eur(8200),
                                         CalendarDate{2025, 4, 20}}}));
  // Inserting the same value twice leaves one entry, which needs the hash to agree with equality.
  std::unordered_set<TaxOutlook> set{o, o};
  EXPECT_EQ(set.size(), 1u);
}

}  // namespace
}  // namespace tax_outlook_test
}  // namespace coffer
