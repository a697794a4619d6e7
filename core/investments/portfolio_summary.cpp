/*
 * Totals holdings per currency. Holdings are grouped by the currency of their cost, each group is
 * added up in 128 bits, and only the finished sums are narrowed to int64 amounts. The constructor
 * also works out the total return once and discards it, so a figure out of range fails at
 * construction and not when the total is first read.
 */
#include "core/investments/portfolio_summary.h"

#include <algorithm>
#include <utility>

namespace coffer {

namespace {

struct Sums {
  __int128 value = 0;
  __int128 cost = 0;
  __int128 unrealized = 0;
  __int128 realized = 0;
  __int128 dividends = 0;
};

Sums sumsOf(const std::vector<Holding>& holdings) {
  Sums sums;
  for (const Holding& holding : holdings) {
    if (holding.quantity.units > 0) {
      // A holding without a value of 500 cost adds 500 to both value and cost and nothing to the
      // unrealised gain, so it looks neither up nor down.
      sums.value += holding.value ? holding.value->minorUnits : holding.cost.minorUnits;
      sums.cost += holding.cost.minorUnits;
      if (holding.unrealized) sums.unrealized += holding.unrealized->minorUnits;
    }
    sums.realized += holding.realized.minorUnits;
    sums.dividends += holding.dividends.minorUnits;
  }
  return sums;
}

Money fitted(__int128 sum, const CurrencyCode& currency) {
  return {fittedMinorUnits(sum), currency};
}

}  // namespace

// Sums of 64-bit amounts kept in 128 bits cannot wrap for any list that fits
// in memory; each result is checked once.
PortfolioSummary::PortfolioSummary(CurrencyCode code, const std::vector<Holding>& holdings)
    : currency(std::move(code)),
      value(Money::zero(currency)),
      cost(Money::zero(currency)),
      unrealized(Money::zero(currency)),
      realized(Money::zero(currency)),
      dividends(Money::zero(currency)) {
  // The zero amounts above read `currency`, which works because it is the first member declared
  // and so is initialised first.
  const Sums sums = sumsOf(holdings);
  value = fitted(sums.value, currency);
  cost = fitted(sums.cost, currency);
  unrealized = fitted(sums.unrealized, currency);
  realized = fitted(sums.realized, currency);
  dividends = fitted(sums.dividends, currency);
  (void)totalReturn();
}

Money PortfolioSummary::totalReturn() const {
  const __int128 total =
      static_cast<__int128>(realized.minorUnits) + unrealized.minorUnits + dividends.minorUnits;
  // Only the final total has to fit: a partial sum above the int64 maximum is fine when a negative
  // dividend or gain brings it back.
  return fitted(total, currency);
}

std::vector<PortfolioSummary> PortfolioSummary::of(const std::vector<Holding>& holdings) {
  // A list searched in order, not a map, so groups stay in order of first appearance; the stable
  // sort below relies on this for equal values.
  std::vector<std::pair<CurrencyCode, std::vector<Holding>>> groups;
  for (const Holding& holding : holdings) {
    auto group = std::find_if(groups.begin(), groups.end(), [&holding](const auto& each) {
      return each.first == holding.cost.currency;
    });
    if (group == groups.end()) {
      groups.emplace_back(holding.cost.currency, std::vector<Holding>{holding});
    } else {
      group->second.push_back(holding);
    }
  }
  std::vector<PortfolioSummary> summaries;
  summaries.reserve(groups.size());
  for (const auto& [currency, members] : groups) summaries.emplace_back(currency, members);
  std::stable_sort(summaries.begin(), summaries.end(),
                   [](const PortfolioSummary& a, const PortfolioSummary& b) {
                     return a.value.minorUnits > b.value.minorUnits;
                   });
  return summaries;
}

}  // namespace coffer
