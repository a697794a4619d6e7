/*
 * Reads, stores and deletes products and the aliases that tie a payee's printed text to a product.
 * Reads and writes alike run on the database's writer connection, and each write groups its
 * statements in one call, so its checks and changes belong together. Deleting a product first
 * moves or clears the receipt lines and aliases that name it, then removes the row. Changes to
 * line links are also reported to the kept line groups, whose calls must stay in their order
 * around the updates.
 */
#include "db/repositories/sql_product_repository.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/dates/timestamp.h"
#include "core/support/unicode_text.h"
#include "db/access/coffer_db_error.h"
#include "db/access/stored_time.h"
#include "db/kept/kept_product_lines_internal.h"
#include "db/records/product_records.h"
#include "db/repositories/product_names.h"

namespace coffer {

namespace {

// A JSON array of the ids `ids`.
std::string jsonArray(Connection& db, const std::vector<std::string>& ids) {
  // The ids are bound as parameters, so the engine does the quoting: two ids give "SELECT
  // json_array(?1, ?2)". Parameters count from 1 and the vector from 0, hence the shift when
  // binding.
  std::string sql = "SELECT json_array(";
  for (std::size_t at = 1; at <= ids.size(); ++at)
    sql += (at > 1 ? ", ?" : "?") + std::to_string(at);
  Statement array = db.prepare(sql + ")");
  for (std::size_t at = 0; at < ids.size(); ++at) array.bind(static_cast<int>(at + 1), ids[at]);
  return array.step() ? array.text(0) : "[]";
}

constexpr const char* kLiveProductByName = " WHERE deletedAt IS NULL ORDER BY name, id";
constexpr const char* kDeleteProduct = "DELETE FROM product WHERE id = ?1";
// Lines of transactions in the trash are not counted, yet kMoveLines and kClearLines change them
// too. A product with a count of 0 can therefore still have lines that a delete touches.
constexpr const char* kLineUses =
    "SELECT COUNT(*) FROM receiptLineItem l\n"
    "JOIN ledgerTransaction t ON t.id = l.transactionId\n"
    "WHERE l.productId = ?1 AND t.deletedAt IS NULL";
constexpr const char* kAliasUses = "SELECT COUNT(*) FROM productAlias WHERE productId = ?1";
constexpr const char* kLiveProductCount =
    "SELECT COUNT(*) FROM product WHERE id = ?1 AND deletedAt IS NULL";
constexpr const char* kMoveLines =
    "UPDATE receiptLineItem SET productId = ?1, updatedAt = ?2 WHERE productId = ?3";
constexpr const char* kMoveAliases =
    "UPDATE productAlias SET productId = ?1, updatedAt = ?2 WHERE productId = ?3";
constexpr const char* kClearLines =
    "UPDATE receiptLineItem SET productId = NULL, updatedAt = ?1 WHERE productId = ?2";
constexpr const char* kDeleteAliasesOf = "DELETE FROM productAlias WHERE productId = ?1";
constexpr const char* kByPayeeAndText = " ORDER BY payeeId, rawText";
// Matches by id as well as by payee and text, so saving an alias again under a new text removes
// its old row before the insert reuses the id.
constexpr const char* kReplacedAliases =
    "DELETE FROM productAlias WHERE id = ?1 OR (payeeId = ?2 AND rawText = ?3)";
constexpr const char* kDeleteProductAlias = "DELETE FROM productAlias WHERE id = ?1";

std::int64_t countOf(Connection& db, const char* sql, const std::string& id) {
  Statement row = db.prepare(sql);
  row.bind(1, id);
  return row.step() && !row.isNull(0) ? row.int64(0) : 0;
}

}  // namespace

std::vector<Product> SqlProductRepository::products() {
  return database.writer().read([](Connection& db) { return liveProducts(db); });
}

std::vector<Product> SqlProductRepository::liveProducts(Connection& db) {
  std::vector<Product> products;
  Statement rows = db.prepare(ProductRecord::selectAllSQL() + kLiveProductByName);
  while (rows.step()) products.push_back(ProductRecord::fromRow(rows).toProduct());
  return products;
}

// Names of soft-deleted rows only, in no set order; a row without a name is skipped.
std::vector<std::string> SqlProductRepository::deletedProductNames() {
  return database.writer().read([](Connection& db) {
    std::vector<std::string> names;
    Statement rows = db.prepare("SELECT name FROM product WHERE deletedAt IS NOT NULL");
    while (rows.step())
      if (!rows.isNull(0)) names.push_back(rows.text(0));
    return names;
  });
}

void SqlProductRepository::saveProduct(const Product& product) {
  database.writer().write([&](Connection& db) { storeProduct(db, product); });
}

// Runs inside the caller's write. The name is stored trimmed, and a row already stored keeps its
// createdAt and deletedAt, so saving a soft-deleted product does not revive it. The name is
// claimed before the row is saved, so a refused name leaves the row as it was.
void SqlProductRepository::storeProduct(Connection& db, const Product& product) {
  product.validate();
  Product trimmed = product;
  trimmed.name = std::string(text::trimmed(product.name));
  ProductRecord record = ProductRecord::fromProduct(trimmed, timestampNow());
  if (std::optional<ProductRecord> stored = ProductRecord::fetchOne(db, record.id)) {
    record.createdAt = stored->createdAt;
    record.deletedAt = stored->deletedAt;
  }
  ProductNames(db).claim(trimmed.id, trimmed.name);
  record.save(db);
}

// Removes the row alone and moves no lines or aliases itself, unlike deleteProduct. An id that is
// not stored matches nothing.
void SqlProductRepository::deleteProductRow(const Uuid& productID) {
  database.writer().write(
      [&](Connection& db) { db.prepare(kDeleteProduct).bind(1, productID.uuidString()).run(); });
}

ProductUsage SqlProductRepository::usage(const Uuid& productID) {
  const std::string id = productID.uuidString();
  return database.writer().read([&](Connection& db) {
    return ProductUsage{.items = countOf(db, kLineUses, id),
                        .aliases = countOf(db, kAliasUses, id)};
  });
}

void SqlProductRepository::deleteProduct(const Uuid& productID,
                                         const std::optional<Uuid>& replacement) {
  const std::string product = productID.uuidString();
  database.writer().write([&](Connection& db) {
    const std::string now = storedTimestampText(timestampNow());
    if (replacement) {
      const std::string kept = replacement->uuidString();
      // Checked inside the write and before any change. A soft-deleted replacement counts as 0 and
      // is refused like an unknown one.
      if (*replacement == productID || countOf(db, kLiveProductCount, kept) != 1)
        throw CofferDBError(CofferDBError::UnknownProduct{*replacement});
      // The kept line groups of both products are rewritten once.
      detail::KeptProductLinesAside aside(db);
      db.prepare(kMoveLines).bindAll(kept, now, product).run();
      // Both ids are passed because the move changes both groups: the old product loses its lines
      // and the kept one gains them.
      aside.regrouped(jsonArray(db, {product, kept}));
      db.prepare(kMoveAliases).bindAll(kept, now, product).run();
    } else {
      detail::KeptProductLinesAside aside(db);
      const std::string products = jsonArray(db, {product});
      // Must come before the clear: afterwards no line names the product, so its lines could no
      // longer be found by it.
      aside.unlinking(products);
      db.prepare(kClearLines).bindAll(now, product).run();
      aside.regrouped(products);
      db.prepare(kDeleteAliasesOf).bind(1, product).run();
    }
    // Last, once no line or alias names the product. For a product that is not stored each
    // statement matches nothing, which is no error.
    db.prepare(kDeleteProduct).bind(1, product).run();
  });
}

std::vector<ProductAlias> SqlProductRepository::aliases() {
  return database.writer().read([](Connection& db) {
    std::vector<ProductAlias> aliases;
    Statement rows = db.prepare(ProductAliasRecord::selectAllSQL() + kByPayeeAndText);
    while (rows.step()) aliases.push_back(ProductAliasRecord::fromRow(rows).toAlias());
    return aliases;
  });
}

void SqlProductRepository::saveAlias(const ProductAlias& alias) {
  ProductAlias trimmed = alias;
  trimmed.rawText = std::string(text::trimmed(alias.rawText));
  // Thrown before the write starts, so a blank text removes no stored alias.
  if (trimmed.rawText.empty()) throw ProductError(ProductError::EmptyName{});
  database.writer().write([&](Connection& db) {
    const ProductAliasRecord record = ProductAliasRecord::fromAlias(trimmed, timestampNow());
    // Clears the way for the insert: if alias A holds a payee and text and alias B is saved with
    // the same pair, A is deleted and B takes its place.
    db.prepare(kReplacedAliases).bindAll(record.id, record.payeeId, record.rawText).run();
    record.insert(db);
  });
}

void SqlProductRepository::deleteAlias(const Uuid& aliasID) {
  database.writer().write(
      [&](Connection& db) { db.prepare(kDeleteProductAlias).bind(1, aliasID.uuidString()).run(); });
}

}  // namespace coffer
