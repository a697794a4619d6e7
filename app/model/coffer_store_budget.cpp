/*
 * Writes budget assignments, category settings and targets through background jobs, and looks up
 * loaded targets directly. Without an environment the writing calls finish at once and change
 * nothing. The jobs hold their own copies of the engine or repository handles, so they do not go
 * through the store.
 */
#include "app/model/coffer_store_internal.h"

namespace coffer {

using store_internal::ready;
using store_internal::readyVoid;
using store_internal::reported;
using store_internal::reportedOrNone;

QFuture<void> CofferStore::assignBudget(Money amount, Uuid categoryID, YearMonth month) {
  if (!environment_) return readyVoid();
  return reported(*this, [engine = environment_->budgetEngine, amount, categoryID, month] {
    engine.assign(amount, categoryID, month);
  });
}

QFuture<void> CofferStore::moveAssigned(Money amount, Uuid sourceID, Uuid destinationID,
                                        YearMonth month) {
  if (!environment_) return readyVoid();
  return reported(*this, [engine = environment_->budgetEngine, amount, sourceID, destinationID,
                          month] { engine.move(amount, sourceID, destinationID, month); });
}

QFuture<std::optional<std::int64_t>> CofferStore::copyLastMonth(YearMonth into) {
  if (!environment_) return ready(std::optional<std::int64_t>());
  // The engine writes the whole copy in one transaction: a failure leaves
  // the month as it was.
  return reportedOrNone(*this, [engine = environment_->budgetEngine, into] {
    // The month before the given one is the source: for March, the assignments of February are
    // written to March. The count comes from the engine, so 0 differs from none, which means no
    // environment or a failure.
    return engine.copyAssignments(into.previous(), into);
  });
}

QFuture<void> CofferStore::setRollsOver(bool rollsOver, Uuid categoryID) {
  if (!environment_) return readyVoid();
  return reported(*this, [categories = environment_->categories, rollsOver, categoryID] {
    // The category is loaded again inside the job and saved whole with one flag changed, so edits
    // made since the caller last read it are kept.
    for (Category category : categories->categories(true)) {
      if (category.id != categoryID) continue;
      category.rollsOver = rollsOver;
      categories->save(category);
      return;
    }
    // Deleted meanwhile: nothing to switch.
  });
}

QFuture<void> CofferStore::saveCategoryTarget(CategoryTarget target) {
  if (!environment_) return readyVoid();
  return reported(*this,
                  [targets = environment_->categoryTargets, target] { targets->save(target); });
}

QFuture<void> CofferStore::removeCategoryTarget(Uuid categoryID) {
  if (!environment_) return readyVoid();
  return reported(*this, [targets = environment_->categoryTargets, categoryID] {
    targets->removeTarget(categoryID);
  });
}

// Answers at once from the loaded targets, without a job. categoryTargets() is called repeatedly
// here, so it has to return a reference to one map for the comparison with end() to be valid.
std::optional<CategoryTarget> CofferStore::categoryTarget(const Uuid& categoryID) const {
  const auto found = categoryTargets().find(categoryID);
  if (found == categoryTargets().end()) return std::nullopt;
  return found->second;
}

}  // namespace coffer
