// The totals of the user's holdings in one currency: what the open ones
// are worth and cost, their gain not yet sold, and the gains from sales and
// the dividends of all of them. Computed each time they are shown; nothing
// is stored, and currencies are never converted.
#pragma once

#include <vector>

#include "core/investments/portfolio.h"
#include "core/money/currency_code.h"
#include "core/money/money.h"

namespace coffer {

struct PortfolioSummary {
  CurrencyCode currency;
  // Over the open holdings (quantity above zero): each one's value, or its
  // cost when it has none; their cost; the unrealised gain of those that
  // have one.
  Money value;
  Money cost;
  Money unrealized;
  // Over every holding given, sold out or not.
  Money realized;
  Money dividends;

  // The summary of `holdings`, all of which are taken to be of `currency`.
  // Throws MoneyError AmountOutOfBounds when a sum, or the total return,
  // leaves the int64 range.
  PortfolioSummary(CurrencyCode currency, const std::vector<Holding>& holdings);

  // realized + unrealized + dividends.
  Money totalReturn() const;

  // One summary per currency of the holdings' cost, by value in minor units
  // largest first; equal values keep the order of each currency's first
  // holding. None for no holdings. Throws as the constructor does.
  static std::vector<PortfolioSummary> of(const std::vector<Holding>& holdings);

  friend bool operator==(const PortfolioSummary&, const PortfolioSummary&) = default;
};

}  // namespace coffer
