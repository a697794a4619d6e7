// The sheet "Join transactions": the transactions side by side with the one
// to keep first, the entries the joined transaction will have, a menu for
// every field on which they differ, and "Join", which writes the join in
// one database write, offers to undo it, reloads the app model and hands
// the joined transaction to the editor. Refusals are one sentence under
// "Join"; nothing is logged.
#pragma once

#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/support/keyed_task.h"
#include "core/ledger/ledger_transaction.h"
#include "core/ledger/transaction_merge.h"
#include "core/money/money.h"
#include "core/support/uuid.h"

class QVBoxLayout;

namespace coffer {

class CofferStore;

namespace kit {
class RowButton;
class FeedbackSink;
class Form;
class KitLabel;
class MenuPicker;
class PillButton;
class SheetStack;
}  // namespace kit

class MergeTransactionsView : public QWidget {
  Q_OBJECT

 public:
  // Makes the editor's draft of the saved joined transaction and queues it
  // to open once this sheet has closed (the navigator's editTransaction and
  // queueNext); the future ends when that is done or cannot be.
  using EditorHandOff = std::function<QFuture<void>(const Uuid& mergedID)>;

  // `feedback` (may be null) plays the error cue when a refusal appears.
  MergeTransactionsView(CofferStore& store, std::vector<Uuid> ids, EditorHandOff handOff,
                        kit::FeedbackSink* feedback = nullptr, QWidget* parent = nullptr);
  ~MergeTransactionsView() override;

  // Started once, when the sheet is first shown.
  QFuture<void> load();
  void choose(const Uuid& transactionID);
  QFuture<void> join();

  const std::vector<LedgerTransaction>& movements() const noexcept { return movements_; }
  const std::optional<Uuid>& survivorID() const noexcept { return survivorID_; }
  std::vector<LedgerTransaction> ordered() const;
  const std::optional<TransactionMergePreview>& preview() const noexcept { return preview_; }
  const std::optional<TransactionMergeHeader>& header() const noexcept { return header_; }
  const std::optional<std::string>& refusal() const noexcept { return refusal_; }
  bool isWorking() const noexcept { return working_; }
  // Whether no preview is being computed.
  bool isSettled() const noexcept { return pending_ == 0; }

  kit::SheetStack* stack() const noexcept { return stack_; }
  kit::PillButton* cancelButton() const noexcept { return cancel_; }
  kit::PillButton* joinButton() const noexcept { return join_; }
  kit::Form* form() const noexcept { return form_; }
  // The rows of "What you have now", kept one first.
  const std::vector<kit::RowButton*>& movementRows() const noexcept { return movementRows_; }
  // The labelled lines of "What you will have": label and amount text.
  struct ResultLine {
    QString label;
    Money amount;
    bool isCategory = false;
  };
  const std::vector<ResultLine>& resultLines() const noexcept { return resultLines_; }
  // The menus of "Where they differ", in field order.
  const std::vector<kit::MenuPicker*>& fieldMenus() const noexcept { return fieldMenus_; }
  // The notes shown now (zero part, not editable as parts, agreement), and
  // the refusal line; null when absent.
  kit::KitLabel* zeroNote() const noexcept { return zeroNote_; }
  kit::KitLabel* partsNote() const noexcept { return partsNote_; }
  kit::KitLabel* agreementNote() const noexcept { return agreementNote_; }
  kit::KitLabel* refusalLabel() const noexcept { return refusalLabel_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QFuture<void> refresh();
  void runPreview(const std::vector<Uuid>& ids, RunTicket ticket);
  void setRefusal(std::optional<std::string> refusal);
  void rebuild();
  void addMovements();
  void addResult();
  void addDifferences();
  void addJoinSection();
  void updateJoinButton();
  QWidget* fieldMenu(TransactionMergeField field, const std::vector<LedgerTransaction>& ordered);

  CofferStore& store_;
  std::vector<Uuid> ids_;
  EditorHandOff handOff_;
  kit::FeedbackSink* feedback_;
  bool loadStarted_ = false;

  std::vector<LedgerTransaction> movements_;
  std::optional<Uuid> survivorID_;
  std::optional<TransactionMergePreview> preview_;
  std::optional<TransactionMergeHeader> header_;
  std::optional<std::string> refusal_;
  bool working_ = false;
  int pending_ = 0;
  // The previews: only the newest run stores its answer.
  KeyedTask<std::vector<Uuid>> previews_;
  QFuture<void> lastPreview_;

  kit::SheetStack* stack_ = nullptr;
  QVBoxLayout* body_ = nullptr;
  kit::Form* form_ = nullptr;
  kit::PillButton* cancel_ = nullptr;
  kit::PillButton* join_ = nullptr;
  std::vector<kit::RowButton*> movementRows_;
  std::vector<ResultLine> resultLines_;
  std::vector<kit::MenuPicker*> fieldMenus_;
  kit::KitLabel* zeroNote_ = nullptr;
  kit::KitLabel* partsNote_ = nullptr;
  kit::KitLabel* agreementNote_ = nullptr;
  kit::KitLabel* refusalLabel_ = nullptr;
};

}  // namespace coffer
