#include "db/repositories/sql_usage_repository.h"

#include <string>
#include <string_view>

#include "db/access/coffer_db_error.h"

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
constexpr const char* kCategoryKind = "AND c.kind = ?";
constexpr const char* kCategoryGroup = "\nGROUP BY e.categoryId\n";

constexpr const char* kAccounts =
    "SELECT e.accountId AS id,\n"
    "       MAX(t.date) AS lastUsed,\n"
    "       COUNT(DISTINCT t.id) AS uses\n"
    "FROM entry e\n"
    "JOIN ledgerTransaction t ON t.id = e.transactionId\n"
    "JOIN account a ON a.id = e.accountId\n"
    "WHERE e.categoryId IS NULL\n"
    "  AND t.deletedAt IS NULL\n"
    "  AND a.deletedAt IS NULL\n"
    "  AND a.isArchived = 0\n"
    "GROUP BY e.accountId\n";

constexpr const char* kPayees =
    "SELECT t.payeeId AS id,\n"
    "       MAX(t.date) AS lastUsed,\n"
    "       COUNT(DISTINCT t.id) AS uses\n"
    "FROM ledgerTransaction t\n"
    "JOIN payee p ON p.id = t.payeeId\n"
    "WHERE t.payeeId IS NOT NULL\n"
    "  AND t.deletedAt IS NULL\n"
    "  AND p.deletedAt IS NULL\n"
    "GROUP BY t.payeeId\n";

// Which table a query's ids come from, for a corrupt row.
struct Subject {
  std::string_view table;
  std::string_view field;
};
constexpr Subject kCategory{"category", "categoryId"};
constexpr Subject kAccount{"account", "accountId"};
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

std::vector<Uuid> categories(Connection& db, std::optional<CategoryKind> kind, std::int64_t limit,
                             const char* order) {
  std::string sql = kCategoryHead;
  if (kind) sql += kCategoryKind;
  sql += kCategoryGroup;
  sql += order;
  Statement rows = db.prepare(sql);
  int index = 0;
  if (kind) rows.bind(++index, toText(*kind));
  rows.bind(++index, limit);
  return readIDs(rows, kCategory);
}

std::vector<Uuid> accounts(Connection& db, std::int64_t limit) {
  Statement rows = db.prepare(std::string(kAccounts) + kRecentOrder);
  rows.bind(1, limit);
  return readIDs(rows, kAccount);
}

std::vector<Uuid> payees(Connection& db, std::int64_t limit) {
  Statement rows = db.prepare(std::string(kPayees) + kRecentOrder);
  rows.bind(1, limit);
  return readIDs(rows, kPayee);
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
