// The raw totals a cash forecast projects from: for a set of accounts and a
// past period, the categorised entries of one category kind summed per
// currency, exactly as stored (nothing is converted). Transactions in the
// trash, transactions posted from a commitment, excluded payees and the
// entries of excluded categories do not count.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/categories/category.h"
#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "core/support/uuid.h"
#include "db/access/app_database.h"

namespace coffer {

// Minor units per currency, with the ledger's signs: spending positive,
// income negative.
using CurrencySums = std::map<CurrencyCode, std::int64_t, CurrencyCodeOrder>;

// The JSON array of the ids' upper-case texts in ascending text order ("[]"
// for none), for a statement to read back with json_each.
std::string jsonIDList(const std::set<Uuid>& ids);

// What one call of SqlForecastSums::sums asks, less its period.
struct ForecastSumsAsk {
  CategoryKind kind = CategoryKind::expense;
  std::set<Uuid> accounts;
  std::set<Uuid> excludedPayees;
  std::set<Uuid> excludedCategories;
};

struct ForecastPeriod {
  CalendarDate first;
  CalendarDate last;
};

class SqlForecastSums {
 public:
  explicit SqlForecastSums(AppDatabase database) : database(std::move(database)) {}

  // The entries of categories of `kind` on `accounts` dated `first` to
  // `last` (both included), per currency upper-cased; a currency without
  // entries has no key. No accounts gives an empty table without reading.
  // Throws MoneyError AmountOutOfBounds when a sum leaves the 64-bit range,
  // and the database's errors unchanged.
  CurrencySums sums(CategoryKind kind, const CalendarDate& first, const CalendarDate& last,
                    const std::set<Uuid>& accounts, const std::set<Uuid>& excludedPayees,
                    const std::set<Uuid>& excludedCategories);

  // For each period, what `sums` gives for `first` and for `second` over it,
  // from one read of all the periods' days. Nothing when that read cannot
  // give exactly what the reads one by one give (the asks share a kind, a
  // value that is not an integer, sizes that could pass 64 bits, any error):
  // the caller then makes the reads one by one, which give their own errors.
  std::optional<std::vector<std::pair<CurrencySums, CurrencySums>>> sumsOfPeriods(
      const std::vector<ForecastPeriod>& periods, const ForecastSumsAsk& first,
      const ForecastSumsAsk& second);

 private:
  AppDatabase database;
};

}  // namespace coffer
