/*
 * Puts rows into a migrated database for the repository tests. Transactions pass through their row
 * records, while products, receipt lines and commitments are plain INSERT statements. Each
 * function works on the connection it is given and opens no write of its own, so a caller can
 * group several seeds in one.
 */
#include "db/tests/support/ledger_seed.h"

namespace coffer::testing {
namespace {

// Gives the plain INSERTs the same stamps on each run; seedTransaction takes its own from the
// clock.
constexpr const char* kSeedStamp = "2025-01-01 00:00:00.000";

}  // namespace

void seedTransaction(Connection& db, const LedgerTransaction& transaction,
                     const TransactionSeed& seed) {
  // Read once, so a trashed row's deletedAt is the very time its record and entries were built
  // with.
  Timestamp now = seedTime();
  TransactionRecord record = TransactionRecord::fromTransaction(transaction, now);
  if (seed.schedule) record.scheduleId = seed.schedule->uuidString();
  if (seed.trashed) record.deletedAt = now;
  // The row goes in before its entries, which refer to it by transactionId.
  record.insert(db);
  EntryRecord::replaceAll(db, transaction, now);
}

void seedProduct(Connection& db, const Uuid& id, const std::string& name) {
  db.prepare("INSERT INTO product (id, name, createdAt, updatedAt) VALUES (?, ?, ?, ?)")
      .bindAll(id.uuidString(), name, kSeedStamp, kSeedStamp)
      .run();
}

Uuid seedReceiptLine(Connection& db, const Uuid& transaction, const Uuid& category,
                     const SeedLine& line) {
  const Uuid id = Uuid::random();
  db.prepare(
        "INSERT INTO receiptLineItem (id, transactionId, productId, categoryId, rawText, "
        "quantityMilli, quantityUnit, lineTotalMinor, currency, kind, createdAt, updatedAt) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
      .bindAll(id.uuidString(), transaction.uuidString(),
               line.product ? std::optional(line.product->uuidString()) : std::nullopt,
               category.uuidString(), line.text, line.quantityMilli, line.unit, line.total,
               line.currency, line.kind, kSeedStamp, kSeedStamp)
      .run();
  return id;
}

void seedSchedule(Connection& db, const Uuid& id, const std::string& name) {
  // Both JSON columns hold an empty object: enough for a scheduleId to point at, but no recurrence
  // or template to read.
  db.prepare(
        "INSERT INTO scheduledTransaction (id, name, startDate, recurrenceJSON, templateJSON, "
        "createdAt, updatedAt) VALUES (?, ?, '2024-01-01', '{}', '{}', ?, ?)")
      .bindAll(id.uuidString(), name, kSeedStamp, kSeedStamp)
      .run();
}

}  // namespace coffer::testing
