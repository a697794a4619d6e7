#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "db/access/coffer_db_error.h"
#include "db/figures/currency_rollup.h"
#include "db/kept/kept_sums_internal.h"
#include "db/repositories/sql_debt_repository.h"

namespace coffer {

namespace {

constexpr const char* kDailySpendingSQL =
    "SELECT t.date AS day, e.currency AS curr,\n"
    "       CASE WHEN e.currency = ? THEN '' ELSE t.date END AS rateBucket,\n"
    "       SUM(e.amountMinor) AS total\n"
    "FROM entry e\n"
    "JOIN ledgerTransaction t ON t.id = e.transactionId\n"
    "JOIN category c ON c.id = e.categoryId\n"
    "WHERE c.kind = ? AND t.deletedAt IS NULL AND t.date BETWEEN ? AND ?\n"
    "GROUP BY day, curr, rateBucket";

struct DaySpendRow {
  std::string day;
  Money total;
  std::optional<CalendarDate> on;
};

// Day, currency as stored and sum, as kDailySpendingSQL groups them.
using DaySums = std::map<std::pair<std::string, std::string>, std::int64_t>;

// The sums kDailySpendingSQL gives, from the kept day sums: a few rows a
// day whatever the ledger holds. Nothing where the statement must decide:
// a kept row unlike what the triggers write, an entry not in stored form,
// or sums whose sizes together could leave the 64-bit range in some order.
std::optional<DaySums> keptDaySums(Connection& db, const CurrencyCode& base,
                                   const std::string& first, const std::string& last) {
  if (db.prepare(detail::kKeptCategoryDoubt).step()) return std::nullopt;
  std::set<std::string, std::less<>> expenses;
  Statement categories = db.prepare("SELECT id FROM category WHERE kind = ?1");
  categories.bind(1, "expense");
  while (categories.step()) expenses.emplace(categories.textView(0));
  DaySums sums;
  __int128 magnitude = 0;
  for (const char* sql : {detail::kKeptCategoryDays, detail::kKeptCategoryOtherDays}) {
    const bool read = detail::eachKeptCategoryRow(
        db, sql, base, first, last,
        [&](std::string_view day, std::string_view category, std::string_view currency,
            std::int64_t total, std::int64_t size, std::int64_t) {
          magnitude += size;
          if (magnitude > INT64_MAX) return false;
          if (expenses.contains(category)) sums[{std::string(day), std::string(currency)}] += total;
          return true;
        });
    if (!read) return std::nullopt;
  }
  return sums;
}

}  // namespace

AggregateOutcome<std::vector<DaySpend>> SqlDebtRepository::dailySpending(const CurrencyCode& base,
                                                                         const CalendarDate& first,
                                                                         const CalendarDate& last) {
  if (last < first) return {};
  const std::string firstText = first.isoString();
  const std::string lastText = last.isoString();
  return database.writer().read([&](Connection& db) {
    std::vector<DaySpendRow> rows;
    CurrencyRollup::Reach reach;
    // A day's sum in a currency as stored, its rate bucket the day for
    // another currency than `base`.
    auto add = [&](std::string day, std::string_view currency, std::string bucket,
                   std::int64_t sum) {
      Money total(sum, CurrencyCode(currency));
      std::optional<CalendarDate> on;
      if (total.currency != base) {
        on = CalendarDate::fromISOString(bucket);
        if (!on)
          throw CofferDBError(
              CofferDBError::CorruptRow{"ledgerTransaction", std::move(bucket), "date"});
        reach.include(total.currency, *on);
      }
      rows.push_back({std::move(day), std::move(total), on});
    };
    if (std::optional<DaySums> kept = keptDaySums(db, base, firstText, lastText)) {
      for (const auto& [key, sum] : *kept) add(key.first, key.second, key.first, sum);
    } else {
      Statement statement = db.prepare(kDailySpendingSQL);
      statement.bindAll(base.code(), "expense", firstText, lastText);
      while (statement.step())
        add(statement.text(0), statement.textView(1), statement.text(2), statement.int64(3));
    }

    // Only the rates the rows can use: the same conversions as loading all.
    const CurrencyRollup rollup = CurrencyRollup::load(db, base, reach);
    std::map<std::string, CurrencyRollup::Accumulator> days;
    AggregateOutcome<std::vector<DaySpend>> outcome;
    for (const DaySpendRow& row : rows) {
      CurrencyRollup::Accumulator& day = days[row.day];
      rollup.add(row.total, row.on, day);
      outcome.unconvertible.insert(day.unconvertible.begin(), day.unconvertible.end());
    }

    const std::int64_t firstDay = first.daysSinceEpoch();
    const std::int64_t lastDay = last.daysSinceEpoch();
    outcome.value.reserve(static_cast<std::size_t>(lastDay - firstDay + 1));
    for (std::int64_t n = firstDay; n <= lastDay; ++n) {
      const CalendarDate date = CalendarDate::fromDaysSinceEpoch(n);
      auto found = days.find(date.isoString());
      outcome.value.push_back(
          {date, Money(found == days.end() ? 0 : found->second.minorUnits, base)});
    }
    return outcome;
  });
}

}  // namespace coffer
