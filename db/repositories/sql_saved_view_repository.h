// Saved analysis views in a space's database: the list by name, saving one
// (created or replaced whole under its id) and deleting one.
//
// Rows come from the user's earlier saves and from other devices, so the
// list never fails on a row it cannot read: a row whose id, universe,
// dimension or statistic names nothing, or whose filter does not decode, is
// left out and the others load.
#pragma once

#include <utility>
#include <vector>

#include "core/money/currency_code.h"
#include "core/reports/saved_view.h"
#include "core/support/uuid.h"
#include "db/access/app_database.h"

namespace coffer {

class SqlSavedViewRepository {
 public:
  // The longest name stored, in user-perceived characters.
  static constexpr std::size_t kMaximumNameLength = 80;

  explicit SqlSavedViewRepository(AppDatabase database) : database(std::move(database)) {}

  // By name ignoring the case of A to Z, equal names in the order first saved.
  // Money bounds stored without a currency are given `currency` (the space's
  // base currency); those stored with one keep it.
  std::vector<SavedView> savedViews(const CurrencyCode& currency);
  // Throws SavedViewError EmptyName, then Unanswerable, before writing. Stores
  // the trimmed name cut to kMaximumNameLength characters; a second save
  // under the same id replaces everything but the first createdAt.
  void save(const SavedView& view);
  // An id that is not stored is no error.
  void deleteView(const Uuid& id);

 private:
  AppDatabase database;
};

}  // namespace coffer
