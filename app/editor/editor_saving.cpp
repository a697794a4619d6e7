/*
 * Runs Save as a chain of steps that give a QFuture<bool>, true only once the store reports the
 * write as done. `saving_` is raised in save() and lowered by stop() or by the last continuation,
 * so a new way out has to lower it too. Whatever can refuse the save comes before the single call
 * that hands the request to the store. The continuations run on the UI thread and hold the object
 * through shared_from_this(), which needs a shared_ptr as owner.
 */
#include "app/editor/editor_saving.h"

#include <string>
#include <utility>
#include <vector>

#include "app/editor/editor_sheet_rules.h"
#include "app/model/coffer_store.h"
#include "app/support/while_alive.h"
#include "core/support/error.h"
#include "core/support/interface_texts.h"
#include "core/support/unicode_text.h"
#include "services/receipts/transaction_saving.h"

namespace coffer {

namespace {

template <class T>
QFuture<T> readyWith(T value) {
  return QtFuture::makeReadyFuture(std::move(value));
}

// `paperShops` is not asked about: shops without any line, product, decline or paper do not make
// the request carry lines.
bool holdsNothing(const PendingItemization& pending) {
  return pending.lines.empty() && pending.products.empty() && pending.declines.empty() &&
         pending.papers.empty();
}

}  // namespace

std::shared_ptr<EditorSaving> EditorSaving::make(CofferStore& store,
                                                 std::shared_ptr<TransactionDraft> draft) {
  // The constructor is private, out of reach for std::make_shared, so the object is created with
  // `new` here.
  return std::shared_ptr<EditorSaving>(new EditorSaving(store, std::move(draft)));
}

EditorSaving::EditorSaving(CofferStore& store, std::shared_ptr<TransactionDraft> draft)
    : store_(store), draft_(std::move(draft)) {}

void EditorSaving::setSaving(bool saving) {
  if (saving_ == saving) return;
  // The flag changes before the signal goes out, so a slot that reads isSaving() sees the new
  // value.
  saving_ = saving;
  emit savingChanged(saving);
}

void EditorSaving::mark(Field field, std::string message) {
  missing_ = MissingField<Field>::after(missing_, field, std::move(message));
  emit missingChanged();
}

QFuture<bool> EditorSaving::stop() {
  setSaving(false);
  return readyWith(false);
}

EditorSaving::Press EditorSaving::attemptSave() {
  if (saving_) return Press::busy;
  if (std::optional<EditorSheetRules::Problem> problem = EditorSheetRules::saveProblem(*draft_)) {
    // With no field to point at, the mark stays as it was and no missingChanged() is sent.
    if (!problem->field) return Press::hinted;
    mark(*problem->field, std::move(problem->message));
    return Press::pointed;
  }
  // The future is dropped here without stopping the save; its outcome reaches listeners through
  // the signals.
  save();
  return Press::started;
}

QFuture<bool> EditorSaving::save() {
  // save() is public, so it guards itself as well. It must not go through stop() here, which would
  // lower the flag of the save still running.
  if (saving_) return readyWith(false);
  setSaving(true);
  TransactionDraft& draft = *draft_;
  if (const std::optional<CurrencyCode>& currency = draft.unfollowedCurrency()) {
    store_.writesArea().setWriteFailure(localizedInAppLanguage(
        "Some amounts have decimals that {currency} doesn’t use. Choose another account or "
        "correct the amounts.",
        {{"currency", currency->code()}}));
    return stop();
  }
  // Checked before anything is made: such lines would be dropped.
  if (EditorSheetRules::stagedLinesLackCategory(draft)) {
    mark(Field::items, EditorSheetRules::stagedLinesMessage());
    return stop();
  }
  if (!draft.needsDefaultIncomeCategory()) return withCategory();
  // The continuation itself returns a future, so unwrap() flattens the nested pair into the one
  // QFuture<bool> the caller waits for.
  return store_.defaultIncomeCategory()
      .then(uiThread(), whileAlive(&store_,
                                   [self = shared_from_this()](std::optional<Category> category) {
                                     // A failure was reported by the app model.
                                     if (!category) return self->stop();
                                     // The category has to be on the draft before withCategory()
                                     // builds the transaction from it. It stays there even if the
                                     // write is refused later.
                                     self->draft_->setCategoryID(category->id);
                                     return self->withCategory();
                                   }))
      .unwrap();
}

QFuture<bool> EditorSaving::withCategory() {
  const TransactionDraft& draft = *draft_;
  TransactionSaving::Request request;
  try {
    request.receipt.transaction = draft.makeTransaction(std::nullopt);
  } catch (const Error&) {
    store_.writesArea().setWriteFailure(localizedInAppLanguage(
        "This transaction could not be saved. Check the amounts and try again."));
    return stop();
  }
  // A reference into `request`, good until the request is moved at the end. Its id ties the staged
  // lines and papers to this transaction.
  const LedgerTransaction& transaction = request.receipt.transaction;
  // A transfer has no payee, nor has a blank name.
  if (draft.shape() != DraftShape::transfer && !text::trimmed(draft.payeeText()).empty())
    request.payee = TransactionSaving::PayeeByName{draft.payeeText(), draft.categoryID()};
  // Only a new draft sends its pending items, and only after fitting() has matched them against
  // what the draft spends now.
  if (!draft.isEditing() && !draft.spending().empty()) {
    PendingItemization pending = draft.pending().fitting(draft.spending());
    if (!holdsNothing(pending)) {
      request.withLines = true;
      request.learnedUnderPayee = true;
      request.receipt.lines = std::move(pending.lines);
      request.receipt.newProducts = std::move(pending.products);
      request.receipt.declines = std::move(pending.declines);
      request.receipt.papers = std::move(pending.papers);
      request.receipt.paperShops = std::move(pending.paperShops);
    }
  }
  // This comes after the pending items on purpose of order: a staged receipt replaces their lines,
  // products, declines and papers, turns `learnedUnderPayee` back off and clears the shops, so
  // nothing of the pending set is mixed into it.
  if (!draft.staged().allLines().empty()) {
    const std::optional<Uuid>& main = draft.mainCategoryID();
    // An income waiting for its default category passes the check in save(), so the category is
    // tested again right before it is dereferenced to file the lines.
    if (!main) {
      mark(Field::items, EditorSheetRules::stagedLinesMessage());
      return stop();
    }
    const StagedReceipt& staged = draft.staged();
    request.withLines = true;
    request.learnedUnderPayee = false;
    request.receipt.lines = staged.lineItems(transaction.id, *main);
    request.receipt.newProducts = staged.newProducts;
    request.receipt.declines = draft.stagedDeclines();
    request.receipt.papers = staged.receipts(transaction.id);
    request.receipt.paperShops.clear();
    request.receipt.receiptPayeeID = staged.payeeID;
  }
  request.tags = draft.tagNames();
  return store_.saveEditedTransaction(std::move(request))
      .then(uiThread(), whileAlive(&store_, [self = shared_from_this()](bool saved) {
              // A refusal was reported by the app model; the draft stays.
              if (!saved) {
                self->setSaving(false);
                return false;
              }
              // The count and both signals come before the flag is lowered, so a slot of stored()
              // still finds isSaving() true and a press from there gives `busy`.
              ++self->committed_;
              emit self->committedChanged(self->committed_);
              emit self->stored();
              self->setSaving(false);
              return true;
            }));
}

}  // namespace coffer
