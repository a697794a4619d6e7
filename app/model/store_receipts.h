// The app model's receipt and product operations: the catalogue reads, paper
// claims and product writes. Kept by CofferStore, which each operation runs
// through.
#pragma once

#include <QFuture>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/model/read_result.h"
#include "app/model/receipt_catalogue.h"
#include "app/model/reference_operation_values.h"
#include "core/categories/category.h"
#include "core/receipts/product.h"
#include "core/repositories/usage_records.h"
#include "core/support/uuid.h"

namespace coffer {

class CofferStore;

class StoreReceipts {
 public:
  explicit StoreReceipts(CofferStore& store) noexcept : store_(store) {}
  StoreReceipts(const StoreReceipts&) = delete;
  StoreReceipts& operator=(const StoreReceipts&) = delete;

  // Every product, for choosing among them; a failed read is its error
  // (logged), never an empty list. Without a space, none.
  QFuture<ReadResult<std::vector<Product>>> productList();
  // The three reads of a receipt intake's catalogue, whole or its first
  // failure (the caller logs it). Without a space, an empty catalogue.
  // Shared, as the futures copy what they carry: the one reader may move
  // its fields out.
  QFuture<ReadResult<std::shared_ptr<ReceiptCatalogue>>> receiptCatalogue();

  // Each claim in its own write; a failed one is reported and the next
  // still attached.
  QFuture<void> attachReceiptPapers(std::vector<PaperClaim> claims);
  QFuture<std::int64_t> backfillProductLinks();
  QFuture<bool> saveProduct(Product product);
  QFuture<std::optional<ProductUsage>> productUsage(Uuid productID);
  QFuture<bool> deleteProduct(Uuid productID, std::optional<Uuid> replacementID);
  // The categories receipt items may go to, worked out from `categories` on
  // every call: the expense categories not archived, by sort order, then by
  // name in plain character order (upper case before lower), then in the
  // loaded order (coffer_store_receipt_options.cpp).
  std::vector<Category> receiptCategoryOptions() const;

 private:
  CofferStore& store_;
};

}  // namespace coffer
