#include <algorithm>
#include <optional>
#include <utility>

#include "app/model/coffer_store_internal.h"
#include "app/model/statement_import_writes.h"

namespace coffer {

namespace {

using CommitOutcome = std::optional<StatementCommit::Result>;

bool isIncomeCategory(const CofferStore& store, const Uuid& id) {
  for (const std::vector<Category>* list : {&store.categories(), &store.archivedCategories()})
    for (const Category& category : *list)
      if (category.id == id) return category.kind == CategoryKind::income;
  return false;
}

// Money coming in without a category of its payee's goes to `income`,
// money going out to the chosen category.
QFuture<CommitOutcome> commitStatement(CofferStore& store, StatementImportWrite write,
                                       Uuid income) {
  return store_internal::reportedOrNone(
      store, [database = store.environment()->database, write = std::move(write), income] {
        const Uuid spending = write.categoryID;
        // A statement file carries no bank references the ledger keeps.
        return StatementCommit::commit(
            write.plan->candidates, write.accountID, database, write.decisions, {},
            [spending, income](const ImportCandidate& candidate) {
              return candidate.amount.minorUnits < 0 ? spending : income;
            },
            write.progress.get());
      });
}

}  // namespace

QFuture<CommitOutcome> importStatement(CofferStore& store, StatementImportWrite write) {
  if (!store.environment()) return store_internal::ready(CommitOutcome());
  const bool anyComingIn = std::any_of(
      write.plan->candidates.begin(), write.plan->candidates.end(),
      [](const ImportCandidate& c) { return c.isSelected && c.amount.minorUnits >= 0; });
  // The chosen category takes money coming in only when it is an income
  // category: pay in an expense envelope would look like money to spend.
  if (!anyComingIn || isIncomeCategory(store, write.categoryID)) {
    const Uuid chosen = write.categoryID;
    return commitStatement(store, std::move(write), chosen);
  }
  return store.defaultIncomeCategory()
      .then(uiThread(),
            whileAlive(&store,
                       [&store, write = std::move(write)](std::optional<Category> income) mutable {
                         // Its failure is reported already.
                         if (!income || !store.environment())
                           return store_internal::ready(CommitOutcome());
                         return commitStatement(store, std::move(write), income->id);
                       }))
      .unwrap();
}

}  // namespace coffer
