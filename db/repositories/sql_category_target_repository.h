// The goal of each budget category, at most one per category.
#pragma once

#include <optional>
#include <unordered_map>

#include "core/repositories/budget_repository.h"
#include "db/access/app_database.h"

namespace coffer {

class SqlCategoryTargetRepository final : public CategoryTargetRepository {
 public:
  explicit SqlCategoryTargetRepository(AppDatabase database) : database_(std::move(database)) {}

  // Every stored target by its category. One unreadable row (CofferDBError
  // CorruptRow) fails the whole read.
  std::unordered_map<Uuid, CategoryTarget> allTargets() override;
  std::optional<CategoryTarget> target(const Uuid& categoryID) override;
  // Validated first (CategoryTargetError). A category that already has a
  // target keeps that row's id and createdAt; the rest is replaced.
  void save(const CategoryTarget& target) override;
  // Removing where there is no target is no error.
  void removeTarget(const Uuid& categoryID) override;

 private:
  AppDatabase database_;
};

}  // namespace coffer
