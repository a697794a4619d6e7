#include "db/repositories/sql_product_linking.h"

#include <iterator>
#include <string>
#include <unordered_map>

#include "core/dates/timestamp.h"
#include "db/access/stored_time.h"
#include "db/records/product_records.h"
#include "db/records/receipt_records.h"
#include "db/repositories/product_names.h"
#include "db/repositories/sql_receipt_repository.h"

namespace coffer {

namespace {

// Every column of the line, then its transaction's payee, in the order the
// lines of a list of transactions are read in.
const std::string& unlinkedSQL() {
  static const std::string sql =
      "SELECT " + qualifiedColumns<ReceiptLineItemRecord>("r") +
      ", t.payeeId AS payeeId\n"
      "FROM receiptLineItem r\n"
      "JOIN ledgerTransaction t ON t.id = r.transactionId\n"
      "WHERE r.productId IS NULL AND r.kind = 'product' AND t.deletedAt IS NULL\n"
      "ORDER BY r.transactionId, r.sortOrder, r.id";
  return sql;
}

constexpr int kPayeeColumn = static_cast<int>(std::size(ReceiptLineItemRecord::columns));

constexpr const char* kUnlinkedCount =
    "SELECT COUNT(*)\n"
    "FROM receiptLineItem r\n"
    "JOIN ledgerTransaction t ON t.id = r.transactionId\n"
    "WHERE r.productId IS NULL AND r.kind = 'product' AND t.deletedAt IS NULL";

constexpr const char* kLink =
    "UPDATE receiptLineItem SET productId = ?1, updatedAt = ?2 WHERE id = ?3 AND productId IS NULL";

}  // namespace

std::vector<std::pair<ReceiptLineItem, std::optional<Uuid>>>
SqlProductLinking::unlinkedProductLines() {
  return database.writer().read([](Connection& db) {
    std::vector<std::pair<ReceiptLineItem, std::optional<Uuid>>> unlinked;
    Statement rows = db.prepare(unlinkedSQL());
    while (rows.step()) {
      std::optional<Uuid> payee;
      if (const auto text = rows.optionalText(kPayeeColumn)) payee = Uuid::parse(*text);
      unlinked.emplace_back(ReceiptLineItemRecord::fromRow(rows).toLineItem(), payee);
    }
    return unlinked;
  });
}

std::int64_t SqlProductLinking::unlinkedProductLineCount() {
  return database.writer().read(
      [](Connection& db) { return db.queryInt64(kUnlinkedCount).value_or(0); });
}

std::int64_t SqlProductLinking::applyLinks(const std::vector<Product>& newProducts,
                                           const std::unordered_map<Uuid, Uuid>& links) {
  for (const Product& product : newProducts) product.validate();
  return database.writer().write([&](Connection& db) {
    const Timestamp now = timestampNow();
    ProductNames names(db);
    for (const Product& product : newProducts) {
      names.claim(product.id, product.name);
      ProductRecord::fromProduct(product, now).insert(db);
    }

    const std::string stamp = storedTimestampText(now);
    std::int64_t linked = 0;
    Statement link = db.prepare(kLink);
    for (const auto& [line, product] : links) {
      link.reset();
      link.bindAll(product.uuidString(), stamp, line.uuidString()).run();
      linked += db.changes();
    }
    SqlReceiptRepository::fillPackageUnits(db, now);
    return linked;
  });
}

}  // namespace coffer
