// The cost of the sync change triggers: 10,000 transactions, each with two
// entries, inserted and committed in one write on a database at the current
// schema, with sync off (argument 0) and on (argument 1). With sync on every
// transaction row and both of its entries fire a trigger that writes the
// transaction's outbox row.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "db/access/app_database.h"
#include "db/access/connection.h"

namespace {

using coffer::AppDatabase;
using coffer::Connection;
using coffer::Statement;

constexpr int kTransactions = 10000;
constexpr const char* kStamp = "2024-03-05 14:07:09.250";

// Gives a migrated in-memory database holding one account and one category. Their fixed ids must
// match the literals that insertTransactions() writes into its entries.
Connection openLedger() {
  sqlite3* handle = nullptr;
  const int rc =
      sqlite3_open_v2(":memory:", &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // SQLite usually hands back a handle even when the open fails, so it is wrapped before the
  // result is checked.
  Connection db(handle);
  if (rc != SQLITE_OK) throw std::runtime_error("cannot open an in-memory database");
  db.exec("PRAGMA foreign_keys = ON; PRAGMA recursive_triggers = OFF; PRAGMA temp_store = MEMORY;");
  AppDatabase::migrator().apply(db);
  db.prepare(
        "INSERT INTO account (id, name, type, currency, openingDate, createdAt, updatedAt) "
        "VALUES ('6F1C2A52-0B7E-4C1B-9A0E-3D2F4B5C6D7E', 'Current', 'checking', 'EUR', "
        "'2014-01-01', ?1, ?1)")
      .bind(1, kStamp)
      .run();
  db.prepare(
        "INSERT INTO category (id, name, kind, createdAt, updatedAt) "
        "VALUES ('0A9B8C7D-6E5F-4A3B-8C2D-1E0F9A8B7C6D', 'Groceries', 'expense', ?1, ?1)")
      .bind(1, kStamp)
      .run();
  return db;
}

// Builds a 36-character id in which kind keeps rows with the same n apart: 1 for a transaction, 2
// and 3 for its entries. identifier(2, 255) gives "00000002-0000-4000-8000-0000000000FF".
std::string identifier(int kind, int n) {
  char text[40];
  std::snprintf(text, sizeof text, "%08X-0000-4000-8000-%012X", kind, n);
  return text;
}

void insertTransactions(Connection& db) {
  db.exec("BEGIN IMMEDIATE");
  Statement transaction = db.prepare(
      "INSERT INTO ledgerTransaction (id, date, memo, status, createdAt, updatedAt) "
      "VALUES (?1, ?2, 'weekly shop', 'cleared', ?3, ?3)");
  Statement entry = db.prepare(
      "INSERT INTO entry (id, transactionId, accountId, categoryId, amountMinor, currency, "
      "createdAt, updatedAt) "
      "VALUES (?1, ?2, '6F1C2A52-0B7E-4C1B-9A0E-3D2F4B5C6D7E', ?3, ?4, 'EUR', ?5, ?5)");
  for (int n = 0; n < kTransactions; ++n) {
    const std::string id = identifier(1, n);
    char date[11];
    // Days stop at 28, so the date exists in every month: n = 13 gives 2017-02-14. The ten
    // characters and the terminator fill the buffer exactly.
    std::snprintf(date, sizeof date, "20%02d-%02d-%02d", 14 + n % 10, 1 + n % 12, 1 + n % 28);
    transaction.reset();
    transaction.bindAll(id, std::string(date), std::string(kStamp)).run();
    for (int side = 0; side < 2; ++side) {
      entry.reset();
      entry.bind(1, identifier(2 + side, n)).bind(2, id).bind(5, kStamp);
      if (side == 0) {
        entry.bind(3, "0A9B8C7D-6E5F-4A3B-8C2D-1E0F9A8B7C6D").bind(4, -2500);
      } else {
        // SQLite keeps bindings across a reset, so the null is bound explicitly, or the first
        // entry's category could carry over. The two amounts, -2500 and 2500, sum to zero.
        entry.bindNull(3).bind(4, 2500);
      }
      entry.run();
    }
  }
  db.exec("COMMIT");
}

void BM_InsertTransactions(benchmark::State& state) {
  const bool syncOn = state.range(0) == 1;
  Connection db = openLedger();
  for (auto _ : state) {
    state.PauseTiming();
    // Sync goes off before the deletes, so clearing the last round queues no changes. The same ids
    // are inserted again each round, so the old rows must be gone first.
    db.exec("UPDATE syncControl SET enabled = 0 WHERE id = 1");
    db.exec("DELETE FROM ledgerTransaction; DELETE FROM syncOutbox;");
    db.prepare("UPDATE syncControl SET enabled = ? WHERE id = 1").bind(1, syncOn).run();
    state.ResumeTiming();

    insertTransactions(db);
  }
  // Holds the last round only. With sync on, 30,000 inserted rows must leave 10,000 outbox rows,
  // since entries share their transaction's row.
  if (db.queryInt64("SELECT count(*) FROM syncOutbox") != (syncOn ? kTransactions : 0)) {
    state.SkipWithError("unexpected outbox size");
  }
  // An item is one transaction with both its entries.
  state.SetItemsProcessed(state.iterations() * kTransactions);
}

BENCHMARK(BM_InsertTransactions)->ArgName("syncOn")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
