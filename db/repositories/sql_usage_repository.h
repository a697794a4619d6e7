// Which categories, accounts and payees the user used lately or most often,
// counted from transactions not deleted, so that pickers can offer them
// first. Archived or deleted categories and accounts, deleted payees and
// valuation categories never appear. Each list reads the uses the ledger's
// triggers keep (db/kept/kept_totals.h) while all of those triggers are
// stored, else counts them from the ledger.
//
// A limit below 1 gives empty results without reading.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/categories/category.h"
#include "core/repositories/usage_records.h"
#include "core/support/uuid.h"
#include "db/access/app_database.h"

namespace coffer {

class SqlUsageRepository {
 public:
  explicit SqlUsageRepository(AppDatabase database) : database(std::move(database)) {}

  // The three recent lists, each at most `limit`, read in one access.
  RecentlyUsed recentlyUsed(std::optional<CategoryKind> kind, std::int64_t limit);
  // Latest use first, then most uses, then id text.
  std::vector<Uuid> recentCategories(std::optional<CategoryKind> kind, std::int64_t limit);
  // Most uses first, then latest use, then id text.
  std::vector<Uuid> frequentCategories(std::optional<CategoryKind> kind, std::int64_t limit);
  // Accounts used by an entry without a category; latest use first.
  std::vector<Uuid> recentAccounts(std::int64_t limit);
  std::vector<Uuid> recentPayees(std::int64_t limit);

 private:
  AppDatabase database;
};

}  // namespace coffer
