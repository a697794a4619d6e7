/*
 * Turns products, product aliases and receipt kind aliases into flat rows, and the first two back
 * again. Data goes out from the model through fromProduct or fromAlias to a write, and comes in
 * from a statement row through fromRow to toProduct or toAlias, where the UUID texts are checked.
 * The SQL and its bindings derive from each record's columns list, so a new field needs an entry
 * there as well as in the conversions.
 */
#include "db/records/product_records.h"

#include "db/records/record_internal.h"

namespace coffer {

ProductRecord ProductRecord::fromProduct(const Product& product, Timestamp now) {
  ProductRecord r;
  r.id = product.id.uuidString();
  r.name = product.name;
  r.defaultCategoryId = uuidText(product.defaultCategoryID);
  r.packageSizeMilli = product.packageSizeMilli;
  if (product.packageUnit) r.packageUnit = std::string(toText(*product.packageUnit));
  // Stored text keeps milliseconds, so 10:15:30.123456 is cut to 10:15:30.123; otherwise this
  // record would differ under operator== from its own row read back. Since update writes every
  // column, saving this record over an existing row also resets createdAt and clears deletedAt.
  r.createdAt = r.updatedAt = toStoredPrecision(now);
  return r;
}

Product ProductRecord::toProduct() const {
  // Given the id text as stored, so an error can name the row even when the id itself does not
  // parse.
  RecordConversion convert(databaseTableName, id);
  Product product;
  product.id = convert.uuid(id, "id");
  product.name = name;
  // Text that does not parse leaves the product without a category instead of failing the load;
  // writing that product back then stores NULL.
  if (defaultCategoryId) product.defaultCategoryID = Uuid::parse(*defaultCategoryId);
  product.packageSizeMilli = packageSizeMilli;
  // A unit text such as "ounce" reads as none while the size stays, so a product can have a size
  // without a unit.
  if (packageUnit) product.packageUnit = packageUnitFromText(*packageUnit);
  return product;
}

ProductRecord ProductRecord::fromRow(const Statement& row) {
  return readColumns<ProductRecord>(row);
}

const std::string& ProductRecord::selectAllSQL() {
  return recordStatements<ProductRecord>().selectAll;
}

std::optional<ProductRecord> ProductRecord::fetchOne(Connection& db, std::string_view id) {
  return fetchOneRecord<ProductRecord>(db, id);
}

void ProductRecord::insert(Connection& db) const { insertRecord(db, *this); }

bool ProductRecord::update(Connection& db) const { return updateRecord(db, *this); }

void ProductRecord::save(Connection& db) const { saveRecord(db, *this); }

// MARK: productAlias

ProductAliasRecord ProductAliasRecord::fromAlias(const ProductAlias& alias, Timestamp now) {
  ProductAliasRecord r;
  r.id = alias.id.uuidString();
  r.payeeId = alias.payeeID.uuidString();
  r.rawText = alias.rawText;
  r.productId = alias.productID.uuidString();
  r.createdAt = r.updatedAt = toStoredPrecision(now);
  return r;
}

ProductAlias ProductAliasRecord::toAlias() const {
  RecordConversion convert(databaseTableName, id);
  // Checked in column order.
  Uuid aliasID = convert.uuid(id, "id");
  // With both this and productId malformed, the error names payeeId.
  Uuid payeeID = convert.uuid(payeeId, "payeeId");
  Uuid productID = convert.uuid(productId, "productId");
  return ProductAlias{
      .id = aliasID, .payeeID = payeeID, .rawText = rawText, .productID = productID};
}

ProductAliasRecord ProductAliasRecord::fromRow(const Statement& row) {
  return readColumns<ProductAliasRecord>(row);
}

const std::string& ProductAliasRecord::selectAllSQL() {
  return recordStatements<ProductAliasRecord>().selectAll;
}

void ProductAliasRecord::insert(Connection& db) const { insertRecord(db, *this); }

// MARK: receiptKindAlias

ReceiptKindAliasRecord ReceiptKindAliasRecord::fromAlias(const ReceiptKindAlias& alias,
                                                         Timestamp now) {
  ReceiptKindAliasRecord r;
  r.id = alias.id.uuidString();
  r.payeeId = alias.payeeID.uuidString();
  r.rawText = alias.rawText;
  r.kind = std::string(toText(alias.kind));
  r.createdAt = r.updatedAt = toStoredPrecision(now);
  return r;
}

void ReceiptKindAliasRecord::insert(Connection& db) const { insertRecord(db, *this); }

}  // namespace coffer
