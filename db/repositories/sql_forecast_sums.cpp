/*
 * Adds up the amounts of one category kind per currency over a range of days, for a given set of
 * accounts and without the excluded payees and categories. The sets travel into the query as JSON
 * texts, one parameter each, so the statement stays the same whatever their size.
 */
#include "db/repositories/sql_forecast_sums.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/money/money.h"
#include "core/support/checked_int.h"
#include "db/repositories/sql_forecast_sums_internal.h"
#include "db/repositories/transaction_filter_sql.h"

namespace coffer {

std::string jsonIDList(const std::set<Uuid>& ids) {
  std::vector<std::string> texts = uuidTexts(ids);
  // Sorting makes equal sets give the same text.
  std::sort(texts.begin(), texts.end());
  return nlohmann::json(texts).dump();
}

CurrencySums SqlForecastSums::sums(CategoryKind kind, const CalendarDate& first,
                                   const CalendarDate& last, const std::set<Uuid>& accounts,
                                   const std::set<Uuid>& excludedPayees,
                                   const std::set<Uuid>& excludedCategories) {
  // No accounts means no sums, answered without a query. Empty exclusion sets do go on to the
  // query, as the list [].
  if (accounts.empty()) return {};
  const std::string accountList = jsonIDList(accounts);
  const std::string payeeList = jsonIDList(excludedPayees);
  const std::string categoryList = jsonIDList(excludedCategories);
  return database.writer().read([&](Connection& db) {
    Statement rows = db.prepare(detail::kForecastSums);
    rows.bindAll(std::string(toText(kind)), first.isoString(), last.isoString(), accountList,
                 payeeList, categoryList);
    const int curr = rows.columnIndex("curr"), total = rows.columnIndex("total");
    CurrencySums result;
    while (rows.step()) {
      std::optional<std::int64_t> sum = rows.optionalInt64(total);
      // A NULL total adds no currency to the result, not even a zero.
      if (!sum) continue;
      // Stored codes differing only in letter case ("eur", "EUR") are one
      // currency: their sums add up.
      auto [at, added] = result.try_emplace(CurrencyCode(rows.text(curr)), *sum);
      if (added) continue;
      // With EUR at 500 and eur at 250 the entry becomes 750. A sum beyond 64 bits throws, naming
      // the total reached before the addition.
      std::optional<std::int64_t> both = checkedAdd(at->second, *sum);
      if (!both) throw MoneyError(MoneyError::AmountOutOfBounds{std::to_string(at->second)});
      at->second = *both;
    }
    return result;
  });
}

}  // namespace coffer
