#include "db/repositories/sql_product_linking.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "core/dates/timestamp.h"
#include "db/access/stored_time.h"
#include "db/records/product_records.h"
#include "db/repositories/product_names.h"
#include "db/repositories/sql_receipt_line_repository.h"
#include "db/repositories/sql_receipt_repository.h"

namespace coffer {

namespace {

constexpr const char* kUnlinked =
    "SELECT r.id AS lineId, r.transactionId AS transactionId, t.payeeId AS payeeId\n"
    "FROM receiptLineItem r\n"
    "JOIN ledgerTransaction t ON t.id = r.transactionId\n"
    "WHERE r.productId IS NULL AND r.kind = 'product' AND t.deletedAt IS NULL";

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
    std::unordered_map<std::string, std::optional<Uuid>> payeeOfLine;
    std::unordered_set<std::string> transactions;
    Statement rows = db.prepare(kUnlinked);
    while (rows.step()) {
      std::optional<Uuid> payee;
      if (const auto text = rows.optionalText(2)) payee = Uuid::parse(*text);
      payeeOfLine.emplace(rows.text(0), payee);
      transactions.insert(rows.text(1));
    }

    std::vector<std::pair<ReceiptLineItem, std::optional<Uuid>>> unlinked;
    if (payeeOfLine.empty()) return unlinked;
    const std::vector<std::string> ids(transactions.begin(), transactions.end());
    for (ReceiptLineItem& line : SqlReceiptLineRepository::linesOfTransactions(db, ids)) {
      const auto found = payeeOfLine.find(line.id.uuidString());
      if (found != payeeOfLine.end()) unlinked.emplace_back(std::move(line), found->second);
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
