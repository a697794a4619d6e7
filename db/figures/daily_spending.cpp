#include <map>
#include <optional>
#include <string>

#include "db/access/coffer_db_error.h"
#include "db/figures/currency_rollup.h"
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
    Statement statement = db.prepare(kDailySpendingSQL);
    statement.bindAll(base.code(), "expense", firstText, lastText);
    while (statement.step()) {
      Money total(statement.int64(3), CurrencyCode(statement.text(1)));
      std::optional<CalendarDate> on;
      if (total.currency != base) {
        std::string bucket = statement.text(2);
        on = CalendarDate::fromISOString(bucket);
        if (!on)
          throw CofferDBError(
              CofferDBError::CorruptRow{"ledgerTransaction", std::move(bucket), "date"});
        reach.include(total.currency, *on);
      }
      rows.push_back({statement.text(0), std::move(total), on});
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
