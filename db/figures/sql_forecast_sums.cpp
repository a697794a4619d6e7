/*
 * Adds up stored ledger amounts per currency, for one period in a statement that sums in SQL, or
 * for many periods by reading the entries once and adding them here. Both ways pass their id sets
 * to SQL as JSON text. The many-period way must match the one-period way exactly, so it gives up
 * with nothing as soon as it meets a value it cannot treat alike. No state is kept between calls
 * beyond the database handle.
 */
#include "db/figures/sql_forecast_sums.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/money/money.h"
#include "core/support/checked_int.h"
#include "db/figures/sql_forecast_sums_internal.h"
#include "db/repositories/transaction_filter_sql.h"

namespace coffer {

std::string jsonIDList(const std::set<Uuid>& ids) {
  std::vector<std::string> texts = uuidTexts(ids);
  // Sorting makes the text depend on the ids alone, whatever order uuidTexts returns them in.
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
    Statement rows = db.prepare(detail::kForecastSums);
    // Values bind by position and the three lists are all plain strings, so a swapped pair would
    // still compile and filter by the wrong ids.
    rows.bindAll(std::string(toText(kind)), first.isoString(), last.isoString(), accountList,
                 payeeList, categoryList);
    const int curr = rows.columnIndex("curr"), total = rows.columnIndex("total");
    CurrencySums result;
    while (rows.step()) {
      std::optional<std::int64_t> sum = rows.optionalInt64(total);
      // A NULL total gives its currency no key, whereas a total of 0 does get one.
      if (!sum) continue;
      // Stored codes differing only in letter case ("eur", "EUR") are one
      // currency: their sums add up.
      auto [at, added] = result.try_emplace(CurrencyCode(rows.text(curr)), *sum);
      // try_emplace leaves an existing entry alone, so only a second spelling goes on to the
      // addition: "eur" 300 then "EUR" 200 ends as one entry of 500.
      if (added) continue;
      std::optional<std::int64_t> both = checkedAdd(at->second, *sum);
      if (!both) throw MoneyError(MoneyError::AmountOutOfBounds{std::to_string(at->second)});
      at->second = *both;
    }
    return result;
  });
}

std::optional<std::vector<std::pair<CurrencySums, CurrencySums>>> SqlForecastSums::sumsOfPeriods(
    const std::vector<ForecastPeriod>& periods, const ForecastSumsAsk& first,
    const ForecastSumsAsk& second) {
  using Result = std::vector<std::pair<CurrencySums, CurrencySums>>;
  // Each row carries a single isFirst flag and is credited to one ask, so an entry that both asks
  // want could not be counted twice.
  if (first.kind == second.kind) return std::nullopt;
  Result result(periods.size());
  // The result still holds one pair of empty tables per period, so result[k] answers periods[k]
  // here too.
  if (periods.empty() || (first.accounts.empty() && second.accounts.empty())) return result;
  std::vector<std::pair<std::string, std::string>> bounds;
  std::string from, through;
  for (const ForecastPeriod& period : periods) {
    bounds.emplace_back(period.first.isoString(), period.last.isoString());
    // ISO dates order as text, so string comparison finds the earliest start and latest end. The
    // single read spans that whole range, including gaps between periods.
    if (from.empty() || bounds.back().first < from) from = bounds.back().first;
    if (through.empty() || bounds.back().second > through) through = bounds.back().second;
  }
  // The sizes of each period's sums: while each stays within 64 bits, no
  // partial sum in any order can leave that range, so the entries add up to
  // what each period's own statement gives.
  std::vector<std::pair<CurrencySums, CurrencySums>> sizes(periods.size());
  try {
    return database.writer().read([&](Connection& db) -> std::optional<Result> {
      Statement rows = db.prepare(detail::kForecastPeriodEntries);
      rows.bindAll(std::string(toText(first.kind)), std::string(toText(second.kind)), from, through,
                   jsonIDList(first.accounts), jsonIDList(first.excludedPayees),
                   jsonIDList(first.excludedCategories), jsonIDList(second.accounts),
                   jsonIDList(second.excludedPayees), jsonIDList(second.excludedCategories));
      const int isFirst = rows.columnIndex("isFirst"), day = rows.columnIndex("day"),
                curr = rows.columnIndex("curr"), amount = rows.columnIndex("amount");
      sqlite3_stmt* handle = rows.handle();
      // The periods of the day read last, and the codes of the stored
      // currency texts met so far.
      std::string lastDay;
      std::vector<std::size_t> inPeriods;
      std::vector<std::pair<std::string, CurrencyCode>> codes;
      bool anyDay = false;
      while (rows.step()) {
        // SQLite types each value, not the column, so the type is checked before reading. This
        // happens before the period test: a non-integer amount in a gap between periods also ends
        // the attempt.
        const int type = sqlite3_column_type(handle, amount);
        if (type == SQLITE_NULL) continue;
        if (type != SQLITE_INTEGER) return std::nullopt;
        const std::int64_t minor = rows.int64(amount);
        // The smallest 64-bit value has no positive counterpart, so the negation below would
        // overflow.
        if (minor == std::numeric_limits<std::int64_t>::min()) return std::nullopt;
        const std::string_view date = rows.textView(day);
        if (!anyDay || date != lastDay) {
          anyDay = true;
          // The text is copied because SQLite may reuse the column's memory at the next step.
          lastDay.assign(date);
          inPeriods.clear();
          // Periods may overlap: with 1 to 31 January and 15 January to 14 February, an entry of
          // 20 January counts in both.
          for (std::size_t k = 0; k < bounds.size(); ++k)
            if (date >= bounds[k].first && date <= bounds[k].second) inPeriods.push_back(k);
        }
        if (inPeriods.empty()) continue;
        const std::string_view text = rows.textView(curr);
        auto code = std::find_if(codes.begin(), codes.end(),
                                 [&](const auto& known) { return known.first == text; });
        if (code == codes.end())
          code = codes.emplace(codes.end(), std::string(text), CurrencyCode(text));
        const CurrencyCode& currency = code->second;
        const bool ofFirst = rows.int64(isFirst) != 0;
        for (std::size_t k : inPeriods) {
          std::int64_t& size = (ofFirst ? sizes[k].first : sizes[k].second)[currency];
          // Entries of 500 and -200 give size 700 and sum 300. The sum never exceeds the size in
          // magnitude, so this check must come first and lets the addition below go unchecked.
          std::optional<std::int64_t> grown = checkedAdd(size, minor < 0 ? -minor : minor);
          if (!grown) return std::nullopt;
          size = *grown;
          std::int64_t& sum = (ofFirst ? result[k].first : result[k].second)[currency];
          sum += minor;
        }
      }
      return result;
    });
  } catch (const Error&) {
    // A failed read becomes "nothing", and the partly filled result is dropped with it.
    return std::nullopt;
  }
}

}  // namespace coffer
