/*
 * Reads and writes budget category targets in the categoryTarget table, finding a row by the UUID
 * text of its category. CategoryTargetRecord translates between rows and the model in both
 * directions. Each method opens its own read or write on the database's writer, and none needs
 * another to have run first.
 */
#include "db/repositories/sql_category_target_repository.h"

#include <chrono>
#include <string>

#include "core/dates/timestamp.h"
#include "db/records/reference_records.h"

namespace coffer {

namespace {

constexpr const char* kAllTargets =
    "SELECT id, categoryId, kind, amountMinor, currency, targetMonth, createdAt, updatedAt "
    "FROM categoryTarget";
constexpr const char* kCategoryTarget =
    "SELECT id, categoryId, kind, amountMinor, currency, targetMonth, createdAt, updatedAt "
    "FROM categoryTarget WHERE categoryId = ? LIMIT 1";
constexpr const char* kRemoveTarget = "DELETE FROM categoryTarget WHERE categoryId = ?";

}  // namespace

std::unordered_map<Uuid, CategoryTarget> SqlCategoryTargetRepository::allTargets() {
  return database_.writer().read([](Connection& db) {
    std::unordered_map<Uuid, CategoryTarget> targets;
    Statement rows = db.prepare(kAllTargets);
    while (rows.step()) {
      CategoryTarget target = CategoryTargetRecord::fromRow(rows).toModel();
      // Rows are keyed by category, not by row id. Should two rows name the same category, the one
      // read later replaces the earlier.
      targets.insert_or_assign(target.categoryID, std::move(target));
    }
    return targets;
  });
}

std::optional<CategoryTarget> SqlCategoryTargetRepository::target(const Uuid& categoryID) {
  std::string categoryText = categoryID.uuidString();
  return database_.writer().read([&](Connection& db) -> std::optional<CategoryTarget> {
    Statement row = db.prepare(kCategoryTarget);
    row.bind(1, categoryText);
    // No row is an ordinary answer, a category without a target, and comes back as nullopt.
    if (!row.step()) return std::nullopt;
    return CategoryTargetRecord::fromRow(row).toModel();
  });
}

void SqlCategoryTargetRepository::save(const CategoryTarget& target) {
  if (auto error = target.validationError()) throw *error;
  auto now = timestampNow();
  // Validation and building the record happen before the write opens, so an invalid target throws
  // without touching the database.
  CategoryTargetRecord record = CategoryTargetRecord::fromTarget(target, now);
  database_.writer().write([&](Connection& db) { record.upsertByCategory(db); });
}

void SqlCategoryTargetRepository::removeTarget(const Uuid& categoryID) {
  std::string categoryText = categoryID.uuidString();
  database_.writer().write(
      [&](Connection& db) { db.prepare(kRemoveTarget).bind(1, categoryText).run(); });
}

}  // namespace coffer
