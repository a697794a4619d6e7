/*
 * Checks figures drawn from dated amounts in one currency: medians, quartiles, gaps between days,
 * changes, shares and extremes. The tests build a Statistics from a list of sightings, which it
 * sorts, and then ask it for figures. Plain figures come back with the number of items behind
 * them, or empty; those asked for with a threshold come back as evidence that is enough, falls
 * short or is undefined. Ratios are in units of 1/10000 and lose their fraction.
 */
#include "core/statistics/statistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

#include "core/support/checked_int.h"
#include "core/tests/support/failure_test_support.h"

namespace coffer {
namespace statistics_test {
namespace {

using testing::thrownFailure;

CalendarDate day(const char* text) { return CalendarDate::fromISOString(text).value(); }
Money eur(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

Statistics euroStatistics(const std::vector<std::pair<std::int64_t, const char*>>& sightings) {
  std::vector<Sighting> list;
  for (const auto& [amount, date] : sightings) list.push_back({eur(amount), day(date)});
  return Statistics(list, CurrencyCode::eur());
}

// Dates the values on consecutive days from 2024-01-01 in the order given, so the first value is
// also the earliest.
Statistics amounts(const std::vector<std::int64_t>& values) {
  std::vector<Sighting> list;
  CalendarDate date = day("2024-01-01");
  for (std::int64_t value : values) {
    list.push_back({eur(value), date});
    date = date.addingDays(1);
  }
  return Statistics(list, CurrencyCode::eur());
}

TEST(Statistics, BuildSortsAmountsAndSightings) {
  // 10 and 30 share a day, so the amount breaks the tie between them in byDate().
  const auto stats = euroStatistics({{30, "2024-03-02"}, {20, "2024-03-01"}, {10, "2024-03-02"}});
  EXPECT_EQ(stats.sortedAmounts(), (std::vector<std::int64_t>{10, 20, 30}));
  ASSERT_EQ(stats.byDate().size(), 3u);
  EXPECT_EQ(stats.byDate()[0], (Sighting{eur(20), day("2024-03-01")}));
  EXPECT_EQ(stats.byDate()[1], (Sighting{eur(10), day("2024-03-02")}));
  EXPECT_EQ(stats.byDate()[2], (Sighting{eur(30), day("2024-03-02")}));
  // Input order leaves no trace in equality, and equal objects must also hash alike to work as
  // keys in unordered containers.
  EXPECT_EQ(stats, euroStatistics({{10, "2024-03-02"}, {30, "2024-03-02"}, {20, "2024-03-01"}}));
  EXPECT_EQ(std::hash<Statistics>{}(stats),
            std::hash<Statistics>{}(
                euroStatistics({{10, "2024-03-02"}, {30, "2024-03-02"}, {20, "2024-03-01"}})));
}

TEST(Statistics, SightingsHandedOverBuildTheSameAsCopied) {
  using List = std::vector<std::pair<std::int64_t, const char*>>;
  const std::vector<List> cases = {
      {},
      {{5, "2024-03-01"}},
      // In order, with equal sightings.
      {{10, "2024-03-01"}, {10, "2024-03-01"}, {20, "2024-03-01"}, {5, "2024-03-02"}},
      // By date, but not by amount within a day.
      {{20, "2024-03-01"}, {10, "2024-03-01"}, {5, "2024-03-02"}},
      // Out of date order, the last one only.
      {{10, "2024-03-01"}, {30, "2024-03-03"}, {20, "2024-03-02"}},
      {{-5, "2024-12-31"}, {7, "2023-01-01"}, {-5, "2024-12-31"}, {0, "2024-06-30"}},
  };
  for (std::size_t c = 0; c < cases.size(); ++c) {
    SCOPED_TRACE(c);
    std::vector<Sighting> list;
    for (const auto& [amount, date] : cases[c]) list.push_back({eur(amount), day(date)});
    // Built before the list is moved from below; afterwards its contents are unspecified.
    const Statistics copied(list, CurrencyCode::eur());
    EXPECT_EQ(Statistics(std::move(list), CurrencyCode::eur()), copied);
    EXPECT_TRUE(std::is_sorted(
        copied.byDate().begin(), copied.byDate().end(), [](const Sighting& a, const Sighting& b) {
          return std::tie(a.date, a.amount.minorUnits) < std::tie(b.date, b.amount.minorUnits);
        }));
  }
  // A foreign sighting stops it too, in or out of order.
  for (bool inOrder : {true, false}) {
    std::vector<Sighting> list = {{eur(1), day("2024-01-01")},
                                  {Money(2, CurrencyCode::usd()), day("2024-01-02")}};
    if (!inOrder) std::swap(list[0].date, list[1].date);
    EXPECT_EQ(thrownFailure<MoneyError>([&] { Statistics(std::move(list), CurrencyCode::eur()); }),
              MoneyError(MoneyError::CurrencyMismatch{CurrencyCode::eur(), CurrencyCode::usd()}));
  }
}

TEST(Statistics, ForeignSightingStopsTheBuild) {
  const std::vector<Sighting> list = {{eur(1), day("2024-01-01")},
                                      {Money(2, CurrencyCode::usd()), day("2024-01-02")},
                                      {Money(3, CurrencyCode::gbp()), day("2024-01-03")}};
  EXPECT_EQ(thrownFailure<MoneyError>([&] { Statistics(list, CurrencyCode::eur()); }),
            MoneyError(MoneyError::CurrencyMismatch{CurrencyCode::eur(), CurrencyCode::usd()}));
}

TEST(Statistics, MedianRoundsHalfToEvenOnTheMagnitude) {
  struct Case {
    std::vector<std::int64_t> sorted;
    std::optional<std::int64_t> median;
  };
  // With an even count the two middle values are averaged, and a half goes to the even neighbour:
  // 1.5 and 2.5 both give 2, -1.5 and -2.5 both give -2. At the int64 limits the sum of the pair
  // does not fit; kInt64Max is odd, so the half below it goes to kInt64Max - 1.
  const std::vector<Case> cases = {{{}, std::nullopt},
                                   {{7}, 7},
                                   {{1, 2}, 2},
                                   {{2, 3}, 2},
                                   {{-2, -1}, -2},
                                   {{-3, -2}, -2},
                                   {{10, 20}, 15},
                                   {{10, 11}, 10},
                                   {{-11, -10}, -10},
                                   {{1, 5, 9}, 5},
                                   {{kInt64Max - 1, kInt64Max}, kInt64Max - 1},
                                   {{kInt64Min, kInt64Min + 1}, kInt64Min}};
  for (const auto& c : cases) EXPECT_EQ(Statistics::sortedMedian(c.sorted), c.median);
}

TEST(Statistics, EmptySetHasNoFigures) {
  const auto stats = amounts({});
  // A total exists without sightings, as zero from 0 items; the other figures have no value to
  // give.
  EXPECT_EQ(stats.total(), (Measured<Money>{eur(0), 0}));
  EXPECT_FALSE(stats.median());
  EXPECT_FALSE(stats.lowerQuartile());
  EXPECT_FALSE(stats.interquartileRange());
  EXPECT_FALSE(stats.cadence());
  EXPECT_FALSE(stats.firstSeen());
  EXPECT_FALSE(stats.minimum());
  EXPECT_EQ(stats.median(3), Evidence<Money>::notEnough({0, 3}));
  EXPECT_EQ(stats.cadence(3), Evidence<std::int64_t>::notEnough({0, 3}));
}

TEST(Statistics, OneSighting) {
  const auto stats = amounts({42});
  EXPECT_EQ(stats.median(), (Measured<Money>{eur(42), 1}));
  // With one value there are no halves to split, so it serves as both quartiles and the range is
  // 42 - 42 = 0.
  EXPECT_EQ(stats.lowerQuartile(), (Measured<Money>{eur(42), 1}));
  EXPECT_EQ(stats.upperQuartile(), (Measured<Money>{eur(42), 1}));
  EXPECT_EQ(stats.interquartileRange(), (Measured<Money>{eur(0), 1}));
  EXPECT_EQ(stats.minimum(), (Measured<DatedMoney>{{eur(42), day("2024-01-01")}, 1}));
  EXPECT_EQ(stats.maximum(), stats.minimum());
  EXPECT_FALSE(stats.cadence());
  // Cadence counts gaps, not sightings: one sighting makes no gap, hence 0 of 3.
  EXPECT_EQ(stats.cadence(3), Evidence<std::int64_t>::notEnough({0, 3}));
  // A threshold below 2 is raised to 2.
  EXPECT_EQ(stats.median(1), Evidence<Money>::notEnough({1, 2}));
}

TEST(Statistics, QuartilesByMedianOfHalves) {
  // Sorted this is 1 to 5. The pairs {1, 2} and {4, 5} give 1.5 and 4.5, which round to the even 2
  // and 4. Counting the middle 3 in both halves would give the same.
  const auto odd = amounts({5, 1, 4, 2, 3});
  EXPECT_EQ(odd.lowerQuartile()->value, eur(2));
  EXPECT_EQ(odd.upperQuartile()->value, eur(4));
  EXPECT_EQ(odd.interquartileRange(), (Measured<Money>{eur(2), 5}));
  const auto even = amounts({1, 2, 3, 4, 5, 6});
  EXPECT_EQ(even.lowerQuartile()->value, eur(2));
  EXPECT_EQ(even.upperQuartile()->value, eur(5));
  const auto two = amounts({10, 30});
  EXPECT_EQ(two.lowerQuartile()->value, eur(10));
  EXPECT_EQ(two.upperQuartile()->value, eur(30));
}

TEST(Statistics, GapsAndCadence) {
  const auto sameDay = euroStatistics({{1, "2024-05-01"}, {2, "2024-05-01"}, {3, "2024-05-01"}});
  // Three sightings make two gaps, and a day shared with the previous sighting is a gap of 0, not
  // left out.
  EXPECT_EQ(Statistics::gaps(sameDay.byDate()), (std::vector<std::int64_t>{0, 0}));
  EXPECT_EQ(sameDay.cadence(), (Measured<std::int64_t>{0, 2}));

  const auto monthly =
      euroStatistics({{9, "2024-03-01"}, {9, "2024-01-01"}, {9, "2024-02-01"}, {9, "2024-03-31"}});
  // Sorted, the days run 1 January, 1 February, 1 March, 31 March. 2024 is a leap year, which
  // makes the second gap 29; the median of the three is 30.
  EXPECT_EQ(Statistics::gaps(monthly.byDate()), (std::vector<std::int64_t>{31, 29, 30}));
  EXPECT_EQ(monthly.cadence(), (Measured<std::int64_t>{30, 3}));
  EXPECT_EQ(monthly.cadence(3), Evidence<std::int64_t>::enough({30, 3}));
  // Four sightings satisfy a threshold of 4 for the median but leave three gaps, one too few for
  // the cadence.
  EXPECT_EQ(monthly.cadence(4), Evidence<std::int64_t>::notEnough({3, 4}));
  EXPECT_EQ(monthly.median(4), Evidence<Money>::enough({eur(9), 4}));
}

TEST(Statistics, ChangeOfTheMedian) {
  const auto base = amounts({300, 300, 300});
  const auto rise = amounts({350, 350, 350, 350});
  // (350 - 300) * 10000 / 300 is 1666.67 and gives 1666; the other way, -50 * 10000 / 350 is
  // -1428.57 and gives -1428, so the fraction is cut towards zero. The count is that of the
  // smaller set, 3.
  EXPECT_EQ(rise.change(base, 3), Evidence<std::int64_t>::enough({1666, 3}));
  EXPECT_EQ(base.change(rise, 3), Evidence<std::int64_t>::enough({-1428, 3}));
  EXPECT_EQ(rise.change(amounts({300, 300}), 3), Evidence<std::int64_t>::notEnough({2, 3}));
  // There are enough sightings, but a base median of zero cannot be divided by, which is kept
  // apart from having too few.
  EXPECT_EQ(rise.change(amounts({0, 0, 0}), 3), Evidence<std::int64_t>::undefined());
  EXPECT_NE(Evidence<std::int64_t>::undefined(), Evidence<std::int64_t>::notEnough({0, 0}));

  const Statistics dollars(std::vector<Sighting>{}, CurrencyCode::usd());
  // The dollar set is empty, yet the error is the currency and not a shortfall, so the currencies
  // are compared first.
  EXPECT_EQ(thrownFailure<MoneyError>([&] { (void)rise.change(dollars, 3); }),
            MoneyError(MoneyError::CurrencyMismatch{CurrencyCode::eur(), CurrencyCode::usd()}));
}

TEST(Statistics, ShareOfAWhole) {
  const auto stats = amounts({100, 200});
  // The total over the whole: 300 * 10000 / 900 is 3333.33, cut to 3333. A negative whole turns
  // the sign, and a zero whole gives no figure.
  EXPECT_EQ(stats.share(eur(900)), (Measured<std::int64_t>{3333, 2}));
  EXPECT_EQ(stats.share(eur(-900)), (Measured<std::int64_t>{-3333, 2}));
  EXPECT_FALSE(stats.share(eur(0)));
  EXPECT_EQ(thrownFailure<MoneyError>([&] { (void)stats.share(Money(9, CurrencyCode::usd())); }),
            MoneyError(MoneyError::CurrencyMismatch{CurrencyCode::eur(), CurrencyCode::usd()}));

  // The free function takes a figure already measured and carries its count of 4 over: 25 * 10000
  // / 100 = 2500.
  EXPECT_EQ(share(Measured<Money>{eur(25), 4}, eur(100)), (Measured<std::int64_t>{2500, 4}));
  EXPECT_FALSE(share(Measured<Money>{eur(25), 4}, eur(0)));
  EXPECT_EQ(thrownFailure<MoneyError>([&] {
              (void)share(Measured<Money>{eur(25), 4}, Money(1, CurrencyCode::jpy()));
            }),
            MoneyError(MoneyError::CurrencyMismatch{CurrencyCode::eur(), CurrencyCode::jpy()}));
}

// Sums and products past the int64 range are computed exactly and fail only
// when the figure itself does not fit.
TEST(Statistics, FiguresBeyondTheInt64RangeFail) {
  const auto huge = amounts({kInt64Max, kInt64Max});
  EXPECT_TRUE(
      thrownFailure<MoneyError>([&] { (void)huge.total(); })->is<MoneyError::AmountOutOfBounds>());
  // The sum overflows but the share fits.
  EXPECT_EQ(huge.share(eur(kInt64Max))->value, 20000);
  EXPECT_TRUE(thrownFailure<MoneyError>([&] {
                (void)huge.share(eur(1));
              })->is<MoneyError::AmountOutOfBounds>());
  // The quartiles are the limits themselves, and their distance, 2^64 - 1, does not fit.
  const auto spread = amounts({kInt64Min, kInt64Max});
  EXPECT_TRUE(thrownFailure<MoneyError>([&] {
                (void)spread.interquartileRange();
              })->is<MoneyError::AmountOutOfBounds>());
  // The product by 10000 overflows int64, the change itself does not.
  const auto big = amounts({kInt64Max / 2, kInt64Max / 2, kInt64Max / 2});
  // With h = kInt64Max / 2, kInt64Max is 2h + 1. The change is (h + 1) * 10000 / h, a hair over
  // 10000, and cutting the fraction brings it to 10000.
  const auto bigger = amounts({kInt64Max, kInt64Max, kInt64Max});
  EXPECT_EQ(bigger.change(big, 3), Evidence<std::int64_t>::enough({10000, 3}));
  EXPECT_TRUE(thrownFailure<MoneyError>([&] {
                (void)bigger.change(amounts({1, 1, 1}), 3);
              })->is<MoneyError::AmountOutOfBounds>());
  EXPECT_TRUE(thrownFailure<MoneyError>([&] {
                (void)share(Measured<Money>{eur(kInt64Max), 1}, eur(1));
              })->is<MoneyError::AmountOutOfBounds>());
}

TEST(Statistics, ExtremesPreferTheEarliestSighting) {
  const auto stats = euroStatistics({{5, "2024-02-03"},
                                     {5, "2024-02-01"},
                                     {9, "2024-02-05"},
                                     {9, "2024-02-02"},
                                     {7, "2024-02-04"}});
  // Both 5 and 9 occur twice. The tie goes to the earlier day, not to the place in the input,
  // where the later day comes first. The count is all five sightings.
  EXPECT_EQ(stats.minimum(), (Measured<DatedMoney>{{eur(5), day("2024-02-01")}, 5}));
  EXPECT_EQ(stats.maximum(), (Measured<DatedMoney>{{eur(9), day("2024-02-02")}, 5}));
  EXPECT_EQ(stats.firstSeen(), (Measured<CalendarDate>{day("2024-02-01"), 5}));
  EXPECT_EQ(stats.lastSeen(), (Measured<CalendarDate>{day("2024-02-05"), 5}));
}

TEST(Evidence, CasesAndMeasuredMap) {
  const auto enough = Evidence<Money>::enough({eur(5), 3});
  EXPECT_EQ(enough.measured(), (Measured<Money>{eur(5), 3}));
  EXPECT_FALSE(enough.shortfall());
  const auto short_ = Evidence<Money>::notEnough({1, 3});
  EXPECT_EQ(short_.shortfall(), (EvidenceShortfall{1, 3}));
  EXPECT_FALSE(short_.measured());
  EXPECT_NE(short_, Evidence<Money>::notEnough({1, 4}));
  EXPECT_TRUE(Evidence<Money>::undefined().isUndefined());
  EXPECT_EQ(Evidence<Money>::undefined(), Evidence<Money>::undefined());

  const Measured<Money> measured{eur(250), 4};
  // map() changes the value and keeps the count: 250 * 2 with 4 still behind it.
  EXPECT_EQ(measured.map([](const Money& m) { return m.minorUnits * 2; }),
            (Measured<std::int64_t>{500, 4}));
  // An exception from the function passes through map() to the caller.
  EXPECT_THROW(
      (void)measured.map([](const Money&) -> int { throw MoneyError(MoneyError::EmptySum{}); }),
      MoneyError);
}

}  // namespace
}  // namespace statistics_test
}  // namespace coffer
