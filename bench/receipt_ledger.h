// The ten-year ledger with products and receipt lines.
//
// receiptLedger() grows the shared ledger, once, by 2,000 products and
// 200,000 receipt lines, four on each of its first 50,000 category entries
// in the entry's category (positions from 0 within each transaction): nine
// in ten are product lines, of which nine in ten name a product; the rest
// are adjustments. Its own seeded
// generator keeps the shared ledger unchanged.
//
// tenYearReceiptLedger() grows it instead by 300,000 lines (scaled with the
// ledger, COFFER_BENCH_LEDGER_SCALE), four on each of a quarter as many
// category entries spread evenly over the whole ten years. A program uses
// one of the two.
#pragma once

#include "bench/ledger_fixture.h"

namespace coffer::bench {

struct ReceiptLineShape {
  static constexpr int products = 2000;
  static constexpr int lines = 200000;
  static constexpr int tenYearLines = 300000;
};

namespace detail {

// `lines` lines, on the first entries or spread over all of them.
inline void growReceiptLines(Ledger& ledger, int lines, bool spread) {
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
    const auto groups = static_cast<std::size_t>(lines / 4);
    for (int l = 0; l < lines; ++l) {
      // Consecutive lines share an entry, so each itemised transaction has several.
      const auto group = static_cast<std::size_t>(l / 4);
      const auto& [transaction, category] =
          entries[spread ? group * entries.size() / groups : group % entries.size()];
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
    detail::growReceiptLines(shared, ReceiptLineShape::lines, false);
    return shared;
  }();
  return ledger;
}

inline Ledger& tenYearReceiptLedger() {
  static Ledger& ledger = []() -> Ledger& {
    Ledger& shared = sharedLedger();
    detail::growReceiptLines(shared, ReceiptLineShape::tenYearLines / 10 * shared.scaleTenths,
                             true);
    return shared;
  }();
  return ledger;
}

}  // namespace coffer::bench
