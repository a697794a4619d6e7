/*
 * Narrows a product's purchases to the wanted shops and to those with a workable price per item,
 * then draws every figure from that one list. PriceHistory supplies the shop prices, the change
 * and the package price, while Statistics supplies the median and the extremes in a single
 * currency. The narrowing has to come first, because the later calls to unitPrice are unguarded
 * and would throw on a purchase without such a price.
 */
#include "services/assistant/price_facts.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/assistant/price_facts.h"
#include "core/money/dated_money.h"
#include "core/receipts/price_history.h"
#include "core/statistics/statistics.h"
#include "db/figures/sql_report_repository.h"
#include "db/repositories/sql_payee_repository.h"
#include "db/repositories/sql_product_repository.h"

namespace coffer {
namespace {

constexpr std::size_t kPurchasesShown = 10;

// Finds out by trying: unitPrice reports a price it cannot form as a MoneyError. Other exceptions
// are not caught here and reach the caller.
bool hasUnitPrice(const ProductPricePoint& point) {
  try {
    (void)point.unitPrice();
    return true;
  } catch (const MoneyError&) {
    return false;
  }
}

std::optional<std::string> nameOf(const std::optional<Uuid>& payee,
                                  const std::unordered_map<Uuid, std::string>& names) {
  // A purchase without a payee, or with one that is not in the map, simply stays unnamed; neither
  // is an error.
  if (!payee) return std::nullopt;
  const auto found = names.find(*payee);
  if (found == names.end()) return std::nullopt;
  return found->second;
}

// Expects a point that has passed hasUnitPrice, since unitPrice may throw here.
AssistantPricePoint pricePoint(const ProductPricePoint& point,
                               const std::unordered_map<Uuid, std::string>& names) {
  return {.date = point.date,
          .payeeID = point.payeeID,
          .payeeName = nameOf(point.payeeID, names),
          .unitPrice = point.unitPrice(),
          .paid = point.lineTotal,
          .quantityMilli = point.quantityMilli};
}

}  // namespace

AssistantAnswer priceFacts(const AssistantAnswerer& answerer, const AssistantPlan& plan,
                           const Uuid& product, const std::set<Uuid>& payees) {
  std::vector<ProductPricePoint> retained;
  for (ProductPricePoint& point : SqlReportRepository(answerer.database).pricePoints(product)) {
    // An empty set also admits purchases without a payee; as soon as a shop is asked for, those
    // are dropped.
    if (!payees.empty() && !(point.payeeID && payees.contains(*point.payeeID))) continue;
    if (!hasUnitPrice(point)) continue;
    retained.push_back(std::move(point));
  }
  // The code below takes the front of points() as the first purchase and the back as the latest,
  // so it depends on that list running from oldest to newest.
  const PriceHistory history(std::move(retained));
  const std::vector<ProductPricePoint>& points = history.points();

  const std::vector<Product> products = SqlProductRepository(answerer.database).products();
  std::unordered_map<Uuid, std::string> names;
  for (Payee& payee : SqlPayeeRepository(answerer.database).payees()) {
    names.emplace(payee.id, std::move(payee.name));
  }
  const auto found = std::find_if(products.begin(), products.end(),
                                  [&](const Product& p) { return p.id == product; });
  // Points into products, which must stay unchanged while item is in use. When the product is not
  // listed, its name stays empty and the package figures unset, but its purchases are still
  // reported.
  const Product* const item = found == products.end() ? nullptr : &*found;

  const CurrencyCode currency =
      points.empty() ? plan.query.currency : points.back().lineTotal.currency;
  std::vector<Sighting> sightings;
  for (const ProductPricePoint& point : points) {
    // Amounts in different currencies cannot be ranked together, so the others stay out of the
    // statistics though they still count in n. With five purchases, two of them in another
    // currency, n is 5 and the median rests on 3.
    if (point.lineTotal.currency == currency) sightings.push_back({point.unitPrice(), point.date});
  }
  const Statistics statistics(sightings, currency);

  AssistantPrice facts{.productID = product,
                       .name = item ? item->name : std::string(),
                       .unit = history.commonUnit(),
                       .n = static_cast<std::int64_t>(points.size())};
  for (const MerchantPrice& shop : history.merchantPrices()) {
    facts.shops.push_back({.payeeID = shop.payeeID,
                           .name = nameOf(shop.payeeID, names),
                           .median = shop.median,
                           .cheapest = shop.cheapest,
                           .latestPaid = shop.latestPaid});
  }
  // Fewer than three prices give no typical one, while a single price is enough for the lowest and
  // the highest. The count also ensures that there is a median to dereference.
  if (statistics.count() >= 3) {
    const std::int64_t median = *Statistics::sortedMedian(statistics.sortedAmounts());
    facts.typical =
        Measured<Money>{Money(median, currency), static_cast<std::int64_t>(statistics.count())};
  }
  if (const auto lowest = statistics.minimum()) facts.lowest = lowest->value;
  if (const auto highest = statistics.maximum()) facts.highest = highest->value;
  if (!points.empty()) {
    facts.latest = pricePoint(points.back(), names);
    facts.first = pricePoint(points.front(), names);
  }
  facts.changeBasisPoints = history.changeBasisPoints();
  if (item) {
    facts.perPackage = history.latestUnitPrice(*item);
    facts.packageUnit = item->packageUnit;
  }
  const std::size_t shown = std::min(kPurchasesShown, points.size());
  for (std::size_t i = 0; i < shown; ++i) {
    // Walks back from the latest purchase: with 12 points the indexes run from 11 down to 2.
    facts.purchases.push_back(pricePoint(points[points.size() - 1 - i], names));
  }

  AssistantAnswer answer = AssistantAnswer::of(plan, std::move(facts));
  // The measure carries only the number of purchases; its amount is a plain zero, not a sum of
  // what was paid.
  answer.whole = Measured<Money>{Money::zero(currency), static_cast<std::int64_t>(points.size())};
  return answer;
}

}  // namespace coffer
