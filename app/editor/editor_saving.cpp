#include "app/editor/editor_saving.h"

#include <string>
#include <utility>
#include <vector>

#include "app/editor/editor_sheet_rules.h"
#include "app/model/coffer_store.h"
#include "core/support/error.h"
#include "core/support/interface_texts.h"
#include "core/support/unicode_text.h"

namespace coffer {

namespace {

template <class T>
QFuture<T> readyWith(T value) {
  return QtFuture::makeReadyFuture(std::move(value));
}

bool holdsNothing(const PendingItemization& pending) {
  return pending.lines.empty() && pending.products.empty() && pending.declines.empty() &&
         pending.papers.empty();
}

}  // namespace

std::shared_ptr<EditorSaving> EditorSaving::make(CofferStore& store,
                                                 std::shared_ptr<TransactionDraft> draft) {
  return std::shared_ptr<EditorSaving>(new EditorSaving(store, std::move(draft)));
}

EditorSaving::EditorSaving(CofferStore& store, std::shared_ptr<TransactionDraft> draft)
    : store_(store), draft_(std::move(draft)) {}

void EditorSaving::setSaving(bool saving) {
  if (saving_ == saving) return;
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
    if (!problem->field) return Press::hinted;
    mark(*problem->field, std::move(problem->message));
    return Press::pointed;
  }
  save();
  return Press::started;
}

QFuture<bool> EditorSaving::save() {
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
  return store_.defaultIncomeCategory()
      .then(&store_,
            [self = shared_from_this()](std::optional<Category> category) {
              // A failure was reported by the app model.
              if (!category) return self->stop();
              self->draft_->setCategoryID(category->id);
              return self->withCategory();
            })
      .unwrap();
}

QFuture<bool> EditorSaving::withCategory() {
  return payee()
      .then(&store_,
            [self = shared_from_this()](PayeeStep step) {
              if (!step.ok) return self->stop();
              return self->store(step.payeeID);
            })
      .unwrap();
}

QFuture<EditorSaving::PayeeStep> EditorSaving::payee() {
  const TransactionDraft& draft = *draft_;
  if (draft.shape() == DraftShape::transfer) return readyWith(PayeeStep{true, std::nullopt});
  // A blank name is no payee; a name the app model could not find or make
  // is a failure it has reported, and the save stops with the sheet open.
  if (text::trimmed(draft.payeeText()).empty()) return readyWith(PayeeStep{true, std::nullopt});
  return store_.findOrCreatePayee(draft.payeeText(), draft.categoryID())
      .then([](std::optional<Uuid> id) {
        return PayeeStep{id.has_value(), id};
      });
}

QFuture<bool> EditorSaving::store(const std::optional<Uuid>& payeeID) {
  const TransactionDraft& draft = *draft_;
  std::optional<LedgerTransaction> built;
  try {
    built = draft.makeTransaction(payeeID);
  } catch (const Error&) {
    store_.writesArea().setWriteFailure(localizedInAppLanguage(
        "This transaction could not be saved. Check the amounts and try again."));
    return stop();
  }
  const LedgerTransaction& transaction = *built;

  std::optional<std::vector<ReceiptLineItem>> lines;
  std::vector<Product> products;
  std::vector<SuggestionKey> declines;
  std::vector<Receipt> papers;
  std::map<Uuid, Uuid> paperShops;
  std::optional<Uuid> receiptPayeeID = payeeID;
  if (!draft.isEditing() && !draft.spending().empty()) {
    PendingItemization pending = draft.pending().fitting(draft.spending());
    if (!holdsNothing(pending)) {
      lines = std::move(pending.lines);
      products = std::move(pending.products);
      declines = std::move(pending.declines);
      papers = std::move(pending.papers);
      paperShops = std::move(pending.paperShops);
    }
  }
  if (!draft.staged().allLines().empty()) {
    const std::optional<Uuid>& main = draft.mainCategoryID();
    if (!main) {
      mark(Field::items, EditorSheetRules::stagedLinesMessage());
      return stop();
    }
    const StagedReceipt& staged = draft.staged();
    lines = staged.lineItems(transaction.id, *main);
    products = staged.newProducts;
    declines = draft.stagedDeclines();
    papers = staged.receipts(transaction.id);
    paperShops.clear();
    receiptPayeeID = staged.payeeID;
  }
  return store_
      .saveTransaction(transaction, std::move(lines), std::move(products), std::move(declines),
                       std::move(papers), receiptPayeeID, std::move(paperShops))
      .then(&store_,
            [self = shared_from_this(), transaction](bool saved) {
              // A refusal was reported by the app model; the draft stays.
              if (!saved) return self->stop();
              ++self->committed_;
              emit self->committedChanged(self->committed_);
              return self->finish(transaction);
            })
      .unwrap();
}

QFuture<bool> EditorSaving::finish(const LedgerTransaction& transaction) {
  return store_.setTags(draft_->tagNames(), transaction.id)
      .then(&store_, [self = shared_from_this()] {
        emit self->stored();
        self->setSaving(false);
        return true;
      });
}

}  // namespace coffer
