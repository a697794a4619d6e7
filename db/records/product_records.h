// The rows of the `product`, `productAlias` and `receiptKindAlias` tables as
// plain records.
//
// A product's category and unit are read leniently: a category id that is
// not a UUID reads as no category, a unit other than "litre", "kilogram" or
// "unit" as no unit. Every other identifier must be a UUID (CofferDBError
// CorruptRow naming the table, the row's id as stored and the column).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/dates/timestamp.h"
#include "core/receipts/product.h"
#include "core/receipts/receipt.h"
#include "db/access/connection.h"
#include "db/records/record_columns.h"

namespace coffer {

struct ProductRecord {
  static constexpr std::string_view databaseTableName = "product";

  std::string id;
  std::string name;
  std::optional<std::string> defaultCategoryId;
  std::optional<std::int64_t> packageSizeMilli;
  // "litre", "kilogram", "unit" or NULL.
  std::optional<std::string> packageUnit;
  Timestamp createdAt;
  Timestamp updatedAt;
  std::optional<Timestamp> deletedAt;

  static constexpr RecordColumn<ProductRecord> columns[] = {
      {"id", &ProductRecord::id},
      {"name", &ProductRecord::name},
      {"defaultCategoryId", &ProductRecord::defaultCategoryId},
      {"packageSizeMilli", &ProductRecord::packageSizeMilli},
      {"packageUnit", &ProductRecord::packageUnit, ColumnReading::anyText},
      {"createdAt", &ProductRecord::createdAt},
      {"updatedAt", &ProductRecord::updatedAt},
      {"deletedAt", &ProductRecord::deletedAt},
  };

  // The product with its name as given, createdAt = updatedAt = `now` cut
  // to the millisecond, no deletedAt.
  static ProductRecord fromProduct(const Product& product, Timestamp now);
  // CorruptRow("product", id, "id") for an id that is not a UUID.
  Product toProduct() const;

  static ProductRecord fromRow(const Statement& row);
  static const std::string& selectAllSQL();
  static std::optional<ProductRecord> fetchOne(Connection& db, std::string_view id);

  // A plain INSERT; an existing id or name fails with the engine's error.
  void insert(Connection& db) const;
  // Writes every column of the row with this id; false when there is none.
  [[nodiscard]] bool update(Connection& db) const;
  // Update, else insert.
  void save(Connection& db) const;

  friend bool operator==(const ProductRecord&, const ProductRecord&) = default;
};

struct ProductAliasRecord {
  static constexpr std::string_view databaseTableName = "productAlias";

  std::string id;
  std::string payeeId;
  std::string rawText;
  std::string productId;
  Timestamp createdAt;
  Timestamp updatedAt;

  static constexpr RecordColumn<ProductAliasRecord> columns[] = {
      {"id", &ProductAliasRecord::id},
      {"payeeId", &ProductAliasRecord::payeeId},
      {"rawText", &ProductAliasRecord::rawText},
      {"productId", &ProductAliasRecord::productId},
      {"createdAt", &ProductAliasRecord::createdAt},
      {"updatedAt", &ProductAliasRecord::updatedAt},
  };

  // The alias with its text as given, createdAt = updatedAt = `now`.
  static ProductAliasRecord fromAlias(const ProductAlias& alias, Timestamp now);
  // CorruptRow("productAlias", id, field) for "id", "payeeId", "productId".
  ProductAlias toAlias() const;

  static ProductAliasRecord fromRow(const Statement& row);
  static const std::string& selectAllSQL();

  // A plain INSERT; a taken id or (payee, text) fails with the engine's error.
  void insert(Connection& db) const;

  friend bool operator==(const ProductAliasRecord&, const ProductAliasRecord&) = default;
};

struct ReceiptKindAliasRecord {
  static constexpr std::string_view databaseTableName = "receiptKindAlias";

  std::string id;
  std::string payeeId;
  std::string rawText;
  // "product" or "adjustment".
  std::string kind;
  Timestamp createdAt;
  Timestamp updatedAt;

  static constexpr RecordColumn<ReceiptKindAliasRecord> columns[] = {
      {"id", &ReceiptKindAliasRecord::id},
      {"payeeId", &ReceiptKindAliasRecord::payeeId},
      {"rawText", &ReceiptKindAliasRecord::rawText},
      {"kind", &ReceiptKindAliasRecord::kind},
      {"createdAt", &ReceiptKindAliasRecord::createdAt},
      {"updatedAt", &ReceiptKindAliasRecord::updatedAt},
  };

  // The alias with its text as given, createdAt = updatedAt = `now`.
  static ReceiptKindAliasRecord fromAlias(const ReceiptKindAlias& alias, Timestamp now);

  // A plain INSERT; a taken id or (payee, text) fails with the engine's error.
  void insert(Connection& db) const;

  friend bool operator==(const ReceiptKindAliasRecord&, const ReceiptKindAliasRecord&) = default;
};

}  // namespace coffer
