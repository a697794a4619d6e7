// The items of one transaction as its items sheet edits them: editable
// lines (amounts kept as typed text, read in the transaction's currency
// when needed), what the transaction books to each category, the product
// catalogue with its matcher and the proposals for the lines, the products
// invented and the suggestions declined on the way.
//
// One model per sheet, on the user-interface thread. It loads once, from a
// saved transaction (its stored items, else the lines read from an attached
// photo) or from a transaction still being entered; it reads and writes
// through the app model, never a repository. Every field is observed
// through `changed`; a write that leaves a field equal tells nobody.
//
// A line's amount text is read leniently (no separator imposed); a text
// that does not read is an unreadable amount, never an error. Amounts the
// model writes into lines are plain amount texts in the system locale.
#pragma once

#include <QFuture>
#include <QObject>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/model/reference_operation_values.h"
#include "core/categories/suggestion_key.h"
#include "core/ledger/ledger_transaction.h"
#include "core/money/money.h"
#include "core/receipts/pending_itemization.h"
#include "core/receipts/product.h"
#include "core/receipts/product_matcher.h"
#include "core/receipts/receipt.h"
#include "core/support/uuid.h"

namespace coffer {

class CofferStore;
class ReceiptTextRecognizer;

class ReceiptItemsModel : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kLogCategory = "receipts";

  struct Line {
    Uuid id;
    std::string rawText;
    std::int64_t quantityMilli = 1000;
    std::string amountText;
    Uuid categoryID;
    ReceiptLineKind kind = ReceiptLineKind::product;
    std::optional<Money> unitPrice;
    std::optional<Uuid> productID;
    std::optional<PackageUnit> quantityUnit;
    friend bool operator==(const Line&, const Line&) = default;
  };

  // Lines of one kind and one product (or one comparison text without a
  // product), in line order; `id` is their key.
  struct Group {
    std::string id;
    std::vector<Line> lines;
    friend bool operator==(const Group&, const Group&) = default;
  };

  enum class Observed {
    lines,
    storedAmounts,
    followsLines,
    categoryTotal,
    firstCategory,
    transaction,
    addedCategories,
    isLoading,
    hasLoaded,
    isProposed,
    products,
    proposals,
    failure,
    payeeID,
    matcher,
    invented,
    declines,
    mixedCategories,
  };

  using Amounts = std::map<Uuid, Money>;
  using Proposals = std::unordered_map<Uuid, ProductMatch>;

  // Without `recognizer` an attached photo is read by the on-device
  // recognizer in its default languages.
  explicit ReceiptItemsModel(CurrencyCode currency,
                             std::shared_ptr<ReceiptTextRecognizer> recognizer = nullptr,
                             QObject* parent = nullptr);

  const CurrencyCode& currency() const noexcept { return currency_; }

#define COFFER_ITEMS_FIELD(Type, name, Setter)          \
  const Type& name() const noexcept { return name##_; } \
  void Setter(Type value) { assign(Observed::name, name##_, std::move(value)); }

  COFFER_ITEMS_FIELD(std::vector<Line>, lines, setLines)
  COFFER_ITEMS_FIELD(Amounts, storedAmounts, setStoredAmounts)
  COFFER_ITEMS_FIELD(bool, followsLines, setFollowsLines)
  COFFER_ITEMS_FIELD(std::optional<Money>, categoryTotal, setCategoryTotal)
  COFFER_ITEMS_FIELD(std::optional<Uuid>, firstCategory, setFirstCategory)
  COFFER_ITEMS_FIELD(std::optional<LedgerTransaction>, transaction, setTransaction)
  COFFER_ITEMS_FIELD(std::vector<Uuid>, addedCategories, setAddedCategories)
  COFFER_ITEMS_FIELD(bool, isLoading, setIsLoading)
  COFFER_ITEMS_FIELD(bool, hasLoaded, setHasLoaded)
  COFFER_ITEMS_FIELD(bool, isProposed, setIsProposed)
  COFFER_ITEMS_FIELD(std::vector<Product>, products, setProducts)
  COFFER_ITEMS_FIELD(Proposals, proposals, setProposals)
  COFFER_ITEMS_FIELD(std::optional<std::string>, failure, setFailure)
  COFFER_ITEMS_FIELD(std::optional<Uuid>, payeeID, setPayeeID)
  COFFER_ITEMS_FIELD(std::vector<Product>, invented, setInvented)
  COFFER_ITEMS_FIELD(std::vector<SuggestionKey>, declines, setDeclines)
  // The categories the transaction books in more than one currency: their
  // items cannot be checked against it.
  COFFER_ITEMS_FIELD(std::set<Uuid>, mixedCategories, setMixedCategories)

#undef COFFER_ITEMS_FIELD

  // Not compared: every write tells.
  const ProductMatcher& matcher() const noexcept { return matcher_; }
  void setMatcher(ProductMatcher matcher);

  // Loading, once in the model's life: a later call returns at once. Each
  // ends with isLoading false, whatever happened; a failure is logged by
  // its error's type and worded in `failure`.
  QFuture<void> load(CofferStore& store, Uuid savedTransactionID);
  QFuture<void> load(CofferStore& store, UnsavedMovement unsaved);

  // The steps of loading.
  void setAmounts(Amounts amounts, bool follow);
  void proposeProducts();
  // What the transaction books to each category: per category the sum of
  // its entries, in their currency.
  static Amounts amountsByCategory(const LedgerTransaction& transaction);
  // The categories whose entries carry more than one currency.
  static std::set<Uuid> mixedCurrencyCategories(const LedgerTransaction& transaction);
  // The line of a stored item, its amount as plain text.
  static Line line(const ReceiptLineItem& item);

  // Derived values, worked out on every read.
  Amounts categoryAmounts() const;
  std::vector<Uuid> categories() const;
  std::optional<Uuid> mainCategory() const;
  std::vector<Group> groups() const;

  // The rows' operations.
  void update(const Line& line);
  void addCategory(const Uuid& categoryID);
  void chooseProduct(const std::optional<Uuid>& productID, const Line& line);

  // Reading the lines.
  std::optional<Money> amount(const Line& line) const;
  std::vector<ReceiptLineItem> lineItems() const;
  const Line* firstUnreadableAmount() const;
  const Line* firstNamelessLine() const;
  // Per category with items, what it books minus its items' sum, where not
  // zero; none when the check cannot be made.
  std::optional<Amounts> differences() const;
  bool canSave() const;
  std::optional<Money> total(const std::vector<Line>& lines) const;
  std::optional<std::string> productName(const Line& line) const;
  std::string productName(const Uuid& productID) const;
  std::optional<Uuid> productID(const std::string& named) const;

  // Editing.
  void addLine();
  void removeLines(const std::set<std::size_t>& offsets);
  void removeLines(const std::vector<Line>& lines);
  void split(const Line& line);
  void linkProduct(const std::string& named, const Line& line);
  void declineProposal(const Line& line);
  void acceptDifference(const Uuid& categoryID);

  // Ending.
  std::vector<ReceiptLineItem> savedItems(const Uuid& transactionID) const;
  struct AutoLinked {
    std::vector<ReceiptLineItem> items;
    std::vector<Product> made;
  };
  AutoLinked autoLinked(const std::vector<ReceiptLineItem>& items) const;
  PendingItemization pendingItemization(const Uuid& transactionID) const;
  // The new products, the items, (when the amounts follow the lines) the
  // transaction split again over them and the scanned `papers`, in one
  // write through the app model; then the aliases and declines are
  // recorded. True when stored.
  QFuture<bool> save(CofferStore& store, Uuid transactionID, std::vector<PaperClaim> papers = {});

 signals:
  void changed(coffer::ReceiptItemsModel::Observed field);

 private:
  template <class T>
  void assign(Observed field, T& member, T value) {
    if (member == value) return;
    member = std::move(value);
    emit changed(field);
  }
  QFuture<void> scanAttachments(CofferStore& store, const Uuid& transactionID);
  void loadFailed(const std::exception_ptr& error, const char* what);
  const Product* knownProduct(const Uuid& productID) const;
  std::string amountText(const Money& money) const;

  const CurrencyCode currency_;
  std::shared_ptr<ReceiptTextRecognizer> recognizer_;
  std::vector<Line> lines_;
  Amounts storedAmounts_;
  bool followsLines_ = false;
  std::optional<Money> categoryTotal_;
  std::optional<Uuid> firstCategory_;
  std::optional<LedgerTransaction> transaction_;
  std::vector<Uuid> addedCategories_;
  bool isLoading_ = true;
  bool hasLoaded_ = false;
  bool isProposed_ = false;
  std::vector<Product> products_;
  Proposals proposals_;
  std::optional<std::string> failure_;
  std::optional<Uuid> payeeID_;
  ProductMatcher matcher_;
  std::vector<Product> invented_;
  std::vector<SuggestionKey> declines_;
  std::set<Uuid> mixedCategories_;
  bool saving_ = false;
};

}  // namespace coffer
