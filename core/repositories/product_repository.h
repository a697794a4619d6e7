// Stored products, receipt lines and the receipt kinds learnt per shop.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/money/money.h"
#include "core/receipts/product.h"
#include "core/receipts/receipt.h"
#include "core/repositories/usage_records.h"
#include "core/support/uuid.h"

namespace coffer {

class ProductRepository {
 public:
  virtual ~ProductRepository() = default;

  virtual std::vector<Product> products() = 0;
  // The name is trimmed; a deleted product stays deleted.
  virtual void saveProduct(const Product& product) = 0;
  // Only the row: its lines lose their product, and an alias naming it
  // refuses the deletion.
  virtual void deleteProductRow(const Uuid& productID) = 0;
  virtual ProductUsage usage(const Uuid& productID) = 0;
  // Aliases and receipt lines move to the replacement; without one the
  // aliases are deleted and the lines lose their product.
  virtual void deleteProduct(const Uuid& productID, const std::optional<Uuid>& replacement) = 0;
  virtual std::vector<ProductAlias> aliases() = 0;
  // The printed text is trimmed and must not be empty (ProductError EmptyName).
  virtual void saveAlias(const ProductAlias& alias) = 0;
  virtual void deleteAlias(const Uuid& aliasID) = 0;
};

class ReceiptKindRepository {
 public:
  virtual ~ReceiptKindRepository() = default;

  // The printed texts remembered for the payee with their kinds.
  virtual std::map<std::string, ReceiptLineKind> kindAliases(const Uuid& payeeID) = 0;
  // Each trimmed text of the lines is remembered as an adjustment exactly
  // when its last line is one; other texts are left alone.
  virtual void rememberKinds(const Uuid& payeeID, const std::vector<ReceiptLineItem>& lines) = 0;
};

// How a transaction's receipt lines stand against its category amounts.
struct CategoryRemainders {
  // Per category whose lines do not add up to its amount: the amount minus
  // the lines' sum, in the amount's currency. Matching categories and
  // categories without lines are absent.
  CategoryAmounts remainders;
  // Set when the lines cannot be weighed against the amounts at all (a
  // line's category the transaction does not carry, a line in another
  // currency than its category, a category in several currencies); the
  // remainders are then empty.
  std::optional<ReceiptLineError> misfit;

  bool linesFit() const { return !misfit.has_value(); }
  bool isBalanced() const { return linesFit() && remainders.empty(); }
};

class ReceiptLineRepository {
 public:
  virtual ~ReceiptLineRepository() = default;

  // In line order.
  virtual std::vector<ReceiptLineItem> lines(const Uuid& transactionID) = 0;
  // Each transaction's lines in line order; transactions without lines are
  // absent.
  virtual std::unordered_map<Uuid, std::vector<ReceiptLineItem>> linesByTransaction(
      const std::unordered_set<Uuid>& transactionIDs) = 0;
  virtual CategoryRemainders categoryRemainders(const Uuid& transactionID) = 0;
  // The transaction's lines become exactly these, in this order.
  virtual void saveLines(const std::vector<ReceiptLineItem>& lines, const Uuid& transactionID) = 0;
};

}  // namespace coffer
