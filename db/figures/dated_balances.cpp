#include <sqlite3.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/money/money.h"
#include "db/figures/dated_balances_internal.h"
#include "db/kept/kept_sums_internal.h"

namespace coffer::detail {

namespace {

constexpr const char* kFirstDate = "SELECT MIN(date) FROM ledgerTransaction";
constexpr const char* kLastDate = "SELECT MAX(date) FROM ledgerTransaction";

// Led by the date index; each transaction's account side is one range of the
// transaction-side index.
constexpr const char* kUpToDay =
    "SELECT e.accountId, e.amountMinor "
    "FROM ledgerTransaction t INDEXED BY idx_transaction_date "
    "CROSS JOIN entry e INDEXED BY idx_entry_transactionSide ON e.transactionId = t.id "
    "WHERE t.date <= ?1 AND t.deletedAt IS NULL AND e.categoryId IS NULL";
constexpr const char* kAfterDayAndTrash =
    "SELECT e.accountId, e.amountMinor "
    "FROM ledgerTransaction t INDEXED BY idx_transaction_date "
    "CROSS JOIN entry e INDEXED BY idx_entry_transactionSide ON e.transactionId = t.id "
    "WHERE t.date > ?1 AND t.deletedAt IS NULL AND e.categoryId IS NULL "
    "UNION ALL "
    "SELECT e.accountId, e.amountMinor "
    "FROM ledgerTransaction t INDEXED BY idx_transaction_trashed "
    "CROSS JOIN entry e INDEXED BY idx_entry_transactionSide ON e.transactionId = t.id "
    "WHERE t.deletedAt IS NOT NULL AND e.categoryId IS NULL";

// The sums the triggers keep per account, currency and day.
constexpr const char* kKeptDaysThrough =
    "SELECT currency, day, total, magnitude FROM accountDayTotal "
    "WHERE kind = 0 AND accountId = ?1 AND day <= ?2";
// The same of the days from ?2 up to ?3 (?2 may be empty).
constexpr const char* kKeptDaysBetween =
    "SELECT currency, day, total, magnitude FROM accountDayTotal "
    "WHERE kind = 0 AND accountId = ?1 AND day >= ?2 AND day <= ?3";
// Those of the days before ?2 added up per currency as stored, in the key's
// order (no sort). A sum is an integer only when no term is a real, the
// greatest value only when none is a text or a blob (which order after
// numbers): with the least magnitude they tell whether every row is one
// that eachKeptAccountDay accepts. The day and currency columns turn
// numbers into text.
constexpr const char* kKeptSumsBefore =
    "SELECT currency, SUM(total), SUM(magnitude), MIN(magnitude), MAX(total), MAX(magnitude) "
    "FROM accountDayTotal WHERE kind = 0 AND accountId = ?1 AND day < ?2 GROUP BY currency";

std::optional<CalendarDate> storedDate(Connection& db, const char* sql) {
  std::optional<std::string> text = db.queryText(sql);
  if (!text) return std::nullopt;
  return CalendarDate::fromISOString(*text);
}

}  // namespace

bool inLaterHalf(Connection& db, const CalendarDate& day) {
  std::optional<CalendarDate> first = storedDate(db, kFirstDate);
  std::optional<CalendarDate> last = storedDate(db, kLastDate);
  if (!first || !last || *last < *first) return false;
  return !(day < first->addingDays(first->days(*last) / 2));
}

void eachAccountSideEntry(Connection& db, std::string_view dayText, bool afterDay,
                          const std::function<void(std::string_view, std::int64_t)>& each) {
  Statement rows = db.prepare(afterDay ? kAfterDayAndTrash : kUpToDay);
  rows.bind(1, dayText);
  while (rows.step()) each(rows.textView(0), rows.int64(1));
}

namespace {

// Hands each row of `rows`, bound and reset, to `each` for `account`; false
// at a row not stored as the triggers store it.
bool visitKeptDays(Statement& rows, std::size_t account, const KeptAccountDayVisit& each) {
  auto type = [&](int column) { return sqlite3_column_type(rows.handle(), column); };
  while (rows.step()) {
    // A sum that left the 64-bit range is kept as a real.
    if (type(0) != SQLITE_TEXT || type(1) != SQLITE_TEXT || type(2) != SQLITE_INTEGER ||
        type(3) != SQLITE_INTEGER || rows.int64(3) < 0)
      return false;
    each(account, rows.textView(0), rows.textView(1), rows.int64(2), rows.int64(3));
  }
  return true;
}

// The kept days of `account` from ?2 to ?3 on `rows` (kKeptDaysBetween).
bool visitDaysBetween(Statement& rows, std::size_t account, const std::string& id,
                      std::string_view fromDay, std::string_view dayText,
                      const KeptAccountDayVisit& each) {
  rows.reset();
  rows.bind(1, id).bind(2, fromDay).bind(3, dayText);
  return visitKeptDays(rows, account, each);
}

}  // namespace

bool eachKeptAccountDay(Connection& db, const std::vector<std::string>& accounts,
                        std::string_view dayText, const KeptAccountDayVisit& each) {
  if (db.prepare(detail::kKeptAccountDayDoubt).step()) return false;
  Statement rows = db.prepare(kKeptDaysThrough);
  for (std::size_t account = 0; account < accounts.size(); ++account) {
    rows.reset();
    rows.bind(1, accounts[account]).bind(2, dayText);
    if (!visitKeptDays(rows, account, each)) return false;
  }
  return true;
}

bool eachKeptAccountDayFrom(Connection& db, const std::vector<std::string>& accounts,
                            std::string_view fromDay, std::string_view dayText,
                            const KeptAccountDayVisit& each) {
  if (db.prepare(detail::kKeptAccountDayDoubt).step()) return false;
  Statement before = db.prepare(kKeptSumsBefore);
  Statement rows = db.prepare(kKeptDaysBetween);
  auto type = [](Statement& statement, int column) {
    return sqlite3_column_type(statement.handle(), column);
  };
  try {
    for (std::size_t account = 0; account < accounts.size(); ++account) {
      before.reset();
      before.bind(1, accounts[account]).bind(2, fromDay);
      while (before.step()) {
        for (int column = 1; column <= 5; ++column)
          if (type(before, column) != SQLITE_INTEGER) return false;
        if (type(before, 0) != SQLITE_TEXT || before.int64(3) < 0) return false;
        each(account, before.textView(0), std::string_view(), before.int64(1), before.int64(2));
      }
      if (!visitDaysBetween(rows, account, accounts[account], fromDay, dayText, each)) return false;
    }
  } catch (const MoneyError&) {
    return false;  // a sum of the days before left the 64-bit range
  }
  return true;
}

bool eachKeptAccountDayBetween(Connection& db, const std::vector<std::string>& accounts,
                               std::string_view fromDay, std::string_view dayText,
                               const KeptAccountDayVisit& each) {
  if (db.prepare(detail::kKeptAccountDayDoubt).step()) return false;
  Statement rows = db.prepare(kKeptDaysBetween);
  for (std::size_t account = 0; account < accounts.size(); ++account)
    if (!visitDaysBetween(rows, account, accounts[account], fromDay, dayText, each)) return false;
  return true;
}

}  // namespace coffer::detail
