/*
 * Applies one change to a list of stored transactions on the store's pool and reports the result
 * on the store's thread. setCategory and markStatus each hand changeEach a lambda that edits a
 * loaded transaction and answers whether it needs saving. Counts and the first failure come back
 * together in a BulkRun, itself wrapped in an Attempt, and the last step merges the two places an
 * error can sit. The loop saves transactions one at a time and undoes nothing, so those saved
 * before a failure stay changed.
 */
#include "app/model/coffer_store_internal.h"
#include "app/support/while_alive.h"

namespace coffer {

using store_internal::Attempt;
using store_internal::inBackground;
using store_internal::ready;
using store_internal::readyVoid;

namespace {

// How far a run over several transactions got.
struct BulkRun {
  // Splits and transfers that setCategory passed over; a transaction that already has the category
  // is counted in neither number.
  std::int64_t unchanged = 0;
  std::int64_t locked = 0;
  std::exception_ptr failure;
};

// Runs `change` over each stored transaction in order, saving the ones it
// changed; stops at the first read or save that throws.
template <class Change>
BulkRun changeEach(TransactionRepository& transactions, const std::vector<Uuid>& ids,
                   Change change) {
  BulkRun run;
  for (const Uuid& id : ids) {
    try {
      std::optional<LedgerTransaction> stored = transactions.transaction(id);
      // An id with no stored transaction is skipped without counting as a failure.
      if (!stored) continue;
      if (change(*stored, run)) transactions.save(*stored);
    } catch (...) {
      // Kept in the run instead of thrown on, so the counts so far survive. With ids A, B, C and a
      // save of B that throws, A stays saved, C is never read, and the run carries B's error.
      run.failure = std::current_exception();
      break;
    }
  }
  return run;
}

}  // namespace

QFuture<CofferStore::CategoryChange> CofferStore::setCategory(std::vector<Uuid> ids,
                                                              Uuid categoryID) {
  if (!environment_) return ready(CategoryChange{});
  return inBackground(
             *this,
             [transactions = environment_->transactions, ids = std::move(ids), categoryID] {
               return changeEach(*transactions, ids,
                                 [&categoryID](LedgerTransaction& transaction, BulkRun& run) {
                                   // Its lock is opened in the editor only.
                                   if (transaction.status == TransactionStatus::reconciled) {
                                     // Tested before the split and transfer check, so a reconciled
                                     // split counts as locked and not as unchanged.
                                     ++run.locked;
                                     return false;
                                   }
                                   if (transaction.isSplit() || transaction.isTransfer()) {
                                     ++run.unchanged;
                                     return false;
                                   }
                                   bool changed = false;
                                   for (Entry& entry : transaction.entries) {
                                     // An entry without a category keeps none; only an existing,
                                     // different category is replaced.
                                     if (!entry.categoryID || entry.categoryID == categoryID)
                                       continue;
                                     entry.categoryID = categoryID;
                                     changed = true;
                                   }
                                   // False when every entry was passed over, which spares a save
                                   // that would write nothing new.
                                   return changed;
                                 });
             })
      .then(uiThread(), whileAlive(this, [this](Attempt<BulkRun> outcome) {
              // The value is missing only when the work threw outside the loop's own try; that
              // error then takes the place of the run's.
              BulkRun run = outcome.value ? std::move(*outcome.value) : BulkRun{};
              if (outcome.error) run.failure = outcome.error;
              if (run.failure) reportWriteFailure(run.failure);
              return CategoryChange{run.unchanged, run.failure != nullptr, run.locked};
            }));
}

QFuture<void> CofferStore::markStatus(TransactionStatus status, std::vector<Uuid> ids) {
  // Reconciled can be neither set nor, through the check in the lambda, taken away by this method.
  if (!environment_ || status == TransactionStatus::reconciled) return readyVoid();
  return inBackground(*this,
                      [transactions = environment_->transactions, ids = std::move(ids), status] {
                        return changeEach(
                            *transactions, ids, [status](LedgerTransaction& transaction, BulkRun&) {
                              if (transaction.status == status ||
                                  transaction.status == TransactionStatus::reconciled) {
                                return false;
                              }
                              transaction.status = status;
                              return true;
                            });
                      })
      .then(uiThread(), whileAlive(this, [this](Attempt<BulkRun> outcome) {
              // Prefers an error of the whole step, then the one the loop stopped at; null when
              // both are absent.
              const std::exception_ptr failure =
                  outcome.error ? outcome.error
                                : (outcome.value ? outcome.value->failure : nullptr);
              if (failure) reportWriteFailure(failure);
            }));
}

}  // namespace coffer
