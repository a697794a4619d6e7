// The last section of a saved transaction's editor: "Delete transaction".
// Pressing it (or Ctrl+Shift+Backspace) asks the shared confirmation
// (deleteConfirmation, app/ledger) for the draft's transaction; Delete
// hands it to the app model's deleteTransactions, which puts it in the
// trash and offers the undo. The row is disabled while the draft is locked
// (still marked reconciled) and while the deletion runs.
//
// Only once the transaction has reached the trash (the app model's undo
// offer holds it) does the section say `deleted`, without waiting for the
// reload that follows; a deletion that fails (the row gone, a refusal, no
// space open) leaves the editor open, its sentence in the app model's
// writeFailure.
//
// Placed by the editor sheet only while the draft edits a saved
// transaction, in a section without header or footer, closing on success:
//   auto* removal = new DeleteTransactionSection(draft, store);
//   form->addSection()->addRow(removal);
//   connect(removal, &DeleteTransactionSection::deleted, sheet, [sheet] {
//     kit::dismissSheet(sheet); });
#pragma once

#include <QFuture>
#include <QMetaObject>
#include <QWidget>
#include <optional>

#include "app/drafts/transaction_draft.h"
#include "app/kit/destructive_confirmation.h"
#include "app/ledger/delete_confirmation.h"

class QAbstractButton;

namespace coffer {

class CofferStore;

class DeleteTransactionSection : public QWidget {
  Q_OBJECT

 public:
  // The draft and the store outlive the section. For a draft of a new
  // transaction the section stays hidden and asks nothing.
  DeleteTransactionSection(TransactionDraft& draft, CofferStore& store, QWidget* parent = nullptr);
  ~DeleteTransactionSection() override;

  QAbstractButton* deleteButton() const noexcept { return button_; }
  DeleteConfirmation* confirmation() const noexcept { return confirmation_; }
  // The request while the confirmation is up.
  const std::optional<DeleteRequest>& deleting() const noexcept { return deleting_; }
  bool isRunning() const noexcept { return running_; }

  // Shows the confirmation for the draft's transaction (nothing while the
  // row is disabled).
  void requestDelete();
  // Deletes what the request names; the future ends with the app model's
  // deletion, its reload included.
  QFuture<void> confirmDelete(DeleteRequest request);

 signals:
  void deleted();

 private:
  void showEnabled();
  void finish(bool hadSpace);

  TransactionDraft& draft_;
  CofferStore& store_;
  QAbstractButton* button_ = nullptr;
  DeleteConfirmation* confirmation_ = nullptr;
  std::optional<DeleteRequest> deleting_;
  bool running_ = false;
  // Whether an undo offer holding the draft's transaction came up during
  // the run: the app model's sign that it reached the trash.
  bool offered_ = false;
  QMetaObject::Connection watch_;
};

}  // namespace coffer
