// The read-only page of one saved transaction, beside the ledger's day list
// while the navigator's transactionDetail holds a row. It starts from what
// the row knows, then reads the transaction, the trade it may record, its
// receipt lines, attachments and the products those lines name, and reads
// again after every reload of the app model (a newer run drops an older
// run's late answer). When the transaction is gone it clears the
// navigator's transactionDetail.
//
// Cards, in order: the header (category symbol, amount); the valuation
// note; the accounts and categories moved; date, status, payee and
// description; the tags; the attachments (DocumentsCard, not for a
// valuation); the receipt items. "Edit transaction" opens the transaction
// editor, or the trade editor for a transaction that records a trade. A
// category row or chip opens the category editor, a product chip the
// product's page, "Items on this receipt" the items sheet.
//
//   auto* detail = new TransactionDetailView(store, navigator, row);
#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/details/transaction_detail_values.h"
#include "app/kit/density_motion.h"
#include "app/kit/sheet_host.h"
#include "app/kit/transaction_row_item.h"
#include "app/support/keyed_task.h"
#include "core/investments/investment.h"
#include "core/receipts/attachment.h"
#include "core/receipts/product.h"

class QAbstractButton;
class QScrollArea;
class QVBoxLayout;

namespace coffer {

class CofferStore;
class DocumentsCard;
class Navigator;
struct TransactionDetailReading;

namespace kit {
class AmountText;
class Card;
class KitLabel;
class PillButton;
class SheetHost;
}  // namespace kit

class TransactionDetailView : public QWidget {
  Q_OBJECT

 public:
  TransactionDetailView(CofferStore& store, Navigator& navigator, TransactionRowItem seed,
                        kit::Density density = kit::kDefaultDensity, QWidget* parent = nullptr);
  ~TransactionDetailView() override;

  // The state the loading runs fill.
  const TransactionRowItem& seed() const noexcept { return seed_; }
  const std::optional<LedgerTransaction>& transaction() const noexcept { return transaction_; }
  const std::vector<ReceiptLineItem>& lines() const noexcept { return lines_; }
  const std::vector<TransactionAttachment>& attachments() const noexcept { return attachments_; }
  const std::unordered_map<Uuid, Product>& products() const noexcept { return products_; }
  const std::optional<Trade>& trade() const noexcept { return trade_; }
  bool isValuation() const noexcept { return isValuation_; }
  // How many runs started, and how many answers were taken.
  int runs() const noexcept { return runs_; }
  int answers() const noexcept { return answers_; }

  // The values drawn from it.
  TransactionRowItem row() const;
  std::vector<CategoryMovement> categoryMovements() const;
  std::vector<std::pair<Uuid, Money>> accountMovements() const;
  CurrencyCode itemsCurrency() const;

  // Reads everything again (the loading task does on every revision).
  void reload();
  // "Edit transaction".
  void edit();
  // What the rows and chips open.
  void openCategory(const Uuid& categoryID);
  void openProduct(const Product& product);
  void reviewItems();

  // The page's parts, for tests and the gallery.
  kit::KitLabel* title() const noexcept { return title_; }
  kit::PillButton* editButton() const noexcept { return edit_; }
  kit::AmountText* headerAmount() const noexcept { return header_; }
  kit::Card* valuationCard() const noexcept { return valuation_; }
  QAbstractButton* investmentsButton() const noexcept { return investments_; }
  kit::KitLabel* accountsLabel() const noexcept { return accountsLabel_; }
  kit::KitLabel* categoriesLabel() const noexcept { return categoriesLabel_; }
  struct MovementRow {
    kit::KitLabel* name = nullptr;
    kit::AmountText* amount = nullptr;
    // A category row that opens its category; null otherwise.
    QAbstractButton* button = nullptr;
    // The paying account's chip under a category row; null when not shown.
    kit::KitLabel* accountChip = nullptr;
  };
  const std::vector<MovementRow>& accountRows() const noexcept { return accountRows_; }
  const std::vector<MovementRow>& categoryRows() const noexcept { return categoryRows_; }
  // The facts by label ("Date", "Status", "Payee", "Description").
  kit::KitLabel* fact(const QString& label) const;
  kit::Card* tagsCard() const noexcept { return tags_; }
  const std::vector<kit::KitLabel*>& tagChips() const noexcept { return tagChips_; }
  DocumentsCard* documentsCard() const noexcept { return documents_; }
  kit::Card* itemsCard() const noexcept { return items_; }
  kit::KitLabel* nothingYet() const noexcept { return nothingYet_; }
  kit::KitLabel* itemsCount() const noexcept { return itemsCount_; }
  // One figure per currency of the lines.
  const std::vector<kit::AmountText*>& itemsTotals() const noexcept { return itemsTotals_; }
  QAbstractButton* itemsButton() const noexcept { return itemsButton_; }
  struct ItemRow {
    kit::KitLabel* text = nullptr;
    kit::KitLabel* quantity = nullptr;  // null for one whole unit
    kit::AmountText* total = nullptr;
    QAbstractButton* category = nullptr;  // disabled when it opens nothing
    QAbstractButton* product = nullptr;   // null for an adjustment
  };
  const std::vector<ItemRow>& itemRows() const noexcept { return itemRows_; }
  // The sheet open over the page, if any.
  kit::SheetHost* sheet() const noexcept { return sheet_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  using Key = std::pair<std::int64_t, std::int64_t>;
  void run(RunTicket ticket);
  void take(const TransactionDetailReading& reading);
  void rebuild();
  void present(QWidget* content);
  QWidget* buildHeaderCard();
  QWidget* buildValuationNote();
  QWidget* buildMovementsCard();
  QWidget* buildFactsCard();
  QWidget* buildTagsCard();
  QWidget* buildItemsCard();

  CofferStore& store_;
  Navigator& navigator_;
  TransactionRowItem seed_;
  kit::Density density_;
  KeyedTask<Key> task_;
  int runs_ = 0;
  int answers_ = 0;
  std::optional<LedgerTransaction> transaction_;
  std::vector<ReceiptLineItem> lines_;
  std::vector<TransactionAttachment> attachments_;
  std::unordered_map<Uuid, Product> products_;
  std::optional<Trade> trade_;
  bool isValuation_ = false;

  QScrollArea* scroll_ = nullptr;
  QWidget* page_ = nullptr;
  QVBoxLayout* column_ = nullptr;
  kit::KitLabel* title_ = nullptr;
  kit::PillButton* edit_ = nullptr;
  kit::AmountText* header_ = nullptr;
  kit::Card* valuation_ = nullptr;
  QAbstractButton* investments_ = nullptr;
  kit::KitLabel* accountsLabel_ = nullptr;
  kit::KitLabel* categoriesLabel_ = nullptr;
  std::vector<MovementRow> accountRows_;
  std::vector<MovementRow> categoryRows_;
  std::vector<std::pair<QString, kit::KitLabel*>> facts_;
  kit::Card* tags_ = nullptr;
  std::vector<kit::KitLabel*> tagChips_;
  DocumentsCard* documents_ = nullptr;
  kit::Card* items_ = nullptr;
  kit::KitLabel* nothingYet_ = nullptr;
  kit::KitLabel* itemsCount_ = nullptr;
  std::vector<kit::AmountText*> itemsTotals_;
  QAbstractButton* itemsButton_ = nullptr;
  std::vector<ItemRow> itemRows_;
  QPointer<kit::SheetHost> sheet_;
};

}  // namespace coffer
