/*
 * Compares two shops by pairing their grouped rows on the product key and setting one median
 * against the other. The answerer supplies a map of rows per shop, makeBasketRow joins them, and
 * cheaperCounts tallies the pairs before the list is cut to what is shown. A product bought at
 * only one shop forms no pair, but still counts in that shop's own row.
 */
#include "services/assistant/basket_facts.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/assistant/movement_facts.h"
#include "core/statistics/statistics.h"
#include "core/support/unicode_text.h"
#include "db/repositories/sql_payee_repository.h"

namespace coffer {
namespace {

constexpr std::int64_t kRowsAtLeast = 10;

// The median is taken straight from the amounts the statistics keep sorted, and is paired with how
// many amounts it rests on.
std::optional<Measured<Money>> medianOf(const GroupedRow& row) {
  const std::vector<std::int64_t>& sorted = row.statistics.sortedAmounts();
  const std::optional<std::int64_t> median = Statistics::sortedMedian(sorted);
  if (!median) return std::nullopt;
  return Measured<Money>{Money(*median, row.statistics.currency()),
                         static_cast<std::int64_t>(sorted.size())};
}

// Here n is the number of product rows found at the shop, not of purchases, and the amount is a
// plain zero because no sum is made. A payee missing from `names` keeps its id and has no name.
AssistantAmountRow shopRow(const Uuid& payee, std::size_t rows, const CurrencyCode& currency,
                           const std::unordered_map<Uuid, std::string>& names) {
  const auto found = names.find(payee);
  return {.id = payee.uuidString(),
          .name = found == names.end() ? std::nullopt : std::optional<std::string>(found->second),
          .amount = Money::zero(currency),
          .n = static_cast<std::int64_t>(rows)};
}

}  // namespace

std::optional<AssistantBasketRow> makeBasketRow(const std::string& key, const GroupedRow& atFirst,
                                                const std::map<std::string, GroupedRow>& second) {
  const auto found = second.find(key);
  if (found == second.end()) return std::nullopt;
  const GroupedRow& atSecond = found->second;
  // The row must carry a product id, so a key that does not parse cannot become a pair.
  const std::optional<Uuid> product = Uuid::parse(key);
  if (!product) return std::nullopt;
  std::optional<Measured<Money>> firstMedian = medianOf(atFirst);
  std::optional<Measured<Money>> secondMedian = medianOf(atSecond);
  if (!firstMedian || !secondMedian) return std::nullopt;
  // A product weighed at one shop and counted at the other is not compared.
  if (atFirst.unit != atSecond.unit) return std::nullopt;
  return AssistantBasketRow{.productID = *product,
                            .name = atFirst.key.label,
                            .atFirst = std::move(*firstMedian),
                            .atSecond = std::move(*secondMedian),
                            .unit = atFirst.unit};
}

std::pair<std::int64_t, std::int64_t> cheaperCounts(const std::vector<AssistantBasketRow>& rows) {
  std::pair<std::int64_t, std::int64_t> counts{0, 0};
  // Medians of 199 and 249 in one currency add one to the first count; 300 and 300 add to neither.
  for (const AssistantBasketRow& row : rows) {
    // Medians in different currencies are not weighed against each other.
    if (row.atFirst.value.currency != row.atSecond.value.currency) continue;
    const std::int64_t first = row.atFirst.value.minorUnits;
    const std::int64_t second = row.atSecond.value.minorUnits;
    if (first < second) ++counts.first;
    if (second < first) ++counts.second;
  }
  return counts;
}

AssistantAnswer basketFacts(const AssistantAnswerer& answerer, const AssistantPlan& plan,
                            const Uuid& first, const Uuid& second) {
  const std::map<std::string, GroupedRow> atFirst = answerer.productMedians(first, plan);
  const std::map<std::string, GroupedRow> atSecond = answerer.productMedians(second, plan);
  std::unordered_map<Uuid, std::string> names;
  for (Payee& payee : SqlPayeeRepository(answerer.database).payees()) {
    names.emplace(payee.id, std::move(payee.name));
  }

  // Names in plain text order: scalar by scalar after canonical composition.
  std::vector<std::pair<std::string, AssistantBasketRow>> named;
  // Walking the first shop's map is enough, since a pair needs both. The composed name is stored
  // beside the row, so it is made once per row and not at each comparison. It is also ready before
  // the row is moved: std::move only casts, and the move happens inside emplace_back.
  for (const auto& [key, row] : atFirst) {
    if (auto paired = makeBasketRow(key, row, atSecond)) {
      named.emplace_back(text::nfc(paired->name.value_or("")), std::move(*paired));
    }
  }
  // Being stable, the sort leaves products of equal name in the map's key order, so the list comes
  // out the same each time.
  std::stable_sort(named.begin(), named.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<AssistantBasketRow> rows;
  rows.reserve(named.size());
  for (auto& entry : named) rows.push_back(std::move(entry.second));

  AssistantBasket facts{.first = shopRow(first, atFirst.size(), plan.query.currency, names),
                        .second = shopRow(second, atSecond.size(), plan.query.currency, names)};
  // Must run before the rows are cut, or the counts would cover only the pairs shown.
  std::tie(facts.cheaperAtFirst, facts.cheaperAtSecond) = cheaperCounts(rows);
  // A top of 3 still shows 10 rows and a top of 25 shows 25. The floor also keeps a zero or
  // negative top from reaching the unsigned cast.
  const auto shown = static_cast<std::size_t>(std::max(kRowsAtLeast, plan.top));
  std::int64_t hidden = 0;
  if (rows.size() > shown) {
    // With 37 pairs and 25 shown, 12 are reported as hidden.
    hidden = static_cast<std::int64_t>(rows.size() - shown);
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(shown), rows.end());
  }
  facts.rows = std::move(rows);

  AssistantAnswer answer = AssistantAnswer::of(plan, std::move(facts));
  answer.hiddenRows = hidden;
  return answer;
}

}  // namespace coffer
