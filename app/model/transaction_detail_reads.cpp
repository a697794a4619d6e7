/*
 * Runs the database reads behind a transaction's editor and detail page on the store's pool and
 * hands back futures. Both entry points check for an open space on the calling thread, then give
 * the task its own copies of the repository handles it needs. An error in a read does not leave
 * the task: the gaps fall back to an empty result, while the detail keeps what it had read so far
 * and names the error.
 */
#include "app/model/transaction_detail_reads.h"

#include <algorithm>
#include <exception>
#include <span>

#include "app/model/coffer_store.h"
#include "app/support/error_type_name.h"
#include "app/support/thread_handoff.h"
#include "db/access/connection.h"
#include "db/records/investment_records.h"
#include "db/records/product_records.h"
#include "db/repositories/transaction_filter_sql.h"
#include "platform/system_log.h"

namespace coffer {

namespace {

// The first trade, in stored order, that records the transaction; a row
// that does not decode is passed over.
std::optional<Trade> tradeOfTransaction(Connection& db, const Uuid& transactionID) {
  Statement rows =
      db.prepare(TradeRecord::selectAllSQL() + " WHERE transactionId = ? ORDER BY rowid");
  rows.bind(1, transactionID.uuidString());
  while (rows.step()) {
    if (std::optional<Trade> found = TradeRecord::fromRow(rows).toModel()) return found;
  }
  return std::nullopt;
}

// The products with these ids, deleted ones included; long lists in batches.
std::vector<Product> productsWithIDs(Connection& db, const std::vector<Uuid>& ids) {
  std::vector<std::string> texts;
  for (const Uuid& id : ids) texts.push_back(id.uuidString());
  // Sorting brings equal ids together, which unique needs to drop them: B, A, B becomes A, B.
  // Without this a repeated id could fall into two batches and its product be read twice.
  std::sort(texts.begin(), texts.end());
  texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
  std::vector<Product> products;
  forEachInListBatch(texts, [&](std::span<const std::string> batch) {
    // Prepared anew for each batch, because the number of placeholders follows the batch's size.
    Statement rows =
        db.prepare(ProductRecord::selectAllSQL() + " WHERE " + sqlInList("id", batch.size()));
    // SQL parameters count from 1, the batch from 0.
    for (std::size_t i = 0; i < batch.size(); ++i) rows.bind(static_cast<int>(i + 1), batch[i]);
    while (rows.step()) products.push_back(ProductRecord::fromRow(rows).toProduct());
  });
  return products;
}

}  // namespace

QFuture<CategoryAmounts> itemizationGaps(CofferStore& store, Uuid transactionID) {
  if (!store.environment()) return QtFuture::makeReadyFuture(CategoryAmounts{});
  return onPool(store.pool(), [lines = store.environment()->receiptLines, transactionID] {
    try {
      return lines->categoryRemainders(transactionID).remainders;
    } catch (...) {
      SystemLog::write(SystemLog::Level::error, CofferStore::kLogCategory,
                       "read failed: " + errorTypeName(std::current_exception()));
      // To the caller a failed read looks the same as a transaction without gaps; the log alone
      // tells them apart.
      return CategoryAmounts{};
    }
  });
}

QFuture<TransactionDetailReading> readTransactionDetail(CofferStore& store, Uuid transactionID) {
  if (!store.environment()) return QtFuture::makeReadyFuture(TransactionDetailReading{});
  const AppEnvironment& environment = *store.environment();
  // The captures are made on the calling thread, so the task does not reach through the
  // environment reference, which may no longer hold once the task runs.
  return onPool(store.pool(), [transactions = environment.transactions,
                               lines = environment.receiptLines,
                               attachments = environment.attachments,
                               database = environment.database, transactionID] {
    TransactionDetailReading reading;
    // Set before the first read, so that a failed run still counts as one in an open space.
    reading.spaceOpen = true;
    try {
      reading.transaction = transactions->transaction(transactionID);
      // Not finding the transaction is an answer, not a failure: the run ends with `failure` unset
      // and the later fields none.
      if (!reading.transaction) {
        reading.missing = true;
        return reading;
      }
      reading.trade = database.writer().read(
          [&](Connection& db) { return tradeOfTransaction(db, transactionID); });
      reading.lines = lines->lines(transactionID);
      reading.attachments = attachments->attachments(transactionID);
      std::vector<Uuid> named;
      for (const ReceiptLineItem& line : *reading.lines) {
        if (line.productID) named.push_back(*line.productID);
      }
      std::unordered_map<Uuid, Product> products;
      // When no line names a product the query is skipped, yet an empty map is still stored below,
      // which marks the read as done.
      if (!named.empty()) {
        for (Product& product :
             database.writer().read([&](Connection& db) { return productsWithIDs(db, named); })) {
          // Copied out first, so the key does not depend on a product that is being moved from.
          const Uuid id = product.id;
          products.emplace(id, std::move(product));
        }
      }
      // Stored only once the map is complete: an error while it fills leaves the field none, not
      // half a map.
      reading.products = std::move(products);
    } catch (...) {
      reading.failure = errorTypeName(std::current_exception());
      SystemLog::write(SystemLog::Level::error, CofferStore::kLogCategory,
                       "transaction detail load failed: " + *reading.failure);
    }
    return reading;
  });
}

}  // namespace coffer
