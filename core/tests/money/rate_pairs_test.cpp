/*
 * Checks how stored exchange rates are gathered into one pair per two currencies, whichever way
 * round each rate was stored. From the rates of a pair come its current rate, its direction and a
 * history sorted from newest to oldest. A typed rate within the age limit beats a newer published
 * one, and the winner decides which currency is the base. History points hold the stored rate and
 * the same rate turned to the pair's direction. The tests fix today's date, so ages do not depend
 * on the clock.
 */
#include "core/money/rate_pairs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace coffer {
namespace rate_pairs_test {
namespace {

using Source = FXRate::Source;
const CurrencyCode& EUR = CurrencyCode::eur();
const CurrencyCode& USD = CurrencyCode::usd();
const CurrencyCode& GBP = CurrencyCode::gbp();
const CurrencyCode& CHF = CurrencyCode::chf();
const CalendarDate kToday{2025, 6, 30};

// A negative daysAgo gives a rate dated in the future. Each call draws a new identifier, so two
// rates made from the same arguments still differ.
FXRate rate(const CurrencyCode& base, const CurrencyCode& quote, std::int64_t daysAgo,
            Source source = Source::published, std::int64_t minor = 11, std::int64_t scale = 1) {
  return FXRate(Uuid::random(), base, quote, minor, scale, kToday.addingDays(-daysAgo), source);
}

std::vector<std::string> ids(const std::vector<RatePairs::Pair>& pairs) {
  std::vector<std::string> out;
  for (const auto& p : pairs) out.push_back(p.id);
  return out;
}

// Takes the rates as they were stored, not the oriented ones, so they can be compared with the
// inputs.
std::vector<FXRate> stored(const RatePairs::Pair& pair) {
  std::vector<FXRate> out;
  for (const auto& point : pair.history) out.push_back(point.rate);
  return out;
}

TEST(RatePairs, GroupsRatesByTheirTwoCurrencies) {
  EXPECT_TRUE(RatePairs::pairs({}, kToday).empty());
  // A rate from a currency to itself forms no pair.
  EXPECT_TRUE(RatePairs::pairs({rate(EUR, EUR, 1)}, kToday).empty());

  auto pairs = RatePairs::pairs({rate(USD, EUR, 2), rate(EUR, USD, 1), rate(EUR, GBP, 1),
                                 rate(CHF, EUR, 1), rate(EUR, EUR, 0)},
                                kToday);
  // The identifier puts the two codes in alphabetical order and does not depend on the direction:
  // USD to EUR and EUR to USD both fall under "EUR-USD".
  EXPECT_EQ(ids(pairs), (std::vector<std::string>{"CHF-EUR", "EUR-GBP", "EUR-USD"}));
  EXPECT_EQ(pairs[2].history.size(), 2u);
  EXPECT_EQ(pairs[2].base, EUR);  // the newest rate, in force today
  EXPECT_EQ(pairs[0].base, CHF);
}

TEST(RatePairs, ARecentTypedRateSetsTheDirection) {
  FXRate published = rate(EUR, USD, 1, Source::published, 125, 2);
  // Typed 100 days ago against published yesterday: the typed rate still becomes current.
  FXRate typed = rate(USD, EUR, 100, Source::typed, 8, 1);
  auto pair = RatePairs::pairs({published, typed}, kToday).at(0);
  EXPECT_EQ(pair.current, typed);
  EXPECT_EQ(pair.base, USD);
  EXPECT_EQ(pair.quote, EUR);
  // The history is sorted by date alone, so the published rate stays first although it is not the
  // current one.
  ASSERT_EQ(stored(pair), (std::vector<FXRate>{published, typed}));
  EXPECT_EQ(pair.history[1].oriented, typed);
  const FXRate& inverse = pair.history[0].oriented;
  EXPECT_EQ(inverse.base, USD);
  EXPECT_EQ(inverse.quote, EUR);
  // The published 1.25 runs from EUR to USD, so it is inverted for a pair based on USD: 1 / 1.25 =
  // 0.8, held as 8 x 10^12 at scale 13.
  EXPECT_EQ(inverse.rateMinor, 8'000'000'000'000);  // 0.8
  EXPECT_EQ(inverse.scale, 13);
}

TEST(RatePairs, CurrentRateFollowsTheAgeLimit) {
  // At 400 days the typed rate is past the age limit and loses its precedence.
  FXRate oldTyped = rate(EUR, USD, 400, Source::typed);
  FXRate published = rate(USD, EUR, 10);
  EXPECT_EQ(RatePairs::pairs({oldTyped, published}, kToday).at(0).current, published);

  // Only future or only stale rates: no current rate; the newest sets the
  // direction and the history keeps them all.
  FXRate future1 = rate(USD, EUR, -3), future2 = rate(EUR, USD, -1, Source::typed);
  auto ahead = RatePairs::pairs({future2, future1}, kToday).at(0);
  EXPECT_EQ(ahead.current, std::nullopt);
  // The rate three days ahead is published and the one a day ahead is typed. With no rate in
  // force, being typed gives no precedence and the later date decides.
  EXPECT_EQ(ahead.base, USD);
  EXPECT_EQ(stored(ahead), (std::vector<FXRate>{future1, future2}));

  // 366 days is already too old to be current.
  FXRate stale1 = rate(EUR, USD, 366), stale2 = rate(EUR, USD, 900, Source::typed);
  auto stale = RatePairs::pairs({stale2, stale1}, kToday).at(0);
  EXPECT_EQ(stale.current, std::nullopt);
  EXPECT_EQ(stored(stale), (std::vector<FXRate>{stale1, stale2}));
}

TEST(RatePairs, HistoryKeepsOnePointPerDateAndSource) {
  FXRate along = rate(EUR, USD, 5);
  FXRate against = rate(USD, EUR, 5);
  FXRate typed = rate(EUR, USD, 5, Source::typed);
  FXRate newest = rate(EUR, USD, 1);
  auto pair = RatePairs::pairs({against, typed, along, newest}, kToday).at(0);
  EXPECT_EQ(pair.base, EUR);
  // Four rates go in and three points come out: the published rate stored against the pair's
  // direction gives way to the one stored along it.
  ASSERT_EQ(pair.history.size(), 3u);
  EXPECT_EQ(pair.history[0].rate, newest);
  // Same date: the typed point and the published one stored the pair's way.
  std::vector<FXRate> onDate{pair.history[1].rate, pair.history[2].rate};
  EXPECT_NE(std::find(onDate.begin(), onDate.end(), typed), onDate.end());
  EXPECT_NE(std::find(onDate.begin(), onDate.end(), along), onDate.end());
  // Points on the same date are sorted by identifier. Identifiers are random here, so the checks
  // above look for each rate in both places.
  EXPECT_LT(pair.history[1].rate.id, pair.history[2].rate.id);

  // Same date, source and direction: the smaller identifier stays.
  FXRate a = rate(EUR, USD, 5), b = rate(EUR, USD, 5);
  auto twins = RatePairs::pairs({a, b}, kToday).at(0);
  ASSERT_EQ(twins.history.size(), 1u);
  EXPECT_EQ(twins.history[0].rate, a.id < b.id ? a : b);
}

}  // namespace
}  // namespace rate_pairs_test
}  // namespace coffer
