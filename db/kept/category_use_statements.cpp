// The uses of categories, kept exact by triggers: per category and day, how
// many live transactions have an entry of that category (categoryUseDay),
// and per category the sum of those and its latest day (categoryUse), which
// the pickers' most used and recent categories read in place of grouping
// every entry. The triggers on the ledger count a transaction's use of a
// category up when its first entry of it comes (or it comes back from the
// trash) and down when its last goes; those on categoryUseDay keep
// categoryUse equal to its rows. Derived from the ledger alone: never
// synced.
#include <string>
#include <string_view>
#include <vector>

#include "db/kept/kept_statements.h"

namespace coffer::kept_sql {

namespace {

constexpr std::string_view kCategoryUseEntryInsert = "categoryUse_entryInsert";
constexpr std::string_view kCategoryUseTransactionInsert = "categoryUse_transactionInsert";
constexpr std::string_view kCategoryUseEntryDelete = "categoryUse_entryDelete";
constexpr std::string_view kCategoryUseTransactionDelete = "categoryUse_transactionDelete";

// What the transactions that go use, read once before anything goes.
constexpr const char* kCategoryUsesGone = "temp.keptUsesGone";

// Each day's uses as the ledger gives them: live transactions with an entry
// of the category, each counted once.
constexpr const char* kCategoryUsesOfLive =
    "SELECT e.categoryId, t.date, COUNT(DISTINCT t.id)\n"
    "FROM entry AS e JOIN ledgerTransaction AS t ON t.id = e.transactionId\n"
    "WHERE e.categoryId IS NOT NULL AND t.deletedAt IS NULL\n"
    "GROUP BY e.categoryId, t.date";

}  // namespace

const std::vector<std::string_view>& categoryUseTriggers() {
  static const std::vector<std::string_view> names = {
      "categoryUse_dayInsert",        "categoryUse_dayUpdate",
      "categoryUse_dayDelete",        kCategoryUseEntryInsert,
      kCategoryUseEntryDelete,        "categoryUse_entryUpdate",
      kCategoryUseTransactionInsert,  kCategoryUseTransactionDelete,
      "categoryUse_transactionUpdate"};
  return names;
}

const std::vector<std::string_view>& categoryUseInsertTriggers() {
  static const std::vector<std::string_view> names = {kCategoryUseTransactionInsert,
                                                      kCategoryUseEntryInsert};
  return names;
}

const std::vector<std::string_view>& categoryUseDeleteTriggers() {
  static const std::vector<std::string_view> names = {kCategoryUseEntryDelete,
                                                      kCategoryUseTransactionDelete};
  return names;
}

std::string categoryUseDayAdded() {
  return "INSERT INTO categoryUseDay (categoryId, day, uses) VALUES (?1, ?2, ?3)\n"
         "ON CONFLICT (categoryId, day) DO UPDATE SET uses = uses + excluded.uses";
}

// A new transaction uses each category of its entries once, on its day.
std::string categoryUsesOfNewEntries() {
  return "INSERT INTO categoryUseDay (categoryId, day, uses)\n"
         "SELECT categoryId, day, COUNT(DISTINCT transactionId) FROM temp.keptNewEntries\n"
         "WHERE categoryId IS NOT NULL GROUP BY categoryId, day\n"
         "ON CONFLICT (categoryId, day) DO UPDATE SET uses = uses + excluded.uses";
}

std::vector<std::string> categoryUsesOfGoneTransactionsMade() {
  return {std::string("CREATE TEMP TABLE IF NOT EXISTS ") + kCategoryUsesGone +
              " (categoryId, day, uses, PRIMARY KEY (categoryId, day))",
          std::string("DELETE FROM ") + kCategoryUsesGone};
}

std::vector<std::string> categoryUsesOfGoneTransactionsFirst(const std::string& transactions) {
  std::vector<std::string> all = categoryUsesOfGoneTransactionsMade();
  all.push_back(std::string("INSERT INTO ") + kCategoryUsesGone +
                "\nSELECT e.categoryId, t.date, COUNT(DISTINCT t.id)\n"
                "FROM ledgerTransaction AS t JOIN entry AS e ON e.transactionId = t.id\n"
                "WHERE t.id IN (" +
                transactions +
                ") AND t.deletedAt IS NULL AND e.categoryId IS NOT NULL\n"
                "GROUP BY e.categoryId, t.date");
  return all;
}

// The triggers count a kept day down one use at a time and drop it at none:
// taking all at once leaves the same only where the day holds at least as
// many uses as go.
std::string categoryUsesOfGoneTransactionsInDoubt() {
  return std::string("SELECT 1 FROM ") + kCategoryUsesGone +
         " AS g LEFT JOIN categoryUseDay AS d ON d.categoryId = g.categoryId AND d.day = g.day\n"
         "WHERE d.uses IS NULL OR typeof(d.uses) <> 'integer' OR d.uses < g.uses LIMIT 1";
}

// The days' own triggers take the uses off categoryUse and drop what empties.
std::vector<std::string> categoryUsesOfGoneTransactions() {
  return {std::string("UPDATE categoryUseDay AS d SET uses = d.uses - g.uses FROM ") +
              kCategoryUsesGone + " AS g\nWHERE d.categoryId = g.categoryId AND d.day = g.day",
          std::string("DELETE FROM ") + kCategoryUsesGone};
}

std::string categoryUsesOfGoneTransactionsCleared() {
  return std::string("DELETE FROM ") + kCategoryUsesGone;
}

// categoryUse first, so that the days' triggers find nothing to take from
// while the days go, and fill it as they come.
std::vector<std::string> categoryUseDaysRebuilt() {
  return {
      "DELETE FROM categoryUse", "DELETE FROM categoryUseDay",
      std::string("INSERT INTO categoryUseDay (categoryId, day, uses)\n") + kCategoryUsesOfLive};
}

// Straight from the ledger, not from the days: a check of it alone checks
// the days' triggers too.
std::vector<std::string> categoryUsesRebuilt() {
  return {"DELETE FROM categoryUse",
          "INSERT INTO categoryUse (categoryId, uses, lastUsed)\n"
          "SELECT e.categoryId, COUNT(DISTINCT t.id), MAX(t.date)\n"
          "FROM entry AS e JOIN ledgerTransaction AS t ON t.id = e.transactionId\n"
          "WHERE e.categoryId IS NOT NULL AND t.deletedAt IS NULL\n"
          "GROUP BY e.categoryId"};
}

}  // namespace coffer::kept_sql
