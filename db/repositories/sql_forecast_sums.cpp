#include "db/repositories/sql_forecast_sums.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/money/money.h"
#include "core/support/checked_int.h"
#include "db/repositories/transaction_filter_sql.h"

namespace coffer {

namespace {

// Each id list is read twice: as given (upper case) and lower-cased, so an
// id stored in lower case still matches.
constexpr const char* kSums =
    "SELECT e.currency AS curr, SUM(e.amountMinor) AS total\n"
    "FROM entry e\n"
    "JOIN ledgerTransaction t ON t.id = e.transactionId\n"
    "JOIN category c ON c.id = e.categoryId\n"
    "WHERE t.deletedAt IS NULL AND c.kind = ?1\n"
    "AND t.date >= ?2 AND t.date <= ?3\n"
    "AND e.accountId IN (SELECT value FROM json_each(?4)\n"
    "                    UNION ALL SELECT lower(value) FROM json_each(?4))\n"
    "AND t.scheduleId IS NULL\n"
    "AND (t.payeeId IS NULL OR t.payeeId NOT IN (SELECT value FROM json_each(?5)\n"
    "                    UNION ALL SELECT lower(value) FROM json_each(?5)))\n"
    "AND e.categoryId NOT IN (SELECT value FROM json_each(?6)\n"
    "                    UNION ALL SELECT lower(value) FROM json_each(?6))\n"
    "GROUP BY e.currency";

}  // namespace

std::string jsonIDList(const std::set<Uuid>& ids) {
  std::vector<std::string> texts = uuidTexts(ids);
  std::sort(texts.begin(), texts.end());
  return nlohmann::json(texts).dump();
}

CurrencySums SqlForecastSums::sums(CategoryKind kind, const CalendarDate& first,
                                   const CalendarDate& last, const std::set<Uuid>& accounts,
                                   const std::set<Uuid>& excludedPayees,
                                   const std::set<Uuid>& excludedCategories) {
  if (accounts.empty()) return {};
  const std::string accountList = jsonIDList(accounts);
  const std::string payeeList = jsonIDList(excludedPayees);
  const std::string categoryList = jsonIDList(excludedCategories);
  return database.writer().read([&](Connection& db) {
    Statement rows = db.prepare(kSums);
    rows.bindAll(std::string(toText(kind)), first.isoString(), last.isoString(), accountList,
                 payeeList, categoryList);
    const int curr = rows.columnIndex("curr"), total = rows.columnIndex("total");
    CurrencySums result;
    while (rows.step()) {
      std::optional<std::int64_t> sum = rows.optionalInt64(total);
      if (!sum) continue;
      // Stored codes differing only in letter case ("eur", "EUR") are one
      // currency: their sums add up.
      auto [at, added] = result.try_emplace(CurrencyCode(rows.text(curr)), *sum);
      if (added) continue;
      std::optional<std::int64_t> both = checkedAdd(at->second, *sum);
      if (!both) throw MoneyError(MoneyError::AmountOutOfBounds{std::to_string(at->second)});
      at->second = *both;
    }
    return result;
  });
}

}  // namespace coffer
