// The forecast of the everyday accounts over the coming months, read from
// the open space: balances, rates, commitments, debts, detected
// subscriptions, the usual income and spending of the last whole months and
// the tax outlook, all brought into the base currency.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "core/money/exchange_rate.h"
#include "core/money/money.h"
#include "core/reports/forecast.h"
#include "db/access/app_database.h"

namespace coffer {

// For each currency other than the base, the rate to use today.
using ForecastRateMap = std::unordered_map<CurrencyCode, FXRate>;

struct ForecastLoader {
  static constexpr std::int64_t maxHorizon = 24;
  static constexpr std::int64_t monthsBack = 6;

  AppDatabase database;

  // `horizon` months from today's, raised to 1 and capped at maxHorizon.
  // All or nothing: throws the first failing read's error, MoneyError
  // AmountOutOfBounds when a sum leaves the int64 range, and what
  // conversions and debt projections throw.
  Forecast load(const CalendarDate& today, std::int64_t horizon, const CurrencyCode& base) const;

  // Up to monthsBack whole months before today's, most recent first, that
  // begin on or after the ledger's first transaction.
  std::vector<YearMonth> measuredMonths(const CalendarDate& today) const;

  // The amount itself in `base`, else converted with the map's rate for its
  // currency, else none.
  static std::optional<Money> baseAmount(const Money& amount, const CurrencyCode& base,
                                         const ForecastRateMap& rates);
};

}  // namespace coffer
