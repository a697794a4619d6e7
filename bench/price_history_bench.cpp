// What each shop charges for one product, over 2,000 purchases of it: 24
// shops and purchases without a payee, five years of dates, one in ten
// bought by weight, one in twenty in another currency. The points come from
// a seeded generator; building the history (its chronological sort) is
// measured apart from the shop prices over it.
//
// Measured (RelWithDebInfo, shared machine, load average ~25 on 8 cores):
//   BM_MerchantPrices                   0.27 ms CPU (1.0 ms wall), 25 shops
//   BM_PriceHistoryAndMerchantPrices    4.9 ms CPU (17 ms wall)
// The difference is building the history (a copy and a stable sort of the
// points); it was not profiled further.
#include <benchmark/benchmark.h>

#include <optional>
#include <random>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/receipts/price_history.h"
#include "core/receipts/product.h"
#include "core/support/uuid.h"

namespace coffer {
namespace {

constexpr int kPoints = 2000;
constexpr int kShops = 24;

Uuid idFrom(std::mt19937_64& random) {
  Uuid id;
  const std::uint64_t a = random(), b = random();
  for (int i = 0; i < 8; ++i) {
    id.bytes[i] = static_cast<std::uint8_t>(a >> (8 * i));
    id.bytes[8 + i] = static_cast<std::uint8_t>(b >> (8 * i));
  }
  return id;
}

std::int64_t uniform(std::mt19937_64& random, std::int64_t low, std::int64_t high) {
  return std::uniform_int_distribution<std::int64_t>(low, high)(random);
}

std::vector<ProductPricePoint> pricePoints() {
  std::mt19937_64 random(20250612);
  const Uuid product = idFrom(random);
  std::vector<std::optional<Uuid>> shops{std::nullopt};
  for (int s = 0; s < kShops; ++s) shops.emplace_back(idFrom(random));
  const CalendarDate first{2020, 1, 1};
  std::vector<ProductPricePoint> points;
  points.reserve(kPoints);
  for (int p = 0; p < kPoints; ++p) {
    const bool weighed = uniform(random, 0, 9) == 0;
    const bool foreign = uniform(random, 0, 19) == 0;
    points.push_back(ProductPricePoint{
        .productID = product,
        .payeeID = shops[static_cast<std::size_t>(uniform(random, 0, kShops))],
        .date = first.addingDays(uniform(random, 0, 5 * 365)),
        .quantityMilli = weighed ? uniform(random, 200, 2500) : 1000 * uniform(random, 1, 4),
        .lineTotal =
            Money(uniform(random, 80, 900), foreign ? CurrencyCode::usd() : CurrencyCode::eur()),
        .quantityUnit = weighed ? std::optional(PackageUnit::kilogram) : std::nullopt});
  }
  return points;
}

void BM_MerchantPrices(benchmark::State& state) {
  const PriceHistory history(pricePoints());
  std::size_t shops = 0;
  for (auto _ : state) {
    auto prices = history.merchantPrices();
    shops = prices.size();
    benchmark::DoNotOptimize(prices.data());
  }
  state.counters["shops"] = static_cast<double>(shops);
}
BENCHMARK(BM_MerchantPrices)->Unit(benchmark::kMicrosecond);

void BM_PriceHistoryAndMerchantPrices(benchmark::State& state) {
  const std::vector<ProductPricePoint> points = pricePoints();
  for (auto _ : state) {
    const PriceHistory history(points);
    benchmark::DoNotOptimize(history.merchantPrices().data());
  }
}
BENCHMARK(BM_PriceHistoryAndMerchantPrices)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace coffer
