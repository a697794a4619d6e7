/*
 * Lists, saves and archives categories, and finds or creates a top-level category by name. The
 * methods run their SQL inside one read or write on the database's writer, and listing and saving
 * also have static forms that work on a connection the caller already holds. Archiving can first
 * hand what is filed under a category to a replacement. Finding compares normalised names in list
 * order and inserts a new category only when none matches.
 */
#include "db/repositories/sql_category_repository.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string_view>

#include "core/dates/timestamp.h"
#include "core/support/checked_int.h"
#include "core/support/unicode_text.h"
#include "db/access/coffer_db_error.h"
#include "db/access/connection.h"
#include "db/access/stored_time.h"
#include "db/records/reference_records.h"

namespace coffer {

namespace {

// The fragments are appended in this order: the live filter opens the WHERE clause that the
// unarchived filter extends with AND.
constexpr const char* kLive = " WHERE deletedAt IS NULL";
constexpr const char* kUnarchived = " AND isArchived = 0";
constexpr const char* kListOrder = " ORDER BY sortOrder, name";

constexpr const char* kActiveTopLevelOfKind =
    " WHERE deletedAt IS NULL AND isArchived = 0 AND parentId IS NULL AND kind = ?1"
    " ORDER BY sortOrder, name";

// The three move statements take their parameters in the same order, replacement, time, old
// category, so one loop can bind them all. The archive statement differs: time first, then the
// category.
constexpr const char* kCategoryMoveEntries =
    "UPDATE entry SET categoryId = ?1, updatedAt = ?2 WHERE categoryId = ?3";
constexpr const char* kMoveReceiptLines =
    "UPDATE receiptLineItem SET categoryId = ?1, updatedAt = ?2 WHERE categoryId = ?3";
constexpr const char* kMovePayeeDefaults =
    "UPDATE payee SET defaultCategoryId = ?1, updatedAt = ?2 WHERE defaultCategoryId = ?3";
constexpr const char* kArchive = "UPDATE category SET isArchived = 1, updatedAt = ?1 WHERE id = ?2";

constexpr std::string_view kValuationText = "valuation";
constexpr const char* kNewCategorySymbol = "circle.grid.2x2";

// Stored and requested names must both pass through here before they are compared; " Salary " and
// "salary" then give the same key.
std::string matchKey(std::string_view name) { return text::folded(text::trimmed(name)); }

CategoryRecord storedCategory(Connection& db, const Uuid& id) {
  auto record = CategoryRecord::fetchOne(db, id.uuidString());
  if (!record) throw CofferDBError(CofferDBError::UnknownCategory{id});
  return *record;
}

// The first active top-level category of `kind` answering to one of the
// names, else a new one under `name`, after the others.
Category findOrCreateTopLevel(Connection& db, CategoryKind kind, const std::string& name,
                              const std::set<std::string>& keys, Timestamp now) {
  // The query's order decides between several matches: the first row whose key is in the set is
  // returned, whichever of the names it answers to. If "Wages" sorts before "Salary" and both are
  // asked for, "Wages" is the result.
  Statement rows = db.prepare(CategoryRecord::selectAllSQL() + kActiveTopLevelOfKind);
  rows.bind(1, toText(kind));
  std::optional<std::int64_t> highestSortOrder;
  while (rows.step()) {
    Category category = CategoryRecord::fromRow(rows).toModel();
    if (keys.contains(matchKey(category.name))) return category;
    // Seeded from the first row and not from zero, so negative orders count too: a lone category
    // at -5 puts the new one at -4.
    highestSortOrder = std::max(highestSortOrder.value_or(category.sortOrder), category.sortOrder);
  }

  Category created;
  created.id = Uuid::timeOrdered();
  created.name = name;
  created.kind = kind;
  created.colorIndex = 0;
  created.symbolName = kNewCategorySymbol;
  // Orders 3 and 7 give 8, and an empty list gives 1. When adding one would overflow, the highest
  // order is reused, and the name then settles the position among equals.
  created.sortOrder =
      highestSortOrder ? checkedAdd(*highestSortOrder, 1).value_or(*highestSortOrder) : 1;
  created.isArchived = false;
  created.rollsOver = true;
  CategoryRecord::fromCategory(created, now).insert(db);
  return created;
}

}  // namespace

std::vector<Category> SqlCategoryRepository::categories(bool includingArchived) {
  return database.writer().read(
      [&](Connection& db) { return listedCategories(db, includingArchived); });
}

std::vector<Category> SqlCategoryRepository::listedCategories(Connection& db,
                                                              bool includingArchived) {
  std::string sql = CategoryRecord::selectAllSQL() + kLive;
  if (!includingArchived) sql += kUnarchived;
  sql += kListOrder;
  std::vector<Category> categories;
  Statement rows = db.prepare(sql);
  while (rows.step()) categories.push_back(CategoryRecord::fromRow(rows).toModel());
  return categories;
}

void SqlCategoryRepository::saveCategory(const Category& category) {
  database.writer().write([&](Connection& db) { saveCategory(db, category); });
}

// The record is built with the current time as createdAt, which stands only for a category not
// stored yet; otherwise the stored value is put back before saving.
void SqlCategoryRepository::saveCategory(Connection& db, const Category& category) {
  CategoryRecord record = CategoryRecord::fromCategory(category, timestampNow());
  if (auto stored = CategoryRecord::fetchOne(db, record.id)) record.createdAt = stored->createdAt;
  record.save(db);
}

// The checks come before the first move, so a refused replacement changes nothing. Without a
// replacement only the flag is set, and entries, receipt lines and payee defaults keep pointing at
// the archived category.
void SqlCategoryRepository::archiveCategory(const Uuid& categoryID,
                                            const std::optional<Uuid>& replacementID) {
  const std::string categoryText = categoryID.uuidString();
  database.writer().write([&](Connection& db) {
    // Taken once, so the moved rows and the archived category carry the same updatedAt.
    const std::string now = storedTimestampText(timestampNow());
    CategoryRecord category = storedCategory(db, categoryID);
    if (replacementID) {
      CategoryRecord replacement = storedCategory(db, *replacementID);
      // Comes after both lookups, so an unknown id given as both category and replacement is
      // reported as unknown, not as a move to itself.
      if (*replacementID == categoryID)
        throw CofferDBError(CofferDBError::CannotReassignToSelf{categoryID});
      // Entries in a valuation category mark investment-owned transactions;
      // only the investment repository may move them.
      if (replacement.kind != category.kind || category.kind == kValuationText)
        throw CofferDBError(CofferDBError::UnsuitableReplacement{*replacementID});
      const std::string replacementText = replacementID->uuidString();
      for (const char* move : {kCategoryMoveEntries, kMoveReceiptLines, kMovePayeeDefaults})
        db.prepare(move).bindAll(replacementText, now, categoryText).run();
    }
    db.prepare(kArchive).bindAll(now, categoryText).run();
  });
}

Category SqlCategoryRepository::incomeCategory(const std::string& name,
                                               const std::vector<std::string>& furtherNames) {
  return findOrCreate(name, CategoryKind::income, furtherNames);
}

Category SqlCategoryRepository::findOrCreate(const std::string& name, CategoryKind kind,
                                             const std::vector<std::string>& furtherNames) {
  // A set, so names that differ only in case or outer spaces collapse into one key, and the order
  // of the further names has no effect.
  std::set<std::string> keys{matchKey(name)};
  for (const auto& further : furtherNames) keys.insert(matchKey(further));
  // Lookup and insert share one write, so no other write can add a matching category between them.
  return database.writer().write(
      [&](Connection& db) { return findOrCreateTopLevel(db, kind, name, keys, timestampNow()); });
}

}  // namespace coffer
