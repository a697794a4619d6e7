// The editor's rows about a receipt. For a staged receipt (read just now and
// saved with the transaction): how many lines and prices it brings with
// their total, a note when the receipt printed another currency than the
// draft's, a note when the items do not add up to the amount, and that the
// items are saved with the transaction. For a saved transaction: the way
// into its items sheet and, when its items no longer match it, by how much.
//
// The editor sheet places it under "From the receipt" or "Receipt" and calls
// refresh() when the draft or the shortfall changes:
//   auto* rows = new ReceiptSection(draft, [&] { openSavedItems(); });
//   place->addRow(rows);
#pragma once

#include <QWidget>

class QAbstractButton;
#include <functional>
#include <optional>
#include <string>

#include "app/drafts/transaction_draft.h"
#include "core/money/money.h"
#include "core/receipts/staged_receipt.h"

namespace coffer {

namespace kit {
class AmountText;
class KitLabel;
}  // namespace kit

namespace account_screens {
class ActionRow;
}

class ReceiptSection : public QWidget {
  Q_OBJECT

 public:
  enum class Mode { staged, saved };

  ReceiptSection(TransactionDraft& draft, std::function<void()> openSavedItems,
                 QWidget* parent = nullptr);

  // The label of the staged summary: "3 items", or "3 lines, 4 prices" when
  // some line has more than one price.
  static QString stagedCountText(const StagedReceipt& staged);
  // The currency note for a printed currency that is not the draft's.
  static QString currencyNoteText(const std::string& printed, const CurrencyCode& currency);
  // The warning of a saved transaction whose items differ from it.
  static QString shortfallNoteText(const QString& shortfall);

  void setMode(Mode mode);
  Mode mode() const noexcept { return mode_; }
  // The amount the saved items miss by, already formatted; none hides the
  // warning.
  void setShortfall(std::optional<QString> shortfall);
  void refresh();

  kit::KitLabel* countLabel() const noexcept { return count_; }
  kit::AmountText* totalText() const noexcept { return total_; }
  kit::KitLabel* currencyNote() const noexcept { return currencyNote_; }
  kit::KitLabel* mismatchNote() const noexcept { return mismatchNote_; }
  kit::KitLabel* savingNote() const noexcept { return savingNote_; }
  QAbstractButton* itemsButton() const;
  QWidget* shortfallRow() const noexcept { return shortfallRow_; }
  kit::KitLabel* shortfallNote() const noexcept { return shortfallNote_; }

 private:
  TransactionDraft& draft_;
  std::function<void()> openSavedItems_;
  Mode mode_ = Mode::staged;
  std::optional<QString> shortfall_;
  QWidget* stagedRows_ = nullptr;
  kit::KitLabel* count_ = nullptr;
  kit::AmountText* total_ = nullptr;
  kit::KitLabel* currencyNote_ = nullptr;
  kit::KitLabel* mismatchNote_ = nullptr;
  kit::KitLabel* savingNote_ = nullptr;
  QWidget* savedRows_ = nullptr;
  account_screens::ActionRow* items_ = nullptr;
  QWidget* shortfallRow_ = nullptr;
  kit::KitLabel* shortfallNote_ = nullptr;
};

}  // namespace coffer
