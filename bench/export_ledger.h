// The ten-year ledger at the size of a whole-ledger export: its 100,000
// transactions with 300,000 receipt lines.
//
// exportLedger() grows the receipt ledger (bench/receipt_ledger.h: 200,000
// lines on the first 50,000 category entries), once, by 100,000 more lines,
// four on each of the next 25,000 category entries in the entry's category,
// every one naming a product and holding a unit price. Its own seeded
// generator keeps the shared ledger unchanged.
#pragma once

#include <stdexcept>

#include "bench/ledger_fixture.h"
#include "bench/receipt_ledger.h"

namespace coffer::bench {

struct ExportShape {
  static constexpr int addedLines = 100000;
  static constexpr int receiptLines = ReceiptLineShape::lines + addedLines;
};

namespace detail {

inline void growExportLines(Ledger& ledger) {
  Random random(20250404);
  const std::string now = storedTimestampText(timestampNow());
  ledger.database->writer().write([&](Connection& db) {
    std::vector<std::string> products;
    {
      Statement rows = db.prepare("SELECT id FROM product ORDER BY rowid");
      while (rows.step()) products.push_back(rows.text(0));
    }
    std::vector<std::pair<std::string, std::string>> entries;  // transaction, category
    {
      Statement rows = db.prepare(
          "SELECT transactionId, categoryId FROM entry WHERE categoryId IS NOT NULL "
          "ORDER BY rowid LIMIT ?1 OFFSET ?2");
      // Past the receipt lines' entries; from the first on a ledger too small for that.
      for (const int offset : {ReceiptLineShape::lines / 4, 0}) {
        rows.bindAll(ExportShape::addedLines / 4, offset);
        while (rows.step()) entries.emplace_back(rows.text(0), rows.text(1));
        if (!entries.empty()) break;
        rows.reset();
      }
      if (entries.empty()) throw std::runtime_error("the ledger has no categorised entry");
    }
    Statement line = db.prepare(
        "INSERT INTO receiptLineItem (id, transactionId, productId, categoryId, rawText, "
        "quantityMilli, unitPriceMinor, lineTotalMinor, currency, kind, sortOrder, createdAt, "
        "updatedAt) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 'EUR', 'product', ?9, ?10, ?10)");
    std::string previous;
    std::int64_t position = 0;
    for (int l = 0; l < ExportShape::addedLines; ++l) {
      const auto& [transaction, category] =
          entries[static_cast<std::size_t>(l / 4) % entries.size()];
      position = transaction == previous ? position + 1 : 0;
      previous = transaction;
      const std::int64_t quantity = uniform(random, 1, 3);
      const std::int64_t unitPrice = uniform(random, 50, 2500);
      line.bindAll(uuidFrom(random).uuidString(), transaction,
                   products[static_cast<std::size_t>(
                       uniform(random, 0, static_cast<std::int64_t>(products.size()) - 1))],
                   category, "ARTICLE " + std::to_string(l % 3000), quantity * 1000, unitPrice,
                   quantity * unitPrice, position, now)
          .run();
      line.reset();
    }
  });
}

}  // namespace detail

inline Ledger& exportLedger() {
  static Ledger& ledger = []() -> Ledger& {
    Ledger& grown = receiptLedger();
    detail::growExportLines(grown);
    return grown;
  }();
  return ledger;
}

}  // namespace coffer::bench
