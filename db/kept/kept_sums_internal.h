// Statements over the sums the triggers keep, for the reads that take them
// in place of the entries: the categorised entries' (budgetCategoryTotal;
// each row bucket, categoryId, currency, total, magnitude, entries) and the
// account side's by day (accountDayTotal).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "db/access/connection.h"
#include "db/kept/stored_day.h"

namespace coffer::detail {

// Any row of the doubt group, an entry stored unlike a save stores it,
// stops every read of the sums.
inline constexpr const char* kKeptCategoryDoubt =
    "SELECT 1 FROM budgetCategoryTotal WHERE kind = 2 LIMIT 1";
// ?1 the currency text, ?2 and ?3 the first and last month.
inline constexpr const char* kKeptCategoryMonths =
    "SELECT bucket, categoryId, currency, total, magnitude, entries FROM budgetCategoryTotal\n"
    "  WHERE kind = 0 AND currency = ?1 AND bucket BETWEEN ?2 AND ?3";
// ?1 the currency text, ?2 and ?3 the first and last day.
inline constexpr const char* kKeptCategoryDays =
    "SELECT bucket, categoryId, currency, total, magnitude, entries FROM budgetCategoryTotal\n"
    "  WHERE kind = 1 AND currency = ?1 AND bucket BETWEEN ?2 AND ?3";
// Every other currency text than ?1, ?2 and ?3 the first and last day: the
// currencies found one seek of the key each, then each one's days, rather
// than every day row of the other currencies.
inline constexpr const char* kKeptCategoryOtherDays =
    "WITH RECURSIVE held(currency) AS (\n"
    "  SELECT MIN(currency) FROM budgetCategoryTotal WHERE kind = 1\n"
    "  UNION ALL\n"
    "  SELECT (SELECT MIN(b.currency) FROM budgetCategoryTotal b\n"
    "    WHERE b.kind = 1 AND b.currency > held.currency)\n"
    "  FROM held WHERE held.currency IS NOT NULL)\n"
    "SELECT t.bucket, t.categoryId, t.currency, t.total, t.magnitude, t.entries\n"
    "FROM held CROSS JOIN budgetCategoryTotal t\n"
    "  ON t.kind = 1 AND t.currency = held.currency AND t.bucket BETWEEN ?2 AND ?3\n"
    "  WHERE held.currency IS NOT NULL AND held.currency <> ?1";

// Any row of the account side's doubt group stops every read of its day
// sums.
inline constexpr const char* kKeptAccountDayDoubt =
    "SELECT 1 FROM accountDayTotal WHERE kind = 1 LIMIT 1";

// Each live refund of a live purchase, its own day and the purchase's.
inline constexpr const char* kLiveRefundDays =
    "SELECT t.id, t.date, o.date FROM ledgerTransaction t INDEXED BY idx_transaction_refunds\n"
    "JOIN ledgerTransaction o ON o.id = t.refundsTransactionId\n"
    "  WHERE t.refundsTransactionId IS NOT NULL AND o.deletedAt IS NULL AND t.deletedAt IS NULL";
inline constexpr const char* kCategorisedEntriesOf =
    "SELECT categoryId, currency, amountMinor FROM entry INDEXED BY idx_entry_transactionCategory\n"
    "  WHERE transactionId = ?1 AND categoryId >= ''";

// A categorised entry of a live refund of a live purchase on another day:
// the walk of the entries counts it on the purchase's day, not its own.
struct MovedRefundEntry {
  std::string_view own;
  std::string_view purchase;
  std::string_view categoryID;
  std::string_view currency;
  std::int64_t amount = 0;
};

// Calls `use` with each such entry whose own or purchase's day lies from
// `first` to `last`, while it gives true. False at a row not stored as a
// save stores it, or once `use` gives false.
template <class Use>
bool eachMovedRefundEntry(Connection& db, const std::string& first, const std::string& last,
                          Use&& use) {
  auto typeOf = [](const Statement& row, int column) {
    return sqlite3_column_type(row.handle(), column);
  };
  auto inRange = [&](std::string_view day) { return day >= first && day <= last; };
  Statement refunds = db.prepare(kLiveRefundDays);
  Statement entries = db.prepare(kCategorisedEntriesOf);
  while (refunds.step()) {
    if (typeOf(refunds, 0) != SQLITE_TEXT || typeOf(refunds, 1) != SQLITE_TEXT ||
        typeOf(refunds, 2) != SQLITE_TEXT)
      return false;
    const std::string own(refunds.textView(1)), purchase(refunds.textView(2));
    if (own == purchase || (!inRange(own) && !inRange(purchase))) continue;
    entries.reset();
    entries.bind(1, refunds.textView(0));
    while (entries.step()) {
      if (typeOf(entries, 0) != SQLITE_TEXT || typeOf(entries, 1) != SQLITE_TEXT ||
          typeOf(entries, 2) != SQLITE_INTEGER || entries.int64(2) == INT64_MIN ||
          !isStoredDay(purchase))
        return false;
      if (!use(MovedRefundEntry{own, purchase, entries.textView(0), entries.textView(1),
                                entries.int64(2)}))
        return false;
    }
  }
  return true;
}

// Calls `use` with each row (bucket, category, currency, total, magnitude,
// entries) of one of the statements above, bound to `base`, `first` and
// `last`. False at a row not stored as the triggers store it, or once `use`
// gives false.
template <class Use>
bool eachKeptCategoryRow(Connection& db, const char* sql, const CurrencyCode& base,
                         const std::string& first, const std::string& last, Use&& use) {
  if (first > last) return true;
  Statement rows = db.prepare(sql);
  rows.bindAll(base.code(), first, last);
  auto type = [&](int column) { return sqlite3_column_type(rows.handle(), column); };
  while (rows.step()) {
    if (type(0) != SQLITE_TEXT || type(1) != SQLITE_TEXT || type(2) != SQLITE_TEXT ||
        type(3) != SQLITE_INTEGER || type(4) != SQLITE_INTEGER || type(5) != SQLITE_INTEGER ||
        rows.int64(4) < 0 || rows.int64(5) < 1)
      return false;
    if (!use(rows.textView(0), rows.textView(1), rows.textView(2), rows.int64(3), rows.int64(4),
             rows.int64(5)))
      return false;
  }
  return true;
}

}  // namespace coffer::detail
