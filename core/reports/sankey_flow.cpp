/*
 * Builds the two sides of a money-flow diagram so that each adds up to the same trunk.
 * SankeyFlow::make drops and sorts the rows, totals each side, gathers small categories into
 * buckets, evens out the sides with a balancing bucket and then has nodes work out the shares.
 * That order matters: the totals prove the sums fit before buckets adds unchecked, and the shares
 * need sides that are already balanced.
 */
#include "core/reports/sankey_flow.h"

#include <algorithm>

#include "core/support/checked_int.h"

namespace coffer {

namespace {

struct Bucket {
  std::string id;
  std::string name;
  std::optional<std::int64_t> colorIndex;
  std::int64_t value = 0;
};

// The largest rows come first, since buckets keeps rows by position. The stable sort leaves equal
// totals in the caller's order, which settles which of them makes the cut.
std::vector<CategorySpend> drawnRows(const std::vector<CategorySpend>& rows) {
  std::vector<CategorySpend> drawn;
  for (const auto& row : rows)
    if (row.total.minorUnits > 0) drawn.push_back(row);
  std::stable_sort(drawn.begin(), drawn.end(), [](const auto& a, const auto& b) {
    return a.total.minorUnits > b.total.minorUnits;
  });
  return drawn;
}

std::int64_t total(const std::vector<CategorySpend>& drawn) {
  std::int64_t sum = 0;
  for (const auto& row : drawn) {
    auto next = checkedAdd(sum, row.total.minorUnits);
    if (!next) throw MoneyError(MoneyError::AmountOutOfBounds{std::to_string(sum)});
    sum = *next;
  }
  return sum;
}

// The drawn rows are positive, so no bucket's value can leave the range its
// side's total already fits in.
std::vector<Bucket> buckets(const std::vector<CategorySpend>& drawn, const std::string& prefix) {
  std::vector<Bucket> result;
  std::int64_t rest = 0;
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    const auto& row = drawn[i];
    if (i < SankeyFlow::categoriesPerSide)
      result.push_back({prefix + "-" + row.categoryID.uuidString(), row.name, row.colorIndex,
                        row.total.minorUnits});
    else
      rest += row.total.minorUnits;
  }
  // Rows from the seventh on land here. As they are all above zero, a rest of 0 means that nothing
  // was left over.
  if (rest > 0) result.push_back({prefix + "-other", "Everything else", std::nullopt, rest});
  return result;
}

std::vector<SankeyNode> nodes(const std::vector<Bucket>& side, std::int64_t trunk,
                              const CurrencyCode& currency) {
  std::vector<SankeyNode> result;
  // An empty side has no largest share, and max_element would return an end iterator that must not
  // be dereferenced.
  if (side.empty()) return result;
  std::vector<std::int64_t> shares;
  std::int64_t sum = 0;
  for (const auto& bucket : side) {
    // The product can exceed 64 bits even when the value fits, hence the wider type. Division
    // rounds down, so the shares may fall short of 10000.
    auto share = static_cast<std::int64_t>(static_cast<__int128>(bucket.value) * 10000 / trunk);
    shares.push_back(share);
    sum += share;
  }
  // The largest share takes the shortfall, where it shows least. Three equal buckets get 3333
  // each, 9999 in all, and the first becomes 3334.
  auto largest = std::max_element(shares.begin(), shares.end());
  *largest += 10000 - sum;
  for (std::size_t i = 0; i < side.size(); ++i)
    result.push_back(
        {side[i].id, side[i].name, side[i].colorIndex, Money(side[i].value, currency), shares[i]});
  return result;
}

}  // namespace

std::optional<SankeyFlow> SankeyFlow::make(const std::vector<CategorySpend>& income,
                                           const std::vector<CategorySpend>& expense,
                                           const CurrencyCode& currency) {
  auto drawnIncome = drawnRows(income);
  auto drawnExpense = drawnRows(expense);
  std::int64_t incomeTotal = total(drawnIncome);
  std::int64_t expenseTotal = total(drawnExpense);
  std::int64_t trunk = std::max(incomeTotal, expenseTotal);
  // Also keeps nodes from dividing by zero.
  if (trunk <= 0) return std::nullopt;

  auto sources = buckets(drawnIncome, "in");
  auto destinations = buckets(drawnExpense, "out");
  // The smaller side receives the difference: income of 3000 against spending of 5000 adds 2000
  // from savings to the sources. Equal totals add nothing. The extra bucket comes last, whatever
  // its size, and does not count towards the six categories.
  if (incomeTotal < expenseTotal)
    sources.push_back({"in-savings", "From savings", std::nullopt, expenseTotal - incomeTotal});
  else if (incomeTotal > expenseTotal)
    destinations.push_back({"out-unspent", "Not spent", std::nullopt, incomeTotal - expenseTotal});

  return SankeyFlow{nodes(sources, trunk, currency), nodes(destinations, trunk, currency),
                    Money(trunk, currency)};
}

}  // namespace coffer
