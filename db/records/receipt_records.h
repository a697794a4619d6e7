// The rows of the `receiptLineItem` and `receipt` tables as plain records.
//
// A line's position within its transaction is `sortOrder`; the model keeps
// it only as the order of the list. Reading a row is strict about storage
// types (CofferDBError CorruptRow naming the column); the conversion to the
// model then checks identifiers, kind and unit in column order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dates/timestamp.h"
#include "core/receipts/receipt.h"
#include "db/access/connection.h"
#include "db/records/record_columns.h"

namespace coffer {

struct ReceiptLineItemRecord {
  static constexpr std::string_view databaseTableName = "receiptLineItem";

  std::string id;
  std::string transactionId;
  std::optional<std::string> receiptId;
  std::optional<std::string> productId;
  std::string categoryId;
  std::string rawText;
  std::int64_t quantityMilli = 0;
  // "litre", "kilogram", "unit" or NULL.
  std::optional<std::string> quantityUnit;
  // In the line total's currency.
  std::optional<std::int64_t> unitPriceMinor;
  std::int64_t lineTotalMinor = 0;
  std::string currency;
  // "product" or "adjustment".
  std::string kind;
  std::int64_t sortOrder = 0;
  Timestamp createdAt;
  Timestamp updatedAt;

  static constexpr RecordColumn<ReceiptLineItemRecord> columns[] = {
      {"id", &ReceiptLineItemRecord::id},
      {"transactionId", &ReceiptLineItemRecord::transactionId},
      {"receiptId", &ReceiptLineItemRecord::receiptId},
      {"productId", &ReceiptLineItemRecord::productId},
      {"categoryId", &ReceiptLineItemRecord::categoryId},
      {"rawText", &ReceiptLineItemRecord::rawText},
      {"quantityMilli", &ReceiptLineItemRecord::quantityMilli},
      {"quantityUnit", &ReceiptLineItemRecord::quantityUnit},
      {"unitPriceMinor", &ReceiptLineItemRecord::unitPriceMinor},
      {"lineTotalMinor", &ReceiptLineItemRecord::lineTotalMinor},
      {"currency", &ReceiptLineItemRecord::currency},
      {"kind", &ReceiptLineItemRecord::kind},
      {"sortOrder", &ReceiptLineItemRecord::sortOrder},
      {"createdAt", &ReceiptLineItemRecord::createdAt},
      {"updatedAt", &ReceiptLineItemRecord::updatedAt},
  };

  // The line stored under its own transactionID at `sortOrder`, with
  // createdAt = updatedAt = `now` cut to the millisecond. The unit price is
  // stored by its minor units alone. Never fails.
  static ReceiptLineItemRecord fromLineItem(const ReceiptLineItem& line, std::int64_t sortOrder,
                                            Timestamp now);

  // Throws CofferDBError CorruptRow("receiptLineItem", id, field), checking
  // "id", "transactionId", "receiptId", "productId", "categoryId", "kind",
  // "quantityUnit" in that order. The currency is upper-cased and serves the
  // unit price too.
  ReceiptLineItem toLineItem() const;

  static ReceiptLineItemRecord fromRow(const Statement& row);
  static const std::string& selectAllSQL();
  static std::optional<ReceiptLineItemRecord> fetchOne(Connection& db, std::string_view id);

  // A plain INSERT; an existing id fails with the engine's constraint error.
  void insert(Connection& db) const;
  // Writes every column of the row with this id; false when there is none.
  [[nodiscard]] bool update(Connection& db) const;
  // Update, else insert: never INSERT OR REPLACE, whose implicit delete
  // would leave the line's search row behind.
  void save(Connection& db) const;

  friend bool operator==(const ReceiptLineItemRecord&, const ReceiptLineItemRecord&) = default;
};

struct ReceiptRecord {
  static constexpr std::string_view databaseTableName = "receipt";

  std::string id;
  std::string transactionId;
  std::optional<std::string> merchantText;
  std::int64_t printedTotalMinor = 0;
  std::string currency;
  // "%04d-%02d-%02d" or NULL.
  std::optional<std::string> printedDate;
  std::optional<std::string> accountId;
  std::optional<std::string> recognizedText;
  // The receipt's place among its transaction's receipts.
  std::int64_t sortOrder = 0;
  Timestamp createdAt;
  Timestamp updatedAt;

  static constexpr RecordColumn<ReceiptRecord> columns[] = {
      {"id", &ReceiptRecord::id},
      {"transactionId", &ReceiptRecord::transactionId},
      {"merchantText", &ReceiptRecord::merchantText},
      {"printedTotalMinor", &ReceiptRecord::printedTotalMinor},
      {"currency", &ReceiptRecord::currency},
      {"printedDate", &ReceiptRecord::printedDate},
      {"accountId", &ReceiptRecord::accountId},
      {"recognizedText", &ReceiptRecord::recognizedText},
      {"sortOrder", &ReceiptRecord::sortOrder},
      {"createdAt", &ReceiptRecord::createdAt},
      {"updatedAt", &ReceiptRecord::updatedAt},
  };

  // The receipt stored under `transactionId` at `sortOrder`, with
  // createdAt = updatedAt = `now` cut to the millisecond. Never fails.
  static ReceiptRecord fromReceipt(const Receipt& receipt, std::string transactionId,
                                   std::int64_t sortOrder, Timestamp now);
  // Throws CofferDBError CorruptRow("receipt", id, field), checking "id",
  // "transactionId", "printedDate", "accountId" in that order. The currency
  // is upper-cased.
  Receipt toReceipt() const;

  static ReceiptRecord fromRow(const Statement& row);
  static const std::string& selectAllSQL();
  static std::optional<ReceiptRecord> fetchOne(Connection& db, std::string_view id);

  // A plain INSERT; an existing id fails with the engine's constraint error.
  void insert(Connection& db) const;
  // Writes every column of the row with this id; false when there is none.
  [[nodiscard]] bool update(Connection& db) const;
  // Update, else insert.
  void save(Connection& db) const;

  friend bool operator==(const ReceiptRecord&, const ReceiptRecord&) = default;
};

}  // namespace coffer
