// Categories in a space's database: the list, saving, archiving with a move
// of everything filed under the category, and the top-level category that
// answers to a name, created when the ledger has none.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/categories/category.h"
#include "core/repositories/category_repository.h"
#include "core/support/uuid.h"
#include "db/access/app_database.h"
#include "db/access/connection.h"

namespace coffer {

class SqlCategoryRepository final : public CategoryRepository {
 public:
  explicit SqlCategoryRepository(AppDatabase database) : database(std::move(database)) {}

  // The categories not deleted, archived ones only when asked, ordered by
  // sortOrder, then name byte by byte. One unreadable row (CofferDBError
  // CorruptRow) fails the whole read.
  std::vector<Category> categories(bool includingArchived) override;
  // The same inside the caller's read or write.
  static std::vector<Category> listedCategories(Connection& db, bool includingArchived);
  // Replaces every stored field of the category (reviving a soft-deleted
  // row) and keeps the first createdAt. Nothing else is checked.
  void saveCategory(const Category& category);
  // The same inside the caller's write.
  static void saveCategory(Connection& db, const Category& category);
  // Sets the archived flag. With a replacement, first moves every entry
  // (deleted transactions' included), every receipt line and every payee
  // default from the category to the replacement. UnknownCategory for a
  // missing category or replacement, CannotReassignToSelf, and
  // UnsuitableReplacement for a replacement of another kind or any
  // replacement of a valuation category. All in one write.
  void archiveCategory(const Uuid& categoryID, const std::optional<Uuid>& replacementID);
  // The first live, unarchived top-level income category (by sortOrder,
  // then name) whose name matches `name` or one of `furtherNames`, trimmed
  // and folded for case and diacritics. When none does, a new one is
  // inserted under `name` as given, after the others. One write.
  Category incomeCategory(const std::string& name, const std::vector<std::string>& furtherNames);

  void save(const Category& category) override { saveCategory(category); }
  void archive(const Uuid& categoryID, const std::optional<Uuid>& movingTo) override {
    archiveCategory(categoryID, movingTo);
  }
  // incomeCategory for income; other kinds are looked up and created alike.
  Category findOrCreate(const std::string& name, CategoryKind kind,
                        const std::vector<std::string>& furtherNames) override;

 private:
  AppDatabase database;
};

}  // namespace coffer
