// The ten-year ledger with products and receipt lines.
//
// receiptLedger() grows the shared ledger, once, by 2,000 products and
// 200,000 receipt lines, four on each of its first 50,000 category entries
// in the entry's category (positions from 0 within each transaction): nine
// in ten are product lines, of which nine in ten name a product; the rest
// are adjustments. Its own seeded
// generator keeps the shared ledger unchanged.
#pragma once

#include "bench/ledger_fixture.h"

namespace coffer::bench {

struct ReceiptLineShape {
  static constexpr int products = 2000;
  static constexpr int lines = 200000;
};

namespace detail {

inline void growReceiptLines(Ledger& ledger) {
  Random random(20250303);
  const std::string now = storedTimestampText(timestampNow());
  ledger.database->writer().write([&](Connection& db) {
    std::vector<std::string> products;
    Statement product =
        db.prepare("INSERT INTO product (id, name, createdAt, updatedAt) VALUES (?1, ?2, ?3, ?3)");
    for (int p = 0; p < ReceiptLineShape::products; ++p) {
      products.push_back(uuidFrom(random).uuidString());
      product.bindAll(products.back(), "Product " + std::to_string(p), now).run();
      product.reset();
    }

    std::vector<std::pair<std::string, std::string>> entries;  // transaction, category
    {
      Statement rows = db.prepare(
          "SELECT transactionId, categoryId FROM entry WHERE categoryId IS NOT NULL "
          "ORDER BY rowid");
      while (rows.step()) entries.emplace_back(rows.text(0), rows.text(1));
    }
    Statement line = db.prepare(
        "INSERT INTO receiptLineItem (id, transactionId, productId, categoryId, rawText, "
        "quantityMilli, lineTotalMinor, currency, kind, sortOrder, createdAt, updatedAt) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 'EUR', ?8, ?9, ?10, ?10)");
    std::string previous;
    std::int64_t position = 0;
    for (int l = 0; l < ReceiptLineShape::lines; ++l) {
      // Consecutive lines share an entry, so each itemised transaction has several.
      const auto& [transaction, category] =
          entries[static_cast<std::size_t>(l / 4) % entries.size()];
      position = transaction == previous ? position + 1 : 0;
      previous = transaction;
      const bool adjustment = uniform(random, 0, 9) == 0;
      const bool linked = !adjustment && uniform(random, 0, 9) != 0;
      std::optional<std::string> productID;
      if (linked)
        productID =
            products[static_cast<std::size_t>(uniform(random, 0, ReceiptLineShape::products - 1))];
      line.bindAll(uuidFrom(random).uuidString(), transaction, productID, category,
                   "ITEM " + std::to_string(l % 5000), uniform(random, 1, 3) * 1000,
                   uniform(random, 50, 5000), adjustment ? "adjustment" : "product", position, now)
          .run();
      line.reset();
    }
  });
}

}  // namespace detail

inline Ledger& receiptLedger() {
  static Ledger& ledger = []() -> Ledger& {
    Ledger& shared = sharedLedger();
    detail::growReceiptLines(shared);
    return shared;
  }();
  return ledger;
}

}  // namespace coffer::bench
