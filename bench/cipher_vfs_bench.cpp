// The cost of page encryption: 100,000 ledger rows inserted in one
// transaction and read back, on SQLite's own unix VFS (argument 0) and on
// the encrypting VFS with a raw key (argument 1).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>

#include "bench/private_folder.h"
#include "db/cipher/cipher_vfs.h"
#include "db/cipher/decoded_page_cache.h"

namespace {

using coffer::CipherKey;
using coffer::CipherLayer;

constexpr int kRows = 100000;

void check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    throw std::runtime_error(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  }
}

sqlite3* openDatabase(const std::string& path, bool encrypted) {
  sqlite3* db = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  if (encrypted) {
    std::uint8_t bytes[32];
    for (int i = 0; i < 32; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    CipherKey key = CipherKey::raw(std::span<const std::uint8_t, 32>(bytes, 32));
    check(CipherLayer::open(path, &key, flags, &db), db);
  } else {
    check(sqlite3_open_v2(path.c_str(), &db, flags, "unix"), db);
  }
  check(sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr), db);
  return db;
}

void insertRows(sqlite3* db) {
  check(sqlite3_exec(db,
                     "CREATE TABLE ledgerTransaction(id INTEGER PRIMARY KEY, date TEXT NOT NULL,"
                     " payee TEXT NOT NULL, memo TEXT, amountMinor INTEGER NOT NULL);"
                     "BEGIN",
                     nullptr, nullptr, nullptr),
        db);
  sqlite3_stmt* insert = nullptr;
  check(sqlite3_prepare_v2(db,
                           "INSERT INTO ledgerTransaction(date, payee, memo, amountMinor)"
                           " VALUES (?1, ?2, ?3, ?4)",
                           -1, &insert, nullptr),
        db);
  for (int i = 0; i < kRows; ++i) {
    char date[16];
    char payee[32];
    char memo[64];
    std::snprintf(date, sizeof date, "20%02d-%02d-%02d", 15 + i % 10, 1 + i % 12, 1 + i % 28);
    std::snprintf(payee, sizeof payee, "Payee %d", i % 997);
    std::snprintf(memo, sizeof memo, "Groceries and sundries, receipt %d", i);
    sqlite3_bind_text(insert, 1, date, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, payee, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, memo, -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(insert, 4, (i % 2 ? -1 : 1) * (i * 37 % 100000));
    check(sqlite3_step(insert), db);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
}

void removeDatabase(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
}

// Open, create, insert in one transaction, close (which checkpoints).
void BM_InsertRows(benchmark::State& state) {
  const bool encrypted = state.range(0) == 1;
  coffer::bench::PrivateFolder folder;
  const std::string path = folder.file("insert.sqlite");
  for (auto _ : state) {
    sqlite3* db = openDatabase(path, encrypted);
    insertRows(db);
    sqlite3_close(db);
    state.PauseTiming();
    removeDatabase(path);
    state.ResumeTiming();
  }
  state.SetLabel(encrypted ? "encrypted" : "plain");
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_InsertRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int scanRows(sqlite3* db) {
  sqlite3_stmt* select = nullptr;
  check(sqlite3_prepare_v2(db, "SELECT id, date, payee, memo, amountMinor FROM ledgerTransaction",
                           -1, &select, nullptr),
        db);
  std::int64_t total = 0;
  std::size_t bytes = 0;
  int count = 0;
  while (sqlite3_step(select) == SQLITE_ROW) {
    total += sqlite3_column_int64(select, 4);
    bytes += static_cast<std::size_t>(sqlite3_column_bytes(select, 3));
    ++count;
  }
  sqlite3_finalize(select);
  benchmark::DoNotOptimize(total);
  benchmark::DoNotOptimize(bytes);
  return count;
}

// Every row read back through a fresh connection: each page is read from the
// file, and on the encrypting VFS checked and decrypted, once.
void BM_ReadRows(benchmark::State& state) {
  const bool encrypted = state.range(0) == 1;
  coffer::bench::PrivateFolder folder;
  const std::string path = folder.file("read.sqlite");
  {
    sqlite3* db = openDatabase(path, encrypted);
    insertRows(db);
    sqlite3_close(db);
  }
  for (auto _ : state) {
    sqlite3* db = openDatabase(path, encrypted);
    int count = scanRows(db);
    sqlite3_close(db);
    if (count != kRows) state.SkipWithError("rows missing");
  }
  state.SetLabel(encrypted ? "encrypted" : "plain");
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ReadRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same reads on a connection kept open with a page cache that holds the
// table, as the pool's connections keep theirs between reads.
void BM_ReadRowsCached(benchmark::State& state) {
  const bool encrypted = state.range(0) == 1;
  coffer::bench::PrivateFolder folder;
  const std::string path = folder.file("cached.sqlite");
  sqlite3* db = openDatabase(path, encrypted);
  insertRows(db);
  check(sqlite3_exec(db, "PRAGMA cache_size = -32768", nullptr, nullptr, nullptr), db);
  scanRows(db);
  for (auto _ : state) {
    if (scanRows(db) != kRows) state.SkipWithError("rows missing");
  }
  sqlite3_close(db);
  state.SetLabel(encrypted ? "encrypted" : "plain");
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ReadRowsCached)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same reads on a connection kept open after another connection's write
// of one row: SQLite drops the reader's whole cache then, and reads every
// page again through the VFS. Argument 2: encrypted, with the layer's cache
// of decoded pages off, so every page is checked and decrypted again.
void BM_ReadRowsAfterWrite(benchmark::State& state) {
  const bool encrypted = state.range(0) >= 1;
  const std::size_t decodedBytes = coffer::DecodedPageCache::shared().capacity();
  if (state.range(0) == 2) coffer::DecodedPageCache::shared().setCapacity(0);
  coffer::bench::PrivateFolder folder;
  const std::string path = folder.file("after-write.sqlite");
  sqlite3* writer = openDatabase(path, encrypted);
  insertRows(writer);
  sqlite3* reader = openDatabase(path, encrypted);
  check(sqlite3_exec(reader, "PRAGMA cache_size = -32768", nullptr, nullptr, nullptr), reader);
  scanRows(reader);
  std::int64_t step = 1;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string edit = "UPDATE ledgerTransaction SET amountMinor = amountMinor + " +
                             std::to_string(step) + " WHERE id = 5000";
    check(sqlite3_exec(writer, edit.c_str(), nullptr, nullptr, nullptr), writer);
    step = -step;
    state.ResumeTiming();
    if (scanRows(reader) != kRows) state.SkipWithError("rows missing");
  }
  sqlite3_close(reader);
  sqlite3_close(writer);
  coffer::DecodedPageCache::shared().setCapacity(decodedBytes);
  state.SetLabel(state.range(0) == 2 ? "encrypted, no decoded cache"
                 : encrypted         ? "encrypted"
                                     : "plain");
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ReadRowsAfterWrite)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
