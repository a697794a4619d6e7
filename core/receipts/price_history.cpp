/*
 * Turns the purchases of a product into price figures, overall and shop by shop. The constructor
 * sorts the points once, and the later steps rely on that order when they take the front as the
 * first purchase and the back as the latest. merchantPrices splits the sorted points by payee and
 * gives each group to MerchantPrice::of. A MoneyError from a unit price passes through to the
 * caller, except in changeBasisPoints, which answers it with an absent value.
 */
#include "core/receipts/price_history.h"

#include <algorithm>
#include <set>
#include <utility>

#include "core/statistics/statistics.h"
#include "core/support/checked_int.h"

namespace coffer {

namespace {

// The single effective unit of the points; absent when they differ.
std::optional<PackageUnit> sharedUnit(const std::vector<ProductPricePoint>& points) {
  // An absent unit counts as a value of its own, so a per-piece point beside a litre one makes two
  // entries. Points that are all per piece give an absent result too, the same as points that
  // differ.
  std::set<std::optional<PackageUnit>> units;
  for (const auto& point : points) units.insert(point.priceUnit());
  if (units.size() != 1) return std::nullopt;
  return *units.begin();
}

}  // namespace

std::string MerchantPrice::id() const { return payeeID ? payeeID->uuidString() : "-"; }

MerchantPrice MerchantPrice::of(const std::optional<Uuid>& payeeID,
                                const std::vector<ProductPricePoint>& points) {
  std::vector<Money> prices;
  prices.reserve(points.size());
  // Prices are computed before the currency filter below, so a point in another currency can still
  // throw here.
  for (const auto& point : points) prices.push_back(point.unitPrice());

  const ProductPricePoint& last = points.back();
  const CurrencyCode& currency = last.lineTotal.currency;
  std::vector<Sighting> sightings;
  // Purchases of 200 EUR, 300 USD and 250 EUR leave two sightings, because the latest currency is
  // EUR; the median then counts 2 purchases while timesBought stays 3.
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (points[i].lineTotal.currency == currency) sightings.push_back({prices[i], points[i].date});
  }
  const Statistics statistics(sightings, currency);

  MerchantPrice price{.payeeID = payeeID,
                      .median = {prices.back(), 1},
                      .cheapest = {prices.back(), last.date},
                      .latest = prices.back(),
                      .latestPaid = last.lineTotal,
                      .latestQuantityMilli = last.quantityMilli,
                      .unit = sharedUnit(points),
                      .timesBought = static_cast<std::int64_t>(points.size())};
  if (auto median = Statistics::sortedMedian(statistics.sortedAmounts())) {
    price.median = {Money(*median, currency), static_cast<std::int64_t>(sightings.size())};
  }
  if (auto minimum = statistics.minimum()) price.cheapest = minimum->value;
  return price;
}

PriceHistory::PriceHistory(std::vector<ProductPricePoint> points) : points_(std::move(points)) {
  sortChronologically(points_);
}

bool PriceHistory::isChronologicallyBefore(const ProductPricePoint& a, const ProductPricePoint& b) {
  // The tie-break compares text, not numbers: for one product and date, a total of 1000 sorts
  // before one of 200.
  if (a.date != b.date) return a.date < b.date;
  return a.id() < b.id();
}

void PriceHistory::sortChronologically(std::vector<ProductPricePoint>& points) {
  std::stable_sort(points.begin(), points.end(), isChronologicallyBefore);
}

std::vector<MerchantPrice> PriceHistory::merchantPrices() const {
  std::vector<std::optional<Uuid>> order;
  std::vector<std::vector<ProductPricePoint>> groups;
  for (const auto& point : points_) {
    auto found = std::find(order.begin(), order.end(), point.payeeID);
    if (found == order.end()) {
      order.push_back(point.payeeID);
      groups.emplace_back();
      // push_back may move the elements of `order`, so the iterator is taken again before its
      // offset picks the group.
      found = order.end() - 1;
    }
    // Appending in the order of points_ keeps each group chronological, as MerchantPrice::of
    // requires.
    groups[static_cast<std::size_t>(found - order.begin())].push_back(point);
  }
  std::vector<MerchantPrice> prices;
  prices.reserve(groups.size());
  for (std::size_t i = 0; i < groups.size(); ++i) {
    prices.push_back(MerchantPrice::of(order[i], groups[i]));
  }
  std::stable_sort(prices.begin(), prices.end(),
                   [](const MerchantPrice& a, const MerchantPrice& b) {
                     // Bare minor units are compared, without conversion between currencies.
                     if (a.median.value.minorUnits != b.median.value.minorUnits) {
                       return a.median.value.minorUnits < b.median.value.minorUnits;
                     }
                     return a.id() < b.id();
                   });
  return prices;
}

std::optional<PackageUnit> PriceHistory::commonUnit() const { return sharedUnit(points_); }

std::optional<std::int64_t> PriceHistory::changeBasisPoints() const {
  if (points_.size() < 2 || currencies().size() != 1) return std::nullopt;
  std::int64_t first = 0;
  std::int64_t last = 0;
  try {
    first = points_.front().unitPrice().minorUnits;
    last = points_.back().unitPrice().minorUnits;
  } catch (const MoneyError&) {
    return std::nullopt;
  }
  if (first <= 0) return std::nullopt;
  // Exact in 128 bits; a change beyond int64 has no value.
  const __int128 change = (static_cast<__int128>(last) - first) * 10000 / first;
  if (!fitsInt64(change)) return std::nullopt;
  return static_cast<std::int64_t>(change);
}

std::optional<Money> PriceHistory::latestUnitPrice(const Product& product) const {
  if (!product.packageSizeMilli || *product.packageSizeMilli <= 0 || !product.packageUnit ||
      points_.empty()) {
    return std::nullopt;
  }
  // An item at 300 with a package size of 1500 gives 300 × 1000 / 1500 = 200 per whole unit.
  return points_.back().unitPrice().multiplied(1000, *product.packageSizeMilli);
}

CurrencyCodeSet PriceHistory::currencies() const {
  CurrencyCodeSet codes;
  for (const auto& point : points_) codes.insert(point.lineTotal.currency);
  return codes;
}

bool PriceHistory::hasSeveralShops() const {
  // The lambda does not run on an empty history, so front() is not reached there and the result is
  // false.
  return std::any_of(points_.begin(), points_.end(), [&](const ProductPricePoint& point) {
    return point.payeeID != points_.front().payeeID;
  });
}

}  // namespace coffer
