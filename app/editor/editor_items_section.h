// The items of a transaction not saved yet, in its editor: with lines
// staged on the draft, how many there are and their total, one row per
// category whose lines fall short of or go over what the draft spends in it,
// and "Items in this transaction"; without, "Add what was bought" and what
// it is for. Either button hands `open` a snapshot of the transaction for
// the items sheet: the draft's id and spending, the payee its text names,
// and its staged lines fitted to that spending. It writes nothing to the
// draft; what the sheet stages reaches it through the editor.
//
//   auto* items = new EditorItemsSection(store, draft, draft.currency(),
//                                        [&](UnsavedMovement m) { openUnsavedItems(m); });
//   form->addSection(kit::interfaceText("Items"))->addRow(items);
#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "app/drafts/transaction_draft.h"
#include "core/money/currency_code.h"
#include "core/receipts/pending_itemization.h"

namespace coffer {

class CofferStore;

namespace kit {
class AmountText;
class KitLabel;
}  // namespace kit

namespace account_screens {
class ActionRow;
}

class EditorItemsSection : public QWidget {
  Q_OBJECT

 public:
  using Open = std::function<void(UnsavedMovement)>;

  // The store and the draft outlive the section.
  EditorItemsSection(CofferStore& store, TransactionDraft& draft, CurrencyCode currency, Open open,
                     QWidget* parent = nullptr);

  // What the sheet is opened with, from the draft as it is now.
  static UnsavedMovement movement(const CofferStore& store, const TransactionDraft& draft);
  // The pending lines fitted to the draft's spending, summed in `currency`.
  static Money itemsTotal(const TransactionDraft& draft, const CurrencyCode& currency);

  void setCurrency(CurrencyCode currency);
  // Draws again from the draft.
  void refresh();
  // Builds the movement and hands it to `open`.
  void openItems();

  struct RemainderRow {
    Uuid categoryID;
    kit::KitLabel* title = nullptr;
    // The amount and " short" or " over", in the caution colour.
    kit::KitLabel* value = nullptr;
    Money remainder;
  };
  kit::KitLabel* countLabel() const noexcept { return count_; }
  kit::AmountText* totalText() const noexcept { return total_; }
  QWidget* summaryRow() const noexcept { return summary_; }
  const std::vector<RemainderRow>& remainderRows() const noexcept { return remainderRows_; }
  // "Items in this transaction" or "Add what was bought".
  account_screens::ActionRow* openButton() const noexcept { return button_; }
  kit::KitLabel* explanation() const noexcept { return explanation_; }

 private:
  CofferStore& store_;
  TransactionDraft& draft_;
  CurrencyCode currency_;
  Open open_;
  QWidget* summary_ = nullptr;
  kit::KitLabel* count_ = nullptr;
  kit::AmountText* total_ = nullptr;
  QWidget* remainders_ = nullptr;
  std::vector<RemainderRow> remainderRows_;
  account_screens::ActionRow* button_ = nullptr;
  QWidget* explanationRow_ = nullptr;
  kit::KitLabel* explanation_ = nullptr;
};

}  // namespace coffer
