#include "db/repositories/sql_usage_repository.h"

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "db/access/coffer_db_error.h"
#include "db/kept/kept_statements.h"
#include "db/kept/triggers_aside.h"
#include "db/repositories/transaction_filter_sql.h"

namespace coffer {

namespace {

constexpr const char* kRecentOrder = "ORDER BY lastUsed DESC, uses DESC, id LIMIT ?";
constexpr const char* kFrequentOrder = "ORDER BY uses DESC, lastUsed DESC, id LIMIT ?";

constexpr const char* kCategoryHead =
    "SELECT e.categoryId AS id,\n"
    "       MAX(t.date) AS lastUsed,\n"
    "       COUNT(DISTINCT t.id) AS uses\n"
    "FROM entry e\n"
    "JOIN ledgerTransaction t ON t.id = e.transactionId\n"
    "JOIN category c ON c.id = e.categoryId\n"
    "WHERE e.categoryId IS NOT NULL\n"
    "  AND t.deletedAt IS NULL\n"
    "  AND c.deletedAt IS NULL\n"
    "  AND c.isArchived = 0\n"
    "  AND c.kind <> 'valuation'\n"
    "  ";
constexpr const char* kUsageCategoryKind = "AND c.kind = ?";
constexpr const char* kCategoryGroup = "\nGROUP BY e.categoryId\n";
// The same uses as kept by the triggers (db/kept/category_use_statements.cpp).
constexpr const char* kKeptCategoryHead =
    "SELECT u.categoryId AS id, u.lastUsed AS lastUsed, u.uses AS uses\n"
    "FROM categoryUse u\n"
    "JOIN category c ON c.id = u.categoryId\n"
    "WHERE c.deletedAt IS NULL\n"
    "  AND c.isArchived = 0\n"
    "  AND c.kind <> 'valuation'\n"
    "  ";

// Without their kept uses, the recent accounts and payees walk the live
// transactions newest first and stop once the limit is reached and its day
// is over, instead of grouping every entry: each row gives an id that
// counts and the day of that use. (Categories are counted whole: a busy day
// ties so many of them that a walk would count nearly all their uses
// anyway.)
constexpr const char* kAccountWalk =
    "SELECT e.accountId AS id, t.date AS day\n"
    "FROM ledgerTransaction t INDEXED BY idx_transaction_date\n"
    "JOIN entry e ON e.transactionId = t.id\n"
    "JOIN account a ON a.id = e.accountId\n"
    "WHERE e.categoryId IS NULL\n"
    "  AND t.deletedAt IS NULL\n"
    "  AND a.deletedAt IS NULL\n"
    "  AND a.isArchived = 0\n";
constexpr const char* kPayeeWalk =
    "SELECT t.payeeId AS id, t.date AS day\n"
    "FROM ledgerTransaction t INDEXED BY idx_transaction_date\n"
    "JOIN payee p ON p.id = t.payeeId\n"
    "WHERE t.deletedAt IS NULL\n"
    "  AND p.deletedAt IS NULL\n";
constexpr const char* kWalkOrder = "\nORDER BY t.date DESC";

// The same lists from the uses the triggers keep
// (db/kept/pick_use_statements.cpp): latest day, then most uses, then id.
constexpr const char* kKeptRecentAccounts =
    "SELECT u.accountId AS id FROM accountUse u\n"
    "JOIN account a ON a.id = u.accountId\n"
    "WHERE a.deletedAt IS NULL AND a.isArchived = 0\n"
    "ORDER BY u.lastUsed DESC, u.uses DESC, u.accountId LIMIT ?1";
constexpr const char* kKeptRecentPayees =
    "SELECT u.payeeId AS id FROM payeeUse u\n"
    "JOIN payee p ON p.id = u.payeeId\n"
    "WHERE p.deletedAt IS NULL\n"
    "ORDER BY u.lastUsed DESC, u.uses DESC, u.payeeId LIMIT ?1";

// The uses of some ids that count, for the ties of a recent list. CROSS
// JOIN keeps the entries of those ids outermost.
constexpr const char* kAccountUses =
    "SELECT e.accountId AS id, COUNT(DISTINCT t.id) AS uses\n"
    "FROM entry e CROSS JOIN ledgerTransaction t ON t.id = e.transactionId\n"
    "WHERE e.categoryId IS NULL AND t.deletedAt IS NULL AND ";
constexpr const char* kPayeeUses =
    "SELECT t.payeeId AS id, COUNT(*) AS uses\n"
    "FROM ledgerTransaction t\n"
    "WHERE t.deletedAt IS NULL AND ";

struct RecentQuery {
  const char* walk;
  const char* uses;
  const char* column;  // the id column of `uses`, for its IN list
};
constexpr RecentQuery kRecentAccounts{kAccountWalk, kAccountUses, "e.accountId"};
constexpr RecentQuery kRecentPayees{kPayeeWalk, kPayeeUses, "t.payeeId"};

// Which table a query's ids come from, for a corrupt row.
struct Subject {
  std::string_view table;
  std::string_view field;
};
constexpr Subject kCategory{"category", "categoryId"};
constexpr Subject kUsageAccount{"account", "accountId"};
constexpr Subject kPayee{"payee", "payeeId"};

// The "id" column of every row, in row order.
std::vector<Uuid> readIDs(Statement& rows, const Subject& subject) {
  std::vector<Uuid> ids;
  const int column = rows.columnIndex("id");
  while (rows.step()) {
    std::string text = rows.text(column);
    std::optional<Uuid> id = Uuid::parse(text);
    if (!id)
      throw CofferDBError(CofferDBError::CorruptRow{std::string(subject.table), std::move(text),
                                                    std::string(subject.field)});
    ids.push_back(*id);
  }
  return ids;
}

// Latest use first, then most uses, then id text: the ids used on or after
// the day the walk reached its limit are the only ones that can make the
// list; their uses are counted only where two share a latest day.
std::vector<Uuid> recent(Connection& db, const RecentQuery& query, const std::string& walkSQL,
                         const std::vector<SqlArgument>& walkArguments, std::int64_t limit,
                         const Subject& subject) {
  struct Candidate {
    std::string id;
    std::string lastUsed;
    std::int64_t uses = 0;
  };
  std::vector<Candidate> candidates;
  std::map<std::string, std::size_t, std::less<>> seen;
  {
    Statement rows = db.prepare(walkSQL);
    bindArguments(rows, walkArguments);
    const auto wanted = static_cast<std::size_t>(limit);
    std::optional<std::string> lastDay;
    while (rows.step()) {
      if (rows.isNull(0)) continue;
      std::string day = rows.isNull(1) ? std::string() : rows.text(1);
      if (lastDay && day != *lastDay) break;
      std::string id = rows.text(0);
      if (seen.contains(id)) continue;
      seen.emplace(id, candidates.size());
      candidates.push_back({std::move(id), day, 0});
      if (candidates.size() == wanted) lastDay = std::move(day);
    }
  }
  std::vector<std::string> tied;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const bool before = i > 0 && candidates[i - 1].lastUsed == candidates[i].lastUsed;
    const bool after =
        i + 1 < candidates.size() && candidates[i + 1].lastUsed == candidates[i].lastUsed;
    if (before || after) tied.push_back(candidates[i].id);
  }
  forEachInListBatch(tied, [&](std::span<const std::string> batch) {
    Statement rows = db.prepare(std::string(query.uses) + sqlInList(query.column, batch.size()) +
                                "\nGROUP BY " + query.column);
    int index = 1;
    for (const std::string& id : batch) rows.bind(index++, id);
    while (rows.step()) {
      auto found = seen.find(rows.text(0));
      if (found != seen.end()) candidates[found->second].uses = rows.int64(1);
    }
  });
  std::stable_sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
    if (a.lastUsed != b.lastUsed) return a.lastUsed > b.lastUsed;
    if (a.uses != b.uses) return a.uses > b.uses;
    return a.id < b.id;
  });
  if (candidates.size() > static_cast<std::size_t>(limit))
    candidates.resize(static_cast<std::size_t>(limit));
  std::vector<Uuid> ids;
  ids.reserve(candidates.size());
  for (Candidate& candidate : candidates) {
    std::optional<Uuid> id = Uuid::parse(candidate.id);
    if (!id)
      throw CofferDBError(CofferDBError::CorruptRow{
          std::string(subject.table), std::move(candidate.id), std::string(subject.field)});
    ids.push_back(*id);
  }
  return ids;
}

// From the kept uses while every trigger that keeps them is stored, else
// from the entries.
std::vector<Uuid> categories(Connection& db, std::optional<CategoryKind> kind, std::int64_t limit,
                             const char* order) {
  const bool kept = triggersStored(db, kept_sql::categoryUseTriggers());
  std::string sql = kept ? kKeptCategoryHead : kCategoryHead;
  if (kind) sql += kUsageCategoryKind;
  if (!kept) sql += kCategoryGroup;
  sql += "\n";
  sql += order;
  Statement rows = db.prepare(sql);
  int index = 0;
  if (kind) rows.bind(++index, toText(*kind));
  rows.bind(++index, limit);
  return readIDs(rows, kCategory);
}

// The first `limit` ids of the kept list `sql`.
std::vector<Uuid> keptRecent(Connection& db, const char* sql, std::int64_t limit,
                             const Subject& subject) {
  Statement rows = db.prepare(sql);
  rows.bind(1, limit);
  return readIDs(rows, subject);
}

// From the kept uses while every trigger that keeps them is stored, else
// by the walk.
std::vector<Uuid> accounts(Connection& db, std::int64_t limit) {
  if (triggersStored(db, kept_sql::accountUseTriggers()))
    return keptRecent(db, kKeptRecentAccounts, limit, kUsageAccount);
  return recent(db, kRecentAccounts, std::string(kAccountWalk) + kWalkOrder, {}, limit,
                kUsageAccount);
}

std::vector<Uuid> payees(Connection& db, std::int64_t limit) {
  if (triggersStored(db, kept_sql::payeeUseTriggers()))
    return keptRecent(db, kKeptRecentPayees, limit, kPayee);
  return recent(db, kRecentPayees, std::string(kPayeeWalk) + kWalkOrder, {}, limit, kPayee);
}

}  // namespace

RecentlyUsed SqlUsageRepository::recentlyUsed(std::optional<CategoryKind> kind,
                                              std::int64_t limit) {
  if (limit < 1) return RecentlyUsed::empty();
  return database.writer().read([&](Connection& db) {
    RecentlyUsed used;
    used.categories = categories(db, kind, limit, kRecentOrder);
    used.accounts = accounts(db, limit);
    used.payees = payees(db, limit);
    return used;
  });
}

std::vector<Uuid> SqlUsageRepository::recentCategories(std::optional<CategoryKind> kind,
                                                       std::int64_t limit) {
  if (limit < 1) return {};
  return database.writer().read(
      [&](Connection& db) { return categories(db, kind, limit, kRecentOrder); });
}

std::vector<Uuid> SqlUsageRepository::frequentCategories(std::optional<CategoryKind> kind,
                                                         std::int64_t limit) {
  if (limit < 1) return {};
  return database.writer().read(
      [&](Connection& db) { return categories(db, kind, limit, kFrequentOrder); });
}

std::vector<Uuid> SqlUsageRepository::recentAccounts(std::int64_t limit) {
  if (limit < 1) return {};
  return database.writer().read([&](Connection& db) { return accounts(db, limit); });
}

std::vector<Uuid> SqlUsageRepository::recentPayees(std::int64_t limit) {
  if (limit < 1) return {};
  return database.writer().read([&](Connection& db) { return payees(db, limit); });
}

}  // namespace coffer
