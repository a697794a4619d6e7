// What a product costs over time: its purchases in chronological order, what
// each shop charges (typical, lowest, latest), the unit it is bought in, the
// change from the first purchase to the last and the latest price per unit
// of its package. A pure value over price points; reads and stores nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/money/currency_code.h"
#include "core/money/dated_money.h"
#include "core/money/money.h"
#include "core/receipts/product.h"
#include "core/statistics/evidence.h"
#include "core/support/uuid.h"

namespace coffer {

// What one shop charged for one item of a product.
struct MerchantPrice {
  std::optional<Uuid> payeeID;
  // Typical price, measured on the purchases in the latest currency.
  Measured<Money> median;
  // The lowest price, the earliest of equal lows.
  DatedMoney cheapest;
  Money latest;
  Money latestPaid;
  std::int64_t latestQuantityMilli = 0;
  // The one effective unit of all purchases there; absent when they differ.
  std::optional<PackageUnit> unit;
  std::int64_t timesBought = 0;

  // The payee's UUID text, or "-" without a payee.
  std::string id() const;

  // `points` is one shop's purchases in chronological order, never empty.
  // Throws the MoneyError of the first price that cannot be computed.
  static MerchantPrice of(const std::optional<Uuid>& payeeID,
                          const std::vector<ProductPricePoint>& points);

  friend bool operator==(const MerchantPrice&, const MerchantPrice&) = default;
};

class PriceHistory {
 public:
  explicit PriceHistory(std::vector<ProductPricePoint> points);

  // Earlier date first; on one date the smaller identity text first.
  static bool isChronologicallyBefore(const ProductPricePoint& a, const ProductPricePoint& b);
  // Stable sort by isChronologicallyBefore.
  static void sortChronologically(std::vector<ProductPricePoint>& points);

  const std::vector<ProductPricePoint>& points() const { return points_; }

  // One entry per shop (purchases without a payee form one), lowest median
  // first, equal medians by id text. Throws the first MoneyError met.
  std::vector<MerchantPrice> merchantPrices() const;
  // The one effective unit all points share; absent when they differ or
  // the history is empty.
  std::optional<PackageUnit> commonUnit() const;
  // (last − first) × 10000 ÷ first over the prices of one item, truncated;
  // absent below two points, with several currencies, a first price not
  // above zero, a price that cannot be computed, or a result beyond int64.
  std::optional<std::int64_t> changeBasisPoints() const;
  // The latest price of one item per whole unit of the product's package;
  // absent without a positive package size and unit or without points.
  // Throws MoneyError.
  std::optional<Money> latestUnitPrice(const Product& product) const;
  CurrencyCodeSet currencies() const;
  // More than one shop; purchases without a payee count as one shop.
  bool hasSeveralShops() const;

  friend bool operator==(const PriceHistory&, const PriceHistory&) = default;

 private:
  std::vector<ProductPricePoint> points_;
};

}  // namespace coffer
