#include "db/repositories/sql_product_linking.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/dates/timestamp.h"
#include "db/access/stored_time.h"
#include "db/records/product_records.h"
#include "db/records/receipt_records.h"
#include "db/repositories/kept_product_lines_internal.h"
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

// A line's row, found by its id alone (from the id's index); then the lines
// linked by their rows while they still have no product, in one statement
// over a bound JSON array of [row, product] pairs walked in its order: one
// statement journal for every line instead of one each. The unary plus
// keeps the planner from starting at the product index, which would walk
// the array once per unlinked line.
constexpr const char* kLineRow = "SELECT rowid FROM receiptLineItem WHERE id = ?1";
constexpr const char* kLinkRows =
    "UPDATE receiptLineItem SET productId = json_extract(link.value, '$[1]'), updatedAt = ?2\n"
    "FROM json_each(?1) AS link\n"
    "WHERE receiptLineItem.rowid = json_extract(link.value, '$[0]') AND +receiptLineItem.productId "
    "IS NULL\n"
    "RETURNING receiptLineItem.rowid";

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

    // The lines are found in the order of their ids and linked in the order
    // of their rows, so each pass walks its tree forward. Both run in this
    // one write, so a row found is still the line of that id when written.
    struct Link {
      std::string line;
      std::string product;
      std::int64_t row = 0;
    };
    std::vector<Link> ordered;
    ordered.reserve(links.size());
    for (const auto& [line, product] : links)
      ordered.push_back({line.uuidString(), product.uuidString()});
    std::sort(ordered.begin(), ordered.end(),
              [](const Link& a, const Link& b) { return a.line < b.line; });
    {
      Statement find = db.prepare(kLineRow);
      std::size_t found = 0;
      for (Link& each : ordered) {
        find.reset();
        find.bind(1, each.line);
        if (!find.step()) continue;
        each.row = find.int64(0);
        if (&ordered[found] != &each) ordered[found] = std::move(each);
        ++found;
      }
      ordered.resize(found);
    }
    std::sort(ordered.begin(), ordered.end(),
              [](const Link& a, const Link& b) { return a.row < b.row; });

    // Product ids are canonical UUID texts: nothing in them needs escaping.
    std::string pairs = "[";
    pairs.reserve(ordered.size() * 64 + 2);
    for (const Link& each : ordered) {
      if (pairs.size() > 1) pairs += ',';
      pairs += '[';
      pairs += std::to_string(each.row);
      pairs += ",\"";
      pairs += each.product;
      pairs += "\"]";
    }
    pairs += ']';
    std::int64_t linked = 0;
    if (!ordered.empty()) {
      // The kept line groups take the linked lines in one pass.
      detail::KeptProductLinesAside aside(db);
      std::string rows = "[";
      Statement link = db.prepare(kLinkRows);
      link.bindAll(pairs, storedTimestampText(now));
      while (link.step()) {
        if (linked++ > 0) rows += ',';
        rows += std::to_string(link.int64(0));
      }
      rows += ']';
      aside.linked(rows);
    }
    SqlReceiptRepository::fillPackageUnits(db, now);
    return linked;
  });
}

}  // namespace coffer
