// The sync store's bulk paths on the generated ten-year ledger
// (bench/ledger_fixture.h):
//
// - BM_ApplyFirstDownload: a first download of 150,000 records into an
//   empty encrypted ledger, applied in batches of 400 as the engine fetches
//   them. The records are every record of the generated ledger as its
//   device would send them (catalogue order), topped up with copies of its
//   transactions under new ids. Decoding the payloads is not timed.
// - BM_ApplyFirstDownloadInBatchesOf/n: the same in batches of n.
// - BM_ApplyFirstDownloadUncachedColumns: the same, each batch to a store
//   of its own, which reads the tables' column lists again.
// - BM_ApplyFirstDownloadOrderedIds: the same download as it would come
//   had the generated ledger (whose ids are random) made its records since
//   ids are time-ordered: its transactions in the order made (date order),
//   they and their child rows under time-ordered ids.
// The downloads count the pages written to the log (pagesWritten).
// - BM_RetryParked: 10,000 parked transactions retried by the next apply,
//   still missing what they refer to (0) or with it arriving (1).
// - BM_OutgoingPayloads: the outgoing record (payload and outbox stamp, one
//   read each) of 100,000 transactions, as the engine asks for them.
// - BM_BuildPayloadsInOneRead: the same payloads built inside one read.
//
// Targets: 150,000 records applied in < 30 s; 100,000 payloads in < 5 s.
//
// Measured (Release, 15 cores shared with other builds and benchmarks at a
// load of 9 to 11, so rough; wall time, then CPU time):
//   BM_ApplyFirstDownload       64-72 s (58-62 s CPU; 375 batches,
//                               nothing parked) - target missed. The batch
//                               commits take a quarter (page encryption,
//                               log writes), the writer's own checkpoints
//                               when the log passes 8,000 pages a tenth,
//                               and the row writes half: index inserts at
//                               random ids, statement journals, search
//                               flushes
//   Since the three kept-totals trigger sets, a batch of 400 transactions
//   dirties about 4,300 pages (the entry id index a quarter, the category
//   and payee sums and the entry amount index most of the rest). Back to
//   back at a load of 9 to 11, before and after checkpoints copy each log
//   page as stored instead of encrypting it again: 121-126 s -> 110-119 s
//   (106-108 s -> 98-100 s CPU; the whole process 187-193 s -> 169-173 s
//   CPU with the checkpoint thread). The commits (page encryption and log
//   writes) take a fifth, the writer's own checkpoints 6 %, the row writes
//   (index inserts and the kept-totals triggers) most of the rest
//   With a run of new transactions applied with the kept totals' insert
//   triggers aside and the totals brought up to date once per batch, back
//   to back at a load of 10 to 13: 110-120 s -> 89-94 s (102-110 s ->
//   82-86 s CPU) - target missed. Of the apply, the commits take 36 %
//   (page encryption 12 %, log writes 12 %), the row writes half (entry
//   and child inserts 23 %, transaction upserts 14 %, savepoints, checks
//   and statements compiled again after the schema changes 12 %), the
//   kept totals' statements 12 %
//   With the log frames written 31 to a write (a frame's header with its
//   page, the frames of a commit held until its commit frame) and the IVs
//   drawn a block at a time, back to back at a load of 10 to 12 with other
//   tests running: main 96.7 / 111.2 s -> 92.6 / 85.0 s (88.0 / 96.0 s
//   -> 83.1 / 80.3 s CPU); alone, 71.6 s (66.9 s CPU) - target missed.
//   The commits now take a fifth of the applying thread (page encryption
//   8 %, the log writes 4 %), the row writes and the kept totals' catch-up
//   most of the rest (entry and child inserts 18 %, transaction upserts
//   11 %, the catch-up 11 %, savepoints 3.5 %); allocations are a fifth of
//   all of it. Encrypting a commit's pages on a few threads side by side
//   was tried: the applying thread's CPU fell, but its wall time did not,
//   as the helper threads waited for cores on the loaded machine
//   With the pages of a commit's frames encrypted (and summed for the
//   log's checksums) on three threads while SQLite writes the frames after
//   them, back to back with main at a load of 5 to 9: main 87.0 / 88.5 /
//   90.6 s (81.4 / 82.9 / 84.6 s CPU) -> 77.9 / 90.9 / 84.6 s (71.1 /
//   81.8 / 76.1 s CPU) - target missed. Encryption was a fifth of the
//   applying thread (AES-CBC and HMAC-SHA512 about equally); the commits
//   are now about a fifth of it, the row writes 55 % and the kept totals'
//   catch-up 17 %. The log no longer grows to 6 GB over the download (the
//   checkpoint thread never finished between two batches, so the log never
//   started again): once it has grown by 128,000 pages a write waits for
//   the copy; 82.8 s (74.8 s CPU) with a log of at most 550 MB. Back to
//   back with main at a load of 3 to 4: 79.0 / 71.4 s (75.1 / 67.3 s CPU)
//   -> 60.2 / 62.2 s (55.3 / 56.6 s CPU) - target missed
//   With a run of new transactions inserted without upserts (their child
//   tables checked for rows in one look-up instead of deleted from), the
//   parked, refused and queued ones looked for once a run, and the kept
//   totals worked out in memory from the run's rows as stored instead of
//   by the statements, back to back with main at a load of 5 to 6: main
//   61.0 / 63.5 s (55.4 / 57.6 s CPU) -> 48.1 / 51.4 s (42.9 / 46.3 s
//   CPU); at a load of 8 to 12, 125.3 / 117.9 s (94.1 / 90.5 s CPU) ->
//   127.0 / 79.4 s (87.6 / 64.4 s CPU) - target missed. The kept
//   totals' catch-up fell from a sixth of the apply to a twentieth; the
//   row inserts themselves (SQLite's B-tree work, a tenth of it copying
//   cells and pages into the change's savepoint) are now over half of it
//   and the commits over a third. One savepoint for 32 changes in place of
//   one each was tried and was slower (166 s, 127 s CPU)
//   With the run's search, document and sync insert triggers aside too
//   (no statement journal for a transaction's or an entry's insert; the
//   search rows written after the run), each pair run side by side with
//   main at a load of 4 to 8: main 84.9 / 78.2 / 76.9 s (70.2 / 69.1 /
//   68.6 s CPU) -> 78.4 / 70.7 / 69.7 s (63.7 / 61.5 / 62.1 s CPU); back
//   to back at a load of 4 to 7, main 77.9 / 74.0 s (69.6 / 67.1 s CPU)
//   -> 66.1 / 68.2 s (58.2 / 61.2 s CPU), though two earlier back-to-back
//   pairs went the other way (64.7 / 69.8 s -> 74.7 / 81.1 s) - target
//   missed. Of the applying thread: the commits 32 % (the frames'
//   writes 16 %, the log's fdatasync 9 %), the changes' own writes 41 %,
//   the kept totals' catch-up with the shares added at restore 16 %,
//   setting triggers aside and back 5.5 %. Tried and dropped: no savepoint
//   per change in the run (4 % less CPU, no less wall) and starting the
//   log's write-back after each batch of frames (slower)
//   The download writes 1.51 million pages to the log, 4,000 a batch of
//   400 (the entry id index a fifth, the category and payee kept rows and
//   the entry amount, payee and date indexes most of the rest). With the
//   log's writes leaving the decoded page cache alone and the row inserts'
//   texts kept per column set and their values bound in place, back to back
//   with main at a load of 4 to 8: main 56.9 / 47.5 s (38.9 / 37.1 s CPU)
//   -> 47.4 / 48.5 s (35.2 / 36.1 s CPU) - target missed
//   The copies' ids ended in "-copy" before, a form the rows' checks take
//   apart; under new random ids, as the ledger's own, a batch of 400 writes
//   ~5,800 pages (2.17 million in all, against 1.51 million). At a load of
//   14 to 17:
//   batches of 400: 109.1 s (60.1 s CPU), 2.17 million pages; 1,200: 60.7 s
//   (38.9 s CPU), 1.39 million; 3,000: 37.7 s (27.9 s CPU), 821,000; 6,000:
//   27.7 s (23.2 s CPU), 510,000. The pages of the indexes at random ids
//   (the entry id, amount, payee and date indexes) are written once a
//   batch however many of its rows land on them, so larger batches write
//   far fewer; the sync backend's pages were then of 3,000 records (now
//   12,000, bench/cloud_sync_bench.cpp). Setting the indexes aside for a
//   first download and building them after is no road here: the kept
//   totals' triggers and many queries name them (INDEXED BY), and fail
//   while one is missing
//   BM_ApplyFirstDownloadOrderedIds  489,000 pages; back to back at a load
//   of 4 to 9, before and after the two changes above: 30.3 / 30.3 s (27.0
//   / 26.9 s CPU) -> 33.3 / 30.6 s (25.7 / 25.3 s CPU)
//   BM_ApplyFirstDownloadUncachedColumns  74 s  (63 s CPU)
//   BM_RetryParked/0            1.03 s (a third decoding the payloads)
//   BM_RetryParked/1            2.6 s  (10,285 applied)
//   BM_OutgoingPayloads         3.9 s  (3.9 s CPU; one read each)
//   BM_BuildPayloadsInOneRead   2.3 s
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/ledger_fixture.h"
#include "core/support/uuid.h"
#include "db/schema/sync_catalogue.h"
#include "db/sync/sql_sync_store.h"
#include "db/sync/sql_sync_store_internal.h"

namespace {

using namespace coffer;
using bench::sharedLedger;

constexpr std::size_t kDownload = 150000;
constexpr std::size_t kBatch = 400;
constexpr std::size_t kParked = 10000;

// The record under a new id: its main row and its children renamed, each
// to an id of the form the ledger's own take (a copy the rows' checks
// would refuse measures refusals, not inserts).
SyncChange copied(const SyncChange& change, const SyncCatalogue::RecordType& type) {
  SyncChange copy = change;
  copy.recordID = Uuid::random().uuidString();
  auto& rows = copy.payload->rows;
  rows[type.table][0][type.key] = SyncValue::text(copy.recordID);
  for (const auto& child : type.children) {
    for (auto& row : rows[child.table]) {
      row[child.parentColumn] = SyncValue::text(copy.recordID);
      auto id = row.find("id");
      if (id != row.end() && id->second.asText() != nullptr)
        id->second = SyncValue::text(Uuid::random().uuidString());
    }
  }
  return copy;
}

// The download, encoded as it travels, in arrival order.
const std::vector<std::pair<std::string, std::string>>& download() {
  static const auto records = [] {
    std::vector<SyncChange> changes;
    sharedLedger().db().writer().read([&](Connection& db) {
      for (const auto& type : SyncCatalogue::recordTypes()) {
        std::vector<std::string> ids;
        {
          Statement rows = db.prepare("SELECT " + detail::quotedName(type.key) + " FROM " +
                                      detail::quotedName(type.table));
          while (rows.step()) ids.push_back(rows.text(0));
        }
        for (const auto& id : ids)
          changes.push_back({type.table, id, detail::buildPayload(type, id, db)});
      }
    });
    const auto& transactionType = *SyncCatalogue::recordType("ledgerTransaction");
    const std::size_t original = changes.size();
    for (std::size_t at = 0; at < original && changes.size() < kDownload; ++at)
      if (changes[at].recordType == "ledgerTransaction")
        changes.push_back(copied(changes[at], transactionType));
    std::vector<std::pair<std::string, std::string>> encoded;
    encoded.reserve(changes.size());
    for (const auto& change : changes)
      encoded.emplace_back(change.recordType + '\n' + change.recordID, change.payload->encoded());
    return encoded;
  }();
  return records;
}

// The download as it would come had the ledger's records been made since
// ids are time-ordered: the generated ledger made its transactions in date
// order, so each run of transactions (the ledger's, then the copies) comes
// in date order, each transaction and each of its child rows under a
// time-ordered id made in that order, and every reference to them renamed
// with them.
const std::vector<std::pair<std::string, std::string>>& orderedDownload() {
  static const auto records = [] {
    const auto& type = *SyncCatalogue::recordType("ledgerTransaction");
    std::vector<SyncChange> changes;
    for (const auto& [name, payload] : download()) {
      const auto cut = name.find('\n');
      changes.push_back({name.substr(0, cut), name.substr(cut + 1), SyncPayload::decoded(payload)});
    }
    const auto dateOf = [&](const SyncChange& change) {
      const SyncValue& date = change.payload->rows.at(type.table).front().at("date");
      return date.asText() != nullptr ? *date.asText() : std::string();
    };
    for (auto run = changes.begin(); run != changes.end();) {
      const auto isTransaction = [&](const SyncChange& c) { return c.recordType == type.table; };
      run = std::find_if(run, changes.end(), isTransaction);
      const auto end = std::find_if_not(run, changes.end(), isTransaction);
      std::stable_sort(run, end, [&](const SyncChange& a, const SyncChange& b) {
        return dateOf(a) < dateOf(b);
      });
      run = end;
    }
    std::unordered_map<std::string, std::string> renamed;
    for (const auto& change : changes) {
      if (change.recordType == type.table) {
        renamed.emplace(change.recordID, Uuid::timeOrdered().uuidString());
        for (const auto& child : type.children) {
          const auto list = change.payload->rows.find(child.table);
          if (list == change.payload->rows.end()) continue;
          for (const auto& row : list->second) {
            const auto id = row.find("id");
            if (id != row.end() && id->second.asText() != nullptr)
              renamed.emplace(*id->second.asText(), Uuid::timeOrdered().uuidString());
          }
        }
      }
    }
    std::vector<std::pair<std::string, std::string>> encoded;
    encoded.reserve(changes.size());
    for (auto& change : changes) {
      for (auto& [table, rows] : change.payload->rows)
        for (auto& row : rows)
          for (auto& [column, value] : row) {
            const std::string* text = value.asText();
            const auto found = text != nullptr ? renamed.find(*text) : renamed.end();
            if (found != renamed.end()) value = SyncValue::text(found->second);
          }
      const auto found = renamed.find(change.recordID);
      if (found != renamed.end()) change.recordID = found->second;
      encoded.emplace_back(change.recordType + '\n' + change.recordID, change.payload->encoded());
    }
    return encoded;
  }();
  return records;
}

// The changes of records [start, end) of `records`, decoded.
std::vector<SyncChange> decodedBatch(
    const std::vector<std::pair<std::string, std::string>>& records, std::size_t start,
    std::size_t end) {
  std::vector<SyncChange> batch;
  for (std::size_t at = start; at < std::min(records.size(), end); ++at) {
    const auto& [name, payload] = records[at];
    const auto cut = name.find('\n');
    batch.push_back({name.substr(0, cut), name.substr(cut + 1), SyncPayload::decoded(payload)});
  }
  return batch;
}

void addOutcome(SqlSyncStore::Outcome& total, const SqlSyncStore::Outcome& outcome) {
  total.applied += outcome.applied;
  total.parked += outcome.parked;
  total.refused += outcome.refused;
  total.keptLocal += outcome.keptLocal;
}

void countOutcome(benchmark::State& state, const SqlSyncStore::Outcome& total) {
  state.counters["applied"] = static_cast<double>(total.applied);
  state.counters["parked"] = static_cast<double>(total.parked);
  state.counters["refused"] = static_cast<double>(total.refused);
}

// The pages the writer has written to the log so far.
std::int64_t pagesWritten(const AppDatabase& database) {
  return database.writer().write([](Connection& db) {
    int now = 0, most = 0;
    sqlite3_db_status(db.handle(), SQLITE_DBSTATUS_CACHE_WRITE, &now, &most, 0);
    return static_cast<std::int64_t>(now);
  });
}

AppDatabase emptyLedger(const bench::PrivateFolder& folder) {
  std::vector<std::uint8_t> key(32, 0x5a);
  return AppDatabase::open(folder.file("download.sqlite"), DatabaseKey::fromBytes(key));
}

// The whole download in batches. With `cachedColumns` one store applies
// every batch, so the synced tables' column lists are read once; without,
// each batch comes to a store of its own, which reads them again.
void applyDownload(benchmark::State& state, bool cachedColumns, bool orderedIds = false,
                   std::size_t batchSize = kBatch) {
  const auto& records = orderedIds ? orderedDownload() : download();
  SqlSyncStore::Outcome total;
  std::int64_t pages = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bench::PrivateFolder folder;
    {
      const AppDatabase database = emptyLedger(folder);
      std::optional<SqlSyncStore> store(std::in_place, database);
      store->enable(false);
      total = {};
      pages = -pagesWritten(database);
      // Paused here: only the applies are timed.
      for (std::size_t start = 0; start < records.size(); start += batchSize) {
        const auto batch = decodedBatch(records, start, start + batchSize);
        if (!cachedColumns) store.emplace(database);
        state.ResumeTiming();
        addOutcome(total, store->apply(batch));
        state.PauseTiming();
      }
      pages += pagesWritten(database);
    }
    state.ResumeTiming();
  }
  state.counters["records"] = static_cast<double>(records.size());
  state.counters["pagesWritten"] = static_cast<double>(pages);
  countOutcome(state, total);
}

void BM_ApplyFirstDownload(benchmark::State& state) { applyDownload(state, true); }
BENCHMARK(BM_ApplyFirstDownload)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same download in batches of the size given.
void BM_ApplyFirstDownloadInBatchesOf(benchmark::State& state) {
  applyDownload(state, true, false, static_cast<std::size_t>(state.range(0)));
}
BENCHMARK(BM_ApplyFirstDownloadInBatchesOf)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Arg(1200)
    ->Arg(3000)
    ->Arg(6000);

void BM_ApplyFirstDownloadUncachedColumns(benchmark::State& state) { applyDownload(state, false); }
BENCHMARK(BM_ApplyFirstDownloadUncachedColumns)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ApplyFirstDownloadOrderedIds(benchmark::State& state) { applyDownload(state, true, true); }
BENCHMARK(BM_ApplyFirstDownloadOrderedIds)->Unit(benchmark::kMillisecond)->Iterations(1);

// The first kParked transactions of the download, applied to an empty
// ledger: each refers to an account (and most to a payee) not there yet.
std::vector<SyncChange> parkedTransactions() {
  const auto& records = download();
  std::vector<SyncChange> changes;
  for (std::size_t at = 0; at < records.size() && changes.size() < kParked; ++at)
    if (records[at].first.starts_with("ledgerTransaction\n"))
      for (auto& change : decodedBatch(records, at, at + 1)) changes.push_back(std::move(change));
  return changes;
}

// The records the parked transactions refer to.
std::vector<SyncChange> referredRecords() {
  static const std::set<std::string> types = {"accountType", "category", "customCurrency",
                                              "payee",       "tag",      "account"};
  const auto& records = download();
  std::vector<SyncChange> changes;
  for (std::size_t at = 0; at < records.size(); ++at)
    if (types.count(records[at].first.substr(0, records[at].first.find('\n'))) != 0)
      for (auto& change : decodedBatch(records, at, at + 1)) changes.push_back(std::move(change));
  return changes;
}

// Every later apply retries the parked changes: here an empty batch over
// kParked parked transactions that still cannot apply (range 0), or the
// batch of what they refer to, after which every one applies (range 1).
void BM_RetryParked(benchmark::State& state) {
  const bool arrives = state.range(0) != 0;
  const auto parked = parkedTransactions();
  const auto referred = arrives ? referredRecords() : std::vector<SyncChange>{};
  SqlSyncStore::Outcome total;
  for (auto _ : state) {
    state.PauseTiming();
    bench::PrivateFolder folder;
    {
      const AppDatabase database = emptyLedger(folder);
      const SqlSyncStore store(database);
      store.enable(false);
      const auto first = store.apply(parked);
      if (first.parked != static_cast<std::int64_t>(kParked))
        state.SkipWithError("the transactions did not park");
      state.ResumeTiming();
      total = store.apply(referred);
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.counters["parked"] = static_cast<double>(parked.size());
  countOutcome(state, total);
}
BENCHMARK(BM_RetryParked)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

std::vector<std::string> transactionIDs(std::size_t count) {
  return sharedLedger().db().writer().read([&](Connection& db) {
    std::vector<std::string> ids;
    Statement rows = db.prepare("SELECT id FROM ledgerTransaction ORDER BY id LIMIT ?");
    rows.bind(1, static_cast<std::int64_t>(count));
    while (rows.step()) ids.push_back(rows.text(0));
    return ids;
  });
}

void BM_OutgoingPayloads(benchmark::State& state) {
  const auto ids = transactionIDs(100000);
  const SqlSyncStore store(sharedLedger().db());
  for (auto _ : state)
    for (const auto& id : ids) benchmark::DoNotOptimize(store.outgoing("ledgerTransaction", id));
  state.counters["records"] = static_cast<double>(ids.size());
}
BENCHMARK(BM_OutgoingPayloads)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BuildPayloadsInOneRead(benchmark::State& state) {
  const auto ids = transactionIDs(100000);
  const auto& type = *SyncCatalogue::recordType("ledgerTransaction");
  for (auto _ : state) {
    sharedLedger().db().writer().read([&](Connection& db) {
      for (const auto& id : ids) benchmark::DoNotOptimize(detail::buildPayload(type, id, db));
    });
  }
  state.counters["records"] = static_cast<double>(ids.size());
}
BENCHMARK(BM_BuildPayloadsInOneRead)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
