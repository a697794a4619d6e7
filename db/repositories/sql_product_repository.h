// Products and their aliases (the texts a shop prints for a product) in a
// space's database. Products are removed for good; a product's name is one
// name per product, ignoring letter case and counting deleted products.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/receipts/product.h"
#include "core/repositories/product_repository.h"
#include "core/repositories/usage_records.h"
#include "core/support/uuid.h"
#include "db/access/app_database.h"
#include "db/access/connection.h"

namespace coffer {

class SqlProductRepository final : public ProductRepository {
 public:
  explicit SqlProductRepository(AppDatabase database) : database(std::move(database)) {}

  // The live products by name byte by byte, then id. An id that is not a
  // UUID fails the read (CofferDBError CorruptRow).
  std::vector<Product> products() override;
  // The same inside the caller's read or write.
  static std::vector<Product> liveProducts(Connection& db);
  // The names of deleted products, which no new product may take.
  std::vector<std::string> deletedProductNames();
  // Validates (ProductError) before any change, then stores the product with
  // its name trimmed, keeping a stored row's createdAt and deletedAt. A name
  // another product holds ignoring letter case fails with the database's
  // uniqueness error.
  void saveProduct(const Product& product) override;
  // The same inside the caller's write.
  static void storeProduct(Connection& db, const Product& product);
  // An id without a row is no error.
  void deleteProductRow(const Uuid& productID) override;
  // Lines of every kind outside the trash, and aliases.
  ProductUsage usage(const Uuid& productID) override;
  // CofferDBError UnknownProduct, changing nothing, when the replacement is
  // the product itself or not a live product. Lines in the trash move too.
  void deleteProduct(const Uuid& productID, const std::optional<Uuid>& replacement) override;
  // By payee id, then text.
  std::vector<ProductAlias> aliases() override;
  // Replaces the alias's own row and any alias of the payee under the same
  // trimmed text. The payee and the product must have rows.
  void saveAlias(const ProductAlias& alias) override;
  // An id without a row is no error.
  void deleteAlias(const Uuid& aliasID) override;

 private:
  AppDatabase database;
};

}  // namespace coffer
