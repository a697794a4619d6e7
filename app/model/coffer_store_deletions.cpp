/*
 * Moves a list of transactions to the trash and offers to undo it. The steps run in a fixed order:
 * the earlier undo offer is dismissed, the ids are trashed one by one on the store's pool, and
 * then the store's thread reports a failure, makes the new offer and reloads. The unwrap calls
 * flatten the nested futures, so the returned one finishes only after the reload.
 */
#include "app/model/coffer_store_internal.h"
#include "app/support/while_alive.h"

namespace coffer {

using store_internal::Attempt;
using store_internal::inBackground;
using store_internal::readyVoid;

namespace {

// What a run of deletions reached before its first failure.
struct TrashRun {
  // What trashTransaction gave for each id that went through, in the order of the ids; the undo
  // offer is built from it.
  UndoOffer::Deleted trashed;
  std::exception_ptr failure;
};

}  // namespace

QFuture<void> CofferStore::deleteTransactions(std::vector<Uuid> ids) {
  if (!environment_ || ids.empty()) return readyVoid();
  return dismissUndoOffer()
      .then(uiThread(),
            whileAlive(this,
                       [this, ids = std::move(ids)] {
                         // Checked again because the environment may have gone while the dismissal
                         // was under way.
                         if (!environment_) return readyVoid();
                         return inBackground(
                                    *this,
                                    [transactions = environment_->transactions, ids] {
                                      TrashRun run;
                                      for (const Uuid& id : ids) {
                                        try {
                                          run.trashed.push_back(transactions->trashTransaction(id));
                                        } catch (...) {
                                          // Stored so that the transactions already trashed still
                                          // reach the undo offer; letting it escape would lose the
                                          // list.
                                          run.failure = std::current_exception();
                                          break;
                                        }
                                      }
                                      return run;
                                    })
                             .then(uiThread(), whileAlive(this,
                                                          [this](Attempt<TrashRun> outcome) {
                                                            // An empty run stands in when the step itself
                                                            // failed, and its error is then copied in below.
                                                            TrashRun run =
                                                                outcome.value
                                                                    ? std::move(*outcome.value)
                                                                    : TrashRun{};
                                                            if (outcome.error)
                                                              run.failure = outcome.error;
                                                            if (run.failure)
                                                              reportWriteFailure(run.failure);
                                                            // With nothing trashed there is nothing to undo or
                                                            // to show anew, so both steps are skipped.
                                                            if (run.trashed.empty())
                                                              return readyVoid();
                                                            // A partial run is offered too. With ids A, B, C and
                                                            // a failure at B, the failure is reported first, the
                                                            // offer covers A alone, and C was not tried.
                                                            offerUndo(std::move(run.trashed));
                                                            return reload();
                                                          }))
                             .unwrap();
                       }))
      .unwrap();
}

}  // namespace coffer
