// The ten-year ledger with receipt lines, tags and 300,000 receipt lines.
//
// statisticsLedger() takes the ledger of receiptLedger() and taggedLedger()
// (one shared file) and grows it, once, by 100,000 more receipt lines: a
// copy of each of the first 100,000 stored lines on the same transaction,
// product and category, with a price 1 % higher and the next positions. The
// copies' identifiers are their originals' with the first eight digits
// replaced by the copy's row number, so two runs build the same ledger.
#pragma once

#include "bench/ledger_fixture.h"
#include "bench/receipt_ledger.h"
#include "bench/tag_ledger.h"

namespace coffer::bench {

struct StatisticsShape {
  static constexpr int copiedLines = 100000;
  static constexpr int lines = ReceiptLineShape::lines + copiedLines;
};

inline Ledger& statisticsLedger() {
  static Ledger& ledger = []() -> Ledger& {
    receiptLedger();
    Ledger& shared = taggedLedger();
    shared.database->writer().write([](Connection& db) {
      db.prepare(
            "INSERT INTO receiptLineItem (id, transactionId, productId, categoryId, rawText, "
            "quantityMilli, lineTotalMinor, currency, kind, sortOrder, createdAt, updatedAt)\n"
            "SELECT printf('%08X', rowid) || substr(id, 9), transactionId, productId, "
            "categoryId, rawText, quantityMilli, lineTotalMinor + lineTotalMinor / 100, "
            "currency, kind, sortOrder + 4, createdAt, updatedAt\n"
            "FROM receiptLineItem ORDER BY rowid LIMIT ?1")
          .bindAll(StatisticsShape::copiedLines)
          .run();
    });
    return shared;
  }();
  return ledger;
}

}  // namespace coffer::bench
