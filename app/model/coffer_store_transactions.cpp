/*
 * Saves, copies, tags and joins transactions for the screens, and answers two small lookups from
 * rows and tags the store already holds. A write runs in the background on copies of what it
 * needs, and its outcome is mostly dealt with on the UI thread, where the store reports failures.
 * Saves first drop the undo offer for the same transaction. Joining puts a new offer in its place
 * and reloads the store. Join results carry their error back to the screen instead of going
 * through the store's report.
 */
#include "app/model/coffer_store_internal.h"
#include "app/model/failure_messages.h"
#include "app/support/while_alive.h"
#include "core/support/unicode_text.h"
#include "platform/system_log.h"
#include "services/receipts/receipt_saving.h"
#include "services/receipts/transaction_saving.h"

namespace coffer {

using store_internal::Attempt;
using store_internal::inBackground;
using store_internal::ready;
using store_internal::readyVoid;

namespace {

// Each lesson a receipt taught that was not recorded: one line on the
// store's log with the error's type.
void logUnlearned(const std::vector<ReceiptSaving::Unlearned>& unlearned) {
  // These steps come back as a list and not as an exception, so the save they belong to still
  // counts as done.
  for (const auto& step : unlearned) {
    SystemLog::write(SystemLog::Level::error, CofferStore::kLogCategory,
                     step.step + ": " + errorTypeName(step.error));
  }
}

}  // namespace

// With lines, everything is saved as one receipt request. With nullopt, only the transaction is
// saved, and the products, declines, papers, payee and paper shops are not used. An empty list of
// lines still takes the receipt path.
QFuture<bool> CofferStore::saveTransaction(LedgerTransaction transaction,
                                           std::optional<std::vector<ReceiptLineItem>> lines,
                                           std::vector<Product> newProducts,
                                           std::vector<SuggestionKey> declines,
                                           std::vector<Receipt> papers,
                                           std::optional<Uuid> receiptPayeeID,
                                           std::map<Uuid, Uuid> paperShops) {
  if (!environment_) return ready(false);
  // An offer to undo an earlier change must not outlive this save, since it could bring back a
  // state older than the one saved now. The ID is read before the transaction is moved into the
  // request.
  dropUndoOffer(transaction.id);
  std::function<void(AppEnvironment&)> work;
  if (!lines) {
    work = [transaction](AppEnvironment& env) { env.transactions->save(transaction); };
  } else {
    ReceiptSaving::Request request{
        std::move(transaction), std::move(*lines), std::move(newProducts), std::move(declines),
        std::move(papers),      receiptPayeeID,    std::move(paperShops)};
    // The request is moved into the closure, so the job owns all its data once this method has
    // returned.
    work = [request = std::move(request)](AppEnvironment& env) {
      logUnlearned(ReceiptSaving::save(
          env.database, {*env.products, *env.suggestions, *env.receiptKinds}, request));
    };
  }
  // The environment is copied into the job, which keeps its services even if the store changes its
  // environment in the meantime. It is mutable because the work takes the environment by non-const
  // reference.
  return inBackground(*this, [environment = *environment_, work]() mutable { work(environment); })
      .then(uiThread(), whileAlive(this, [this](Attempt<std::monostate> outcome) {
              if (outcome.error) reportWriteFailure(outcome.error);
              return !outcome.error;
            }));
}

QFuture<bool> CofferStore::saveEditedTransaction(TransactionSaving::Request request) {
  if (!environment_) return ready(false);
  // Has to come before the request is moved into the job below.
  dropUndoOffer(request.receipt.transaction.id);
  return store_internal::reportedDone(
      *this, [environment = *environment_, request = std::move(request)]() mutable {
        // The log is written only once the save has returned. An exception from the save skips it
        // and makes the answer false.
        logUnlearned(TransactionSaving::save(environment.database,
                                             {*environment.products, *environment.suggestions,
                                              *environment.receiptKinds},
                                             std::move(request))
                         .unlearned);
      });
}

QFuture<void> CofferStore::recordDeclinedSuggestions(std::vector<SuggestionKey> keys) {
  if (keys.empty() || !environment_) return readyVoid();
  // A decline that cannot be recorded never reaches the user: the steps are logged in the job, and
  // the last step drops any error. That step touches no store state, so it needs no UI thread.
  return inBackground(*this,
                      [suggestions = environment_->suggestions, keys = std::move(keys)] {
                        logUnlearned(ReceiptSaving::decline(*suggestions, keys));
                      })
      .then([](Attempt<std::monostate>) {});
}

QFuture<void> CofferStore::duplicateTransaction(Uuid transactionID) {
  const CalendarDate day = today_;
  if (!environment_) return readyVoid();
  return inBackground(*this,
                      [transactions = environment_->transactions, transactionID, day] {
                        const auto source = transactions->transaction(transactionID);
                        // A transaction deleted in the meantime is not an error: nothing is saved
                        // and nothing is reported.
                        if (!source) return;
                        LedgerTransaction copy = *source;
                        // The copy and each of its entries get new IDs, so that the save adds a
                        // transaction instead of writing over the source.
                        copy.id = Uuid::random();
                        copy.date = day;
                        copy.status = TransactionStatus::pending;
                        // The link to a refunded transaction is dropped, otherwise the copy would
                        // count as a second refund of the same purchase. The invoice date belongs
                        // to the source alone.
                        copy.refundsTransactionID = std::nullopt;
                        copy.invoiceDate = std::nullopt;
                        for (auto& entry : copy.entries) entry.id = Uuid::random();
                        transactions->save(copy);
                      })
      .then(uiThread(), whileAlive(this, [this](Attempt<std::monostate> outcome) {
              if (outcome.error) reportWriteFailure(outcome.error);
            }));
}

QFuture<std::optional<Uuid>> CofferStore::findOrCreatePayee(std::string name,
                                                            std::optional<Uuid> defaultCategoryID) {
  using Result = std::optional<Uuid>;
  std::string trimmed(text::trimmed(name));
  // A name of blanks alone gives nullopt without a report. A failed write gives nullopt too, but
  // is reported first.
  if (trimmed.empty() || !environment_) return ready<Result>(std::nullopt);
  // The name is looked up inside the write that makes it.
  return inBackground(*this,
                      [database = environment_->database,
                       payee = TransactionSaving::PayeeByName{trimmed, defaultCategoryID}] {
                        return database.writer().write([&](Connection& db) {
                          return *TransactionSaving::findOrCreatePayee(db, payee);
                        });
                      })
      .then(uiThread(), whileAlive(this, [this](Attempt<Uuid> outcome) -> Result {
              if (outcome.error) reportWriteFailure(outcome.error);
              return outcome.value;
            }));
}

// The names are passed on as they are, an empty list included.
QFuture<void> CofferStore::setTags(std::vector<std::string> names, Uuid transactionID) {
  if (!environment_) return readyVoid();
  return inBackground(*this, [tags = environment_->tags, names = std::move(names),
                              transactionID] { tags->setTags(names, transactionID); })
      .then(uiThread(), whileAlive(this, [this](Attempt<std::monostate> outcome) {
              if (outcome.error) reportWriteFailure(outcome.error);
            }));
}

// Tags named food and trip give "food, trip". A transaction without an entry in the map gives an
// empty string.
std::string CofferStore::tagNames(const Uuid& transactionID) const {
  std::string joined;
  auto found = tagsByTransaction().find(transactionID);
  if (found == tagsByTransaction().end()) return joined;
  for (std::size_t i = 0; i < found->second.size(); ++i) {
    if (i > 0) joined += ", ";
    joined += found->second[i].name;
  }
  return joined;
}

// Picks the outflows a refund could belong to, in the order of allRows, and stops at the limit; a
// limit of 0 gives none.
std::vector<TransactionRowItem> CofferStore::refundCandidates(
    const std::optional<Uuid>& categoryID, const std::optional<Uuid>& accountID, std::size_t limit,
    const std::optional<Uuid>& excluding) const {
  std::vector<TransactionRowItem> rows;
  for (const auto& row : allRows()) {
    if (rows.size() >= limit) break;
    // An amount of -2500 qualifies, while 0 and income do not. When `excluding` is nullopt it
    // equals no row's ID, so nothing is left out by it.
    if (row.isTransfer || row.amount.minorUnits >= 0 || row.id == excluding) continue;
    // A category takes precedence: when one is given, the account is not looked at. With neither,
    // every outflow that got this far is taken.
    if (categoryID) {
      if (!row.categoryIDs.contains(*categoryID)) continue;
    } else if (accountID && !row.accountIDs.contains(*accountID)) {
      continue;
    }
    rows.push_back(row);
  }
  return rows;
}

namespace {

// Tells three results apart: an error, a value, or neither, which the methods below return when
// there is no environment. It touches no store state, so it can run on any thread.
template <class T>
ScreenResult<T> screenResult(Attempt<T> outcome) {
  if (outcome.error) return outcome.error;
  return std::move(outcome.value);
}

}  // namespace

QFuture<ScreenResult<std::vector<LedgerTransaction>>> CofferStore::transactionsToJoin(
    std::vector<Uuid> ids) {
  using Result = ScreenResult<std::vector<LedgerTransaction>>;
  if (!environment_) return ready<Result>(std::nullopt);
  return inBackground(*this,
                      [transactions = environment_->transactions, ids = std::move(ids)] {
                        std::vector<LedgerTransaction> found;
                        // IDs that are not found are skipped, so the result can be shorter than
                        // the list asked for. The order of the IDs is kept, and an ID given twice
                        // is loaded twice.
                        for (const Uuid& id : ids) {
                          if (auto transaction = transactions->transaction(id))
                            found.push_back(std::move(*transaction));
                        }
                        return found;
                      })
      .then(screenResult<std::vector<LedgerTransaction>>);
}

QFuture<ScreenResult<TransactionMergePreview>> CofferStore::joinPreview(std::vector<Uuid> ids) {
  using Result = ScreenResult<TransactionMergePreview>;
  if (!environment_) return ready<Result>(std::nullopt);
  // A failure to build the preview is shown by the screen that asked, since the error is returned
  // and not reported.
  return inBackground(*this, [transactions = environment_->transactions,
                              ids = std::move(ids)] { return transactions->mergePreview(ids); })
      .then(screenResult<TransactionMergePreview>);
}

// Runs in strict order: merge, dismiss the old undo offer, offer the new undo, reload, then give
// the merged ID. The caller therefore gets the ID only when the reload has finished.
QFuture<ScreenResult<Uuid>> CofferStore::joinTransactions(std::vector<Uuid> ids,
                                                          TransactionMergeHeader header) {
  using Result = ScreenResult<Uuid>;
  if (!environment_) return ready<Result>(std::nullopt);
  return inBackground(
             *this,
             [transactions = environment_->transactions, ids = std::move(ids),
              header = std::move(header)] { return transactions->mergeWithUndo(ids, header); })
      .then(uiThread(),
            whileAlive(this,
                       [this](Attempt<TransactionMergeOutcome> outcome) -> QFuture<Result> {
                         // On a failed merge the existing undo offer stays and nothing is
                         // reloaded.
                         if (!outcome.value) return ready<Result>(outcome.error);
                         const Uuid mergedID = outcome.value->merged.id;
                         // The old offer has to be gone before the new one is made, or dismissing
                         // it could take the new one away. The inner unwrap makes the next step
                         // wait for the reload and not just for its start.
                         return dismissUndoOffer()
                             .then(uiThread(),
                                   whileAlive(this,
                                              [this, undo = std::move(outcome.value->undo)] {
                                                offerUndo(undo);
                                                return reload();
                                              }))
                             .unwrap()
                             .then([mergedID] { return Result(mergedID); });
                       }))
      .unwrap();
}

}  // namespace coffer
