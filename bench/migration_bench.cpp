// Bringing a ten-year ledger written at v022 up to the current schema, and
// the last step alone that makes the full-text tables again over one
// written at v073.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "core/dates/calendar_date.h"
#include "core/support/uuid.h"
#include "db/access/app_database.h"
#include "db/access/connection.h"

namespace {

using namespace coffer;

Connection openMemory() {
  sqlite3* raw = nullptr;
  sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  Connection db(raw);
  db.exec("PRAGMA foreign_keys = ON");
  return db;
}

// Runs on schema 22 and on schema 73, so its statements may name only columns that both have. The
// account and the category go in first because the entries refer to them by the ids A and C.
void fillTenYears(Connection& db, int transactions) {
  const char* stamp = "2025-01-01 00:00:00.000";
  db.exec("BEGIN");
  db.prepare(
        "INSERT INTO account (id, name, type, currency, openingDate, createdAt, updatedAt) "
        "VALUES ('A', 'Current', 'checking', 'EUR', '2015-01-01', ?, ?)")
      .bindAll(stamp, stamp)
      .run();
  db.prepare(
        "INSERT INTO category (id, name, kind, createdAt, updatedAt) VALUES ('C', 'Food', "
        "'expense', ?, ?)")
      .bindAll(stamp, stamp)
      .run();
  Statement transaction = db.prepare(
      "INSERT INTO ledgerTransaction (id, date, memo, status, createdAt, updatedAt) VALUES (?, ?, "
      "?, 'cleared', ?, ?)");
  Statement entry = db.prepare(
      "INSERT INTO entry (id, transactionId, accountId, categoryId, amountMinor, currency, "
      "createdAt, updatedAt) "
      "VALUES (?, ?, 'A', ?, ?, 'EUR', ?, ?)");
  for (int i = 0; i < transactions; ++i) {
    std::string id = Uuid::timeOrdered().uuidString();
    // The dates wrap after 3,650 days: i = 0 gives 2015-01-01, 3649 gives 2024-12-28 and 3650 is
    // 2015-01-01 again, so 100,000 transactions put 27 or 28 on each day.
    std::string date = CalendarDate{2015, 1, 1}.addingDays(i % 3650).isoString();
    transaction.bindAll(id, date, "Groceries " + std::to_string(i), stamp, stamp).run();
    // SQLite takes no new bindings on a statement that has run until it is reset.
    transaction.reset();
    // The account side carries no category; the category side below has the opposite amount, so
    // -1250 and 1250 sum to zero.
    entry
        .bindAll(Uuid::timeOrdered().uuidString(), id, std::optional<std::string>(),
                 std::int64_t{-1250}, stamp, stamp)
        .run();
    entry.reset();
    entry
        .bindAll(Uuid::timeOrdered().uuidString(), id, std::string("C"), std::int64_t{1250}, stamp,
                 stamp)
        .run();
    entry.reset();
  }
  db.exec("COMMIT");
}

void BM_MigrateV022LedgerToCurrent(benchmark::State& state) {
  const auto& migrator = AppDatabase::migrator();
  for (auto _ : state) {
    state.PauseTiming();
    Connection db = openMemory();
    migrator.apply(db, 22);
    fillTenYears(db, static_cast<int>(state.range(0)));
    state.ResumeTiming();
    migrator.apply(db);
  }
}
BENCHMARK(BM_MigrateV022LedgerToCurrent)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RemakeSearchTables(benchmark::State& state) {
  const auto& migrator = AppDatabase::migrator();
  for (auto _ : state) {
    state.PauseTiming();
    Connection db = openMemory();
    migrator.apply(db, 73);
    fillTenYears(db, static_cast<int>(state.range(0)));
    state.ResumeTiming();
    // The explicit target keeps migrations after 74 out of the figure.
    migrator.apply(db, 74);
  }
}
BENCHMARK(BM_RemakeSearchTables)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
