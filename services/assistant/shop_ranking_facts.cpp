/*
 * Picks the shops with the most receipt lines, fetches each one's product medians and lets
 * rankShops compare them product by product. A shop earns a point for each product on which it
 * alone has the lowest median. Shops are addressed by their position in the input throughout the
 * comparison, so the rows may be sorted only once it is finished.
 */
#include "services/assistant/shop_ranking_facts.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

#include "core/statistics/statistics.h"

namespace coffer {

namespace {

// Each ranked shop costs one productMedians call, so this also bounds the number of those calls.
constexpr std::size_t kMostRankedShops = 6;

// A product's typical price at one shop: the median of its amounts.
struct ShopPrice {
  // The position in the shops given to rankShops, and of the same shop's row in the ranking until
  // that is sorted.
  std::size_t shop;
  Money median;
};

// A row without amounts has no median and yields nothing, so that shop does not take part for the
// product.
std::optional<Money> rankedMedian(const GroupedRow& row) {
  const std::optional<std::int64_t> median =
      Statistics::sortedMedian(row.statistics.sortedAmounts());
  if (!median) return std::nullopt;
  return Money(*median, row.statistics.currency());
}

}  // namespace

AssistantShopRanking rankShops(const std::vector<ShopMedians>& shops) {
  AssistantShopRanking ranking;
  ranking.rows.reserve(shops.size());
  for (const ShopMedians& shop : shops)
    ranking.rows.push_back(AssistantShopRank{.payeeID = shop.payee, .name = shop.name});

  // Every product key met at any shop, each once.
  std::map<std::string, std::vector<ShopPrice>> prices;
  for (std::size_t s = 0; s < shops.size(); ++s)
    for (const auto& [key, row] : shops[s].products)
      if (auto median = rankedMedian(row)) prices[key].push_back({s, std::move(*median)});
  for (const auto& [key, atShops] : prices) {
    if (atShops.size() < 2) continue;
    // One unit and one currency across the shops, else not compared.
    const auto& first = shops[atShops.front().shop].products.at(key);
    // One shop that differs rules the product out for all of them: with two shops selling by
    // weight and a third by the piece, even the first two are not compared.
    const bool comparable = std::all_of(atShops.begin(), atShops.end(), [&](const ShopPrice& p) {
      return shops[p.shop].products.at(key).unit == first.unit &&
             p.median.currency == atShops.front().median.currency;
    });
    if (!comparable) continue;
    ++ranking.products;
    const ShopPrice* lowest = nullptr;
    bool tied = false;
    for (const ShopPrice& p : atShops) {
      ++ranking.rows[p.shop].compared;
      // For medians of 300, 250 and 250 the lowest moves to 250 and the third sets the tie, so
      // nobody gets the point. A fourth of 200 would clear the tie and win alone.
      if (!lowest || p.median.minorUnits < lowest->median.minorUnits) {
        lowest = &p;
        tied = false;
      } else if (p.median.minorUnits == lowest->median.minorUnits) {
        tied = true;
      }
    }
    if (lowest && !tied) ++ranking.rows[lowest->shop].cheapest;
  }
  std::stable_sort(ranking.rows.begin(), ranking.rows.end(),
                   [](const AssistantShopRank& a, const AssistantShopRank& b) {
                     // More cheapest products come first, then more compared ones; shops equal in
                     // both keep the order they were given in.
                     if (a.cheapest != b.cheapest) return a.cheapest > b.cheapest;
                     return a.compared > b.compared;
                   });
  return ranking;
}

AssistantAnswer shopRankingFacts(const AssistantAnswerer& answerer, const AssistantPlan& plan) {
  GroupedQuery byShop = plan.query;
  byShop.universe = StatisticsUniverse::lines;
  byShop.dimension = GroupDimension::payee;
  byShop.statistic = GroupStatistic::count;
  const GroupedAnswer counted = answerer.statistics.answer(byShop);
  // These point into counted.rows, so counted must stay alive and unchanged until the shops are
  // built.
  std::vector<const GroupedRow*> rows;
  for (const GroupedRow& row : counted.rows)
    if (Uuid::parse(row.key.id)) rows.push_back(&row);
  std::stable_sort(rows.begin(), rows.end(), [](const GroupedRow* a, const GroupedRow* b) {
    return a->count() > b->count();
  });
  // The test matters, because resizing a shorter list would fill it up with null pointers that the
  // loop below dereferences.
  if (rows.size() > kMostRankedShops) rows.resize(kMostRankedShops);

  std::vector<ShopMedians> shops;
  shops.reserve(rows.size());
  for (const GroupedRow* row : rows) {
    // Parsed without a check, since rows holds only keys that already parsed above.
    const Uuid payee = *Uuid::parse(row->key.id);
    shops.push_back({payee, row->key.label, answerer.productMedians(payee, plan)});
  }
  AssistantAnswer answer = AssistantAnswer::of(plan, rankShops(shops));
  answer.unconvertible = counted.unconvertible;
  return answer;
}

}  // namespace coffer
