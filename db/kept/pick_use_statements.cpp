// The uses of accounts and payees, kept exact by triggers as the uses of
// categories are (category_use_statements.cpp): per account and day, how
// many live transactions have an entry of it without a category
// (accountUseDay), per payee and day how many live transactions name it
// (payeeUseDay), and per account and payee the sum of those and its latest
// day (accountUse, payeeUse), which the editor's recent accounts and payees
// read in place of walking the ledger. Derived from the ledger alone: never
// synced.
#include <string>
#include <string_view>
#include <vector>

#include "db/kept/kept_statements.h"

namespace coffer::kept_sql {

namespace {

// One kind of kept use: its two tables, their key column, what the
// transactions of a select use (id, day and how many, grouped by both) and
// the temporary table of what goes.
struct PickUse {
  const char* days;
  const char* sums;
  const char* key;
  const char* gone;
  // The uses of the live transactions `where` selects (a condition on t),
  // grouped by key and day; and every live transaction's by key alone, with
  // the latest day.
  std::string (*usesOf)(const std::string& where);
  const char* totals;
};

std::string accountUsesOf(const std::string& where) {
  return "SELECT e.accountId, t.date, COUNT(DISTINCT t.id)\n"
         "FROM ledgerTransaction AS t JOIN entry AS e ON e.transactionId = t.id\n"
         "WHERE " +
         where +
         " AND t.deletedAt IS NULL AND e.categoryId IS NULL\n"
         "GROUP BY e.accountId, t.date";
}

std::string payeeUsesOf(const std::string& where) {
  return "SELECT t.payeeId, t.date, COUNT(*) FROM ledgerTransaction AS t\n"
         "WHERE " +
         where +
         " AND t.deletedAt IS NULL AND t.payeeId IS NOT NULL\n"
         "GROUP BY t.payeeId, t.date";
}

constexpr PickUse kAccounts{
    "accountUseDay",
    "accountUse",
    "accountId",
    "temp.keptAccountUsesGone",
    accountUsesOf,
    "SELECT e.accountId, COUNT(DISTINCT t.id), MAX(t.date)\n"
    "FROM entry AS e JOIN ledgerTransaction AS t ON t.id = e.transactionId\n"
    "WHERE e.categoryId IS NULL AND t.deletedAt IS NULL\n"
    "GROUP BY e.accountId"};
constexpr PickUse kPayees{"payeeUseDay",
                          "payeeUse",
                          "payeeId",
                          "temp.keptPayeeUsesGone",
                          payeeUsesOf,
                          "SELECT payeeId, COUNT(*), MAX(date) FROM ledgerTransaction\n"
                          "WHERE payeeId IS NOT NULL AND deletedAt IS NULL\n"
                          "GROUP BY payeeId"};

std::string dayAdded(const PickUse& use) {
  return std::string("INSERT INTO ") + use.days + " (" + use.key +
         ", day, uses) VALUES (?1, ?2, ?3)\n" + "ON CONFLICT (" + use.key +
         ", day) DO UPDATE SET uses = uses + excluded.uses";
}

std::vector<std::string> goneMade(const PickUse& use) {
  return {std::string("CREATE TEMP TABLE IF NOT EXISTS ") + use.gone + " (" + use.key +
              ", day, uses, PRIMARY KEY (" + use.key + ", day))",
          std::string("DELETE FROM ") + use.gone};
}

std::vector<std::string> goneFirst(const PickUse& use, const std::string& transactions) {
  std::vector<std::string> all = goneMade(use);
  all.push_back(std::string("INSERT INTO ") + use.gone + "\n" +
                use.usesOf("t.id IN (" + transactions + ")"));
  return all;
}

// The triggers count a kept day down one use at a time and drop it at none:
// taking all at once leaves the same only where the day holds at least as
// many uses as go.
std::string goneInDoubt(const PickUse& use) {
  const std::string key = use.key;
  return std::string("SELECT 1 FROM ") + use.gone + " AS g LEFT JOIN " + use.days + " AS d ON d." +
         key + " = g." + key +
         " AND d.day = g.day\n"
         "WHERE d.uses IS NULL OR typeof(d.uses) <> 'integer' OR d.uses < g.uses";
}

// The days' own triggers take the uses off the sums and drop what empties.
std::vector<std::string> gone(const PickUse& use) {
  const std::string key = use.key;
  return {std::string("UPDATE ") + use.days + " AS d SET uses = d.uses - g.uses FROM " + use.gone +
              " AS g\nWHERE d." + key + " = g." + key + " AND d.day = g.day",
          std::string("DELETE FROM ") + use.gone};
}

// The sums first, so that the days' triggers find nothing to take from
// while the days go, and fill them as they come.
std::vector<std::string> daysRebuilt(const PickUse& use) {
  return {
      std::string("DELETE FROM ") + use.sums, std::string("DELETE FROM ") + use.days,
      std::string("INSERT INTO ") + use.days + " (" + use.key + ", day, uses)\n" + use.usesOf("1")};
}

// Straight from the ledger, not from the days: a check of the sums alone
// checks the days' triggers too.
std::vector<std::string> sumsRebuilt(const PickUse& use) {
  const std::string key = use.key;
  return {std::string("DELETE FROM ") + use.sums,
          std::string("INSERT INTO ") + use.sums + " (" + key + ", uses, lastUsed)\n" + use.totals};
}

}  // namespace

const std::vector<std::string_view>& accountUseTriggers() {
  static const std::vector<std::string_view> names = {
      "accountUse_dayInsert",         "accountUse_dayUpdate",
      "accountUse_dayDelete",         "accountUse_entryInsert",
      "accountUse_entryDelete",       "accountUse_entryUpdate",
      "accountUse_transactionInsert", "accountUse_transactionDelete",
      "accountUse_transactionUpdate"};
  return names;
}

const std::vector<std::string_view>& accountUseInsertTriggers() {
  static const std::vector<std::string_view> names = {"accountUse_transactionInsert",
                                                      "accountUse_entryInsert"};
  return names;
}

const std::vector<std::string_view>& accountUseDeleteTriggers() {
  static const std::vector<std::string_view> names = {"accountUse_entryDelete",
                                                      "accountUse_transactionDelete"};
  return names;
}

const std::vector<std::string_view>& payeeUseTriggers() {
  static const std::vector<std::string_view> names = {
      "payeeUse_dayInsert",         "payeeUse_dayUpdate",         "payeeUse_dayDelete",
      "payeeUse_transactionInsert", "payeeUse_transactionDelete", "payeeUse_transactionUpdate"};
  return names;
}

const std::vector<std::string_view>& payeeUseInsertTriggers() {
  static const std::vector<std::string_view> names = {"payeeUse_transactionInsert"};
  return names;
}

const std::vector<std::string_view>& payeeUseDeleteTriggers() {
  static const std::vector<std::string_view> names = {"payeeUse_transactionDelete"};
  return names;
}

std::string accountUseDayAdded() { return dayAdded(kAccounts); }
std::string payeeUseDayAdded() { return dayAdded(kPayees); }

// A new transaction uses each account of its entries without a category
// once, on its day.
std::string accountUsesOfNewEntries() {
  return "INSERT INTO accountUseDay (accountId, day, uses)\n"
         "SELECT accountId, day, COUNT(DISTINCT transactionId) FROM temp.keptNewEntries\n"
         "WHERE categoryId IS NULL GROUP BY accountId, day\n"
         "ON CONFLICT (accountId, day) DO UPDATE SET uses = uses + excluded.uses";
}

std::string payeeUsesOfTransactions(const std::string& transactions) {
  return "INSERT INTO payeeUseDay (payeeId, day, uses)\n" + payeeUsesOf(transactions) +
         "\nON CONFLICT (payeeId, day) DO UPDATE SET uses = uses + excluded.uses";
}

std::vector<std::string> pickUsesOfGoneTransactionsFirst(const std::string& transactions) {
  std::vector<std::string> all = goneFirst(kAccounts, transactions);
  for (std::string& sql : goneFirst(kPayees, transactions)) all.push_back(std::move(sql));
  return all;
}

std::string pickUsesOfGoneTransactionsInDoubt() {
  return "SELECT 1 WHERE EXISTS (" + goneInDoubt(kAccounts) + ")\n  OR EXISTS (" +
         goneInDoubt(kPayees) + ")";
}

std::vector<std::string> pickUsesOfGoneTransactions() {
  std::vector<std::string> all = gone(kAccounts);
  for (std::string& sql : gone(kPayees)) all.push_back(std::move(sql));
  return all;
}

std::vector<std::string> pickUsesOfGoneTransactionsCleared() {
  return {std::string("DELETE FROM ") + kAccounts.gone, std::string("DELETE FROM ") + kPayees.gone};
}

std::vector<std::string> accountUseDaysRebuilt() { return daysRebuilt(kAccounts); }
std::vector<std::string> accountUsesRebuilt() { return sumsRebuilt(kAccounts); }
std::vector<std::string> payeeUseDaysRebuilt() { return daysRebuilt(kPayees); }
std::vector<std::string> payeeUsesRebuilt() { return sumsRebuilt(kPayees); }

}  // namespace coffer::kept_sql
