// The sums the balances take back from each account's side, kept as the
// rows come and go by triggers (accountStatusTotal): the entries without a
// category of the live transactions that are not cleared (kind 0) and of
// the transactions in the trash (kind 1), each sum with its magnitude and
// its count of amounts that are no integer, as accountSideTotal keeps them.
// Derived from the ledger alone: never synced.
#include <string>
#include <string_view>
#include <vector>

#include "db/kept/kept_statements.h"

namespace coffer::kept_sql {

namespace {

// Whether transaction `t` counts, and in which kind.
constexpr const char* kCounts =
    "(t.deletedAt IS NOT NULL OR t.status NOT IN ('cleared', 'reconciled'))";
constexpr const char* kKind = "CASE WHEN t.deletedAt IS NOT NULL THEN 1 ELSE 0 END";

// Adds (sign "") or takes back (sign "-") the entries without a category
// of the transactions that count among the entries `entries` selects (a
// condition on e and t), one at a time in rowid order as their triggers
// would; a take-back only from a row that is there, as the triggers'
// updates leave none.
std::string applied(const std::string& entries, const std::string& sign) {
  std::string sql =
      std::string("INSERT INTO accountStatusTotal (kind, accountId, total, magnitude, odd)\n") +
      "SELECT " + kKind + ", e.accountId, " + sign + "e.amountMinor,\n  " + sign +
      "CASE WHEN e.amountMinor > -9223372036854775807 THEN abs(e.amountMinor) "
      "ELSE 9223372036854775807.0 END,\n  " +
      sign +
      "(typeof(e.amountMinor) != 'integer')\n"
      "FROM entry AS e JOIN ledgerTransaction AS t ON t.id = e.transactionId\n"
      "WHERE " +
      entries + " AND e.categoryId IS NULL AND " + kCounts;
  if (!sign.empty())
    sql += std::string("\n  AND EXISTS (SELECT 1 FROM accountStatusTotal AS s WHERE s.kind = ") +
           kKind + " AND s.accountId = e.accountId)";
  return sql +
         "\nORDER BY e.rowid\n"
         "ON CONFLICT (kind, accountId) DO UPDATE SET total = total + excluded.total,\n"
         "  magnitude = magnitude + excluded.magnitude, odd = odd + excluded.odd";
}

}  // namespace

const std::vector<std::string_view>& accountStatusTriggers() {
  static const std::vector<std::string_view> names = {
      "accountStatusTotal_entryInsert",       "accountStatusTotal_entryDelete",
      "accountStatusTotal_entryUpdate",       "accountStatusTotal_transactionInsert",
      "accountStatusTotal_transactionDelete", "accountStatusTotal_transactionUpdate"};
  return names;
}

const std::vector<std::string_view>& accountStatusInsertTriggers() {
  static const std::vector<std::string_view> names = {"accountStatusTotal_transactionInsert",
                                                      "accountStatusTotal_entryInsert"};
  return names;
}

const std::vector<std::string_view>& accountStatusDeleteTriggers() {
  static const std::vector<std::string_view> names = {"accountStatusTotal_entryDelete",
                                                      "accountStatusTotal_transactionDelete"};
  return names;
}

std::string accountStatusesOfEntries(const std::string& entries) { return applied(entries, ""); }

std::string accountStatusesOfGoneTransactions(const std::string& transactions) {
  return applied("t.id IN (" + transactions + ")", "-");
}

std::vector<std::string> accountStatusTotalsRebuilt() {
  return {"DELETE FROM accountStatusTotal", applied("1", "")};
}

}  // namespace coffer::kept_sql
