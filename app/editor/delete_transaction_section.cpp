/*
 * Takes a deletion from the button or shortcut through the confirmation to the store, and tells
 * the editor once the transaction is in the trash. A request sits in `deleting_`, which the
 * confirmation reads and clears through a binding; confirming starts the store's deletion under a
 * watch on its undo offer, and `finish` closes the run. `running_` keeps runs from overlapping,
 * and `offered_` separates success from failure at the end.
 */
#include "app/editor/delete_transaction_section.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QShortcut>
#include <algorithm>
#include <variant>

#include "app/accounts/account_screens_internal.h"
#include "app/editor/editor_widgets_internal.h"
#include "app/kit/interface_text.h"
#include "app/model/coffer_store.h"
#include "app/support/late_answer.h"
#include "app/support/no_open_space.h"

namespace coffer {

namespace {

// An offer may be of another kind, or list several transactions; it counts only when this id is
// among the deleted ones.
bool offerHolds(const std::optional<UndoOffer>& offer, const Uuid& id) {
  if (!offer) return false;
  const auto* deleted = std::get_if<UndoOffer::Deleted>(&offer->kind);
  if (deleted == nullptr) return false;
  return std::any_of(deleted->begin(), deleted->end(),
                     [&](const TrashedTransaction& trashed) { return trashed.id == id; });
}

}  // namespace

DeleteTransactionSection::DeleteTransactionSection(TransactionDraft& draft, CofferStore& store,
                                                   QWidget* parent)
    : QWidget(parent), draft_(draft), store_(store) {
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(0, 0, 0, 0);
  button_ = new account_screens::ActionRow(kit::interfaceText("Delete transaction"), "trash",
                                           kit::ColorToken::negative);
  line->addWidget(button_);
  setFocusProxy(button_);
  connect(button_, &QAbstractButton::clicked, this, [this] { requestDelete(); });
  auto* key = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backspace), this);
  connect(key, &QShortcut::activated, this, [this] { requestDelete(); });

  confirmation_ = deleteConfirmation(
      this,
      kit::Binding<std::optional<DeleteRequest>>{
          [this] { return deleting_; },
          [this](std::optional<DeleteRequest> request) { deleting_ = std::move(request); }},
      [this](DeleteRequest request) { confirmDelete(std::move(request)); },
      // The saved transaction, not the draft's edits.
      [this](const Uuid& id) -> std::optional<TransactionRowItem> {
        const std::optional<LedgerTransaction>& saved = draft_.original();
        if (!saved || saved->id != id) return std::nullopt;
        return store_.rowItem(*saved, {});
      });

  connect(&draft_, &TransactionDraft::changed, this, [this](TransactionDraft::Observed field) {
    if (field == TransactionDraft::Observed::status) showEnabled();
  });
  setVisible(draft_.isEditing());
  showEnabled();
}

// Ends the watch before the members its lambda reads are destroyed; QObject would cut the
// connection only later, in its own destructor. With no run yet, disconnecting the empty handle
// does nothing.
DeleteTransactionSection::~DeleteTransactionSection() { disconnect(watch_); }

void DeleteTransactionSection::showEnabled() {
  button_->setEnabled(draft_.isEditing() && !draft_.isLocked() && !running_);
}

void DeleteTransactionSection::requestDelete() {
  // The shortcut calls this without going through the button, so the button's state is checked
  // here for both.
  if (!button_->isEnabled()) return;
  deleting_ = DeleteRequest::make({draft_.id()}, false);
  confirmation_->refresh();
}

QFuture<void> DeleteTransactionSection::confirmDelete(DeleteRequest request) {
  // A second call during a run deletes nothing, and its ready future does not wait for the first.
  if (running_) return QtFuture::makeReadyFuture();
  running_ = true;
  offered_ = false;
  showEnabled();
  const Uuid id = draft_.id();
  // Connected before the deletion starts, so an offer raised during the call itself is seen too.
  watch_ =
      connect(&store_.writesArea(), &WritesArea::changed, this, [this, id](WritesChange change) {
        // Testing `offered_` first keeps `deleted` to one emission per run, however often the
        // offer changes.
        if (offered_ || change != WritesChange::undoOffer || !offerHolds(store_.undoOffer(), id))
          return;
        // In the trash: the editor may close while the app model reloads.
        offered_ = true;
        // Queued, so a listener that closes and destroys the editor runs after the store's signal
        // has returned. Qt drops the call if the section is gone by then.
        QMetaObject::invokeMethod(this, &DeleteTransactionSection::deleted, Qt::QueuedConnection);
      });
  // Read before the deletion and again in `finish`: a space missing at either end means the
  // request may have gone nowhere.
  const bool hadSpace = store_.environment().has_value();
  // The section may go before the app model ends.
  return deliverTo(this, store_.deleteTransactions(std::move(request.ids)),
                   [this, hadSpace] { finish(hadSpace); });
}

void DeleteTransactionSection::finish(bool hadSpace) {
  disconnect(watch_);
  running_ = false;
  showEnabled();
  if (offered_) return;
  // A refused trash was reported by the app model; one that went nowhere
  // is said here, so the editor never seems to have deleted.
  if (!hadSpace || !store_.environment()) store_.reportWriteFailure(NoOpenSpaceError());
}

}  // namespace coffer
